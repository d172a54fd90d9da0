#include "engine/ui/events/graphic_raycaster.h"

#include <algorithm>
#include <optional>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

bool HasOwnRaycaster(const GameObject* go) {
  auto* c = go->GetComponent<Canvas>();
  if (!c || !c->enabled()) return false;
  for (auto* r : go->GetComponents<GraphicRaycaster>())
    if (r->enabled()) return true;
  return false;
}

// Graphics below the canvas in draw order (pre-order), skipping nested canvases with their own raycaster.
void CollectGraphics(const GameObject* root, std::vector<Graphic*>& out) {
  std::vector<const Transform*> stack{root->transform()};
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) continue;
    if (go != root && HasOwnRaycaster(go)) continue;
    for (Graphic* g : go->GetComponents<Graphic>())
      if (g->isActiveAndEnabled()) out.push_back(g);
    const auto& kids = t->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
}

bool IsOverlay(const Canvas* canvas) {
  const Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  if (!root) return false;
  if (root->renderMode() == RenderMode::ScreenSpaceOverlay) return true;
  // A camera canvas without a camera draws as an overlay.
  return root->renderMode() == RenderMode::ScreenSpaceCamera && !root->eventCamera();
}

}  // namespace

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

int GraphicRaycaster::sortOrderPriority() const {
  Canvas* c = canvas();
  if (!IsOverlay(c)) return BaseRaycaster::sortOrderPriority();
  Canvas* sorting = c->sortingCanvas();
  return sorting ? sorting->sortingOrder() : c->sortingOrder();
}

int GraphicRaycaster::renderOrderPriority() const {
  Canvas* c = canvas();
  if (!IsOverlay(c)) return BaseRaycaster::renderOrderPriority();
  Canvas* sorting = c->sortingCanvas();
  // As drawn now, so that canvases made this frame already sort.
  auto order = Canvas::SortingCanvasesInDrawOrder();
  auto it = std::find(order.begin(), order.end(), sorting ? sorting : c);
  return it == order.end() ? BaseRaycaster::renderOrderPriority() : static_cast<int>(it - order.begin());
}

void GraphicRaycaster::Raycast(PointerEventData& data, std::vector<RaycastResult>& results) {
  Canvas* c = canvas();
  if (!c || !c->isActiveAndEnabled()) return;
  std::optional<CanvasCamera> camera = c->eventCamera();
  const CanvasCamera* cam = camera ? &*camera : nullptr;
  Vector2 point = data.position;
  if (cam) {
    // Off the camera's view: nothing of this canvas is there.
    if (point.x < 0 || point.y < 0 || point.x > static_cast<float>(cam->PixelWidth()) ||
        point.y > static_cast<float>(cam->PixelHeight()))
      return;
  }

  std::vector<Graphic*> graphics;
  CollectGraphics(gameObject(), graphics);
  hits_.clear();
  for (size_t i = 0; i < graphics.size(); ++i) {
    Graphic* g = graphics[i];
    if (!g->raycastTarget() || g->canvasRenderer().cull()) continue;
    if (!g->Raycast(point, cam)) continue;
    hits_.push_back({g, static_cast<int>(i)});
  }
  // Later drawn is in front.
  std::stable_sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });

  const Vector3 viewForward = Vector3::forward();
  for (const Hit& h : hits_) {
    GameObject* go = h.graphic->gameObject();
    Transform* t = go->transform();
    Vector3 facing = t->rotation() * Vector3::forward();
    if (ignoreReversedGraphics && Vector3::Dot(viewForward, facing) <= 0) continue;

    float distance = 0;
    Vector3 world = Vector3(point);
    if (cam) {
      Vector3 pos = t->position();
      distance = Vector3::Dot(viewForward, pos - cam->position);
      if (distance < 0) continue;  // behind the camera
      world = cam->ScreenToWorldPoint(Vector3(point.x, point.y, distance));
    }

    Canvas* own = h.graphic->canvas();
    Canvas* sorting = own ? own->sortingCanvas() : nullptr;
    RaycastResult r;
    r.gameObject = go;
    r.module = this;
    r.distance = distance;
    r.screenPosition = point;
    r.index = static_cast<float>(results.size());
    r.depth = h.depth;
    r.sortingLayer = 0;
    r.sortingOrder = sorting ? sorting->sortingOrder() : c->sortingOrder();
    r.worldPosition = world;
    r.worldNormal = -facing;
    results.push_back(r);
  }
}

}  // namespace engine
