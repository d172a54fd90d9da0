#include "engine/ui/ui_system.h"
#include "engine/ui/ui_kinds.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/platform/device.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"

namespace engine {

namespace {

struct Watched {
  Ref<Component> controller;
  uint64_t signature = 0;
  bool known = false;
};

struct Fade {
  Ref<Graphic> graphic;
  Color from, to;
  float elapsed = 0, duration = 0;
  bool unscaled = false, rgb = true, alpha = true;
};

struct State {
  std::vector<Ref<Canvas>> canvases;
  std::vector<Ref<Graphic>> graphicQueue;
  std::vector<Watched> watched;
  std::vector<Ref<RectTransform>> layoutQueue;
  std::vector<Fade> fades;
  int layoutRebuilds = 0;
  uint64_t placementStamp = ~0ull;
  uint64_t updateNumber = 0;
  bool updating = false;
  bool registered = false;
};

State& S() {
  static State s;
  return s;
}

template <class T>
void EraseRef(std::vector<Ref<T>>& v, const T* obj) {
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Ref<T>& r) { return r.get() == obj || !r; }), v.end());
}

// ---- layout change detection

struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Mix(uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  }
  void Mix(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Mix(static_cast<uint64_t>(bits));
  }
  void Mix(Vector2 v) {
    Mix(v.x);
    Mix(v.y);
  }
};

uint64_t Signature(Component* c) {
  Hasher h;
  RectTransform* rt = ui_detail::AsRect(c->transform());
  if (!rt) return 0;
  Rect r = RectTransformUtil::GetRect(rt);
  h.Mix(r.size());
  h.Mix(rt->sizeDelta());
  h.Mix(rt->pivot());
  for (Transform* child : rt->children()) {
    h.Mix(static_cast<uint64_t>(static_cast<uint32_t>(child->GetInstanceID())));
    h.Mix(static_cast<uint64_t>(child->gameObject()->activeSelf()));
    if (auto* crt = ui_detail::AsRect(child)) {
      h.Mix(crt->sizeDelta());
      Vector3 s = crt->localScale();
      h.Mix(Vector2{s.x, s.y});
    }
  }
  return h.h;
}

bool Live(Component* c) { return c && c->isActiveAndEnabled(); }

void CheckWatched(bool mark) {
  auto& w = S().watched;
  w.erase(std::remove_if(w.begin(), w.end(), [](const Watched& x) { return !x.controller; }), w.end());
  for (Watched& x : w) {
    Component* c = x.controller.get();
    if (!Live(c)) continue;
    uint64_t sig = Signature(c);
    if (mark && (!x.known || sig != x.signature)) LayoutRebuilder::MarkLayoutForRebuild(c->gameObject()->rectTransform());
    x.signature = sig;
    x.known = true;
  }
}

int Depth(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

bool RunLayoutQueue() {
  bool any = false;
  for (int round = 0; round < 8 && !S().layoutQueue.empty(); ++round) {
    std::vector<Ref<RectTransform>> batch;
    batch.swap(S().layoutQueue);
    std::vector<RectTransform*> roots;
    for (auto& r : batch) {
      RectTransform* rt = r.get();
      if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
      if (std::find(roots.begin(), roots.end(), rt) == roots.end()) roots.push_back(rt);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const RectTransform* a, const RectTransform* b) { return Depth(a) < Depth(b); });
    for (RectTransform* rt : roots)
      if (IsAlive(rt)) {
        // A failing controller costs its own layout root only.
        try {
          UiSystem::RebuildLayout(rt);
        } catch (const std::exception& e) {
          console::Error("layout of '" + rt->gameObject()->name() + "' failed: " + e.what());
        }
        any = true;
      }
  }
  return any;
}

// ---- layout passes

void CalculationPass(RectTransform* rt, int axis) {
  if (!rt || !rt->gameObject()->activeInHierarchy()) return;
  bool group = false;
  for (Component* c : rt->gameObject()->components())
    if (c->enabled() && ui_detail::Is(c, ui_detail::kLayoutGroupController)) group = true;
  LayoutInput* few[8];
  std::vector<LayoutInput*> many;
  size_t n = LayoutUtility::CollectInputs(rt, few, 8);
  LayoutInput** inputs = few;
  if (n > 8) {
    LayoutUtility::CollectInputs(rt, many);
    inputs = many.data();
  }
  if (n == 0 && !group) return;
  for (Transform* child : rt->children()) CalculationPass(ui_detail::AsRect(child), axis);
  for (size_t i = 0; i < n; ++i) {
    LayoutInput* e = inputs[i];
    if (axis == 0)
      e->CalculateLayoutInputHorizontal();
    else
      e->CalculateLayoutInputVertical();
  }
}

void ControlPass(RectTransform* rt, int axis) {
  if (!rt || !rt->gameObject()->activeInHierarchy()) return;
  // Self controllers run before groups; short lists stay on the stack (this runs for every node).
  LayoutController* few[8];
  std::vector<LayoutController*> many;
  size_t n = 0;
  auto add = [&](LayoutController* lc) {
    if (n < 8) {
      few[n] = lc;
    } else {
      if (many.empty()) many.assign(few, few + 8);
      many.push_back(lc);
    }
    ++n;
  };
  for (int pass = 0; pass < 2; ++pass)
    for (Component* c : rt->gameObject()->components()) {
      if (!c->enabled()) continue;
      if (auto* lc = ui_detail::Cast<LayoutController>(c, ui_detail::kLayoutController))
        if (ui_detail::Is(c, ui_detail::kLayoutSelfController) == (pass == 0)) add(lc);
    }
  if (n == 0) return;
  LayoutController** controllers = many.empty() ? few : many.data();
  auto run = [axis](LayoutController* c) {
    if (axis == 0)
      c->SetLayoutHorizontal();
    else
      c->SetLayoutVertical();
  };
  for (size_t i = 0; i < n; ++i) run(controllers[i]);
  for (Transform* child : rt->children()) ControlPass(ui_detail::AsRect(child), axis);
}

}  // namespace

// ---- the walk

namespace {

struct Clip {
  Rect rect;
};

struct Frame {
  Transform* t;
  Rect parentRect;
  bool parentIsRect;
  Canvas* sorting;
  float alpha;
  int clip;  // index into clips, -1 for none
  Matrix4x4 toCanvas;  // the parent's matrix into root canvas space
};

Rect Bounds(const Matrix4x4& m, const Rect& r) {
  Vector3 c[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
  Vector2 lo{mathf::Infinity, mathf::Infinity}, hi{-mathf::Infinity, -mathf::Infinity};
  for (auto& p : c) {
    Vector3 w = m.MultiplyPoint3x4(p);
    lo = Vector2::Min(lo, Vector2{w.x, w.y});
    hi = Vector2::Max(hi, Vector2{w.x, w.y});
  }
  return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = mathf::Max(a.xMin(), b.xMin()), y0 = mathf::Max(a.yMin(), b.yMin());
  float x1 = mathf::Min(a.xMax(), b.xMax()), y1 = mathf::Min(a.yMax(), b.yMax());
  return Rect::MinMaxRect(x0, y0, mathf::Max(x0, x1), mathf::Max(y0, y1));
}

}  // namespace

void UiSystem::WalkCanvas(Canvas* root) {
  RectTransform* rootRt = root->gameObject()->rectTransform();
  std::vector<Clip> clips;
  std::vector<Frame> stack;
  Rect pr{};
  bool prIsRect = false;
  if (rootRt) {
    prIsRect = ui_detail::AsRect(rootRt->parent()) != nullptr;
    if (prIsRect) pr = RectTransformUtil::GetParentRect(rootRt);
  }
  root->walkCounter_ = 0;
  // The root's own matrix is the identity in its own space: start from the inverse of its local one.
  Transform* rootT = root->transform();
  Matrix4x4 rootLocal = Matrix4x4::TRS(rootT->localPosition(), rootT->localRotation(), rootT->localScale());
  stack.push_back(Frame{rootT, pr, prIsRect, root, 1.0f, -1, rootLocal.inverse()});
  std::vector<Graphic*> graphics;
  while (!stack.empty()) {
    Frame f = stack.back();
    stack.pop_back();
    Transform* t = f.t;
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) continue;
    auto* rt = ui_detail::AsRect(t);
    Rect rect{};
    if (rt) {
      RectTransformUtil::Sync(rt, f.parentIsRect ? f.parentRect : Rect{});
      rect = RectTransformUtil::GetRect(rt, f.parentIsRect ? f.parentRect : Rect{});
    }
    Matrix4x4 m = f.toCanvas * Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    Canvas* sorting = f.sorting;
    float alpha = f.alpha;
    int clip = f.clip;
    bool ignoreParents = false;
    float groupAlpha = 1.0f;
    bool hasGroup = false;
    graphics.clear();
    for (Component* c : go->components()) {
      if (!c->enabled()) continue;
      if (auto* cv = ui_detail::Cast<Canvas>(c, ui_detail::kCanvas)) {
        if (cv != root && cv->overrideSorting()) {
          sorting = cv;
          cv->walkCounter_ = 0;
        }
      } else if (auto* g = ui_detail::Cast<CanvasGroup>(c, ui_detail::kCanvasGroup)) {
        hasGroup = true;
        groupAlpha *= g->alpha();
        if (g->ignoreParentGroups()) ignoreParents = true;
      } else if (auto* mask = ui_detail::Cast<RectMask2D>(c, ui_detail::kRectMask)) {
        if (rt) {
          Vector4 p = mask->padding();
          Rect inner = Rect::MinMaxRect(rect.xMin() + p.x, rect.yMin() + p.y, rect.xMax() - p.z, rect.yMax() - p.w);
          Rect r = Bounds(m, inner);
          if (clip >= 0) r = Intersect(r, clips[static_cast<size_t>(clip)].rect);
          mask->canvasRect_ = r;
          clips.push_back(Clip{r});
          clip = static_cast<int>(clips.size()) - 1;
        }
      } else if (auto* gr = ui_detail::Cast<Graphic>(c, ui_detail::kGraphic)) {
        graphics.push_back(gr);
      }
    }
    if (hasGroup) alpha = (ignoreParents ? 1.0f : alpha) * groupAlpha;
    for (Graphic* g : graphics) {
      CanvasRenderer& cr = g->renderer_;
      cr.depth_ = sorting->walkCounter_++;
      cr.inheritedAlpha_ = alpha;
      if (rt && !(rect == g->builtRect_)) g->SetVerticesDirty();
      bool clipped = clip >= 0 && g->maskable();
      if (rt && (clipped || g->targetIndex_ >= 0)) {
        cr.bounds_ = Bounds(m, rect);
        cr.boundsUpdate_ = S().updateNumber;
      }
      if (clipped) {
        const Rect& cl = clips[static_cast<size_t>(clip)].rect;
        const Rect& b = cr.bounds_;
        cr.cull_ = !(b.Overlaps(cl));
        cr.EnableRectClipping(cl);
      } else {
        cr.cull_ = false;
        cr.DisableRectClipping();
      }
    }
    const auto& kids = t->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      stack.push_back(Frame{*it, rect, rt != nullptr, sorting, alpha, clip, m});
  }
}

namespace {

// ---- canvases

void ApplyRootCanvas(Canvas* c) {
  if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->enabled()) scaler->Apply();
  RectTransform* rt = c->gameObject()->rectTransform();
  if (!rt || c->renderMode() == RenderMode::WorldSpace) return;
  std::optional<CanvasCamera> cam = c->eventCamera();
  float s = c->scaleFactor() > 0 ? c->scaleFactor() : 1.0f;
  Vector2 screen = cam ? Vector2{static_cast<float>(cam->PixelWidth()), static_cast<float>(cam->PixelHeight())}
                       : Vector2{static_cast<float>(device::ScreenWidth()), static_cast<float>(device::ScreenHeight())};
  auto same = [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; };
  if (!same(rt->anchorMin(), Vector2{0, 0})) rt->anchorMin(Vector2{0, 0});
  if (!same(rt->anchorMax(), Vector2{0, 0})) rt->anchorMax(Vector2{0, 0});
  if (!same(rt->pivot(), Vector2{0.5f, 0.5f})) rt->pivot(Vector2{0.5f, 0.5f});
  if (!same(rt->sizeDelta(), screen / s)) rt->sizeDelta(screen / s);
  Vector3 pos, scale;
  if (cam) {
    float unit = s * cam->WorldPerPixel();
    pos = cam->position + Vector3{0, 0, c->planeDistance()};
    scale = {unit, unit, unit};
  } else {
    pos = {screen.x * 0.5f, screen.y * 0.5f, 0};
    scale = {s, s, s};
  }
  auto exact = [](const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  if (!exact(rt->localScale(), scale)) rt->localScale(scale);
  Quaternion q = rt->localRotation();
  if (q.x != 0 || q.y != 0 || q.z != 0 || q.w != 1) rt->localRotation(Quaternion::identity());
  if (rt->parent()) {
    if (!(rt->position() == pos)) rt->position(pos);
  } else if (!exact(rt->localPosition(), pos)) {
    rt->localPosition(pos);
  }
  RectTransformUtil::Sync(rt);
}

std::vector<Canvas*> LiveCanvases() {
  auto& list = S().canvases;
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Canvas>& c) { return !c; }), list.end());
  std::vector<Canvas*> out;
  for (auto& r : list)
    if (r->isActiveAndEnabled()) out.push_back(r.get());
  return out;
}

}  // namespace

void UiSystem::OrderCanvases() {
  std::vector<Canvas*> order = Canvas::SortingCanvasesInDrawOrder();
  for (auto& r : S().canvases)
    if (r) r->renderOrder_ = -1;
  for (size_t i = 0; i < order.size(); ++i) order[i]->renderOrder_ = static_cast<int>(i);
}

namespace {
void StepFades() {
  auto& fades = S().fades;
  for (Fade& f : fades) {
    Graphic* g = f.graphic.get();
    if (!g) continue;
    f.elapsed += f.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    float t = f.duration > 0 ? mathf::Clamp01(f.elapsed / f.duration) : 1.0f;
    Color c = Color::Lerp(f.from, f.to, t);
    Color now = g->canvasRenderer().GetColor();
    if (f.rgb) now = Color{c.r, c.g, c.b, now.a};
    if (f.alpha) now.a = c.a;
    g->canvasRenderer().SetColor(now);
    if (t >= 1.0f) f.graphic.reset();
  }
  fades.erase(std::remove_if(fades.begin(), fades.end(), [](const Fade& f) { return !f.graphic; }), fades.end());
}

}  // namespace

void UiSystem::RunUpdate(bool stepFades) {
  State& s = S();
  if (s.updating) return;
  s.updating = true;
  ++s.updateNumber;
  s.placementStamp = ~0ull;
  try {
    if (stepFades) StepFades();
    std::vector<Canvas*> canvases = LiveCanvases();
    for (Canvas* c : canvases)
      if (c->isRootCanvas()) ApplyRootCanvas(c);
    CheckWatched(true);
    if (RunLayoutQueue()) CheckWatched(false);
    for (Canvas* c : canvases)
      if (IsAlive(c) && c->isActiveAndEnabled() && c->isRootCanvas()) WalkCanvas(c);
    std::vector<Ref<Graphic>> queue;
    queue.swap(s.graphicQueue);
    for (auto& r : queue) {
      Graphic* g = r.get();
      if (!g) continue;
      g->queued_ = false;
      if (!g->isActiveAndEnabled()) continue;
      try {
        g->Rebuild();
      } catch (const std::exception& e) {
        console::Error("mesh of '" + g->gameObject()->name() + "' failed: " + e.what());
      }
    }
    OrderCanvases();
    s.placementStamp = Transform::changeCount();
  } catch (...) {
    s.updating = false;
    throw;
  }
  s.updating = false;
}

void UiSystem::Ensure() {
  State& s = S();
  if (s.registered) return;
  s.registered = true;
  loop::AddPhaseHandler(Phase::Layout, [] {
    try {
      UiSystem::RunUpdate(true);
    } catch (const std::exception& e) {
      console::Error(std::string("UI update failed: ") + e.what());
    }
  });
  loop::AddResetHandler([] {
    State& st = S();
    st.canvases.clear();
    st.graphicQueue.clear();
    st.watched.clear();
    st.layoutQueue.clear();
    st.fades.clear();
    st.layoutRebuilds = 0;
    st.placementStamp = ~0ull;
    st.updating = false;
  });
}

void UiSystem::Update() {
  Ensure();
  RunUpdate(false);
}

bool UiSystem::updating() { return S().updating; }

void UiSystem::AddCanvas(Canvas* c) {
  Ensure();
  auto& v = S().canvases;
  for (auto& r : v)
    if (r.get() == c) return;
  v.push_back(Ref<Canvas>(c));
}

void UiSystem::RemoveCanvas(Canvas* c) { EraseRef(S().canvases, c); }

std::vector<Canvas*> UiSystem::Canvases() { return LiveCanvases(); }

void UiSystem::QueueGraphic(Graphic* g) {
  Ensure();
  S().graphicQueue.push_back(Ref<Graphic>(g));
}

void UiSystem::Watch(Component* controller) {
  Ensure();
  for (auto& w : S().watched)
    if (w.controller.get() == controller) return;
  S().watched.push_back(Watched{Ref<Component>(controller), 0, false});
}

void UiSystem::Unwatch(Component* controller) {
  auto& w = S().watched;
  w.erase(std::remove_if(w.begin(), w.end(),
                         [&](const Watched& x) { return x.controller.get() == controller || !x.controller; }),
          w.end());
}

void UiSystem::QueueLayoutRoot(RectTransform* root) {
  Ensure();
  S().layoutQueue.push_back(Ref<RectTransform>(root));
}

void UiSystem::RebuildLayout(RectTransform* root) {
  ++S().layoutRebuilds;
  CalculationPass(root, 0);
  ControlPass(root, 0);
  CalculationPass(root, 1);
  ControlPass(root, 1);
}

int UiSystem::layoutRebuilds() { return S().layoutRebuilds; }

uint64_t UiSystem::currentPlacement() {
  return S().placementStamp == Transform::changeCount() ? S().updateNumber : 0;
}

void UiSystem::StartFade(Graphic* g, const Color& target, float duration, bool ignoreTimeScale, bool useRGB,
                         bool useAlpha) {
  Ensure();
  StopFade(g);
  S().fades.push_back(Fade{Ref<Graphic>(g), g->canvasRenderer().GetColor(), target, 0, duration, ignoreTimeScale,
                           useRGB, useAlpha});
}

void UiSystem::StopFade(Graphic* g) {
  auto& f = S().fades;
  f.erase(std::remove_if(f.begin(), f.end(), [&](const Fade& x) { return x.graphic.get() == g || !x.graphic; }),
          f.end());
}

}  // namespace engine
