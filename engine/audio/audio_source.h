#pragma once
// Playback of clips on scene objects. There is no sound device: positions advance in the loop's
// animation phase by the unscaled frame time times the pitch, so everything a caller can read (playing
// state, time, sample position, end of a clip) behaves as with real output. Time scale 0 does not stop
// audio; AudioListener::pause does.
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/object/game_object.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  AudioClip* clip() const { return clip_.get(); }
  // A different clip stops the source and puts its position back to the start.
  void clip(AudioClip* value);
  bool loop() const { return loop_; }
  void loop(bool on) { loop_ = on; }
  // Linear, 0..1.
  float volume() const { return volume_; }
  void volume(float value);
  // Playback speed; negative plays backwards. Kept within [-3, 3].
  float pitch() const { return pitch_; }
  void pitch(float value);
  // A muted source goes on playing, silently.
  bool mute() const { return mute_; }
  void mute(bool on) { mute_ = on; }
  // Plays when the component is enabled.
  bool playOnAwake() const { return playOnAwake_; }
  void playOnAwake(bool on) { playOnAwake_ = on; }
  AudioMixerGroup* outputAudioMixerGroup() const { return output_.get(); }
  void outputAudioMixerGroup(AudioMixerGroup* group) { output_ = group; }
  // Stored for the game's settings; there is no 3D panning without a device.
  float spatialBlend() const { return spatialBlend_; }
  void spatialBlend(float value);
  // 0 (most important) to 256.
  int priority() const { return priority_; }
  void priority(int value);

  // Starts the clip from the start (or from a position set while stopped); a source without clip or
  // one that isn't active and enabled plays nothing.
  void Play();
  // Starts after `delaySeconds` of real time; it counts as playing from now.
  void PlayDelayed(float delaySeconds);
  // An extra voice of `clip`, mixed with the source's own; it counts in isPlaying until it ends and
  // leaves the source's clip and position alone.
  void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
  // Ends every voice; the position goes back to 0.
  void Stop();
  // Holds every voice where it is; isPlaying reads false until UnPause.
  void Pause();
  void UnPause();

  // The source's clip or a one-shot is sounding (or waiting out its delay), and the source is not paused.
  bool isPlaying() const;
  // Position in the source's clip, in seconds and in frames; 0 when stopped or without clip. Setting
  // it is clamped to the clip.
  float time() const;
  void time(float seconds);
  int64_t timeSamples() const;
  void timeSamples(int64_t frames);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  ENGINE_REFLECT(AudioSource)
  friend struct AudioSystem;
  struct Voice {
    Ref<AudioClip> clip;
    double position = 0;  // frames
    float volumeScale = 1;
    int32_t startFrame = -1;
  };
  enum class State : uint8_t { Stopped, Delayed, Playing };

  bool CanPlay(const char* what) const;
  void StartMain(float delaySeconds);
  void Advance(float seconds);
  // Moves a voice on; false when it ran off its clip's end (or start, going backwards).
  bool Step(Voice& v, double seconds, bool loops) const;
  void UpdateActive();

  Ref<AudioClip> clip_;
  Ref<AudioMixerGroup> output_;
  Voice main_;
  std::vector<Voice> oneShots_;
  double delay_ = 0;
  State state_ = State::Stopped;
  bool paused_ = false;
  bool loop_ = false;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool mute_ = false;
  bool playOnAwake_ = true;
  float spatialBlend_ = 0.0f;
  int priority_ = 128;
  bool active_ = false;  // in the list the audio phase walks
};

// Where sound would be heard. Instances store nothing; the two statics act on all playback.
class AudioListener : public Component {
 public:
  // While set, no source advances (nor counts down a delay); isPlaying is unchanged.
  static inline bool pause = false;
  // Master linear volume, 0..1.
  static inline float volume = 1.0f;
};

// The null output device: nothing is heard, but it pulls frames at its rate like a real one, which
// tests and diagnostics can read.
namespace audio_output {
constexpr int kSampleRate = 48000;
bool Headless();
// Output frames pulled since the engine was last reset (not while AudioListener::pause holds).
int64_t MixedFrames();
// Voices (source clips and one-shots) that sounded in the last frame.
int ActiveVoices();
}  // namespace audio_output

}  // namespace engine
