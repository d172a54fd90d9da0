#pragma once
// Tween shortcut for audio sources, bound to the source as its target (Tweens::Kill(source) stops it, and it
// dies with the source). Throws TweenError for a null source.
#include "engine/tween/tween.h"

namespace engine {

class AudioSource;

// Fades the source's linear volume to `endVolume` over `duration` seconds.
TweenRef DoFade(AudioSource* source, float endVolume, float duration);

}  // namespace engine
