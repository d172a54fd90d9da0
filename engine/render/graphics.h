#pragma once
// Full-image copies between render targets, textures and the screen. Without a GPU a material changes
// nothing: a blit through a material copies the pixels too, and the material and pass are recorded so
// that callers can check which pass ran.
#include <cstdint>

#include "engine/object/object.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"

namespace engine {

// One blit as it was asked for.
struct BlitRecord {
  Ref<RenderTexture> source;         // when the source was a render target
  Ref<Texture2D> sourceTexture;      // when it was a texture
  Ref<RenderTexture> destination;    // null when it went to the screen
  bool toScreen = false;
  Ref<Material> material;            // null for a plain copy
  int pass = -1;
};

class Graphics {
 public:
  // Copies every pixel of `source` onto `destination`, scaled to its size by nearest pixel when the sizes
  // differ; the destination is created first when it is not. A null destination is the screen: the
  // viewport of the camera whose image hook is running (a camera rendering to the screen), else the whole
  // screen. Afterwards the destination is RenderTexture::active(). Throws RenderError for a null source.
  static void Blit(const RenderTexture* source, RenderTexture* destination);
  static void Blit(const Texture2D* source, RenderTexture* destination);
  // The same copy, recorded as drawn with `material` (and shader pass `pass`, -1 for all). Throws
  // RenderError for a null source or material.
  static void Blit(const RenderTexture* source, RenderTexture* destination, Material* material, int pass = -1);
  static void Blit(const Texture2D* source, RenderTexture* destination, Material* material, int pass = -1);

  // The most recent blit, and how many have run since the engine was reset.
  static const BlitRecord& lastBlit();
  static int64_t blitCount();
};

}  // namespace engine
