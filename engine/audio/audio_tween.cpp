/*
 * Fades a source's volume through the tween system, using its own getter and its setter, which
 * clamps to 0..1.
 */
#include "engine/audio/audio_tween.h"

#include "engine/audio/audio_source.h"

namespace engine {

TweenRef DoFade(AudioSource* source, float endVolume, float duration) {
  if (!source) throw TweenError("DoFade needs an audio source");
  return Tweens::To(
      source, [source] { return source->volume(); }, [source](float v) { source->volume(v); }, endVolume, duration);
}

}  // namespace engine
