/*
 * Takes back what a forced tutorial step did to its target once the player uses it, then lets the
 * tutorial go on. Each relay reacts to one kind of input, checks Listening, has its RaisedTarget
 * undone, removes itself and calls HandOn last. The next step may place a new relay during that
 * dispatch, so the base class counts running hand-ons and makes such a relay skip the current
 * frame.
 */
#include "game/guide/guide_relays.h"

#include "core/event_listener.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/graphic_raycaster.h"

namespace varel::game {

namespace {

using Plain = void (BtnRecover::*)();
using Pointer = void (BtnRecover::*)(engine::BaseEventData&);
using Flag = void (BtnRecover::*)(bool);

// Adding and removing must build the same delegate, so both go through these helpers; the casts
// pick the overload without arguments.
engine::Delegate<> ClickOf(BtnRecover* relay, bool story) {
  return engine::MakeDelegate(relay, story ? static_cast<Plain>(&BtnRecover::StoryWindowSendMsgAndRecover)
                                           : static_cast<Plain>(&BtnRecover::SendMsgAndRecover),
                              story ? "StoryWindowSendMsgAndRecover" : "SendMsgAndRecover");
}
engine::Delegate<engine::BaseEventData&> PointerOf(BtnRecover* relay, bool story) {
  return engine::MakeDelegate(relay, story ? static_cast<Pointer>(&BtnRecover::StoryWindowSendMsgAndRecover)
                                           : static_cast<Pointer>(&BtnRecover::SendMsgAndRecover),
                              story ? "StoryWindowSendMsgAndRecover" : "SendMsgAndRecover");
}
engine::Delegate<bool> ToggleOf(BtnRecover* relay) {
  return engine::MakeDelegate(relay, static_cast<Flag>(&BtnRecover::StoryWindowSendMsgAndRecover),
                              "StoryWindowSendMsgAndRecover");
}

}  // namespace

void RaisedTarget::Undo(engine::GameObject* target) const {
  if (!target) return;
  // The raycaster goes before the canvas it was added with.
  if (addedRaycaster)
    if (auto* raycaster = target->GetComponent<engine::GraphicRaycaster>()) engine::Object::DestroyImmediate(raycaster);
  if (auto* canvas = target->GetComponent<engine::Canvas>()) {
    if (addedCanvas) {
      engine::Object::DestroyImmediate(canvas);
    } else {
      // The target's own canvas stays, with its own sorting.
      canvas->overrideSorting(hadOverride);
      canvas->sortingOrder(hadOrder);
    }
  }
}

ClickRelay::ClickRelay() {
  // Placed inside another relay's hand-on, say in frame 120, it ignores input in frame 120 and
  // reacts from 121.
  if (handingOn_ > 0) deafInFrame_ = engine::Time::frameCount();
}

bool ClickRelay::Listening() const { return deafInFrame_ != engine::Time::frameCount(); }

// The counter is above zero just for the dispatch, also when a listener throws or hands on again
// inside it.
void ClickRelay::HandOn() {
  struct Scope {
    Scope() { ++handingOn_; }
    ~Scope() { --handingOn_; }
  } scope;
  Messenger::DispatchEvent(Notif::PLAYER_GUIDE_FORCE_CLICKED);
}

void BtnRecover::AttachToButton(bool storyWindow) {
  if (auto* button = gameObject()->GetComponentInChildren<engine::Button>(true))
    button->onClick.AddListener(ClickOf(this, storyWindow));
}

void BtnRecover::AttachToToggle() {
  if (auto* toggle = gameObject()->GetComponentInChildren<engine::Toggle>(true))
    toggle->onValueChanged.AddListener(ToggleOf(this));
}

void BtnRecover::AttachToPointer(engine::EventTriggerType kind, bool storyWindow) {
  // Kept because removing the listener needs the same kind.
  pointerKind_ = kind;
  EventListener::AddListener(gameObject(), kind, PointerOf(this, storyWindow));
}

void BtnRecover::SendMsgAndRecover() { Recover(false, Via::Button); }
void BtnRecover::SendMsgAndRecover(engine::BaseEventData&) { Recover(false, Via::Pointer); }
void BtnRecover::StoryWindowSendMsgAndRecover() { Recover(true, Via::Button); }
void BtnRecover::StoryWindowSendMsgAndRecover(engine::BaseEventData&) { Recover(true, Via::Pointer); }
void BtnRecover::StoryWindowSendMsgAndRecover(bool) { Recover(true, Via::Toggle); }

// Everything is undone before the overlay hears of it, as the next step may raise this same target
// again.
void BtnRecover::Recover(bool storyWindow, Via via) {
  if (!Listening()) return;
  engine::GameObject* target = gameObject();
  // A story window step also has a text block under the target's parent, which goes together with
  // the relay.
  if (storyWindow)
    if (auto* parent = transform()->parent())
      if (auto* block = parent->Find("PGBlockText(Clone)")) engine::Object::DestroyImmediate(block->gameObject());
  raised.Undo(target);
  auto* button = target->GetComponentInChildren<engine::Button>(true);
  auto* toggle = target->GetComponentInChildren<engine::Toggle>(true);
  // Only the listener the input came through is removed; storyWindow must match the value used
  // when attaching.
  if (via == Via::Toggle && toggle) toggle->onValueChanged.RemoveListener(ToggleOf(this));
  else if (via == Via::Button && button) button->onClick.RemoveListener(ClickOf(this, storyWindow));
  else if (via == Via::Pointer) EventListener::RemoveListener(target, pointerKind_, PointerOf(this, storyWindow));
  // Its memory stays until the frame ends, so the dispatch below may still run from here.
  engine::Object::DestroyImmediate(this);
  // HandOn is static and touches no member of the destroyed relay.
  HandOn();
}

void OrbRecover::OnMouseDown() {
  // Listening is tested first, so a press in the deaf frame does not use up firstTimeClick.
  if (!Listening() || !std::exchange(firstTimeClick, false)) return;
  raised.Undo(gameObject());
  Destroy(this);
  HandOn();
}

void WechatItemRecover::OnPointerClick(engine::PointerEventData&) {
  if (!Listening() || !std::exchange(firstTimeClick, false)) return;
  raised.Undo(gameObject());
  Destroy(this);
  HandOn();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BtnRecover, engine::Component) {}
ENGINE_REGISTER(varel::game::OrbRecover, engine::Component) {}
ENGINE_REGISTER(varel::game::WechatItemRecover, engine::Component) {}
