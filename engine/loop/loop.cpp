/*
 * Runs the engine's frame as a fixed sequence of phases, each doing the engine's own work and then
 * calling the handlers modules registered for it. One shared state holds the handler lists, the
 * current phase and the clocks, whose values are published through Time. ManualDriver and
 * RealtimeDriver both advance the engine through RunFrame, with given or measured deltas.
 * ResetEngine returns clocks, objects and scenes to their starting state but keeps the registered
 * handlers.
 */
#include "engine/loop/loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/loop/time.h"
#include "engine/loop/waits.h"
#include "engine/object/lifecycle.h"
#include "engine/runtime/modules.h"
#include "engine/scene/scene_registry.h"

namespace engine {

namespace {

struct Handler {
  int id;
  int order;
  std::shared_ptr<std::function<void()>> fn;  // shared: a handler may remove itself while it runs
};

struct LoopState {
  std::vector<Handler> phases[static_cast<int>(Phase::Count)];
  std::vector<Handler> fixed;
  std::vector<Handler> resets;
  int nextId = 1;
  // Phase::Count means that no frame is running; it also sizes the phase array.
  Phase current = Phase::Count;
  double fixedAccumulator = 0;
  // Summed in double and published as float, so small frame deltas are not lost to rounding as the
  // totals grow.
  double time = 0, unscaledTime = 0, fixedTime = 0;
};

// Set at static set-up, then by the engine's start.
std::atomic<std::thread::id> g_mainThread{std::this_thread::get_id()};

// Built on first use, so handlers can be added during static initialization of other source files.
LoopState& L() {
  static LoopState s;
  return s;
}

void RunHandlers(std::vector<Handler>& list) {
  // No allocation per phase: handlers are added and removed rarely, and one removed while the list runs
  // is kept alive for its call by the shared pointer.
  for (size_t i = 0; i < list.size(); ++i) {
    // The pointer is copied because a handler that adds another may reallocate the list and
    // invalidate references into it.
    auto fn = list[i].fn;
    (*fn)();
  }
}

void Insert(std::vector<Handler>& list, Handler h) {
  // upper_bound places a handler after those of equal order, so ties run in the order they were
  // registered.
  auto it = std::upper_bound(list.begin(), list.end(), h.order,
                             [](int order, const Handler& other) { return order < other.order; });
  list.insert(it, std::move(h));
}

}  // namespace

struct FrameLoop {
  static void Clock(float dt) {
    auto& s = L();
    Time::frameCount_ += 1;
    Time::unscaledDeltaTime_ = dt;
    Time::deltaTime_ = dt * Time::timeScale_;
    s.unscaledTime += dt;
    s.time += static_cast<double>(dt) * Time::timeScale_;
    Time::unscaledTime_ = static_cast<float>(s.unscaledTime);
    Time::time_ = static_cast<float>(s.time);
    Time::realtime_ += dt;
  }

  static void FixedSteps() {
    auto& s = L();
    // Remembered because deltaTime reads as the fixed step while steps run; it is put back at the
    // end for the later phases.
    float frameDelta = Time::deltaTime_;
    s.fixedAccumulator += frameDelta;
    const double step = Time::fixedDeltaTime_;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the sum just short of it. With a
    // step of 0.02, a 0.05 frame runs two steps and carries 0.01 over, so the next 0.05 frame runs
    // three. A step of zero or less runs none.
    while (step > 0 && s.fixedAccumulator + 1e-7 >= step && steps < Time::maxFixedSteps_) {
      s.fixedAccumulator -= step;
      s.fixedTime += step;
      Time::fixedTime_ = static_cast<float>(s.fixedTime);
      Time::inFixedStep_ = true;
      Time::deltaTime_ = static_cast<float>(step);
      Lifecycle::RunFixedPass();
      RunHandlers(s.fixed);
      Time::inFixedStep_ = false;
      ++steps;
    }
    // A long frame does not queue up steps for later frames.
    if (steps == Time::maxFixedSteps_ && s.fixedAccumulator > step) s.fixedAccumulator = 0;
    Time::deltaTime_ = frameDelta;
  }

  static void Reset() {
    auto& s = L();
    s.fixedAccumulator = 0;
    s.time = s.unscaledTime = s.fixedTime = 0;
    s.current = Phase::Count;
    Time::time_ = Time::deltaTime_ = Time::unscaledTime_ = Time::unscaledDeltaTime_ = 0;
    Time::realtime_ = 0;
    Time::fixedTime_ = 0;
    Time::fixedDeltaTime_ = 0.02f;
    Time::maxFixedSteps_ = 10;
    Time::frameCount_ = 0;
    Time::timeScale_ = 1;
    Time::inFixedStep_ = false;
    Time::targetFrameRate_ = 30;
  }
};

namespace loop {

int AddPhaseHandler(Phase phase, std::function<void()> fn, int order) {
  // Ids come from one counter shared by all the lists, so RemovePhaseHandler can search every list
  // and drop exactly one handler.
  int id = L().nextId++;
  Insert(L().phases[static_cast<int>(phase)], Handler{id, order, std::make_shared<std::function<void()>>(std::move(fn))});
  return id;
}

void RemovePhaseHandler(int id) {
  auto drop = [id](std::vector<Handler>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [id](const Handler& h) { return h.id == id; }), v.end());
  };
  for (auto& list : L().phases) drop(list);
  drop(L().fixed);
  drop(L().resets);
}

int AddFixedStepHandler(std::function<void()> fn) {
  int id = L().nextId++;
  L().fixed.push_back(Handler{id, 0, std::make_shared<std::function<void()>>(std::move(fn))});
  return id;
}

int AddResetHandler(std::function<void()> fn, ResetStage stage) {
  int id = L().nextId++;
  // The order field holds the reset stage here. The list is not sorted by it; ResetEngine selects
  // the entries of each stage instead.
  L().resets.push_back(Handler{id, static_cast<int>(stage), std::make_shared<std::function<void()>>(std::move(fn))});
  return id;
}

Phase CurrentPhase() { return L().current; }
bool InFrame() { return L().current != Phase::Count; }

void BindMainThread() { g_mainThread.store(std::this_thread::get_id()); }

bool OnMainThread() { return std::this_thread::get_id() == g_mainThread.load(); }

void RunFrame(float deltaSeconds) {
  if (!OnMainThread()) throw MainThreadError("frames run on the main thread only");
  auto& s = L();
  if (deltaSeconds < 0) deltaSeconds = 0;
  // Each phase: the engine's own work, then the modules' handlers.
  auto run = [&](Phase p, auto&& own) {
    s.current = p;
    own();
    RunHandlers(s.phases[static_cast<int>(p)]);
  };
  auto none = [] {};
  // The clock goes first so that the later phases read this frame's time, and input is sampled
  // before any object code runs.
  run(Phase::Clock, [&] { FrameLoop::Clock(deltaSeconds); });
  run(Phase::Input, none);
  run(Phase::Starts, [] { Lifecycle::RunStarts(); });
  run(Phase::FixedSteps, [] { FrameLoop::FixedSteps(); });
  run(Phase::Frame, [] { Lifecycle::RunPass(Lifecycle::kFrameList); });
  run(Phase::Routines, [] { detail::RunRoutinesPhase(); });
  run(Phase::Tweens, none);
  run(Phase::Animation, none);
  run(Phase::Late, [] { Lifecycle::RunPass(Lifecycle::kLateList); });
  run(Phase::Layout, none);
  run(Phase::Render, none);
  run(Phase::EndOfFrame, [] { detail::RunEndOfFramePhase(); });
  run(Phase::Destroys, [] {
    // Frames of ended routines go while their owners' memory is still there.
    detail::SweepRoutines();
    Lifecycle::RunDestroys();
  });
  run(Phase::SceneLoads, [] { SceneRegistry::RunLoads(); });
  s.current = Phase::Count;
}

}  // namespace loop

int modules::ResetHandlerCount() { return static_cast<int>(L().resets.size()); }

int modules::PhaseHandlerCount() {
  size_t n = L().fixed.size();
  for (const auto& list : L().phases) n += list.size();
  return static_cast<int>(n);
}

void ResetEngine() {
  if (!loop::OnMainThread()) throw MainThreadError("the engine resets on the main thread only");
  // Routine and task frames, then the modules' state (tweens), go while the objects they may touch
  // still exist.
  detail::ResetWaits();
  // A copy is iterated, so handlers may add or remove reset handlers while running; such changes
  // apply from the next reset.
  auto resets = L().resets;
  auto run = [&resets](loop::ResetStage stage) {
    for (auto& h : resets)
      if (h.order == static_cast<int>(stage)) (*h.fn)();
  };
  run(loop::ResetStage::BeforeObjects);
  Lifecycle::Reset();
  FrameLoop::Reset();
  SceneRegistry::Reset();
  run(loop::ResetStage::AfterObjects);
}

void ManualDriver::Step(int frames) { StepDelta(delta_, frames); }

void ManualDriver::StepDelta(float delta, int frames) {
  for (int i = 0; i < frames; ++i) loop::RunFrame(delta);
}

void ManualDriver::StepSeconds(float seconds) {
  // Counts unscaled time, so it finishes even when the time scale is 0. The tolerance avoids an
  // extra frame when rounding leaves the clock just below the end.
  double end = Time::unscaledTime() + static_cast<double>(seconds);
  while (Time::unscaledTime() + 1e-6 < end) loop::RunFrame(delta_);
}

// Tests before each frame and once more after the last, so a condition already true runs no frame
// and one met by the final frame still counts.
bool ManualDriver::StepUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    loop::RunFrame(delta_);
  }
  return condition();
}

int64_t RealtimeDriver::Run(const Limits& limits) {
  using clock = std::chrono::steady_clock;
  auto start = clock::now();
  auto last = start;
  int64_t frames = 0;
  for (;;) {
    // A negative frame or second limit means no limit. Limits are tested between frames, so a
    // running frame is completed.
    if (limits.frames >= 0 && frames >= limits.frames) break;
    if (limits.seconds >= 0 && std::chrono::duration<double>(clock::now() - start).count() >= limits.seconds) break;
    if (limits.stop && limits.stop()) break;
    auto now = clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    // There is no earlier frame to measure from, so the first delta is zero. Later ones span from
    // frame start to frame start, sleep included.
    loop::RunFrame(frames == 0 ? 0.0f : dt);
    ++frames;
    int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 30;
    // Counted from this frame's start, so the work is taken out of the sleep: at 30 frames a
    // second, 10 ms of work leaves about 23 ms. After an overlong frame the time has passed and
    // the sleep returns at once.
    auto next = now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
    std::this_thread::sleep_until(next);
  }
  return frames;
}

}  // namespace engine
