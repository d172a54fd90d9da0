#pragma once
// A sprite: a rectangle of a texture with a pivot, as images and renderers draw it.
#include <stdexcept>

#include "engine/base/math.h"
#include "engine/object/object.h"
#include "engine/render/texture.h"

namespace engine {

// A sprite cannot be made as asked (no texture, a rectangle outside it, a bad scale).
class SpriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Sprite : public Object {
 public:
  // `rect` is in texture pixels from the bottom-left corner and must lie inside the texture; `pivot` is
  // normalised within the rectangle ((0.5, 0.5) is its centre); `pixelsPerUnit` must be positive.
  // Throws SpriteError otherwise. The sprite keeps a handle to the texture, not the texture itself.
  static Sprite* Create(Texture2D* texture, const Rect& rect, Vector2 pivot = {0.5f, 0.5f},
                        float pixelsPerUnit = 100.0f);

  // Null once the texture has been destroyed.
  Texture2D* texture() const { return texture_.get(); }
  const Rect& rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }
  // The pivot in pixels from the rectangle's bottom-left corner.
  Vector2 pivotPixels() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // The rectangle's size in world units.
  Vector2 size() const { return rect_.size() / pixelsPerUnit_; }

  Sprite(Texture2D* texture, const Rect& rect, Vector2 pivot, float pixelsPerUnit);

 private:
  Ref<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_;
};

}  // namespace engine
