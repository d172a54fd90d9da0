/*
 * Funnels all the blit overloads into one copy step, which writes the pixels to a render target or
 * the screen, makes that destination active, stores the record and bumps the count. Source and
 * material are checked before that step, so a blit refused for a null leaves the active target,
 * the last record and the count as they were. A blit counts only once its pixels have been handed
 * over.
 */
#include "engine/render/graphics.h"

#include <memory>

#include "engine/render/render_detail.h"

namespace engine {
namespace {

using render_detail::PixelBox;

// Pixels of a render target, transparent black when it is not created.
std::vector<Color32> PixelsOf(const RenderTexture& rt) {
  if (rt.IsCreated()) return rt.GetPixels32();
  // Widening the first factor makes the whole product size_t, so it cannot overflow int.
  return std::vector<Color32>(static_cast<size_t>(rt.width()) * rt.height(), Color32(0, 0, 0, 0));
}

void Copy(const std::vector<Color32>& pixels, int w, int h, RenderTexture* destination, Material* material, int pass,
          BlitRecord record) {
  if (destination) {
    // Resampled to the destination's own size: a 4x4 source gives an 8x8 target 64 pixels.
    destination->SetPixels32(render_detail::Resample(pixels, w, h, destination->width(), destination->height()));
    render_detail::RecordBlitOn(destination, material, pass);
  } else {
    PixelBox box = render_detail::ScreenBlitBox();
    // The screen gets its own shared copy of the pixels, unscaled, with their size beside them.
    render_detail::ScreenDraw(box, std::make_shared<const std::vector<Color32>>(pixels), w, h);
  }
  RenderTexture::active(destination);
  record.destination = destination;
  record.toScreen = destination == nullptr;
  record.material = material;
  record.pass = material ? pass : -1;
  render_detail::LastBlit() = std::move(record);
  ++render_detail::BlitCount();
}

void BlitTarget(const RenderTexture* source, RenderTexture* destination, Material* material, int pass) {
  if (!IsAlive(source)) throw RenderError("Blit: the source render texture is null");
  render_detail::EnsureModule();
  BlitRecord record;
  record.source = const_cast<RenderTexture*>(source);
  // PixelsOf returns a separate vector, so the source is read in full before the destination is
  // written, even when both are the same target.
  Copy(PixelsOf(*source), source->width(), source->height(), destination, material, pass, std::move(record));
}

void BlitTexture(const Texture2D* source, RenderTexture* destination, Material* material, int pass) {
  if (!IsAlive(source)) throw RenderError("Blit: the source texture is null");
  render_detail::EnsureModule();
  BlitRecord record;
  record.sourceTexture = const_cast<Texture2D*>(source);
  Copy(source->GetPixels32(), source->width(), source->height(), destination, material, pass, std::move(record));
}

}  // namespace

void Graphics::Blit(const RenderTexture* source, RenderTexture* destination) {
  BlitTarget(source, destination, nullptr, -1);
}

void Graphics::Blit(const Texture2D* source, RenderTexture* destination) {
  BlitTexture(source, destination, nullptr, -1);
}

void Graphics::Blit(const RenderTexture* source, RenderTexture* destination, Material* material, int pass) {
  // Checked ahead of the source: with both null, the material is the one reported.
  if (!IsAlive(material)) throw RenderError("Blit: the material is null");
  BlitTarget(source, destination, material, pass);
}

void Graphics::Blit(const Texture2D* source, RenderTexture* destination, Material* material, int pass) {
  if (!IsAlive(material)) throw RenderError("Blit: the material is null");
  BlitTexture(source, destination, material, pass);
}

const BlitRecord& Graphics::lastBlit() { return render_detail::LastBlit(); }
int64_t Graphics::blitCount() { return render_detail::BlitCount(); }

}  // namespace engine
