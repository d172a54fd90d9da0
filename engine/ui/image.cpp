/*
 * Draws a sprite or a texture over a UI rectangle and can test pointers against the sprite's
 * alpha. Setters skip equal values and otherwise mark vertices, layout or material dirty; the base
 * class later calls OnPopulateMesh, which works out the drawing rectangle and texture coordinates
 * and hands them to the generator for the image type. Radial fills cut the rectangle with
 * half-planes and emit the convex pieces as triangle fans. The alpha test uses the same drawing
 * rectangle as the mesh. RawImage shows one texture source at a time through a freely chosen UV
 * rectangle.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

struct Pt {
  float x, y;
};

float Cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }

// Keeps the part of a convex polygon where side(p) >= 0.
std::vector<Pt> ClipHalfPlane(const std::vector<Pt>& poly, Pt apex, Pt dir, bool left) {
  std::vector<Pt> out;
  size_t n = poly.size();
  // Positive on the counter-clockwise side of dir, flipped when the right side is wanted. Points
  // on the line count as inside either way, so neighbouring pieces meet without a gap.
  auto side = [&](Pt p) {
    float s = Cross(dir, Pt{p.x - apex.x, p.y - apex.y});
    return left ? s : -s;
  };
  for (size_t i = 0; i < n; ++i) {
    Pt a = poly[i], b = poly[(i + 1) % n];
    float sa = side(a), sb = side(b);
    if (sa >= 0) out.push_back(a);
    // The edge crosses the line, so the signs differ and the divisor cannot be zero. With sa = 3
    // and sb = -1, t is 0.75: the cut lies three quarters of the way from a to b.
    if ((sa >= 0) != (sb >= 0)) {
      float t = sa / (sa - sb);
      out.push_back(Pt{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  return out;
}

// Counter-clockwise from the x axis: 0 points right, 90 up.
Pt Dir(float degrees) {
  float r = degrees * mathf::Deg2Rad;
  return {std::cos(r), std::sin(r)};
}

}  // namespace

Sprite* Image::sprite() const { return sprite_.get(); }

void Image::sprite(Sprite* s) {
  if (sprite_.get() == s) return;
  sprite_ = Ref<Sprite>(s);
  SetAllDirty();
}

Sprite* Image::overrideSprite() const { return overrideSprite_.get(); }

void Image::overrideSprite(Sprite* s) {
  if (overrideSprite_.get() == s) return;
  overrideSprite_ = Ref<Sprite>(s);
  SetAllDirty();
}

Sprite* Image::activeSprite() const {
  Sprite* o = overrideSprite_.get();
  return o ? o : sprite_.get();
}

void Image::type(Type t) {
  if (type_ == t) return;
  type_ = t;
  SetVerticesDirty();
  // The preferred size depends on the type: Sliced and Tiled report 0.
  SetLayoutDirty();
}

void Image::fillMethod(FillMethod m) {
  if (fillMethod_ == m) return;
  fillMethod_ = m;
  // An origin number means a different edge or corner for each method, so the old one is dropped.
  // Set the method before the origin.
  fillOrigin_ = 0;
  SetVerticesDirty();
}

void Image::fillOrigin(int origin) {
  if (fillOrigin_ == origin) return;
  fillOrigin_ = origin;
  SetVerticesDirty();
}

void Image::fillAmount(float amount) {
  // Clamped before comparing, so setting 1.5 on a full image rebuilds nothing.
  amount = mathf::Clamp01(amount);
  if (fillAmount_ == amount) return;
  fillAmount_ = amount;
  SetVerticesDirty();
}

void Image::fillClockwise(bool on) {
  if (fillClockwise_ == on) return;
  fillClockwise_ = on;
  SetVerticesDirty();
}

void Image::fillCenter(bool on) {
  if (fillCenter_ == on) return;
  fillCenter_ = on;
  SetVerticesDirty();
}

void Image::preserveAspect(bool on) {
  if (preserveAspect_ == on) return;
  preserveAspect_ = on;
  SetVerticesDirty();
}

// Sprite pixels per canvas unit: a sprite at 200 on a canvas with reference 100 gives 2, so 64
// pixels span 32 units. A reference of 0 or less is replaced by 100 to avoid a bad division.
float Image::pixelsPerUnit() const {
  Sprite* s = activeSprite();
  float spritePpu = s ? s->pixelsPerUnit() : 100.0f;
  Canvas* c = canvas();
  float reference = c ? c->referencePixelsPerUnit() : 100.0f;
  return reference > 0 ? spritePpu / reference : spritePpu / 100.0f;
}

void Image::SetNativeSize() {
  Sprite* s = activeSprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  float ppu = pixelsPerUnit();
  Vector2 size = s->rect().size() / ppu;
  // With both anchors at one point sizeDelta is the size itself; with stretched anchors it would
  // be added to the parent's share.
  rt->anchorMax(rt->anchorMin());
  rt->sizeDelta(size);
  SetAllDirty();
}

Texture2D* Image::mainTexture() const {
  Sprite* s = activeSprite();
  Texture2D* t = s ? s->texture() : nullptr;
  return t ? t : Texture2D::whiteTexture();
}

float Image::preferredWidth() const {
  Sprite* s = activeSprite();
  if (!s || type_ == Type::Sliced || type_ == Type::Tiled) return 0;
  return s->rect().width / pixelsPerUnit();
}

float Image::preferredHeight() const {
  Sprite* s = activeSprite();
  if (!s || type_ == Type::Sliced || type_ == Type::Tiled) return 0;
  return s->rect().height / pixelsPerUnit();
}

Rect Image::OuterUV() const {
  Sprite* s = activeSprite();
  Texture2D* t = s ? s->texture() : nullptr;
  if (!t) return {0, 0, 1, 1};
  Rect r = s->rect();
  float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
  // Pixels to the 0..1 range: a sprite at (64, 0) sized 32 x 32 in a 128 x 64 texture gives (0.5,
  // 0, 0.25, 0.5).
  return {r.x / w, r.y / h, r.width / w, r.height / h};
}

Rect Image::DrawingRect() const {
  Rect r = GetPixelAdjustedRect();
  Sprite* s = activeSprite();
  if (!preserveAspect_ || !s || (type_ != Type::Simple && type_ != Type::Filled)) return r;
  Vector2 size = s->rect().size();
  if (size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  RectTransform* rt = rectTransform();
  Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
  // The sprite is fitted inside, and the pivot shares out the spare room. A 200 x 100 sprite in a
  // 100 x 100 rectangle gets height 50 and, with pivot 0.5, moves up by 25.
  float spriteRatio = size.x / size.y, rectRatio = r.width / r.height;
  if (spriteRatio > rectRatio) {
    float h = r.width / spriteRatio;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    float w = r.height * spriteRatio;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  Rect r = DrawingRect();
  Rect uv = OuterUV();
  // Without a sprite the type is ignored and the whole rectangle is one plain quad.
  if (!activeSprite()) {
    GenerateSimple(vh, r, uv);
    return;
  }
  switch (type_) {
    case Type::Simple:
    case Type::Sliced:
      GenerateSimple(vh, r, uv);
      break;
    case Type::Tiled:
      GenerateTiled(vh, r, uv);
      break;
    case Type::Filled:
      GenerateFilled(vh, r, uv);
      break;
  }
}

void Image::GenerateSimple(VertexHelper& vh, const Rect& r, const Rect& uv) const {
  Color32 c(color());
  UIVertex q[4];
  q[0] = {{r.xMin(), r.yMin(), 0}, c, {uv.xMin(), uv.yMin()}};
  q[1] = {{r.xMin(), r.yMax(), 0}, c, {uv.xMin(), uv.yMax()}};
  q[2] = {{r.xMax(), r.yMax(), 0}, c, {uv.xMax(), uv.yMax()}};
  q[3] = {{r.xMax(), r.yMin(), 0}, c, {uv.xMax(), uv.yMin()}};
  vh.AddUIVertexQuad(q);
}

void Image::GenerateTiled(VertexHelper& vh, const Rect& r, const Rect& uv) const {
  Sprite* s = activeSprite();
  Vector2 tile = s->rect().size() / pixelsPerUnit();
  if (tile.x <= 0 || tile.y <= 0 || r.width <= 0 || r.height <= 0) return;
  // Keep the mesh within 16-bit indices: grow the tiles rather than drop any.
  constexpr double kMaxTiles = 65000.0 / 4.0;
  double count = std::ceil(r.width / tile.x) * std::ceil(r.height / tile.y);
  if (count > kMaxTiles) {
    // Both axes grow, hence the square root: 65000 tiles are 4 times the limit, so tiles double in
    // size and about a quarter as many remain.
    float grow = static_cast<float>(std::sqrt(count / kMaxTiles));
    tile = tile * grow;
  }
  Color32 c(color());
  // Tiles start at the bottom left; the last column and row are cut, and their UVs with them.
  // Width 250 with tile 100 gives 100, 100 and 50, the last showing half the sprite. The small
  // margin stops rounding from adding a sliver.
  for (float y0 = r.yMin(); y0 < r.yMax() - 1e-4f; y0 += tile.y) {
    float y1 = mathf::Min(y0 + tile.y, r.yMax());
    for (float x0 = r.xMin(); x0 < r.xMax() - 1e-4f; x0 += tile.x) {
      float x1 = mathf::Min(x0 + tile.x, r.xMax());
      float u1 = uv.xMin() + uv.width * (x1 - x0) / tile.x;
      float v1 = uv.yMin() + uv.height * (y1 - y0) / tile.y;
      UIVertex q[4];
      q[0] = {{x0, y0, 0}, c, {uv.xMin(), uv.yMin()}};
      q[1] = {{x0, y1, 0}, c, {uv.xMin(), v1}};
      q[2] = {{x1, y1, 0}, c, {u1, v1}};
      q[3] = {{x1, y0, 0}, c, {u1, uv.yMin()}};
      vh.AddUIVertexQuad(q);
    }
  }
}

void Image::GenerateFilled(VertexHelper& vh, const Rect& r, const Rect& uv) const {
  if (fillAmount_ <= 0.0f) return;
  if (fillAmount_ >= 1.0f) {
    GenerateSimple(vh, r, uv);
    return;
  }
  Color32 c(color());
  // UVs follow the position in the whole rectangle, so a partial fill uncovers the sprite instead
  // of squeezing it.
  auto vert = [&](Pt p) {
    float u = r.width != 0 ? (p.x - r.xMin()) / r.width : 0;
    float v = r.height != 0 ? (p.y - r.yMin()) / r.height : 0;
    vh.AddVert(Vector3{p.x, p.y, 0}, c, Vector2{uv.xMin() + u * uv.width, uv.yMin() + v * uv.height});
  };
  auto emit = [&](const std::vector<Pt>& poly) {
    if (poly.size() < 3) return;
    // A second wedge is appended after the first, so indices start from the current count. A fan
    // from the first corner is enough because the pieces are convex.
    int base = vh.currentVertCount();
    for (Pt p : poly) vert(p);
    for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i) vh.AddTriangle(base, base + i, base + i + 1);
  };
  std::vector<Pt> rect{{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  float f = fillAmount_;
  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    Rect cut = r;
    if (fillMethod_ == FillMethod::Horizontal) {
      cut.width = r.width * f;
      // Filling from the right keeps the right edge fixed: x 0, width 200 and amount 0.25 give
      // width 50 at x 150.
      if (fillOrigin_ == OriginRight) cut.x = r.xMax() - cut.width;
    } else {
      cut.height = r.height * f;
      if (fillOrigin_ == OriginTop) cut.y = r.yMax() - cut.height;
    }
    emit({{cut.xMin(), cut.yMin()}, {cut.xMin(), cut.yMax()}, {cut.xMax(), cut.yMax()}, {cut.xMax(), cut.yMin()}});
    return;
  }
  // Radial: a wedge from the apex, starting at the clockwise start edge (or its far edge counter-clockwise).
  Pt apex;
  float start, total;
  // Keeps the table index within 0 to 3, whatever origin was set.
  int o = fillOrigin_ & 3;
  if (fillMethod_ == FillMethod::Radial90) {
    total = 90;
    // Each angle runs along a side of the rectangle. From the bottom left corner a clockwise fill
    // starts at 90 (up) and ends at 0 (right), so the quarter turn covers the rectangle exactly.
    static const float kStart[4] = {90, 0, 270, 180};
    const Pt corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    apex = corners[o];
    start = kStart[o];
  } else if (fillMethod_ == FillMethod::Radial180) {
    total = 180;
    static const float kStart[4] = {180, 90, 0, 270};
    Pt mid = {r.xMin() + r.width * 0.5f, r.yMin() + r.height * 0.5f};
    const Pt edges[4] = {{mid.x, r.yMin()}, {r.xMin(), mid.y}, {mid.x, r.yMax()}, {r.xMax(), mid.y}};
    apex = edges[o];
    start = kStart[o];
  } else {
    total = 360;
    static const float kStart[4] = {270, 0, 90, 180};
    apex = {r.xMin() + r.width * 0.5f, r.yMin() + r.height * 0.5f};
    start = kStart[o];
  }
  float sweep = total * f;
  // The wedge as counter-clockwise [from, from + sweep].
  float from = fillClockwise_ ? start - sweep : start - total;
  auto wedge = [&](float a, float span) {
    std::vector<Pt> poly = ClipHalfPlane(rect, apex, Dir(a), true);
    poly = ClipHalfPlane(poly, apex, Dir(a + span), false);
    emit(poly);
  };
  // Two half-planes can only bound a wedge of up to 180 degrees. A sweep of 270 is drawn as 180
  // plus 90.
  if (sweep <= 180.0f) {
    wedge(from, sweep);
  } else {
    wedge(from, 180.0f);
    wedge(from + 180.0f, sweep - 180.0f);
  }
}

void Image::alphaHitTestMinimumThreshold(float t) {
  alphaHitTestMinimumThreshold_ = t;
  UiSystem::NoteRaycastState();
}

bool Image::IsRaycastLocationValid(Vector2 screenPoint, const CanvasCamera* camera) {
  // At 0 or less the pixels are not consulted and the whole rectangle is hit; above 1 nothing is.
  if (alphaHitTestMinimumThreshold_ <= 0) return true;
  if (alphaHitTestMinimumThreshold_ > 1) return false;
  // The answer reads pixels, which tell no one when they change: the next still pointer asks again.
  UiSystem::NoteRaycastState();
  Sprite* s = activeSprite();
  Texture2D* tex = s ? s->texture() : nullptr;
  RectTransform* rt = rectTransform();
  if (!tex || !rt) return true;
  Vector2 local;
  if (!RectTransformUtil::ScreenPointToLocalPointInRectangle(rt, screenPoint, camera, local)) return false;
  Rect r = DrawingRect();
  if (r.width <= 0 || r.height <= 0) return false;
  float u = (local.x - r.xMin()) / r.width, v = (local.y - r.yMin()) / r.height;
  if (type_ == Type::Tiled) {
    Vector2 tile = s->rect().size() / pixelsPerUnit();
    if (tile.x > 0 && tile.y > 0) {
      u = mathf::Repeat(local.x - r.xMin(), tile.x) / tile.x;
      v = mathf::Repeat(local.y - r.yMin(), tile.y) / tile.y;
    }
  }
  // Points in the bands left free by preserveAspect fall outside the drawing rectangle and miss.
  if (u < 0 || u > 1 || v < 0 || v > 1) return false;
  Rect sr = s->rect();
  // The half pixel keeps the far edge inside the sprite: u = 1 on a width of 32 gives 31.5, so
  // pixel 31 and not 32, which could belong to a neighbouring sprite.
  int px = mathf::FloorToInt(sr.x + mathf::Min(u * sr.width, sr.width - 0.5f));
  int py = mathf::FloorToInt(sr.y + mathf::Min(v * sr.height, sr.height - 0.5f));
  return tex->GetPixel(px, py).a >= alphaHitTestMinimumThreshold_;
}

// ---- RawImage

Texture2D* RawImage::texture() const { return texture_.get(); }

void RawImage::texture(Texture2D* t) {
  // Only one source is kept, so setting either clears the other. The second condition lets a null
  // texture still remove a render texture.
  if (texture_.get() == t && !renderTexture_) return;
  texture_ = Ref<Texture2D>(t);
  renderTexture_ = nullptr;
  SetVerticesDirty();
  SetMaterialDirty();
}

RenderTexture* RawImage::renderTexture() const { return renderTexture_.get(); }

void RawImage::texture(RenderTexture* t) {
  if (renderTexture_.get() == t && !texture_) return;
  renderTexture_ = Ref<RenderTexture>(t);
  texture_ = nullptr;
  SetVerticesDirty();
  SetMaterialDirty();
}

void RawImage::uvRect(const Rect& r) {
  if (uvRect_ == r) return;
  uvRect_ = r;
  SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  Texture2D* t = texture_.get();
  RenderTexture* target = renderTexture_.get();
  RectTransform* rt = rectTransform();
  if ((!t && !target) || !rt) return;
  int width = t ? t->width() : target->width(), height = t ? t->height() : target->height();
  rt->anchorMax(rt->anchorMin());
  // The size covers just the part shown: a 256 pixel wide texture with a UV width of 0.5 becomes
  // 128 wide.
  rt->sizeDelta(Vector2{static_cast<float>(width) * uvRect_.width, static_cast<float>(height) * uvRect_.height});
  SetAllDirty();
}

Texture2D* RawImage::mainTexture() const {
  Texture2D* t = texture_.get();
  // An image showing a render texture gets white here; that source is read through renderTexture.
  return t ? t : Texture2D::whiteTexture();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  Rect r = GetPixelAdjustedRect();
  Color32 c(color());
  // Used as set, without clamping, so the corners can lie outside 0..1.
  const Rect& uv = uvRect_;
  UIVertex q[4];
  q[0] = {{r.xMin(), r.yMin(), 0}, c, {uv.xMin(), uv.yMin()}};
  q[1] = {{r.xMin(), r.yMax(), 0}, c, {uv.xMin(), uv.yMax()}};
  q[2] = {{r.xMax(), r.yMax(), 0}, c, {uv.xMax(), uv.yMax()}};
  q[3] = {{r.xMax(), r.yMin(), 0}, c, {uv.xMax(), uv.yMin()}};
  vh.AddUIVertexQuad(q);
}

}  // namespace engine
