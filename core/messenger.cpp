#include "core/messenger.h"

#include <fmt/format.h>

#include <memory>
#include <unordered_map>

#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/base/ordered_map.h"

namespace varel::game {

namespace {

// Engine owners are keyed by their handle, so a new object at a freed address is never taken for them.
struct OwnerKey {
  const void* ptr = nullptr;
  uint64_t link = 0;
  bool operator==(const OwnerKey&) const = default;
};
struct OwnerKeyHash {
  size_t operator()(const OwnerKey& k) const {
    return std::hash<const void*>()(k.ptr) ^ (std::hash<uint64_t>()(k.link) << 1);
  }
};
OwnerKey KeyOf(const ListenerOwner& o) {
  if (o.engineObject) return OwnerKey{nullptr, (uint64_t(o.link.slot) << 32) | o.link.generation};
  return OwnerKey{o.key, 0};
}

struct DelegateHash {
  size_t operator()(const engine::DelegateBase& d) const {
    return std::hash<const void*>()(d.Target()) ^ d.Shape().hash_code();
  }
};
struct DelegateEq {
  bool operator()(const engine::DelegateBase& a, const engine::DelegateBase& b) const { return a.SameAs(b); }
};

struct OwnerRecords {
  ListenerOwner owner;
  std::vector<Messenger::MessengerInfo> records;
};

struct BusState {
  engine::Ref<MessengerHelper> messengerHelper;
  bool helperMade = false;
  engine::OrderedMap<std::string, std::shared_ptr<std::vector<engine::DelegateBase>>> eventTable;
  engine::OrderedMap<OwnerKey, OwnerRecords, OwnerKeyHash> msgInfoTable;
  std::unordered_map<engine::DelegateBase, ListenerOwner, DelegateHash, DelegateEq> delegateTable;
  std::vector<std::string> permanentMessages;
};

BusState& Bus();

void ResetBus() { Bus() = BusState{}; }

BusState& Bus() {
  static BusState state;
  static const bool registered = (detail::RegisterSingletonReset(&ResetBus), true);
  (void)registered;
  return state;
}

// The bus's first use makes its helper object, as a static set-up would.
BusState& Use() {
  BusState& s = Bus();
  if (!s.helperMade) {
    s.helperMade = true;
    auto* go = engine::GameObject::Create("MessengerHelper");
    s.messengerHelper = go->AddComponent<MessengerHelper>();
  }
  return s;
}

}  // namespace

ListenerOwner ListenerOwner::OfTarget(const engine::DelegateBase& handler) {
  ListenerOwner owner;
  owner.key = handler.Target();
  if (handler.TargetIsEngineObject()) {
    owner.engineObject = true;
    owner.link = handler.TargetLink();
  }
  return owner;
}

void Messenger::AddEvent(const std::string& eventType, const ListenerOwner& target,
                         const engine::DelegateBase& handler) {
  if (handler.IsNull()) throw std::invalid_argument("Messenger: a null listener can't be added");
  BusState& s = Use();
  auto& list = s.eventTable[eventType];
  if (!list) list = std::make_shared<std::vector<engine::DelegateBase>>();
  if (!target.IsNull()) {
    auto& entry = s.msgInfoTable[KeyOf(target)];
    entry.owner = target;
  }
  bool present = false;
  for (auto& d : *list)
    if (d.SameAs(handler)) {
      present = true;
      break;
    }
  if (!present) list->push_back(handler);
  if (target.IsNull()) return;
  s.msgInfoTable.Find(KeyOf(target))->records.push_back(MessengerInfo{eventType, handler});
  s.delegateTable[handler] = target;
}

void Messenger::RemoveEvent(const std::string& eventType, const engine::DelegateBase& handler) {
  BusState& s = Use();
  auto* listPtr = s.eventTable.Find(eventType);
  if (!listPtr) return;
  auto list = *listPtr;
  for (auto it = list->begin(); it != list->end(); ++it)
    if (it->SameAs(handler)) {
      list->erase(it);
      break;
    }
  if (auto owned = s.delegateTable.find(handler); owned != s.delegateTable.end()) {
    // Only this name's records go: the listener may still be registered, with this owner, under others.
    bool stillOwned = false;
    if (auto* entry = s.msgInfoTable.Find(KeyOf(owned->second))) {
      auto& recs = entry->records;
      std::erase_if(recs, [&](const MessengerInfo& r) { return r.eventType == eventType && r.handler.SameAs(handler); });
      for (auto& r : recs)
        if (r.handler.SameAs(handler)) stillOwned = true;
    }
    if (!stillOwned) s.delegateTable.erase(owned);
  }
  if (list->empty()) s.eventTable.Erase(eventType);
  ListenerOwner target = ListenerOwner::OfTarget(handler);
  if (!target.IsNull()) {
    auto* entry = s.msgInfoTable.Find(KeyOf(target));
    if (entry && entry->records.empty()) s.msgInfoTable.Erase(KeyOf(target));
  }
}

std::shared_ptr<Messenger::ListenerList> Messenger::LiveList(const std::string& eventType) {
  BusState& s = Use();
  auto* list = s.eventTable.Find(eventType);
  return list ? *list : nullptr;
}

bool Messenger::OwnerDestroyed(const engine::DelegateBase& handler) {
  BusState& s = Bus();
  auto it = s.delegateTable.find(handler);
  return it != s.delegateTable.end() && it->second.Destroyed();
}

void Messenger::ExceptionInfo(const engine::DelegateBase& handler, const char* what) {
  // C++ exceptions carry no stack trace, so that part of the line stays empty.
  engine::console::Error(fmt::format("Messenger CallBack \"{}:{}\" has a exception : {} \nStackTrace:{}",
                                     handler.DeclaringType(), handler.Signature(), what, ""));
}

void Messenger::CreateBroadcastSignatureException(const std::string& eventType) {
  throw BroadcastException(fmt::format(
      "Broadcasting message \"{}\" but listeners have a different signature than the broadcaster.", eventType));
}

void Messenger::ClearListener(const ListenerOwner& owner) {
  BusState& s = Use();
  auto* entry = s.msgInfoTable.Find(KeyOf(owner));
  if (!entry) return;
  auto records = entry->records;
  for (auto& r : records) RemoveEvent(r.eventType, r.handler);
}

void Messenger::Clear() {
  BusState& s = Use();
  std::vector<ListenerOwner> dead;
  for (auto& [key, entry] : s.msgInfoTable)
    if (entry.owner.Destroyed()) dead.push_back(entry.owner);
  for (auto& owner : dead) ClearListener(owner);
}

void Messenger::Cleanup() {
  BusState& s = Use();
  std::vector<std::string> drop;
  for (auto& [name, list] : s.eventTable) {
    bool permanent = false;
    for (auto& p : s.permanentMessages) permanent |= p == name;
    if (!permanent) drop.push_back(name);
  }
  for (auto& name : drop) s.eventTable.Erase(name);
}

void Messenger::MarkAsPermanent(const std::string& eventType) { Use().permanentMessages.push_back(eventType); }

void Messenger::PrintEventTable() {
  BusState& s = Use();
  engine::console::Log("\t\t\t=== MESSENGER PrintEventTable ===");
  for (auto& [name, list] : s.eventTable) {
    std::string listeners;
    for (auto& d : *list) listeners += (listeners.empty() ? "" : ", ") + d.Signature();
    engine::console::Log(fmt::format("\t\t\t{}\t\t[{}]", name, listeners));
  }
  engine::console::Log("\n");
}

size_t Messenger::ListenerCount(const std::string& eventType) {
  auto list = LiveList(eventType);
  return list ? list->size() : 0;
}

bool Messenger::HasEvent(const std::string& eventType) { return Use().eventTable.Contains(eventType); }

size_t Messenger::OwnerRecordCount(const ListenerOwner& owner) {
  auto* entry = Use().msgInfoTable.Find(KeyOf(owner));
  return entry ? entry->records.size() : 0;
}

MessengerHelper* Messenger::messengerHelper() { return Use().messengerHelper.get(); }

void MessengerHelper::OnCreated() { engine::DontDestroyOnLoad(gameObject()); }

void MessengerHelper::OnDisabled() { Messenger::Cleanup(); }

}  // namespace varel::game
