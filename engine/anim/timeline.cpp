/*
 * Builds timeline assets from JSON or code and plays them on scene objects. Enabled players sit in
 * a shared live set that one Animation phase handler advances. A step first stores the new time,
 * then switches the bound objects through Apply, then sends the signals it crossed, and ends
 * playback if the duration was reached. Both switching and sending run foreign code that may stop,
 * jump or replace the timeline, so epoch_ is compared afterwards and the step is abandoned when it
 * has changed.
 */
#include "engine/anim/timeline.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/anim/anim_json.h"
#include "engine/anim/live_set.h"
#include "engine/base/json_depth.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"

namespace engine {

namespace {

constexpr int kTimelineOrder = 10;  // after the animators
constexpr size_t kMaxSignalsPerStep = 1000;

// The function-local statics register the phase and reset handlers once, on the first use of the
// set, however many players are added later.
anim_detail::LiveSet<TimelinePlayer>& LivePlayers() {
  static anim_detail::LiveSet<TimelinePlayer> set;
  static const bool hooked = [] {
    loop::AddPhaseHandler(
        Phase::Animation,
        [] {
          LivePlayers().ForEach([](TimelinePlayer& p) {
            p.Advance(p.timeUpdateMode() == TimelineUpdateMode::UnscaledGameTime ? Time::unscaledDeltaTime()
                                                                                 : Time::deltaTime());
          });
        },
        kTimelineOrder);
    loop::AddResetHandler([] { LivePlayers().Clear(); });
    return true;
  }();
  (void)hooked;
  return set;
}

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

// ---- asset ----

void TimelineAsset::duration(double seconds) {
  if (!Finite(seconds) || seconds < 0) throw TimelineError(fmt::format("timeline duration {} is not allowed", seconds));
  duration_ = seconds;
  durationSet_ = true;
}

// An explicit duration wins over the content: with 3 set, a clip ending at 5 leaves 3, while
// without it the duration grows to 5.
void TimelineAsset::Cover(double end) {
  if (!durationSet_) duration_ = std::max(duration_, end);
}

void TimelineAsset::AddActivationTrack(ActivationTrack track) {
  if (track.binding.empty())
    throw TimelineError(fmt::format("activation track '{}' has no binding path", track.name));
  for (const TimelineClip& c : track.clips) {
    // A clip must have a positive length, so start 1 with end 1 is refused, as are infinities and
    // NaN.
    if (!Finite(c.start) || !Finite(c.end) || c.start < 0 || c.end <= c.start)
      throw TimelineError(fmt::format("activation track '{}': clip {}..{} is not a span of time", track.name,
                                      c.start, c.end));
    Cover(c.end);
  }
  tracks_.push_back(std::move(track));
}

void TimelineAsset::AddSignal(TimelineSignal signal) {
  if (signal.method.empty()) throw TimelineError("signal without a method");
  if (!Finite(signal.time) || signal.time < 0)
    throw TimelineError(fmt::format("signal '{}' at {} is not a time", signal.method, signal.time));
  Cover(signal.time);
  // upper_bound places a new signal after those with an equal time, so signals at the same moment
  // keep the order in which they were added. RaiseSignals relies on this when it breaks ties by
  // index.
  auto at = std::upper_bound(signals_.begin(), signals_.end(), signal.time,
                             [](double t, const TimelineSignal& s) { return t < s.time; });
  signals_.insert(at, std::move(signal));
}

namespace {

ActivationPostPlayback ParsePostPlayback(const std::string& text) {
  std::string t = anim_json::Lower(text);
  if (t == "leaveasis") return ActivationPostPlayback::LeaveAsIs;
  if (t == "active") return ActivationPostPlayback::Active;
  if (t == "inactive") return ActivationPostPlayback::Inactive;
  if (t == "revert") return ActivationPostPlayback::Revert;
  throw TimelineError(fmt::format("unknown postPlayback '{}'", text));
}

// Fills the asset through its public setters and builders, so a file meets the same checks as
// code. It may throw with the asset half filled; FromJson then disposes of it.
void ParseInto(TimelineAsset& a, const nlohmann::json& root) {
  using namespace anim_json;
  RequireObject(root, "timeline");
  if (root.contains("duration")) a.duration(Double(root, "duration"));
  if (root.contains("activationTracks")) {
    for (const json& tj : RequireArray(root.at("activationTracks"), "activationTracks")) {
      RequireObject(tj, "activation track");
      ActivationTrack t;
      t.name = String(tj, "name", "");
      t.binding = String(tj, "binding");
      t.postPlayback = ParsePostPlayback(String(tj, "postPlayback", "LeaveAsIs"));
      if (tj.contains("clips"))
        for (const json& cj : RequireArray(tj.at("clips"), "clips")) {
          RequireObject(cj, "clip");
          t.clips.push_back({Double(cj, "start"), Double(cj, "end")});
        }
      a.AddActivationTrack(std::move(t));
    }
  }
  if (root.contains("signals"))
    for (const json& sj : RequireArray(root.at("signals"), "signals")) {
      RequireObject(sj, "signal");
      a.AddSignal({Double(sj, "time"), String(sj, "method"), Arg(sj)});
    }
}

}  // namespace

TimelineAsset* TimelineAsset::FromJson(std::string_view text, std::string_view source) {
  // Checked ahead of the parse so that text nested too deeply is refused before a tree is built
  // from it.
  if (!JsonWithinDepth(text))
    throw TimelineError(fmt::format("{}: nested deeper than {} levels", source, kJsonDepthLimit));
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    throw TimelineError(fmt::format("{}: not valid JSON: {}", source, e.what()));
  }
  TimelineAsset* a = Object::New<TimelineAsset>();
  try {
    ParseInto(*a, root);
  } catch (const std::exception& e) {
    // The asset already exists as an engine object at this point and the caller will get no
    // pointer to it, so it has to be destroyed here before the error is rethrown with its source.
    Object::DestroyImmediate(a);
    throw TimelineError(fmt::format("{}: {}", source, e.what()));
  }
  return a;
}

TimelineAsset* TimelineAsset::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TimelineError(fmt::format("{}: cannot be read", path));
  std::ostringstream buf;
  buf << in.rdbuf();
  TimelineAsset* a = FromJson(buf.str(), path);
  std::string_view p = path;
  size_t slash = p.find_last_of('/');
  std::string_view base = slash == std::string_view::npos ? p : p.substr(slash + 1);
  // "ui/intro.timeline" gives "intro". Only the last extension goes, so "a.b.timeline" gives
  // "a.b", and a name without a dot is kept whole.
  a->name(std::string(base.substr(0, base.rfind('.'))));
  return a;
}

// ---- player ----

TimelinePlayer::TimelinePlayer() = default;
TimelinePlayer::~TimelinePlayer() = default;

void TimelinePlayer::asset(TimelineAsset* value) {
  // Both the pointer and the link must match. Null counts as no change only if the stored link is
  // empty too.
  if (asset_.get() == value && asset_.link() == (value ? value->link() : ObjectLink{})) return;
  // Must come before the assignment: FinishPlayback reads the post-playback choices from the asset
  // still held. The resets below are also needed for a player that was already stopped, where Stop
  // returns at once.
  Stop();
  asset_ = value;
  time_ = 0;
  fresh_ = true;
  bound_.clear();
  boundAsset_ = {};
}

double TimelinePlayer::duration() const {
  const TimelineAsset* a = asset_.get();
  return a ? a->duration() : 0.0;
}

// Adds one entry per track even when the path finds nothing, because Apply and FinishPlayback pair
// tracks and bindings by index. The active state recorded here is what Revert goes back to.
void TimelinePlayer::BindTracks() {
  bound_.clear();
  const TimelineAsset* a = asset_.get();
  if (!a) return;
  boundAsset_ = a->link();
  for (const ActivationTrack& track : a->activationTracks()) {
    Bound b;
    Transform* t = transform() ? transform()->Find(track.binding) : nullptr;
    if (t) {
      b.object = t->gameObject();
      b.initialActive = t->gameObject()->activeSelf();
    } else {
      console::Warning(fmt::format("Timeline on '{}': activation track '{}' finds nothing at '{}'", name(),
                                   track.name, track.binding));
    }
    bound_.push_back(b);
  }
}

void TimelinePlayer::Apply(double t, bool holdEnd) {
  const TimelineAsset* a = asset_.get();
  if (!a) return;
  // Binds on demand, for instance when Evaluate is called before any Play, and again when tracks
  // were added to the asset since the last binding.
  if (boundAsset_ != a->link() || bound_.size() != a->activationTracks().size()) BindTracks();
  // By index, looking again each time: switching an object runs its hooks, which may change anything.
  for (size_t i = 0;; ++i) {
    a = asset_.get();
    if (!a || i >= a->activationTracks().size() || i >= bound_.size()) break;
    GameObject* go = bound_[i].object.get();
    if (!go) continue;
    bool on = false;
    // A clip 0.5..2 is on at 0.5 and off at 2, but with holdEnd it is still on at 2, so a clip
    // that runs to the end of the timeline stays visible there. A track without clips is off
    // throughout.
    for (const TimelineClip& c : a->activationTracks()[i].clips)
      if (t >= c.start && (t < c.end || (holdEnd && t <= c.end))) on = true;
    if (go->activeSelf() != on) go->SetActive(on);
  }
}

// Returns false when a receiver changed the playback or the object is gone, telling Advance not to
// finish a playback that is no longer its own.
bool TimelinePlayer::RaiseSignals(double from, double to, bool includeFrom) {
  const TimelineAsset* a = asset_.get();
  if (!a || a->signals().empty()) return true;
  const double period = wrapMode_ == TimelineWrapMode::Loop ? a->duration() : 0.0;
  struct Due {
    double at;
    double pass;  // a signal ending one pass comes before one starting the next at the same moment
    size_t index;
  };
  std::vector<Due> due;
  const auto& signals = a->signals();
  // The start is normally left out because the previous step already raised signals at that
  // moment. It is included only for the first step after a play, stop or jump.
  auto inWindow = [&](double x) { return (includeFrom ? x >= from : x > from) && x <= to; };
  for (size_t i = 0; i < signals.size(); ++i) {
    double s = signals[i].time;
    if (period <= 0) {
      if (inWindow(s)) due.push_back({s, 0, i});
      continue;
    }
    // Passes repeat every period: the signal is due at s, s + period, ...
    for (double n = std::max(0.0, std::floor((from - s) / period)); s + n * period <= to; n += 1) {
      // `to` is not wrapped here. With a period of 2, a signal at 0.5 and a step from 1.8 to 4.6,
      // the times tried are 0.5, 2.5 and 4.5, and the last two are due.
      if (!inWindow(s + n * period)) continue;
      // Bounds the list when a long step covers a very short loop; occurrences past the limit are
      // not sent.
      if (due.size() >= kMaxSignalsPerStep) break;
      due.push_back({s + n * period, n, i});
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const Due& x, const Due& y) {
    if (x.at != y.at) return x.at < y.at;
    return x.pass != y.pass ? x.pass < y.pass : x.index < y.index;
  });
  // Copies the signals before sending, since a receiver may change or replace the asset that
  // `signals` refers to.
  std::vector<TimelineSignal> list;
  list.reserve(due.size());
  for (const Due& d : due) list.push_back(signals[d.index]);
  const uint32_t epoch = epoch_;
  for (const TimelineSignal& s : list) {
    GameObject* go = gameObject();
    if (!go) return false;
    try {
      go->SendMessage(s.method, s.arg, true);
    } catch (const std::exception& e) {
      console::Error(fmt::format("Timeline on '{}': signal '{}' failed: {}", name(), s.method, e.what()));
    }
    if (epoch != epoch_ || !alive()) return false;
  }
  return true;
}

void TimelinePlayer::speed(double rate) {
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused
  // along with negative rates.
  if (!(rate >= 0) || std::isinf(rate)) throw TimelineError("TimelinePlayer: speed " + std::to_string(rate));
  speed_ = rate;
}

void TimelinePlayer::Advance(double deltaSeconds) {
  if (state_ != TimelineState::Playing) return;
  const TimelineAsset* a = asset_.get();
  if (!a) {
    FinishPlayback();
    return;
  }
  const double d = a->duration();
  const double from = time_;
  const double to = from + std::max(0.0, deltaSeconds) * speed_;
  const bool fresh = fresh_;
  // Cleared before any foreign code runs, so that a jump made by a hook or receiver can set it
  // again for the next step.
  fresh_ = false;
  const uint32_t epoch = epoch_;
  if (to < d) {
    time_ = to;
    Apply(to, false);
    if (epoch == epoch_) RaiseSignals(from, to, fresh);
    return;
  }
  if (wrapMode_ == TimelineWrapMode::Loop && d > 0) {
    // From 1.8 to 4.6 with a duration of 2 leaves 0.6. Objects are switched for that final moment
    // only, while RaiseSignals still covers the passes in between.
    time_ = std::fmod(to, d);
    Apply(time_, false);
    if (epoch == epoch_) RaiseSignals(from, to, fresh);
    return;
  }
  time_ = d;
  Apply(d, true);
  if (epoch != epoch_) return;
  // Loop gets past this point only with a zero duration, where there is nothing to wrap, and so it
  // finishes like None. Under Hold the next steps run from the end to the end and raise nothing
  // more.
  if (!RaiseSignals(from, d, fresh)) return;
  // Hold keeps playing at the end.
  if (wrapMode_ == TimelineWrapMode::None || wrapMode_ == TimelineWrapMode::Loop) FinishPlayback();
}

void TimelinePlayer::FinishPlayback() {
  const TimelineAsset* a = asset_.get();
  if (a && boundAsset_ == a->link()) {
    // Tracks and bindings are copied because SetActive runs hooks that may alter either while the
    // loop goes on.
    const std::vector<ActivationTrack> tracks = a->activationTracks();
    const std::vector<Bound> bound = bound_;
    for (size_t i = 0; i < tracks.size() && i < bound.size(); ++i) {
      GameObject* go = bound[i].object.get();
      if (!go) continue;
      switch (tracks[i].postPlayback) {
        case ActivationPostPlayback::LeaveAsIs: break;
        case ActivationPostPlayback::Active: go->SetActive(true); break;
        case ActivationPostPlayback::Inactive: go->SetActive(false); break;
        case ActivationPostPlayback::Revert: go->SetActive(bound[i].initialActive); break;
      }
    }
  }
  // The state is reset before `stopped` is raised, so a listener that calls Play starts a new
  // playback from 0.
  state_ = TimelineState::Stopped;
  time_ = 0;
  fresh_ = true;
  ++epoch_;
  try {
    stopped(this);
  } catch (const std::exception& e) {
    console::Error(fmt::format("Timeline on '{}': a stopped listener failed: {}", name(), e.what()));
  }
}

void TimelinePlayer::Play() {
  if (!asset_) {
    console::Warning(fmt::format("Timeline on '{}': Play without a timeline asset", name()));
    return;
  }
  if (state_ == TimelineState::Playing) return;
  // Resuming skips BindTracks, which keeps the active states recorded at the original start for
  // Revert, and leaves fresh_ alone so signals at the pause time are not raised twice.
  if (state_ == TimelineState::Paused) {
    state_ = TimelineState::Playing;
    return;
  }
  BindTracks();
  state_ = TimelineState::Playing;
  fresh_ = true;
  ++epoch_;
  // Objects are right from the moment of the call, while a signal at the starting time waits for
  // the next Advance.
  Apply(time_, false);
}

void TimelinePlayer::Stop() {
  if (state_ == TimelineState::Stopped) return;
  FinishPlayback();
}

void TimelinePlayer::Pause() {
  if (state_ != TimelineState::Playing) return;
  state_ = TimelineState::Paused;
  // Makes a RaiseSignals that is under way end after the receiver that paused.
  ++epoch_;
}

void TimelinePlayer::Resume() {
  if (state_ == TimelineState::Paused) state_ = TimelineState::Playing;
}

void TimelinePlayer::Evaluate() {
  const TimelineAsset* a = asset_.get();
  if (!a) return;
  // At or past the duration the end is held, matching the last picture that Advance applies under
  // Hold.
  Apply(time_, time_ >= a->duration());
}

void TimelinePlayer::time(double seconds) {
  // NaN and infinity become 0 as well. A time beyond the duration is kept, and the next Advance
  // ends or wraps it.
  time_ = Finite(seconds) && seconds > 0 ? seconds : 0.0;
  fresh_ = true;
  ++epoch_;
}

void TimelinePlayer::OnEnabled() {
  LivePlayers().Add(this);
  if (playOnAwake_ && asset_) Play();
}

void TimelinePlayer::OnDisabled() {
  // Leaves the live set first, then stops, so enabling again with playOnAwake_ starts over from 0.
  LivePlayers().Remove(this);
  Stop();
}

}  // namespace engine
