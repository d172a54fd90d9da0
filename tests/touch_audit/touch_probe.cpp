#include "tests/touch_audit/touch_probe.h"

#include <fmt/format.h>

#include <set>

#include "engine/platform/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/event_trigger.h"
#include "engine/ui/events/execute_events.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/events/hit_test.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_util.h"

namespace varel::testing {
namespace {

using namespace engine;

template <class H>
bool Takes(const Component* c) {
  return dynamic_cast<const H*>(c) != nullptr;
}

bool HasTrigger(const EventTrigger* t, EventTriggerType type) {
  for (const auto& entry : t->triggers)
    if (entry.eventID == type) return true;
  return false;
}

// Presses, clicks or drags: what makes a component a touch target (hover alone does not).
bool TakesTouches(const Component* c) {
  if (auto* trigger = dynamic_cast<const EventTrigger*>(c)) {
    for (EventTriggerType type : {EventTriggerType::PointerDown, EventTriggerType::PointerUp,
                                  EventTriggerType::PointerClick, EventTriggerType::BeginDrag, EventTriggerType::Drag,
                                  EventTriggerType::EndDrag})
      if (HasTrigger(trigger, type)) return true;
    return false;
  }
  return Takes<IPointerClickHandler>(c) || Takes<IPointerDownHandler>(c) || Takes<IPointerUpHandler>(c) ||
         Takes<IBeginDragHandler>(c) || Takes<IDragHandler>(c) || Takes<IInitializePotentialDragHandler>(c);
}

bool Interactable(const Component* c) {
  if (auto* s = dynamic_cast<const Selectable*>(c)) return s->IsInteractable();
  return CanvasGroup::EffectiveInteractable(c->gameObject());
}

// The object the event the control lives on goes to from `hit`: a click for what clicks, else the press, else
// the drag; an event trigger by the first of those it lists.
GameObject* HandlerFrom(GameObject* hit, const Component* control) {
  bool click = Takes<IPointerClickHandler>(control), down = Takes<IPointerDownHandler>(control);
  if (auto* trigger = dynamic_cast<const EventTrigger*>(control)) {
    click = HasTrigger(trigger, EventTriggerType::PointerClick);
    down = !click && (HasTrigger(trigger, EventTriggerType::PointerDown) || HasTrigger(trigger, EventTriggerType::PointerUp));
  }
  if (click) return ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  if (down) return ExecuteEvents::GetEventHandler<IPointerDownHandler>(hit);
  if (Takes<IPointerUpHandler>(control) && !Takes<IDragHandler>(control))
    return ExecuteEvents::GetEventHandler<IPointerUpHandler>(hit);
  return ExecuteEvents::GetEventHandler<IDragHandler>(hit);
}

GameObject* TopmostAt(Vector2 point) { return TopmostHit(point).gameObject.get(); }

// Whether an enabled graphic raycaster answers for objects at this place: one on a canvas at or above it.
bool Raycastable(GameObject* go) {
  for (Transform* t = go->transform(); t; t = t->parent()) {
    auto* canvas = t->gameObject()->GetComponent<Canvas>();
    auto* raycaster = t->gameObject()->GetComponent<GraphicRaycaster>();
    if (canvas && canvas->isActiveAndEnabled() && raycaster && raycaster->isActiveAndEnabled()) return true;
  }
  return false;
}

}  // namespace

std::string PathOf(GameObject* go, GameObject* root) {
  std::string path;
  for (Transform* t = go->transform(); t; t = t->parent()) {
    // Cells copied from one template share a name: their place among those siblings tells them apart.
    std::string name = t->gameObject()->name();
    if (Transform* parent = t->parent()) {
      int index = 0, same = 0;
      for (Transform* sibling : parent->children())
        if (sibling->gameObject()->name() == name) {
          if (sibling == t) index = same;
          ++same;
        }
      if (same > 1) name += fmt::format("[{}]", index);
    }
    path = path.empty() ? name : name + "/" + path;
    if (t->gameObject() == root) break;
  }
  return path;
}

std::vector<TouchControl> ControlsUnder(GameObject* root) {
  std::vector<TouchControl> out;
  if (!IsAlive(root)) return out;
  root->VisitSubtree(false, [&](GameObject* go) {
    // Hidden: faded out, or shrunk to nothing (a panel that grows in when its screen fills it).
    const Vector3 scale = go->transform()->lossyScale();
    if (CanvasGroup::EffectiveAlpha(go) <= 0 || scale.x == 0 || scale.y == 0) return true;
    // Selectables and scroll views first: an object's own control names it, whatever else listens there.
    Component* chosen = nullptr;
    for (Component* c : go->components())
      if ((dynamic_cast<Selectable*>(c) || dynamic_cast<ScrollRect*>(c)) && c->isActiveAndEnabled()) {
        chosen = c;
        break;
      }
    if (!chosen)
      for (Component* c : go->components())
        if (TakesTouches(c) && c->isActiveAndEnabled()) {
          chosen = c;
          break;
        }
    if (chosen && Interactable(chosen)) {
      const TypeInfo* type = chosen->GetType();
      out.push_back({go, chosen, type ? type->name() : "Component"});
    }
    return true;
  });
  return out;
}

namespace {

// What a finger at that point does to the control: nothing when it reaches it, else why not.
std::string LandsOn(const TouchControl& control, Vector2 point, GameObject* root) {
  GameObject* go = control.object.get();
  GameObject* hit = TopmostAt(point);
  if (!hit) return Raycastable(go) ? fmt::format("nothing hit at ({:.0f},{:.0f})", point.x, point.y) : "no raycaster";
  if (!hit->transform()->IsChildOf(go->transform())) return "covered by " + PathOf(hit, root);
  GameObject* handler = HandlerFrom(hit, control.component.get());
  if (handler != go) return "taken by " + (handler ? PathOf(handler, root) : PathOf(hit, root) + " (no handler)");
  return {};
}

// Whether the point lies outside the view of a scroll view whose content holds the object.
bool ScrolledAway(GameObject* go, Vector2 point) {
  for (Transform* t = go->transform()->parent(); t; t = t->parent()) {
    auto* scroll = t->gameObject()->GetComponent<ScrollRect>();
    // A list its screen scrolls by itself (its scroll view switched off) counts too.
    if (!scroll || !scroll->content() || !go->transform()->IsChildOf(scroll->content())) continue;
    RectTransform* view = scroll->viewport() ? scroll->viewport() : t->gameObject()->rectTransform();
    if (view && !RectTransformUtil::GetScreenRect(view).Contains(point)) return true;
  }
  return false;
}

// A scroll view whose content draws nothing.
bool EmptyList(const Component* control) {
  auto* scroll = dynamic_cast<const ScrollRect*>(control);
  if (!scroll) return false;
  RectTransform* content = scroll->content();
  if (!content) return true;
  for (Graphic* g : content->gameObject()->GetComponentsInChildren<Graphic>())
    if (g->isActiveAndEnabled()) return false;
  return true;
}

}  // namespace

TouchVerdict FingerAt(const TouchControl& control, GameObject* root) {
  GameObject* go = control.object.get();
  Vector2 centre;
  std::string why;
  if (!ScreenCenterOf(go, centre, why)) return {why};
  if (!CanvasOf(go)) return {"no canvas"};
  if (ScrolledAway(go, centre)) return {{}, true};
  const float width = static_cast<float>(device::ScreenWidth()), height = static_cast<float>(device::ScreenHeight());
  if (centre.x < 0 || centre.y < 0 || centre.x > width || centre.y > height)
    return {fmt::format("off screen at ({:.0f},{:.0f})", centre.x, centre.y)};
  if (EmptyList(control.component.get())) return {{}, true};
  std::string atCentre = LandsOn(control, centre, root);
  if (atCentre.empty() || atCentre.rfind("covered by ", 0) != 0) return {atCentre};
  // A backdrop (a control over the whole screen, such as the dimmed ground that closes its popup) has its
  // popup's window in the middle: a finger anywhere on it counts.
  const Rect r = RectTransformUtil::GetScreenRect(go->rectTransform());
  if (r.xMin() > 0 || r.yMin() > 0 || r.xMax() < width || r.yMax() < height) return {atCentre};
  const float step = width / 10;
  for (float y = step / 2; y < height; y += step)
    for (float x = step / 2; x < width; x += step)
      if (LandsOn(control, {x, y}, root).empty()) return {};
  return {atCentre + " everywhere"};
}

std::vector<std::string> TouchesThrough(GameObject* popup, const std::vector<GameObject*>& under, float step) {
  std::vector<std::string> out;
  if (!IsAlive(popup)) return out;
  std::vector<Graphic*> shown;
  for (Graphic* g : popup->GetComponentsInChildren<Graphic>())
    // A graphic its mask culls draws nothing.
    if (g->isActiveAndEnabled() && !g->canvasRenderer().cull() && g->depth() >= 0 && g->color().a > 0 &&
        CanvasGroup::EffectiveAlpha(g->gameObject()) > 0)
      shown.push_back(g);
  std::set<GameObject*> seen;
  const float width = static_cast<float>(device::ScreenWidth()), height = static_cast<float>(device::ScreenHeight());
  for (float y = step / 2; y < height; y += step)
    for (float x = step / 2; x < width; x += step) {
      const Vector2 point{x, y};
      bool covered = false;
      for (Graphic* g : shown)
        if (RectTransformUtil::ContainsScreenPoint(g->gameObject()->rectTransform(), point)) {
          covered = true;
          break;
        }
      if (!covered) continue;
      GameObject* hit = TopmostAt(point);
      if (!hit || !seen.insert(hit).second) continue;
      for (GameObject* below : under)
        if (IsAlive(below) && hit->transform()->IsChildOf(below->transform())) {
          out.push_back(fmt::format("{} at ({:.0f},{:.0f})", PathOf(hit, below), x, y));
          break;
        }
    }
  return out;
}

}  // namespace varel::testing
