// The small animation components: spin, sprite flashing, the periodic wiggle, the success pop-up, the
// delayed timeline start with focus delays, the empty-list hint and the touch trail.
#include <nlohmann/json.hpp>

#include <cmath>

#include "config/text_db.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/anim/timeline.h"
#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"
#include "ui/widgets/box_shaking.h"
#include "ui/widgets/cirt_anime.h"
#include "ui/widgets/click_traill.h"
#include "ui/widgets/empty_duve_helper.h"
#include "ui/widgets/on_focus_change_delay.h"
#include "ui/widgets/self_rotate.h"
#include "ui/widgets/spine_anim_replay.h"
#include "ui/widgets/sprite_flashing.h"
#include "ui/widgets/success_anime.h"
#include "ui/widgets/timeline_delay.h"

namespace varel::testing {
namespace {

using namespace varel::game;

class SmallAnimationsTest : public GameTest {
 protected:
  // The turn about z as a signed angle, so that a swing to the negative side tests as less than
  // zero instead of near 360.
  static float TurnZ(engine::GameObject* go) {
    float z = go->transform()->localEulerAngles().z;
    return z > 180 ? z - 360 : z;
  }
  engine::Sprite* NewSprite() {
    // A new texture and sprite on each call, so two sprites can be told apart by pointer.
    return engine::Sprite::Create(engine::Object::New<engine::Texture2D>(4, 4), {0, 0, 4, 4});
  }
  // A timeline player whose plays are counted (each ends within a frame unless longer).
  engine::TimelinePlayer* Player(engine::GameObject* go, int* plays, double seconds = 0.05) {
    auto* player = go->AddComponent<engine::TimelinePlayer>();
    // Playing on awake is off so that a counted play comes from the component under test, and game
    // time makes the player follow the driver's steps.
    player->playOnAwake(false);
    auto* asset = engine::Object::New<engine::TimelineAsset>();
    asset->duration(seconds);
    player->asset(asset);
    player->timeUpdateMode(engine::TimelineUpdateMode::GameTime);
    *plays = 0;
    // Counts when a play stops, not when it starts, so a test has to step past the duration before
    // it reads the count. The counter is zeroed just above, which lets callers pass an
    // uninitialised int.
    player->stopped.Add([plays](engine::TimelinePlayer*) { ++*plays; });
    return player;
  }
};

TEST_F(SmallAnimationsTest, SelfRotateTurnsByItsSpeedPerSecond) {
  engine::GameObject* go = engine::GameObject::Create("Spinner");
  go->AddComponent<SelfRotate>();
  driver.StepDelta(1.0f / 60);
  // The speed is 10 degrees a second: one frame of 1/60 s turns 0.167 degrees, and 60 frames make
  // the full 10.
  EXPECT_NEAR(TurnZ(go), 10.0f / 60, 1e-4f);
  driver.StepDelta(1.0f / 60, 59);
  EXPECT_NEAR(TurnZ(go), 10, 1e-2f);
}

TEST_F(SmallAnimationsTest, SpriteFlashingSwapsOncePerFrameAndCarriesTheRest) {
  engine::GameObject* go = engine::GameObject::Create("Flash", true);
  auto* image = go->AddComponent<engine::Image>();
  auto* flashing = go->AddComponent<SpriteFlashing>();
  flashing->OrgSprite = NewSprite();
  flashing->PressedSprite = NewSprite();
  // The component was enabled when it was added, before it had sprites. Switching the object off
  // and on runs the enable again with both in place.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(image->sprite(), flashing->OrgSprite.get());
  driver.StepDelta(0.2f);
  EXPECT_EQ(image->sprite(), flashing->OrgSprite.get());
  driver.StepDelta(0.1f);  // 0.3 s
  EXPECT_EQ(image->sprite(), flashing->PressedSprite.get());
  driver.StepDelta(0.25f);  // 0.55 s
  EXPECT_EQ(image->sprite(), flashing->OrgSprite.get());
  // The swap comes every 0.25 s and the remainder is carried over. The timer stood at 0.05, so
  // this frame brings it to 0.65; one swap takes off 0.25 and leaves 0.40. A second swap in the
  // same frame would show OrgSprite again and leave 0.15.
  driver.StepDelta(0.6f);
  EXPECT_EQ(image->sprite(), flashing->PressedSprite.get());
  EXPECT_NEAR(flashing->Timer, 0.05f + 0.35f, 1e-4f);
}

TEST_F(SmallAnimationsTest, BoxShakingWigglesOnEveryFourthHalfSecondFrame) {
  engine::GameObject* go = engine::GameObject::Create("Box");
  auto* box = go->AddComponent<BoxShaking>();
  driver.StepDelta(0.5f, 3);
  // Exactly 1.5 does not start the wiggle; the timer has to pass it. The next frame reaches 1.55,
  // which resets the timer and starts the turn.
  EXPECT_FLOAT_EQ(box->timer, 1.5f);
  EXPECT_NEAR(TurnZ(go), 0, 1e-4f);
  driver.StepDelta(0.05f);  // the fourth frame of 0.5 s would be 2.0 > 1.5: here 1.55
  EXPECT_FLOAT_EQ(box->timer, 0);
  // Measured from the start of the wiggle: turned one way at 0.05 s, the other way at 0.2 s and
  // back upright by 0.5 s.
  driver.StepDelta(0.05f);
  EXPECT_GT(TurnZ(go), 0);
  driver.StepDelta(0.05f, 3);
  EXPECT_LT(TurnZ(go), 0);
  driver.StepDelta(0.05f, 6);
  EXPECT_NEAR(TurnZ(go), 0, 1e-3f);
}

TEST_F(SmallAnimationsTest, TheSuccessPopUpShowsHoldsAndHides) {
  engine::GameObject* go = engine::GameObject::Create("Success");
  engine::GameObject* picture = engine::GameObject::Create("Picture");
  auto* anime = go->AddComponent<SuccessAnime>();
  anime->image = picture->transform();
  anime->delayTime = 1;
  anime->testSuccessAnime();
  // The picture is shrunk to nothing at once, before the delay begins, so it cannot be seen while
  // waiting.
  EXPECT_EQ(picture->transform()->localScale().x, 0);
  driver.StepDelta(0.05f, 19);  // 0.95 s
  EXPECT_EQ(picture->transform()->localScale().x, 0);
  driver.StepDelta(0.05f, 2);  // 1.05 s
  EXPECT_GT(picture->transform()->localScale().x, 0);
  driver.StepDelta(0.05f, 9);  // 1.5 s
  // The growth that began after the 1 s delay has finished by 1.5 s. Full size is then held up to
  // at least 2.8 s, and at 2.95 s the scale is exactly 0 again.
  EXPECT_NEAR(picture->transform()->localScale().x, SuccessAnime::kFullScale, 1e-3f);
  driver.StepDelta(0.05f, 26);  // 2.8 s
  EXPECT_NEAR(picture->transform()->localScale().y, SuccessAnime::kFullScale, 1e-3f);
  driver.StepDelta(0.05f, 3);  // 2.95 s
  EXPECT_EQ(picture->transform()->localScale().z, 0);
}

TEST_F(SmallAnimationsTest, TimelineDelayWaitsForItsCallWhenAskedAndFocusChangesSetTheDelays) {
  engine::GameObject* list = engine::GameObject::Create("List");
  auto* focus = list->AddComponent<OnFocusChangeDelay>();
  int plays[3];
  TimelineDelay* delays[3];
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* entry = engine::GameObject::Create(std::to_string(i + 1));
    entry->transform()->SetParent(list->transform(), false);
    // Inactive while it is set up, because enabling starts the delay and reads NeedInit and
    // DelayTime. Set later, the values would miss that first start.
    entry->SetActive(false);
    Player(entry, &plays[i]);
    delays[i] = entry->AddComponent<TimelineDelay>();
    delays[i]->NeedInit = i == 0;
    delays[i]->DelayTime = 0.5f;
    entry->SetActive(true);
  }
  // These 0.8 s cover the 0.5 s delay and the 0.05 s timeline of the second entry. The first has
  // the same delay but NeedInit holds it back.
  driver.StepDelta(0.1f, 8);
  EXPECT_EQ(plays[0], 0) << "waits for its call";
  EXPECT_EQ(plays[1], 1);
  // The call supplies its own delay in place of the 0.5 set earlier; 0.4 s is enough for the 0.2 s
  // wait and the play.
  delays[0]->InitDelayTimeAndPlay(0.2f);
  driver.StepDelta(0.1f, 4);
  EXPECT_EQ(plays[0], 1);

  // The number is matched to the entries counted from 1, so 3 is delays[2]. That entry gets no
  // delay, and its siblings get 0.3.
  focus->ChangeDelay(3);
  EXPECT_FLOAT_EQ(delays[0]->DelayTime, 0.3f);
  EXPECT_FLOAT_EQ(delays[1]->DelayTime, 0.3f);
  EXPECT_FLOAT_EQ(delays[2]->DelayTime, 0);
  focus->ChangeDelay(9);  // no such child: every delay 0.3
  EXPECT_FLOAT_EQ(delays[2]->DelayTime, 0.3f);
}

TEST_F(SmallAnimationsTest, TheEmptyHintShowsItsTextAndPlaysOnTheNextFrame) {
  TextDB::Create();
  // The doubled backslash puts a backslash and the letter n into the text, not a line break.
  // SetTextID shows the two characters as they are, while SetReturnTextID turns them into a real
  // break. Id 6 is not in the table and gives an empty text.
  TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 5}, {"Text", "Nothing\\nhere"}}}}});
  engine::GameObject* go = engine::GameObject::Create("Empty", true);
  auto* hint = go->AddComponent<ui::EmptyDUVEHelper>();
  hint->tipsText = go->AddComponent<engine::Text>();
  int plays = 0;
  // Ten seconds long, so the timeline is still playing when its state is checked.
  hint->TipsPlayable = Player(go, &plays, 10);
  auto* mascot = go->AddComponent<engine::SkeletonAnimation>();
  mascot->animations = {{"idle", 2.0f}, {"wink", 0.5f}};
  mascot->SetAnimation(0, "idle", true);
  hint->mascot = mascot;
  hint->SetTextID(5);
  EXPECT_EQ(hint->tipsText->text(), "Nothing\\nhere");
  hint->SetReturnTextID(5);
  EXPECT_EQ(hint->tipsText->text(), "Nothing\nhere");
  hint->SetTextID(6);
  EXPECT_EQ(hint->tipsText->text(), "");

  // Play waits for the next frame: right after the call the timeline is still stopped and the
  // mascot idle, and one step both starts them and completes the task.
  engine::Task<void> play = hint->Play();
  EXPECT_EQ(hint->TipsPlayable->state(), engine::TimelineState::Stopped);
  EXPECT_EQ(mascot->AnimationName(), "idle");
  driver.Step();
  EXPECT_TRUE(play.IsCompleted());
  EXPECT_EQ(hint->TipsPlayable->state(), engine::TimelineState::Playing);
  // One wink, held at its end.
  EXPECT_EQ(mascot->AnimationName(), "wink");
  EXPECT_FALSE(mascot->GetCurrent(0)->loop);
  // Ten steps of 0.1 s are well past the 0.5 s wink, so a return to idle would have shown by now.
  driver.Step(10);
  EXPECT_TRUE(mascot->GetCurrent(0)->complete);
  EXPECT_EQ(mascot->AnimationName(), "wink");
}

TEST_F(SmallAnimationsTest, CirtAnimeMovesToTheTemplateTweensEndAfterItsDelayOnEachEnable) {
  engine::GameObject* go = engine::GameObject::Create("Arrow");
  go->SetActive(false);
  auto* settings = go->AddComponent<engine::TweenAnimation>();
  // The tween component serves as the source of the end point, duration and delay, and it is
  // filled before the object is enabled.
  settings->endValueV3 = {0, 100, 0};
  settings->duration = 1;
  settings->delay = 0.5f;
  go->AddComponent<CirtAnime>();
  go->SetActive(true);
  driver.Step(5);  // 0.5 s: the delay
  EXPECT_NEAR(go->transform()->localPosition().y, 0, 1e-3f);
  // Ten frames for the 1 s move and one to spare. The second enable below takes the delay and the
  // move together, 5 + 11 = 16.
  driver.Step(11);
  EXPECT_NEAR(go->transform()->localPosition().y, 100, 1e-3f);
  // Enabled again from elsewhere: the same move again, from where it is put.
  go->SetActive(false);
  // Moved back while inactive, so the second run has a distance to cover; left at 100, it could
  // pass without moving.
  go->transform()->localPosition({0, 0, 0});
  go->SetActive(true);
  driver.Step(16);
  EXPECT_NEAR(go->transform()->localPosition().y, 100, 1e-3f);

  // Without the tween settings it only logs.
  engine::GameObject* bare = engine::GameObject::Create("Bare");
  // The object is active, so adding the component enables it at once and the error is logged
  // without a step.
  bare->AddComponent<CirtAnime>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no tween animation"));
}

TEST_F(SmallAnimationsTest, SpineAnimReplayReplaysTheStartingAnimationOnceOnEachEnable) {
  engine::GameObject* go = engine::GameObject::Create("Figure");
  go->SetActive(false);
  auto* anim = go->AddComponent<engine::SkeletonAnimation>();
  anim->animations = {{"appear", 1.0f}, {"idle", 2.0f}};
  anim->AnimationName("appear");
  // The component is set to loop, which makes the non-looping track after enabling the replay's
  // work.
  anim->loop = true;
  auto* replay = go->AddComponent<SpineAnimReplay>();
  go->SetActive(true);
  EXPECT_EQ(replay->defaulAnimName, "appear");
  ASSERT_NE(anim->GetCurrent(0), nullptr);
  EXPECT_FALSE(anim->GetCurrent(0)->loop) << "replayed once, not looping";
  driver.Step(12);
  EXPECT_TRUE(anim->GetCurrent(0)->complete);
  // A different animation is put on the track before the second enable. That appear comes back at
  // time 0 shows the name was kept from the start and not read from what is playing.
  anim->SetAnimation(0, "idle", true);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(anim->AnimationName(), "appear");
  EXPECT_FLOAT_EQ(anim->GetCurrent(0)->time, 0);
}

TEST_F(SmallAnimationsTest, TheTrailIsOneInstanceThatFindsItsParticlesAndShowsOrHides) {
  // Set before the component is enabled, since the position factor is worked out from the screen
  // height: 1920 / 2400 = 0.8. Starting a battle sets it to 1.
  engine::device::SetResolution(1080, 2400, true);
  engine::GameObject* go = engine::GameObject::Create("Trail");
  engine::GameObject* effect = engine::GameObject::Create("Effect");
  effect->transform()->SetParent(go->transform(), false);
  auto* particles = effect->AddComponent<engine::ParticleSystem>();
  go->SetActive(false);
  auto* trail = go->AddComponent<ClickTraill>();
  trail->trail = effect;
  go->SetActive(true);
  EXPECT_EQ(ClickTraill::gi().get(), trail);
  // The particle system is looked up through the trail object, which is therefore assigned before
  // the enable.
  EXPECT_EQ(trail->_tps.get(), particles);
  EXPECT_FLOAT_EQ(trail->CanvasPositionFix, 1920.0f / 2400);
  trail->TrailInitAtBattle();
  EXPECT_FLOAT_EQ(trail->CanvasPositionFix, 1);
  trail->turnOffTrail();
  EXPECT_FALSE(effect->activeSelf());
  trail->turnOnTrail();
  // Turning the trail off and on switches the effect object and leaves the component's own object
  // alone.
  EXPECT_TRUE(effect->activeSelf());
}

}  // namespace
}  // namespace varel::testing
