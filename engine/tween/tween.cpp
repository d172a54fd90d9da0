/*
 * Steps the live tweens once a frame and turns elapsed time into rendered values and callbacks.
 * TweenManager::Update calls Step, which uses up the delay; MoveTo then splits the total time into
 * loop and position, calls Render and fires the callbacks. A Sequence renders by seeking its
 * children through SeekNested, and the manager skips those children. User callbacks may kill the
 * tween that runs them, so active_ is tested again after them. Killing only marks a tween; Compact
 * drops it from the list once no walk is running.
 */
#include "engine/tween/tween.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/base/curve.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/object/object.h"
#include "engine/tween/tween_internal.h"

namespace engine {

namespace {

// Frame deltas summed in float land a hair short of round times; this much short still counts as the end.
constexpr double kTimeEpsilon = 1e-6;
constexpr int kDefaultTweenCapacity = 200;
constexpr int kDefaultSequenceCapacity = 50;
// Bounds the work of one huge step over many short loops.
constexpr int kMaxStepCallbacks = 64;
// When more loops pass in one step, only the last ones are rendered: a jump from loop 0 to loop
// 100 begins at loop 36.
constexpr int kMaxLoopsPerRender = 64;

// Holds compaction off while the playing list is walked, exceptions included.
struct Walk {
  // A counter rather than a flag, because a callback run by one walk can start another, for
  // instance through Tweens::Kill.
  explicit Walk(TweenManager& m) : manager(m) { ++manager.walking; }
  ~Walk() { --manager.walking; }
  TweenManager& manager;
};

bool Verbose() { return TweenManager::Get().logBehaviour == LogBehaviour::Verbose; }

std::string Describe(const Tween& t) {
  std::string kind = t.IsSequence() ? "sequence" : "tween";
  if (!t.Id().empty()) kind += " '" + t.Id() + "'";
  return kind;
}

// A tween that only takes time: delayed calls.
class IntervalTween final : public Tween {
 public:
  IntervalTween(float seconds, TweenCallback action) : Tween(seconds, Ease::Linear), action_(std::move(action)) {}

 protected:
  // Fires on the change to complete, and a render short of the end arms it again, so a restarted
  // call fires once more. A silent render at the end marks it shown without firing.
  void Render(int, double, Mode mode) override {
    bool done = IsComplete();
    bool fire = done && !shownComplete_ && mode != Mode::Silent;
    shownComplete_ = done;
    if (fire) Fire(action_);
  }

 private:
  TweenCallback action_;
  bool shownComplete_ = false;
};

}  // namespace

void TweenWarning(std::string_view text) {
  if (TweenManager::Get().logBehaviour != LogBehaviour::ErrorsOnly) console::Warning(fmt::format("Tweens: {}", text));
}

void TweenVerbose(std::string_view text) {
  if (Verbose()) console::Log(fmt::format("Tweens: {}", text));
}

// ---- Tween ----

Tween::Tween(float duration, Ease ease)
    : duration_(std::isfinite(duration) && duration > 0 ? duration : 0),
      ease_(ease),
      autoKill_(TweenSettings::defaultAutoKill) {}

Tween::~Tween() = default;

// Guards the playback controls. A nested tween is refused because its sequence sets its time.
bool Tween::Controllable(const char* what) const {
  if (!active_) {
    if (Verbose()) TweenVerbose(fmt::format("{} on a killed {} ignored", what, Describe(*this)));
    return false;
  }
  if (nested_) {
    TweenWarning(fmt::format("{} on a {} inside a sequence ignored: control the sequence", what, Describe(*this)));
    return false;
  }
  return true;
}

// Guards settings that must not change after the start or inside a sequence: Place has already
// measured the tween's delay and loops to lay out the sequence.
bool Tween::Adjustable(const char* what) const {
  if (!active_) {
    if (Verbose()) TweenVerbose(fmt::format("{} on a killed {} ignored", what, Describe(*this)));
    return false;
  }
  if (started_ || nested_) {
    TweenWarning(fmt::format("{} on a {} that {} ignored", what, Describe(*this),
                             nested_ ? "is inside a sequence" : "has started"));
    return false;
  }
  return true;
}

Tween& Tween::SetEase(Ease ease) {
  if (active_) {
    ease_ = ease;
    // Eased prefers a curve over the named ease, so an old curve has to go for the new ease to
    // count.
    curve_.reset();
  }
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  if (active_) curve_ = std::make_shared<const AnimationCurve>(curve);
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (Adjustable("SetDelay")) delay_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (Adjustable("SetLoops")) {
    // Any negative count is stored as -1, meaning forever, and 0 becomes 1.
    loops_ = count < 0 ? -1 : (count == 0 ? 1 : count);
    loopType_ = type;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  if (Adjustable("SetUpdate")) unscaled_ = ignoreTimeScale;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (Adjustable("SetRelative")) relative_ = relative;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  if (active_) autoKill_ = autoKill;
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  if (active_) {
    // Kept apart from the link so that a tween whose target has died can be told from one that
    // never had a target.
    hasTarget_ = target != nullptr;
    target_ = target ? target->link() : ObjectLink{};
  }
  return *this;
}

Tween& Tween::SetId(std::string id) {
  if (active_) id_ = std::move(id);
  return *this;
}

Tween& Tween::From(bool relative) {
  if (!Adjustable("From") || fromApplied_) return *this;
  if (TargetGone()) return *this;  // killed at its first update
  if (ApplyFrom(relative)) fromApplied_ = true;
  else TweenWarning(fmt::format("From on a {} ignored: it has no end value", Describe(*this)));
  return *this;
}

// Tween kinds that do not override this, such as a delayed call, have no end value to swap, so
// From only warns.
bool Tween::ApplyFrom(bool) { return false; }

Tween& Tween::OnStart(TweenCallback callback) {
  if (active_) onStart_ = std::move(callback);
  return *this;
}
Tween& Tween::OnUpdate(TweenCallback callback) {
  if (active_) onUpdate_ = std::move(callback);
  return *this;
}
Tween& Tween::OnStepComplete(TweenCallback callback) {
  if (active_) onStepComplete_ = std::move(callback);
  return *this;
}
Tween& Tween::OnComplete(TweenCallback callback) {
  if (active_) onComplete_ = std::move(callback);
  return *this;
}
Tween& Tween::OnKill(TweenCallback callback) {
  if (active_) onKill_ = std::move(callback);
  return *this;
}

void Tween::Play() {
  // A complete tween stays stopped; Restart, or a Goto to before the end, makes it playable again.
  if (Controllable("Play") && !complete_) playing_ = true;
}

void Tween::Pause() {
  if (Controllable("Pause")) playing_ = false;
}

void Tween::Restart(bool includeDelay) {
  if (!Controllable("Restart")) return;
  if (TweenSettings::safeMode && TargetGone()) {
    KillNow(false);
    return;
  }
  if (started_) {
    // Silent, so going back to the start fires no callbacks. started_ stays set, so OnStart does
    // not fire a second time.
    MoveTo(0, Mode::Silent);
    if (!active_) return;
    Rewound();
  }
  // Needed even after MoveTo(0): a zero-length tween is complete at time 0 too, and Update would
  // skip it if the flag stayed set.
  complete_ = false;
  delayElapsed_ = includeDelay ? 0 : delay_;
  playing_ = true;
}

void Tween::Complete() {
  if (!Controllable("Complete") || complete_) return;
  if (TweenSettings::safeMode && TargetGone()) {
    KillNow(false);
    return;
  }
  delayElapsed_ = delay_;
  if (!EnsureStarted(true)) return;
  // An endless tween ends with its current loop: with loop_ at 4, loops_ becomes 5. That count
  // stays if the tween is restarted later.
  if (loops_ < 0) loops_ = loop_ + 1;
  MoveTo(TotalDuration(), Mode::Update);
}

void Tween::Kill(bool complete) {
  if (!Controllable("Kill")) return;
  if (complete) {
    Complete();
    // With auto-kill on, Complete has already killed the tween and fired OnKill.
    if (!active_) return;
  }
  KillNow(true);
}

void Tween::Goto(float seconds, bool andPlay) {
  if (!Controllable("Goto")) return;
  if (TweenSettings::safeMode && TargetGone()) {
    KillNow(false);
    return;
  }
  // `seconds` counts from the end of the delay and runs across loops: 2.5 in a tween of four
  // 1-second loops lands at loop 2, position 0.5.
  delayElapsed_ = delay_;
  // The start passes without OnStart, which will not fire later either, as started_ is now set.
  if (!EnsureStarted(false)) return;
  MoveTo(std::isfinite(seconds) ? seconds : 0, Mode::Goto);
  if (active_) playing_ = andPlay;
}

float Tween::Elapsed(bool includeLoops) const {
  if (includeLoops) return static_cast<float>(ElapsedTotal());
  return complete_ ? duration_ : static_cast<float>(position_);
}

float Tween::Duration(bool includeLoops) const {
  return includeLoops ? static_cast<float>(TotalDuration()) : duration_;
}

// At the end loop_ stays on the last loop's index, so after three loops it is 2 and the count has
// to come from loops_.
int Tween::CompletedLoops() const { return complete_ ? loops_ : loop_; }

Object* Tween::Target() const { return hasTarget_ ? Resolve(target_) : nullptr; }

bool Tween::TargetGone() const { return hasTarget_ && Resolve(target_) == nullptr; }

void Tween::Fire(const TweenCallback& callback) {
  if (callback) callback();
}

float Tween::Progress() const {
  // A zero-length tween counts as being at its end, which also avoids dividing by zero.
  double u = duration_ > 0 ? position_ / duration_ : 1.0;
  if (Backward()) u = 1.0 - u;
  return static_cast<float>(std::clamp(u, 0.0, 1.0));
}

float Tween::Eased(float progress) const {
  if (curve_ && curve_->length() > 0) {
    const auto& keys = curve_->keys();
    // The curve is stretched to fit, so its keys need not run from 0 to 1: with keys from time 2
    // to 6, progress 0.25 reads the curve at 3.
    float first = keys.front().time, last = keys.back().time;
    return curve_->Evaluate(first + (last - first) * progress);
  }
  return ApplyEase(ease_, progress);
}

double Tween::TotalDuration() const {
  return loops_ < 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(duration_) * loops_;
}

// The inverse of MoveTo's split, so Step can add its delta to it: loop 2 at position 0.5 of a
// 1-second tween is 2.5.
double Tween::ElapsedTotal() const {
  return complete_ ? TotalDuration() : static_cast<double>(duration_) * loop_ + position_;
}

double Tween::Span() const { return delay_ + TotalDuration(); }

void Tween::Step(float dt) {
  double d = dt;
  if (delayElapsed_ < delay_) {
    delayElapsed_ += d;
    if (delayElapsed_ < delay_) return;
    // What is left of the frame after the delay goes into the tween: with 0.45 of a 0.5 delay
    // elapsed, a 0.1 step plays 0.05.
    d = delayElapsed_ - delay_;
    delayElapsed_ = delay_;
  }
  if (!EnsureStarted(true)) return;
  MoveTo(ElapsedTotal() + d, Mode::Update);
}

bool Tween::EnsureStarted(bool callbacks) {
  if (started_) return true;
  // Set before Startup and the callback, so that a call coming back here from OnStart does not
  // start the tween twice.
  started_ = true;
  if (!TargetGone()) Startup();
  if (callbacks) Fire(onStart_);
  return active_;
}

// Moves to total time `to`, which excludes the delay. Update mode fires all callbacks, Goto only
// OnComplete, and Silent none of the tween's own.
void Tween::MoveTo(double to, Mode mode) {
  const int fromLoop = loop_;
  const double fromPos = position_;
  const bool wasComplete = complete_;
  const int fromSteps = CompletedLoops();
  // Written as a negation so that NaN also becomes 0.
  if (!(to > 0)) to = 0;
  // An endless zero-length tween would divide by zero below; as a single loop it completes at
  // once.
  if (duration_ <= 0 && loops_ < 0) loops_ = 1;  // nothing to repeat
  if (loops_ >= 0 && to >= TotalDuration() - kTimeEpsilon) {
    complete_ = true;
    // The end is the last loop at its full length, not the start of one more: three 1-second loops
    // finish at loop 2, position 1.
    loop_ = std::max(loops_, 1) - 1;
    position_ = duration_;
  } else {
    complete_ = false;
    // The cap keeps loop_ + 1, as computed in Complete, within int.
    double n = std::min(std::floor(to / duration_), static_cast<double>(INT_MAX - 1));
    loop_ = static_cast<int>(n);
    position_ = std::clamp(to - n * duration_, 0.0, static_cast<double>(duration_));
  }
  // No movement means no render and no OnUpdate, but the first call goes through even at time 0,
  // so the starting value is applied.
  if (rendered_ && complete_ == wasComplete && loop_ == fromLoop && position_ == fromPos) return;
  rendered_ = true;

  Render(fromLoop, fromPos, mode);
  if (!active_) return;
  if (mode == Mode::Update) {
    Fire(onUpdate_);
    if (!active_) return;
    // A step from 0.5 to 3.2 over 1-second loops fires three times. A move backwards gives a
    // negative count and fires nothing.
    int steps = std::min(CompletedLoops() - fromSteps, kMaxStepCallbacks);
    for (int i = 0; i < steps; ++i) {
      Fire(onStepComplete_);
      if (!active_) return;
    }
  }
  // A Goto to the end counts as completion too, and may auto-kill. Nested tweens stay alive, as
  // their sequence may rewind them.
  if (complete_ && !wasComplete && mode != Mode::Silent) {
    Fire(onComplete_);
    // The callback may have restarted or killed it.
    if (active_ && complete_ && autoKill_ && !nested_) KillNow(true);
  }
}

void Tween::SeekNested(double local, Mode mode) {
  // `local` runs from the item's start and so includes the child's delay: with a delay of 1, local
  // 0.4 gives -0.6. A child not yet started is then left alone, and a started one goes back to its
  // beginning.
  double t = local - delay_;
  if (t < 0) {
    if (!started_) return;
    t = 0;
  }
  if (!EnsureStarted(mode == Mode::Update)) return;
  MoveTo(t, mode);
}

void Tween::KillNow(bool callbacks) {
  if (!active_) return;
  // Cleared first, so a second kill from Killed or OnKill returns at once and the live count drops
  // only once.
  active_ = false;
  playing_ = false;
  TweenManager::Get().Counted(*this, -1);
  Killed();
  if (callbacks) Fire(onKill_);
}

// ---- Sequence ----

Sequence::Sequence() : Tween(0, Ease::Linear) { isSequence_ = true; }

// A killed sequence only ignores the addition, while a started or nested one throws, because its
// length must no longer change.
bool Sequence::CanAdd(const char* what) {
  if (!IsActive()) {
    if (Verbose()) TweenVerbose(fmt::format("{} on a killed sequence ignored", what));
    return false;
  }
  if (Started()) throw TweenError(fmt::format("{}: the sequence has already started", what));
  if (IsNested()) throw TweenError(fmt::format("{}: the sequence is inside another sequence", what));
  return true;
}

void Sequence::Place(double start, const TweenRef& tween) {
  if (!tween) throw TweenError("a sequence cannot take a null tween");
  if (tween.get() == this) throw TweenError("a sequence cannot contain itself");
  if (tween->nested_) throw TweenError("the tween is already inside a sequence");
  if (!tween->active_) throw TweenError("a killed tween cannot join a sequence");
  if (tween->started_) throw TweenError("a tween that has started cannot join a sequence");
  if (!CanAdd("adding a tween")) {
    // It was meant to belong to this sequence, which is gone.
    tween->KillNow(false);
    return;
  }
  // An endless child would give the sequence an infinite length.
  if (tween->loops_ < 0) {
    TweenWarning("a tween looping forever plays once inside a sequence");
    tween->loops_ = 1;
  }
  tween->nested_ = true;
  double span = tween->Span();
  // The item holds its own reference, which keeps the child alive once Compact has dropped it from
  // the roots.
  AddItem(Item{start, span, tween, {}});
  lastStart_ = start;
  // Appending a 1-second tween with a 0.5 delay to a 2-second sequence gives start 2, span 1.5 and
  // a new length of 3.5. An item that ends earlier leaves the length as it is.
  duration_ = static_cast<float>(std::max<double>(duration_, start + span));
}

void Sequence::AddItem(Item item) {
  // The list stays sorted by start, and upper_bound puts equal starts in the order they were
  // added; RenderAt plays them in that order.
  auto at = std::upper_bound(items_.begin(), items_.end(), item.start,
                             [](double s, const Item& other) { return s < other.start; });
  items_.insert(at, std::move(item));
}

Sequence& Sequence::Append(const TweenRef& tween) {
  Place(duration_, tween);
  return *this;
}

Sequence& Sequence::Join(const TweenRef& tween) {
  // lastStart_ follows placed tweens only. After an Append at 2 and an AppendInterval, a joined
  // tween still starts at 2.
  Place(lastStart_, tween);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const TweenRef& tween) {
  Place(std::isfinite(atSeconds) && atSeconds > 0 ? atSeconds : 0, tween);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (CanAdd("AppendInterval") && std::isfinite(seconds) && seconds > 0) duration_ += seconds;
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (!CanAdd("PrependInterval") || !std::isfinite(seconds) || seconds <= 0) return *this;
  // Equal shifts keep the list sorted, and lastStart_ moves along so that a later Join still lines
  // up.
  for (Item& item : items_) item.start += seconds;
  lastStart_ += seconds;
  duration_ += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
  if (CanAdd("AppendCallback")) AddItem(Item{duration_, 0, nullptr, std::move(callback)});
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, TweenCallback callback) {
  if (!CanAdd("InsertCallback")) return *this;
  double at = std::isfinite(atSeconds) && atSeconds > 0 ? atSeconds : 0;
  AddItem(Item{at, 0, nullptr, std::move(callback)});
  duration_ = static_cast<float>(std::max<double>(duration_, at));
  return *this;
}

// Converts a loop position to time on the item line. In a 2-second linear yoyo, position 0.5 of
// loop 1 is share 0.25, mirrored to 0.75, so time 1.5. An overshooting ease is held within the
// sequence.
double Sequence::MapTime(int loop, double position) const {
  if (duration_ <= 0) return 0;
  double u = position / duration_;
  if (GetLoopType() == LoopType::Yoyo && (loop & 1) != 0) u = 1.0 - u;
  u = std::clamp(u, 0.0, 1.0);
  double eased = Eased(static_cast<float>(u));
  // Linear keeps double precision, so callbacks land on the frame their time is reached.
  if (eased == static_cast<float>(u)) eased = u;
  return std::clamp(eased * duration_, 0.0, static_cast<double>(duration_));
}

void Sequence::Render(int fromLoop, double, Mode mode) {
  bool callbacks = mode == Mode::Update;
  const int toLoop = LoopIndex();
  const bool yoyo = GetLoopType() == LoopType::Yoyo;
  // In a 2-second restarting sequence, a step from 1.5 to 2.5 renders 2, silently rewinds to 0,
  // then renders 0.5, so items near the end are not missed.
  if (toLoop > fromLoop) {
    // Finish each loop passed, and for restarting loops rewind before the next.
    for (int l = std::max(fromLoop, toLoop - kMaxLoopsPerRender); l < toLoop; ++l) {
      RenderAt(yoyo && (l & 1) != 0 ? 0.0 : duration_, callbacks);
      if (!IsActive()) return;
      if (!yoyo) {
        RenderAt(0, false);
        // Below every start, so that callbacks placed at time 0 count as passed in the next loop.
        at_ = -1;
      }
    }
  } else if (toLoop < fromLoop) {
    callbacks = false;  // a jump back
  }
  RenderAt(MapTime(toLoop, Position()), callbacks);
  // Sent back to the very start (a rewind, or a parent sequence's restarting loop): callbacks at time 0
  // fire again when it plays on.
  if (mode != Mode::Update && toLoop == 0 && Position() == 0) at_ = -1;
}

// Moves the items from at_ to `to`. Forwards they run in start order and backwards in reverse, so
// on the way back an earlier tween of the same value is applied after a later one.
void Sequence::RenderAt(double to, bool callbacks) {
  const double from = at_;
  at_ = to;
  const Mode childMode = callbacks ? Mode::Update : Mode::Silent;
  if (to >= from) {
    for (size_t i = 0; i < items_.size(); ++i) {
      Item& item = items_[i];
      if (!item.tween) {
        // The range leaves out `from` and includes `to`: a callback at 1.0 fires on the step from
        // 0.9 to 1.0 and not again on the next.
        if (callbacks && item.start > from && item.start <= to) {
          Fire(item.callback);
          if (!IsActive()) return;
        }
        continue;
      }
      // A child starts only when its time comes, so its Startup runs after the effects of earlier
      // items.
      if (to < item.start && !item.tween->started_) continue;
      item.tween->SeekNested(std::clamp(to - item.start, 0.0, item.span), childMode);
      if (!IsActive()) return;
    }
  } else {
    for (size_t i = items_.size(); i-- > 0;) {
      Item& item = items_[i];
      if (!item.tween) {
        // The mirror of the forward range. A callback right at the turning point has fired on the
        // way there and does not fire again on leaving.
        if (callbacks && item.start >= to && item.start < from) {
          Fire(item.callback);
          if (!IsActive()) return;
        }
        continue;
      }
      if (!item.tween->started_) continue;
      item.tween->SeekNested(std::clamp(to - item.start, 0.0, item.span), childMode);
      if (!IsActive()) return;
    }
  }
}

void Sequence::Rewound() { at_ = -1; }

void Sequence::Killed() {
  // Children go with the sequence, nested sequences included, but their OnKill callbacks do not
  // fire.
  for (Item& item : items_)
    if (item.tween) item.tween->KillNow(false);
}

// ---- manager ----

TweenManager& TweenManager::Get() {
  static TweenManager manager;
  return manager;
}

void TweenManager::Register(const TweenRef& tween) {
  // The static makes the first registration hook the frame loop, once per process.
  static const bool hooked = [] {
    loop::AddPhaseHandler(Phase::Tweens, [] { Get().Update(); });
    loop::AddResetHandler([] { Get().Reset(); });
    return true;
  }();
  (void)hooked;
  // Zero means not set up yet, which is also how Reset leaves it, so the defaults return with the
  // next tween.
  if (tweenCapacity == 0) {
    tweenCapacity = kDefaultTweenCapacity;
    sequenceCapacity = kDefaultSequenceCapacity;
    roots.reserve(static_cast<size_t>(tweenCapacity + sequenceCapacity));
  }
  // The next Tweens phase: this frame's if it is still to come, else the next frame's.
  const bool before = loop::InFrame() && loop::CurrentPhase() < Phase::Tweens;
  tween->firstFrame_ = Time::frameCount() + (before ? 0 : 1);
  roots.push_back(tween);
  Counted(*tween, +1);
}

void TweenManager::Counted(const Tween& tween, int delta) {
  int& live = tween.isSequence_ ? liveSequences : liveTweens;
  int& capacity = tween.isSequence_ ? sequenceCapacity : tweenCapacity;
  live += delta;
  // The limit is soft: the 201st live tween raises 200 to 400 with one warning. Children of
  // sequences count as live too.
  if (delta > 0 && live > capacity) {
    int raised = std::max(capacity * 2, live);
    TweenWarning(fmt::format("more than {} live {}s: capacity raised to {} (see Tweens::SetCapacity)", capacity,
                             tween.isSequence_ ? "sequence" : "tween", raised));
    capacity = raised;
    roots.reserve(static_cast<size_t>(tweenCapacity + sequenceCapacity));
  }
}

void TweenManager::Update() {
  const float scaled = Time::deltaTime();
  const float unscaled = Time::unscaledDeltaTime();
  const int32_t frame = Time::frameCount();
  {
    Walk walk(*this);
    // Tweens made during the walk wait for the next frame, so the walk stops at today's end.
    const size_t count = roots.size();
    for (size_t i = 0; i < count; ++i) {
      // Callbacks may add tweens and make the list reallocate, but the tween itself does not move,
      // and Compact removes nothing during the walk.
      Tween* t = roots[i].get();
      if (!t->active_ || t->nested_) continue;
      // Paused and finished ones too, so nothing keeps a dead object's closures.
      if (TweenSettings::safeMode && t->TargetGone()) {
        if (Verbose()) TweenVerbose(fmt::format("{} killed: its target was destroyed", Describe(*t)));
        t->KillNow(false);
        continue;
      }
      // firstFrame_ keeps a tween made in or after this phase from receiving the delta of a frame
      // it did not play in.
      if (!t->playing_ || t->complete_ || t->firstFrame_ > frame) continue;
      // A callback that throws costs only its own tween; the others still get their step.
      try {
        t->Step(t->unscaled_ ? unscaled : scaled);
      } catch (const std::exception& e) {
        console::Error(fmt::format("Tweens: {} failed and was killed: {}", Describe(*t), e.what()));
        t->KillNow(false);
      }
    }
  }
  Compact();
}

void TweenManager::Compact() {
  // Erasing now would shift the indexes under a running walk. The entries wait for a later
  // Compact.
  if (walking > 0) return;
  std::erase_if(roots, [](const TweenRef& t) { return !t->active_ || t->nested_; });
}

void TweenManager::Reset() {
  {
    Walk walk(*this);
    for (size_t i = 0; i < roots.size(); ++i) roots[i]->KillNow(false);
  }
  roots.clear();
  liveTweens = liveSequences = 0;
  tweenCapacity = sequenceCapacity = 0;
  logBehaviour = LogBehaviour::Default;
  TweenSettings::defaultEase = Ease::OutQuad;
  TweenSettings::defaultAutoKill = true;
  TweenSettings::safeMode = true;
}

// Applies `action` to each matching root and returns how many matched. Tweens added by callbacks
// meanwhile are not visited, and one killed before its turn is not counted.
template <class Match, class Action>
int TweenManager::ForEachRoot(Match match, Action action) {
  int n = 0;
  {
    Walk walk(*this);
    const size_t count = roots.size();
    for (size_t i = 0; i < count; ++i) {
      Tween* t = roots[i].get();
      if (!t->active_ || t->nested_ || !match(*t)) continue;
      ++n;
      action(*t);
    }
  }
  Compact();
  return n;
}

// ---- Tweens ----

SequenceRef Tweens::NewSequence() { return TweenManager::NewSequence(); }

TweenRef Tweens::DelayedCall(float seconds, TweenCallback callback, bool ignoreTimeScale) {
  TweenRef t = TweenManager::Make(new IntervalTween(seconds, std::move(callback)));
  t->SetUpdate(ignoreTimeScale);
  return t;
}

int Tweens::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  ObjectLink link = target->link();
  // Matches roots only, so a child of a sequence is not killed through its own target.
  return TweenManager::Get().ForEachRoot([&](const Tween& t) { return t.HasTarget() && t.TargetLink() == link; },
                                         [&](Tween& t) { t.Kill(complete); });
}

int Tweens::KillById(std::string_view id, bool complete) {
  return TweenManager::Get().ForEachRoot([&](const Tween& t) { return t.Id() == id; },
                                         [&](Tween& t) { t.Kill(complete); });
}

int Tweens::KillAll(bool complete) {
  return TweenManager::Get().ForEachRoot([](const Tween&) { return true; }, [&](Tween& t) { t.Kill(complete); });
}

// The count includes matching tweens that were already complete but kept alive, on which the call
// has no effect.
int Tweens::Complete(const Object* target) {
  if (!target) return 0;
  ObjectLink link = target->link();
  return TweenManager::Get().ForEachRoot([&](const Tween& t) { return t.HasTarget() && t.TargetLink() == link; },
                                         [](Tween& t) { t.Complete(); });
}

std::vector<PlayingTween> Tweens::PlayingTweens() {
  std::vector<PlayingTween> out;
  for (const TweenRef& t : TweenManager::Get().roots)
    if (!t->IsNested() && t->IsPlaying()) out.push_back(PlayingTween{t, t->Target()});
  return out;
}

int Tweens::TotalPlaying() {
  int n = 0;
  for (const TweenRef& t : TweenManager::Get().roots)
    if (!t->IsNested() && t->IsPlaying()) ++n;
  return n;
}

void Tweens::SetCapacity(int tweens, int sequences) {
  auto& m = TweenManager::Get();
  // At least 1, because Register takes 0 as unset and would put the defaults back.
  m.tweenCapacity = std::max(tweens, 1);
  m.sequenceCapacity = std::max(sequences, 1);
  m.roots.reserve(static_cast<size_t>(m.tweenCapacity + m.sequenceCapacity));
}

void Tweens::SetLogBehaviour(LogBehaviour behaviour) { TweenManager::Get().logBehaviour = behaviour; }

LogBehaviour Tweens::GetLogBehaviour() { return TweenManager::Get().logBehaviour; }

}  // namespace engine
