/*
 * Finds what a pointer would hit at a screen point and explains why an object cannot be reached
 * there. CheckTouch takes the object's centre from ScreenCenterOf, rejects a centre off the
 * screen, then passes it to TopmostHit, which runs the same RaycastAll as live input. No handler
 * is called, so asking sends no event.
 */
#include "engine/ui/events/hit_test.h"

#include <fmt/format.h>

#include <vector>

#include "engine/platform/device.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/rect_util.h"

namespace engine {

RaycastResult TopmostHit(Vector2 screen) {
  PointerEventData data(EventSystem::current());
  data.position = screen;
  std::vector<RaycastResult> results;
  RaycasterManager::RaycastAll(data, results);
  return BaseInputModule::FindFirstRaycast(results);
}

// center is written only on success, and why only on failure.
bool ScreenCenterOf(GameObject* go, Vector2& center, std::string& why) {
  if (!IsAlive(go)) {
    why = "no object to press";
    return false;
  }
  if (!go->activeInHierarchy()) {
    why = "'" + go->name() + "' is not active";
    return false;
  }
  RectTransform* rt = go->rectTransform();
  if (!rt) {
    why = "'" + go->name() + "' has no rectangle";
    return false;
  }
  Rect r = RectTransformUtil::GetScreenRect(rt);
  if (r.width <= 0 || r.height <= 0) {
    why = "'" + go->name() + "' has an empty rectangle on screen";
    return false;
  }
  center = r.center();
  return true;
}

TouchCheck CheckTouch(GameObject* go) {
  TouchCheck out;
  if (!ScreenCenterOf(go, out.point, out.reason)) return out;
  const Vector2 p = out.point;
  const int w = device::ScreenWidth(), h = device::ScreenHeight();
  // The edges count as on screen, as in GraphicRaycaster::Raycast: on a 1920 pixel wide screen x =
  // 1920 passes and 1920.5 does not.
  if (p.x < 0 || p.y < 0 || p.x > static_cast<float>(w) || p.y > static_cast<float>(h)) {
    out.reason = fmt::format("its centre ({}, {}) is off the {}x{} screen", p.x, p.y, w, h);
    return out;
  }
  out.hit = TopmostHit(p).gameObject;
  GameObject* hit = out.hit.get();
  if (!hit) {
    out.reason = fmt::format("nothing is hit at its centre ({}, {})", p.x, p.y);
    return out;
  }
  // A hit on a descendant counts, so a label drawn over its own button does not cover it.
  if (hit->transform()->IsChildOf(go->transform())) {
    out.reached = true;
    return out;
  }
  out.reason = fmt::format("covered at its centre ({}, {}) by {}", p.x, p.y, HierarchyPath(hit));
  return out;
}

std::string HierarchyPath(const GameObject* go) {
  std::string path;
  // Walks from leaf to root, putting each name in front: "Leaf", "Child/Leaf", "Root/Child/Leaf".
  // Null gives an empty path.
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
  return path;
}

}  // namespace engine
