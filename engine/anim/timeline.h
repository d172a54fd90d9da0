#pragma once
// Timelines: an asset with a duration, activation tracks and signals, and the component that plays one on
// a scene object. Nothing is drawn; the player keeps its time, switches bound objects and raises signals
// in the Animation phase.
//
// File form (".timeline"):
//   { "duration": 3,
//     "activationTracks": [ {"name": "Arrow", "binding": "Panel/Arrow", "postPlayback": "Inactive",
//                            "clips": [ {"start": 0.5, "end": 2} ]} ],
//     "signals": [ {"time": 1, "method": "OnStep", "arg": "intro"} ] }
// Without "duration" the timeline lasts until its last clip or signal. "binding" is a path below the
// player's object. postPlayback: LeaveAsIs (default), Active, Inactive, Revert.
#include <any>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/delegate.h"
#include "engine/object/game_object.h"

namespace engine {

class TimelineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a bound object becomes when playback stops.
enum class ActivationPostPlayback : uint8_t { LeaveAsIs, Active, Inactive, Revert };

struct TimelineClip {
  double start = 0;
  double end = 0;  // seconds; the object is active in [start, end)
};

struct ActivationTrack {
  std::string name;
  std::string binding;  // path below the player's object: "Panel/Arrow"
  std::vector<TimelineClip> clips;
  ActivationPostPlayback postPlayback = ActivationPostPlayback::LeaveAsIs;
};

// Raised as a message by method name to the player's object when playback passes `time`.
struct TimelineSignal {
  double time = 0;
  std::string method;
  std::any arg;  // empty, int32_t, float, bool or std::string
};

class TimelineAsset : public Object {
 public:
  static TimelineAsset* FromJson(std::string_view text, std::string_view source = "<timeline>");
  // Reads and parses a file; throws TimelineError when it cannot be read.
  static TimelineAsset* Load(const std::string& path);

  double duration() const { return duration_; }
  // Negative durations are refused (TimelineError).
  void duration(double seconds);

  const std::vector<ActivationTrack>& activationTracks() const { return tracks_; }
  const std::vector<TimelineSignal>& signals() const { return signals_; }
  // Builders: checked like the file form (TimelineError). The duration grows to cover what is added
  // unless it was set.
  void AddActivationTrack(ActivationTrack track);
  void AddSignal(TimelineSignal signal);

 private:
  void Cover(double end);
  std::vector<ActivationTrack> tracks_;
  std::vector<TimelineSignal> signals_;  // sorted by time
  double duration_ = 0;
  bool durationSet_ = false;
};

// What happens when playback reaches the duration: stop (time back to 0), hold the last moment (still
// playing), or wrap to the start.
enum class TimelineWrapMode : uint8_t { None, Hold, Loop };
enum class TimelineState : uint8_t { Stopped, Paused, Playing };
enum class TimelineUpdateMode : uint8_t { GameTime, UnscaledGameTime };

class TimelinePlayer : public Component {
 public:
  TimelinePlayer();
  ~TimelinePlayer() override;

  TimelineAsset* asset() const { return asset_.get(); }
  // Replacing the asset stops playback first.
  void asset(TimelineAsset* value);
  TimelineWrapMode wrapMode() const { return wrapMode_; }
  void wrapMode(TimelineWrapMode mode) { wrapMode_ = mode; }
  TimelineUpdateMode timeUpdateMode() const { return updateMode_; }
  void timeUpdateMode(TimelineUpdateMode mode) { updateMode_ = mode; }
  // Plays each time the component is enabled.
  bool playOnAwake() const { return playOnAwake_; }
  void playOnAwake(bool on) { playOnAwake_ = on; }
  // Playback rate: the frame's time is multiplied by it (2 plays twice as fast). Negative or not a number is
  // refused (TimelineError); 0 holds the current moment while still playing.
  double speed() const { return speed_; }
  void speed(double rate);

  // From the current time when stopped (0 unless it was set), on from where it was when paused; nothing
  // while playing. Applies the tracks at once. Without an asset it is logged and nothing happens.
  void Play();
  // Back to time 0, post-playback states applied, `stopped` raised; nothing when already stopped.
  void Stop();
  void Pause();
  void Resume();
  // Applies the tracks at the current time without advancing and without raising signals.
  void Evaluate();

  double time() const { return time_; }
  // A jump: the signals in between are not raised, one exactly at the new time is. Negative is 0.
  void time(double seconds);
  double duration() const;
  TimelineState state() const { return state_; }

  // Raised when playback ends by itself (wrap mode None) or by Stop, after the state is Stopped.
  MulticastDelegate<TimelinePlayer*> stopped;

  // Advances by `deltaSeconds` × `speed` when playing, as the Animation phase does.
  void Advance(double deltaSeconds);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  ENGINE_REFLECT(TimelinePlayer)
  struct Bound {
    Ref<GameObject> object;
    bool initialActive = false;
  };
  void BindTracks();
  void Apply(double t, bool holdEnd);
  void FinishPlayback();
  bool RaiseSignals(double from, double to, bool includeFrom);

  Ref<TimelineAsset> asset_;
  TimelineWrapMode wrapMode_ = TimelineWrapMode::None;
  TimelineUpdateMode updateMode_ = TimelineUpdateMode::GameTime;
  bool playOnAwake_ = true;
  double speed_ = 1;
  TimelineState state_ = TimelineState::Stopped;
  double time_ = 0;
  bool fresh_ = true;     // the next advance includes its starting time
  uint32_t epoch_ = 0;    // bumped by every play, stop, pause and jump, so signal receivers that act are noticed
  std::vector<Bound> bound_;  // per activation track, made at Play
  ObjectLink boundAsset_{};
};

}  // namespace engine
