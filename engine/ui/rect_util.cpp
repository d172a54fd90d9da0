/*
 * Computes UI rectangles from anchors, pivot and size delta, keeps each rectangle's anchored and
 * local positions in agreement, and converts between screen, world and local space. Sizes flow
 * from the topmost rectangle down, since a child's size depends on its parent's. Sync compares a
 * rectangle with a table entry left by the previous sync to decide which position to follow.
 * Queries that need a world matrix go through LocalToWorld, which syncs the ancestors first, so
 * hit tests read settled positions.
 */
#include "engine/ui/rect_util.h"
#include "engine/ui/ui_kinds.h"

#include <vector>

#include "engine/loop/loop.h"
#include "engine/platform/device.h"

namespace engine {

namespace {

// The values as the last sync left them. The generation tells a reused slot from the object that
// held it before, so a new object doesn't inherit old positions.
struct RectSync {
  uint32_t generation = 0;
  uint32_t version = 0;
  Vector2 anchored, local, ref;
};

struct SyncTable {
  std::vector<RectSync> bySlot;
  SyncTable() {
    // After a reset, every rectangle counts as seen for the first time.
    loop::AddResetHandler([this] { bySlot.clear(); });
  }
};
SyncTable& Table() {
  static SyncTable t;
  return t;
}

bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

int ScreenW() { return device::ScreenWidth(); }
int ScreenH() { return device::ScreenHeight(); }

}  // namespace

int CanvasCamera::PixelWidth() const { return pixelWidth > 0 ? pixelWidth : ScreenW(); }
int CanvasCamera::PixelHeight() const { return pixelHeight > 0 ? pixelHeight : ScreenH(); }

float CanvasCamera::WorldPerPixel() const {
  int h = PixelHeight();
  // The view is twice orthographicSize tall: a size of 5 over 1000 pixels gives 0.01 units per
  // pixel. The same figure serves both axes. Zero marks a view with no height, which
  // WorldToScreenPoint tests before dividing.
  return h > 0 ? 2.0f * orthographicSize / static_cast<float>(h) : 0.0f;
}

Vector3 CanvasCamera::WorldToScreenPoint(const Vector3& world) const {
  float wpp = WorldPerPixel();
  if (wpp == 0) return {0, 0, world.z - position.z};
  return {(world.x - position.x) / wpp + PixelWidth() * 0.5f, (world.y - position.y) / wpp + PixelHeight() * 0.5f,
          world.z - position.z};
}

Vector3 CanvasCamera::ScreenToWorldPoint(const Vector3& screen) const {
  float wpp = WorldPerPixel();
  return {position.x + (screen.x - PixelWidth() * 0.5f) * wpp, position.y + (screen.y - PixelHeight() * 0.5f) * wpp,
          position.z + screen.z};
}

Rect RectTransformUtil::GetParentRect(const RectTransform* rt) {
  const Transform* p = rt ? rt->parent() : nullptr;
  auto* prt = ui_detail::AsRect(p);
  return prt ? GetRect(prt) : Rect{};
}

Rect RectTransformUtil::GetRect(const RectTransform* rt) {
  if (!rt) return {};
  // Iterative: the chain of parents can be deep. Layout asks this per child, so short chains stay on the
  // stack.
  const RectTransform* few[32];
  std::vector<const RectTransform*> many;
  size_t n = 0;
  for (const Transform* t = rt; t; t = t->parent()) {
    auto* r = ui_detail::AsRect(t);
    if (!r) break;
    if (n < 32) {
      few[n] = r;
    } else {
      // Reached first by the 33rd rectangle: the 32 already gathered are copied over, so the
      // vector alone then holds the full chain.
      if (many.empty()) many.assign(few, few + 32);
      many.push_back(r);
    }
    ++n;
  }
  const RectTransform* const* chain = many.empty() ? few : many.data();
  Rect rect{};
  // The chain runs from child to ancestor, so it is walked backwards. The topmost rectangle starts
  // from an empty parent, which leaves its size delta as its size.
  for (size_t i = n; i-- > 0;) rect = GetRect(chain[i], rect);
  return rect;
}

Rect RectTransformUtil::GetRect(const RectTransform* rt, const Rect& parentRect) {
  Vector2 amin = rt->anchorMin(), amax = rt->anchorMax(), sd = rt->sizeDelta(), pv = rt->pivot();
  // With a parent 800 wide, anchors 0 to 1 and a size delta of -20, the width is 780; a pivot of
  // 0.5 then puts the left edge at -390.
  Vector2 size{parentRect.width * (amax.x - amin.x) + sd.x, parentRect.height * (amax.y - amin.y) + sd.y};
  return Rect{-pv.x * size.x, -pv.y * size.y, size.x, size.y};
}

Vector2 RectTransformUtil::AnchorReference(const RectTransform* rt, const Rect& parentRect) {
  Vector2 amin = rt->anchorMin(), amax = rt->anchorMax(), pv = rt->pivot();
  // The pivot picks a point between the anchors: anchors 0.2 and 0.6 with pivot 0.5 give 0.4 of
  // the parent's width, counted from its left edge.
  float ax = amin.x + (amax.x - amin.x) * pv.x;
  float ay = amin.y + (amax.y - amin.y) * pv.y;
  return {parentRect.x + parentRect.width * ax, parentRect.y + parentRect.height * ay};
}

void RectTransformUtil::GetLocalCorners(const RectTransform* rt, Vector3 corners[4]) {
  Rect r = GetRect(rt);
  corners[0] = {r.xMin(), r.yMin(), 0};
  corners[1] = {r.xMin(), r.yMax(), 0};
  corners[2] = {r.xMax(), r.yMax(), 0};
  corners[3] = {r.xMax(), r.yMin(), 0};
}

Matrix4x4 RectTransformUtil::LocalToWorld(RectTransform* rt) {
  SyncChain(rt);
  return rt->localToWorldMatrix();
}

void RectTransformUtil::GetWorldCorners(RectTransform* rt, Vector3 corners[4]) {
  Matrix4x4 m = LocalToWorld(rt);
  GetLocalCorners(rt, corners);
  for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint3x4(corners[i]);
}

void RectTransformUtil::SetSizeWithCurrentAnchors(RectTransform* rt, RectAxis axis, float size) {
  int a = static_cast<int>(axis);
  Rect parent = GetParentRect(rt);
  Vector2 sd = rt->sizeDelta();
  float span = Axis(rt->anchorMax(), a) - Axis(rt->anchorMin(), a);
  // Inverts the size formula in GetRect. For a width of 300 in a parent 800 wide with anchors 0 to
  // 0.5, the span supplies 400, so the size delta becomes -100.
  SetAxis(sd, a, size - Axis(parent.size(), a) * span);
  rt->sizeDelta(sd);
}

void RectTransformUtil::SetInsetAndSizeFromParentEdge(RectTransform* rt, RectEdge edge, float inset, float size) {
  int a = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
  bool end = edge == RectEdge::Top || edge == RectEdge::Right;
  float anchor = end ? 1.0f : 0.0f;
  Vector2 amin = rt->anchorMin(), amax = rt->anchorMax(), sd = rt->sizeDelta(), pos = rt->anchoredPosition();
  SetAxis(amin, a, anchor);
  SetAxis(amax, a, anchor);
  SetAxis(sd, a, size);
  float pv = Axis(rt->pivot(), a);
  // Both anchors now lie on the edge, so the position is the pivot's distance from it. Size 100,
  // inset 10 and pivot 0.5 give 60 from the left edge, or -60 from the right, where inward is
  // negative.
  SetAxis(pos, a, end ? -inset - size * (1 - pv) : inset + size * pv);
  rt->anchorMin(amin);
  rt->anchorMax(amax);
  rt->sizeDelta(sd);
  rt->anchoredPosition(pos);
}

void RectTransformUtil::SetPivotKeepingPosition(RectTransform* rt, Vector2 pivot) {
  // The rectangle's corner stays where it is in the parent: the pivot's own place moves by the rotated,
  // scaled pivot shift, the anchor reference by the anchors' span.
  Rect parent = GetParentRect(rt);
  Rect rect = GetRect(rt, parent);
  Vector2 dp = pivot - rt->pivot();
  Vector3 shift{dp.x * rect.width, dp.y * rect.height, 0};
  Vector3 ls = rt->localScale();
  Vector3 moved = rt->localRotation() * Vector3{shift.x * ls.x, shift.y * ls.y, 0};
  Vector2 span{parent.width * (rt->anchorMax().x - rt->anchorMin().x),
               parent.height * (rt->anchorMax().y - rt->anchorMin().y)};
  // Unrotated, unscaled, with coinciding anchors and a width of 100, moving the pivot from 0.5 to
  // 0 shifts the position by -50. If the anchors span the parent, the reference point moves with
  // the pivot too, and that part is subtracted.
  Vector2 pos = rt->anchoredPosition() + Vector2{moved.x, moved.y} - Vector2{span.x * dp.x, span.y * dp.y};
  Sync(rt, parent);
  rt->pivot(pivot);
  rt->anchoredPosition(pos);
  Sync(rt, parent);
}

void RectTransformUtil::Sync(RectTransform* rt) { Sync(rt, GetParentRect(rt)); }

void RectTransformUtil::Sync(RectTransform* rt, const Rect& parentRect) {
  ObjectLink link = rt->link();
  // Slot 0 has no table entry, so such a rectangle is left as it is.
  if (link.slot == 0) return;
  auto& table = Table().bySlot;
  if (table.size() <= link.slot) table.resize(link.slot + 1);
  RectSync& s = table[link.slot];
  Vector2 ref = AnchorReference(rt, parentRect);
  bool fresh = s.generation != link.generation;
  // The reference point is compared as well as the version, so a change in the parent's rectangle
  // is noticed even when this rectangle's own values were untouched.
  if (!fresh && s.version == rt->version() && Same(s.ref, ref)) return;
  Vector2 anchored = rt->anchoredPosition();
  Vector3 lp = rt->localPosition();
  Vector2 local{lp.x, lp.y};
  Vector2 wantLocal = ref + anchored;
  Vector2 wantAnchored = anchored;
  if (fresh) {
    // On first sight the local position wins only if it looks deliberately set. With reference 100
    // and anchored 10, a local position of 0, 10 or 110 yields 110, but 130 is kept and the
    // anchored position becomes 30.
    if (!Same(local, Vector2{0, 0}) && !Same(local, anchored) && !Same(local, wantLocal)) {
      wantLocal = local;
      wantAnchored = local - ref;
    }
  } else if (Same(anchored, s.anchored) && !Same(local, s.local)) {
    // Only the local position moved since the last sync, so the anchored position is worked out
    // from it. In all other cases the anchored position stands and the local one follows.
    wantLocal = local;
    wantAnchored = local - ref;
  }
  if (!Same(wantLocal, local)) rt->localPosition(Vector3{wantLocal.x, wantLocal.y, lp.z});
  if (!Same(wantAnchored, anchored)) rt->anchoredPosition(wantAnchored);
  s.generation = link.generation;
  // Read after the writes above, so a version change they cause isn't taken for a new edit on the
  // next call.
  s.version = rt->version();
  s.anchored = rt->anchoredPosition();
  Vector3 now = rt->localPosition();
  s.local = {now.x, now.y};
  s.ref = ref;
}

void RectTransformUtil::SyncChain(Transform* t) {
  std::vector<RectTransform*> chain;
  for (Transform* p = t; p; p = p->parent())
    if (auto* r = ui_detail::AsRect(p)) chain.push_back(r);
  // Top-down, carrying the parent's rectangle.
  Rect parentRect{};
  RectTransform* prev = nullptr;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    RectTransform* r = *it;
    // The carried rectangle is valid only for a direct parent. Where a plain Transform sits
    // between two rectangles, GetParentRect supplies the empty rectangle instead.
    Rect pr = (prev && r->parent() == prev) ? parentRect : GetParentRect(r);
    Sync(r, pr);
    parentRect = GetRect(r, pr);
    prev = r;
  }
}

Vector2 RectTransformUtil::WorldToScreenPoint(const CanvasCamera* camera, const Vector3& world) {
  if (!camera) return {world.x, world.y};
  Vector3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

Vector3 RectTransformUtil::ScreenToWorldPoint(const CanvasCamera* camera, Vector2 screen, float depth) {
  if (!camera) return {screen.x, screen.y, depth};
  return camera->ScreenToWorldPoint(Vector3{screen.x, screen.y, depth});
}

bool RectTransformUtil::ScreenPointToWorldPointInRectangle(RectTransform* rt, Vector2 screen,
                                                            const CanvasCamera* camera, Vector3& world) {
  if (!rt) return false;
  Matrix4x4 m = LocalToWorld(rt);
  Vector3 planePoint = m.MultiplyPoint3x4(Vector3::zero());
  Vector3 normal = m.MultiplyVector(Vector3::forward());
  // The line of sight runs along +z through the screen point.
  Vector3 origin = camera ? camera->ScreenToWorldPoint(Vector3{screen.x, screen.y, 0}) : Vector3{screen.x, screen.y, 0};
  Vector3 dir = Vector3::forward();
  float denom = Vector3::Dot(normal, dir);
  // The plane is nearly parallel to the line of sight, so there is no usable crossing and the
  // division below would blow up.
  if (mathf::Abs(denom) < 1e-8f) return false;
  // Distance along the sight line: from an origin at z -10 to an unrotated plane at z 5, t is 15.
  // Without a camera the origin is at z 0 and a negative t is accepted, so planes on either side
  // can be hit.
  float t = Vector3::Dot(planePoint - origin, normal) / denom;
  if (camera && t < 0) return false;
  world = origin + dir * t;
  return true;
}

bool RectTransformUtil::ScreenPointToLocalPointInRectangle(RectTransform* rt, Vector2 screen,
                                                            const CanvasCamera* camera, Vector2& local) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rt, screen, camera, world)) return false;
  // The chain was synced by the call above, so the matrix can be read directly.
  Matrix4x4 inv = rt->localToWorldMatrix().inverse();
  Vector3 p = inv.MultiplyPoint3x4(world);
  local = {p.x, p.y};
  return true;
}

bool RectTransformUtil::RectangleContainsScreenPoint(RectTransform* rt, Vector2 screen, const CanvasCamera* camera,
                                                     const Vector4& padding) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rt, screen, camera, local)) return false;
  Rect r = GetRect(rt);
  // For a rectangle from -50 to 50, a left padding of 10 moves that edge to -40. Padding larger
  // than the rectangle leaves the minimum above the maximum, and no point is inside.
  float xmin = r.xMin() + padding.x, ymin = r.yMin() + padding.y;
  float xmax = r.xMax() - padding.z, ymax = r.yMax() - padding.w;
  return local.x >= xmin && local.x <= xmax && local.y >= ymin && local.y <= ymax;
}

Rect RectTransformUtil::GetScreenRect(RectTransform* rt, const CanvasCamera* camera) {
  Vector3 corners[4];
  GetWorldCorners(rt, corners);
  // Both bounds start at a real corner, not zero, so a rectangle far from the origin doesn't
  // stretch to include it. All four corners are needed because rotation can make any of them the
  // extreme.
  Vector2 lo = WorldToScreenPoint(camera, corners[0]), hi = lo;
  for (int i = 1; i < 4; ++i) {
    Vector2 p = WorldToScreenPoint(camera, corners[i]);
    lo = Vector2::Min(lo, p);
    hi = Vector2::Max(hi, p);
  }
  return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

}  // namespace engine

namespace engine {
namespace {
// A count, not a flag, so nested DeferSync scopes work: syncing on change resumes when the last
// one ends. Ending a scope does not sync what was written during it.
int g_deferSync = 0;
}  // namespace

// Anchored and local positions agree the moment either is set.
void RectTransformUtil::SyncOnChange(RectTransform* rt) {
  if (g_deferSync == 0) Sync(rt);
}

RectTransformUtil::DeferSync::DeferSync() { ++g_deferSync; }
RectTransformUtil::DeferSync::~DeferSync() { --g_deferSync; }
}  // namespace engine
