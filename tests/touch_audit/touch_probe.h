#pragma once
// Where a finger lands on the live screen: the controls of a subtree that a player can touch, each checked at
// its centre the way the event system's pointer dispatch checks a finger (every raycaster, the hits sorted,
// the first one, then the handler that hit hands the event to).
#include <string>
#include <vector>

#include "engine/object/game_object.h"

namespace varel::testing {

// A control a player touches: a selectable (button, toggle, slider, scrollbar, input field, drop-down), a
// scroll view, or any other component taking pointer presses, clicks or drags (an event trigger, a game's own
// handler), on an active object, enabled, interactable, and not hidden (by a canvas group at alpha 0, or by
// a scale of 0 on it or above it).
struct TouchControl {
  engine::Ref<engine::GameObject> object;
  engine::Ref<engine::Component> component;
  std::string kind;  // the component's type name
};

// What a finger at a control's centre reaches; `reason` is empty when it reaches the control. Some controls
// are no touch target where they stand and go unchecked: one in a scroll view's content whose centre lies
// outside the view (a player scrolls to it first), and a scroll view that lies where it should but lists
// nothing to hit (it is filled from data the screen has not got).
struct TouchVerdict {
  std::string reason;
  bool unchecked = false;
  bool reached() const { return reason.empty() && !unchecked; }
};

// The controls below `root` (itself included), in hierarchy order, one per object.
std::vector<TouchControl> ControlsUnder(engine::GameObject* root);

// A finger at the control's centre: "off screen", "empty rectangle", "no canvas", "no raycaster",
// "nothing hit", "covered by <path>", or "taken by <path>" (a child with a handler of its own takes the
// event). `root` names paths below it relative to it; others read from their scene root.
TouchVerdict FingerAt(const TouchControl& control, engine::GameObject* root);

// Where `popup` shows something (a drawn graphic) on a grid of points `step` pixels apart, but a finger lands
// on an object below one of `under`: each such object once, with the first point that reaches it.
std::vector<std::string> TouchesThrough(engine::GameObject* popup, const std::vector<engine::GameObject*>& under,
                                        float step = 40);

// The path of an object from its scene root, or from `root` (whose own name starts it) when below it; a name
// several siblings share carries the object's place among them ("Cell[2]").
std::string PathOf(engine::GameObject* go, engine::GameObject* root = nullptr);

}  // namespace varel::testing
