#pragma once
// The mouth of a speaker's model for one line, shared by the story's dialogue and the voice call.
#include <vector>

namespace engine {
class GameObject;
}

namespace varel::game {

struct LineMouth {
  // The speaker's facts; without a speaker the inputs keep their defaults and no shape value is set.
  bool hasSpeaker = false;
  float gain = 1;
  float smoothing = 0.3f;
  const std::vector<float>* mouthOpenPara = nullptr;  // null: the speaker has no actor row
};

// While the voice plays the voice source drives the mouth (its input made once, with the speaker's gain and
// smoothing); otherwise the mouth moves by itself. `mouthType` is the line's MouthVoiceType: 3 keeps the
// mouth still, 4 moves it without the shape control, 0..2 index the shape values (past them: 0, logged).
void SetLineMouth(engine::GameObject* model, bool voicePlaying, bool isOpen, int mouthType, const LineMouth& speaker);

}  // namespace varel::game
