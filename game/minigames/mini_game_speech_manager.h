#pragma once
// The speech game.
#include "core/singleton.h"

namespace varel::game {

class MiniGameSpeechManager : public SingleMonoBehaviour<MiniGameSpeechManager> {};

}  // namespace varel::game
