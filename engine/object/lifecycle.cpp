#include "engine/object/lifecycle.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/scene.h"

// Detecting overridden hooks: g++ resolves a bound virtual member to its final function address.
#pragma GCC diagnostic ignored "-Wpmf-conversions"

namespace engine {

std::vector<Component*> Lifecycle::lists[Lifecycle::kListCount];
bool Lifecycle::listDirty[Lifecycle::kListCount] = {};
std::vector<Ref<Object>> Lifecycle::deferred;
int Lifecycle::buildDepth = 0;
Scene* Lifecycle::buildTarget = nullptr;

namespace {

using HookFn = void (*)(Component*);

HookFn Bound(Component* c, void (Component::*hook)()) { return reinterpret_cast<HookFn>(c->*hook); }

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

void Lifecycle::SyncComponent(Component* c) {
  if (!IsAlive(c) || c->destroyed_) return;
  GameObject* go = c->gameObject_;
  if (!c->created_ && go->activeInHierarchy()) {
    c->created_ = true;
    Call(c, "creation hook", [c] { c->OnCreated(); });
    if (!IsAlive(c) || c->destroyed_) return;
  }
  // Read again: the creation hook may have switched things off.
  bool shouldLive = c->created_ && c->enabled_ && go->activeInHierarchy();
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
  std::vector<Ref<GameObject>> order;
  root->VisitSubtree(true, [&](GameObject* go) {
    order.emplace_back(go);
    return true;
  });
  std::vector<Ref<Component>> comps;
  for (auto& ref : order) {
    GameObject* go = ref.get();
    if (!go || go->destroying_) continue;
    bool active = go->activeInHierarchy();
    if (go->activeCache_ && !active)
      for (Component* c : go->components_) ++c->deactivations_;
    go->activeCache_ = active;
    comps.assign(go->components_.begin(), go->components_.end());
    for (auto& c : comps) SyncComponent(c.get());
  }
}

void Lifecycle::QueueDestroy(Object* obj) { deferred.emplace_back(obj); }

void Lifecycle::DestroyNow(Object* obj) {
  auto& table = ObjectTable::Get();
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    std::vector<GameObject*> order;
    go->VisitSubtree(true, [&](GameObject* g) {
      if (!g->destroying_) order.push_back(g);
      return true;
    });
    for (GameObject* g : order) g->destroying_ = true;
    // Disable pass over the whole subtree first, then the destroy pass, both pre-order.
    for (GameObject* g : order) {
      std::vector<Component*> comps = g->components_;
      for (Component* c : comps) {
        ++c->deactivations_;
        if (!c->live_) continue;
        c->live_ = false;
        Leave(c);
        Call(c, "disable hook", [c] { c->OnDisabled(); });
      }
    }
    for (GameObject* g : order) {
      std::vector<Component*> comps = g->components_;
      for (Component* c : comps) {
        Leave(c);
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        if (c->created_) Call(c, "destroy hook", [c] { c->OnDestroyed(); });
        // Routine frames go while the component's memory is still there.
        c->StopAllRoutines();
      }
    }
    go->DetachForDestroy();
    for (GameObject* g : order) {
      for (Component* c : g->components_) {
        c->destroying_ = true;
        c->OnObjectDestroy();
        table.MarkDead(c);
      }
      g->OnObjectDestroy();
      table.MarkDead(g);
    }
    return;
  }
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
  // Index walk: the list may grow while it is walked; removed entries read null.
  for (size_t i = 0; i < v.size(); ++i) {
    Component* c = v[i];
    if (!c) continue;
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
