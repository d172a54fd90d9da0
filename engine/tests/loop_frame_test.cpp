/*
 * Runs a single frame with something waiting in every phase and compares the recorded trace with
 * the full expected order. Component hooks, coroutines, a tween, a deferred destroy and a scene
 * load stand for the engine's own work, and a handler per phase stands for the modules. Everything
 * is queued before the step, so the order of the trace comes from the loop and not from the order
 * of the calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/loop.h"
#include "engine/loop/routine.h"
#include "engine/loop/task.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_registry.h"
#include "engine/tween/tween.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// Shared by the components, coroutines and handlers, and cleared in SetUp so that each test starts
// with an empty trace.
std::vector<std::string> g_trace;

// The engine's own work of the phases that run component hooks.
class Observer : public Component {
 public:
  void OnFirstFrame() override { g_trace.push_back("first-frame hook"); }
  void OnFixedStep() override { g_trace.push_back("fixed-step hook"); }
  void OnFrame() override {
    g_trace.push_back("frame hook");
    // Destroy only requests the removal here; the trace shows OnDestroyed running later, in the
    // Destroys phase. Clearing the pointer keeps a later frame from asking twice.
    if (doomed) Object::Destroy(doomed);
    doomed = nullptr;
  }
  void OnLateFrame() override { g_trace.push_back("late hook"); }
  GameObject* doomed = nullptr;
};

class Doomed : public Component {
 public:
  void OnDestroyed() override { g_trace.push_back("deferred destroy"); }
};

class FrameOrderTest : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_trace.clear();
    // The first function tells which scene names exist, the second fills the scene; this one only
    // records that it was called.
    InstallSceneSource({[](std::string_view name) { return name == "Next"; },
                        [](std::string_view, Scene&) { g_trace.push_back("scene load"); }});
  }
  void TearDown() override {
    // Removed by id, so that the handlers do not run in later tests.
    for (int id : handlers_) loop::RemovePhaseHandler(id);
    InstallSceneSource({});
    EngineTest::TearDown();
  }
  // A handler that records its phase, and that the phase was current; ordered after the modules' own
  // handlers (the tweens').
  void Handler(Phase phase, const std::string& name) {
    // A handler called in another phase adds a suffix to its entry, which makes the comparison of
    // the whole trace fail.
    handlers_.push_back(loop::AddPhaseHandler(
        phase, [phase, name] { g_trace.push_back(name + (loop::CurrentPhase() == phase ? "" : " (wrong phase)")); },
        1000));
  }
  std::vector<int> handlers_;
};

Routine AfterNextFrame() {
  co_await NextFrame{};
  g_trace.push_back("routine wait");
}

Routine AtEndOfFrame() {
  co_await WaitEndOfFrame{};
  g_trace.push_back("end-of-frame routine");
}

Task<void> AfterYield() {
  co_await Yield{};
  g_trace.push_back("task wait");
}

// The source is a copy held in the coroutine's frame, yet SetResult on the caller's copy completes
// it.
Task<void> AfterSource(TaskCompletionSource<void> source) {
  co_await source.task();
  g_trace.push_back("source completion");
}

// Each of the 14 phases in its place; within a phase, the engine's own work before the modules' handlers.
TEST_F(FrameOrderTest, OneFrameRunsEveryPhaseInOrderEngineWorkFirst) {
  Time::fixedDeltaTime(0.1f);  // one fixed step in a frame of 0.1 s
  const Phase all[] = {Phase::Clock,   Phase::Input,  Phase::Starts,     Phase::FixedSteps, Phase::Frame,
                       Phase::Routines, Phase::Tweens, Phase::Animation, Phase::Late,       Phase::Layout,
                       Phase::Render,  Phase::EndOfFrame, Phase::Destroys, Phase::SceneLoads};
  const char* names[] = {"clock",    "input",  "starts", "fixed steps", "frame",  "routines",    "tweens",
                         "animation", "late", "layout", "render",      "end of frame", "destroys", "scene loads"};
  // A phase added to the enum stops the build here until both lists name it.
  static_assert(std::size(all) == static_cast<size_t>(Phase::Count));
  for (size_t i = 0; i < std::size(all); ++i) Handler(all[i], names[i] + std::string(" handler"));
  // Order -1 puts this ahead of the handler at 1000. It reads frame 1, so the count has already
  // advanced when handlers of the Clock phase run.
  handlers_.push_back(loop::AddPhaseHandler(
      Phase::Clock, [] { g_trace.push_back("clock at frame " + std::to_string(Time::frameCount())); }, -1));

  auto* observer = GameObject::Create("observer")->AddComponent<Observer>();
  observer->doomed = GameObject::Create("doomed");
  observer->doomed->AddComponent<Doomed>();
  observer->StartRoutine(AfterNextFrame());
  observer->StartRoutine(AtEndOfFrame());
  Task<void> task = AfterYield();
  TaskCompletionSource<void> source;
  Task<void> completed = AfterSource(source);
  // Completing the source does not resume the waiter inline; its entry appears only in the
  // Routines phase.
  source.SetResult();
  Tweens::DelayedCall(0, [] { g_trace.push_back("tween"); });
  scenes::LoadScene("Next", LoadSceneMode::Additive);
  // Nothing above may run before the frame, not even the tween with zero delay.
  ASSERT_TRUE(g_trace.empty());

  driver.Step();
  const std::vector<std::string> expected = {
      "clock at frame 1",     "clock handler",
      "input handler",
      "first-frame hook",     "starts handler",
      "fixed-step hook",      "fixed steps handler",
      "frame hook",           "frame handler",
      "source completion",    "routine wait",    "task wait", "routines handler",
      "tween",                "tweens handler",
      "animation handler",
      "late hook",            "late handler",
      "layout handler",
      "render handler",
      "end-of-frame routine", "end of frame handler",
      "deferred destroy",     "destroys handler",
      "scene load",           "scene loads handler",
  };
  EXPECT_EQ(g_trace, expected);
  // Count doubles as the value for "no phase is running".
  EXPECT_EQ(loop::CurrentPhase(), Phase::Count);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_TRUE(completed.IsCompleted());
}

}  // namespace
}  // namespace engine
