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

// What the three relays share. A relay placed while a tap is being handed on by another one sits on the next
// step's target, which may be the very target just tapped; that tap must not clear the next step too,
// however the engine goes on delivering it, so such a relay listens from the next frame.
class ClickRelay {
 public:
  RaisedTarget raised;

 protected:
  ClickRelay();
  // False while the tap that was running when this relay was placed may still reach it.
  bool Listening() const;
  // Tells the overlay the step's target was used.
  static void HandOn();

 private:
  int deafInFrame_ = -1;
  static inline int handingOn_ = 0;
};

class BtnRecover : public engine::Component, public ClickRelay {
 public:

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
class OrbRecover : public engine::Component, public engine::IPointerDownHandler, public ClickRelay {
 public:
  bool firstTimeClick = true;
  // The press on the object (also what the scene's press routing calls).
  void OnMouseDown();
  void OnPointerDown(engine::PointerEventData&) override { OnMouseDown(); }
};

// A messenger list entry: the first click counts.
class WechatItemRecover : public engine::Component, public engine::IPointerClickHandler, public ClickRelay {
 public:
  bool firstTimeClick = true;
  void OnPointerClick(engine::PointerEventData& data) override;
};

}  // namespace varel::game
