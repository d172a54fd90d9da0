// Render textures: creation and release, the pool of temporaries, the active target, blits and reading
// pixels back into textures; render textures as resources named by templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// Covers the life of a render texture, from its description through pixel storage, drawing and
// read-back to release, and the ways content files and templates name one. Pixel storage exists
// only between creation and release, and writing or blitting into a texture creates it on demand.
// The active target, the pool of temporaries, the blit record and the resource root are static
// state, so the order of calls inside a test matters. Errors in direct calls throw, while broken
// resource files load as null and log an error.
class RenderTextureTest : public varel::testing::EngineTest {};

TEST_F(RenderTextureTest, CreateAndRelease) {
  auto* rt = Object::New<RenderTexture>(16, 8, 24, RenderTextureFormat::ARGB32);
  EXPECT_EQ(rt->width(), 16);
  EXPECT_EQ(rt->height(), 8);
  EXPECT_EQ(rt->depth(), 24);
  EXPECT_FALSE(rt->IsCreated());
  // Reading does not create the texture: before Create there are no pixels, and a single one reads
  // as transparent black.
  EXPECT_TRUE(rt->GetPixels32().empty());
  EXPECT_EQ(rt->GetPixel32(0, 0), Color32(0, 0, 0, 0));

  EXPECT_TRUE(rt->Create());
  EXPECT_TRUE(rt->IsCreated());
  // 16 * 8 = 128 pixels.
  EXPECT_EQ(rt->GetPixels32().size(), 128u);
  EXPECT_THROW(rt->width(32), RenderError);  // no resizing while created
  rt->Fill(Color(1, 0.5f, 0, 0.5f));
  EXPECT_EQ(rt->GetPixel32(15, 7), Color32(255, 128, 0, 128));
  rt->SetPixel32(3, 3, Color32(0, 255, 0, 255));
  rt->Fill(Color(1, 0.5f, 0, 0.5f));  // the same clear again still covers what was drawn since
  EXPECT_EQ(rt->GetPixel32(3, 3), Color32(255, 128, 0, 128));

  rt->Release();
  EXPECT_FALSE(rt->IsCreated());
  // Allowed now that the storage is released. The next Create uses the new size, 32 * 8 = 256
  // pixels.
  rt->width(32);
  rt->Create();
  EXPECT_EQ(rt->GetPixels32().size(), 256u);
  EXPECT_EQ(rt->GetPixel32(31, 7), Color32(0, 0, 0, 0));  // made again, cleared

  // Writes create; RGB24 stays opaque.
  auto* rgb = Object::New<RenderTexture>(2, 2, 0, RenderTextureFormat::RGB24);
  // The alpha of 0 written here comes back as 255, because the format keeps no alpha.
  rgb->SetPixel32(1, 1, Color32(10, 20, 30, 0));
  EXPECT_TRUE(rgb->IsCreated());
  EXPECT_EQ(rgb->GetPixel32(1, 1), Color32(10, 20, 30, 255));
  // One pixel for a 2 x 2 texture: the array has to match the pixel count.
  EXPECT_THROW(rgb->SetPixels32({Color32()}), RenderError);

  // The constructor itself refuses a zero side, a side one past the limit, and a depth of 8.
  EXPECT_THROW(RenderTexture(0, 4), RenderError);
  EXPECT_THROW(RenderTexture(4, RenderTexture::kMaxSize + 1), RenderError);
  EXPECT_THROW(RenderTexture(4, 4, 8), RenderError);
}

TEST_F(RenderTextureTest, ReadPixelsIntoATexture) {
  auto* rt = Object::New<RenderTexture>(8, 8);
  rt->Fill(Color::blue());
  // Red covers x 2..3 and y 3..4; everything else is blue.
  rt->FillRect(2, 3, 2, 2, Color32(255, 0, 0, 255));

  Texture2D tex(4, 4);
  // Copies exactly the red square to (1, 0), so it lands on x 1..2 and y 0..1 of the texture and
  // the other pixels keep their values.
  ReadPixels(tex, *rt, Rect{2, 3, 2, 2}, 1, 0);
  tex.Apply();
  EXPECT_EQ(tex.GetPixel32(1, 0), Color32(255, 0, 0, 255));
  EXPECT_EQ(tex.GetPixel32(2, 1), Color32(255, 0, 0, 255));
  EXPECT_EQ(tex.GetPixel32(0, 0), Color32(0, 0, 0, 0));  // left as it was
  EXPECT_EQ(tex.GetPixel32(3, 3), Color32(0, 0, 0, 0));

  // From the active target.
  RenderTexture::active(rt);
  // Without a source argument the active target is read. This copy covers the whole 4 x 4 texture,
  // and (3, 3) lies inside the red square.
  ReadPixels(tex, Rect{0, 0, 4, 4}, 0, 0);
  EXPECT_EQ(tex.GetPixel32(0, 0), Color32(0, 0, 255, 255));
  EXPECT_EQ(tex.GetPixel32(3, 3), Color32(255, 0, 0, 255));
  RenderTexture::active(nullptr);

  // Round trip through PNG: what the photo and portrait code do with a camera's image.
  Texture2D back(1, 1);
  ASSERT_TRUE(back.LoadImage(tex.EncodeToPNG()));
  EXPECT_EQ(back.GetPixel32(3, 3), Color32(255, 0, 0, 255));

  // 6 + 4 = 10 passes the source width of 8. In the next case the source is fine, but 1 + 4 = 5
  // passes the texture width of 4.
  EXPECT_THROW(ReadPixels(tex, *rt, Rect{6, 0, 4, 4}, 0, 0), RenderError);  // outside the source
  EXPECT_THROW(ReadPixels(tex, *rt, Rect{0, 0, 4, 4}, 1, 0), RenderError);  // does not fit
  EXPECT_THROW(ReadPixels(tex, *rt, Rect{-1, 0, 2, 2}, 0, 0), RenderError);
}

TEST_F(RenderTextureTest, BlitCopiesPixelsAndRecordsTheMaterial) {
  auto* src = Object::New<RenderTexture>(4, 2);
  src->Fill(Color::red());
  src->SetPixel32(3, 1, Color32(0, 255, 0, 255));
  auto* same = Object::New<RenderTexture>(4, 2);
  // The destination was not created beforehand. Blit creates it and leaves it as the active
  // target.
  Graphics::Blit(src, same);
  EXPECT_TRUE(same->IsCreated());
  EXPECT_EQ(same->GetPixels32(), src->GetPixels32());
  EXPECT_EQ(RenderTexture::active(), same);
  EXPECT_EQ(same->lastBlitMaterial(), nullptr);

  // Scaled by nearest pixel: the top-right quarter comes from the top-right source pixel.
  auto* big = Object::New<RenderTexture>(8, 4);
  Material* mat = Material::Create("Hidden/CameraFilter");
  // The destination is twice the source each way, so pixel (x, y) reads source (x / 2, y / 2): (7,
  // 3) and (6, 2) both read the green (3, 1), while (5, 3) reads the red (2, 1).
  Graphics::Blit(src, big, mat, 22);
  EXPECT_EQ(big->GetPixel32(7, 3), Color32(0, 255, 0, 255));
  EXPECT_EQ(big->GetPixel32(6, 2), Color32(0, 255, 0, 255));
  EXPECT_EQ(big->GetPixel32(5, 3), Color32(255, 0, 0, 255));
  EXPECT_EQ(big->lastBlitMaterial(), mat);
  EXPECT_EQ(big->lastBlitPass(), 22);
  const BlitRecord& last = Graphics::lastBlit();
  EXPECT_EQ(last.source, src);
  EXPECT_EQ(last.destination, big);
  EXPECT_EQ(last.material, mat);
  EXPECT_EQ(last.pass, 22);
  EXPECT_EQ(Graphics::blitCount(), 2);

  // A plain copy afterwards clears the record; a texture can be the source.
  auto* tex = Object::New<Texture2D>(2, 2);
  tex->SetPixel32(0, 0, Color32(1, 2, 3, 4));
  Graphics::Blit(tex, big);
  EXPECT_EQ(big->lastBlitMaterial(), nullptr);
  EXPECT_EQ(big->GetPixel32(0, 0), Color32(1, 2, 3, 4));
  EXPECT_EQ(Graphics::lastBlit().sourceTexture, tex);

  // The cast gives the null source a type, as Blit takes textures as well as render textures.
  EXPECT_THROW(Graphics::Blit(static_cast<RenderTexture*>(nullptr), big), RenderError);
  // A material passed explicitly must not be null; a plain copy leaves the argument out.
  EXPECT_THROW(Graphics::Blit(src, big, nullptr), RenderError);
}

TEST_F(RenderTextureTest, TemporariesAreReusedAndAgeOut) {
  RenderTexture* a = RenderTexture::GetTemporary(32, 32);
  EXPECT_TRUE(a->IsCreated());
  EXPECT_TRUE(a->isTemporary());
  RenderTexture* b = RenderTexture::GetTemporary(32, 32);
  EXPECT_NE(a, b);  // a is still out
  RenderTexture::ReleaseTemporary(a);
  // A released temporary goes back to the pool and is handed out again for a request of the same
  // size.
  EXPECT_EQ(RenderTexture::GetTemporary(32, 32), a);
  EXPECT_NE(RenderTexture::GetTemporary(32, 32, 24), a);  // another depth
  // The second release finds the texture already in the pool, which gives a warning and no
  // exception.
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(a);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "already released"));
  auto* own = Object::New<RenderTexture>(4, 4);
  RenderTexture::ReleaseTemporary(own);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "is not a temporary"));
  RenderTexture::ReleaseTemporary(nullptr);

  // The refs turn false when their object is destroyed, so they can be tested afterwards where the
  // raw pointers could not. Only a is back in the pool at this point.
  Ref<RenderTexture> released = a;
  Ref<RenderTexture> held = b;
  driver.Step(20);
  EXPECT_FALSE(released);  // unused for a while: destroyed
  EXPECT_TRUE(held);       // still out
}

TEST_F(RenderTextureTest, ResetDropsTemporariesAndTheActiveTarget) {
  RenderTexture* t = RenderTexture::GetTemporary(8, 8);
  RenderTexture::active(t);
  // The temporary is still out and still the active target when the reset comes. Its pointer is
  // not used again.
  ResetEngine();
  EXPECT_EQ(RenderTexture::active(), nullptr);
  // Same size as before, so a stale pool entry would show up here as a dead texture or as a
  // warning on release.
  RenderTexture* fresh = RenderTexture::GetTemporary(8, 8);
  EXPECT_TRUE(IsAlive(fresh));
  RenderTexture::ReleaseTemporary(fresh);
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "ReleaseTemporary"));
}

TEST_F(RenderTextureTest, ShadersLoadAsResources) {
  std::string root = DataPath() + "/Resources";
  std::filesystem::create_directories(root + "/Base/Shaders");
  // Each unnamed stream closes at the end of its statement, so the files are complete on disk
  // before anything is loaded.
  std::ofstream(root + "/Base/Shaders/Glow.shader") << R"({"name": "Particles/Glow", "renderQueue": 3100})";
  std::ofstream(root + "/Base/Shaders/Plain.shader") << "{}";
  std::ofstream(root + "/Base/Shaders/Broken.shader") << R"({"name": 3})";
  resources::SetRoot(root);

  auto* glow = resources::Load<Shader>("Base/Shaders/Glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->name(), "Particles/Glow");
  EXPECT_EQ(glow->renderQueue(), 3100);
  // A second load of the same path returns the same object.
  EXPECT_EQ(resources::Load<Shader>("Base/Shaders/Glow"), glow);
  // A loaded shader is the content's own, not the one shared by name.
  EXPECT_NE(Shader::Find("Particles/Glow"), glow);
  // An empty object is valid: the name falls back to the resource path and the queue to the
  // transparent one.
  auto* plain = resources::Load<Shader>("Base/Shaders/Plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->name(), "Base/Shaders/Plain");
  EXPECT_EQ(plain->renderQueue(), Shader::kQueueTransparent);
  EXPECT_EQ(resources::Load<Shader>("Base/Shaders/Broken"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken"));
}

TEST_F(RenderTextureTest, TemplatesNameATargetTextureAsAnAsset) {
  std::string root = DataPath() + "/Resources";
  std::filesystem::create_directories(root + "/RT");
  // Depth is left out and comes back as 24. Unlike a shader, the texture is named by the last part
  // of its path.
  std::ofstream(root + "/RT/Portrait.rendertexture") << R"({"width": 256, "height": 128, "format": "RGB24"})";
  std::ofstream(root + "/RT/Broken.rendertexture") << R"({"width": 0, "height": 128})";
  resources::SetRoot(root);

  auto* rt = resources::Load<RenderTexture>("RT/Portrait");
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->name(), "Portrait");
  EXPECT_EQ(rt->width(), 256);
  EXPECT_EQ(rt->format(), RenderTextureFormat::RGB24);
  EXPECT_EQ(rt->depth(), 24);
  EXPECT_EQ(resources::Load<RenderTexture>("RT/Broken"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken"));

  nlohmann::json doc = nlohmann::json::parse(R"({
    "name": "PortraitRig", "tag": "MainCamera",
    "components": [{"type": "Camera", "fields": {
      "depth": 3, "clearFlags": "SolidColor", "backgroundColor": "#FF000080", "cullingMask": 32,
      "orthographic": true, "orthographicSize": 2.5, "fieldOfView": 40, "nearClipPlane": 0.1,
      "farClipPlane": 50, "rect": [0, 0, 0.5, 1],
      "targetTexture": {"asset": "RT/Portrait", "type": "RenderTexture"}}}]})");
  // No loader is passed, so the reference goes through the resources and yields the very object
  // loaded above.
  GameObject* go = templates::Build(doc, "rig.prefab", scenes::GetActiveScene());
  auto* cam = go->GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->targetTexture(), rt);
  EXPECT_FLOAT_EQ(cam->depth(), 3);
  EXPECT_EQ(cam->clearFlags(), CameraClearFlags::SolidColor);
  // The last two hex digits are alpha: 80 is 128.
  EXPECT_EQ(Color32(cam->backgroundColor()), Color32(255, 0, 0, 128));
  EXPECT_EQ(cam->cullingMask(), 32);
  EXPECT_TRUE(cam->orthographic());
  EXPECT_FLOAT_EQ(cam->orthographicSize(), 2.5f);
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 40);
  EXPECT_FLOAT_EQ(cam->nearClipPlane(), 0.1f);
  EXPECT_FLOAT_EQ(cam->farClipPlane(), 50);
  // Half of the target's 256 pixels, as the viewport rect is 0.5 wide.
  EXPECT_EQ(cam->pixelWidth(), 128);
  // The MainCamera tag in the template is what makes this the main camera.
  EXPECT_EQ(Camera::main(), cam);

  // A runtime target set in code is copied by Instantiate as the same object.
  auto* made = Object::New<RenderTexture>(64, 64);
  cam->targetTexture(made);
  auto* copy = Instantiate(cam);
  EXPECT_EQ(copy->targetTexture(), made);
  EXPECT_FLOAT_EQ(copy->orthographicSize(), 2.5f);
  driver.Step();
  // The viewport covers x 0..31 of the 64 pixels, so (10, 10) is inside it. The half-transparent
  // clear colour keeps its alpha in the target.
  EXPECT_EQ(made->GetPixel32(10, 10), Color32(255, 0, 0, 128));  // both rendered into it
  resources::SetRoot({});
}

}  // namespace
}  // namespace engine
