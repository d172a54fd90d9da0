#pragma once
// Put on a forced tutorial step's target by the overlay: the target keeps doing its own work on the click,
// and the relay takes back what the overlay added, removes itself and tells the overlay to go on
// ("PLAYER_GUIDE_FORCE_CLICKED").
#include "engine/object/game_object.h"
#include "engine/ui/events/handlers.h"

namespace engine {
enum class EventTriggerType : uint8_t;
}  // namespace engine

namespace varel::game {

// What the overlay did to raise a target, so that only that is undone.
struct RaisedTarget {
  bool addedCanvas = false;
  bool addedRaycaster = false;
  bool hadOverride = false;  // the target's own canvas, as it was
  int hadOrder = 0;
  // Puts it back on `target`: what was added goes, a canvas of its own gets its sorting back.
  void Undo(engine::GameObject* target) const;
};

class BtnRecover : public engine::Component {
 public:
  RaisedTarget raised;

  // Button click of the target's children (screen control).
  void SendMsgAndRecover();
  // Pointer down or click on the target (screen control without a button).
  void SendMsgAndRecover(engine::BaseEventData& data);
  void StoryWindowSendMsgAndRecover();
  void StoryWindowSendMsgAndRecover(engine::BaseEventData& data);
  // Toggle value change, on or off.
  void StoryWindowSendMsgAndRecover(bool value);

  // How the overlay hooks the relay onto its target.
  void AttachToButton(bool storyWindow);
  void AttachToToggle();
  void AttachToPointer(engine::EventTriggerType kind, bool storyWindow);

 private:
  enum class Via { Button, Toggle, Pointer };
  void Recover(bool storyWindow, Via via);
  engine::EventTriggerType pointerKind_{};
};

// A battle-scene object: the first press counts.
class OrbRecover : public engine::Component, public engine::IPointerDownHandler {
 public:
  RaisedTarget raised;
  bool firstTimeClick = true;
  // The press on the object (also what the scene's press routing calls).
  void OnMouseDown();
  void OnPointerDown(engine::PointerEventData&) override { OnMouseDown(); }
};

// A messenger list entry: the first click counts.
class WechatItemRecover : public engine::Component, public engine::IPointerClickHandler {
 public:
  RaisedTarget raised;
  bool firstTimeClick = true;
  void OnPointerClick(engine::PointerEventData& data) override;
};

}  // namespace varel::game
