#pragma once
// A stand-in for a skeletal animation runtime: the component knows its animations by name and duration
// only, nothing is posed or drawn. Animations are set on numbered tracks; each track keeps its own time
// on the scaled clock in the Frame phase and raises `started` when an animation is set and `completed`
// each time one reaches its end (once per pass when looping; a one-shot animation then holds its end).
//
// Template fields: "animations" (name -> duration in seconds), "AnimationName" (set on track 0 when the
// component is first enabled, empty for none), "loop" (whether that starting animation loops) and "events"
// (animation -> event name -> second into the animation): `eventRaised` fires with the event's name in the
// frame whose step passes its second, once each pass.
#include <map>
#include <stdexcept>
#include <string>

#include "engine/base/delegate.h"
#include "engine/object/game_object.h"

namespace engine {

class SkeletonAnimationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SkeletonAnimation : public Component {
 public:
  struct TrackEntry {
    int track = 0;
    std::string name;
    float duration = 0;
    bool loop = false;
    float time = 0;  // seconds into the current pass
    bool complete = false;  // a one-shot animation reached its end
  };

  std::map<std::string, float> animations;
  bool loop = false;
  std::map<std::string, std::map<std::string, float>> events;

  // The animation on track 0; empty when none is set.
  const std::string& AnimationName() const;
  // Before the first enable: the starting animation. Afterwards: sets it on track 0 with `loop`.
  void AnimationName(const std::string& name);

  // Plays `name` on `track` from its start, replacing what the track played. Throws
  // SkeletonAnimationError for an animation the component does not have or a negative track.
  const TrackEntry& SetAnimation(int track, const std::string& name, bool loop);
  // The entry on the track, or null when the track is empty.
  const TrackEntry* GetCurrent(int track) const;
  void ClearTrack(int track);

  MulticastDelegate<const TrackEntry&> started;
  MulticastDelegate<const TrackEntry&> completed;
  MulticastDelegate<const TrackEntry&, const std::string&> eventRaised;

  void OnEnabled() override;
  void OnFrame() override;

 private:
  ENGINE_REFLECT(SkeletonAnimation)
  void Raise(MulticastDelegate<const TrackEntry&>& event, const TrackEntry& entry);
  // The events of the entry's animation in (from, to], seconds of the unwrapped pass.
  void RaiseEvents(const TrackEntry& entry, float from, float to);

  std::string startingAnimation_;
  bool startingSet_ = false;
  std::map<int, TrackEntry> tracks_;
};

}  // namespace engine
