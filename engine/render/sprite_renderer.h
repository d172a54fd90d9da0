#pragma once
// A sprite placed in the world: its sprite, tint, flips, sorting and material, and the box it covers.
// Nothing is drawn; the values are kept for the code that orders and inspects renderers.
#include <cstdint>
#include <string>

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"

namespace engine {

// An axis-aligned box.
struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size

  Bounds() = default;
  Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}
  static Bounds MinMax(const Vector3& min, const Vector3& max) { return Bounds((min + max) * 0.5f, max - min); }

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  // Edges included.
  bool Contains(const Vector3& p) const;
  // Grows to hold the point.
  void Encapsulate(const Vector3& p);

  friend bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
};

// Simple draws the sprite at its own size; Sliced and Tiled stretch it to `size`.
enum class SpriteDrawMode : uint8_t { Simple, Sliced, Tiled };

class SpriteRenderer : public Component {
 public:
  static constexpr const char* kDefaultShader = "Sprites/Default";

  // Null once the sprite is destroyed.
  Sprite* sprite() const { return sprite_.get(); }
  void sprite(Sprite* value) { sprite_ = value; }
  const Color& color() const { return color_; }
  void color(const Color& value) { color_ = value; }
  bool flipX() const { return flipX_; }
  void flipX(bool value) { flipX_ = value; }
  bool flipY() const { return flipY_; }
  void flipY(bool value) { flipY_ = value; }
  int sortingOrder() const { return sortingOrder_; }
  void sortingOrder(int value) { sortingOrder_ = value; }
  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void sortingLayerName(std::string value) { sortingLayerName_ = std::move(value); }

  // The material as assigned, shared with whoever else uses it; until one is assigned (or after null is),
  // the shared default sprite material (shader "Sprites/Default").
  Material* sharedMaterial() const;
  void sharedMaterial(Material* value);
  // This renderer's own copy of the shared material, made on first use (and again when the shared one
  // is replaced); changes to it touch no other renderer. Like any material it lives until destroyed:
  // copies of this renderer made by Instantiate share it.
  Material* material();
  // Same as sharedMaterial(value).
  void material(Material* value) { sharedMaterial(value); }

  SpriteDrawMode drawMode() const { return drawMode_; }
  void drawMode(SpriteDrawMode value) { drawMode_ = value; }
  // Simple: the sprite's size in world units (zero without a sprite). Otherwise the size set here.
  Vector2 size() const;
  void size(const Vector2& value) { size_ = value; }

  // The box the sprite covers in the object's local space: the sprite's rectangle in world units around
  // its pivot (the drawn size around the pivot when not Simple), mirrored by the flips, at z 0. Empty at
  // the origin without a sprite.
  Bounds localBounds() const;
  // The same box carried into world space through the transform (the box around its corners).
  Bounds bounds() const;

 private:
  ENGINE_REFLECT(SpriteRenderer)
  Ref<Sprite> sprite_;
  Color color_ = Color::white();
  bool flipX_ = false;
  bool flipY_ = false;
  int sortingOrder_ = 0;
  std::string sortingLayerName_ = "Default";
  Ref<Material> material_;
  Ref<Material> ownMaterial_;  // the instance material() made
  SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
  Vector2 size_{1, 1};
};

}  // namespace engine
