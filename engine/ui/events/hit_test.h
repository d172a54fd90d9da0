#pragma once
// What a finger would reach, asked without touching: the raycast the pointer dispatch makes (every active
// raycaster, the hits sorted as the event system sorts them, the first with an object), at a screen point
// or at the centre of an object. Raycasters register globally, so no event system need be present.
#include <string>

#include "engine/ui/events/event_data.h"

namespace engine {

// The front-most hit at a screen point; a result with no object when nothing is there.
RaycastResult TopmostHit(Vector2 screen);

// The centre of the object's rectangle on screen, where a scripted finger presses it; false, with why,
// when it has none: no object, not active, no rectangle, an empty rectangle.
bool ScreenCenterOf(GameObject* go, Vector2& center, std::string& why);

struct TouchCheck {
  bool reached = false;
  Vector2 point;        // the object's screen centre, where the finger lands
  Ref<GameObject> hit;  // the front-most hit there, if any
  std::string reason;   // why it is not reached; empty when it is
};

// Whether a finger at the object's screen centre lands on it or on one of its children; if not, why: what
// lies on top (its path), the centre off the screen, no centre at all (ScreenCenterOf), or nothing hit.
TouchCheck CheckTouch(GameObject* go);

// "Root/Child/Leaf": the names from the object's root down to it.
std::string HierarchyPath(const GameObject* go);

}  // namespace engine
