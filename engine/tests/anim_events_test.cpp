// What the animation objects raise through the registry: state behaviours, animation events and timeline
// signals as messages by method name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/timeline.h"
#include "engine/reflect/register.h"
#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// One list for behaviours, animation events and signals, so tests can check how their calls
// interleave. It is a static that outlives a test, which is why SetUp clears it.
std::vector<std::string>& Journal() {
  static std::vector<std::string> lines;
  return lines;
}

// Writes one journal line for each state callback. A layer above 0 is appended to the line: Smile
// on layer 1 gives "enter Smile @1", Idle on layer 0 gives just "enter Idle".
class AnimTestRecorder : public StateMachineBehaviour {
 public:
  void OnStateEnter(Animator&, const AnimatorStateInfo& s, int layer) override { Note("enter", s, layer); }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& s, int layer) override { Note("stay", s, layer); }
  void OnStateExit(Animator&, const AnimatorStateInfo& s, int layer) override { Note("exit", s, layer); }
  // Counted per instance, unlike the shared journal, so a test can tell which animator's copy was
  // called.
  int calls = 0;

 private:
  void Note(const char* what, const AnimatorStateInfo& s, int layer) {
    ++calls;
    Journal().push_back(std::string(what) + " " + s.name + (layer ? " @" + std::to_string(layer) : ""));
  }
};

// Leaves the state it enters at once by playing another.
class AnimTestBouncer : public StateMachineBehaviour {
 public:
  // Calls back into the animator while it is still entering a state. Layer 0 and "Idle" are fixed
  // here, so this behaviour only suits a controller whose first layer has that state.
  void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override { a.Play("Idle", 0, 0); }
};

// Target of the events and signals. Its methods take an int, nothing and a string, one for each
// kind of payload the tests send.
class AnimTestReceiver : public Component {
 public:
  void OnStep(int n) { Journal().push_back("OnStep " + std::to_string(n)); }
  void OnBlink() { Journal().push_back("OnBlink"); }
  void OnCue(std::string cue) { Journal().push_back("OnCue " + cue); }
};

}  // namespace

// The registered names are the link to the test data: states list their behaviours as strings such
// as "AnimTestRecorder", so renaming a class means changing those strings too.
ENGINE_REGISTER(AnimTestRecorder, engine::StateMachineBehaviour) {}
ENGINE_REGISTER(AnimTestBouncer, engine::StateMachineBehaviour) {}
ENGINE_REGISTER(AnimTestReceiver, engine::Component) {
  // Events and signals find a method by this string, which must match the name given in their
  // definitions.
  t.Method("OnStep", &AnimTestReceiver::OnStep);
  t.Method("OnBlink", &AnimTestReceiver::OnBlink);
  t.Method("OnCue", &AnimTestReceiver::OnCue);
}

namespace {

AnimatorState State(std::string name, float length, bool loop, std::vector<std::string> behaviours = {}) {
  AnimatorState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  s.behaviours = std::move(behaviours);
  return s;
}

// Builds one controller for each test. Base holds Idle, Hit and Bounce, with Idle to Hit on the
// trigger and Hit back to Idle by exit time; Face holds only Smile and starts at weight 0. The
// first state added to a layer is the one it starts in.
class AnimEventsTest : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Journal().clear();
    controller = Object::New<AnimatorController>();
    controller->AddTrigger("hit");
    int base = controller->AddLayer("Base");
    AnimatorState idle = State("Idle", 1, true, {"AnimTestRecorder"});
    // Idle is 1 s long, so these times read the same in seconds and as a fraction of a pass. The
    // list puts 0.75 before 0.25, so its order is not that of a pass from the start.
    idle.events = {{0.75f, "OnBlink", {}}, {0.25f, "OnStep", int32_t{1}}};
    controller->AddState(base, idle);
    controller->AddState(base, State("Hit", 0.5f, false, {"AnimTestRecorder"}));
    controller->AddState(base, State("Bounce", 1, false, {"AnimTestRecorder", "AnimTestBouncer"}));
    AnimatorTransition toHit;
    toHit.to = "Hit";
    toHit.conditions = {{"hit", AnimatorConditionMode::If}};
    controller->AddTransition(base, "Idle", toHit);
    AnimatorTransition back;
    back.to = "Idle";
    // No condition is set on this transition, so the passing of time alone takes Hit back to Idle.
    back.hasExitTime = true;
    controller->AddTransition(base, "Hit", back);
    int face = controller->AddLayer("Face", 0);
    AnimatorState smile = State("Smile", 1, true, {"AnimTestRecorder"});
    smile.events = {{0.5f, "OnCue", std::string("smile")}};
    controller->AddState(face, smile);
  }
  // All animators made here share the controller. Pass false to leave the object without a
  // component that can take its events.
  Animator* MakeAnimator(bool receiver = true) {
    auto* go = GameObject::Create("Hero");
    if (receiver) go->AddComponent<AnimTestReceiver>();
    auto* a = go->AddComponent<Animator>();
    a->controller(controller);
    return a;
  }
  AnimatorController* controller = nullptr;
};

TEST_F(AnimEventsTest, BehavioursSeeEnterStayAndExitInOrder) {
  Animator* a = MakeAnimator();
  // At weight 0 the layer still runs and its behaviours are still called, but its events are not
  // raised: the updates below add up to 1 s and pass Smile's cue at 0.5, yet no OnCue is expected.
  a->SetLayerWeight(1, 0);
  a->Update(0.125f);
  a->Update(0.125f);
  a->SetTrigger("hit");
  a->Update(0.125f);
  a->Update(0.25f);
  a->Update(0.25f);  // Hit reaches its end
  a->Update(0.125f);
  // An update that enters a state reports the enter without a stay, and layer 0 reports before
  // layer 1. After Hit, Idle starts again from its beginning and has not reached 0.25 by the last
  // update, so there is no second OnStep.
  const std::vector<std::string> expected = {
      "enter Idle", "enter Smile @1",  // the default states on the first update
      "OnStep 1",   "stay Idle",       "stay Smile @1",  // the event at 0.25 comes with the step
      "exit Idle",  "enter Hit",       "stay Smile @1",  //
      "stay Hit",   "stay Smile @1",   //
      "exit Hit",   "enter Idle",      "stay Smile @1",  //
      "stay Idle",  "stay Smile @1",
  };
  EXPECT_EQ(Journal(), expected);
}

TEST_F(AnimEventsTest, EachAnimatorHasItsOwnBehaviourInstances) {
  Animator* a = MakeAnimator();
  Animator* b = MakeAnimator();
  auto mine = a->GetBehaviours<AnimTestRecorder>();
  auto theirs = b->GetBehaviours<AnimTestRecorder>();
  // One recorder exists for each state that lists it, even though no update has run and only the
  // default states would have been entered.
  ASSERT_EQ(mine.size(), 4u);  // Idle, Hit, Bounce, Smile
  for (auto* m : mine)
    for (auto* t : theirs) EXPECT_NE(m, t);
  a->Update(0.125f);
  // GetBehaviour gives the recorder of Idle, which has had its enter and no stay yet. Had the two
  // animators shared instances, b would read 1 as well.
  EXPECT_EQ(a->GetBehaviour<AnimTestRecorder>()->calls, 1);
  EXPECT_EQ(b->GetBehaviour<AnimTestRecorder>()->calls, 0);
}

TEST_F(AnimEventsTest, APlayFromEnterLeavesTheStateInOrder) {
  Animator* a = MakeAnimator();
  a->SetLayerWeight(1, 0);
  a->Update(0.125f);
  Journal().clear();
  // Play acts at once, with no Update in between. Bounce lists the recorder before the bouncer, so
  // "enter Bounce" is written before the bouncer's own Play leaves the state again; by the time
  // the outer Play returns, the layer is back in Idle.
  a->Play("Bounce");
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
  const std::vector<std::string> expected = {"exit Idle", "enter Bounce", "exit Bounce", "enter Idle"};
  EXPECT_EQ(Journal(), expected);
}

TEST_F(AnimEventsTest, AnimationEventsReachTheObjectByMethodNameEveryPass) {
  Animator* a = MakeAnimator();
  a->Update(0.5f);   // [0, 0.5]: OnStep; Smile's cue at 0.5 on a weight-0 layer is not raised
  a->Update(1.0f);   // (0.5, 1.5]: OnBlink, then OnStep of the second pass
  a->SetLayerWeight(1, 1);
  // The cue at 1.5 fell in the previous update, while the layer still had weight 0, and it is not
  // made up for now. Each span leaves out its start and includes its end, so an event on the
  // border between two updates is raised once.
  a->Update(1.0f);   // (1.5, 2.5]: OnBlink, OnStep, then the raised layer's cue at 2.5
  std::vector<std::string> events;
  // Keeps only the receiver's lines, which start with "On"; the recorder's start with "enter",
  // "stay" or "exit".
  for (const auto& line : Journal())
    if (line.rfind("On", 0) == 0) events.push_back(line);
  const std::vector<std::string> expected = {"OnStep 1", "OnBlink", "OnStep 1", "OnBlink", "OnStep 1", "OnCue smile"};
  EXPECT_EQ(events, expected);
}

TEST_F(AnimEventsTest, AnEventWithoutAReceiverIsLogged) {
  Animator* a = MakeAnimator(false);
  // Goes past OnStep at 0.25. A missing receiver does not stop the update; it leaves an error that
  // names the method.
  a->Update(0.5f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "OnStep"));
}

TEST_F(AnimEventsTest, TimelineSignalsAreRaisedOnceAsPlaybackPassesThem) {
  auto* asset = Object::New<TimelineAsset>();
  asset->duration(1);
  // Signals sit on both ends of the 1 s timeline as well as in the middle, since the ends are
  // where one could be lost or raised twice.
  asset->AddSignal({0, "OnCue", std::string("start")});
  asset->AddSignal({0.5, "OnStep", int32_t{2}});
  asset->AddSignal({1, "OnBlink", {}});
  auto* go = GameObject::Create("Guide");
  go->AddComponent<AnimTestReceiver>();
  auto* p = go->AddComponent<TimelinePlayer>();
  p->playOnAwake(false);
  p->asset(asset);

  p->Play();
  // Runs 1.5 s, half a second past the end, to show that nothing is raised again after playback
  // has stopped.
  driver.StepDelta(0.25f, 6);
  std::vector<std::string> once = {"OnCue start", "OnStep 2", "OnBlink"};
  EXPECT_EQ(Journal(), once);

  Journal().clear();
  p->wrapMode(TimelineWrapMode::Loop);
  p->Play();
  driver.StepDelta(0.75f, 2);  // 0 .. 1.5: the end of the first pass and the start of the second
  // The first step covers 0 to 0.75. The second passes the end at 1, wraps, and lands exactly on
  // 0.5 of the next pass, so the signal there is included.
  std::vector<std::string> looped = {"OnCue start", "OnStep 2", "OnBlink", "OnCue start", "OnStep 2"};
  EXPECT_EQ(Journal(), looped);

  // A jump skips what lies between; playback goes on from the new time.
  p->Stop();
  Journal().clear();
  // The time is set while stopped and Play starts from it. The signal at 0.5 lies before 0.6 and
  // stays silent; looping is still on, so passing 1 raises the end signal and then the start
  // signal.
  p->time(0.6);
  p->Play();
  driver.StepDelta(0.25f, 2);  // 0.6 .. 1.1
  std::vector<std::string> jumped = {"OnBlink", "OnCue start"};
  EXPECT_EQ(Journal(), jumped);
}

TEST_F(AnimEventsTest, CopiesCarryTheRegisteredFields) {
  auto* go = GameObject::Create("Effect");
  auto* a = go->AddComponent<Animator>();
  a->controller(controller);
  a->speed(2);
  a->updateMode(AnimatorUpdateMode::UnscaledTime);
  a->cullingMode(AnimatorCullingMode::CullCompletely);
  auto* asset = Object::New<TimelineAsset>();
  auto* p = go->AddComponent<TimelinePlayer>();
  // Playing on awake is off here and on the particle system, so neither the original nor the copy
  // starts by itself; the copy is checked to be stopped below.
  p->playOnAwake(false);
  p->asset(asset);
  p->wrapMode(TimelineWrapMode::Loop);
  p->timeUpdateMode(TimelineUpdateMode::UnscaledGameTime);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->playOnAwake(false);
  ps->loop(false);
  ps->duration(2);
  ps->startColor(Color(0.5f, 0.25f, 1, 1));
  ps->rateOverTime(3);
  ps->maxParticles(7);
  ps->simulationSpace(ParticleSimulationSpace::World);
  ps->stopAction(ParticleStopAction::Callback);
  auto* r = go->AddComponent<ParticleSystemRenderer>();
  r->sortingOrder(4);
  r->sortingLayerName("Effects");

  GameObject* copy = Instantiate(go);
  auto* a2 = copy->GetComponent<Animator>();
  // Asset references are copied as pointers: the copy uses the same controller and timeline
  // objects, not clones.
  EXPECT_EQ(a2->controller(), controller);
  EXPECT_FLOAT_EQ(a2->speed(), 2);
  EXPECT_EQ(a2->updateMode(), AnimatorUpdateMode::UnscaledTime);
  EXPECT_EQ(a2->cullingMode(), AnimatorCullingMode::CullCompletely);
  // The count comes from the controller, Base and Face, so it shows that the copied reference is
  // in use and not just stored.
  EXPECT_EQ(a2->layerCount(), 2);
  auto* p2 = copy->GetComponent<TimelinePlayer>();
  EXPECT_EQ(p2->asset(), asset);
  EXPECT_EQ(p2->wrapMode(), TimelineWrapMode::Loop);
  EXPECT_EQ(p2->timeUpdateMode(), TimelineUpdateMode::UnscaledGameTime);
  EXPECT_FALSE(p2->playOnAwake());
  auto* ps2 = copy->GetComponent<ParticleSystem>();
  EXPECT_FALSE(ps2->loop());
  EXPECT_FLOAT_EQ(ps2->duration(), 2);
  EXPECT_EQ(ps2->startColor(), Color(0.5f, 0.25f, 1, 1));
  EXPECT_FLOAT_EQ(ps2->rateOverTime(), 3);
  EXPECT_EQ(ps2->maxParticles(), 7);
  EXPECT_EQ(ps2->simulationSpace(), ParticleSimulationSpace::World);
  EXPECT_EQ(ps2->stopAction(), ParticleStopAction::Callback);
  EXPECT_TRUE(ps2->isStopped());
  auto* r2 = copy->GetComponent<ParticleSystemRenderer>();
  EXPECT_EQ(r2->sortingOrder(), 4);
  EXPECT_EQ(r2->sortingLayerName(), "Effects");
}

TEST_F(AnimEventsTest, TemplatesSetTheComponentsByFieldNameWithAssetReferences) {
  const std::string fixtures = std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures/";
  std::vector<std::string> asked;
  // Stands in for the resource system: it notes each request, then reads the file from the
  // fixtures directory. It captures locals by reference, so it must not outlive this test.
  AssetLoaderHook loader = [&](const std::string& path, const std::string& type, const std::string&) -> Object* {
    asked.push_back(type + " " + path);
    if (type == "AnimatorController") return AnimatorController::Load(fixtures + path);
    if (type == "TimelineAsset") return TimelineAsset::Load(fixtures + path);
    return nullptr;
  };
  // A reference to an asset is an object with a path and a type. In the TimelinePlayer entry the
  // outer "asset" is the field and the inner one the path. Enums are given by name and the colour
  // as a hex string.
  auto doc = nlohmann::json::parse(R"({
    "name": "Effect",
    "components": [
      {"type": "Animator", "fields": {"controller": {"asset": "anim/hero.controller", "type": "AnimatorController"},
                                      "speed": 2, "updateMode": "UnscaledTime"}},
      {"type": "TimelinePlayer", "fields": {"asset": {"asset": "anim/intro.timeline", "type": "TimelineAsset"},
                                            "wrapMode": "Loop", "playOnAwake": false}},
      {"type": "ParticleSystem", "fields": {"startColor": "#FF0000", "rateOverTime": 3, "loop": false,
                                            "stopAction": "Callback", "playOnAwake": false}},
      {"type": "ParticleSystemRenderer", "fields": {"sortingOrder": 3, "sortingLayerName": "FX"}}
    ]})");
  GameObject* go = templates::Build(doc, "effect.prefab", scenes::GetActiveScene(), loader);
  // Each reference is asked for once, in the order of the components; the particle components name
  // no asset and cause no request.
  const std::vector<std::string> expectedAsks = {"AnimatorController anim/hero.controller",
                                                 "TimelineAsset anim/intro.timeline"};
  EXPECT_EQ(asked, expectedAsks);
  auto* a = go->GetComponent<Animator>();
  ASSERT_NE(a->controller(), nullptr);
  EXPECT_EQ(a->controller()->name(), "hero");
  EXPECT_FLOAT_EQ(a->speed(), 2);
  EXPECT_EQ(a->updateMode(), AnimatorUpdateMode::UnscaledTime);
  // This is the controller's parameter called "speed", whose 0.5 comes from the loaded file. It is
  // separate from the component's playback speed of 2 checked above.
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.5f);
  auto* p = go->GetComponent<TimelinePlayer>();
  ASSERT_NE(p->asset(), nullptr);
  EXPECT_DOUBLE_EQ(p->duration(), 2);
  EXPECT_EQ(p->wrapMode(), TimelineWrapMode::Loop);
  EXPECT_EQ(p->state(), TimelineState::Stopped);
  auto* ps = go->GetComponent<ParticleSystem>();
  EXPECT_EQ(ps->startColor(), Color::red());
  EXPECT_FLOAT_EQ(ps->rateOverTime(), 3);
  EXPECT_FALSE(ps->loop());
  EXPECT_EQ(ps->stopAction(), ParticleStopAction::Callback);
  EXPECT_TRUE(ps->isStopped());
  auto* r = go->GetComponent<ParticleSystemRenderer>();
  EXPECT_EQ(r->sortingOrder(), 3);
  EXPECT_EQ(r->sortingLayerName(), "FX");
}

}  // namespace
