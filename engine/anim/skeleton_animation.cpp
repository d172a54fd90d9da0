/*
 * Keeps a clock for every animation track and tells listeners about starts, ends and timed events.
 * SetAnimation fills a track entry at time 0, OnFrame moves unfinished entries forward by the
 * scaled frame time, and RaiseEvents tests which event seconds were crossed before the end of a
 * pass is handled. Listeners are given copies of entries, and a std::exception from one is logged
 * rather than passed on. Until startingSet_ is true, a name is only remembered for OnEnabled to
 * use.
 */
#include "engine/anim/skeleton_animation.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"

namespace engine {

const std::string& SkeletonAnimation::AnimationName() const {
  static const std::string none;
  if (!startingSet_) return startingAnimation_;
  auto it = tracks_.find(0);
  return it == tracks_.end() ? none : it->second.name;
}

void SkeletonAnimation::AnimationName(const std::string& name) {
  if (!startingSet_) {
    startingAnimation_ = name;
    return;
  }
  if (name.empty()) ClearTrack(0);
  else SetAnimation(0, name, loop);
}

const SkeletonAnimation::TrackEntry& SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loopIt) {
  if (track < 0) throw SkeletonAnimationError(fmt::format("SkeletonAnimation '{}': track {} is negative", gameObject()->name(), track));
  auto it = animations.find(name);
  if (it == animations.end())
    throw SkeletonAnimationError(fmt::format("SkeletonAnimation '{}': no animation '{}'", gameObject()->name(), name));
  // Whatever was set before the first enable is replaced, as on any later set.
  startingSet_ = true;
  TrackEntry& entry = tracks_[track];
  entry = TrackEntry{track, name, it->second, loopIt, 0, false};
  // The listeners get a copy because one of them may clear or replace this track, which would
  // change or destroy the map's own entry while it is being read.
  TrackEntry copy = entry;
  Raise(started, copy);
  return tracks_[track];
}

const SkeletonAnimation::TrackEntry* SkeletonAnimation::GetCurrent(int track) const {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : &it->second;
}

void SkeletonAnimation::ClearTrack(int track) { tracks_.erase(track); }

void SkeletonAnimation::OnEnabled() {
  if (startingSet_) return;
  // Set even when no starting name was given, so enabling the component again neither restarts nor
  // replaces what the tracks hold.
  startingSet_ = true;
  if (!startingAnimation_.empty()) SetAnimation(0, startingAnimation_, loop);
}

void SkeletonAnimation::OnFrame() {
  const float delta = Time::deltaTime();
  // Listeners may set or clear tracks: walk a snapshot of the track numbers.
  std::vector<int> numbers;
  for (const auto& [number, entry] : tracks_) numbers.push_back(number);
  for (int number : numbers) {
    auto it = tracks_.find(number);
    // Skipping complete entries is what makes a one-shot hold its end and raise `completed` once.
    if (it == tracks_.end() || it->second.complete) continue;
    TrackEntry& entry = it->second;
    const float before = entry.time;
    entry.time += delta;
    {
      TrackEntry copy = entry;
      // A one-shot is cut off at its duration: 1.9 s plus a 0.2 s frame in a 2 s animation tests
      // up to 2, not 2.1. A looping entry passes its unwrapped time, so events beyond the seam are
      // found.
      RaiseEvents(copy, before, copy.loop || copy.time < copy.duration ? copy.time : copy.duration);
    }
    it = tracks_.find(number);  // a listener may have changed the track
    if (it == tracks_.end() || it->second.name != entry.name) continue;
    if (entry.time < entry.duration) continue;
    // A loop of zero length takes the else branch, since subtracting 0 would never end.
    if (entry.loop && entry.duration > 0) {
      while (entry.time >= entry.duration) entry.time -= entry.duration;
    } else {
      entry.time = entry.duration;
      entry.complete = true;
    }
    TrackEntry copy = entry;
    Raise(completed, copy);
  }
}

void SkeletonAnimation::RaiseEvents(const TrackEntry& entry, float from, float to) {
  auto named = events.find(entry.name);
  if (named == events.end()) return;
  for (const auto& [name, at] : named->second) {
    // A looping pass raises an event again each time its second comes round.
    for (float t = at; t <= to; t += entry.duration) {
      // With a 1 s loop going from 0.9 to 1.2, an event at 0.1 is tried at 0.1, which is already
      // past, and raised at 1.1.
      if (t > from) {
        try {
          eventRaised(entry, name);
        } catch (const std::exception& e) {
          console::Error(fmt::format("SkeletonAnimation '{}': a listener of event '{}' failed: {}", gameObject()->name(),
                                     name, e.what()));
        }
      }
      if (entry.duration <= 0) break;
    }
  }
}

void SkeletonAnimation::Raise(MulticastDelegate<const TrackEntry&>& event, const TrackEntry& entry) {
  try {
    event(entry);
  } catch (const std::exception& e) {
    console::Error(fmt::format("SkeletonAnimation '{}': a listener of '{}' failed: {}", gameObject()->name(), entry.name,
                               e.what()));
  }
}

}  // namespace engine

ENGINE_REGISTER(engine::SkeletonAnimation, engine::Component) {
  using engine::SkeletonAnimation;
  t.Field("animations", &SkeletonAnimation::animations);
  t.Field("loop", &SkeletonAnimation::loop);
  t.Field("events", &SkeletonAnimation::events);
  // Goes through the accessors, so a name given before the first enable waits in
  // startingAnimation_ and `loop` is read only at that enable.
  t.Property<std::string>(
      "AnimationName", [](const SkeletonAnimation& s) { return s.AnimationName(); },
      [](SkeletonAnimation& s, const std::string& name) { s.AnimationName(name); });
}
