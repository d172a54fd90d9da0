/*
 * Checks scene loading against a small scene source that knows two names and gives each scene one
 * marked root object. Load calls only queue the work; driver.Step carries it out, and the tests
 * then look at the active scene, the live objects and the recorded events. SetUp installs the
 * source and TearDown takes it out again, so a test can load scenes without any data of its own.
 */
#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_registry.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// Shared by all markers and outliving a single test, so SetUp clears it.
std::vector<std::string> g_events;

// Turns the creation and destruction of its object into an ordered list of events.
class Marker : public Component {
 public:
  void OnCreated() override { g_events.push_back("create " + name()); }
  void OnDestroyed() override { g_events.push_back("destroy " + name()); }
};

// Scenes "A" and "B", each with one root named after the scene.
class SceneTest : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_events.clear();
    // The first callback tells whether a name is known, the second fills the scene being loaded.
    InstallSceneSource({[](std::string_view name) { return name == "A" || name == "B"; },
                        [](std::string_view name, Scene&) {
                          GameObject::Create("root" + std::string(name))->AddComponent<Marker>();
                        }});
  }
  void TearDown() override {
    InstallSceneSource({});
    EngineTest::TearDown();
  }
};

TEST_F(SceneTest, SingleLoadCompletesAtTheEndOfTheFrameAndKeepsKeptObjects) {
  auto* kept = GameObject::Create("kept");
  DontDestroyOnLoad(kept);
  auto* loose = GameObject::Create("loose");
  // Unlike the raw pointer, this reads false once the object is destroyed, so it can be tested
  // after the load.
  Ref<GameObject> looseRef = loose;
  std::vector<std::string> loaded;
  scenes::AddSceneLoadedListener([&](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });

  scenes::LoadScene("A");
  EXPECT_TRUE(loaded.empty()) << "nothing happens before the end of the frame";
  driver.Step();
  EXPECT_EQ(loaded, std::vector<std::string>{"A"});
  EXPECT_EQ(scenes::GetActiveScene()->name(), "A");
  EXPECT_FALSE(looseRef) << "objects of the old scene are destroyed";
  EXPECT_TRUE(IsAlive(kept));
  EXPECT_EQ(GameObject::Find("rootA")->name(), "rootA");

  scenes::LoadScene("B");
  driver.Step();
  // The order matters: the old scene's root is destroyed before the new scene's root is made.
  EXPECT_EQ(g_events, (std::vector<std::string>{"create rootA", "destroy rootA", "create rootB"}));
  EXPECT_EQ(scenes::sceneCount(), 1);
  EXPECT_TRUE(IsAlive(kept));
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveScene) {
  scenes::LoadScene("A");
  driver.Step();
  scenes::LoadScene("B", LoadSceneMode::Additive);
  driver.Step();
  EXPECT_EQ(scenes::sceneCount(), 2);
  // An additive load adds objects beside the existing ones and leaves the active scene as it was.
  EXPECT_EQ(scenes::GetActiveScene()->name(), "A");
  EXPECT_NE(GameObject::Find("rootA"), nullptr);
  EXPECT_NE(GameObject::Find("rootB"), nullptr);
}

TEST_F(SceneTest, AsyncProgressStopsAtNineTenthsUntilActivation) {
  Time::timeScale(0);  // loads run while the screen is covered and time stands still
  auto op = scenes::LoadSceneAsync("A");
  ASSERT_TRUE(op);
  // Holds the load before its last stage until the flag is set again.
  op->allowSceneActivation(false);
  std::vector<float> progress;
  for (int i = 0; i < 5; ++i) {
    driver.Step();
    progress.push_back(op->progress());
  }
  // Progress grows by 0.3 a frame even at time scale 0: 0.3 after the first step, 0.9 after the
  // third, and still 0.9 after the fifth.
  EXPECT_NEAR(progress[0], 0.3f, 1e-4);
  EXPECT_NEAR(progress[2], 0.9f, 1e-4);
  EXPECT_NEAR(progress[4], 0.9f, 1e-4);
  EXPECT_FALSE(op->isDone());
  bool completed = false;
  op->OnCompleted([&](AsyncOperation&) { completed = true; });
  op->allowSceneActivation(true);
  driver.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(scenes::GetActiveScene()->name(), "A");
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndChangesNothing) {
  EXPECT_EQ(scenes::LoadSceneAsync("Nowhere"), nullptr);
  scenes::LoadScene("Nowhere");
  driver.Step();
  // One error from each of the two calls, async and plain.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_EQ(scenes::GetActiveScene()->name(), "");
}

// A component singleton adopts an existing component found by type; a destroyed one counts as absent.
TEST_F(SceneTest, FindByTypeSearchesKeptObjectsFirstAndSkipsDestroyed) {
  scenes::LoadScene("A");
  driver.Step();
  auto* inScene = GameObject::Find("rootA")->GetComponent<Marker>();
  auto* keptGo = GameObject::Create("keptMarker");
  auto* kept = keptGo->AddComponent<Marker>();
  // Neither marker is kept yet, and the one made first is found. Keeping the second puts it ahead
  // of the scene's, and destroying it brings the scene's back.
  EXPECT_EQ(FindObjectOfType<Marker>(), inScene);
  DontDestroyOnLoad(keptGo);
  EXPECT_EQ(FindObjectOfType<Marker>(), kept);
  Object::DestroyImmediate(keptGo);
  EXPECT_EQ(FindObjectOfType<Marker>(), inScene);
}

}  // namespace
}  // namespace engine
