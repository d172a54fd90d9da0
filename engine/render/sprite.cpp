/*
 * Makes sprites, with every check in the constructor, which Create reaches through Object::New. A
 * rejected argument throws, so no half-valid sprite results.
 */
#include "engine/render/sprite.h"

#include <cmath>

#include <fmt/format.h>

namespace engine {

Sprite::Sprite(Texture2D* texture, const Rect& rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(texture), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {
  if (!IsAlive(texture)) throw SpriteError("sprite without a texture");
  // NaN compares false with everything and would slip through the range tests below.
  bool finite = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
                std::isfinite(rect.height) && std::isfinite(pivot.x) && std::isfinite(pivot.y);
  // Touching the far edge is allowed: x 48 with width 16 ends at 64, which fits a texture 64 wide.
  if (!finite || rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
      rect.xMax() > static_cast<float>(texture->width()) || rect.yMax() > static_cast<float>(texture->height()))
    throw SpriteError(fmt::format("sprite rectangle ({}, {}, {}, {}) is not inside the {}x{} texture \"{}\"", rect.x,
                                  rect.y, rect.width, rect.height, texture->width(), texture->height(),
                                  texture->name()));
  // Written as a negated > so that NaN fails too; infinity needs the second test.
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit))
    throw SpriteError(fmt::format("sprite pixels per unit must be positive, got {}", pixelsPerUnit));
}

Sprite* Sprite::Create(Texture2D* texture, const Rect& rect, Vector2 pivot, float pixelsPerUnit) {
  return Object::New<Sprite>(texture, rect, pivot, pixelsPerUnit);
}

}  // namespace engine
