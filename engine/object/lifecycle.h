#pragma once
// Internal to the engine: the slot table and the lifecycle machinery behind objects and components.
#include <cstdint>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {

struct ObjectTable {
  static ObjectTable& Get();
  void Register(Object* obj);
  // Every handle reads null from now on; the memory goes at the next FreePending.
  void MarkDead(Object* obj);
  void FreePending();
  // Frees every object without hooks (engine reset).
  void FreeAll();
  size_t LiveCount() const;

  std::vector<uint32_t> freeSlots;
  std::vector<uint32_t> pendingFree;
  int32_t nextInstanceId = 0;
};

enum HookBits : uint8_t {
  kHookStart = 1,
  kHookFrame = 2,
  kHookFixed = 4,
  kHookLate = 8,
};

struct Lifecycle {
  enum List { kStartList = 0, kFrameList = 1, kFixedList = 2, kLateList = 3, kListCount = 4 };

  // Which frame hooks the component's class overrides.
  static uint8_t DetectHooks(Component* c);

  // Brings every component of the subtree in line with its object's activity.
  static void Sync(GameObject* root);
  // `active`, when given, is the object's activity in the hierarchy as of `activityChanges == stamp`.
  static void SyncComponent(Component* c, const bool* active = nullptr, uint64_t stamp = 0);

  static void QueueDestroy(Object* obj);
  static void DestroyNow(Object* obj);
  // Whether `go` may move under `parent` (null: to its scene's root) while objects are destroyed, and what the
  // move does to it: leaving a dying subtree saves it, joining one dooms it. Logs and says no for the object
  // being destroyed itself and for one whose destroy hooks have begun.
  static bool PrepareMove(GameObject* go, Transform* parent);
  // Deferred destroys, then freeing.
  static void RunDestroys();

  static void RunStarts();
  static void RunPass(List list);
  static void RunFixedPass() { RunPass(kFixedList); }

  static void BroadcastPause(bool paused);
  static void BroadcastFocus(bool focused);
  static void BroadcastQuit();

  static void Reset();

  // Guarded hook call: an escaping exception is logged and swallowed.
  template <class F>
  static void Call(Component* c, const char* hook, F&& fn);
  static void ReportHookError(Component* c, const char* hook, const char* what);

  static std::vector<Component*> lists[kListCount];
  static bool listDirty[kListCount];
  static std::vector<Ref<Object>> deferred;
  static int buildDepth;
  static Scene* buildTarget;
  // Counts moves in the hierarchy, so a destroy walks its subtree again only when hooks moved something.
  static uint64_t moves;
  // Counts changes that can alter any object's activity in the hierarchy (an active flag, a parent, a root
  // leaving its scene), so a sync can trust the activity it worked out on its walk while none happened.
  static uint64_t activityChanges;
  // Numbers every frame pass, so a component that leaves and rejoins a pass runs in it once.
  static uint32_t passNumber;

 private:
  static void DestroyObject(GameObject* go);
  static void CollectDying(GameObject* root, std::vector<Ref<GameObject>>& order);
  static void AddTo(List list, Component* c);
  static void RemoveFrom(List list, Component* c);
  static void Compact(List list);
  static void Enter(Component* c);
  static void Leave(Component* c);
};

template <class F>
void Lifecycle::Call(Component* c, const char* hook, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    ReportHookError(c, hook, e.what());
  } catch (...) {
    ReportHookError(c, hook, "unknown exception");
  }
}

}  // namespace engine
