// Hierarchy changes made by hooks while objects are destroyed, and frame passes whose hooks switch other
// components off and on.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_registry.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

std::vector<std::string> g_teardownCalls;
using Calls = std::vector<std::string>;

// Runs the given actions from its disable and destroy hooks.
class Hooked : public Component {
 public:
  void OnEnabled() override { g_teardownCalls.push_back(name() + ":enable"); }
  void OnDisabled() override {
    g_teardownCalls.push_back(name() + ":disable");
    if (onDisabled) onDisabled();
  }
  void OnDestroyed() override {
    g_teardownCalls.push_back(name() + ":destroy");
    if (onDestroyed) onDestroyed();
  }
  std::function<void()> onDisabled, onDestroyed;
};

class TeardownTest : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_teardownCalls.clear();
  }
  void TearDown() override {
    InstallSceneSource({});
    EngineTest::TearDown();
  }
  static Calls Take() { return std::exchange(g_teardownCalls, {}); }
  // A fresh engine for each case of a table.
  void ResetEngineForCase() {
    ResetEngine();
    InstallEngineHooks();
    g_teardownCalls.clear();
    log.Clear();
  }

  static GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
    auto* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go;
  }

  // Every object reachable from the loaded scenes and the kept objects is alive, and knows its place.
  static void ExpectSoundHierarchy() {
    std::vector<Scene*> all{scenes::KeptScene()};
    for (int i = 0; i < scenes::sceneCount(); ++i) all.push_back(scenes::GetSceneAt(i));
    for (Scene* s : all) {
      for (GameObject* root : s->GetRootGameObjects()) {
        ASSERT_TRUE(IsAlive(root)) << "dead root in scene '" << s->name() << "'";
        EXPECT_EQ(root->transform()->parent(), nullptr);
        EXPECT_EQ(root->scene(), s);
        std::vector<Transform*> stack{root->transform()};
        while (!stack.empty()) {
          Transform* t = stack.back();
          stack.pop_back();
          for (Transform* c : t->children()) {
            ASSERT_TRUE(IsAlive(c)) << "dead child under '" << t->name() << "'";
            EXPECT_EQ(c->parent(), t);
            stack.push_back(c);
          }
        }
      }
    }
  }
};

// A child moved out of a dying subtree by a hook survives where it was moved, whichever hook moved it and
// whether it went to the scene root or under a pool kept across scene loads.
TEST_F(TeardownTest, AResetHandlerRunsBeforeTheObjectsGoOrAfterAsItAsks) {
  // Reset handlers last the process: these two only record while a case of this test has armed them.
  static bool armed = false;
  static Ref<GameObject> held;
  static const bool added = [] {
    auto note = [](const char* stage) {
      if (armed) g_teardownCalls.push_back(std::string(stage) + (IsAlive(held) ? ":alive" : ":gone"));
    };
    loop::AddResetHandler([note] { note("before"); });
    loop::AddResetHandler([note] { note("after"); }, loop::ResetStage::AfterObjects);
    return true;
  }();
  (void)added;
  held = Ref<GameObject>(GameObject::Create("held"));
  armed = true;
  ResetEngine();
  armed = false;
  InstallEngineHooks();
  EXPECT_EQ(Take(), (Calls{"before:alive", "after:gone"}));
}

// Reaches another component from its destructor, as a component whose C++ helper tidies up after itself does
// when the engine's stop frees it.
class Reaching : public Component {
 public:
  ~Reaching() override {
    g_teardownCalls.push_back(other || IsAlive(otherRaw) ? "reacher saw it alive" : "reacher saw it gone");
    if (reach) reach(*this);
  }
  Ref<Hooked> other;
  Hooked* otherRaw = nullptr;  // kept raw, tested with IsAlive only
  std::function<void(Reaching&)> reach;
};

class Note : public Object {};

// The stop frees every object without hooks, whichever slots the reacher, the other component and the other's
// object hold: all three read gone from the first destructor on, a destroy does nothing, and an object made
// meanwhile goes too.
TEST_F(TeardownTest, TheStopFreesEveryObjectWhateverItsDestructorsReach) {
  enum Order { kObjectBeforeComponentAfter, kBothBefore, kBothAfter };
  const char* orderNames[] = {"the other's object before the reacher, its component after", "both before",
                              "both after"};
  static Ref<Object> made;
  struct Action {
    const char* what;
    std::function<void(Reaching&)> reach;
    bool makes = false;
  };
  const Action actions[] = {
      {"destroys the other's object",
       [](Reaching& r) {
         if (r.other) Object::Destroy(r.other->gameObject());
       }},
      {"destroys the other's object at once",
       [](Reaching& r) {
         if (r.other) Object::DestroyImmediate(r.other->gameObject());
       }},
      {"makes an object", [](Reaching&) { made = Ref<Object>(Object::New<Note>()); }, true},
  };
  for (int order : {kObjectBeforeComponentAfter, kBothBefore, kBothAfter}) {
    for (const Action& action : actions) {
      SCOPED_TRACE(std::string(orderNames[order]) + ", " + action.what);
      ResetEngineForCase();
      made.reset();
      // Slots go out in the order of making after a reset.
      Hooked* other = nullptr;
      Reaching* reacher = nullptr;
      if (order == kBothAfter) reacher = Make("reacher")->AddComponent<Reaching>();
      GameObject* otherObject = Make("other");
      if (order == kBothBefore) other = otherObject->AddComponent<Hooked>();
      if (order != kBothAfter) reacher = Make("reacher")->AddComponent<Reaching>();
      if (!other) other = otherObject->AddComponent<Hooked>();
      const uint32_t otherObjectSlot = otherObject->link().slot, otherSlot = other->link().slot;
      const uint32_t reacherSlot = reacher->link().slot;
      ASSERT_EQ(otherObjectSlot < reacherSlot, order != kBothAfter);
      ASSERT_EQ(otherSlot < reacherSlot, order == kBothBefore);
      reacher->other = other;
      reacher->otherRaw = other;
      reacher->reach = action.reach;
      driver.Step();
      Take();

      StopEngine();
      InstallEngineHooks();
      EXPECT_EQ(Take(), Calls{"reacher saw it gone"}) << "no hook runs at the stop";
      EXPECT_EQ(made.assigned(), action.makes);
      EXPECT_FALSE(made) << "an object made at the stop goes with the rest";
      // The next run starts clean: nothing left queued, no object left over.
      driver.Step();
      ExpectSoundHierarchy();
      EXPECT_EQ(GameObject::Find("other"), nullptr);
      EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
  }
}

TEST_F(TeardownTest, ChildMovedOutOfADyingSubtreeSurvivesWhereItWasMoved) {
  enum Where { kSceneRoot, kKeptPool };
  struct Case {
    const char* what;
    bool fromDestroyHook;  // else from the disable hook
    bool moverOnChild;     // else the parent's component moves it
    Where where;
  };
  const Case cases[] = {
      {"parent's disable hook, to the scene root", false, false, kSceneRoot},
      {"parent's disable hook, under a kept pool", false, false, kKeptPool},
      {"child's own disable hook, under a kept pool", false, true, kKeptPool},
      {"parent's destroy hook, to the scene root", true, false, kSceneRoot},
      {"parent's destroy hook, under a kept pool", true, false, kKeptPool},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEngineForCase();
    auto* pool = Make("pool");
    DontDestroyOnLoad(pool);
    auto* parent = Make("parent");
    auto* child = Make("child", parent);
    auto* grandchild = Make("grandchild", child);
    grandchild->AddComponent<Hooked>();
    auto* mover = (c.moverOnChild ? child : parent)->AddComponent<Hooked>();
    Ref<GameObject> childRef = child, grandRef = grandchild;
    Transform* target = c.where == kKeptPool ? pool->transform() : nullptr;
    auto move = [&] { child->transform()->SetParent(target, false); };
    (c.fromDestroyHook ? mover->onDestroyed : mover->onDisabled) = move;
    Take();

    Object::DestroyImmediate(parent);
    EXPECT_FALSE(Ref<GameObject>(parent));
    ASSERT_TRUE(childRef) << "the moved child was destroyed";
    EXPECT_TRUE(grandRef) << "the moved child's subtree goes with it";
    EXPECT_FALSE(child->beingDestroyed());
    EXPECT_EQ(child->transform()->parent(), target);
    EXPECT_TRUE(child->activeInHierarchy());
    Calls calls = Take();
    EXPECT_TRUE(grandchild->GetComponent<Hooked>()->isActiveAndEnabled()) << "brought back in line where it went";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "grandchild:disable"),
              std::count(calls.begin(), calls.end(), "grandchild:enable"));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "grandchild:destroy"), 0);

    driver.Step();  // frees the destroyed objects
    ExpectSoundHierarchy();
    EXPECT_EQ(GameObject::Find("grandchild"), grandchild);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
}

TEST_F(TeardownTest, ObjectPutUnderADyingParentIsDestroyedWithIt) {
  struct Case {
    const char* what;
    bool fromDestroyHook;
    std::function<GameObject*(GameObject* dying)> put;
  };
  const Case cases[] = {
      {"made under it in its disable hook", false, [](GameObject* dying) { return Make("late", dying); }},
      {"made under it in its destroy hook", true, [](GameObject* dying) { return Make("late", dying); }},
      {"instantiated under it", false,
       [](GameObject* dying) {
         auto* source = Make("late");
         Make("lateChild", source);
         GameObject* copy = Instantiate(source, dying->transform());
         Object::DestroyImmediate(source);
         return copy;
       }},
      {"a live object moved under it", true,
       [](GameObject* dying) {
         auto* live = Make("late");
         live->AddComponent<Hooked>();
         live->transform()->SetParent(dying->transform(), false);
         return live;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEngineForCase();
    auto* parent = Make("parent");
    auto* child = Make("child", parent);
    auto* hooked = child->AddComponent<Hooked>();
    Ref<GameObject> made;
    (c.fromDestroyHook ? hooked->onDestroyed : hooked->onDisabled) = [&] { made = c.put(child); };

    Object::DestroyImmediate(parent);
    ASSERT_TRUE(made.assigned());
    EXPECT_FALSE(made) << "an object under a dying parent is destroyed with it";
    driver.Step();
    ExpectSoundHierarchy();
    EXPECT_EQ(GameObject::Find("late"), nullptr);
    EXPECT_EQ(GameObject::Find("late(Clone)"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
}

TEST_F(TeardownTest, LiveObjectMovedUnderADyingParentRunsItsDisableAndDestroyHooks) {
  auto* parent = Make("parent");
  auto* live = Make("live");
  live->AddComponent<Hooked>();
  parent->AddComponent<Hooked>()->onDisabled = [&] { live->transform()->SetParent(parent->transform(), false); };
  Take();
  Object::DestroyImmediate(parent);
  EXPECT_EQ(Take(), (Calls{"parent:disable", "live:disable", "parent:destroy", "live:destroy"}));
}

TEST_F(TeardownTest, MovingTheObjectBeingDestroyedIsRefused) {
  auto* holder = Make("holder");
  auto* parent = Make("parent");
  auto* child = Make("child", parent);
  child->AddComponent<Hooked>()->onDisabled = [&] { child->transform()->SetParent(holder->transform(), false); };
  Ref<GameObject> childRef = child;

  Object::DestroyImmediate(child);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "being destroyed"));
  EXPECT_EQ(holder->transform()->childCount(), 0);
  EXPECT_EQ(parent->transform()->childCount(), 0);
  driver.Step();
  ExpectSoundHierarchy();
}

// Once an object's own destroy hooks have begun it can no longer leave: its components are gone.
TEST_F(TeardownTest, ChildWhoseDestroyHooksRanCannotBeMovedOut) {
  auto* parent = Make("parent");
  auto* child = Make("child", parent);
  child->AddComponent<Hooked>()->onDestroyed = [&] { child->transform()->SetParent(nullptr, false); };
  Ref<GameObject> childRef = child;
  Object::DestroyImmediate(parent);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "being destroyed"));
  driver.Step();
  ExpectSoundHierarchy();
}

TEST_F(TeardownTest, DestroyingADyingChildFromAHookStillDestroysItWhenItsParentLetsGo) {
  auto* parent = Make("parent");
  auto* child = Make("child", parent);
  auto* hooked = parent->AddComponent<Hooked>();
  Ref<GameObject> childRef = child;
  hooked->onDisabled = [&] {
    Object::DestroyImmediate(child);
    // Too late to rescue it: it was asked to go.
    if (childRef) child->transform()->SetParent(nullptr, false);
  };
  Object::DestroyImmediate(parent);
  EXPECT_FALSE(childRef);
  driver.Step();
  ExpectSoundHierarchy();
}

// List entries handed back to a pool kept across loads while their scene unloads stay in the pool.
TEST_F(TeardownTest, SceneUnloadHandsChildrenBackToAKeptPool) {
  GameObject* pool = nullptr;
  Ref<GameObject> straggler;
  InstallSceneSource({[](std::string_view) { return true; },
                      [&](std::string_view name, Scene&) {
                        if (name != "List") return;
                        for (int i = 0; i < 3; ++i) {
                          auto* row = Make("row" + std::to_string(i));
                          auto* entry = Make("entry" + std::to_string(i), row);
                          entry->AddComponent<Hooked>();
                          row->AddComponent<Hooked>()->onDisabled = [entry, &pool] {
                            entry->SetActive(false);
                            entry->transform()->SetParent(pool->transform(), false);
                          };
                        }
                        // Made in the scene while it unloads: goes with it.
                        Make("other")->AddComponent<Hooked>()->onDestroyed = [&straggler] { straggler = Make("straggler"); };
                      }});
  pool = Make("pool");
  DontDestroyOnLoad(pool);
  scenes::LoadScene("List");
  driver.Step();
  ASSERT_NE(GameObject::Find("entry2"), nullptr);
  scenes::LoadScene("Empty");
  driver.Step();

  ASSERT_EQ(pool->transform()->childCount(), 3);
  std::vector<std::string> names;
  for (Transform* t : pool->transform()->children()) names.push_back(t->name());
  EXPECT_EQ(names, (std::vector<std::string>{"entry2", "entry1", "entry0"})) << "rows go last first";
  EXPECT_EQ(GameObject::Find("row0"), nullptr);
  driver.Step();
  ExpectSoundHierarchy();
  ASSERT_TRUE(straggler.assigned());
  EXPECT_FALSE(straggler);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// ---- one hook per pass

class Counted : public Component {
 public:
  void OnFrame() override { Count(0); }
  void OnFixedStep() override { Count(1); }
  void OnLateFrame() override { Count(2); }
  void Count(int pass) { ++runs[pass]; }
  int runs[3] = {};
};

// Switches `target` off and on from the given pass's hook.
class Toggler : public Counted {
 public:
  void OnFrame() override { Act(0); }
  void OnFixedStep() override { Act(1); }
  void OnLateFrame() override { Act(2); }
  void Act(int p) {
    Count(p);
    if (p == pass && action) action();
  }
  int pass = -1;
  std::function<void()> action;
};

TEST_F(TeardownTest, EachHookRunsOncePerPassWhenALaterHookSwitchesItOffAndOn) {
  const char* passNames[] = {"frame", "fixed step", "late"};
  for (int pass = 0; pass < 3; ++pass) {
    for (bool byObject : {false, true}) {
      SCOPED_TRACE(std::string(passNames[pass]) + (byObject ? ", SetActive" : ", enabled"));
      ResetEngineForCase();
      auto* first = Make("first")->AddComponent<Counted>();
      auto* toggler = Make("toggler")->AddComponent<Toggler>();
      driver.StepDelta(Time::fixedDeltaTime());  // starts: both join the passes, first in front
      std::fill(std::begin(first->runs), std::end(first->runs), 0);
      toggler->pass = pass;
      toggler->action = [first, byObject] {
        if (byObject) {
          first->gameObject()->SetActive(false);
          first->gameObject()->SetActive(true);
        } else {
          first->enabled(false);
          first->enabled(true);
        }
      };
      driver.StepDelta(Time::fixedDeltaTime());
      EXPECT_EQ(first->runs[pass], 1);
      toggler->action = nullptr;
      driver.StepDelta(Time::fixedDeltaTime());
      EXPECT_EQ(first->runs[pass], 2) << "and it stays in the pass";
    }
  }
}

// A component switched on during a pass that has not yet run in it runs in it, after those already there.
TEST_F(TeardownTest, ComponentSwitchedOnDuringAPassRunsInThatPass) {
  auto* toggler = Make("toggler")->AddComponent<Toggler>();
  auto* later = Make("later")->AddComponent<Counted>();
  driver.StepDelta(0.0f);
  later->enabled(false);
  toggler->pass = 0;
  toggler->action = [later] { later->enabled(true); };
  driver.StepDelta(0.0f);
  EXPECT_EQ(later->runs[0], 2);
}

}  // namespace
}  // namespace engine
