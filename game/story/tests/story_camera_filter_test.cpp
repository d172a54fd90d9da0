/*
 * Drives the camera's full-screen effects frame by frame and checks which shader pass draws, how
 * long an effect lasts and when the callers waiting on it are released. The fixture puts camera,
 * post-processing volume and filter on one object, and a test calls StartEffect, steps the frame
 * driver and reads the filter's flags, material and last blit. Callbacks only bump two counters,
 * so a test can tell an action run once from one repeated or lost. The last tests cover starts
 * that cannot draw, where the start call itself must release the waiters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/post_processing.h"
#include "engine/render/render_texture.h"
#include "game/story/camera_filter.h"
#include "game/story/graph/story_types.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class CameraFilterTest : public varel::testing::GameTest {
 protected:
  engine::Camera* camera = nullptr;
  CameraFilter_Test* filter = nullptr;
  engine::PostProcessVolume* volume = nullptr;
  int ends = 0, mids = 0;

  // The target is a small 16 by 8 texture, which the idle test reads back as _ScreenResolution.
  // The step at the end matters: a dissolve needs an earlier image to blend from, and without one
  // it ends in the start call.
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    auto* go = engine::GameObject::Create("Camera");
    camera = go->AddComponent<engine::Camera>();
    camera->targetTexture(engine::Object::New<engine::RenderTexture>(16, 8));
    volume = go->AddComponent<engine::PostProcessVolume>();
    filter = go->AddComponent<CameraFilter_Test>();
    driver.Step();  // the first image: something to record
  }
  void TearDown() override {
    // The switch is static, and one test turns it off. Left off, it would make the filters of
    // later tests disable themselves at start.
    CameraFilterBase::supportsImageEffects(true);
    GameTest::TearDown();
  }
  // The counters add up over a whole test, so a test that loops over cases sets them to zero
  // itself where it needs a fresh count.
  CallBack<> End() {
    return CallBack<>([this] { ++ends; });
  }
  CallBack<> Mid() {
    return CallBack<>([this] { ++mids; });
  }
  // Frames until `done` holds, at most `limit`.
  template <class F>
  int FramesUntil(F done, int limit = 1000) {
    // The condition is tested before each step: 0 means it already held, and a result equal to the
    // limit means it may never have come true. Callers therefore check the number as well.
    int n = 0;
    while (!done() && n < limit) {
      driver.Step();
      ++n;
    }
    return n;
  }
};

TEST_F(CameraFilterTest, FindsTheShaderAssetAndPassesImagesThroughWhenIdle) {
  ASSERT_NE(filter->cameraShader.get(), nullptr);
  EXPECT_EQ(filter->cameraShader->name(), "Hidden/CameraFilter");
  ASSERT_NE(filter->material(), nullptr);
  EXPECT_EQ(filter->material()->GetVector("_ScreenResolution"), engine::Vector4(16, 8, 0, 0));
  EXPECT_EQ(engine::Graphics::lastBlit().material, nullptr);  // nothing on: a plain copy
  EXPECT_TRUE(filter->beutifyBestQuality());
}

TEST_F(CameraFilterTest, DissolvesBlendForAHundredFramesThenReportTheirEnd) {
  struct Case {
    ChangeBgType type;
    engine::PostProcessQuality quality;
    int pass;
    int isAdd;
  };
  // Quality picks the pass and the type picks only _IsAdd: at BestQuality both dissolves draw with
  // pass 25, and the overlay differs by its flag of 1.
  const std::vector<Case> cases = {
      {ChangeBgType::CrossDissolve, engine::PostProcessQuality::BestQuality, 25, 0},
      {ChangeBgType::CrossDissolve, engine::PostProcessQuality::BestPerformance, 22, 0},
      {ChangeBgType::OverlayDissolve, engine::PostProcessQuality::BestQuality, 25, 1},
      {ChangeBgType::OverlayDissolve, engine::PostProcessQuality::Basic, 23, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    volume->quality(c.quality);
    ends = 0;
    filter->StartEffect(c.type, End(), true);
    // Checked before any step, because the start call itself must already hold the image to blend
    // from.
    ASSERT_NE(filter->recordedTexture(), nullptr);
    EXPECT_EQ(filter->recordedTexture()->name(), "CameraFilter249");
    driver.Step();
    EXPECT_EQ(filter->curPass, c.pass);
    EXPECT_EQ(filter->material()->GetInt("_IsAdd"), c.isAdd);
    EXPECT_EQ(filter->blendTexture()->lastBlitPass(), c.pass);
    // The step taken above for the pass check is the first frame of the dissolve, hence the 1
    // added to the count.
    const int frames = 1 + FramesUntil([&] { return ends > 0; });
    EXPECT_NEAR(frames, 100, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(filter->justColor.a, 0);
    EXPECT_FALSE(filter->AnyOn());
    // Further frames after the end show that the action is not called a second time.
    driver.Step(3);
    EXPECT_EQ(ends, 1);
  }
}

// The counts here are relative. The angle reaches 10 after 10 frames, and toMid and toEnd both
// count from that frame, so the mid action comes about 68 frames after the start and the end about
// 124.
TEST_F(CameraFilterTest, TwistRunsItsMidActionOnceThenEndsAndResets) {
  filter->StartEffect(ChangeBgType::VrSphereDim, End(), Mid());
  const int toMax = FramesUntil([&] { return filter->twistAngle >= 10; });
  EXPECT_EQ(toMax, 10);
  EXPECT_EQ(filter->curPass, 23);
  const int toMid = FramesUntil([&] { return mids > 0; });
  EXPECT_NEAR(toMid, 58, 1);
  // The mid action must come first, with the end action still waiting.
  EXPECT_EQ(ends, 0);
  const int toEnd = toMid + FramesUntil([&] { return ends > 0; });
  EXPECT_NEAR(toEnd, 114, 1);
  EXPECT_EQ(mids, 1);
  EXPECT_EQ(filter->twistAngle, 0);
  EXPECT_EQ(filter->twistEffectReducePara, 0);
  EXPECT_FALSE(filter->vr_QiuXinMoHu_Enable);
  driver.Step(5);
  EXPECT_EQ(ends, 1);
}

TEST_F(CameraFilterTest, SweepAndLeaksEndByThemselvesWithoutTheirEndAction) {
  struct Case {
    ChangeBgType type;
    // A pointer to member lets one loop watch a different flag for each effect.
    bool CameraFilter_Test::*enable;
    int pass;
  };
  for (const Case& c : std::vector<Case>{{ChangeBgType::VrLight, &CameraFilter_Test::vr_GuanXian_Enable, 22},
                                         {ChangeBgType::VrLightLeak, &CameraFilter_Test::vr_LouGuang_Enable, 24},
                                         {ChangeBgType::VrColorLeak, &CameraFilter_Test::vr_SeDuSieLou_Enable, 24}}) {
    SCOPED_TRACE(int(c.type));
    filter->StartEffect(c.type, End(), true);
    EXPECT_TRUE(filter->*c.enable);
    driver.Step();
    EXPECT_EQ(filter->curPass, c.pass);
    // These effects finish without calling the end action, so the enable flag is the only sign to
    // wait for. The default limit of 1000 lies above the 400 allowed below, so an effect that
    // never stops fails the check.
    const int frames = FramesUntil([&] { return !(filter->*c.enable); });
    EXPECT_GT(frames, 20);
    EXPECT_LT(frames, 400);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(filter->AnyOn());
  }
  // The light leak's first frame takes its own range start, whatever the start call set.
  filter->StartEffect(ChangeBgType::VrLightLeak, End(), true);
  EXPECT_FLOAT_EQ(filter->colorRangeValue(), 2.0f);
  driver.Step();
  EXPECT_FLOAT_EQ(filter->colorRangeValue(), 1.23f);
  EXPECT_EQ(filter->material()->GetFloat("_RangeValue"), 6);
}

// localTime works as a speed along the curve. With the last key at 1 and 0.1 s a frame, a
// localTime of 1 needs 10 frames, while 0.5 moves 0.05 a frame and needs 20. A curve without keys,
// or a speed of 0, could never pass a last key, so the start call ends the blink at once.
TEST_F(CameraFilterTest, BlinkEndsOnceItsCurveTimePassesTheLastKey) {
  struct Case {
    std::vector<engine::Keyframe> keys;
    float localTime;
    int frames;  // at 0.1 s a frame; -1: ended by the start call
  };
  const std::vector<Case> cases = {
      {{{0, 0}, {0.5f, 1}, {1, 0}}, 1, 10},
      {{{0, 0}, {0.5f, 1}, {1, 0}}, 0.5f, 20},
      {{{0, 0}, {1, 0.95f}}, 1, 10},  // within 0.1 of the last value early on: still runs to the end
      {{}, 1, -1},
      {{{0, 0}, {1, 1}}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    ends = 0;
    // Curve and speed must be set before StartEffect, which decides from them whether the blink
    // runs at all.
    filter->localTimeCurve = engine::AnimationCurve(c.keys);
    filter->localTime = c.localTime;
    filter->StartEffect(ChangeBgType::Blink, End(), true);
    if (c.frames < 0) {
      EXPECT_EQ(ends, 1);
      EXPECT_FALSE(filter->blink_Enable);
      continue;
    }
    EXPECT_NEAR(FramesUntil([&] { return ends > 0; }), c.frames, 1);
    EXPECT_EQ(filter->curPass, 26);
    EXPECT_FALSE(filter->blink_Enable);
  }
}

TEST_F(CameraFilterTest, TvNoiseStaysUntilSwitchedOffAndTheLaterEffectDrawsThePicture) {
  filter->StartEffect(ChangeBgType::CrossDissolve, End(), true);
  filter->StartEffect(ChangeBgType::TV, CallBack<>{}, true);
  driver.Step();
  EXPECT_TRUE(filter->jiaoChaRongJie_Enable);
  EXPECT_EQ(filter->blendTexture()->lastBlitPass(), 27);  // TV runs after the dissolve
  // The effects are drawn into the blend texture, and the camera's target then gets the result by
  // a copy without a material.
  EXPECT_EQ(camera->targetTexture()->lastBlitMaterial(), nullptr);
  // 300 frames are well past the hundred or so of a dissolve, so only the TV noise can still be
  // on.
  driver.Step(300);
  EXPECT_TRUE(filter->tv_Enable);
  EXPECT_EQ(filter->curPass, 27);
  EXPECT_FALSE(filter->jiaoChaRongJie_Enable);  // its end action went to the TV's start
  EXPECT_FLOAT_EQ(filter->material()->GetFloat("_Noise"), 0.3f);
  EXPECT_GT(filter->material()->GetFloat("_TimeX"), 0);
  EXPECT_LE(filter->material()->GetFloat("_TimeX"), 100);
  // Passing false as the last argument switches the effect off; the noise has no end of its own.
  filter->StartEffect(ChangeBgType::TV, CallBack<>{}, false);
  EXPECT_FALSE(filter->AnyOn());
  driver.Step();
  EXPECT_EQ(engine::Graphics::lastBlit().material, nullptr);  // a plain copy again
}

TEST_F(CameraFilterTest, AFilterThatCannotRunReleasesItsWaitersAtOnce) {
  struct Case {
    const char* why;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*disable)(CameraFilter_Test*);
  };
  const std::vector<Case> cases = {
      {"hidden", [](CameraFilter_Test* f) { f->isShow = false; }},
      {"no shader", [](CameraFilter_Test* f) { f->cameraShader = nullptr; }},
      {"disabled", [](CameraFilter_Test* f) { f->enabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto* go = engine::GameObject::Create(c.why);
    go->AddComponent<engine::Camera>()->targetTexture(engine::Object::New<engine::RenderTexture>(4, 4));
    auto* f = go->AddComponent<CameraFilter_Test>();
    // The filter gets one normal frame first, so what the case then takes away is the only reason
    // it cannot run.
    driver.Step();
    c.disable(f);
    mids = ends = 0;
    // No frame is stepped between the start and the checks: both actions must run inside the call,
    // or a story waiting on them would hang.
    f->StartEffect(ChangeBgType::VrSphereDim, End(), Mid());
    EXPECT_EQ(mids, 1);
    EXPECT_EQ(ends, 1);
    f->StartEffect(ChangeBgType::Blink, End(), true);
    EXPECT_EQ(ends, 2);
    f->StartEffect(ChangeBgType::TV, CallBack<>{}, true);
    EXPECT_FALSE(f->AnyOn());
  }
  // A device without image effects: the filter switches itself off when it starts.
  CameraFilterBase::supportsImageEffects(false);
  // The filter is added after the switch is off, and the step lets it start and find that out.
  auto* go = engine::GameObject::Create("NoEffects");
  auto* f = go->AddComponent<CameraFilter_Test>();
  driver.Step();
  EXPECT_FALSE(f->enabled());
  ends = 0;
  f->StartEffect(ChangeBgType::CrossDissolve, End(), true);
  EXPECT_EQ(ends, 1);
}

TEST_F(CameraFilterTest, ADissolveWithNoImageToBlendFromEndsAtOnce) {
  auto* go = engine::GameObject::Create("Fresh");
  go->AddComponent<engine::Camera>()->enabled(false);  // never renders
  auto* fresh = go->AddComponent<CameraFilter_Test>();
  // There is no step here either, so the end action has to come from the start call.
  fresh->StartEffect(ChangeBgType::OverlayDissolve, End(), true);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(fresh->recordedTexture(), nullptr);
  EXPECT_FALSE(fresh->AnyOn());
}

}  // namespace
}  // namespace varel::game
