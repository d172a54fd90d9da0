// The character choice from its template: buttons for characters 2 upward, the title of the chapter left,
// the next chapter opened on the chosen branch, and the way back with or without a map beneath.
#include "game/stages/maps/stage_role_views.h"

#include <nlohmann/json.hpp>

#include "config/tables/chapter_tables.h"
#include "config/tables/text_tables.h"
#include "core/text_localization.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/tests/stage_test_support.h"
#include "game/stages/zhixian_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/view_holders.h"

namespace varel::game::ui {
namespace {

using nlohmann::json;

// Opens the character choice from its template and follows a tap on a character to the next
// chapter's map, or the way back to the hub. Maps are checked through the view holders, the hub
// through the error it logs when it has no network.
class StageRoleViewsTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    canvas = UseGameResources();
    ChapterInfoDB::Create();
    ChapterInfoDB::gi()->Init(json{
        {"ChapterInfo",
         {{{"Id", 3}, {"Title", 31}, {"EnglishTitle", 32}}, {{"Id", 4}, {"BelongTo", 1}, {"MapType", 1}}}}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 31}, {"Text", "Crossroads"}}, {{"Id", 32}, {"Text", "CROSSROADS"}}}}});
    ChapterService::Create();
    maps = StageMapManager::Create(true);
    hub = ZhixianManager::Create(true);
  }
  // Returns a pointer, so the fatal ASSERT macros, which need a void function, cannot be used
  // here: a missing template is reported and nullptr returned. Callers must check the result
  // before using it.
  StageRoleChooseView* Open(StageMapType type) {
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/StageRoleChooseView");
    EXPECT_NE(prefab, nullptr);
    if (!prefab) return nullptr;
    auto* view = engine::Instantiate(prefab, canvas->transform())->GetComponent<StageRoleChooseView>();
    auto model = VModel::New<StageRoleChooseViewModel>();
    model->MapType = type;
    // This is the chapter being left; a choice leads to the one after it, so 3 here opens 4.
    model->CurChapterIndex = 3;
    model->IsHard = true;
    view->SetData(std::any(model));
    driver.Step();
    return view;
  }

  engine::GameObject* canvas = nullptr;
  engine::Ref<StageMapManager> maps;
  engine::Ref<ZhixianManager> hub;
};

TEST_F(StageRoleViewsTest, TheButtonsOpenTheNextChapterOnTheirCharactersBranch) {
  varel::testing::MakeViewHolders();
  // Set by hand so that chapter 4, the one to be opened, already counts as loaded.
  ChapterService::gi()->initedChapterDict = {4, 5};
  auto* view = Open(StageMapType::Main);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->titleCn->target->text(), "Crossroads") << "the chapter left, not the next";
  // Three buttons for characters 2, 3 and 4: the character is the button's index plus 2, so
  // roleBtns[2] stands for 4.
  ASSERT_EQ(view->roleBtns.size(), 3u);
  // The first tap falls while another screen holds the opening: no map may appear, and the choice
  // must stay so that the player can tap again.
  ASSERT_TRUE(ViewMgr::ClaimOpening("UIPreBattle"));
  view->roleBtns[2]->onClick.Invoke();
  EXPECT_EQ(ShownMap("StageRoleMapView"), nullptr) << "another screen is on its way";
  EXPECT_TRUE(view->gameObject()->activeSelf());
  ViewMgr::ReleaseOpening("UIPreBattle");
  view->roleBtns[2]->onClick.Invoke();
  auto shown = ShownMap("StageRoleMapView");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->ChapterIndex, 4);
  EXPECT_EQ(shown->RoleId, 4);
  // The difficulty is carried over from the chapter left, not reset to normal.
  EXPECT_TRUE(shown->IsHard);
  // The choice is looked at one frame after the tap, when its closing has taken effect.
  driver.Step();
  EXPECT_FALSE(view && view->gameObject()->activeSelf()) << "the choice closes itself";
}

TEST_F(StageRoleViewsTest, BackGoesToTheHubOnlyWithoutAMapBeneath) {
  auto* view = Open(StageMapType::Activity);
  ASSERT_NE(view, nullptr);
  // Starts before the tap, so that the hub's message is caught.
  engine::LogCapture log;
  view->OnClickBack();
  // Offline here: the hub's counters cannot be asked for, which shows that the hub was asked to open.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ZhixianManager: no network"));

  // An empty object with this name under the canvas is enough to count as the map beneath; no map
  // view is needed.
  auto* map = engine::GameObject::Create("ActivityMapView");
  map->transform()->SetParent(canvas->transform(), false);
  view = Open(StageMapType::Activity);
  // A second capture, because the first already holds the hub's error. The shorter text also
  // catches any other error from the hub, so the check is stricter than the one above.
  engine::LogCapture again;
  view->OnClickBack();
  EXPECT_FALSE(again.Contains(engine::LogLevel::Error, "ZhixianManager"))
      << "the map beneath is what the player sees";
}

}  // namespace
}  // namespace varel::game::ui
