// The model stage the client carries: its template, as the game manager brings it in, loads every role that
// has a model with its cut-in, shows one role through the render-texture camera and takes the portraits.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/characters/magic_positions.h"
#include "game/models/live2_d_capture.h"
#include "game/models/model_portraits.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Each test gets a stage built from the real template rather than by hand, so a reference lost in
// the template fails here. Both pointers are plain and own nothing.
class StoryModelStageTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The root comes first because the template's path below is relative to it.
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/Live2DCapture");
    ASSERT_NE(prefab, nullptr);
    made = engine::Instantiate(prefab);
    // Taken from the singleton and not from the new object, so that the test can check that both
    // lead to the same component.
    stage = Live2DCapture::gi().get();
  }

  engine::GameObject* made = nullptr;
  Live2DCapture* stage = nullptr;
};

TEST_F(StoryModelStageTest, TheTemplateLoadsEveryRoleShowsOneAndTakesThePortraits) {
  ASSERT_NE(stage, nullptr) << "the stage registers itself when it is made";
  EXPECT_EQ(stage, made->GetComponent<Live2DCapture>());
  ASSERT_TRUE(stage->Live2DCameraWithRenderTexture && stage->Live2DCameraWithoutRenderTexture &&
              stage->PhotographTakeCamera && stage->CutInCamera && stage->BGSprite && stage->BottomMaskSprite &&
              stage->ClothChangeParticle && stage->FrontParticle && stage->BackParticle && stage->photoTaker);
  ASSERT_TRUE(stage->lowResRenderTexture && stage->highResRenderTexture);
  EXPECT_EQ(stage->shotTranforms.size(), 8u);
  EXPECT_NE(stage->BottomMaskSprite->sprite(), nullptr) << "mask 1 is shown from the start";
  // The camera starts switched off; showing a role further down is what turns it on.
  EXPECT_FALSE(stage->Live2DCameraWithRenderTexture->gameObject()->activeSelf());

  std::vector<float> progress;
  stage->Init([&](float p) { progress.push_back(p); });
  // Loading reports through the callback over several steps, so the wait is bounded and tests for
  // an empty list before it reads the last value. The callback writes to a local vector, which has
  // to live until loading ends.
  driver.StepUntil([&] { return !progress.empty() && progress.back() >= 100; }, 200);
  ASSERT_FALSE(progress.empty());
  EXPECT_FLOAT_EQ(progress.back(), 100);
  for (int role : MagicPositions::CurrentHaveRoles) {
    SCOPED_TRACE(role);
    ASSERT_NE(stage->GetRoleObject(role), nullptr);
    EXPECT_EQ(stage->GetRoleObject(role)->name(), "Role" + std::to_string(role));
    EXPECT_NE(stage->GetCutInGameObject(role), nullptr);
  }
  // Role 7 stands for a role without a model: the lookup answers null, and the next check wants no
  // error logged about it.
  EXPECT_EQ(stage->GetRoleObject(7), nullptr);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Live2D"));

  // Opening selects role 2 alone, then the holder call brings in the render-texture camera. Role 1
  // was loaded too, so its inactive holder shows that the others stay hidden.
  stage->OpenTheOnlyLive2D(2, Live2DCapture::BGType::Main, 1);
  stage->SetLive2DHolderWithRenderTexture(2, {0, -1, 0, 2}, true);
  EXPECT_TRUE(stage->GetRoleHolder(2)->activeSelf());
  EXPECT_TRUE(stage->GetRoleObject(2)->activeSelf());
  EXPECT_FALSE(stage->GetRoleHolder(1)->activeSelf());
  EXPECT_TRUE(stage->Live2DCameraWithRenderTexture->isActiveAndEnabled());
  EXPECT_EQ(stage->GetRenderTexture(2), stage->highResRenderTexture.get());
  // The camera is placed per role: its holder takes the local position of role 2's own capture
  // holder.
  EXPECT_EQ(stage->CameraHolder->localPosition(), stage->GetLive2DCaptureHolder(2)->transform()->localPosition());

  // No step follows, so the portraits have to be ready when the call returns, including those of
  // roles that are hidden at the time.
  stage->UpdateSprites(nullptr, true);
  for (int role : MagicPositions::CurrentHaveRoles) EXPECT_NE(stage->GetAvatarById(role), nullptr) << role;
  EXPECT_EQ(stage->GetAvatarById(7), nullptr);
  // Role 2 was on show when the portraits were taken, so its model must end up under its own
  // holder again or the screen showing it would lose it.
  EXPECT_EQ(stage->GetRoleObject(2)->transform()->parent(), stage->GetRoleHolder(2)->transform()) << "given back";
}

}  // namespace
}  // namespace varel::game
