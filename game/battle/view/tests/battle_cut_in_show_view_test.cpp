// The share screen from its template: the team's characters with their cut-in lines, the arrows that wrap and
// slide, and a share that gives the screen back once it is over.
#include <nlohmann/json.hpp>

#include "config/tables/battle_talk_tables.h"
#include "config/tables/text_tables.h"
#include "core/logger.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/view/view_mgr.h"
#include "game/battle/view/battle_cut_in_show_view.h"
#include "game/characters/character_service.h"
#include "game/notices/share_service.h"
#include "game/notices/tests/screen_support.h"
#include "gtest/gtest.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

class BattleCutInShowViewTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    testing::MakeScreenRoot();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 11}, {"Text", "first half"}}, {{"Id", 12}, {"Text", "second half"}},
                                      {{"Id", 13}, {"Text", "whole"}}}}});
    CutInDialogDB::Create();
    CutInDialogDB::gi()->Init(json{{"CutInDialog", {{{"Id", 1}, {"RoleId", 20001}, {"ContentType", 2}, {"Content", "11|12"}},
                                                    {{"Id", 2}, {"RoleId", 20002}, {"ContentType", 1}, {"Content", "13"}}}}});
    CharacterService::Create();
    // Empty slots hold 0; 20003 has no line.
    CharacterService::gi()->CurTeam = std::array<int, 6>{20001, 0, 20002, 0, 20003, 0};
    ShareService::Create();
  }

  BattleCutInShowView* Show() {
    auto* screen = ViewMgr::ShowView<BattleCutInShowView>(std::any(std::make_shared<BattleCutInShowViewModel>()),
                                                          ViewMgr::vTopHolder.get());
    if (!screen)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    return screen;
  }
  static std::string Line(BattleCutInShowView* v) {
    if (!v->Words->activeSelf()) return "(none)";
    return v->OneWords->text() + "/" + v->TwoWords1->text() + "/" + v->TwoWords2->text();
  }
  // Both slides, run out on game time.
  void Slide() {
    for (int i = 0; i < 80; ++i) driver.StepDelta(0.01f);
  }
};

TEST_F(BattleCutInShowViewTest, TheArrowsWrapOverTheTeamsCharactersWithTheirLines) {
  BattleCutInShowView* v = Show();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->canShowRoleIds, (std::vector<int>{20001, 20002, 20003}));
  EXPECT_EQ(v->curRoleIdx, 0);
  EXPECT_EQ(Line(v), "/first half/second half");
  EXPECT_TRUE(v->LeftBtn->interactable());

  // Left on the first shows the last, sliding out to the right and in from the left.
  v->LeftBtn->onClick.Invoke();
  EXPECT_FALSE(v->LeftBtn->interactable());
  EXPECT_FALSE(v->RightBtn->interactable());
  for (int i = 0; i < 25; ++i) driver.StepDelta(0.01f);
  EXPECT_GT(v->RoleMoveTrans->anchoredPosition().x, 900) << "sliding out to the right";
  EXPECT_EQ(v->curRoleIdx, 0);
  Slide();
  EXPECT_EQ(v->curRoleIdx, 2);
  EXPECT_FLOAT_EQ(v->RoleMoveTrans->anchoredPosition().x, 0);
  EXPECT_TRUE(v->LeftBtn->interactable());
  EXPECT_EQ(Line(v), "(none)");

  // Right on the last comes back to the first, then on to the one-slot line.
  v->RightBtn->onClick.Invoke();
  Slide();
  EXPECT_EQ(v->curRoleIdx, 0);
  v->RightBtn->onClick.Invoke();
  Slide();
  EXPECT_EQ(v->curRoleIdx, 1);
  EXPECT_EQ(Line(v), "whole//");

  // Shown again with the team changed: the list keeps its characters and adds the new one.
  v->gameObject()->SetActive(false);
  CharacterService::gi()->CurTeam = std::array<int, 6>{20004, 20001, 0, 0, 0, 0};
  v = Show();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->canShowRoleIds, (std::vector<int>{20001, 20002, 20003, 20004}));
  EXPECT_EQ(v->curRoleIdx, 0);
}

TEST_F(BattleCutInShowViewTest, ASwitchedOffShareGivesTheScreenBackAtOnce) {
  BattleCutInShowView* v = Show();
  ASSERT_NE(v, nullptr);
  v->ConfirmBtn->onClick.Invoke();
  // Sharing is off here: the finish ran at once, the buttons are back and the screen is hidden.
  EXPECT_TRUE(v->ConfirmBtn->gameObject()->activeSelf());
  EXPECT_TRUE(v->LeftBtn->gameObject()->activeSelf());
  EXPECT_FALSE(v->gameObject()->activeSelf());
}

// A share that ends after its screen was closed, or closed and shown again: the screen is not hidden by it, and
// the buttons the share took are given back, so the screen (shown now or next) can be worked.
TEST_F(BattleCutInShowViewTest, AShareEndingAfterItsOpeningGivesTheButtonsBackAndHidesNothing) {
  FunctionService::Create();
  FunctionService::gi()->ServerFunctionStatus[FunctionService::FunctionType::Share] = true;
  auto share = ShareService::gi();
  for (bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "shown again" : "closed");
    BattleCutInShowView* v = Show();
    ASSERT_NE(v, nullptr);
    v->ConfirmBtn->onClick.Invoke();
    ASSERT_TRUE(share->Sharing()) << "the share panel is up";
    EXPECT_FALSE(v->ConfirmBtn->gameObject()->activeSelf()) << "the share holds the buttons";
    ViewMgr::CloseView<BattleCutInShowView>();
    if (reopened) {
      ASSERT_EQ(Show(), v) << "the kept screen";
    }
    share->EndShare();
    EXPECT_EQ(v->gameObject()->activeSelf(), reopened) << "the share's end hides no opening but its own";
    for (auto* b : {v->ConfirmBtn.get(), v->LeftBtn.get(), v->RightBtn.get()})
      EXPECT_TRUE(b->gameObject()->activeSelf()) << b->gameObject()->name();
    ViewMgr::CloseView<BattleCutInShowView>();
  }
}

TEST_F(BattleCutInShowViewTest, ArrowsOverAnEmptyTeamAreLoggedAndChangeNothing) {
  CharacterService::gi()->CurTeam = std::array<int, 6>{};
  BattleCutInShowView* v = Show();
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->canShowRoleIds.empty());
  Logger::Enable = true;
  log.Clear();
  v->OnClickLeft();
  v->OnClickRight();
  Logger::Enable = false;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no characters to turn to"));
  EXPECT_EQ(v->curRoleIdx, 0);
}

}  // namespace
}  // namespace varel::game
