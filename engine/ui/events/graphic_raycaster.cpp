#include "engine/ui/events/graphic_raycaster.h"

#include <algorithm>
#include <optional>

#include "engine/platform/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

bool HasOwnRaycaster(const GameObject* go) {
  auto* c = go->GetComponent<Canvas>();
  if (!c || !c->enabled()) return false;
  for (Component* comp : go->components())
    if (auto* r = dynamic_cast<GraphicRaycaster*>(comp); r && r->enabled()) return true;
  return false;
}

// Whether the raycaster on `root` answers for this graphic: it is below root, and no nested canvas with a
// raycaster of its own lies between them.
bool OwnedBy(const Graphic* g, const GameObject* root) {
  for (const Transform* t = g->transform(); t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    if (go == root) return true;
    if (HasOwnRaycaster(go)) return false;
  }
  return false;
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

const Component* GraphicRaycaster::depthRoot() const {
  Canvas* c = canvas();
  return c ? c->rootCanvas() : BaseRaycaster::depthRoot();
}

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
  // Off the screen, or off the camera's view: nothing of this canvas is there, whatever reaches out so far.
  if (point.x < 0 || point.y < 0 || point.x > static_cast<float>(device::ScreenWidth()) ||
      point.y > static_cast<float>(device::ScreenHeight()))
    return;
  if (cam && (point.x > static_cast<float>(cam->PixelWidth()) || point.y > static_cast<float>(cam->PixelHeight())))
    return;

  // Overlay graphics are hit only inside their bounds in root canvas space (the root canvas is not rotated,
  // so the point maps there directly); the bounds hold while no transform changed since the UI update.
  uint64_t placement = cam ? 0 : UiSystem::currentPlacement();
  Vector2 rootPoint{};
  if (placement) {
    Canvas* root = c->rootCanvas();
    RectTransform* rootRt = root ? root->gameObject()->rectTransform() : nullptr;
    if (!rootRt || root->renderMode() == RenderMode::WorldSpace ||
        !RectTransformUtil::ScreenPointToLocalPointInRectangle(rootRt, point, nullptr, rootPoint))
      placement = 0;
  }
  GameObject* self = gameObject();
  hits_.clear();
  for (Graphic* g : Graphic::raycastTargets()) {
    const CanvasRenderer& cr = g->canvasRenderer();
    if (cr.cull()) continue;
    if (placement && cr.boundsUpdate() != 0) {
      const Rect& b = cr.canvasBounds();
      float slack = 1e-3f * (1 + mathf::Abs(b.xMin()) + mathf::Abs(b.yMin()) + b.width + b.height);
      if (rootPoint.x < b.xMin() - slack || rootPoint.x > b.xMax() + slack || rootPoint.y < b.yMin() - slack ||
          rootPoint.y > b.yMax() + slack)
        continue;
    }
    if (!g->Raycast(point, cam) || !OwnedBy(g, self)) continue;
    hits_.push_back({g, UiSystem::DrawNumber(g)});
  }
  // Later drawn is in front.
  std::stable_sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });

  const Vector3 viewForward = Vector3::forward();
  for (size_t i = 0; i < hits_.size(); ++i) {
    const Hit& h = hits_[i];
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
