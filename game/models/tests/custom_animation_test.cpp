// Custom animations on a model's five-layer animator: entries by delay, the correction step, a new one
// dropping the last one's pending entries; the reset behaviours' motion defaults and weight fades.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets/resources.h"
#include "game/models/custom_animation_player.h"
#include "game/models/role_motions.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Plays custom animations and reset behaviours on an animator assembled in code, and checks the
// parameters and layer weights they leave behind. A test calls MakeAnimator first, which also puts
// the player on the same object, then starts an animation or a state and steps frames before it
// reads the animator. The order of this array is the layer index used throughout, so Body is 1 and
// Emo is 3.
const char* const kLayers[] = {"Animation", "Body", "Head", "Emo", "Face"};

class CustomAnimationTest : public varel::testing::GameTest {
 protected:
  // Every layer has its motion and speed parameters and an "Idle" state; a layer may carry a second
  // state "Reset" with the named behaviour. Layers start at weight 0.
  engine::Animator* MakeAnimator(const std::vector<std::pair<int, std::string>>& resets = {},
                                 const std::string& extraLayer = "") {
    auto* controller = engine::Object::New<engine::AnimatorController>();
    std::vector<std::string> names(std::begin(kLayers), std::end(kLayers));
    if (!extraLayer.empty()) names.push_back(extraLayer);
    for (const std::string& name : names) {
      // The motion parameter has the layer's own name and the speed parameter adds "Speed" to it,
      // as in "Head" and "HeadSpeed"; the tests read results by these names.
      controller->AddInt(name, 0);
      controller->AddFloat(name + "Speed", 0);
      // Layers are added in name order, so the returned index runs 0 to 4 and an extra layer gets
      // 5. The resets list is matched against this index.
      int layer = controller->AddLayer(name, 0);
      engine::AnimatorState idle;
      idle.name = "Idle";
      idle.loop = true;
      controller->AddState(layer, idle);
      for (const auto& [at, behaviour] : resets)
        if (at == layer) {
          engine::AnimatorState reset;
          reset.name = "Reset";
          reset.loop = true;
          reset.behaviours = {behaviour};
          controller->AddState(layer, reset);
        }
    }
    auto* model = engine::GameObject::Create("Role3");
    auto* animator = model->AddComponent<engine::Animator>();
    animator->controller(controller);
    player = model->AddComponent<CustomAnimationPlayer>();
    return animator;
  }
  static CustomAnimation Anime(int role, std::vector<SingleAnime> entries) {
    CustomAnimation made;
    made.roleID = role;
    made.SingleAnimes = std::move(entries);
    return made;
  }
  // The flag ends up in the layer's motion parameter and the speed in its speed parameter; the
  // offset is the delay in seconds from the start of the animation.
  static SingleAnime Entry(LayerName layer, int flag, float speed, float offset) {
    SingleAnime entry;
    entry.LayerName = layer;
    entry.Flag = flag;
    entry.PlaySpeed = speed;
    entry.PlayOffset = offset;
    return entry;
  }
  // Adding 0.5 before the cast rounds to the nearest frame count, so a quotient just under a whole
  // number does not lose a frame: 0.15 s gives 3 frames and 0.6 s gives 12.
  void Seconds(float seconds) { driver.StepDelta(0.05f, static_cast<int>(seconds / 0.05f + 0.5f)); }

  CustomAnimationPlayer* player = nullptr;
};

TEST_F(CustomAnimationTest, EntriesApplyAfterTheirDelaysAndALaterOneOnTheSameLayerWins) {
  engine::Animator* animator = MakeAnimator();
  player->PlayACustomAnimation(Anime(3, {Entry(LayerName::Head, 4, 1.5f, 0), Entry(LayerName::Head, 6, 2, 1),
                                         Entry(LayerName::Emo, 5, 1, 0.5f)}));
  Seconds(0.1f);
  EXPECT_EQ(animator->GetInteger("Head"), 4);
  EXPECT_FLOAT_EQ(animator->GetFloat("HeadSpeed"), 1.5f);
  EXPECT_EQ(animator->GetInteger("Emo"), 0);
  // This makes 0.6 s in all, past the Emo delay of 0.5 s. The next half second reaches 1.1 s, past
  // the second Head entry's delay of 1 s.
  Seconds(0.5f);
  EXPECT_EQ(animator->GetInteger("Emo"), 5);
  Seconds(0.5f);
  EXPECT_EQ(animator->GetInteger("Head"), 6);
  EXPECT_FLOAT_EQ(animator->GetFloat("HeadSpeed"), 2);
  EXPECT_EQ(player->roleID, 3);

  // A new one drops what the last one still had to apply; values already set stay.
  player->PlayACustomAnimation(Anime(2, {Entry(LayerName::Body, 1, 1, 0.5f)}));
  // The empty animation replaces the Body entry before its 0.5 s have passed, so a full second
  // later Body is still 0. Its role id is taken over even though it has no entries.
  player->PlayACustomAnimation(Anime(2, {}));
  Seconds(1);
  EXPECT_EQ(animator->GetInteger("Body"), 0);
  EXPECT_EQ(animator->GetInteger("Head"), 6);
  EXPECT_EQ(player->roleID, 2);
}

TEST_F(CustomAnimationTest, AMotionThatNeedsItTakesTheRoleNormalMotionFirst) {
  engine::Animator* animator = MakeAnimator();
  // Default flags: no correction.
  player->PlayACustomAnimation(Anime(3, {Entry(LayerName::Animation, 3, 0.5f, 0)}));
  Seconds(0.05f);
  EXPECT_EQ(animator->GetInteger("Animation"), 3);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "进入修正"));

  // With this flag set, the same motion runs in two steps: one frame in, the layer has the normal
  // motion 37 at speed 1, and by 0.2 s it has motion 3 at its own speed of 0.5.
  player->conditionFlags[3] = 3;
  player->PlayACustomAnimation(Anime(3, {Entry(LayerName::Animation, 3, 0.5f, 0)}));
  Seconds(0.05f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "进入修正"));
  EXPECT_EQ(animator->GetInteger("Animation"), 37);
  EXPECT_FLOAT_EQ(animator->GetFloat("AnimationSpeed"), 1);
  Seconds(0.15f);
  EXPECT_EQ(animator->GetInteger("Animation"), 3);
  EXPECT_FLOAT_EQ(animator->GetFloat("AnimationSpeed"), 0.5f);
  // What is remembered is the motion that was asked for, 3, and not the 37 played ahead of it. The
  // next animation's correction depends on this value.
  EXPECT_EQ(player->advanceAnimationInAnimaitonLayer(), 3);

  // The last motion needs it too: the next motion is corrected even though it needs none itself.
  player->PlayACustomAnimation(Anime(1, {Entry(LayerName::Animation, 20, 1, 0)}));
  // The normal motion differs by role: 37 for role 3 above, 1 for role 1 here.
  Seconds(0.05f);
  EXPECT_EQ(animator->GetInteger("Animation"), 1);
  Seconds(0.15f);
  EXPECT_EQ(animator->GetInteger("Animation"), 20);

  // A role outside the table has no normal motion: the correction is skipped.
  player->advanceAnimationInAnimaitonLayer(3);
  // The remembered motion was just put back to 3, so a correction would be due. Motion 7 being
  // there after a single frame shows that none was inserted.
  player->PlayACustomAnimation(Anime(12, {Entry(LayerName::Animation, 7, 1, 0)}));
  Seconds(0.05f);
  EXPECT_EQ(animator->GetInteger("Animation"), 7);

  for (int flag : {-2, 0, 9, 100}) EXPECT_FALSE(player->IsNeedNormalClip(flag)) << flag;
}

TEST_F(CustomAnimationTest, AssetsLoadFromTheBuiltInResourcesAndAMissingOneIsLogged) {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/game/models/tests/fixtures/Resources");
  ResourceManager::Create(true);
  engine::Animator* animator = MakeAnimator();
  player->m_CAT2SO = CAT2SO::Load("CATs/R3 nod");
  ASSERT_NE(player->m_CAT2SO, nullptr);
  EXPECT_EQ(player->m_CAT2SO->customAnimation.SingleAnimes.size(), 2u);
  player->testCustomA();
  // Long enough for both entries of the asset to apply, so Head and Emo can be checked together.
  Seconds(0.6f);
  EXPECT_EQ(animator->GetInteger("Head"), 4);
  EXPECT_EQ(animator->GetInteger("Emo"), 5);
  EXPECT_EQ(CAT2SO::Load("CATs/none"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no custom animation at CATs/none"));
  EXPECT_EQ(CAT2SO::Load("../CATs/R3 nod"), nullptr);
}

TEST_F(CustomAnimationTest, ResetStatesPutTheMotionBackAndFadeTheLayerInABoundedNumberOfFrames) {
  struct Case {
    const char* behaviour;
    int layer;
    float from, frame;
    float to;
    int frames;
  };
  // The fade goes by time and not by frames: 28 frames of 1/60 s and 14 frames of 1/30 s both come
  // to about 0.47 s. Head and Body rise from 0 to 1, while the Emo layer falls from 1 to 0.
  for (const Case& c : {Case{"HeadToDefault", 2, 0, 1 / 60.0f, 1, 28}, Case{"BodyToDefault", 1, 0, 1 / 30.0f, 1, 14},
                        Case{"AnimationNullToDefault", 3, 1, 1 / 60.0f, 0, 28}}) {
    SCOPED_TRACE(c.behaviour);
    engine::Animator* animator = MakeAnimator({{c.layer, c.behaviour}});
    animator->SetInteger(kLayers[c.layer], 9);
    animator->SetLayerWeight(c.layer, c.from);
    animator->Play("Reset", c.layer, 0);
    driver.StepDelta(c.frame);
    // Entering the state is enough to replace the 9 with -1. This first frame is not part of the
    // frame count below.
    EXPECT_EQ(animator->GetInteger(kLayers[c.layer]), -1);
    int frames = 0;
    // The Head and Body cases are found through LayerRiseToDefault. The last line is reached only
    // in the remaining case, whose Reset state carries AnimationNullToDefault, so the pointer is
    // not checked.
    auto fading = [&] {
      if (auto* b = animator->GetBehaviour<LayerRiseToDefault>()) return b->IsEnter;
      return animator->GetBehaviour<AnimationNullToDefault>()->IsEnter;
    };
    // The cap of 100 turns a fade that never ends into a failed frame count instead of an endless
    // loop.
    while (fading() && frames < 100) {
      driver.StepDelta(c.frame);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    // The fade may stop within 0.01 of its target, so the five extra frames are compared with the
    // weight actually reached and not with the ideal one.
    const float settled = animator->GetLayerWeight(c.layer);
    EXPECT_NEAR(settled, c.to, 0.01f);
    driver.StepDelta(c.frame, 5);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(c.layer), settled) << "left alone once settled";
  }

  // Another layer's name sets nothing; the motion default on its own.
  engine::Animator* animator = MakeAnimator({{5, "AnimationNullToDefault"}, {0, "AnimationToDefault"}}, "Extra");
  // Both parameters start at the same 4, so the one frame below tells the behaviours apart: Extra
  // keeps its value and Animation goes to -1.
  animator->SetInteger("Extra", 4);
  animator->SetInteger("Animation", 4);
  animator->Play("Reset", 5, 0);
  animator->Play("Reset", 0, 0);
  driver.StepDelta(1 / 60.0f);
  EXPECT_EQ(animator->GetInteger("Extra"), 4);
  EXPECT_EQ(animator->GetInteger("Animation"), -1);
}

TEST_F(CustomAnimationTest, TheMotionTableListsEachRoleLayerByLayer) {
  // The leading :: is needed. Inside varel::game the plain name means the struct with one role's
  // motions, which has no options().
  const auto& table = ::RoleMotions::options();
  size_t all = 0;
  for (const auto& entry : table)
    for (const auto& layer : entry) all += layer.size();
  EXPECT_EQ(all, 151u);
  EXPECT_EQ(table[1][0].front(), "role1_idle_loop_9");
  // Entry 2, layer 3 (Emo), eighth name. The part after the last "_" is the length, here 0.333 s.
  EXPECT_EQ(table[2][3][7], "emo_serious__0.333");
  EXPECT_TRUE(table[3][2].empty());
  EXPECT_TRUE(table[8][4].empty());
}

}  // namespace
}  // namespace varel::game
