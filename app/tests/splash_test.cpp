/*
 * Checks the splash screen twice: its timing on objects built by hand, and the binding of the real
 * asset files. The timing test steps the clock through both notices and on to the login's load.
 * The asset test loads the authored scene and the overlay's template, and fails if an element the
 * code relies on is not bound there.
 */
#include "app/splash/splash.h"


#include "engine/assets/resources.h"
#include "engine/loop/time.h"
#include "engine/scene/scene_registry.h"
#include "engine/templates/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/scene/scene_transition.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class SplashTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Login is the one scene that exists here, so the splash has a single place to go; its own
    // scene is stood in for by a plain object and the recorded name.
    engine::InstallSceneSource({[](std::string_view name) { return name == "Login"; },
                                [](std::string_view, engine::Scene&) { engine::GameObject::Create("rootLogin"); }});
  }
  void TearDown() override {
    GameTest::TearDown();
    engine::templates::InstallSceneFiles();
  }
};

// Starts fully transparent, so an alpha above 0 can only come from the splash's fading.
engine::Text* Notice(const char* name) {
  auto* go = engine::GameObject::Create(name, true);
  auto* text = go->AddComponent<engine::Text>();
  text->color({1, 1, 1, 0});
  return text;
}

TEST_F(SplashTest, NoticesFollowEachOtherThenLoginLoadsAfterFourSeconds) {
  SceneTransition::sceneName("Splash");
  auto* holder = engine::GameObject::Create("Splash");
  auto* splash = holder->AddComponent<Splash>();
  engine::Text* first = Notice("trueWords");
  engine::Text* second = Notice("sixteenWords");
  // Bound by hand before the first step, in place of what the scene file does for the real splash.
  splash->trueWords = first;
  splash->sixteenWords = second;

  driver.StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(first->color().a, 1.0f);
  EXPECT_FLOAT_EQ(second->color().a, 0.0f);
  driver.StepSeconds(1.5f);  // 2.5 s: the first has faded out, the second is shown
  EXPECT_FLOAT_EQ(first->color().a, 0.0f);
  EXPECT_GT(second->color().a, 0.0f);
  driver.StepSeconds(1.3f);  // 3.8 s
  EXPECT_EQ(engine::GameObject::Find("rootLogin"), nullptr);
  // The steps add up: 1.0, 2.5 and 3.8 seconds so far, now 4.3, which is past the four seconds.
  driver.StepSeconds(0.5f);
  EXPECT_NE(engine::GameObject::Find("rootLogin"), nullptr);
  EXPECT_EQ(engine::scenes::GetActiveScene()->name(), "Login");
  // The splash loads the login without touching the recorded name, so code reading it still gets
  // Splash at this point.
  EXPECT_EQ(SceneTransition::sceneName(), "Splash");
}

}  // namespace
}  // namespace varel::game

namespace varel::game {
namespace {

class AuthoredAssetsTest : public varel::testing::GameTest {};

TEST_F(AuthoredAssetsTest, SplashSceneAndOverlayTemplateBindTheirElements) {
  const std::string assets = std::string(VAREL_SOURCE_DIR) + "/assets";
  // The two roots differ: scenes and templates are found under the assets folder, loadable
  // resources one level further down.
  engine::templates::SetAssetsRoot(assets);
  engine::resources::SetRoot(assets + "/Resources");
  engine::templates::InstallSceneFiles();
  ASSERT_TRUE(engine::scenes::SceneExists("Splash"));
  engine::scenes::LoadScene("Splash");
  driver.Step();
  ASSERT_EQ(engine::scenes::GetActiveScene()->name(), "Splash");
  engine::GameObject* canvas = nullptr;
  // The splash component sits on the canvas, so that root is looked up by name; a renamed root
  // leaves the pointer null and fails the next check.
  for (auto* root : engine::scenes::GetActiveScene()->GetRootGameObjects())
    if (root->name() == "Canvas") canvas = root;
  ASSERT_NE(canvas, nullptr);
  auto* splash = canvas->GetComponent<Splash>();
  ASSERT_NE(splash, nullptr);
  // Nothing in this test assigns these fields, so they can be set only by the scene file.
  EXPECT_TRUE(splash->trueWords && splash->sixteenWords);

  auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/Scene/SceneTransition");
  ASSERT_NE(prefab, nullptr);
  auto* overlay = engine::Instantiate(prefab)->GetComponent<SceneTransition>();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->MaskGo && overlay->transitionImg && overlay->canvas && overlay->loadingBar &&
              overlay->loadTitleTxt && overlay->loadInfoTxt);
  // The fade group must be the one on the overlay's own object, so that it covers everything below
  // it, not just a child.
  EXPECT_EQ(overlay->canvas->gameObject(), overlay->gameObject());
}

}  // namespace
}  // namespace varel::game
