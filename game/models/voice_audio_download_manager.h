#pragma once
// Voice pack downloads.
#include "core/singleton.h"

namespace varel::game {

class VoiceAudioDownloadManager : public SingleMonoBehaviour<VoiceAudioDownloadManager> {};

}  // namespace varel::game
