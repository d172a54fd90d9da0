#include "engine/object/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/object/lifecycle.h"

namespace engine {

namespace detail {
std::vector<Slot> g_slots(1);  // slot 0 is the null handle
bool g_freeingAll = false;

void ThrowDead(const char* typeName, bool wasNull) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeName, nullptr, nullptr, &status),
                                                    std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeName;
  if (wasNull) throw DeadObjectError("null handle to " + name + " used");
  throw DeadObjectError("the " + name + " behind this handle has been destroyed");
}
}  // namespace detail

bool IsObjectAlive(const ObjectLink& link) noexcept { return Resolve(link) != nullptr; }

ObjectTable& ObjectTable::Get() {
  static ObjectTable table;
  return table;
}

void ObjectTable::Register(Object* obj) {
  auto& slots = detail::g_slots;
  uint32_t index;
  if (!freeSlots.empty()) {
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].object = obj;
  slots[index].pendingFree = false;
  obj->link_ = ObjectLink{index, slots[index].generation};
  obj->instanceId_ = ++nextInstanceId;
}

void ObjectTable::MarkDead(Object* obj) {
  auto& slot = detail::g_slots[obj->link_.slot];
  if (slot.object != obj || slot.pendingFree) return;
  ++slot.generation;
  slot.pendingFree = true;
  pendingFree.push_back(obj->link_.slot);
}

void ObjectTable::FreePending() {
  // Freeing can't run hooks, so nothing is added to the list while it is walked.
  auto pending = std::move(pendingFree);
  pendingFree.clear();
  for (uint32_t index : pending) {
    auto& slot = detail::g_slots[index];
    delete slot.object;
    slot.object = nullptr;
    slot.pendingFree = false;
    freeSlots.push_back(index);
  }
}

void ObjectTable::FreeAll() {
  auto& slots = detail::g_slots;
  // Every handle reads null, IsAlive answers false and every destroy does nothing before the first object
  // goes: a destructor that reaches another object, by handle or through a component's object, finds it
  // gone whichever slot either has.
  detail::g_freeingAll = true;
  const size_t held = slots.size();
  for (size_t i = 1; i < held; ++i) {
    ++slots[i].generation;
    slots[i].pendingFree = false;
  }
  freeSlots.clear();
  pendingFree.clear();
  // By index: an object a destructor makes takes a new slot at the end (none is free), and goes too.
  for (size_t i = 1; i < slots.size(); ++i) {
    Object* obj = std::exchange(slots[i].object, nullptr);
    if (i >= held) ++slots[i].generation;
    slots[i].pendingFree = false;
    delete obj;
  }
  detail::g_freeingAll = false;
  // Lowest slots first, so that a fresh run hands out slots in a stable order.
  for (size_t i = slots.size() - 1; i >= 1; --i) freeSlots.push_back(static_cast<uint32_t>(i));
  pendingFree.clear();
}

size_t ObjectTable::LiveCount() const {
  size_t n = 0;
  for (size_t i = 1; i < detail::g_slots.size(); ++i) {
    const auto& s = detail::g_slots[i];
    n += s.object && !s.pendingFree;
  }
  return n;
}

Object::Object() = default;
Object::~Object() = default;

void Object::Adopt(Object* obj) { ObjectTable::Get().Register(obj); }

void Object::Destroy(Object* obj) {
  if (!IsAlive(obj)) return;
  Lifecycle::QueueDestroy(obj);
}

void Object::DestroyImmediate(Object* obj) {
  if (!IsAlive(obj)) return;
  Lifecycle::DestroyNow(obj);
}

}  // namespace engine
