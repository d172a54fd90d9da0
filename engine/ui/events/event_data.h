#pragma once
// What an event carries to its handlers: the base data, pointer data, axis (move) data, and the results
// of a raycast.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/game_object.h"

namespace engine {

class EventSystem;
class BaseRaycaster;
class BaseInputModule;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<BaseRaycaster> module;
  float distance = 0;
  float index = 0;  // order in which the raycasters reported it
  int depth = 0;    // draw order inside its canvas: higher is drawn later, in front
  int sortingLayer = 0;
  int sortingOrder = 0;
  Vector3 worldPosition;
  Vector3 worldNormal;
  Vector2 screenPosition;
  int displayIndex = 0;

  bool isValid() const;
  void Clear() { *this = RaycastResult{}; }
  std::string ToString() const;
};

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* system = nullptr);
  virtual ~BaseEventData() = default;

  // Marks the event as handled; modules check it before sending it elsewhere.
  void Use() { used = true; }
  void Reset() { used = false; }
  bool used = false;

  EventSystem* eventSystem() const;
  BaseInputModule* currentInputModule() const;
  GameObject* selectedObject() const;
  void selectedObject(GameObject* go);

 private:
  Ref<EventSystem> system_;
};

enum class InputButton : uint8_t { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public BaseEventData {
 public:
  enum class FramePressState : uint8_t { Pressed, Released, PressedAndReleased, NotChanged };

  explicit PointerEventData(EventSystem* system = nullptr) : BaseEventData(system) {}

  // The object under the pointer that got the enter event, and every object entered (the hit and its
  // ancestors up to where the hover began).
  Ref<GameObject> pointerEnter;
  std::vector<Ref<GameObject>> hovered;
  // The handler of the press (down handler, or click handler when none), the object actually hit at the
  // press, the click handler found at the press, and the previous press (for click counts).
  Ref<GameObject> pointerPress;
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> pointerClick;
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;

  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  bool eligibleForClick = false;
  int pointerId = -1;  // finger id for touches; -1, -2, -3 for the mouse buttons
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  float clickTime = 0;  // unscaled time of the last press
  int clickCount = 0;
  Vector2 scrollDelta;
  bool useDragThreshold = true;
  bool dragging = false;
  InputButton button = InputButton::Left;

  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
  bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
  std::string ToString() const;
};

enum class MoveDirection : uint8_t { Left, Up, Right, Down, None };

class AxisEventData : public BaseEventData {
 public:
  explicit AxisEventData(EventSystem* system = nullptr) : BaseEventData(system) {}
  Vector2 moveVector;
  MoveDirection moveDir = MoveDirection::None;
};

}  // namespace engine
