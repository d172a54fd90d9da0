// The mouth: the lip-sync set-up of a voiced line (muted or by the voice, per mouth type), the shape
// control, the controller's blend onto the mouth parameter and the loudness-driven input.
#include "game/models/model_mouth.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/audio_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "game/models/live2_d_capture.h"
#include "game/models/models_joins.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

// Gives the mouth tests a role 3 model on a Live2DCapture stage, a voiced clip and replaced actor
// mouth values. A test either lets LipSync::SetUp put the mouth components on the model or adds
// them by hand, then steps the driver and reads the components and parameters back. LipSync::SetUp
// is given only a role number, so the model has to be in the stage's avatarHolderMap before the
// call; Part then looks the components up on that same model.
class ModelMouthTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    AudioManager::Create(true);
    AudioManager::gi()->Mute(false);
    auto* stage = engine::GameObject::Create("Live2DCapture")->AddComponent<Live2DCapture>();
    model = engine::GameObject::Create("Role3");
    auto* record = stage->gameObject()->AddComponent<Live2DCaptureHolder>();
    record->live2D = model;
    stage->avatarHolderMap[3] = record;
    // 44100 * 5 / 2 = 110250 mono samples at 44100 Hz, so the clip lasts 2.5 s. The step counts of
    // the muted test and of the loudness test depend on this length.
    clip = engine::AudioClip::Create("line", 44100 * 5 / 2, 1, 44100);
  }
  template <class T>
  T* Part() const {
    return model->GetComponent<T>();
  }

  engine::GameObject* model = nullptr;
  engine::AudioClip* clip = nullptr;
  // Role 3 gets a gain of 1.5, a smoothing of 0.25 and the shapes 0.2 and 0.6 for mouth types 0
  // and 1; other roles have no entry. As a member initializer it is in place before SetUp and the
  // test body run.
  varel::testing::ReplaceJoin<decltype(ModelsJoins::actorMouth)> mouths{
      ModelsJoins::Get().actorMouth, [](int roleID) -> std::optional<ActorMouth> {
        if (roleID != 3) return std::nullopt;
        return ActorMouth{1.5f, 0.25f, {0.2f, 0.6f}};
      }};
};

TEST_F(ModelMouthTest, MutedTheMouthMovesByItselfUntilTheClipWouldEnd) {
  AudioManager::gi()->Mute(true);
  auto* controller = model->AddComponent<CubismMouthController>();
  // Starts on Override so that the change to Additive can only come from SetUp, which also takes
  // over a controller already on the model.
  controller->BlendMode = CubismParameterBlendMode::Override;
  LipSync::SetUp(3, clip, 0);
  EXPECT_EQ(controller->BlendMode, CubismParameterBlendMode::Additive);
  ASSERT_NE(Part<CubismAutoMouthInput>(), nullptr);
  EXPECT_TRUE(Part<CubismAutoMouthInput>()->enabled());
  EXPECT_EQ(Part<CubismAudioMouthInput>(), nullptr);
  // 0.3 s into the 2.5 s clip the mouth must be moving.
  driver.StepDelta(0.1f, 3);
  EXPECT_TRUE(controller->enabled());
  EXPECT_GT(controller->MouthOpening, 0);
  // 3 + 23 steps of 0.1 s make 2.6 s, just past the clip's end. Only the controller is switched
  // off then; the automatic input stays enabled.
  driver.StepDelta(0.1f, 23);
  EXPECT_FALSE(controller->enabled());
  EXPECT_TRUE(Part<CubismAutoMouthInput>()->enabled());
  EXPECT_FLOAT_EQ(Part<MouthParamControl>()->vlaue, 0.2f);
}

TEST_F(ModelMouthTest, EachMouthTypeSetsTheMovementAndTheShape) {
  struct Case {
    int type;
    bool moves, shaped;
    float value;
  };
  // The order of the cases matters because one model is used throughout. Type 1 leaves vlaue at
  // 0.6, and kNone and kNoPara expect that same 0.6 since they set no shape. Type 2 lies past the
  // two shapes, so it gives 0 and logs the error checked below the loop.
  for (const Case& c : {Case{0, true, true, 0.2f}, Case{1, true, true, 0.6f},
                        Case{LipSync::kNone, false, false, 0.6f}, Case{LipSync::kNoPara, true, false, 0.6f},
                        Case{2, true, true, 0}}) {
    SCOPED_TRACE(c.type);
    LipSync::SetUp(3, clip, c.type);
    EXPECT_EQ(Part<CubismMouthController>()->enabled(), c.moves);
    EXPECT_EQ(Part<MouthParamControl>()->enabled(), c.shaped);
    EXPECT_FLOAT_EQ(Part<MouthParamControl>()->vlaue, c.value);
    auto* input = Part<CubismAudioMouthInput>();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->enabled());
    EXPECT_FLOAT_EQ(input->Gain, 1.5f);
    EXPECT_FLOAT_EQ(input->Smoothing, 0.25f);
    const AudioManager::Info& voice = AudioManager::gi()->VoiceSource();
    EXPECT_EQ(input->AudioInput.get(), voice ? voice->Source.get() : nullptr);
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "不正确的说话参数"));

  // No model for the role: nothing happens; an actor-less role keeps the input's values.
  LipSync::SetUp(5, clip, 0);
  varel::testing::ReplaceJoin noActors(ModelsJoins::Get().actorMouth, nullptr);
  // 2 differs from the 1.5 that the replaced actor values would write, so an unwanted write would
  // show.
  Part<CubismAudioMouthInput>()->Gain = 2;
  LipSync::SetUp(3, clip, 1);
  EXPECT_FLOAT_EQ(Part<CubismAudioMouthInput>()->Gain, 2);
}

TEST_F(ModelMouthTest, TheControllerAndTheShapeBlendOntoTheirParametersAfterTheFrame) {
  auto* opening = engine::GameObject::Create("ParamMouthOpenY");
  opening->transform()->SetParent(model->transform(), false);
  auto* openParam = opening->AddComponent<ModelParameter>();
  // The additive blend ends at 0.1 + 0.5 = 0.6, which tells it from an override, where 0.5 would
  // be left.
  openParam->DefaultValue = 0.1f;
  opening->AddComponent<CubismMouthParameter>();
  auto* form = engine::GameObject::Create("ParamMouthForm");
  form->transform()->SetParent(model->transform(), false);
  auto* formParam = form->AddComponent<ModelParameter>();

  auto* controller = model->AddComponent<CubismMouthController>();
  controller->BlendMode = CubismParameterBlendMode::Additive;
  controller->MouthOpening = 0.5f;
  auto* shape = model->AddComponent<MouthParamControl>();
  driver.Step();
  EXPECT_FLOAT_EQ(openParam->Value, 0.6f);
  EXPECT_FLOAT_EQ(formParam->Value, 0) << "a shape control without its parameter does nothing";
  shape->Destinations = formParam;
  controller->BlendMode = CubismParameterBlendMode::Override;
  // Far above the range on purpose: the parameter must stop at 1, and the default of 0.1 must not
  // be added under Override.
  controller->MouthOpening = 3;
  driver.Step();
  // The test never sets the control's vlaue, so this is what an untouched control writes once it
  // has a destination.
  EXPECT_FLOAT_EQ(formParam->Value, -0.68f);
  EXPECT_FLOAT_EQ(openParam->Value, 1);
}

TEST_F(ModelMouthTest, TheVoiceInputOpensWithTheLoudnessAndClosesInSilence) {
  std::vector<float> tone(static_cast<size_t>(clip->samples()));
  // Only the first half is filled, so the clip sounds for 1.25 s and is silent for the other 1.25
  // s.
  for (size_t i = 0; i < tone.size() / 2; ++i) tone[i] = 0.4f * std::sin(static_cast<float>(i) * 0.05f);
  clip->SetData(tone, 0);
  auto* source = engine::GameObject::Create("Voice")->AddComponent<engine::AudioSource>();
  source->clip(clip);
  model->AddComponent<CubismMouthController>();
  auto* input = model->AddComponent<CubismAudioMouthInput>();
  input->AudioInput = source;
  input->Gain = 2;
  // Without smoothing the opening follows the current loudness directly, so it can be compared
  // with a computed value.
  input->Smoothing = 0;
  source->Play();
  driver.StepDelta(0.1f, 3);
  // RMS of a 0.4 sine is about 0.28; doubled.
  EXPECT_NEAR(Part<CubismMouthController>()->MouthOpening, 0.566f, 0.05f);
  // 15 steps in all reach 1.5 s, inside the silent half but before the clip ends at 2.5 s, so the
  // closing comes from silence and not from a stopped source.
  driver.StepDelta(0.1f, 12);
  EXPECT_NEAR(Part<CubismMouthController>()->MouthOpening, 0, 0.01f);
}

}  // namespace
}  // namespace varel::game
