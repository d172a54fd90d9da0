/*
 * Simulates playback without a sound device by moving positions measured in clip frames. The first
 * call to AudioSystem::Get hooks Run into the animation phase; Run then calls Advance on each
 * source in the active list, and Advance moves the main voice and the one-shots through Step.
 * Methods that start or end voices finish with UpdateActive, which keeps a source listed exactly
 * while it has a voice or a pending delay. A paused source stays listed but does not move.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/runtime/modules.h"

namespace engine {

// The playing sources and the null device's counters; the animation phase moves them on.
struct AudioSystem {
  std::vector<AudioSource*> active;
  double pendingFrames = 0;  // fraction of an output frame carried to the next frame
  int64_t mixedFrames = 0;
  int voices = 0;

  static AudioSystem& Get() {
    static AudioSystem* system = [] {
      auto* s = new AudioSystem;  // outlives every source, even at exit
      loop::AddPhaseHandler(Phase::Animation, [s] { s->Run(Time::unscaledDeltaTime()); });
      loop::AddResetHandler([s] { s->Reset(); });
      return s;
    }();
    return *system;
  }

  void Run(float seconds) {
    // Zeroed before the early return, so a frame held by the listener's pause reports no voices.
    voices = 0;
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (AudioListener::pause || !(seconds > 0)) return;
    pendingFrames += static_cast<double>(seconds) * audio_output::kSampleRate;
    // Only whole frames are counted: 1/144 s is about 333.33 frames, so 333 are added and 0.33
    // waits for the next call.
    auto whole = static_cast<int64_t>(pendingFrames);
    mixedFrames += whole;
    pendingFrames -= static_cast<double>(whole);
    // A snapshot: a source that stops leaves the list while it is walked.
    std::vector<AudioSource*> sources = active;
    // The destructor takes a source off the live list, so a snapshot pointer is used only if it is
    // still there.
    for (AudioSource* s : sources)
      if (std::find(active.begin(), active.end(), s) != active.end()) s->Advance(seconds);
  }

  void Reset() {
    // The objects are gone already (their destructors left the list); this drops anything left over.
    active.clear();
    pendingFrames = 0;
    mixedFrames = 0;
    voices = 0;
    AudioListener::pause = false;
    AudioListener::volume = 1.0f;
  }
};

namespace {
// Within half a thousandth of a frame of the end counts as the end, so float frame times that add up
// to the clip's length end it on that frame.
constexpr double kEndTolerance = 1e-3;
}  // namespace

// With the engine, so a reset clears the listener flags even before any playback.
void modules::InstallAudio() { AudioSystem::Get(); }

namespace audio_output {
bool Headless() { return true; }
int64_t MixedFrames() { return AudioSystem::Get().mixedFrames; }
int ActiveVoices() { return AudioSystem::Get().voices; }
}  // namespace audio_output

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
  auto& v = AudioSystem::Get().active;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void AudioSource::clip(AudioClip* value) {
  // Assigning the current clip again must not interrupt it.
  if (clip_.get() == value) return;
  clip_ = value;
  state_ = State::Stopped;
  main_ = Voice{};
  delay_ = 0;
  // One pause flag covers all voices, so it stays set while one-shots are still being held.
  if (oneShots_.empty()) paused_ = false;
  UpdateActive();
}

void AudioSource::volume(float value) { volume_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }
void AudioSource::pitch(float value) { pitch_ = std::isnan(value) ? 1.0f : std::clamp(value, -3.0f, 3.0f); }
void AudioSource::spatialBlend(float value) {
  spatialBlend_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}
void AudioSource::priority(int value) { priority_ = std::clamp(value, 0, 256); }

// Refuses quietly when the object is going away and with a warning when it is merely inactive;
// `what` names the caller in that warning.
bool AudioSource::CanPlay(const char* what) const {
  if (beingDestroyed() || !alive()) return false;
  if (!isActiveAndEnabled()) {
    console::Warning(std::string("AudioSource on \"") + name() + "\": " + what +
                     " ignored: the source is not active and enabled");
    return false;
  }
  return true;
}

void AudioSource::StartMain(float delaySeconds) {
  AudioClip* c = clip_.get();
  if (!c) return;
  // Replaying restarts; a position set while stopped is where a fresh start begins.
  if (state_ != State::Stopped || paused_) main_.position = 0;
  // Backward playback from frame 0 would end on its first step, so it begins at the clip's end.
  if (pitch_ < 0 && main_.position <= kEndTolerance) main_.position = static_cast<double>(c->samples());
  main_.clip = c;
  main_.startFrame = Time::frameCount();
  delay_ = std::isnan(delaySeconds) ? 0.0 : std::max(0.0f, delaySeconds);
  state_ = delay_ > 0 ? State::Delayed : State::Playing;
  paused_ = false;
  UpdateActive();
}

void AudioSource::Play() {
  if (!clip_ || !CanPlay("Play")) return;
  StartMain(0);
}

void AudioSource::PlayDelayed(float delaySeconds) {
  if (!clip_ || !CanPlay("PlayDelayed")) return;
  StartMain(delaySeconds);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  if (!IsAlive(oneShot)) {
    console::Warning(std::string("AudioSource on \"") + name() + "\": PlayOneShot was called without a clip");
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  Voice v;
  v.clip = oneShot;
  // The direction is taken from the source's pitch now, but Step reads the pitch anew each frame,
  // so later changes affect running one-shots too.
  v.position = pitch_ < 0 ? static_cast<double>(oneShot->samples()) : 0.0;
  v.volumeScale = std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale);
  v.startFrame = Time::frameCount();
  oneShots_.push_back(std::move(v));
  UpdateActive();
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  main_.position = 0;
  delay_ = 0;
  oneShots_.clear();
  paused_ = false;
  UpdateActive();
}

void AudioSource::Pause() {
  // Pausing an idle source does nothing.
  if (state_ != State::Stopped || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

bool AudioSource::isPlaying() const { return !paused_ && (state_ != State::Stopped || !oneShots_.empty()); }

float AudioSource::time() const {
  AudioClip* c = clip_.get();
  return c ? static_cast<float>(main_.position / c->frequency()) : 0.0f;
}

void AudioSource::time(float seconds) {
  AudioClip* c = clip_.get();
  if (!c) return;
  double frames = std::isnan(seconds) ? 0.0 : static_cast<double>(seconds) * c->frequency();
  main_.position = std::clamp(frames, 0.0, static_cast<double>(c->samples()));
}

int64_t AudioSource::timeSamples() const {
  // Summed steps may land just short of a whole frame; the tolerance makes 99.9995 read as 100.
  return clip_ ? static_cast<int64_t>(std::floor(main_.position + kEndTolerance)) : 0;
}

void AudioSource::timeSamples(int64_t frames) {
  AudioClip* c = clip_.get();
  if (!c) return;
  main_.position = static_cast<double>(std::clamp<int64_t>(frames, 0, c->samples()));
}

void AudioSource::OnEnabled() {
  // Calls StartMain directly, without CanPlay's check and warning.
  if (playOnAwake_ && clip_) StartMain(0);
}

void AudioSource::OnDisabled() { Stop(); }

bool AudioSource::Step(Voice& v, double seconds, bool loops) const {
  AudioClip* c = v.clip.get();
  if (!c) return false;
  const double frames = static_cast<double>(c->samples());
  // Half a second at pitch 2 on a 44100 Hz clip moves 44100 frames.
  v.position += seconds * pitch_ * c->frequency();
  if (pitch_ >= 0) {
    if (v.position < frames - kEndTolerance) return true;
    if (!loops) return false;
    // Keeps the overshoot, even across several loops: in a 10000-frame clip, 10250 becomes 250.
    v.position = std::fmod(v.position, frames);
    if (v.position >= frames - kEndTolerance) v.position = 0;
    return true;
  }
  if (v.position > kEndTolerance) return true;
  if (!loops) return false;
  // fmod keeps the sign, so -250 in a 10000-frame clip becomes 9750. A tiny positive remainder
  // would land past the end, hence the cap below.
  v.position = frames + std::fmod(v.position, frames);
  if (v.position > frames) v.position = frames;
  return true;
}

void AudioSource::Advance(float seconds) {
  if (paused_) return;
  auto& system = AudioSystem::Get();
  const int32_t frame = Time::frameCount();
  // Started during this frame: its first real time is the next frame's.
  if (state_ != State::Stopped && main_.startFrame != frame) {
    double left = seconds;
    if (state_ == State::Delayed) {
      delay_ -= left;
      if (delay_ > 0) {
        left = 0;
      } else {
        // Time beyond the delay is played at once: with 0.010 s to wait and a 0.016 s frame, 0.006
        // s goes to the clip.
        left = -delay_;
        delay_ = 0;
        state_ = State::Playing;
      }
    }
    if (state_ == State::Playing) {
      // The voice ends if the source's clip is gone or is no longer the one it was started with.
      if (!clip_ || main_.clip != clip_) {
        state_ = State::Stopped;
        main_.position = 0;
      } else if (!Step(main_, left, loop_)) {
        state_ = State::Stopped;
        main_.position = 0;
      } else {
        // Counted only after a successful step, so a voice that ends in this frame is left out.
        ++system.voices;
      }
    }
  }
  for (auto it = oneShots_.begin(); it != oneShots_.end();) {
    // A one-shot begun in this frame also waits for the next one before it moves.
    if (it->startFrame == frame) {
      ++it;
    } else if (Step(*it, seconds, false)) {
      ++system.voices;
      ++it;
    } else {
      it = oneShots_.erase(it);
    }
  }
  UpdateActive();
}

void AudioSource::UpdateActive() {
  bool want = state_ != State::Stopped || !oneShots_.empty();
  // active_ mirrors list membership, so a source is never pushed twice.
  if (want == active_) return;
  active_ = want;
  auto& v = AudioSystem::Get().active;
  if (want)
    v.push_back(this);
  else
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace engine
