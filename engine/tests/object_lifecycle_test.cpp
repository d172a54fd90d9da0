/*
 * Runs small object trees through activation, frame steps and destruction, and checks which
 * component hooks run and in what order. The recording components append "name:hook" strings to
 * one global list; a test drives the engine through the fixture's driver, then empties the list
 * and compares it with the calls it expects. Because emptying resets the list, each comparison
 * covers just the calls since the one before, so the order of steps inside a test matters. Other
 * tests check handles to destroyed objects, lookups, sibling order, world placement and
 * application events.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/platform/app.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// Shared by the recording components and the tests. It is global because the engine creates the
// components, which leaves no constructor argument to pass a list through.
std::vector<std::string> g_calls;

class Recorder : public Component {
 public:
  void OnCreated() override { Record("create"); }
  void OnEnabled() override { Record("enable"); }
  void OnFirstFrame() override { Record("start"); }
  void OnFrame() override { Record("frame"); }
  void OnFixedStep() override { Record("fixed"); }
  void OnLateFrame() override { Record("late"); }
  void OnDisabled() override { Record("disable"); }
  void OnDestroyed() override { Record("destroy"); }

 private:
  // On a component, name() gives the name of its object, so a Recorder on "r" logs "r:frame".
  void Record(const char* hook) { g_calls.push_back(name() + ":" + hook); }
};

// Only creation, enable, disable and destroy: never in a frame pass.
class Quiet : public Component {
 public:
  void OnCreated() override { g_calls.push_back(name() + ":create"); }
  void OnEnabled() override { g_calls.push_back(name() + ":enable"); }
  void OnDisabled() override { g_calls.push_back(name() + ":disable"); }
  void OnDestroyed() override { g_calls.push_back(name() + ":destroy"); }
};

// Throws in each frame pass, to show that one failing hook doesn't keep other components from
// running.
class Thrower : public Component {
 public:
  void OnFrame() override { throw std::runtime_error("boom"); }
};

class LifecycleTest : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first; clearing afterwards also drops anything recorded before
    // the test body begins.
    EngineTest::SetUp();
    g_calls.clear();
  }
  // Returns the calls so far and leaves the list empty. Tests also call it without using the
  // result, to discard setup noise.
  std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, HookOrderAcrossActivationAndDestroy) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Quiet>();
  EXPECT_EQ(Take(), (Calls{"a:create", "a:enable"}));

  auto* child = GameObject::Create("b");
  // Switched off before the component is added, so that AddComponent runs no hook on it.
  child->SetActive(false);
  child->AddComponent<Quiet>();
  child->transform()->SetParent(go->transform());
  EXPECT_EQ(Take(), Calls{}) << "an inactive object's components are not created";

  go->SetActive(false);
  EXPECT_EQ(Take(), (Calls{"a:disable"}));
  child->SetActive(true);
  EXPECT_EQ(Take(), Calls{}) << "still inactive in the hierarchy";
  go->SetActive(true);
  // The child was switched on under an inactive parent, so this is the first time it is active in
  // the hierarchy. Creation waits until then, while "a", created earlier, gets only its enable.
  EXPECT_EQ(Take(), (Calls{"a:enable", "b:create", "b:enable"}));

  Object::DestroyImmediate(go);
  // The whole subtree is disabled before the first destroy hook runs, parent before child in both
  // rounds.
  EXPECT_EQ(Take(), (Calls{"a:disable", "b:disable", "a:destroy", "b:destroy"}));
}

TEST_F(LifecycleTest, StartRunsOnTheNextFrameBeforeTheFirstUpdate) {
  auto* go = GameObject::Create("r");
  go->AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Calls{"r:create", "r:enable"}));
  driver.StepDelta(0.02f);
  // Start comes before even the fixed step. A delta of 0.02 is exactly one fixed step long, hence
  // the single "fixed".
  EXPECT_EQ(Take(), (Calls{"r:start", "r:fixed", "r:frame", "r:late"}));
  driver.StepDelta(0.02f);
  EXPECT_EQ(Take(), (Calls{"r:fixed", "r:frame", "r:late"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
  auto* go = GameObject::Create("r");
  go->AddComponent<Recorder>();
  // A zero delta gets start out of the way without running a fixed step, so the counts below begin
  // from no leftover time.
  driver.StepDelta(0.0f);
  Take();
  auto count = [&](const char* what) {
    auto calls = Take();
    return std::count(calls.begin(), calls.end(), std::string("r:") + what);
  };
  // 0.1 seconds at 0.02 a step makes 5 steps.
  driver.StepDelta(0.1f);
  EXPECT_EQ(count("fixed"), 5);
  // 1.0 second would make 50 steps without the limit.
  driver.StepDelta(1.0f);
  EXPECT_EQ(count("fixed"), 10) << "at most ten fixed steps a frame";
  Time::timeScale(0);
  driver.StepDelta(0.1f);
  auto calls = Take();
  // Zero here also shows that the 40 steps cut off in the frame before are not caught up in this
  // one.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "r:fixed"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "r:frame"), 1) << "frame hooks go on at time scale 0";
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameHooksAndStartWaits) {
  auto* go = GameObject::Create("r");
  auto* r = go->AddComponent<Recorder>();
  r->enabled(false);
  // Create and enable ran inside AddComponent, before the caller could switch the component off.
  EXPECT_EQ(Take(), (Calls{"r:create", "r:enable", "r:disable"}));
  driver.Step(2);
  EXPECT_EQ(Take(), Calls{});
  r->enabled(true);
  EXPECT_EQ(Take(), (Calls{"r:enable"}));
  driver.StepDelta(0.0f);
  // Start was still owed after two frames spent disabled, and comes in the first frame after
  // enabling. There is no "fixed" because the delta is zero.
  EXPECT_EQ(Take(), (Calls{"r:start", "r:frame", "r:late"}));
}

TEST_F(LifecycleTest, DeferredDestroyReadsAliveUntilTheEndOfTheFrame) {
  auto* go = GameObject::Create("d");
  Ref<GameObject> ref = go;
  Ref<Component> comp = go->AddComponent<Quiet>();
  Take();
  // Only queues the object: handles read alive and no hook runs until the step below ends the
  // frame.
  Object::Destroy(go);
  EXPECT_TRUE(ref);
  EXPECT_EQ(Take(), Calls{});
  driver.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(comp);
  EXPECT_EQ(Take(), (Calls{"d:disable", "d:destroy"}));
  // Using a dead handle throws instead of reaching the freed object, whereas testing it or
  // comparing it with null is allowed.
  EXPECT_THROW(ref->name(), DeadObjectError);
  EXPECT_TRUE(ref == nullptr);
}

TEST_F(LifecycleTest, ImmediateDestroyNullsHandlesAtOnceAndDetaches) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c");
  child->transform()->SetParent(parent->transform());
  Ref<GameObject> ref = child;
  Object::DestroyImmediate(child);
  EXPECT_FALSE(ref);
  EXPECT_EQ(parent->transform()->childCount(), 0);
  // Destroying again, or through a stale pointer's handle, is harmless.
  Object::DestroyImmediate(ref.get());
  // The step lets the end of the frame pass, after which the handle must still read null.
  driver.Step();
  EXPECT_EQ(ref.get(), nullptr);
}

class SelfDestroyer : public Component {
 public:
  void OnFrame() override {
    Object::DestroyImmediate(gameObject());
    // Memory stays until the end of the frame: reading our own fields is still safe.
    touched = name().size();
  }
  size_t touched = 0;
};

TEST_F(LifecycleTest, HookThatDestroysItsOwnObjectStaysSafe) {
  auto* go = GameObject::Create("self");
  go->AddComponent<SelfDestroyer>();
  Ref<GameObject> ref = go;
  // The first step runs the hook that destroys the object; the second shows that the frame after
  // it goes on without an error.
  driver.Step(2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(LifecycleTest, ExceptionInHookIsLoggedAndTheFrameGoesOn) {
  // Made before the recorder, so the throw comes ahead of the recorder's hook in the same pass.
  GameObject::Create("t")->AddComponent<Thrower>();
  GameObject::Create("r")->AddComponent<Recorder>();
  Take();
  driver.Step();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  auto calls = Take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "r:frame"), calls.end());
}

TEST_F(LifecycleTest, FindByPathNameAndTag) {
  auto* root = GameObject::Create("uiRoot");
  auto* img = GameObject::Create("Img");
  auto* mask = GameObject::Create("TopMask_L");
  img->transform()->SetParent(root->transform());
  mask->transform()->SetParent(img->transform());
  // Inactive, to tell the two lookups apart: the path search from a transform finds it, the global
  // searches by name and tag don't.
  mask->SetActive(false);
  mask->tag("Finish");
  EXPECT_EQ(root->transform()->Find("Img/TopMask_L"), mask->transform()) << "inactive children are found by path";
  EXPECT_EQ(root->transform()->Find("Img/Nope"), nullptr);
  EXPECT_EQ(GameObject::Find("TopMask_L"), nullptr) << "find by name sees active objects only";
  EXPECT_EQ(GameObject::Find("Img"), img);
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Finish").empty());
  mask->SetActive(true);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Finish").size(), 1u);
}

// An activation works out each object's activity on its way down the tree; a hook that changes the activity
// of objects further down (switching one off or on, moving one under an inactive parent) must be seen there.
TEST_F(LifecycleTest, ActivationSeesActivityChangedByItsOwnHooks) {
  // Sits on "a", the first child of "p", so its action runs before the activation reaches "b",
  // "b1" and "c".
  struct Meddler : Component {
    std::function<void()> action;
    void OnEnabled() override {
      g_calls.push_back("a:enable");
      action();
    }
  };
  // "p" holds "a", "b" and "c", and "b" holds "b1". "holder" is a separate inactive root.
  struct Tree {
    GameObject *p, *a, *b, *b1, *c, *holder;
  };
  struct Case {
    const char* what;
    std::function<void(Tree&)> prepare;
    std::function<void(Tree&)> action;
    Calls want;
  };
  // Switching "b" off also skips "b1" below it. In the last case the nested SetActive brings "c"
  // up at once, ahead of "b", and the outer walk must not enable it a second time.
  const Case cases[] = {
      {"a later object switched off", [](Tree&) {}, [](Tree& t) { t.b->SetActive(false); },
       {"a:enable", "c:create", "c:enable"}},
      {"a later object moved under an inactive parent", [](Tree&) {},
       [](Tree& t) { t.b1->transform()->SetParent(t.holder->transform()); },
       {"a:enable", "b:create", "b:enable", "c:create", "c:enable"}},
      {"a later inactive object switched on", [](Tree& t) { t.c->SetActive(false); },
       [](Tree& t) { t.c->SetActive(true); },
       {"a:enable", "c:create", "c:enable", "b:create", "b:enable", "b1:create", "b1:enable"}},
  };
  for (const Case& k : cases) {
    Tree t{};
    t.p = GameObject::Create("p");
    t.p->SetActive(false);
    t.holder = GameObject::Create("holder");
    t.holder->SetActive(false);
    auto child = [](const char* name, GameObject* parent) {
      GameObject* go = GameObject::Create(name);
      go->transform()->SetParent(parent->transform());
      return go;
    };
    t.a = child("a", t.p);
    t.b = child("b", t.p);
    t.b1 = child("b1", t.b);
    t.c = child("c", t.p);
    // "p" is inactive, so none of these components is created until the activation under test.
    for (GameObject* go : {t.b, t.b1, t.c}) go->AddComponent<Quiet>();
    // Captures the tree and the case by reference, which holds because both trees are destroyed
    // before the iteration ends.
    t.a->AddComponent<Meddler>()->action = [&] { k.action(t); };
    k.prepare(t);
    Take();
    t.p->SetActive(true);
    EXPECT_EQ(Take(), k.want) << k.what;
    Object::DestroyImmediate(t.p);
    Object::DestroyImmediate(t.holder);
    Take();
  }
}

TEST_F(LifecycleTest, FindObjectOfTypeSeesAComponentDuringItsOwnCreation) {
  struct Seeker : Component {
    // The search must already find the component while its create hook is running, so it has to be
    // registered before that hook.
    void OnCreated() override { self = FindObjectOfType<Seeker>(); }
    Seeker* self = nullptr;
  };
  auto* s = GameObject::Create("s")->AddComponent<Seeker>();
  EXPECT_EQ(s->self, s);
}

TEST_F(LifecycleTest, SiblingOrder) {
  auto* p = GameObject::Create("p");
  std::vector<GameObject*> kids;
  for (const char* n : {"a", "b", "c"}) {
    kids.push_back(GameObject::Create(n));
    kids.back()->transform()->SetParent(p->transform());
  }
  kids[0]->transform()->SetAsLastSibling();
  EXPECT_EQ(p->transform()->GetChild(0)->name(), "b");
  EXPECT_EQ(p->transform()->GetChild(2)->name(), "a");
  EXPECT_EQ(kids[0]->transform()->GetSiblingIndex(), 2);
  kids[0]->transform()->SetAsFirstSibling();
  EXPECT_EQ(p->transform()->GetChild(0)->name(), "a");
}

// Children and roots leave from the front, the back and the middle; the rest keep their order and places.
TEST_F(LifecycleTest, SiblingAndRootOrderSurviveRemovalsAnywhere) {
  auto* p = GameObject::Create("p");
  std::vector<GameObject*> kids;
  for (const char* n : {"a", "b", "c", "d", "e", "f", "g"}) {
    kids.push_back(GameObject::Create(n));
    kids.back()->transform()->SetParent(p->transform());
  }
  auto names = [&] {
    std::string out;
    for (Transform* t : p->transform()->children()) out += t->name();
    return out;
  };
  auto expectPlaces = [&] {
    for (int i = 0; i < p->transform()->childCount(); ++i)
      EXPECT_EQ(p->transform()->GetChild(i)->GetSiblingIndex(), i);
  };
  // kids keeps its seven entries in creation order, so these indexes are not sibling places:
  // kids[2] is "c" and kids[4] is "e", even though "e" has moved up to place 3 by then.
  Object::DestroyImmediate(kids[2]);
  Object::DestroyImmediate(kids[4]);
  EXPECT_EQ(names(), "abdfg");
  EXPECT_EQ(p->transform()->GetChild(2)->name(), "d");
  expectPlaces();
  // Now the front and the back: "a" and "g".
  Object::DestroyImmediate(kids[0]);
  Object::DestroyImmediate(kids[6]);
  EXPECT_EQ(names(), "bdf");
  expectPlaces();
  kids[5]->transform()->SetAsFirstSibling();
  EXPECT_EQ(names(), "fbd");
  expectPlaces();
  // Three children are left, so place 3 is just past the end and gives null.
  EXPECT_EQ(p->transform()->GetChild(3), nullptr);

  // A walk that destroys the sibling after the current one skips it and never meets it.
  std::string seen;
  // The order is "f", "b", "d". At "f" the loop destroys "b", so the walk goes straight on to "d".
  for (Transform* t : p->transform()->children()) {
    seen += t->name();
    if (t->name() == "f") Object::DestroyImmediate(kids[1]);
  }
  EXPECT_EQ(seen, "fd");

  Scene* scene = scenes::GetActiveScene();
  auto* r1 = GameObject::Create("r1");
  auto* r2 = GameObject::Create("r2");
  auto* r3 = GameObject::Create("r3");
  Object::DestroyImmediate(r2);
  std::vector<GameObject*> roots = scene->GetRootGameObjects();
  // The destroyed "r2" leaves no gap, so "r3" moves from place 3 to 2. The children of "p" are not
  // roots and don't count.
  EXPECT_EQ(roots, (std::vector<GameObject*>{p, r1, r3}));
  EXPECT_EQ(r3->transform()->GetSiblingIndex(), 2);
  r3->transform()->SetSiblingIndex(0);
  EXPECT_EQ(scene->GetRootGameObjects()[0], r3);
  EXPECT_EQ(scene->rootCount(), 3);
}

TEST_F(LifecycleTest, WorldPlacementSurvivesReparenting) {
  auto* p = GameObject::Create("p");
  p->transform()->localPosition({10, 0, 0});
  p->transform()->localScale({2, 2, 2});
  auto* c = GameObject::Create("c");
  c->transform()->localPosition({4, 0, 0});
  // With true the world position is kept and the local one worked out anew: (4 - 10) / 2 = -3.
  c->transform()->SetParent(p->transform(), true);
  EXPECT_NEAR(c->transform()->position().x, 4, 1e-4);
  EXPECT_NEAR(c->transform()->localPosition().x, -3, 1e-4);
  // With false the local position stays at -3, and without a parent that is also the world
  // position.
  c->transform()->SetParent(nullptr, false);
  EXPECT_NEAR(c->transform()->position().x, -3, 1e-4);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

class AppListener : public Component {
 public:
  void OnAppPause(bool paused) override { g_calls.push_back(paused ? "pause" : "resume"); }
  void OnAppFocus(bool focused) override { g_calls.push_back(focused ? "focus" : "blur"); }
  void OnAppQuit() override { g_calls.push_back("quit"); }
};

TEST_F(LifecycleTest, PlatformEventsReachLiveComponentsOnly) {
  GameObject::Create("on")->AddComponent<AppListener>();
  auto* off = GameObject::Create("off");
  off->AddComponent<AppListener>();
  // Its component was created while active, so what keeps the events away is the object being
  // inactive now.
  off->SetActive(false);
  app::RaisePause(true);
  app::RaisePause(false);
  app::RaiseFocus(true);
  app::RaiseQuit();
  // One entry for each event: the listener on "off" would have added a second.
  EXPECT_EQ(Take(), (Calls{"pause", "resume", "focus", "quit"}));
}

}  // namespace
}  // namespace engine
