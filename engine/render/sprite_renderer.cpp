/*
 * Resolves which material a sprite renderer uses and computes the box it covers. Materials fall
 * back from the assigned one to a lazily made default, and material() swaps in a private copy.
 * Boxes build on each other: size() feeds localBounds(), whose corners bounds() carries through
 * the transform.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <utility>

#include "engine/loop/loop.h"
#include "engine/object/transform.h"

namespace engine {
namespace {

Ref<Material>& DefaultMaterialRef() {
  static Ref<Material> ref;
  return ref;
}

// Shared by every renderer without a material of its own choosing; made again after an engine reset.
Material* DefaultMaterial() {
  Ref<Material>& ref = DefaultMaterialRef();
  if (Material* m = ref.get()) return m;
  // The static limits registration to one reset handler, however often the default is remade.
  static const bool once = [] {
    loop::AddResetHandler([] { DefaultMaterialRef().reset(); });
    return true;
  }();
  (void)once;
  Material* m = Material::Create(SpriteRenderer::kDefaultShader);
  m->name("Sprites-Default");
  ref = m;
  return m;
}

}  // namespace

bool Bounds::Contains(const Vector3& p) const {
  Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

void Bounds::Encapsulate(const Vector3& p) { *this = MinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }

Material* SpriteRenderer::sharedMaterial() const {
  // Tests the assignment, not the pointer: an assigned reference that yields null is returned as
  // null, without falling back to the default.
  if (!material_.assigned()) return DefaultMaterial();
  return material_.get();
}

void SpriteRenderer::sharedMaterial(Material* value) { material_ = value; }

Material* SpriteRenderer::material() {
  Material* own = ownMaterial_.get();
  Material* shared = sharedMaterial();
  // The copy counts only while it is still the assigned material; after another is assigned, a new
  // copy is made from that one.
  if (own && own == shared) return own;
  if (!shared) return nullptr;
  own = Material::CreateInstance(shared);
  ownMaterial_ = own;
  material_ = own;
  return own;
}

Vector2 SpriteRenderer::size() const {
  if (drawMode_ != SpriteDrawMode::Simple) return size_;
  Sprite* s = sprite_.get();
  return s ? s->size() : Vector2::zero();
}

Bounds SpriteRenderer::localBounds() const {
  Sprite* s = sprite_.get();
  if (!s) return Bounds();
  Vector2 sz = size();
  Vector2 pivot = s->pivot();
  // With pivot 0.25 and width 4, x runs from -1 to 3.
  Vector2 lo{-pivot.x * sz.x, -pivot.y * sz.y};
  Vector2 hi{(1 - pivot.x) * sz.x, (1 - pivot.y) * sz.y};
  // A flip mirrors the box about the pivot.
  if (flipX_) lo.x = -std::exchange(hi.x, -lo.x);
  // exchange returns the old hi while storing the negated lo, so no temporary is needed: -1..3
  // becomes -3..1, and lo stays below hi.
  if (flipY_) lo.y = -std::exchange(hi.y, -lo.y);
  return Bounds::MinMax(Vector3(lo, 0), Vector3(hi, 0));
}

Bounds SpriteRenderer::bounds() const {
  Transform* t = transform();
  if (!sprite_.get()) return Bounds(t ? t->position() : Vector3::zero(), Vector3::zero());
  Bounds local = localBounds();
  if (!t) return local;
  Matrix4x4 m = t->localToWorldMatrix();
  Vector3 lo = local.min(), hi = local.max();
  // The local box is flat at z 0, so four corners describe it fully.
  Vector3 corners[4] = {{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}};
  Vector3 first = m.MultiplyPoint3x4(corners[0]);
  // Starts from a real corner; a default box would wrongly pull the origin in.
  Bounds out(first, Vector3::zero());
  for (int i = 1; i < 4; ++i) out.Encapsulate(m.MultiplyPoint3x4(corners[i]));
  return out;
}

}  // namespace engine
