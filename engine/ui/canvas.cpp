/*
 * Finds which canvas an object is drawn by, through which camera and in what order, and computes
 * canvas scale and the combined state of canvas groups. The answers come from walking up the
 * transform parents at each call, so they follow the current hierarchy and enabled flags. Canvases
 * join UiSystem's list when enabled and leave it when disabled, and the draw order is sorted from
 * that list. Setters for mode, camera, sorting, alpha and raycast blocking notify UiSystem when
 * they take effect.
 */
#include "engine/ui/canvas.h"
#include "engine/ui/ui_kinds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/platform/device.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

bool CanvasCounts(const Canvas* c) { return c && c->enabled(); }

}  // namespace

// ---- Canvas

void Canvas::renderMode(RenderMode mode) {
  if (renderMode_ == mode) return;
  renderMode_ = mode;
  UiSystem::NoteRaycastState();
}

void Canvas::worldCamera(Component* camera) {
  // Null is accepted and clears the camera. A component of the wrong kind is refused and the
  // previous camera stays.
  if (camera && !dynamic_cast<CanvasCameraSource*>(camera)) {
    console::Warning("Canvas '" + name() + "': a camera must be a component that can act as one");
    return;
  }
  worldCamera_ = Ref<Component>(camera);
  UiSystem::NoteRaycastState();
}

// The root canvas's mode and camera decide; those set on a nested canvas have no effect here. An
// empty result means either an overlay canvas or no usable camera.
std::optional<CanvasCamera> Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  if (!root) root = this;
  if (root->renderMode_ == RenderMode::ScreenSpaceOverlay) return std::nullopt;
  Component* cam = root->worldCamera_.get();
  // A null camera casts to null as well, so one test covers a missing camera and an unsuitable
  // one.
  auto* source = dynamic_cast<CanvasCameraSource*>(cam);
  if (!source) return std::nullopt;
  return source->GetCanvasCamera();
}

void Canvas::sortingOrder(int order) {
  if (sortingOrder_ == order) return;
  sortingOrder_ = order;
  UiSystem::NoteRaycastState();
}

void Canvas::overrideSorting(bool on) {
  if (overrideSorting_ == on) return;
  overrideSorting_ = on;
  UiSystem::NoteCanvases();
}
void Canvas::scaleFactor(float f) {
  // Zero, negative and NaN factors fail this test and leave the old factor in place.
  if (f > 0) scaleFactor_ = f;
}

// The walk starts at the parent, so the canvas's own enabled flag does not matter, and disabled
// canvases above do not make it nested.
bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    for (Component* c : t->gameObject()->components())
      if (auto* cv = ui_detail::Cast<Canvas>(c, ui_detail::kCanvas); CanvasCounts(cv)) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  // The loop runs to the top without stopping, so the last match, the highest enabled canvas,
  // wins. With none above, the canvas is its own root.
  Canvas* found = const_cast<Canvas*>(this);
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    for (Component* c : t->gameObject()->components())
      if (auto* cv = ui_detail::Cast<Canvas>(c, ui_detail::kCanvas); CanvasCounts(cv)) found = cv;
  return found;
}

Canvas* Canvas::sortingCanvas() const {
  // Itself (enabled or not), then the enabled canvases above, up to the first that sorts on its own.
  for (const Transform* t = transform(); t; t = t->parent())
    for (Component* c : t->gameObject()->components()) {
      auto* cv = ui_detail::Cast<Canvas>(c, ui_detail::kCanvas);
      if (!cv || (cv != this && !cv->enabled())) continue;
      // The topmost enabled canvas counts as a root, so the walk ends there at the latest.
      if (cv->overrideSorting_ || cv->isRootCanvas()) return cv;
    }
  return const_cast<Canvas*>(this);
}

// A nested canvas that does not sort on its own shares the number of the canvas it is sorted with.
int Canvas::renderOrder() const { return sortingCanvas()->renderOrder_; }

std::vector<Graphic*> Canvas::GetGraphics() const {
  std::vector<Graphic*> out;
  if (!isActiveAndEnabled()) return out;
  const Canvas* self = this;
  // Pre-order, skipping the subtrees of nested canvases that sort on their own.
  std::vector<const Transform*> stack{transform()};
  // The order is parent first, then each child with its whole subtree: a root with children A and
  // B, and A1 under A, gives root, A, A1, B.
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    GameObject* go = t->gameObject();
    // Skipping here also drops the subtree, since the children are not pushed.
    if (!go->activeSelf()) continue;  // the walk starts from an active object
    // An enabled nested canvas that overrides sorting takes the graphics on its own object with
    // it; one that does not override leaves its graphics in this list.
    bool own = true;
    for (Component* c : go->components())
      if (auto* cv = ui_detail::Cast<Canvas>(c, ui_detail::kCanvas); cv && cv != self && cv->enabled() && cv->overrideSorting()) own = false;
    if (!own) continue;
    for (Component* c : go->components())
      if (auto* g = ui_detail::Cast<Graphic>(c, ui_detail::kGraphic); g && g->enabled()) out.push_back(g);
    const auto& kids = t->children();
    // The stack hands back the last one pushed, so children go on in reverse to come off in
    // sibling order.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

// Runs the whole UiSystem update, not just the part for one canvas.
void Canvas::ForceUpdateCanvases() { UiSystem::Update(); }

namespace {
// Gives a key that compares in hierarchy order: scene first, then sibling indices from the top
// down. Sibling 1 under a top object at index 3, in a scene with handle 5, gives {5, 3, 1}. Its
// parent's {5, 3} is a prefix and sorts before it.
std::vector<int64_t> HierarchyKeyOf(const Transform* t) {
  std::vector<int64_t> key;
  for (const Transform* p = t; p; p = p->parent()) key.push_back(p->GetSiblingIndex());
  const Scene* scene = t->gameObject()->scene();
  // Objects in the kept scene sort before other scenes, and objects without a scene sort last.
  key.push_back(!scene                           ? std::numeric_limits<int64_t>::max()
                : scene == scenes::KeptScene() ? std::numeric_limits<int64_t>::min()
                                               : static_cast<int64_t>(scene->handle()));
  // The climb collected indices from the object upwards; comparison needs the top level first.
  std::reverse(key.begin(), key.end());
  return key;
}
}  // namespace

std::vector<Canvas*> Canvas::SortingCanvasesInDrawOrder() {
  struct Entry {
    Canvas* canvas;
    bool overlay;
    int order;
    std::vector<int64_t> key;
  };
  std::vector<Entry> entries;
  for (Canvas* c : UiSystem::Canvases()) {
    if (!c->isActiveAndEnabled()) continue;
    bool root = c->isRootCanvas();
    // A nested canvas without its own sorting is covered by the canvas it sorts with, so it gets
    // no entry.
    if (!root && !c->overrideSorting()) continue;
    Canvas* r = c->rootCanvas();
    // The root decides the overlay flag, and a camera-mode root without a usable camera counts as
    // overlay.
    entries.push_back(Entry{c, r->renderMode() == RenderMode::ScreenSpaceOverlay ||
                                   (r->renderMode() == RenderMode::ScreenSpaceCamera && !r->eventCamera()),
                            c->sortingOrder(), HierarchyKeyOf(c->transform())});
  }
  // Overlay canvases come last and so end up on top, whatever their sorting order. Within each
  // kind the lower order goes first, then the hierarchy decides. Canvases on one object have equal
  // keys and keep their order in UiSystem's list, which is why the sort is stable.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.overlay != b.overlay) return !a.overlay;
    if (a.order != b.order) return a.order < b.order;
    return a.key < b.key;
  });
  std::vector<Canvas*> out;
  out.reserve(entries.size());
  for (auto& e : entries) out.push_back(e.canvas);
  return out;
}

void Canvas::OnEnabled() {
  UiSystem::AddCanvas(this);
  UiSystem::NoteCanvases();
  // A root canvas is the screen from the start: what is made under it this frame (a scene just loaded, a
  // view just opened) lies where it will be drawn before the next UI update.
  if (isRootCanvas()) UiSystem::PlaceRootCanvas(this);
}

void Canvas::OnDisabled() {
  UiSystem::RemoveCanvas(this);
  UiSystem::NoteCanvases();
}

// Nearest enabled canvas, starting with the object itself; null for a null object or when there is
// none.
Canvas* CanvasOf(const GameObject* go) {
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (Component* c : t->gameObject()->components())
      if (auto* cv = ui_detail::Cast<Canvas>(c, ui_detail::kCanvas); CanvasCounts(cv)) return cv;
  return nullptr;
}

// Unlike Canvas::rootCanvas, this can return null, as there is no canvas to fall back on.
Canvas* RootCanvasOf(const GameObject* go) {
  Canvas* found = nullptr;
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (Component* c : t->gameObject()->components())
      if (auto* cv = ui_detail::Cast<Canvas>(c, ui_detail::kCanvas); CanvasCounts(cv)) found = cv;
  return found;
}

// ---- CanvasScaler

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  switch (mode_) {
    case CanvasScaleMode::ConstantPixelSize:
      return scaleFactor_ > 0 ? scaleFactor_ : 1.0f;
    case CanvasScaleMode::ConstantPhysicalSize: {
      float dpi = device::Dpi();
      // A density of 192 against a default of 96 gives 2; an unknown density or an unset default
      // gives 1.
      return dpi > 0 && defaultSpriteDPI_ > 0 ? dpi / defaultSpriteDPI_ : 1.0f;
    }
    case CanvasScaleMode::ScaleWithScreenSize:
      break;
  }
  // Guards the divisions and the logarithms below, which need positive ratios.
  if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  float rw = screen.x / referenceResolution_.x, rh = screen.y / referenceResolution_.y;
  // Expand takes the smaller ratio, so the reference area fits whole; Shrink takes the larger, so
  // the canvas does not exceed it on either axis.
  switch (matchMode_) {
    case ScreenMatchMode::Expand:
      return mathf::Min(rw, rh);
    case ScreenMatchMode::Shrink:
      return mathf::Max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blending logarithms makes doubling and halving cancel out: ratios 2 and 0.5 with match 0.5
  // give logs 1 and -1, and a scale of 1, where a plain average would give 1.25.
  float logW = std::log2(rw), logH = std::log2(rh);
  return std::exp2(mathf::LerpUnclamped(logW, logH, match_));
}

void CanvasScaler::Apply() {
  Canvas* c = GetComponent<Canvas>();
  // Only a root canvas outside world space is scaled; a nested scaler does nothing.
  if (!c || !c->isRootCanvas() || c->renderMode() == RenderMode::WorldSpace) return;
  Vector2 screen{static_cast<float>(device::ScreenWidth()), static_cast<float>(device::ScreenHeight())};
  // A canvas drawn through a camera is measured against the camera's pixel size, which can differ
  // from the screen's.
  if (auto cam = c->eventCamera())
    screen = {static_cast<float>(cam->PixelWidth()), static_cast<float>(cam->PixelHeight())};
  c->scaleFactor(ComputeScaleFactor(screen));
  c->referencePixelsPerUnit(referencePixelsPerUnit_);
}

// ---- CanvasGroup

namespace {
// Visits the enabled groups from the object upwards, an object's groups together, stopping after an object
// with a group that ignores its parents. `fn` returns false to stop.
template <class F>
void ForGroups(const GameObject* go, F&& fn) {
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (Component* c : t->gameObject()->components()) {
      auto* g = ui_detail::Cast<CanvasGroup>(c, ui_detail::kCanvasGroup);
      if (!g || !g->enabled()) continue;
      if (!fn(*g)) return;
      if (g->ignoreParentGroups()) stop = true;
    }
    if (stop) return;
  }
}
}  // namespace

void CanvasGroup::alpha(float a) {
  // Clamping before the comparison means that setting 1.5 on a group already at 1 counts as no
  // change.
  a = mathf::Clamp01(a);
  if (alpha_ == a) return;
  alpha_ = a;
  UiSystem::NoteWalk(this);
}

void CanvasGroup::blocksRaycasts(bool on) {
  if (blocksRaycasts_ == on) return;
  blocksRaycasts_ = on;
  UiSystem::NoteRaycastState();
}

void CanvasGroup::ignoreParentGroups(bool on) {
  if (ignoreParentGroups_ == on) return;
  ignoreParentGroups_ = on;
  UiSystem::NoteWalk(this);
}

// Group walks skip disabled groups, so switching one on or off changes the results for the objects
// below it.
void CanvasGroup::OnEnabled() { UiSystem::NoteWalk(this); }
void CanvasGroup::OnDisabled() { UiSystem::NoteWalk(this); }

// Alphas multiply: a group at 0.5 inside another at 0.5 gives 0.25. Without groups the result is
// 1.
float CanvasGroup::EffectiveAlpha(const GameObject* go) {
  float a = 1.0f;
  ForGroups(go, [&](const CanvasGroup& g) {
    a *= g.alpha();
    return true;
  });
  return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject* go) {
  bool on = true;
  ForGroups(go, [&](const CanvasGroup& g) {
    on = on && g.interactable();
    // One group that says no settles the answer, so returning false ends the walk early.
    return on;
  });
  return on;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject* go) {
  bool on = true;
  ForGroups(go, [&](const CanvasGroup& g) {
    on = on && g.blocksRaycasts();
    return on;
  });
  return on;
}

// ---- rectangle queries through the root canvas's camera

namespace {
// A null rectangle, an object under no canvas, an overlay root and a root without a usable camera
// all give an empty result, which the queries below pass on as a null camera.
std::optional<CanvasCamera> CameraFor(const RectTransform* rt) {
  Canvas* c = rt ? CanvasOf(rt->gameObject()) : nullptr;
  return c ? c->eventCamera() : std::nullopt;
}
}  // namespace

bool RectTransformUtil::ScreenPointToLocalPoint(RectTransform* rt, Vector2 screen, Vector2& local) {
  auto cam = CameraFor(rt);
  // The pointer refers to the local optional, so it holds only for the length of this call.
  return ScreenPointToLocalPointInRectangle(rt, screen, cam ? &*cam : nullptr, local);
}

bool RectTransformUtil::ContainsScreenPoint(RectTransform* rt, Vector2 screen) {
  auto cam = CameraFor(rt);
  return RectangleContainsScreenPoint(rt, screen, cam ? &*cam : nullptr);
}

Rect RectTransformUtil::GetScreenRect(RectTransform* rt) {
  auto cam = CameraFor(rt);
  return GetScreenRect(rt, cam ? &*cam : nullptr);
}

Vector2 RectTransformUtil::WorldToScreenPoint(const RectTransform* rt, const Vector3& world) {
  auto cam = CameraFor(rt);
  return WorldToScreenPoint(cam ? &*cam : nullptr, world);
}

}  // namespace engine
