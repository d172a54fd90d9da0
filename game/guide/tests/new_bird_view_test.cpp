// The picture-guide screen from its template: pages in turn, paging within a page, ending too early,
// and where the screen sits among its siblings.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/extend.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/ui/canvas.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "game/guide/new_bird_manager.h"
#include "game/guide/new_bird_service.h"
#include "game/guide/new_bird_view.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_root.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_position_effect.h"

namespace varel::game {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Builds the picture-guide screen from the shipped template, copied into the test's data
// directory, with one guide of three pages that hold 3, 1 and 1 images. The seen record already
// names page 1, so a run has one page to skip. The tests call the panel's button handlers directly
// and advance frames with driver.Step(), since the view moves from page to page over frames.
class NewBirdViewTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    const fs::path root = DataPath();
    fs::create_directories(root / "Prefabs/UI/MVCUI");
    fs::copy_file(fs::path(VAREL_SOURCE_DIR) / "assets/Resources/Prefabs/UI/MVCUI/NewBird.prefab",
                  root / "Prefabs/UI/MVCUI/NewBird.prefab");
    fs::create_directories(root / "ScriptableObjects");
    json pages = json::array();
    for (auto [index, images] : std::vector<std::pair<int, int>>{{0, 3}, {1, 1}, {2, 1}}) {
      json shown = json::array();
      for (int i = 0; i < images; ++i) shown.push_back("Atlas/none.png");
      pages.push_back({{"index", index}, {"showImage", shown}});
    }
    std::ofstream(root / "ScriptableObjects/NewBirdInfomation.asset")
        << json{{"$type", "varel::game::NewBirdInfomation"}, {"infos", {{{"guideID", 1}, {"wholeGuide", pages}}}}}.dump();
    engine::resources::SetRoot(root.string());
    ResourceManager::Create(true);
    ExtendManager::Create();
    Facade::Create();
    Facade::gi()->InitController();
    NativeDataManager::Create();
    NativeDataManager::gi()->Data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    // The second page was seen before.
    NativeDataManager::gi()->SetString(NewBirdService::DataKey, R"({"datas":[{"guideID":1,"ids":[1]}]})");
    NewBirdService::Create();
    ui = varel::testing::MakeUiRoot();
    auto* setter = ui->AddComponent<HolderSetter>();
    // Both holders are assigned before the root is made active, so whatever runs on activation
    // already finds them set.
    setter->uiRoot = ui->transform();
    setter->vMidHolder = varel::testing::AddLayer(ui, "Mid");
    ui->SetActive(true);
    manager = NewBirdManager::Create(true).get();
    manager->SceneLoaded();
    view = ViewMgr::GetView<NewBird>("NewBird");
  }
  // The screen counts as shown by its canvas being enabled, not by its object being active; the
  // panel and its buttons are judged by their own active flags instead.
  bool Shown() const { return view->gameObject()->GetComponent<engine::Canvas>()->enabled(); }
  NewBirdGuideUI* Panel() const { return view->threeDaysGuideUI.get(); }
  // The name has to exist in the template, because the result of Find is used unchecked.
  // activeSelf ignores the parents, so a child can read as active while the screen is hidden.
  bool Active(const char* child) const { return Panel()->transform()->Find(child)->gameObject()->activeSelf(); }

  engine::GameObject* ui = nullptr;
  NewBirdManager* manager = nullptr;
  NewBird* view = nullptr;
};

TEST_F(NewBirdViewTest, PagesStillToSeeShowInTurnAndTheScreenHidesAfterTheLast) {
  ASSERT_NE(view, nullptr);
  ASSERT_NE(Panel(), nullptr);
  manager->StartNewBirdGuide(1);
  EXPECT_TRUE(Shown());
  driver.Step();
  ASSERT_TRUE(Panel()->gameObject()->activeSelf());
  // Image 0 of 3: only the right arrow and the bottom mark; ending now is too early.
  EXPECT_FALSE(Active("leftbtn"));
  EXPECT_TRUE(Active("rightbtn"));
  EXPECT_TRUE(Active("bottom"));
  Panel()->EndGuideShow();
  // Ending on image 0 of 3 is answered with one queued popup message.
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);
  // With three images spriteIndex goes 0, 1, 2, and the third click leaves it at 2.
  Panel()->ClickeRightBtn();
  Panel()->ClickeRightBtn();
  Panel()->ClickeRightBtn();  // stays on the last
  EXPECT_EQ(Panel()->spriteIndex, 2);
  EXPECT_TRUE(Active("leftbtn"));
  EXPECT_FALSE(Active("rightbtn"));
  EXPECT_FALSE(Active("bottom"));
  Panel()->ClickeLfetBtn();
  EXPECT_TRUE(Active("leftbtn") && Active("rightbtn"));
  EXPECT_FALSE(Panel()->rightBtn->isAuto);  // not on the furthest image
  Panel()->EndGuideShow();  // the last image was reached once
  // Ending the first page records the whole guide, page 2 included although it has not been shown
  // yet. The stored 1 keeps its place and the missing 0 and 2 are appended, hence the order 1, 0,
  // 2.
  EXPECT_EQ(json::parse(NativeDataManager::gi()->GetString(NewBirdService::DataKey, ""))["datas"][0]["ids"],
            (json{1, 0, 2}));
  driver.Step();  // the seen second page is skipped
  // The index moves by one page per frame, so skipping page 1 costs a frame of its own before page
  // 2 is reached.
  EXPECT_EQ(view->index, 1);
  driver.Step();
  EXPECT_EQ(view->index, 2);
  driver.Step();  // and the third shows in the frame after
  // The panel holds a pointer into the view's wholeGuide, not a copy, so that vector must not be
  // reallocated while a page is showing.
  EXPECT_EQ(Panel()->data, &view->curShowGuide->wholeGuide[2]);
  Panel()->EndGuideShow();  // one image: ends at once
  driver.Step();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(view->transform()->GetSiblingIndex(), 0);
  EXPECT_FALSE(Panel()->gameObject()->activeSelf());
  EXPECT_TRUE(manager->GuideIsFinish(1));
}

// Siblings start as view, Other, ChangeUIEffectView. Showing moves the view to just before the
// wipe, giving Other, view, ChangeUIEffectView and index 1; hiding puts it back to index 0.
TEST_F(NewBirdViewTest, TheScreenSitsBelowTheWipeWhileShowing) {
  auto* other = engine::GameObject::Create("Other", true);
  other->transform()->SetParent(view->transform()->parent(), false);
  auto* wipe = engine::GameObject::Create("ChangeUIEffectView", true);
  wipe->transform()->SetParent(view->transform()->parent(), false);
  view->SetLayout(true);
  EXPECT_EQ(view->transform()->GetSiblingIndex(), 1);
  EXPECT_TRUE(Shown());
  view->SetLayout(false);
  EXPECT_EQ(view->transform()->GetSiblingIndex(), 0);
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace varel::game
