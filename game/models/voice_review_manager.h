#pragma once
// Voice review screens.
#include "core/singleton.h"

namespace varel::game {

class VoiceReviewManager : public SingleMonoBehaviour<VoiceReviewManager> {};

}  // namespace varel::game
