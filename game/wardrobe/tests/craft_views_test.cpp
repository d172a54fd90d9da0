// The workshop hall's way back: home in the home scene; in another scene (a story's screens led here) back
// onto that scene's own screen, never a home screen drawn over it.
#include "game/wardrobe/craft_views.h"

#include <string>

#include "engine/assets/resources.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view.h"
#include "frame/view/view_mgr.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/view_holders.h"

namespace varel::game {
namespace {

class CraftHallBackTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    varel::testing::MakeViewHolders();
    // The home screen's object, ready under the default layer: the manager shows it rather than a template
    // this library cannot build.
    home = engine::GameObject::Create("MainView", true);
    home->AddComponent<View>();
    home->transform()->SetParent(ViewMgr::vMidHolder.get(), false);
    home->SetActive(false);
  }
  void TearDown() override {
    SceneTransition::sceneName("");
    GameTest::TearDown();
  }
  engine::Ref<engine::GameObject> home;
};

TEST_F(CraftHallBackTest, TheHallsBackLeadsHomeOnlyInTheHomeScene) {
  struct Case {
    const char* scene;
    bool home;
  };
  for (const Case& c : {Case{SceneMgr::MAIN_STAGE, true}, Case{SceneMgr::STORY, false}}) {
    SCOPED_TRACE(c.scene);
    SceneTransition::sceneName(c.scene);
    auto* hall = ViewMgr::ShowView<ClothingCraftView>();
    ASSERT_NE(hall, nullptr);
    engine::Ref<engine::GameObject> hallObject(hall->gameObject());
    hall->OnBackBtnClick();
    driver.Step();
    EXPECT_FALSE(hallObject && hallObject->activeInHierarchy()) << "the hall has closed";
    ASSERT_TRUE(home);
    EXPECT_EQ(home->activeSelf(), c.home);
    for (const auto& entry : log.Entries())
      EXPECT_TRUE(entry.level != engine::LogLevel::Error && entry.level != engine::LogLevel::Warning)
          << entry.text;
    home->SetActive(false);
    log.Clear();
  }
}

}  // namespace
}  // namespace varel::game
