#pragma once
// Tweens: values animated over time through a getter and a setter, delayed calls, and sequences of them.
//
//   TweenRef t = Tweens::To([&] { return alpha; }, [&](float a) { alpha = a; }, 1.0f, 0.3f);
//   t->SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([] { ... });
//   SequenceRef s = Tweens::NewSequence();
//   s->Append(DoAnchorPos(rect, {0, 0}, 0.25f)).Join(DoScale(rect, 1.0f, 0.25f)).AppendCallback(done);
//
// Timing. Tweens advance in the frame's Tweens phase, scaled ones by Time::deltaTime() (they hold still at
// time scale 0), unscaled ones (SetUpdate(true)) by Time::unscaledDeltaTime(). A tween first advances in
// the next Tweens phase after it is made: the same frame's when made in an earlier phase (input, frame
// hooks, routines), the next frame's when made in or after the Tweens phase (a tween's callback, late
// hooks) or between frames. So a one second tween made between frames and stepped at 0.1 s ends on the
// tenth frame. The start value is read when the tween starts (its first advance after the delay), so
// chained tweens on one property follow each other.
//
// Handles. A TweenRef stays valid after the tween ends: once killed (by completion with auto-kill, Kill, or
// an engine reset), settings and controls on it do nothing and it reads inactive. A tween put into a
// sequence belongs to it: controls on the nested tween are ignored, the sequence drives it.
//
// Targets and safe mode. A tween bound to an engine object (the shortcuts, Tweens::To(target, ...),
// SetTarget) is found by Kill(target) and listed with it by PlayingTweens(). With TweenSettings::safeMode
// (the default) a tween whose target has been destroyed is killed silently before its next update: no
// getter, setter or callback of it runs again. Nested tweens with a dead target just stop touching it.
//
// Shortcuts for other modules' types are one-liners over the target-bound Tweens::To; the setter runs only
// while the target lives, so capturing the raw pointer is safe. In engine/ui, for instance:
//   TweenRef DoFade(CanvasGroup* g, float to, float d) {
//     return Tweens::To(g, [g] { return g->alpha(); }, [g](float a) { g->alpha(a); }, to, d);
//   }
// and for a graphic's alpha, the getter/setter pair reads and writes color().a.
//
// Errors from setters and callbacks during a frame are logged and the tween is killed; the frame goes on.
// Those raised inside a control call (Complete, Kill, ...) reach its caller.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/delegate.h"
#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/tween/ease.h"

namespace engine {

class AnimationCurve;
class Object;
class Tween;
class Sequence;
struct TweenManager;

using TweenRef = std::shared_ptr<Tween>;
using SequenceRef = std::shared_ptr<Sequence>;
using TweenCallback = Delegate<>;

// A tween used in a way that cannot work: nesting it twice, nesting a started or killed one, adding to a
// started sequence, a null target for a target-bound shortcut.
class TweenError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

enum class LoopType : uint8_t {
  Restart,      // each loop starts over from the start value
  Yoyo,         // every other loop plays backwards
  Incremental,  // each loop continues from where the last ended (sequences treat it as Restart)
};

enum class LogBehaviour : uint8_t {
  ErrorsOnly,
  Default,  // errors and warnings (capacity exceeded, misused settings)
  Verbose,  // also ignored operations and tweens killed for a destroyed target
};

// Library-wide settings, read when a tween is made (defaultEase, defaultAutoKill) or each update (safeMode).
// An engine reset puts them back to these values.
struct TweenSettings {
  static inline Ease defaultEase = Ease::OutQuad;
  static inline bool defaultAutoKill = true;
  static inline bool safeMode = true;
};

// The value types a tween interpolates.
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, Vector2> ||
                     std::same_as<T, Vector3> || std::same_as<T, Color>;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  virtual ~Tween();

  // Settings. All are ignored once the tween is killed; those that shape the timing (delay, loops, update
  // clock, relative, From) are ignored once it has started or been nested.
  Tween& SetEase(Ease ease);
  // The curve is read over its key range, which stands for the whole duration.
  Tween& SetEase(const AnimationCurve& curve);
  Tween& SetDelay(float seconds);
  // `count` -1 loops forever (not allowed inside a sequence: it plays once there); 0 counts as 1.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // true: unscaled time, so the tween runs through pauses made with the time scale.
  Tween& SetUpdate(bool ignoreTimeScale);
  // The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // When off, a completed tween stays alive (and can be restarted) until killed.
  Tween& SetAutoKill(bool autoKill = true);
  Tween& SetTarget(Object* target);
  Tween& SetId(std::string id);
  // Plays from the end value to the current one: the value jumps to the end value now. With `relative`,
  // the end value is an offset from the current one. Value tweens only.
  Tween& From(bool relative = false);

  // Callbacks: start (first advance after the delay), each update, each loop's end, completion, kill.
  Tween& OnStart(TweenCallback callback);
  Tween& OnUpdate(TweenCallback callback);
  Tween& OnStepComplete(TweenCallback callback);
  Tween& OnComplete(TweenCallback callback);
  Tween& OnKill(TweenCallback callback);

  // Controls; all do nothing on a killed or nested tween.
  void Play();
  void Pause();
  // Back to the start (applying the start value when it had started) and playing.
  void Restart(bool includeDelay = true);
  // Jumps to the end, calls OnComplete (and the callbacks a sequence passes on the way), then auto-kills.
  // A forever-looping tween ends with its current loop.
  void Complete();
  // Stops where it is and calls OnKill; completes first when asked.
  void Kill(bool complete = false);
  // Jumps to `seconds` (loops included, delay skipped) without update or step callbacks; reaching the end
  // completes the tween as Complete does. It is paused there unless `andPlay`.
  void Goto(float seconds, bool andPlay = false);

  bool IsActive() const { return active_; }
  // Active, not paused and not complete (true during the delay).
  bool IsPlaying() const { return active_ && playing_ && !complete_; }
  bool IsComplete() const { return complete_; }
  bool IsNested() const { return nested_; }
  bool IsSequence() const { return isSequence_; }
  // Time played, the delay excluded: within the current loop, or over all loops.
  float Elapsed(bool includeLoops = true) const;
  // One loop, or all of them (infinity for a tween that loops forever).
  float Duration(bool includeLoops = true) const;
  float Delay() const { return delay_; }
  int Loops() const { return loops_; }
  int CompletedLoops() const;
  // The target object while it lives; null when it has none or it was destroyed.
  Object* Target() const;
  bool HasTarget() const { return hasTarget_; }
  ObjectLink TargetLink() const { return target_; }
  const std::string& Id() const { return id_; }

 protected:
  enum class Mode : uint8_t { Update, Goto, Silent };

  explicit Tween(float duration, Ease ease);

  // Reads the start state; called once, when the tween starts.
  virtual void Startup() {}
  // Shows the state at the current loop and position; `fromLoop`/`fromPos` are where it was.
  virtual void Render(int fromLoop, double fromPos, Mode mode) = 0;
  // After a rewind to the start (Restart).
  virtual void Rewound() {}
  // Applies From(); false for kinds that have no end value.
  virtual bool ApplyFrom(bool relative);
  virtual void Killed() {}

  // Share of the current loop played (counting down in a yoyo's backward loops), before easing.
  float Progress() const;
  float Eased(float progress) const;
  int LoopIndex() const { return loop_; }
  double Position() const { return position_; }
  LoopType GetLoopType() const { return loopType_; }
  bool Backward() const { return loopType_ == LoopType::Yoyo && (loop_ & 1) != 0; }
  bool Relative() const { return relative_; }
  bool Started() const { return started_; }
  // True when the tween is bound to an object that has been destroyed.
  bool TargetGone() const;
  void Fire(const TweenCallback& callback);

  float duration_;

 private:
  friend class Sequence;
  friend struct TweenManager;

  void Step(float dt);
  bool EnsureStarted(bool callbacks);
  void MoveTo(double to, Mode mode);
  // Nested: shows the state at `local` seconds into the tween's span in its sequence (delay included).
  void SeekNested(double local, Mode mode);
  // Stops without completing; OnKill only with `callbacks`.
  void KillNow(bool callbacks);
  double TotalDuration() const;
  double ElapsedTotal() const;
  // The tween's length in a sequence: its delay and all its loops.
  double Span() const;
  bool Controllable(const char* what) const;
  bool Adjustable(const char* what) const;

  float delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_;
  std::shared_ptr<const AnimationCurve> curve_;
  bool unscaled_ = false;
  bool relative_ = false;
  bool autoKill_;
  bool hasTarget_ = false;
  ObjectLink target_{};
  std::string id_;
  TweenCallback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;

  double delayElapsed_ = 0;
  double position_ = 0;
  int loop_ = 0;
  int32_t firstFrame_ = 0;  // the frame of its first Tweens phase
  bool started_ = false;
  bool rendered_ = false;
  bool complete_ = false;
  bool playing_ = true;
  bool active_ = true;
  bool nested_ = false;
  bool isSequence_ = false;
  bool fromApplied_ = false;
};

// Tweens, intervals and callbacks laid out on one timeline, played as one tween. Sequences ease linearly
// unless told otherwise (the ease then bends the timeline). Build a sequence before it starts (in the frame
// it is made); adding afterwards throws TweenError.
class Sequence final : public Tween {
 public:
  // At the end of the timeline.
  Sequence& Append(const TweenRef& tween);
  Sequence& Append(Tween& tween) { return Append(tween.shared_from_this()); }
  // At the start of the last appended, joined or inserted tween, running alongside it.
  Sequence& Join(const TweenRef& tween);
  Sequence& Join(Tween& tween) { return Join(tween.shared_from_this()); }
  Sequence& Insert(float atSeconds, const TweenRef& tween);
  Sequence& Insert(float atSeconds, Tween& tween) { return Insert(atSeconds, tween.shared_from_this()); }
  Sequence& AppendInterval(float seconds);
  // Shifts everything already in the sequence later.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(TweenCallback callback);
  Sequence& InsertCallback(float atSeconds, TweenCallback callback);

  size_t ItemCount() const { return items_.size(); }

 private:
  friend struct TweenManager;
  Sequence();

  struct Item {
    double start;
    double span;
    TweenRef tween;          // null for a callback
    TweenCallback callback;  // null for a tween
  };
  bool CanAdd(const char* what);
  void Place(double start, const TweenRef& tween);
  void AddItem(Item item);
  void Render(int fromLoop, double fromPos, Mode mode) override;
  void Rewound() override;
  void Killed() override;
  // Moves the timeline to `to` seconds; callbacks fire when they are crossed.
  void RenderAt(double to, bool callbacks);
  double MapTime(int loop, double position) const;

  std::vector<Item> items_;  // by start time, ties in insertion order
  double lastStart_ = 0;
  double at_ = -1;  // timeline position last rendered, -1 before the start
};

// One tween in the playing list, with its target (null when it has none).
struct PlayingTween {
  TweenRef tween;
  Object* target;
};

class Tweens {
 public:
  // From getter() to `end` over `duration` seconds; T is taken from `end`.
  template <TweenValue T>
  static TweenRef To(std::type_identity_t<std::function<T()>> getter,
                     std::type_identity_t<std::function<void(T)>> setter, T end, float duration);
  // Bound to `target`: killed with it, found by Kill(target). Throws TweenError for a null target; an
  // already destroyed one gives a killed tween.
  template <TweenValue T>
  static TweenRef To(Object* target, std::type_identity_t<std::function<T()>> getter,
                     std::type_identity_t<std::function<void(T)>> setter, T end, float duration);

  static SequenceRef NewSequence();
  // Calls `callback` after `seconds` of game time (or of unscaled time when `ignoreTimeScale`).
  static TweenRef DelayedCall(float seconds, TweenCallback callback, bool ignoreTimeScale = false);
  // Reveals `fullText` linearly over `duration` (each character once its share of the time has passed, the
  // last at the end), passing each partial text to the setter; eases linearly unless told otherwise. Tags
  // are never cut: each comes whole, and the tags still open get their closing tags, so every partial text
  // is well formed (see rich_text.h). Characters count as UTF-16 code units of the visible text.
  static TweenRef TypeText(std::function<void(const std::string&)> setter, std::string fullText, float duration);

  // Tweens with this target (sequences included, nested tweens not); returns how many.
  static int Kill(const Object* target, bool complete = false);
  static int KillById(std::string_view id, bool complete = false);
  static int KillAll(bool complete = false);
  static int Complete(const Object* target);

  static std::vector<PlayingTween> PlayingTweens();
  static int TotalPlaying();

  // Pre-sizes storage for this many live tweens and sequences; going past either logs a warning and grows.
  static void SetCapacity(int tweens, int sequences);
  static void SetLogBehaviour(LogBehaviour behaviour);
  static LogBehaviour GetLogBehaviour();
};

}  // namespace engine
