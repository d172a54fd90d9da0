/*
 * Reads render textures back into ordinary textures. Snapshot does the reading: the two public
 * converters call it with their own pixel format, and SliceTexture calls it at full size before
 * cutting tiles. The tiles are gathered in the shared textureList, which each slicing empties
 * first and the reset handler empties as well.
 */
#include "core/utils/texture.h"

#include "core/core_resets.h"
#include "engine/loop/loop.h"

namespace varel::game::Utils {

namespace {

// The list lives at namespace scope, so without this its references would outlast an engine reset.
const auto kResetTextures = [] { textureList.clear(); };

// Puts the active render target back to none on every way out.
struct ActiveTarget {
  explicit ActiveTarget(engine::RenderTexture* rt) { engine::RenderTexture::active(rt); }
  ~ActiveTarget() { engine::RenderTexture::active(nullptr); }
  ActiveTarget(const ActiveTarget&) = delete;
  ActiveTarget& operator=(const ActiveTarget&) = delete;
};

engine::Texture2D* Snapshot(engine::RenderTexture* rt, engine::TextureFormat format, int w, int h) {
  auto* texture = engine::Object::New<engine::Texture2D>(rt->width(), rt->height(), format);
  try {
    // ReadPixels is given no source, so the render texture has to be the active target before the
    // call.
    ActiveTarget target(rt);
    engine::ReadPixels(*texture, engine::Rect(0, 0, static_cast<float>(rt->width()), static_cast<float>(rt->height())),
                       0, 0);
    if (w != -1 && h != -1) texture->ResizeBilinear(w, h);
    texture->Apply();
  } catch (...) {
    // Nobody else holds the new texture yet, so it would leak if the read or the resize threw.
    engine::Object::DestroyImmediate(texture);
    throw;
  }
  return texture;
}

}  // namespace

engine::Texture2D* RenderTexture2Texture(engine::RenderTexture* rt, int w, int h) {
  return Snapshot(rt, engine::TextureFormat::ARGB32, w, h);
}

engine::Texture2D* RenderTexture2TextureNoAlpha(engine::RenderTexture* rt, int w, int h) {
  return Snapshot(rt, engine::TextureFormat::RGB24, w, h);
}

engine::Sprite* CreateSprite(engine::Texture2D* texture) {
  return engine::Sprite::Create(
      texture, engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
      {0.5f, 0.5f});
}

engine::Sprite* CreateSprite(engine::RenderTexture* rt, int w, int h) { return CreateSprite(RenderTexture2Texture(rt, w, h)); }

std::vector<engine::Ref<engine::Texture2D>> SliceTexture(engine::RenderTexture* rt, int row, int colume, int w, int h,
                                                         int startY) {
  textureList.clear();
  engine::Texture2D* whole = Snapshot(rt, engine::TextureFormat::RGBA32, -1, -1);
  for (int i = 0; i < row; ++i) {
    for (int j = 0; j < colume; ++j) {
      auto* tile = engine::Object::New<engine::Texture2D>(w, h);
      for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) tile->SetPixel32(x, y, whole->GetPixel32(i * w + x, startY + j * h + y));
      tile->Apply();
      textureList.emplace_back(tile);
    }
  }
  engine::Object::Destroy(whole);
  // Returned as a copy, so a later call that clears textureList leaves the caller's list whole.
  return textureList;
}

}  // namespace varel::game::Utils

namespace varel::game::resets {
void Textures() { engine::loop::AddResetHandler(Utils::kResetTextures); }
}  // namespace varel::game::resets
