/*
 * Checks how an Animator moves through the states of a controller: parameters, transition order,
 * triggers, exit times, layers, Play, Rebind and the clocks it can follow. The fixture makes a new
 * controller in code for each test, and the tests either call Update with a chosen time step or
 * let the driver run whole frames. Expected times are in passes of the state's clip, so they
 * follow from step, speed and length. The last two tests read controllers from JSON and check the
 * loaded values and the reasons for refusal.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/loop/time.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

AnimatorState State(std::string name, float length, bool loop, float speed = 1) {
  AnimatorState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  s.speed = speed;
  return s;
}

// A negative exitTime, the default, means the transition has none; 0 would count as one. Exit
// times are in passes of the clip, not seconds, so 1 on the 0.5 s Hit state means after 0.5 s.
AnimatorTransition To(std::string to, std::vector<AnimatorCondition> conditions = {}, float exitTime = -1) {
  AnimatorTransition t;
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  t.hasExitTime = exitTime >= 0;
  if (t.hasExitTime) t.exitTime = exitTime;
  return t;
}

// Idle (looping, 1 s) leads to the other states by parameter tests, in the order listed; Hit (0.5 s) goes
// back to Idle at its end. Upper is a second layer at weight 0.25.
AnimatorController* MakeController() {
  auto* c = Object::New<AnimatorController>();
  c->AddFloat("speed");
  c->AddInt("combo");
  // True by default because Idle's first transition, to Fall, passes when it is false. Otherwise
  // every animator would leave Idle on its first update.
  c->AddBool("grounded", true);
  c->AddTrigger("hit");
  c->AddBool("wave");
  int base = c->AddLayer("Base");
  // At 1 s and speed 1, normalised time equals the seconds passed. Idle is added first and no
  // default is set, so the tests expect animators to start in it.
  for (const char* n : {"Idle", "Fall", "Run", "Walk", "Combo", "Guard", "Wave"}) c->AddState(base, State(n, 1, true));
  c->AddState(base, State("Hit", 0.5f, false));
  using M = AnimatorConditionMode;
  c->AddTransition(base, "Idle", To("Fall", {{"grounded", M::IfNot}}));
  c->AddTransition(base, "Idle", To("Run", {{"speed", M::Greater, 1}}));
  c->AddTransition(base, "Idle", To("Walk", {{"speed", M::Greater, 0.1f}, {"speed", M::Less, 1}}));
  // Must stay ahead of Guard: a combo of 3 also passes "not equal to 0", and the first passing
  // transition is taken.
  c->AddTransition(base, "Idle", To("Combo", {{"combo", M::Equals, 3}}));
  c->AddTransition(base, "Idle", To("Guard", {{"combo", M::NotEqual, 0}}));
  c->AddTransition(base, "Idle", To("Wave", {{"wave", M::If}}, 0.5f));
  c->AddTransition(base, AnimatorController::kAnyState, To("Hit", {{"hit", M::If}}));
  c->AddTransition(base, "Hit", To("Idle", {}, 1));
  int upper = c->AddLayer("Upper", 0.25f);
  // Twice as long as the base states, so the same update moves this layer half as far in
  // normalised time.
  c->AddState(upper, State("Rest", 2, true));
  c->AddState(upper, State("Aim", 1, true));
  return c;
}

class AnimatorTest : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Made anew for each test, as some tests alter the controller or destroy it.
    controller = MakeController();
  }
  Animator* MakeAnimator(const char* objectName = "Hero") {
    auto* go = GameObject::Create(objectName);
    auto* a = go->AddComponent<Animator>();
    a->controller(controller);
    return a;
  }
  std::string StateOf(const Animator* a, int layer = 0) { return a->GetCurrentAnimatorStateInfo(layer).name; }

  AnimatorController* controller = nullptr;
};

TEST_F(AnimatorTest, ParametersStartAtDefaultsAndRefuseUnknownNamesAndTypes) {
  Animator* a = MakeAnimator();
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0);
  EXPECT_TRUE(a->GetBool("grounded"));
  EXPECT_FALSE(a->GetBool("hit"));  // a trigger reads as a bool

  a->SetFloat("speed", 0.75f);
  a->SetInteger("combo", -4);
  a->SetBool("grounded", false);
  a->SetTrigger("hit");
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.75f);
  EXPECT_EQ(a->GetInteger("combo"), -4);
  EXPECT_FALSE(a->GetBool("grounded"));
  EXPECT_TRUE(a->GetBool("hit"));
  a->ResetTrigger("hit");
  EXPECT_FALSE(a->GetBool("hit"));

  log.Clear();
  // Each of these four calls, three setters and one getter, uses an unknown name or the wrong type
  // and logs one warning. The values stay as they were, so "speed" is still 0.75 afterwards.
  a->SetInteger("speed", 3);   // a float
  a->SetFloat("missing", 1);
  a->SetTrigger("grounded");   // a bool
  EXPECT_EQ(a->GetInteger("nothing"), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.75f);
  EXPECT_TRUE(log.Contains("parameter 'missing' does not exist"));
}

TEST_F(AnimatorTest, FirstPassingTransitionInOrderIsTaken) {
  struct Case {
    const char* what;
    std::function<void(Animator&)> set;
    const char* expected;
  };
  const Case cases[] = {
      {"nothing set", [](Animator&) {}, "Idle"},
      {"speed > 1", [](Animator& a) { a.SetFloat("speed", 2); }, "Run"},
      {"0.1 < speed < 1", [](Animator& a) { a.SetFloat("speed", 0.5f); }, "Walk"},
      {"speed exactly 1 passes neither", [](Animator& a) { a.SetFloat("speed", 1); }, "Idle"},
      {"combo == 3 before combo != 0", [](Animator& a) { a.SetInteger("combo", 3); }, "Combo"},
      {"combo != 0", [](Animator& a) { a.SetInteger("combo", 2); }, "Guard"},
      {"IfNot listed first wins", [](Animator& a) { a.SetBool("grounded", false); a.SetFloat("speed", 2); }, "Fall"},
      {"Any state before the state's own", [](Animator& a) { a.SetFloat("speed", 2); a.SetTrigger("hit"); }, "Hit"},
  };
  // Each case gets its own animator and a single update. The step of 0.125 s stays short of Wave's
  // exit time of 0.5, so the parameters alone decide. Greater and Less are strict, which is why a
  // speed of exactly 1 passes neither Run nor Walk.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Animator* a = MakeAnimator();
    c.set(*a);
    a->Update(0.125f);
    EXPECT_EQ(StateOf(a), c.expected);
    // These transitions switch at once, so no blend is under way after the update.
    EXPECT_FALSE(a->IsInTransition(0));
  }
}

TEST_F(AnimatorTest, TriggerIsConsumedOnlyByATransitionThatTestsIt) {
  Animator* a = MakeAnimator();
  a->SetTrigger("hit");
  a->Update(0.125f);
  EXPECT_EQ(StateOf(a), "Hit");
  EXPECT_FALSE(a->GetBool("hit"));
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);  // instant: starts at 0

  // Hit (0.5 s) leaves at its exit time 1 with no conditions: after four steps of 0.125 s.
  for (int i = 0; i < 3; ++i) a->Update(0.125f);
  EXPECT_EQ(StateOf(a), "Hit");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
  a->Update(0.125f);
  EXPECT_EQ(StateOf(a), "Idle");

  // The Any transition may restart the state it leads to; the trigger is used up each time.
  a->SetTrigger("hit");
  // Enters Hit at 0; the next update brings it to 0.125 / 0.5 = 0.25. The trigger then restarts
  // it, and the 0 expected below tells a restart from playing on, which would give 0.5.
  a->Update(0.125f);
  a->Update(0.125f);
  a->SetTrigger("hit");
  a->Update(0.125f);
  EXPECT_EQ(StateOf(a), "Hit");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  EXPECT_FALSE(a->GetBool("hit"));
}

TEST_F(AnimatorTest, LoopingExitTimeBelowOneIsReachedOncePerPass) {
  Animator* a = MakeAnimator();
  a->Update(0.25f);
  a->Update(0.25f);  // passes 0.5 with "wave" unset
  a->Update(0.25f);
  // Set at 0.75, after this pass has gone by 0.5. The exit time next comes round at 1.5, so
  // reaching 1.125 changes nothing, and the last step, from 1.125 to 1.625, takes the transition.
  a->SetBool("wave", true);
  a->Update(0.25f);  // 1.0
  a->Update(0.125f);  // 1.125
  EXPECT_EQ(StateOf(a), "Idle");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.125f);
  a->Update(0.5f);  // passes 1.5
  EXPECT_EQ(StateOf(a), "Wave");
}

TEST_F(AnimatorTest, StateInfoDescribesTheCurrentState) {
  Animator* a = MakeAnimator();
  a->speed(2);
  // 0.75 s at speed 2 is 1.5 s of clip: 1.5 passes of the 1 s Idle and 0.75 of the 2 s Rest.
  // Looping doesn't wrap the normalised time back to 0.
  a->Update(0.75f);  // 1.5 passes through the 1 s loop
  AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_EQ(info.name, "Idle");
  EXPECT_TRUE(info.IsName("Idle"));
  EXPECT_TRUE(info.IsName("Base.Idle"));
  EXPECT_FALSE(info.IsName("Upper.Idle"));
  EXPECT_EQ(info.nameHash, AnimatorStringToHash("Idle"));
  EXPECT_EQ(info.fullPathHash, AnimatorStringToHash("Base.Idle"));
  EXPECT_NE(info.nameHash, AnimatorStringToHash("Walk"));
  EXPECT_FLOAT_EQ(info.normalizedTime, 1.5f);
  EXPECT_FLOAT_EQ(info.length, 1);
  EXPECT_TRUE(info.loop);
  EXPECT_EQ(StateOf(a, 1), "Rest");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.75f);  // 2 s clip

  log.Clear();
  // A layer index out of range gives an empty info and logs an error instead of failing.
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(5).name, "");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(AnimatorTest, LayersAreFoundByNameAndKeepTheirWeights) {
  Animator* a = MakeAnimator();
  ASSERT_EQ(a->layerCount(), 2);
  EXPECT_EQ(a->GetLayerIndex("Upper"), 1);
  EXPECT_EQ(a->GetLayerIndex("Base"), 0);
  EXPECT_EQ(a->GetLayerIndex("Legs"), -1);
  EXPECT_EQ(a->GetLayerName(1), "Upper");
  EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 1);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.25f);

  a->SetLayerWeight(a->GetLayerIndex("Upper"), 0.8f);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.8f);
  // Weights are clamped, so 3 becomes 1.
  a->SetLayerWeight(1, 3);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 1);

  log.Clear();
  // The index of an unknown layer is -1, and passing it on is reported, not obeyed. With the two
  // getters below that makes three errors, one for each bad index.
  a->SetLayerWeight(a->GetLayerIndex("Legs"), 1);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(7), 0);
  EXPECT_EQ(a->GetLayerName(-1), "");
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndKeepsARunningStateUnlessATimeIsGiven) {
  Animator* a = MakeAnimator();
  a->Update(0.25f);
  // Without a time, playing the current state leaves it at 0.25; the explicit 0 in the next call
  // restarts it. Layer -1 searches the layers for the state.
  a->Play("Idle");  // already playing: goes on
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
  a->Play("Idle", 0, 0);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  a->Play("Run", -1, 0.5f);
  EXPECT_EQ(StateOf(a), "Run");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  a->Play("Aim");  // found on the layer that has it
  EXPECT_EQ(StateOf(a, 1), "Aim");
  a->Play("Upper.Rest");
  EXPECT_EQ(StateOf(a, 1), "Rest");

  log.Clear();
  // "Aim" exists only on the Upper layer and "Dance" on none. Both calls warn, and the base layer
  // stays in Run.
  a->Play("Aim", 0);  // not on that layer
  a->Play("Dance");
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  EXPECT_EQ(StateOf(a), "Run");
}

TEST_F(AnimatorTest, PlayBeforeTheFirstUpdateReplacesTheDefaultState) {
  Animator* a = MakeAnimator();
  // Expected at 0.25 + 0.25 = 0.5 after the update, which shows that the first update doesn't put
  // the default state back.
  a->Play("Walk", 0, 0.25f);
  a->Update(0.25f);
  EXPECT_EQ(StateOf(a), "Walk");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, RebindReturnsEverythingToTheDefaults) {
  Animator* a = MakeAnimator();
  // Moves parameters, a layer weight and the states of both layers away from their defaults, so
  // that each check after Rebind can fail on its own.
  a->SetFloat("speed", 2);
  a->SetInteger("combo", 9);
  a->SetBool("grounded", false);
  a->SetTrigger("hit");
  a->SetLayerWeight(1, 1);
  a->Play("Run", 0, 0.5f);
  a->Play("Aim");

  a->Rebind();
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0);
  EXPECT_EQ(a->GetInteger("combo"), 0);
  EXPECT_TRUE(a->GetBool("grounded"));
  EXPECT_FALSE(a->GetBool("hit"));
  EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.25f);
  EXPECT_EQ(StateOf(a), "Idle");
  EXPECT_EQ(StateOf(a, 1), "Rest");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST_F(AnimatorTest, FramesAdvanceByTheUpdateModesClock) {
  struct Case {
    AnimatorUpdateMode mode;
    float timeScale;
    float expected;  // normalised time after 5 frames of 0.1 s
  };
  const Case cases[] = {
      {AnimatorUpdateMode::Normal, 1, 0.5f},
      {AnimatorUpdateMode::Normal, 0.5f, 0.25f},
      {AnimatorUpdateMode::Normal, 0, 0},
      {AnimatorUpdateMode::UnscaledTime, 0, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " scale " << c.timeScale);
    // Starts every case from a clean engine, so neither the time scale nor an animator of the
    // previous case carries over. The controller is built again after the reset.
    ResetEngine();
    controller = MakeController();
    Animator* a = MakeAnimator();
    a->updateMode(c.mode);
    Time::timeScale(c.timeScale);
    driver.Step(5);
    // Five frames of 0.1 s give 0.5 at scale 1 and 0.25 at scale 0.5. The tolerance is needed
    // because 0.1 has no exact binary form. Unscaled time still reaches 0.5 at scale 0.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, c.expected, 1e-5);
  }
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsAndDeactivationResetsUnlessKept) {
  Animator* a = MakeAnimator();
  Animator* kept = MakeAnimator("Kept");
  kept->keepStateOnDisable(true);
  driver.Step(3);
  a->enabled(false);
  driver.Step(3);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0, 1e-5);  // reset by the disable
  a->enabled(true);
  a->SetFloat("speed", 2);
  kept->SetFloat("speed", 2);
  driver.Step(1);
  // Both have to be in Run before the deactivation, so that the difference seen afterwards comes
  // from keepStateOnDisable alone.
  ASSERT_EQ(StateOf(a), "Run");
  ASSERT_EQ(StateOf(kept), "Run");

  a->gameObject()->SetActive(false);
  kept->gameObject()->SetActive(false);
  driver.Step(2);
  EXPECT_EQ(StateOf(a), "Idle");
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0);
  EXPECT_EQ(StateOf(kept), "Run");
  EXPECT_FLOAT_EQ(kept->GetFloat("speed"), 2);
}

TEST_F(AnimatorTest, WithoutAControllerNothingRuns) {
  auto* a = GameObject::Create("Empty")->AddComponent<Animator>();
  a->Update(1);
  EXPECT_EQ(a->layerCount(), 0);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "");
  a->controller(controller);
  EXPECT_EQ(a->layerCount(), 2);
  // Destroys the controller while the animator still refers to it. The animator must then act as
  // if it had none: the update does nothing and the layer count drops to 0.
  Object::DestroyImmediate(controller);
  a->Update(0.1f);
  EXPECT_EQ(a->layerCount(), 0);
}

TEST_F(AnimatorTest, ChangingTheControllerRebindsItsAnimators) {
  Animator* a = MakeAnimator();
  a->Update(0.25f);
  int base = controller->FindLayer("Base");
  controller->AddState(base, State("Dance", 1, true));
  // No update follows: changing the controller is enough to move an animator that was already 0.25
  // into Idle to the new default state.
  controller->SetDefaultState(base, "Dance");
  EXPECT_EQ(StateOf(a), "Dance");
}

TEST_F(AnimatorTest, ControllerFileLoadsWithItsDefaults) {
  AnimatorController* c =
      AnimatorController::Load(std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures/anim/hero.controller");
  EXPECT_EQ(c->name(), "hero");
  ASSERT_EQ(c->layers().size(), 2u);
  const AnimatorLayer& base = c->layers()[0];
  // defaultState is an index into the layer's states, as is the result of FindState.
  EXPECT_EQ(base.states[static_cast<size_t>(base.defaultState)].name, "Idle");
  const AnimatorState& idle = base.states[static_cast<size_t>(base.FindState("Idle"))];
  ASSERT_EQ(idle.events.size(), 2u);
  EXPECT_EQ(idle.events[0].method, "OnBreath");  // sorted by time
  // any_cast throws unless the stored type is exactly float, so this checks the type the loader
  // chose as well as the value.
  EXPECT_FLOAT_EQ(std::any_cast<float>(idle.events[0].arg), 0.25f);
  EXPECT_FALSE(idle.events[1].arg.has_value());
  EXPECT_EQ(c->layers()[1].states[0].length, 1);  // defaults

  auto* a = GameObject::Create("Hero")->AddComponent<Animator>();
  a->controller(c);
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.5f);
  EXPECT_EQ(a->GetInteger("level"), 2);
  EXPECT_TRUE(a->GetBool("grounded"));
  EXPECT_FLOAT_EQ(a->GetLayerWeight(a->GetLayerIndex("Face")), 0.5f);
  a->SetFloat("speed", 2);
  a->Update(0.25f);
  AnimatorStateInfo run = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_EQ(run.name, "Run");
  EXPECT_EQ(run.motion, "run");
  EXPECT_FLOAT_EQ(run.speed, 1.5f);
  a->Update(0.25f);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);  // 0.25 s x 1.5 of 0.5 s

  // The Any transition into Hit may not restart Hit.
  a->SetTrigger("hit");
  a->Update(0.125f);
  ASSERT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Hit");
  // Hit is already playing and this controller doesn't let it restart, so time runs on to 0.125 /
  // 0.5 = 0.25. The transition wasn't taken, so the trigger stays set.
  a->SetTrigger("hit");
  a->Update(0.125f);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
  EXPECT_TRUE(a->GetBool("hit"));
}

TEST_F(AnimatorTest, BadControllersAreRefusedWithTheReason) {
  // A controller text and a part of the message it must be refused with. Each text is meant to
  // break one rule, and the message must also carry the file name passed to FromJson.
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"[1, 2", "not valid JSON"},
      {R"({"parameters": []})", "without \"layers\""},
      {R"({"parameters": [{"name": "x", "type": "vector"}], "layers": []})", "unknown parameter type 'vector'"},
      {R"({"parameters": [{"name": "x", "type": "int"}, {"name": "x", "type": "bool"}], "layers": []})",
       "duplicate parameter 'x'"},
      {R"({"layers": [{"name": "B", "states": [{"name": "A"}, {"name": "A"}]}]})", "duplicate state 'A'"},
      {R"({"layers": [{"name": "B", "states": [{"name": "A", "length": 0}]}]})", "length must be a positive"},
      {R"({"layers": [{"name": "B", "states": [{"name": "A", "events": [{"time": 2, "method": "M"}]}]}]})",
       "outside the clip"},
      {R"({"layers": [{"name": "B", "defaultState": "Z", "states": [{"name": "A"}]}]})", "no state 'Z'"},
      {R"({"layers": [{"name": "B", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Q", "exitTime": 1}]}]})",
       "unknown state 'Q'"},
      {R"({"layers": [{"name": "B", "states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A"}]}]})",
       "neither an exit time nor conditions"},
      {R"({"parameters": [{"name": "f", "type": "float"}], "layers": [{"name": "B", "states": [{"name": "A"}],
          "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "f", "mode": "If"}]}]}]})",
       "cannot be tested with this mode"},
      {R"({"parameters": [{"name": "t", "type": "trigger"}], "layers": [{"name": "B", "states": [{"name": "A"}],
          "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "t", "mode": "Greater"}]}]}]})",
       "cannot be tested with this mode"},
      {R"({"layers": [{"name": "B", "states": [{"name": "A"}],
          "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "nope", "mode": "If"}]}]}]})",
       "unknown parameter 'nope'"},
      {R"({"layers": [{"name": "B", "states": [{"name": "A"}],
          "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "p", "mode": "Sometimes"}]}]}]})",
       "unknown condition mode"},
      {R"({"layers": [{"name": "B", "states": [{"name": "A", "behaviours": ["NoSuchBehaviour"]}]}]})",
       "not a registered state machine behaviour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      AnimatorController::FromJson(c.text, "bad.controller");
      // Reached only if the text was accepted. The failure isn't fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const AnimatorControllerError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("bad.controller"), std::string::npos) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
  }
  EXPECT_THROW(AnimatorController::Load("/nonexistent/hero.controller"), AnimatorControllerError);
}

}  // namespace
