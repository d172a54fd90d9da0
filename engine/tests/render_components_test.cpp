// Post-processing settings per camera and the sprite renderer, set in code and from templates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/post_processing.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "engine/tests/math_support.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// Drives the post-processing volume and the sprite renderer through their accessors and through
// JSON templates, and reads the values back without stepping a frame. The template tests build an
// object into the active scene and then inspect a copy made by Instantiate, so a field lost in
// either step fails the check. Settings belong to one component, while the post-processing switch
// is global and the default sprite material is shared between renderers.
class RenderComponentsTest : public varel::testing::EngineTest {};

TEST_F(RenderComponentsTest, PostProcessingValuesAreKeptPerCamera) {
  auto* story = GameObject::Create("StoryCamera")->AddComponent<Camera>()->gameObject()->AddComponent<PostProcessVolume>();
  auto* photo = GameObject::Create("PhotoCamera")->AddComponent<Camera>()->gameObject()->AddComponent<PostProcessVolume>();
  EXPECT_FLOAT_EQ(story->contrast(), 1);
  EXPECT_EQ(story->quality(), PostProcessQuality::BestQuality);

  story->bloomIntensity(0.8f);
  story->bloomThreshold(1.11f);
  story->quality(PostProcessQuality::BestPerformance);
  photo->bloomIntensity(0.2f);
  photo->sharpen(0.5f);
  photo->contrast(1.2f);
  photo->brightness(0.9f);
  photo->saturation(1.5f);
  photo->vignette(0.3f);
  EXPECT_FLOAT_EQ(story->bloomIntensity(), 0.8f);
  EXPECT_FLOAT_EQ(story->bloomThreshold(), 1.11f);
  // Sharpen was set on the other camera's volume only, so this one still reads its default of 0.
  // The photo volume's threshold below is the same check in reverse.
  EXPECT_FLOAT_EQ(story->sharpen(), 0);
  EXPECT_FLOAT_EQ(photo->bloomIntensity(), 0.2f);
  EXPECT_FLOAT_EQ(photo->bloomThreshold(), 0.75f);
  EXPECT_FLOAT_EQ(photo->sharpen(), 0.5f);
  EXPECT_FLOAT_EQ(photo->contrast(), 1.2f);
  EXPECT_FLOAT_EQ(photo->brightness(), 0.9f);
  EXPECT_FLOAT_EQ(photo->saturation(), 1.5f);
  EXPECT_FLOAT_EQ(photo->vignette(), 0.3f);
  // GetComponent on the volume finds the camera beside it on the same object, and a component's
  // name is that of its object.
  EXPECT_EQ(photo->GetComponent<Camera>()->name(), "PhotoCamera");

  // The global switch turns every volume off without touching its values; a reset turns it back on.
  EXPECT_TRUE(photo->applied());
  PostProcessing::enabled(false);
  EXPECT_FALSE(photo->applied());
  EXPECT_FLOAT_EQ(photo->contrast(), 1.2f);
  PostProcessing::enabled(true);
  // With the global switch back on, the volume's own flag is enough to stop it applying: both have
  // to be on.
  photo->enabled(false);
  EXPECT_FALSE(photo->applied());
  // Switched off first so that the reset has something to restore. The volumes made above are not
  // touched after the reset.
  PostProcessing::enabled(false);
  ResetEngine();
  EXPECT_TRUE(PostProcessing::enabled());

  // From a template, copied by Instantiate.
  nlohmann::json doc = nlohmann::json::parse(R"({"name": "WindowCamera", "components": [
    {"type": "Camera"},
    {"type": "PostProcessVolume", "fields": {"quality": "Basic", "bloomIntensity": 0.2, "bloomThreshold": 1.06,
     "sharpen": 1, "contrast": 1.1, "brightness": 1.05, "saturation": 0.8, "vignette": 0.4}}]})");
  GameObject* go = templates::Build(doc, "window.prefab", scenes::GetActiveScene());
  auto* copy = Instantiate(go)->GetComponent<PostProcessVolume>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->quality(), PostProcessQuality::Basic);
  EXPECT_FLOAT_EQ(copy->bloomIntensity(), 0.2f);
  EXPECT_FLOAT_EQ(copy->bloomThreshold(), 1.06f);
  EXPECT_FLOAT_EQ(copy->sharpen(), 1);
  EXPECT_FLOAT_EQ(copy->contrast(), 1.1f);
  EXPECT_FLOAT_EQ(copy->brightness(), 1.05f);
  EXPECT_FLOAT_EQ(copy->saturation(), 0.8f);
  EXPECT_FLOAT_EQ(copy->vignette(), 0.4f);
}

TEST_F(RenderComponentsTest, SpriteRendererBoundsFollowSpriteTransformAndFlips) {
  auto* tex = Object::New<Texture2D>(256, 128);
  // 200 x 100 pixels at 100 per unit: 2 x 1 units, pivot a quarter in from the left, at the bottom.
  Sprite* sprite = Sprite::Create(tex, Rect{0, 0, 200, 100}, {0.25f, 0}, 100);
  auto* go = GameObject::Create("Card");
  auto* r = go->AddComponent<SpriteRenderer>();
  // Without a sprite the bounds have no size.
  EXPECT_EQ(r->bounds().size(), Vector3::zero());
  r->sprite(sprite);
  EXPECT_EQ(r->size(), (Vector2{2, 1}));
  ExpectNear(r->localBounds().min(), {-0.5f, 0, 0});
  ExpectNear(r->localBounds().max(), {1.5f, 1, 0});

  // Local bounds are scaled, then moved: x runs from 10 - 0.5 * 2 = 9 to 10 + 1.5 * 2 = 13, and y
  // from 20 to 20 + 1 * 3 = 23.
  go->transform()->position({10, 20, 5});
  go->transform()->localScale({2, 3, 1});
  ExpectNear(r->bounds().min(), {9, 20, 5});
  ExpectNear(r->bounds().max(), {13, 23, 5});
  ExpectNear(r->bounds().center, {11, 21.5f, 5});

  r->flipX(true);  // mirrored about the pivot
  ExpectNear(r->localBounds().min(), {-1.5f, 0, 0});
  ExpectNear(r->localBounds().max(), {0.5f, 1, 0});
  // The pivot is at the bottom edge, so flipping y moves the whole sprite below it: 0..1 becomes
  // -1..0.
  r->flipY(true);
  ExpectNear(r->localBounds().min(), {-1.5f, -1, 0});

  go->transform()->localScale({1, 1, 1});
  // A quarter turn maps (x, y) to (-y, x). Local x of -0.5..1.5 becomes world y 19.5..21.5, and
  // local y of 0..1 becomes world x 9..10. Scale and flips are put back to plain values so that
  // only the rotation counts.
  go->transform()->rotation(Quaternion::Euler(0, 0, 90));  // x goes to y
  r->flipX(false);
  r->flipY(false);
  ExpectNear(r->bounds().min(), {10 - 1, 20 - 0.5f, 5});
  ExpectNear(r->bounds().max(), {10, 20 + 1.5f, 5});

  // Sliced: the size set here instead of the sprite's.
  r->drawMode(SpriteDrawMode::Sliced);
  // The pivot stays a fraction of the new size: a quarter of 4 is 1, so x runs from -1 to 3.
  r->size({4, 2});
  EXPECT_EQ(r->size(), (Vector2{4, 2}));
  ExpectNear(r->localBounds().max(), {3, 2, 0});
}

TEST_F(RenderComponentsTest, SpriteRendererMaterialsSharedAndOwn) {
  auto* a = GameObject::Create("A")->AddComponent<SpriteRenderer>();
  auto* b = GameObject::Create("B")->AddComponent<SpriteRenderer>();
  // Renderers that were given no material hand out one common default, so a change made to it
  // would show on both.
  Material* shared = a->sharedMaterial();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->shader()->name(), "Sprites/Default");
  EXPECT_EQ(b->sharedMaterial(), shared);

  // Asking for the renderer's own material makes a separate one and puts it in the shared slot
  // too, which is why sharedMaterial() returns it afterwards.
  Material* own = a->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(a->material(), own);  // made once
  EXPECT_EQ(a->sharedMaterial(), own);
  own->SetFloat("_CutValue", 0.5f);
  EXPECT_FALSE(b->sharedMaterial()->HasProperty("_CutValue"));

  Material* card = Material::Create("Custom/Card");
  a->sharedMaterial(card);
  EXPECT_EQ(a->sharedMaterial(), card);
  // Assigning a shared material ends the use of the earlier own one. The next material() call
  // makes a new one from the card, with the same shader.
  Material* second = a->material();
  EXPECT_NE(second, card);
  EXPECT_EQ(second->shader(), card->shader());
}

TEST_F(RenderComponentsTest, SpriteRendererFieldsFromATemplate) {
  auto* tex = Object::New<Texture2D>(64, 64);
  Sprite* sprite = Sprite::Create(tex, Rect{0, 0, 64, 32});
  Material* mat = Material::Create("Custom/Card");
  // Resolves the template's asset references by path alone. The material entry names no type, and
  // the type and remaining argument are ignored here.
  AssetLoaderHook loader = [&](const std::string& path, const std::string&, const std::string&) -> Object* {
    if (path == "Cards/back") return sprite;
    if (path == "Cards/mat") return mat;
    return nullptr;
  };
  nlohmann::json doc = nlohmann::json::parse(R"({"name": "Card", "components": [{"type": "SpriteRenderer",
    "fields": {"sprite": {"asset": "Cards/back", "type": "Sprite"}, "color": [1, 0, 0, 0.5], "flipX": true,
    "flipY": true, "sortingOrder": 7, "sortingLayerName": "Effects", "material": {"asset": "Cards/mat"},
    "drawMode": "Tiled", "size": [3, 4]}}]})");
  GameObject* go = templates::Build(doc, "card.prefab", scenes::GetActiveScene(), loader);
  auto* r = Instantiate(go)->GetComponent<SpriteRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->sprite(), sprite);
  // Alpha 0.5 is 127.5 of 255 and rounds up to 128.
  EXPECT_EQ(Color32(r->color()), Color32(255, 0, 0, 128));
  EXPECT_TRUE(r->flipX());
  EXPECT_TRUE(r->flipY());
  EXPECT_EQ(r->sortingOrder(), 7);
  EXPECT_EQ(r->sortingLayerName(), "Effects");
  EXPECT_EQ(r->sharedMaterial(), mat);
  EXPECT_EQ(r->drawMode(), SpriteDrawMode::Tiled);
  // The sprite is twice as wide as it is high, so 3 x 4 can only come from the template's size
  // field, which counts because the draw mode is Tiled.
  EXPECT_EQ(r->size(), (Vector2{3, 4}));
}

}  // namespace
}  // namespace engine
