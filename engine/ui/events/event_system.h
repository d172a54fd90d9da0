#pragma once
// The event system: the current one (the first enabled), its selection, and the input module on its
// object that turns this frame's input into events. It runs in the Input phase, right after the input
// is sampled.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/events/execute_events.h"
#include "engine/ui/events/raycaster.h"

namespace engine {

class BaseInputModule;

class EventSystem : public Component {
 public:
  // The first enabled event system, or null.
  static EventSystem* current();
  // Makes this one current (moves it to the front of the enabled ones).
  static void current(EventSystem* system);

  // Selected at the first frame when nothing else is.
  Ref<GameObject> firstSelectedGameObject;
  // Move, submit and cancel go to the selected object.
  bool sendNavigationEvents = true;
  // How far (screen pixels) a pointer must move from its press before a drag begins.
  int pixelDragThreshold = 10;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  bool alreadySelecting() const { return selecting_; }
  // Deselect goes to the old selection, then select to the new one. Selecting while a selection is
  // under way is refused (logged).
  void SetSelectedGameObject(GameObject* go, BaseEventData* data);
  void SetSelectedGameObject(GameObject* go);

  BaseInputModule* currentInputModule() const { return currentModule_.get(); }
  // Gathers the enabled input modules on this object.
  void UpdateModules();

  // Every registered raycaster's hits under data.position, front-most first.
  void RaycastAll(PointerEventData& data, std::vector<RaycastResult>& results);
  // Whether any pointer (or the given one: finger id, or -1 for the mouse) is over a UI object.
  bool IsPointerOverGameObject() const;
  bool IsPointerOverGameObject(int pointerId) const;

  // One frame of the current event system: modules ticked, the active one chosen, then processed.
  static void ProcessFrame();

  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnDisabled() override;

  std::string ToString() const;

 private:
  void Tick();
  void ChangeEventModule(BaseInputModule* module);

  std::vector<Ref<BaseInputModule>> modules_;
  Ref<BaseInputModule> currentModule_;
  Ref<GameObject> selected_;
  bool selecting_ = false;
};

class BaseInputModule : public Component {
 public:
  // Turns this frame's input into events.
  virtual void Process() = 0;
  // Every frame, for each enabled module of the current system, before the active one processes.
  virtual void UpdateModule() {}
  virtual bool IsModuleSupported() const { return true; }
  virtual bool ShouldActivateModule() const { return isActiveAndEnabled(); }
  virtual void ActivateModule() {}
  virtual void DeactivateModule() {}
  virtual bool IsPointerOverGameObject(int pointerId) const {
    (void)pointerId;
    return false;
  }
  virtual bool IsPointerOverAnyGameObject() const { return false; }

  EventSystem* eventSystem() const;

  void OnEnabled() override;
  void OnDisabled() override;

  // Helpers for modules.
  static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
  static MoveDirection DetermineMoveDirection(float x, float y, float deadZone = 0.6f);
  // The nearest object that is an ancestor of (or is) both; null when they share none.
  static GameObject* FindCommonRoot(GameObject* a, GameObject* b);

 protected:
  // Exit to the objects left (up to the common root with the new target), enter to those newly under
  // the pointer.
  void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget);
  BaseEventData& GetBaseEventData();
  AxisEventData& GetAxisEventData(float x, float y, float deadZone);

  std::vector<RaycastResult> raycastResultCache_;

 private:
  std::unique_ptr<BaseEventData> baseEventData_;
  std::unique_ptr<AxisEventData> axisEventData_;
};

// Touches (or, with none, the mouse) as pointers, and arrow keys, Return and Escape as move, submit and
// cancel for the selected object.
class PointerInputModule : public BaseInputModule {
 public:
  static constexpr int kMouseLeftId = -1;
  static constexpr int kMouseRightId = -2;
  static constexpr int kMouseMiddleId = -3;

  // Held arrow keys repeat the move after this delay, this many times a second.
  float repeatDelay = 0.5f;
  float inputActionsPerSecond = 10.0f;
  // Clicks in a series (clickCount) when pressed again on the same object within this many seconds.
  float multiClickSeconds = 0.3f;

  void Process() override;
  void DeactivateModule() override;
  bool IsPointerOverGameObject(int pointerId) const override;
  bool IsPointerOverAnyGameObject() const override;

  // The live data of a pointer (finger id or mouse id), null when it has none now.
  PointerEventData* GetPointerData(int pointerId) const;

 private:
  std::shared_ptr<PointerEventData> GetOrCreate(int pointerId, bool& created);
  void RemovePointerData(int pointerId);
  bool ProcessTouchEvents();
  void ProcessMouseEvent();
  void Raycast(PointerEventData& data);
  // Raycasts the pointer only when it is new, moved or `press` says a button changed, or when its last
  // raycast may answer differently now with the pointer where it was.
  void RaycastIfChanged(PointerEventData& data, bool created, bool press);
  void ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch);
  void ProcessMove(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);
  bool SendUpdateEventToSelectedObject();
  bool SendMoveEventToSelectedObject();
  bool SendSubmitEventToSelectedObject();
  void ClearSelection();

  // Shared: a handler may deactivate the module (dropping these) while its pointer is being processed.
  std::map<int, std::shared_ptr<PointerEventData>> pointers_;
  float nextMoveTime_ = 0;
  int consecutiveMoves_ = 0;
  Vector2 lastMoveVector_;
  // What each pointer's last raycast saw: transforms, raycast-relevant UI state, the raycasters.
  struct RaycastSeen {
    uint64_t transforms = 0, uiState = 0, raycasters = 0;
  };
  std::map<int, RaycastSeen> raycastSeen_;
};

}  // namespace engine
