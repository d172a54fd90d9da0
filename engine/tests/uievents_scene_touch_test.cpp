// Touches through InputDevice reach the controls of scenes read from scene files, each with its own
// "EventSystem" root: one event system dispatches at a time, through single and additive loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/input/input_driver.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/event_system.h"
#include "engine/tests/ui_support.h"
#include "engine/ui/events/hit_test.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

class SceneTouch : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root_ = DataPath() + "/content";
    std::filesystem::create_directories(root_ + "/Scenes");
    // A scene as the client's are: the event system root, and a root canvas (its rectangle left to the
    // engine) holding one button, anchored to the lower right corner in a 1080x1920 design.
    for (const char* name : {"First", "Second", "Extra"}) {
      std::string button = std::string(name) + "Button";
      std::string pos = std::string(name) == "Extra" ? "[-400, 40]" : "[-40, 40]";
      std::ofstream(root_ + "/Scenes/" + name + ".scene") << R"({"name": ")" << name << R"(", "roots": [
        {"name": "EventSystem", "components": [{"type": "EventSystem"}, {"type": "PointerInputModule"}]},
        {"name": "Canvas", "rect": {}, "components": [
          {"type": "Canvas"},
          {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920]}},
          {"type": "GraphicRaycaster"}],
         "children": [{"name": ")" << button << R"(", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                        "pos": )" << pos << R"(, "size": [200, 120]},
                       "components": [{"type": "Image"}, {"type": "Button"}]}]}]})";
    }
    templates::SetAssetsRoot(root_);
    templates::InstallSceneFiles();
  }
  void TearDown() override {
    InstallSceneSource({});
    EngineTest::TearDown();
  }

  // Loads a scene; clicks[name] counts its button's clicks.
  void Load(const std::string& name, LoadSceneMode mode) {
    scenes::LoadScene(name, mode);
    driver.Step();
    GameObject* go = ButtonOf(name);
    ASSERT_NE(go, nullptr) << name;
    go->GetComponent<Button>()->onClick.AddListener([this, name] { ++clicks[name]; });
  }
  GameObject* ButtonOf(const std::string& scene) {
    for (GameObject* root : scenes::GetSceneByName(scene)->GetRootGameObjects())
      if (Transform* t = root->transform()->Find(scene + "Button")) return t->gameObject();
    return nullptr;
  }
  static std::string CurrentScene() {
    EventSystem* s = EventSystem::current();
    return s ? s->gameObject()->scene()->name() : "";
  }

  std::string root_;
  std::map<std::string, int> clicks;
  InputDriver input{driver};
};

TEST_F(SceneTouch, ATouchPressesTheControlOfEachSceneThroughItsOwnEventSystem) {
  Load("First", LoadSceneMode::Single);
  ASSERT_EQ(CurrentScene(), "First");
  GameObject* button = ButtonOf("First");
  // Where its template anchors it: 40 pixels in from the lower right corner.
  varel::testing::ExpectRect(RectTransformUtil::GetScreenRect(button->rectTransform()), Rect{840, 40, 200, 120});
  input.Tap(button);
  EXPECT_EQ(clicks["First"], 1);
  input.Click(button);
  EXPECT_EQ(clicks["First"], 2) << "the mouse too";

  // An additive load brings a second event system: the first stays the one that dispatches, and a touch
  // presses once.
  Load("Extra", LoadSceneMode::Additive);
  EXPECT_EQ(CurrentScene(), "First");
  EXPECT_EQ(FindObjectsOfType<EventSystem>().size(), 2u);
  input.Tap(button);
  EXPECT_EQ(clicks["First"], 3);
  input.Tap(ButtonOf("Extra"));
  EXPECT_EQ(clicks["Extra"], 1);

  // A single load takes both old event systems with their scenes; the new scene's is current.
  Load("Second", LoadSceneMode::Single);
  EXPECT_EQ(CurrentScene(), "Second");
  EXPECT_EQ(FindObjectsOfType<EventSystem>().size(), 1u);
  input.Tap(ButtonOf("Second"));
  EXPECT_EQ(clicks["Second"], 1);

  // At the low-quality resolution the scaler keeps the button in its place, and a touch there presses it.
  device::SetResolution(450, 800, true);
  driver.Step();
  const float k = 450.0f / 1080.0f;
  varel::testing::ExpectRect(RectTransformUtil::GetScreenRect(ButtonOf("Second")->rectTransform()),
                             Rect{840 * k, 40 * k, 200 * k, 120 * k});
  EXPECT_TRUE(CheckTouch(ButtonOf("Second")).reached);
  input.Tap(ButtonOf("Second"));
  EXPECT_EQ(clicks["Second"], 2);
}

}  // namespace
