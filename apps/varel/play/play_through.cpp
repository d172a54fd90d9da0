#include "apps/varel/play/play_through.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/loop/loop.h"

#include "apps/varel/play/walks.h"
#include "apps/varel/play/way_home.h"

namespace varel::client {

namespace {

// How long the home screen may take to come back before a walk, in seconds of wall-clock time.
constexpr double kHomeSeconds = 60;

}  // namespace

// After a failed walk the player goes home as the screens let a player: a tap a frame at most on the way out
// of whatever stands over the home screen. A question the way out raises (leave the game under way?) is
// confirmed; one the failed walk left standing is cancelled. Only when none is in reach for a while are the
// screens closed for the next walk, and that is said.
bool PlayThrough::TakeTheWayHome() { return wayHome_.Take(*hand_, print_); }

void PlayThrough::ForceHome() {
  print_("play: no way home a finger can reach: every screen closed for the next walk");
  try {
    play::CloseEveryScreen();
  } catch (const std::exception&) {
    // The next walk fails at the home screen's wait and names what is in the way.
  }
}

PlayThrough::PlayThrough(bool on, const std::vector<std::string>& only,
                         std::function<void(const std::string&)> print)
    : on_(on), print_(std::move(print)) {
  if (!on_) return;
  frameBegins_ = engine::loop::AddPhaseHandler(
      engine::Phase::Clock, [this] { frameSince_ = Clock::now(); }, std::numeric_limits<int>::min());
  frameEnds_ = engine::loop::AddPhaseHandler(
      engine::Phase::SceneLoads, [this] { FrameEnded(); }, std::numeric_limits<int>::max());
  walks_ = play::Walks();
  if (only.empty()) return;
  // In the order named: a shuffled list plays each walk after others than the registry's neighbours.
  std::vector<play::Walk> named;
  for (const std::string& name : only) {
    auto walk = std::find_if(walks_.begin(), walks_.end(), [&](const play::Walk& w) { return w.name == name; });
    if (walk == walks_.end()) {
      if (std::none_of(named.begin(), named.end(), [&](const play::Walk& w) { return w.name == name; })) {
        unknown_ = name;
        walks_.clear();
        return;
      }
      continue;  // named twice: played once
    }
    named.push_back(std::move(*walk));
    walks_.erase(walk);
  }
  walks_ = std::move(named);
}

PlayThrough::~PlayThrough() {
  if (frameBegins_ >= 0) engine::loop::RemovePhaseHandler(frameBegins_);
  if (frameEnds_ >= 0) engine::loop::RemovePhaseHandler(frameEnds_);
}

void PlayThrough::FrameEnded() {
  // The walks' frames only: the login's are not the play-through's, and its first scene's load is long.
  if (stepSince_ == Clock::time_point{} || finished_ || frameSince_ == Clock::time_point{}) return;
  const double seconds = Since(frameSince_);
  longestFrame_ = std::max(longestFrame_, seconds);
  if (seconds <= kFrameSeconds || walk_ >= walks_.size()) return;
  const play::Walk& walk = walks_[walk_];
  print_(fmt::format("play: a frame ran {:.1f} s, over {:g} s, in {}{}", seconds, kFrameSeconds, walk.name,
                     began_ && step_ < walk.steps.size() ? " at " + walk.steps[step_].what : ""));
}

double PlayThrough::Since(Clock::time_point t) const {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

void PlayThrough::Begin() {
  began_ = true;
  step_ = 0;
  walkSince_ = stepSince_ = Clock::now();
}

void PlayThrough::End(const std::string& failure) {
  // A walk cut short in a gesture leaves no finger down for the next.
  play::Hand::LiftAll();
  const std::string& name = walks_[walk_].name;
  if (failure.empty()) {
    ++ok_;
    print_("play: " + name + " ok");
  } else {
    print_("play: " + name + " failed: " + failure);
    goHome_ = true;
    wayHome_.Reset();
  }
  ++walk_;
  began_ = false;
  stepSince_ = Clock::now();
}

bool PlayThrough::Step() {
  if (!on_ || finished_) return true;
  if (walk_ >= walks_.size()) {
    Finish();
    return true;
  }
  // The wait for the first home screen starts with the first call, once the login is done.
  if (stepSince_ == Clock::time_point{}) stepSince_ = Clock::now();
  if (!began_) {
    // Each walk begins at the home screen; one that is not shown in time fails the walk, not the run.
    if (auto why = play::NotAtHome()) {
      if (goHome_ && !TakeTheWayHome() && Since(stepSince_) > kHomeSeconds / 2) {
        ForceHome();
        goHome_ = false;
      }
      if (!goHome_) play::ClearTheHomeScreen(*hand_);
      if (Since(stepSince_) > kHomeSeconds) End("not at the home screen: " + *why);
      return false;
    }
    goHome_ = false;
    Begin();
  }
  play::Walk& walk = walks_[walk_];
  // Each walk ends back at the home screen.
  if (step_ >= walk.steps.size()) {
    if (auto why = play::NotAtHome(); !why) {
      End("");
    } else if (Since(stepSince_) > kHomeSeconds) {
      End("not back at the home screen: " + *why);
    }
    return false;
  }
  play::Step& step = walk.steps[step_];
  play::Outcome outcome;
  try {
    outcome = step.poll();
  } catch (const std::exception& e) {
    outcome = play::Outcome::Failed(e.what());
  }
  if (outcome.kind == play::Outcome::Kind::Failed) {
    End(step.what + ": " + outcome.why);
  } else if (outcome.kind == play::Outcome::Kind::Done) {
    ++step_;
    stepSince_ = Clock::now();
  } else if (Since(stepSince_) > step.seconds) {
    End(fmt::format("{}: nothing after {:g} s{}", step.what, step.seconds,
                    outcome.why.empty() ? "" : " (" + outcome.why + ")"));
  } else if (Since(walkSince_) > kWalkSeconds) {
    End(fmt::format("{}: the walk took over {:g} s", step.what, kWalkSeconds));
  }
  return false;
}

int PlayThrough::Finish() {
  if (!on_) return 0;
  if (!finished_) {
    finished_ = true;
    if (walk_ < walks_.size()) {
      const play::Walk& walk = walks_[walk_];
      End(began_ && step_ < walk.steps.size() ? walk.steps[step_].what + ": the run ended" : "the run ended");
      while (walk_ < walks_.size()) End("the run ended before it began");
    }
    print_(fmt::format("play: the longest frame of the walks ran {:.2f} s", longestFrame_));
    print_(fmt::format("play: {} of {} features ok", ok_, walks_.size()));
  }
  return ok_ == static_cast<int>(walks_.size()) ? 0 : 1;
}

}  // namespace varel::client
