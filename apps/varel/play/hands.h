#pragma once
// A player's hands for the walks. Every gesture is reported to the input device as a finger or a key would
// be, and reaches the screen only through the next frames' sampling, the event system's raycast and its
// dispatch: a control a finger cannot reach cannot be tapped. A gesture spans frames; its owner asks it
// once a frame, after the frame has run, until it is done or fails.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/base/math.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace varel::client::play {

// Where a step or a gesture stands after a frame. A pending one may say what it waits for: a step that
// times out names it.
struct Outcome {
  enum class Kind { Pending, Done, Failed };
  Kind kind = Kind::Pending;
  std::string why;

  static Outcome Pending(std::string why = {}) { return {Kind::Pending, std::move(why)}; }
  static Outcome Done() { return {Kind::Done, {}}; }
  static Outcome Failed(std::string why) { return {Kind::Failed, std::move(why)}; }
  bool pending() const { return kind == Kind::Pending; }
  bool done() const { return kind == Kind::Done; }
  bool failed() const { return kind == Kind::Failed; }
};

// One hand: a gesture at a time. A call while a gesture is under way goes on with that gesture, whatever
// it names, and returns its outcome; once it has ended the next call starts anew.
class Hand {
 public:
  Hand();
  ~Hand();
  Hand(const Hand&) = delete;
  Hand& operator=(const Hand&) = delete;

  // A tap at the target's screen centre. It waits, naming why, while a finger there would meet something
  // else (another view on top, off the screen, an empty rectangle, a control not interactable); a target in
  // a scroll list outside its viewport is first brought in by dragging the list. Then the finger goes down,
  // and comes up the next frame. Done once the click has reached what listens there; failed when nothing
  // listens (no handler, a button with no listener) or a toggle the click reached did not change. A button
  // or a toggle something came over in the step of the tap missed the click: waited on as a cover is, and
  // failed only after three misses.
  Outcome Tap(engine::GameObject* target);
  // The finger held still on the target for `seconds` of game time, then lifted: a control that repeats
  // while held. Reached and listened to as a tap is.
  Outcome Hold(engine::GameObject* target, float seconds);
  // The finger down at the target's centre (reached as a tap is), moved by `offset` in even steps over
  // `frames` frames, and lifted.
  Outcome Drag(engine::GameObject* target, engine::Vector2 offset, int frames = 6);
  // `text` typed into the input field: tapped to focus it, the text typed on the keyboard (replacing what
  // the field held, as focusing selects it all), the return key pressed. Done once the field has ended its
  // editing holding `text`.
  Outcome Type(engine::GameObject* field, std::string text);
  // A finger down on a point of the screen and up the next frame, whatever lies there: a restless player's
  // touch, not aimed at a control. Done once the finger is up.
  Outcome TapPoint(engine::Vector2 at);
  // The same finger moved by `offset` in even steps over `frames` frames from `from`, and lifted.
  Outcome DragFrom(engine::Vector2 from, engine::Vector2 offset, int frames = 6);

  bool Busy() const;
  // The gestures this hand has brought to their end, done.
  int Completed() const { return completed_; }
  // Goes on with the gesture under way; done when there is none.
  Outcome Continue();

  // Every finger any hand has down comes up (reported now): after a walk ends in the middle of a gesture.
  static void LiftAll();

 private:
  struct Gesture;
  enum class Kind;
  // A new gesture with the finger down at `at` on the target; `hit`, what it presses there, is watched for
  // the press's effect (none for a drag).
  void Start(Kind kind, engine::GameObject* target, engine::Vector2 at, engine::GameObject* hit);
  Outcome Released();

  std::unique_ptr<Gesture> g_;
  int misses_ = 0;   // clicks that did not land, of the tap under way
  int scrolls_ = 0;  // drags of a list to bring the target in
  int completed_ = 0;
};

// The part on the screen of a backdrop: an object half the screen or more in size (a dimmed background, a
// mask that closes a panel), which a finger taps where it shows. None for a smaller object.
std::optional<engine::Rect> BackdropOnScreen(engine::GameObject* target);

// What a finger at the target's centre meets now: nothing when it reaches the target (or a child of it
// without a handler of its own), else why not.
std::string WhyNotReached(engine::GameObject* target);

// A finger of the play's own put down at a point (its id), and lifted; `Hand::LiftAll` lifts those left down.
int FingerDown(engine::Vector2 at);
void FingerUp(int finger);

}  // namespace varel::client::play
