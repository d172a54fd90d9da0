#include "engine/ui/ui_system.h"
#include "engine/ui/ui_kinds.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>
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
  uint64_t checked = 0;  // the watch pass that last looked at it
  bool known = false;
};

// Where a transform stands in the dirty lists, by object slot (the generation tells a reused slot).
struct Mark {
  uint32_t generation = 0;
  uint32_t watched = 0;  // watched controllers on the transform's object
  uint64_t walk = 0, watch = 0, structure = 0, visit = 0;
  // Layout: the last mark of the object itself (its subtree is laid out again) and of a change below it
  // (it is, and its children only where they changed), by the layout clock; the clock's time when a
  // rebuild last laid it out; the rebuild that changed its size, or a size below it, along the width.
  uint64_t layoutChanged = 0, layoutBelow = 0, layoutDone = 0, layoutResized = 0;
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
  std::unordered_map<const Component*, Watched> watched;
  std::vector<Ref<RectTransform>> layoutQueue;
  // Changed since the last walk: their subtrees are walked again.
  std::vector<Ref<Transform>> walkDirty;
  // Changed since the last watch pass: the watched controllers on, above and sized from them are checked.
  std::vector<Ref<Transform>> watchDirty;
  // Children or activation changed, or a graphic came or went: their root canvas is walked whole, since
  // the draw order of its graphics may have moved.
  std::vector<Ref<Transform>> structural;
  std::vector<Mark> marks;
  // Layout marks are stamped with this clock; a rebuild handles every mark made before it began.
  uint64_t layoutClock = 0, rebuildId = 0;
  std::vector<Transform*> layoutVisited;  // marked objects the current rebuild laid out
  std::vector<Vector2> sizeScratch;      // children's sizes before their parent's controllers ran
  uint64_t walkEpoch = 1, watchEpoch = 1, structureEpoch = 1, visitEpoch = 1, watchPass = 0;
  bool walkAll = false;  // a canvas came, went or changed how it sorts
  uint64_t raycastState = 1;
  std::vector<Fade> fades;
  int layoutRebuilds = 0;
  uint64_t placementStamp = ~0ull;
  // What the last walk's draw numbers were taken at (transform changes, raycast state); they hold while
  // both are unchanged.
  uint64_t drawChanges = ~0ull, drawState = 0;
  // Draw numbers worked out between updates, for the root canvases asked about, while nothing changes.
  struct {
    uint64_t changes = ~0ull, state = 0;
    std::vector<const Canvas*> roots;
    std::unordered_map<const Graphic*, int> number;
  } freshDraw;
  uint64_t updateNumber = 0;
  bool updating = false;
  bool registered = false;
  // Objects torn down after this at exit must not report into freed lists.
  ~State() { Transform::SetObserver(nullptr); }
};

State& S() {
  static State s;
  return s;
}

Mark& MarkOf(const Object* o) {
  ObjectLink link = o->link();
  auto& marks = S().marks;
  if (marks.size() <= link.slot) marks.resize(static_cast<size_t>(link.slot) + 1);
  Mark& m = marks[link.slot];
  if (m.generation != link.generation) m = Mark{link.generation};
  return m;
}

// Lists t once per epoch.
void List(std::vector<Ref<Transform>>& list, uint64_t Mark::*field, uint64_t epoch, Transform* t) {
  if (!t || t->link().slot == 0) return;
  Mark& m = MarkOf(t);
  if (m.*field == epoch) return;
  m.*field = epoch;
  list.push_back(Ref<Transform>(t));
}

bool Listed(const Transform* t, uint64_t Mark::*field, uint64_t epoch) {
  ObjectLink link = t->link();
  auto& marks = S().marks;
  if (link.slot == 0 || marks.size() <= link.slot) return false;
  const Mark& m = marks[link.slot];
  return m.generation == link.generation && m.*field == epoch;
}

void Observe(Transform* t, Transform::Change change) {
  State& s = S();
  switch (change) {
    case Transform::Change::Placement: {
      // The commonest change by far (every setter): one look-up for both lists.
      if (!t || t->link().slot == 0) return;
      Mark& m = MarkOf(t);
      if (m.walk != s.walkEpoch) {
        m.walk = s.walkEpoch;
        s.walkDirty.push_back(Ref<Transform>(t));
      }
      if (m.watch != s.watchEpoch) {
        m.watch = s.watchEpoch;
        s.watchDirty.push_back(Ref<Transform>(t));
      }
      break;
    }
    case Transform::Change::Children:
      List(s.structural, &Mark::structure, s.structureEpoch, t);
      break;
    case Transform::Change::Activation:
      List(s.structural, &Mark::structure, s.structureEpoch, t);
      List(s.watchDirty, &Mark::watch, s.watchEpoch, t);
      break;
  }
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

// Whether the rectangle's size follows its parent's (stretched anchors on either axis).
bool SizedByParent(Transform* t) {
  auto* rt = ui_detail::AsRect(t);
  if (!rt) return false;
  return rt->anchorMin().x != rt->anchorMax().x || rt->anchorMin().y != rt->anchorMax().y;
}

// A controller's signature reads its own rectangle (so its ancestors' sizes where it stretches) and its
// children's ids, active flags, sizes and scales: a changed transform can move the signatures of the
// controllers on itself, on its parent, and below it as far as sizes stretch with it.
void CheckWatched(bool mark) {
  State& s = S();
  if (s.watchDirty.empty()) return;
  std::vector<Ref<Transform>> list;
  list.swap(s.watchDirty);
  ++s.watchEpoch;
  if (s.watched.empty()) return;
  uint64_t pass = ++s.watchPass;
  uint64_t visit = ++s.visitEpoch;
  auto check = [&](Transform* t) {
    if (MarkOf(t).watched == 0) return;
    for (Component* c : t->gameObject()->components()) {
      if (!ui_detail::Is(c, ui_detail::kLayoutController)) continue;
      auto it = s.watched.find(c);
      if (it == s.watched.end()) continue;
      Watched& x = it->second;
      if (x.controller.get() != c || x.checked == pass) continue;
      x.checked = pass;
      if (!Live(c)) continue;
      uint64_t sig = Signature(c);
      if (mark && (!x.known || sig != x.signature)) LayoutRebuilder::MarkLayoutForRebuild(c->gameObject()->rectTransform());
      x.signature = sig;
      x.known = true;
    }
  };
  std::vector<Transform*> stack;
  for (auto& r : list) {
    Transform* t = r.get();
    if (!t) continue;
    if (Transform* p = t->parent()) check(p);
    stack.push_back(t);
    while (!stack.empty()) {
      Transform* n = stack.back();
      stack.pop_back();
      Mark& m = MarkOf(n);
      if (m.visit == visit) continue;
      m.visit = visit;
      if (!n->gameObject()->activeSelf()) continue;
      check(n);
      for (Transform* k : n->children())
        if (SizedByParent(k)) stack.push_back(k);
    }
  }
}

void Rebuild(RectTransform* root, bool whole);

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
          Rebuild(rt, false);
        } catch (const std::exception& e) {
          console::Error("layout of '" + rt->gameObject()->name() + "' failed: " + e.what());
        }
        any = true;
      }
  }
  return any;
}

// ---- layout passes
//
// A rebuild lays out again only what a change can reach: the subtree of each marked object and the path
// from it up to the root; below that path a child is laid out again only when its parent's controllers
// gave it another size (then also its inputs along the height, which may depend on its width, and those
// of everything above it). Everything else keeps the inputs and places the last rebuild gave it, which
// are what a full rebuild would compute again.

struct LayoutRun {
  uint64_t id;     // this rebuild
  uint64_t start;  // the layout clock when it began
};

enum class Dirt : uint8_t { Clean, Below, Changed };

const Mark* FindMark(const Transform* t) {
  ObjectLink link = t->link();
  auto& marks = S().marks;
  if (link.slot == 0 || marks.size() <= link.slot) return nullptr;
  const Mark& m = marks[link.slot];
  return m.generation == link.generation ? &m : nullptr;
}

Dirt DirtOf(const Transform* t) {
  const Mark* m = FindMark(t);
  if (!m) return Dirt::Clean;
  if (m->layoutChanged > m->layoutDone) return Dirt::Changed;
  if (m->layoutBelow > m->layoutDone) return Dirt::Below;
  return Dirt::Clean;
}

bool ResizedIn(const Transform* t, const LayoutRun& run) {
  const Mark* m = FindMark(t);
  return m && m->layoutResized == run.id;
}

Vector2 SizeIn(const RectTransform* rt, const Rect& parentRect) { return RectTransformUtil::GetRect(rt, parentRect).size(); }
// Exact: a change too small for Vector2's == still moves what a full rebuild computes.
bool SameSize(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

// `whole`: everything below is laid out (a marked object's subtree, or a forced rebuild).
void CalculationPass(RectTransform* rt, int axis, const LayoutRun& run, bool whole) {
  if (!rt || !rt->gameObject()->activeInHierarchy()) return;
  Dirt dirt = DirtOf(rt);
  if (dirt != Dirt::Clean) S().layoutVisited.push_back(rt);
  whole = whole || dirt == Dirt::Changed;
  if (!whole && dirt == Dirt::Clean && !(axis == 1 && ResizedIn(rt, run))) return;
  bool group = false;
  for (Component* c : rt->gameObject()->components())
    if (c->enabled() && ui_detail::Is(c, ui_detail::kLayoutGroupController)) group = true;
  const LayoutInputs inputs(rt);
  const size_t n = inputs.size();
  if (n == 0 && !group) return;
  for (Transform* child : rt->children()) CalculationPass(ui_detail::AsRect(child), axis, run, whole);
  for (size_t i = 0; i < n; ++i) {
    LayoutInput* e = inputs[i];
    if (axis == 0)
      e->CalculateLayoutInputHorizontal();
    else
      e->CalculateLayoutInputVertical();
  }
}

// Whether the size of `rt` or of anything below it changed.
bool ControlPass(RectTransform* rt, int axis, const LayoutRun& run, bool whole) {
  if (!rt || !rt->gameObject()->activeInHierarchy()) return false;
  State& s = S();
  Dirt dirt = DirtOf(rt);
  if (dirt != Dirt::Clean) s.layoutVisited.push_back(rt);
  whole = whole || dirt == Dirt::Changed;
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
  if (n == 0) return false;
  LayoutController** controllers = many.empty() ? few : many.data();
  auto run_controllers = [&] {
    for (size_t i = 0; i < n; ++i) {
      if (axis == 0)
        controllers[i]->SetLayoutHorizontal();
      else
        controllers[i]->SetLayoutVertical();
    }
  };
  if (whole) {
    // Laid out whole below a marked object (whose ancestors are all marked too), so no size needs
    // telling apart.
    run_controllers();
    for (Transform* child : rt->children()) ControlPass(ui_detail::AsRect(child), axis, run, true);
    return false;
  }
  const Rect before = RectTransformUtil::GetRect(rt);
  const size_t base = s.sizeScratch.size();
  for (Transform* child : rt->children()) {
    auto* crt = ui_detail::AsRect(child);
    s.sizeScratch.push_back(crt ? SizeIn(crt, before) : Vector2{});
  }
  run_controllers();
  const Rect after = RectTransformUtil::GetRect(rt);
  bool changed = !SameSize(after.size(), before.size());
  size_t k = base;
  for (Transform* child : rt->children()) {
    const Vector2 was = s.sizeScratch[k++];
    auto* crt = ui_detail::AsRect(child);
    if (!crt) continue;
    bool resized = !SameSize(SizeIn(crt, after), was);
    if (!resized && DirtOf(crt) == Dirt::Clean && !(axis == 1 && ResizedIn(crt, run))) continue;
    if (ControlPass(crt, axis, run, false)) resized = true;
    if (resized && axis == 0) MarkOf(crt).layoutResized = run.id;
    changed = changed || resized;
  }
  s.sizeScratch.resize(base);
  if (changed && axis == 0) MarkOf(rt).layoutResized = run.id;
  return changed;
}

void Rebuild(RectTransform* root, bool whole) {
  State& s = S();
  ++s.layoutRebuilds;
  const LayoutRun run{++s.rebuildId, s.layoutClock};
  // A controller may force a rebuild from inside this one: each keeps to its own end of the lists, and
  // gives it back also when a controller throws (its marks then stay for the next rebuild).
  struct Ends {
    State& s;
    size_t visited = s.layoutVisited.size(), sizes = s.sizeScratch.size();
    ~Ends() {
      s.layoutVisited.resize(visited);
      s.sizeScratch.resize(sizes);
    }
  } ends{s};
  CalculationPass(root, 0, run, whole);
  ControlPass(root, 0, run, whole);
  CalculationPass(root, 1, run, whole);
  ControlPass(root, 1, run, whole);
  // Marks made while it ran are newer than its start, so they stay for the next rebuild.
  for (size_t i = ends.visited; i < s.layoutVisited.size(); ++i)
    if (Transform* t = s.layoutVisited[i]; IsAlive(t)) MarkOf(t).layoutDone = run.start;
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

void UiSystem::WalkCanvas(Canvas* root, Transform* from) {
  RectTransform* rootRt = root->gameObject()->rectTransform();
  std::vector<Clip> clips;
  std::vector<Frame> stack;
  Rect pr{};
  bool prIsRect = false;
  if (rootRt) {
    prIsRect = ui_detail::AsRect(rootRt->parent()) != nullptr;
    if (prIsRect) pr = RectTransformUtil::GetParentRect(rootRt);
  }
  // A whole walk numbers the graphics in draw order; a walk below `from` keeps their numbers, which only
  // a change of structure (a whole walk) moves.
  const bool numbering = from == nullptr;
  if (numbering) root->walkCounter_ = 0;
  // The root's own matrix is the identity in its own space: start from the inverse of its local one.
  Transform* rootT = root->transform();
  Matrix4x4 rootLocal = Matrix4x4::TRS(rootT->localPosition(), rootT->localRotation(), rootT->localScale());
  Frame start{rootT, pr, prIsRect, root, 1.0f, -1, rootLocal.inverse()};
  std::vector<Graphic*> graphics;

  // One object: its rectangle, matrix, sorting canvas, group alpha and clip; with `draw`, its graphics too.
  auto visit = [&](const Frame& f, bool draw, Rect& rect, RectTransform*& rt, Frame& child) {
    Transform* t = f.t;
    GameObject* go = t->gameObject();
    rt = ui_detail::AsRect(t);
    rect = Rect{};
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
          if (draw && numbering) cv->walkCounter_ = 0;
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
        if (draw) graphics.push_back(gr);
      }
    }
    if (hasGroup) alpha = (ignoreParents ? 1.0f : alpha) * groupAlpha;
    for (Graphic* g : graphics) {
      CanvasRenderer& cr = g->renderer_;
      if (numbering) cr.depth_ = sorting->walkCounter_++;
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
    child = Frame{nullptr, rect, rt != nullptr, sorting, alpha, clip, m};
  };

  Rect rect;
  RectTransform* rt = nullptr;
  Frame child{};
  if (from && from != rootT) {
    // Replay the path from the root canvas down to `from` for what it inherits, drawing nothing.
    std::vector<Transform*> path;
    for (Transform* t = from->parent(); t && t != rootT; t = t->parent()) path.push_back(t);
    path.push_back(rootT);
    Frame f = start;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      f.t = *it;
      if (!f.t->gameObject()->activeSelf()) return;
      visit(f, false, rect, rt, child);
      f = child;
    }
    f.t = from;
    start = f;
  }
  stack.push_back(start);
  while (!stack.empty()) {
    Frame f = stack.back();
    stack.pop_back();
    Transform* t = f.t;
    if (!t->gameObject()->activeSelf()) continue;
    visit(f, true, rect, rt, child);
    const auto& kids = t->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      child.t = *it;
      stack.push_back(child);
    }
  }
}

// Walks what changed since the last walk: whole root canvases where structure changed, else the subtrees
// of the changed transforms, each once (one below another changed one is walked with it).
bool UiSystem::WalkChanged(const std::vector<Canvas*>& canvases) {
  State& s = S();
  std::vector<Ref<Transform>> dirty, structural;
  dirty.swap(s.walkDirty);
  structural.swap(s.structural);
  const uint64_t listed = s.walkEpoch++;
  ++s.structureEpoch;
  bool all = s.walkAll;
  s.walkAll = false;
  std::vector<Canvas*> roots;
  for (Canvas* c : canvases)
    if (IsAlive(c) && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  if (roots.empty()) return false;
  // The outermost enabled canvas at or above t when it is one of the live roots; whether a listed
  // transform lies above t.
  auto rootOf = [&](Transform* t, bool* covered) -> Canvas* {
    Canvas* top = nullptr;
    for (Transform* a = t; a; a = a->parent()) {
      if (covered && a != t && Listed(a, &Mark::walk, listed)) *covered = true;
      for (Component* c : a->gameObject()->components())
        if (c->enabled() && ui_detail::Is(c, ui_detail::kCanvas)) top = static_cast<Canvas*>(c);
    }
    return top && std::find(roots.begin(), roots.end(), top) != roots.end() ? top : nullptr;
  };
  std::vector<Canvas*> whole;
  if (all) {
    whole = roots;
  } else {
    for (auto& r : structural) {
      if (whole.size() == roots.size()) break;
      if (Transform* t = r.get())
        if (Canvas* c = rootOf(t, nullptr); c && std::find(whole.begin(), whole.end(), c) == whole.end())
          whole.push_back(c);
    }
  }
  bool walked = false;
  for (Canvas* c : roots)
    if (std::find(whole.begin(), whole.end(), c) != whole.end()) {
      WalkCanvas(c, nullptr);
      walked = true;
    }
  if (whole.size() == roots.size()) return walked;
  for (auto& r : dirty) {
    Transform* t = r.get();
    if (!t) continue;
    bool covered = false;
    Canvas* c = rootOf(t, &covered);
    if (!c || covered || std::find(whole.begin(), whole.end(), c) != whole.end()) continue;
    WalkCanvas(c, t);
    walked = true;
  }
  return walked;
}

// ---- canvases

void UiSystem::PlaceRootCanvas(Canvas* c) {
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

namespace {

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
  // Each root canvas draws its sorting canvases' graphics one after the other, in this order.
  std::unordered_map<const Canvas*, int> drawn;
  for (size_t i = 0; i < order.size(); ++i) {
    Canvas* c = order[i];
    c->renderOrder_ = static_cast<int>(i);
    int& before = drawn[c->rootCanvas()];
    c->drawBase_ = before;
    before += c->walkCounter_;
  }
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
  s.drawChanges = ~0ull;
  try {
    if (stepFades) StepFades();
    std::vector<Canvas*> canvases = LiveCanvases();
    for (Canvas* c : canvases)
      if (c->isRootCanvas()) PlaceRootCanvas(c);
    CheckWatched(true);
    if (RunLayoutQueue()) CheckWatched(false);
    if (WalkChanged(canvases)) ++s.raycastState;
    const uint64_t walkedChanges = Transform::changeCount(), walkedState = s.raycastState;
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
    s.drawChanges = walkedChanges;
    s.drawState = walkedState;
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
  Transform::SetObserver(&Observe);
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
    st.walkDirty.clear();
    st.watchDirty.clear();
    st.structural.clear();
    st.marks.clear();
    st.layoutVisited.clear();
    st.sizeScratch.clear();
    st.walkAll = false;
    ++st.raycastState;
    st.fades.clear();
    st.layoutRebuilds = 0;
    st.placementStamp = ~0ull;
    st.drawChanges = ~0ull;
    st.freshDraw.roots.clear();
    st.freshDraw.number.clear();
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
  State& s = S();
  Watched& w = s.watched[controller];
  if (w.controller.get() == controller) return;
  w = Watched{Ref<Component>(controller)};
  ++MarkOf(controller->transform()).watched;
  // Checked (and so marked) in the next pass, as anything seen for the first time.
  List(s.watchDirty, &Mark::watch, s.watchEpoch, controller->transform());
}

void UiSystem::Unwatch(Component* controller) {
  auto& w = S().watched;
  auto it = w.find(controller);
  if (it == w.end()) return;
  if (it->second.controller.get() == controller) {
    Mark& m = MarkOf(controller->transform());
    if (m.watched > 0) --m.watched;
  }
  w.erase(it);
}

void UiSystem::NoteWalk(Component* c) {
  if (!c || !c->gameObject()) return;
  Ensure();
  State& s = S();
  List(s.walkDirty, &Mark::walk, s.walkEpoch, c->transform());
  ++s.raycastState;
}

void UiSystem::NoteStructure(Component* c) {
  if (!c || !c->gameObject()) return;
  Ensure();
  State& s = S();
  List(s.structural, &Mark::structure, s.structureEpoch, c->transform());
  ++s.raycastState;
}

void UiSystem::NoteCanvases() {
  Ensure();
  S().walkAll = true;
  ++S().raycastState;
}

void UiSystem::NoteRaycastState() { ++S().raycastState; }

uint64_t UiSystem::raycastState() { return S().raycastState; }

void UiSystem::QueueLayoutRoot(RectTransform* root, RectTransform* changed) {
  Ensure();
  State& s = S();
  const uint64_t stamp = ++s.layoutClock;
  MarkOf(changed).layoutChanged = stamp;
  for (Transform* t = changed; t; t = t->parent()) {
    MarkOf(t).layoutBelow = stamp;
    if (t == root) break;
  }
  s.layoutQueue.push_back(Ref<RectTransform>(root));
}

void UiSystem::RebuildLayout(RectTransform* root) { Rebuild(root, true); }

int UiSystem::layoutRebuilds() { return S().layoutRebuilds; }

uint64_t UiSystem::currentPlacement() {
  return S().placementStamp == Transform::changeCount() ? S().updateNumber : 0;
}

int UiSystem::DrawNumber(const Graphic* g) {
  Canvas* own = g ? g->canvas() : nullptr;
  if (!own || !g->isActiveAndEnabled()) return -1;
  State& s = S();
  const uint64_t changes = Transform::changeCount();
  if (s.drawChanges == changes && s.drawState == s.raycastState) {
    int depth = g->renderer_.depth_;
    return depth < 0 ? -1 : own->sortingCanvas()->drawBase_ + depth;
  }
  auto& fresh = s.freshDraw;
  if (fresh.changes != changes || fresh.state != s.raycastState) {
    fresh.changes = changes;
    fresh.state = s.raycastState;
    fresh.roots.clear();
    fresh.number.clear();
  }
  const Canvas* root = own->rootCanvas();
  if (std::find(fresh.roots.begin(), fresh.roots.end(), root) == fresh.roots.end()) {
    fresh.roots.push_back(root);
    int n = 0;
    for (Canvas* sorting : Canvas::SortingCanvasesInDrawOrder())
      if (sorting->rootCanvas() == root)
        for (Graphic* drawn : sorting->GetGraphics()) fresh.number[drawn] = n++;
  }
  auto it = fresh.number.find(g);
  return it == fresh.number.end() ? -1 : it->second;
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
