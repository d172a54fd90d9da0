#pragma once
// The frame loop. One frame runs these phases in this order:
//   Clock, Input (input, pointer dispatch, host messages, HTTP pump), Starts (pending first-frame hooks),
//   FixedSteps, Frame (per-frame hooks), Routines (routine and task waits), Tweens (tweens and delayed
//   calls), Animation (animators, timelines, particles, model runtimes, audio positions), Late, Layout, Render,
//   EndOfFrame (end-of-frame routines), Destroys (ended routines, deferred destroys, then freeing),
//   SceneLoads.
// Modules plug their work into a phase, after the engine's own work of that phase; the client drives
// frames in real time, tests step them.
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace engine {

enum class Phase : uint8_t {
  Clock,
  Input,
  Starts,
  FixedSteps,
  Frame,
  Routines,
  Tweens,
  Animation,
  Late,
  Layout,
  Render,
  EndOfFrame,
  Destroys,
  SceneLoads,
  Count
};

// Frames, routines and tasks used from a thread other than the main thread.
class MainThreadError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

namespace loop {
// Runs `fn` in the phase each frame, after the engine's own work of the phase; handlers of a phase run
// by ascending order, then registration. Handlers persist across ResetEngine (modules register once,
// from the engine's start, engine::InstallModules, or first use on the main thread).
int AddPhaseHandler(Phase phase, std::function<void()> fn, int order = 0);
void RemovePhaseHandler(int id);
// Called at each fixed step, after the components' fixed-step hooks.
int AddFixedStepHandler(std::function<void()> fn);

// Runs one frame; `deltaSeconds` is unscaled (real) time since the last frame.
void RunFrame(float deltaSeconds);
// The phase now running, Count between frames.
Phase CurrentPhase();
bool InFrame();

// When a reset handler runs in ResetEngine: before the objects are destroyed (a module's state that
// touches them), or after every object and scene is gone (state that the objects' own clean-up still
// uses, such as the game's event bus and singletons).
enum class ResetStage { BeforeObjects, AfterObjects };
// Called by ResetEngine so that modules drop their per-run state; persists like phase handlers.
int AddResetHandler(std::function<void()> fn, ResetStage stage = ResetStage::BeforeObjects);

// The main thread is the one that started the engine (StartEngine, InstallEngineHooks), until then the
// thread that ran static set-up. Frames, engine resets, routines and tasks run there only.
void BindMainThread();
bool OnMainThread();
}  // namespace loop

// Ends every routine and task, calls the reset handlers, then destroys every object without hooks and
// clears scenes, clocks and queues: a clean engine for the next test.
void ResetEngine();

// Steps frames with a chosen delta for tests (time advances by delta times the time scale).
class ManualDriver {
 public:
  explicit ManualDriver(float delta = 1.0f / 30.0f) : delta_(delta) {}
  void Step(int frames = 1);
  void StepDelta(float delta, int frames = 1);
  // Steps frames until `seconds` of unscaled time have passed.
  void StepSeconds(float seconds);
  // Steps until the condition holds (checked before each frame); false when `maxFrames` ran out.
  bool StepUntil(const std::function<bool()>& condition, int maxFrames = 1000);
  float delta() const { return delta_; }

 private:
  float delta_;
};

// Runs frames against the wall clock at the target frame rate until a limit or a quit request.
class RealtimeDriver {
 public:
  struct Limits {
    int64_t frames = -1;   // -1: no limit
    double seconds = -1;   // -1: no limit
    std::function<bool()> stop;  // checked before each frame
  };
  // Returns the number of frames run.
  int64_t Run(const Limits& limits);
};

}  // namespace engine
