#include "engine/object/lifecycle.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/log.h"
#include "engine/scene/scene.h"

namespace engine {

std::vector<Component*> Lifecycle::lists[Lifecycle::kListCount];
bool Lifecycle::listDirty[Lifecycle::kListCount] = {};
std::vector<Ref<Object>> Lifecycle::deferred;
int Lifecycle::buildDepth = 0;
Scene* Lifecycle::buildTarget = nullptr;
uint64_t Lifecycle::moves = 0;
uint64_t Lifecycle::activityChanges = 0;
uint32_t Lifecycle::passNumber = 0;

namespace {

// The function a virtual hook resolves to for this object, read from its vtable through the member pointer's
// Itanium C++ ABI form (both g++ and clang use it here): an odd `ptr` is 1 + the slot's byte offset in the
// vtable, `adj` the adjustment of `this`. A non-virtual member pointer's `ptr` is the function itself.
const void* Bound(const Component* c, void (Component::*hook)()) {
  struct Rep {
    uintptr_t ptr;
    ptrdiff_t adj;
  };
  static_assert(sizeof(Rep) == sizeof(hook));
  Rep rep;
  std::memcpy(&rep, &hook, sizeof rep);
  if (!(rep.ptr & 1)) return reinterpret_cast<const void*>(rep.ptr);
  const char* self = reinterpret_cast<const char*>(c) + rep.adj;
  const char* vtable;
  std::memcpy(&vtable, self, sizeof vtable);
  const void* fn;
  std::memcpy(&fn, vtable + (rep.ptr - 1), sizeof fn);
  return fn;
}

// A component that overrides nothing: the engine's own hook addresses.
Component& Probe() {
  static Component probe;
  return probe;
}

std::string TypeNameOf(const Component* c) {
  if (const TypeInfo* t = c->GetType()) return t->name();
  return typeid(*c).name();
}

}  // namespace

uint8_t Lifecycle::DetectHooks(Component* c) {
  Component& base = Probe();
  uint8_t mask = 0;
  if (Bound(c, &Component::OnFirstFrame) != Bound(&base, &Component::OnFirstFrame)) mask |= kHookStart;
  if (Bound(c, &Component::OnFrame) != Bound(&base, &Component::OnFrame)) mask |= kHookFrame;
  if (Bound(c, &Component::OnFixedStep) != Bound(&base, &Component::OnFixedStep)) mask |= kHookFixed;
  if (Bound(c, &Component::OnLateFrame) != Bound(&base, &Component::OnLateFrame)) mask |= kHookLate;
  return mask;
}

void Lifecycle::ReportHookError(Component* c, const char* hook, const char* what) {
  std::string objectName = c && c->gameObject() ? c->gameObject()->name() : std::string("?");
  console::Error(fmt::format("{} in {} of '{}': {}", hook, c ? TypeNameOf(c) : "?", objectName, what));
}

void Lifecycle::AddTo(List list, Component* c) {
  if (c->listIndex_[list] >= 0) return;
  c->listIndex_[list] = static_cast<int32_t>(lists[list].size());
  lists[list].push_back(c);
}

void Lifecycle::RemoveFrom(List list, Component* c) {
  int32_t i = c->listIndex_[list];
  if (i < 0) return;
  lists[list][i] = nullptr;
  c->listIndex_[list] = -1;
  listDirty[list] = true;
}

void Lifecycle::Compact(List list) {
  if (!listDirty[list]) return;
  auto& v = lists[list];
  size_t out = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i]) continue;
    v[i]->listIndex_[list] = static_cast<int32_t>(out);
    v[out++] = v[i];
  }
  v.resize(out);
  listDirty[list] = false;
}

// The component became enabled and active: queue its first frame, or join the frame passes.
void Lifecycle::Enter(Component* c) {
  if (!c->started_) {
    if (c->hooks_) {
      AddTo(kStartList, c);
    } else {
      c->started_ = true;
    }
    return;
  }
  if (c->hooks_ & kHookFrame) AddTo(kFrameList, c);
  if (c->hooks_ & kHookFixed) AddTo(kFixedList, c);
  if (c->hooks_ & kHookLate) AddTo(kLateList, c);
}

void Lifecycle::Leave(Component* c) {
  for (int l = 0; l < kListCount; ++l) RemoveFrom(static_cast<List>(l), c);
}

void Lifecycle::SyncComponent(Component* c, const bool* active, uint64_t stamp) {
  if (!IsAlive(c) || c->destroyed_) return;
  GameObject* go = c->gameObject_;
  auto activeNow = [&] { return active && activityChanges == stamp ? *active : go->activeInHierarchy(); };
  // Nothing on an object that is being destroyed comes to life.
  if (!c->created_ && !go->destroying_ && activeNow()) {
    c->created_ = true;
    Call(c, "creation hook", [c] { c->OnCreated(); });
    if (!IsAlive(c) || c->destroyed_) return;
  }
  // Read again: the creation hook may have switched things off.
  bool shouldLive = c->created_ && c->enabled_ && !go->destroying_ && activeNow();
  if (shouldLive && !c->live_) {
    c->live_ = true;
    Enter(c);
    Call(c, "enable hook", [c] { c->OnEnabled(); });
  } else if (!shouldLive && c->live_) {
    c->live_ = false;
    Leave(c);
    Call(c, "disable hook", [c] { c->OnDisabled(); });
  }
}

void Lifecycle::Sync(GameObject* root) {
  if (buildDepth > 0 || !IsAlive(root)) return;
  // Kept between calls so that a sync allocates nothing once warm. Hooks run below may sync again: each call
  // uses the part past where it began and reads it by index, since the nested call may grow it.
  // Each object's activity comes from its parent's on the way down, so no object walks up to the root; it
  // holds until a hook changes any activity, after which each object reads its own again.
  static std::vector<std::pair<const Transform*, bool>> walk;
  static std::vector<std::pair<Ref<GameObject>, bool>> order;
  static std::vector<Ref<Component>> comps;
  const size_t orderBase = order.size();
  walk.emplace_back(root->transform_, root->activeInHierarchy());
  while (!walk.empty()) {
    auto [t, active] = walk.back();
    walk.pop_back();
    order.emplace_back(t->gameObject(), active);
    auto kids = t->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      walk.emplace_back(*it, active && (*it)->gameObject()->activeSelf_);
  }
  const uint64_t stamp = activityChanges;
  for (size_t i = orderBase; i < order.size(); ++i) {
    GameObject* go = order[i].first.get();
    if (!go || go->destroying_) continue;
    const bool active = activityChanges == stamp ? order[i].second : go->activeInHierarchy();
    if (go->activeCache_ && !active)
      for (Component* c : go->components_) ++c->deactivations_;
    go->activeCache_ = active;
    const size_t compBase = comps.size();
    comps.insert(comps.end(), go->components_.begin(), go->components_.end());
    const uint64_t known = activityChanges;
    for (size_t k = compBase; k < comps.size(); ++k) SyncComponent(comps[k].get(), &active, known);
    comps.resize(compBase);
  }
  order.resize(orderBase);
}

bool Lifecycle::PrepareMove(GameObject* go, Transform* parent) {
  ++moves;
  bool intoDying = parent && parent->gameObject()->destroying_;
  auto refuse = [go] {
    console::Error(fmt::format("'{}' can't be moved: it is being destroyed", go->name()));
    return false;
  };
  if (go->destroying_) {
    if (go->sealed_) return refuse();
    if (intoDying) return true;
    // Leaving the dying subtree: it lives on where it goes, unless part of it is already past saving.
    bool sealedInside = false;
    go->VisitSubtree(true, [&](GameObject* g) { return !(sealedInside = g->sealed_); });
    if (sealedInside) return refuse();
    go->VisitSubtree(true, [](GameObject* g) {
      g->destroying_ = false;
      g->teardownStep_ = 0;
      return true;
    });
    return true;
  }
  if (intoDying)
    go->VisitSubtree(true, [](GameObject* g) {
      g->destroying_ = true;
      g->teardownStep_ = 0;
      return true;
    });
  return true;
}

void Lifecycle::QueueDestroy(Object* obj) { deferred.emplace_back(obj); }

// The subtree pre-order; each object in it is marked as going with it.
void Lifecycle::CollectDying(GameObject* root, std::vector<Ref<GameObject>>& order) {
  order.clear();
  root->VisitSubtree(true, [&](GameObject* g) {
    if (!g->destroying_) {
      g->destroying_ = true;
      g->teardownStep_ = 0;
    }
    order.emplace_back(g);
    return true;
  });
}

void Lifecycle::DestroyObject(GameObject* go) {
  auto& table = ObjectTable::Get();
  go->sealed_ = true;
  std::vector<Ref<GameObject>> order;
  CollectDying(go, order);
  // Disable hooks over the whole subtree, then destroy hooks, both pre-order. Hooks may move objects out of
  // the subtree (they live on) or into it (they go too): after any move the subtree is walked again, and
  // only what is still in it when a round runs no hook is destroyed.
  for (;;) {
    uint64_t movesBefore = moves;
    bool ran = false;
    for (auto& ref : order) {
      GameObject* g = ref.get();
      if (!g || !g->destroying_ || g->teardownStep_ >= 1) continue;
      g->teardownStep_ = 1;
      g->activeCache_ = false;
      ran = true;
      std::vector<Component*> comps = g->components_;
      for (Component* c : comps) {
        if (!IsAlive(c)) continue;
        ++c->deactivations_;
        if (!c->live_) continue;
        c->live_ = false;
        Leave(c);
        Call(c, "disable hook", [c] { c->OnDisabled(); });
      }
    }
    if (moves == movesBefore) {
      for (auto& ref : order) {
        GameObject* g = ref.get();
        if (!g || !g->destroying_ || g->teardownStep_ >= 2) continue;
        g->teardownStep_ = 2;
        g->sealed_ = true;
        ran = true;
        std::vector<Component*> comps = g->components_;
        for (Component* c : comps) {
          if (!IsAlive(c)) continue;
          Leave(c);
          if (c->destroyed_) continue;
          c->destroyed_ = true;
          if (c->created_) Call(c, "destroy hook", [c] { c->OnDestroyed(); });
          // Routine frames go while the component's memory is still there.
          c->StopAllRoutines();
        }
      }
    }
    if (!IsAlive(go)) return;  // a hook destroyed an ancestor, and this subtree with it
    if (moves != movesBefore) {
      CollectDying(go, order);
      continue;
    }
    if (!ran) break;
  }
  go->DetachForDestroy();
  for (auto& ref : order) {
    GameObject* g = ref.get();
    if (!g) continue;
    for (Component* c : g->components_) {
      c->destroying_ = true;
      c->OnObjectDestroy();
      table.MarkDead(c);
    }
    g->OnObjectDestroy();
    table.MarkDead(g);
  }
}

void Lifecycle::DestroyNow(Object* obj) {
  auto& table = ObjectTable::Get();
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    // One going with a dying parent may still be destroyed on its own; one already destroyed may not.
    if (!go->sealed_) DestroyObject(go);
    return;
  }
  if (obj->destroying_) return;
  if (auto* c = dynamic_cast<Component*>(obj)) {
    if (dynamic_cast<Transform*>(c) && IsAlive(c->gameObject_) && !c->gameObject_->destroying_) {
      console::Error("a transform can't be destroyed apart from its object; destroy the object instead");
      return;
    }
    c->destroying_ = true;
    ++c->deactivations_;
    if (c->live_) {
      c->live_ = false;
      Leave(c);
      Call(c, "disable hook", [c] { c->OnDisabled(); });
    }
    Leave(c);
    if (!c->destroyed_) {
      c->destroyed_ = true;
      if (c->created_) Call(c, "destroy hook", [c] { c->OnDestroyed(); });
    }
    c->StopAllRoutines();
    if (GameObject* g = c->gameObject_) {
      auto& v = g->components_;
      v.erase(std::remove(v.begin(), v.end(), c), v.end());
    }
    c->OnObjectDestroy();
    table.MarkDead(c);
    return;
  }
  obj->destroying_ = true;
  obj->OnObjectDestroy();
  table.MarkDead(obj);
}

void Lifecycle::RunDestroys() {
  // Destroys queued by hooks running here are taken in the same phase.
  while (!deferred.empty()) {
    auto batch = std::move(deferred);
    deferred.clear();
    for (auto& ref : batch)
      if (Object* o = ref.get()) Object::DestroyImmediate(o);
  }
  ObjectTable::Get().FreePending();
}

void Lifecycle::RunStarts() {
  // Only those queued before the phase began; the rest wait for the next frame.
  auto& v = lists[kStartList];
  size_t count = v.size();
  for (size_t i = 0; i < count && i < v.size(); ++i) {
    Component* c = v[i];
    if (!c) continue;
    RemoveFrom(kStartList, c);
    c->started_ = true;
    if (c->hooks_ & kHookStart) Call(c, "first-frame hook", [c] { c->OnFirstFrame(); });
    if (IsAlive(c) && c->live_) Enter(c);
  }
  Compact(kStartList);
}

void Lifecycle::RunPass(List list) {
  auto& v = lists[list];
  const uint32_t pass = ++passNumber;
  // Index walk: the list may grow while it is walked; removed entries read null. One switched off and on
  // again by a later hook is appended once more, and must not run twice.
  for (size_t i = 0; i < v.size(); ++i) {
    Component* c = v[i];
    if (!c || c->lastPass_ == pass) continue;
    c->lastPass_ = pass;
    switch (list) {
      case kFrameList: Call(c, "frame hook", [c] { c->OnFrame(); }); break;
      case kFixedList: Call(c, "fixed-step hook", [c] { c->OnFixedStep(); }); break;
      case kLateList: Call(c, "late hook", [c] { c->OnLateFrame(); }); break;
      default: break;
    }
  }
  Compact(list);
}

namespace {
template <class F>
void ForEachLive(F&& fn) {
  std::vector<Ref<Component>> all;
  for (size_t i = 1; i < detail::g_slots.size(); ++i) {
    auto& s = detail::g_slots[i];
    if (!s.object || s.pendingFree) continue;
    if (auto* c = dynamic_cast<Component*>(s.object); c && c->isActiveAndEnabled()) all.emplace_back(c);
  }
  for (auto& c : all)
    if (Component* p = c.get()) fn(p);
}
}  // namespace

void Lifecycle::BroadcastPause(bool paused) {
  ForEachLive([&](Component* c) { Call(c, "pause hook", [&] { c->OnAppPause(paused); }); });
}
void Lifecycle::BroadcastFocus(bool focused) {
  ForEachLive([&](Component* c) { Call(c, "focus hook", [&] { c->OnAppFocus(focused); }); });
}
void Lifecycle::BroadcastQuit() {
  ForEachLive([&](Component* c) { Call(c, "quit hook", [&] { c->OnAppQuit(); }); });
}

void Lifecycle::Reset() {
  for (auto& l : lists) l.clear();
  for (auto& d : listDirty) d = false;
  deferred.clear();
  buildDepth = 0;
  buildTarget = nullptr;
  ObjectTable::Get().FreeAll();
}

}  // namespace engine
