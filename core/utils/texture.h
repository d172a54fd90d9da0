#pragma once
// Snapshots of render textures into readable textures and sprites, and tiles cut from a snapshot. The
// textures and sprites made here are new objects owned by the caller.
#include <vector>

#include "engine/object/object.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace varel::game::Utils {

// The tiles of the last SliceTexture call.
inline std::vector<engine::Ref<engine::Texture2D>> textureList;

// The render texture's pixels in a new ARGB32 texture without mipmaps, resized (bilinear) to w x h unless
// either is -1. The active render target is none afterwards.
engine::Texture2D* RenderTexture2Texture(engine::RenderTexture* rt, int w = -1, int h = -1);
// The same in RGB24: no alpha.
engine::Texture2D* RenderTexture2TextureNoAlpha(engine::RenderTexture* rt, int w = -1, int h = -1);

// A sprite over the whole texture, pivot at its centre.
engine::Sprite* CreateSprite(engine::Texture2D* texture);
engine::Sprite* CreateSprite(engine::RenderTexture* rt, int w = -1, int h = -1);

// `row` x `colume` tiles of w x h pixels from a snapshot of `rt`: tile (i, j) starts at (i * w, startY + j * h),
// listed with each x strip together (i outer, j inner). Parts beyond the snapshot repeat its edge pixels.
// The list is also kept in textureList.
std::vector<engine::Ref<engine::Texture2D>> SliceTexture(engine::RenderTexture* rt, int row, int colume, int w, int h,
                                                         int startY);

}  // namespace varel::game::Utils
