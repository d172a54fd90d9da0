/*
 * Moves a model's mouth while a line is spoken. Each frame an input component, driven either by
 * the voice's loudness or by a sine wave, writes MouthOpening on the controller of the same
 * object; the controller's late step then blends that value into the parameters marked as mouth.
 * MouthParamControl blends a separate fixed value, the mouth shape, into its own destination.
 * SetUp prepares a model found on the stage, SetLineMouth one handed in by the caller, and both
 * enable one kind of input and disable the other so that they do not compete for MouthOpening.
 */
#include "game/models/model_mouth.h"

#include <algorithm>
#include <cmath>

#include "core/audio_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/loop/routine.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "game/models/line_mouth.h"
#include "game/models/live2_d_capture.h"
#include "game/models/models_joins.h"

namespace varel::game {
namespace {

// Reusing the component keeps repeated lines from stacking duplicates, but it also keeps the field
// values of the previous line. The model must not be null.
template <class T>
T* TakeOrAdd(engine::GameObject* model) {
  T* found = model->GetComponent<T>();
  return found ? found : model->AddComponent<T>();
}

// The loudness of the last frame's worth of samples before the source's play position.
float Loudness(const engine::AudioSource& source) {
  engine::AudioClip* clip = source.clip();
  // Silence, a stopped source and an empty clip all count as loudness 0, which lets the mouth
  // close.
  if (!clip || !source.isPlaying() || clip->samples() <= 0) return 0;
  const int channels = std::max(1, clip->channels());
  // A sixtieth of a second: at 44100 Hz this is 735 sample frames, and at least one for very low
  // rates.
  const int64_t window = std::max<int64_t>(1, static_cast<int64_t>(clip->frequency() / 60));
  const int64_t end = std::min(source.timeSamples(), clip->samples());
  // Near the start of the clip the window shrinks: at position 100 it covers 0 to 100, and at
  // position 0 it is empty and the result is 0.
  const int64_t start = std::max<int64_t>(0, end - window);
  if (end <= start) return 0;
  // The buffer holds the samples of all channels, so 735 frames in stereo need 1470 floats.
  std::vector<float> samples(static_cast<size_t>((end - start) * channels));
  if (!clip->GetData(samples, start)) return 0;
  double sum = 0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  // Root mean square, so the sign of a sample does not matter: 0.5 and -0.5 give 0.5.
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

}  // namespace

// Additive and Multiply start from DefaultValue, not from the current Value, so calling this every
// frame does not accumulate. With a default of 0.2 and a value of 0.5 they give 0.7 and 0.1 before
// limiting. If two callers drive one parameter, the later call wins.
void ModelParameter::BlendToValue(CubismParameterBlendMode mode, float value) {
  switch (mode) {
    case CubismParameterBlendMode::Override: Value = value; break;
    case CubismParameterBlendMode::Additive: Value = DefaultValue + value; break;
    case CubismParameterBlendMode::Multiply: Value = DefaultValue * value; break;
  }
  // std::clamp requires its lower bound not to exceed the upper, so the limits are ordered first
  // in case they are set the wrong way round.
  Value = std::clamp(Value, std::min(MinimumValue, MaximumValue), std::max(MinimumValue, MaximumValue));
}

void CubismMouthController::OnLateFrame() {
  if (!enabled()) return;
  const float opening = std::clamp(MouthOpening, 0.0f, 1.0f);
  // Looked up every frame, so marks added or removed while running are followed. A mark without a
  // ModelParameter beside it is skipped.
  for (CubismMouthParameter* mark : gameObject()->GetComponentsInChildren<CubismMouthParameter>(true))
    if (auto* parameter = mark->gameObject()->GetComponent<ModelParameter>()) parameter->BlendToValue(BlendMode, opening);
}

void CubismAudioMouthInput::OnFrame() {
  if (!enabled()) return;
  auto* controller = gameObject()->GetComponent<CubismMouthController>();
  if (!controller) return;
  const float target = AudioInput ? std::clamp(Loudness(*AudioInput) * Gain, 0.0f, 1.0f) : 0.0f;
  // Covers the share 1 - Smoothing of the remaining distance per frame. With Smoothing 0.75 and a
  // target of 0.8, `last` goes 0, 0.2, 0.35; at 0 it follows at once and at 1 it does not move.
  // The step counts frames, not seconds.
  last += (target - last) * (1 - std::clamp(Smoothing, 0.0f, 1.0f));
  controller->MouthOpening = last;
}

void CubismAutoMouthInput::OnFrame() {
  if (!enabled()) return;
  auto* controller = gameObject()->GetComponent<CubismMouthController>();
  if (!controller) return;
  t += engine::Time::deltaTime() * Timescale;
  // The absolute sine runs between 0 and 1 and repeats every pi units of t, so a Timescale of 10
  // opens and closes the mouth in about 0.31 seconds.
  controller->MouthOpening = std::fabs(std::sin(t));
}

void MouthParamControl::OnLateFrame() {
  if (enabled() && Destinations) Destinations->BlendToValue(BlendMode, vlaue);
}

void LipSync::SetUp(int roleID, engine::AudioClip* clip, int mouthType) {
  auto stage = Live2DCapture::gi();
  engine::GameObject* model = stage ? stage->GetRoleObject(roleID) : nullptr;
  if (!model) return;
  auto* controller = TakeOrAdd<CubismMouthController>(model);
  controller->BlendMode = CubismParameterBlendMode::Additive;
  controller->enabled(true);
  auto& actorMouth = ModelsJoins::Get().actorMouth;
  const std::optional<ActorMouth> actor = actorMouth ? actorMouth(roleID) : std::nullopt;
  auto audio = AudioManager::gi();
  // With the sound muted the mouth runs on the sine wave, which has no end of its own; the timer
  // stops the controller after the clip's length, or after zero seconds without a clip.
  if (audio && audio->Mute()) {
    TakeOrAdd<CubismAutoMouthInput>(model)->enabled(true);
    if (auto* input = model->GetComponent<CubismAudioMouthInput>()) input->enabled(false);
    controller->StartRoutine(ShutUpLater(clip ? clip->length() : 0, controller));
  } else {
    auto* input = TakeOrAdd<CubismAudioMouthInput>(model);
    input->enabled(true);
    const AudioManager::Info* voice = audio ? &audio->VoiceSource() : nullptr;
    // Set on every call, so an input kept from an earlier line follows the current voice source.
    input->AudioInput = voice && *voice ? (*voice)->Source.get() : nullptr;
    if (actor) {
      input->Gain = actor->gain;
      input->Smoothing = actor->smoothing;
    }
    if (auto* automatic = model->GetComponent<CubismAutoMouthInput>()) automatic->enabled(false);
  }
  auto* shape = TakeOrAdd<MouthParamControl>(model);
  // Tested after the inputs are set up: for kNone they stay prepared, but neither component that
  // writes to parameters remains enabled.
  if (mouthType == kNone) {
    controller->enabled(false);
    shape->enabled(false);
    return;
  }
  controller->MouthOpening = 0;
  controller->enabled(true);
  // kNoPara keeps the opening movement and drops only the shape.
  shape->enabled(mouthType != kNoPara);
  if (mouthType == kNoPara || !actor) return;
  // mouthType indexes the actor's shape values: with three entries 0 to 2 are valid, while 3 is
  // logged and falls back to 0.
  if (mouthType >= 0 && static_cast<size_t>(mouthType) < actor->mouthOpenPara.size()) {
    shape->vlaue = actor->mouthOpenPara[static_cast<size_t>(mouthType)];
  } else {
    shape->vlaue = 0;
    engine::console::Error("不正确的说话参数");
  }
}

// Holds the controller by Ref because the model may be gone when the wait ends. The automatic
// input stays enabled, but its values no longer reach the parameters.
engine::Routine LipSync::ShutUpLater(float seconds, engine::Ref<CubismMouthController> controller) {
  co_await engine::WaitSeconds{seconds};
  if (controller) controller->enabled(false);
}

void SetLineMouth(engine::GameObject* model, bool voicePlaying, bool isOpen, int mouthType, const LineMouth& speaker) {
  if (!model) return;
  auto* audioInput = model->GetComponent<CubismAudioMouthInput>();
  if (voicePlaying) {
    // Source and tuning are given only to a newly added input; one already on the model keeps its
    // own.
    if (!audioInput) {
      audioInput = model->AddComponent<CubismAudioMouthInput>();
      auto audio = AudioManager::gi();
      if (audio && audio->VoiceSource()) audioInput->AudioInput = audio->VoiceSource()->Source;
      if (speaker.hasSpeaker) {
        audioInput->Gain = speaker.gain;
        audioInput->Smoothing = speaker.smoothing;
      }
    }
    if (auto* automatic = model->GetComponent<CubismAutoMouthInput>()) automatic->enabled(false);
    audioInput->enabled(true);
  } else {
    TakeOrAdd<CubismAutoMouthInput>(model)->enabled(true);
    if (audioInput) audioInput->enabled(false);
  }
  auto* controller = TakeOrAdd<CubismMouthController>(model);
  // Override makes the opening replace the parameter's default, where SetUp adds to it.
  if (controller->BlendMode != CubismParameterBlendMode::Override) controller->BlendMode = CubismParameterBlendMode::Override;
  // Unlike in SetUp the shape control is not added here, so shapes apply only to models that
  // already carry one.
  auto* shape = model->GetComponent<MouthParamControl>();
  if (mouthType == LipSync::kNone) {
    controller->enabled(false);
    if (shape) shape->enabled(false);
    return;
  }
  controller->MouthOpening = 0;
  controller->enabled(isOpen);
  if (!shape) return;
  shape->enabled(isOpen && mouthType != LipSync::kNoPara);
  if (mouthType == LipSync::kNoPara || !speaker.mouthOpenPara) return;
  if (mouthType >= 0 && static_cast<size_t>(mouthType) < speaker.mouthOpenPara->size()) {
    shape->vlaue = (*speaker.mouthOpenPara)[static_cast<size_t>(mouthType)];
  } else {
    shape->vlaue = 0;
    engine::console::Error("不正确的说话参数");
  }
}

}  // namespace varel::game

ENGINE_REGISTER_ENUM(varel::game::CubismParameterBlendMode,
                     {{"Override", varel::game::CubismParameterBlendMode::Override},
                      {"Additive", varel::game::CubismParameterBlendMode::Additive},
                      {"Multiply", varel::game::CubismParameterBlendMode::Multiply}});
ENGINE_REGISTER(varel::game::ModelParameter, engine::Component) {
  using P = varel::game::ModelParameter;
  t.Field("Value", &P::Value);
  t.Field("DefaultValue", &P::DefaultValue);
  t.Field("MinimumValue", &P::MinimumValue);
  t.Field("MaximumValue", &P::MaximumValue);
}
ENGINE_REGISTER(varel::game::CubismMouthParameter, engine::Component) {}
ENGINE_REGISTER(varel::game::CubismMouthController, engine::Component) {
  t.Field("BlendMode", &varel::game::CubismMouthController::BlendMode);
  t.Field("MouthOpening", &varel::game::CubismMouthController::MouthOpening);
}
ENGINE_REGISTER(varel::game::CubismAudioMouthInput, engine::Component) {
  t.Field("AudioInput", &varel::game::CubismAudioMouthInput::AudioInput);
  t.Field("Gain", &varel::game::CubismAudioMouthInput::Gain);
  t.Field("Smoothing", &varel::game::CubismAudioMouthInput::Smoothing);
}
ENGINE_REGISTER(varel::game::CubismAutoMouthInput, engine::Component) {
  t.Field("Timescale", &varel::game::CubismAutoMouthInput::Timescale);
}
ENGINE_REGISTER(varel::game::MouthParamControl, engine::Component) {
  using M = varel::game::MouthParamControl;
  t.Field("Destinations", &M::Destinations);
  // The key repeats the member's spelling exactly; data that refers to this field by name has to
  // match it.
  t.Field("vlaue", &M::vlaue);
  t.Field("BlendMode", &M::BlendMode);
}
