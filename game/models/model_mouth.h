#pragma once
// The mouth of a layered character model: its parameters, the mouth controller that opens it, the inputs
// that drive the controller from a voice's loudness or by themselves, the shape control that holds a
// parameter at a value per line, and the lip-sync set-up of a voiced line.
#include <functional>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace varel::game {

enum class CubismParameterBlendMode { Override = 0, Additive = 1, Multiply = 2 };

// One parameter of the model: what motions leave (`DefaultValue` when none does) and the value drawn.
class ModelParameter : public engine::Component {
 public:
  float Value = 0;
  float DefaultValue = 0;
  float MinimumValue = -1;
  float MaximumValue = 1;

  // Blends onto the value motions left this frame; here no motion writes parameters, so that is the default.
  void BlendToValue(CubismParameterBlendMode mode, float value);
};

// Marks the parameters the mouth controller opens.
class CubismMouthParameter : public engine::Component {};

class CubismMouthController : public engine::Component {
 public:
  CubismParameterBlendMode BlendMode = CubismParameterBlendMode::Multiply;
  float MouthOpening = 1;  // 0 closed .. 1 open

 protected:
  void OnLateFrame() override;
};

// Sets the controller's opening from the loudness (RMS of the samples just played) of an audio source.
class CubismAudioMouthInput : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> AudioInput;
  float Gain = 1;
  float Smoothing = 0.3f;  // 0 follows at once .. 1 never moves

 protected:
  void OnFrame() override;

 private:
  float last = 0;
};

// Opens and closes the controller's mouth on its own.
class CubismAutoMouthInput : public engine::Component {
 public:
  float Timescale = 10;

 protected:
  void OnFrame() override;

 private:
  float t = 0;
};

class MouthParamControl : public engine::Component {
 public:
  engine::Ref<ModelParameter> Destinations;
  float vlaue = -0.68f;
  CubismParameterBlendMode BlendMode = CubismParameterBlendMode::Override;

 protected:
  void OnLateFrame() override;
};

// The lip-sync set-up the talker runs for each voiced line.
class LipSync {
 public:
  // The actor's mouth facts come from the story's owner (ModelsJoins::actorMouth).
  // `mouthType` is the line's MouthVoiceType (the story data's enum, above this library): 0 Normal,
  // 1 Smile, 2 Sad (shape values by index), 3 None (no movement), 4 NoPara (no shape control).
  static constexpr int kNone = 3;
  static constexpr int kNoPara = 4;
  static void SetUp(int roleID, engine::AudioClip* clip, int mouthType);
  // Waits the seconds, then stops the controller's mouth.
  static engine::Routine ShutUpLater(float seconds, engine::Ref<CubismMouthController> controller);
};

}  // namespace varel::game
