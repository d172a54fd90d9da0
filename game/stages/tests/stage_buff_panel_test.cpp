// The stage buff panel from its template: the bonus rows that match the map or daily kind shown, their
// texts and count-downs, and an empty showing that hides what an earlier one listed.
#include "game/stages/maps/stage_buff_panel.h"

#include <nlohmann/json.hpp>

#include "config/tables/stage_tables.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/ui/text.h"
#include "game/activities/activity_state_service.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
using nlohmann::json;

// Shows the panel for a stage type, daily kind and chapter, and reads back the rows it lists.
// SetUp fills the bonus table and registers two activities, and the panel lists the rows whose
// activity can be entered and whose stage fields match the model given to Show. Show can be called
// repeatedly on one fixture, so rows from an earlier showing may still exist, and Titles therefore
// counts the active ones only.
class StageBuffPanelTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    g::TextDB::gi()->Init(json{{"Text", {{{"Id", 279}, {"Text", "left "}}, {{"Id", 2484}, {"Text", "min"}},
                                         {{"Id", 2245}, {"Text", "d"}}, {{"Id", 2371}, {"Text", "h"}},
                                         {{"Id", 11}, {"Text", "Cheaper sweeps"}}, {{"Id", 12}, {"Text", "Extra tries"}}}}});
    g::StageDropActivityDB::Create();
    // Rows 1 to 3 are valid, one for each stage type. Row 4 has a Param that is not a number, and
    // row 5 belongs to activity 41.
    g::StageDropActivityDB::gi()->Init(json{{"StageDropActivity",
        {{{"Id", 1}, {"ActivityId", 40}, {"StageType", 1}, {"Param", "6_2500"}, {"Chapter", "1|3"}, {"Title", 11}},
         {{"Id", 2}, {"ActivityId", 40}, {"StageType", 2}, {"Param", "6_2500"}, {"Title", 11}},
         {{"Id", 3}, {"ActivityId", 40}, {"StageType", 3}, {"DungeonType", 2}, {"Param", "2_1"}, {"Title", 12}},
         {{"Id", 4}, {"ActivityId", 40}, {"StageType", 1}, {"Param", "x_1"}, {"Title", 12}},
         {{"Id", 5}, {"ActivityId", 41}, {"StageType", 1}, {"Param", "4_1"}, {"Title", 12}}}}});
    g::ActivityStateService::Create();
    auto registry = g::ActivityStateService::gi();
    // A reference, so the activities pushed below land in the service's own list.
    auto& list = registry->ActivityStates[static_cast<int>(g::ActivityType::StageDropAdd)];
    for (auto [id, met] : {std::pair{40, true}, std::pair{41, false}}) {
      auto info = std::make_shared<g::ActivityInfo>();
      info->Id = id;
      info->EndTimeStamp = g::Utils::SecondsTimeStamp() + 9000;  // 2 h 30 min
      info->HasMetConditions = met;
      list.push_back(info);
    }
    OpenView();
  }

  // Makes a new model for each call and steps once, so the rows are ready when it returns.
  g::ui::StageBuffPanel* Show(int stageType, int dailyType, int chapter) {
    auto model = g::VModel::New<g::ui::StageBuffPanelModel>();
    model->StageType = stageType;
    model->DailyType = dailyType;
    model->ChapterID = chapter;
    model->PosY = 120;
    auto* panel = g::ViewMgr::ShowView<g::ui::StageBuffPanel>(model);
    driver.Step();
    return panel;
  }
  static std::vector<std::string> Titles(g::ui::StageBuffPanel* panel) {
    std::vector<std::string> titles;
    for (int i = 0; i < panel->buffParent->childCount(); ++i) {
      auto* item = panel->buffParent->GetChild(i)->gameObject();
      if (item->activeSelf()) titles.push_back(item->GetComponent<g::ui::StageBuffItem>()->title->text());
    }
    return titles;
  }
};

TEST_F(StageBuffPanelTest, RowsMatchTheStageKindChapterAndDailyKindOfEnterableActivities) {
  // Row 1 lists chapters 1 and 3, so chapter 3 matches and 2 does not, while chapter 0 matches
  // whatever the list says. Row 2 names no chapter and fits any. Row 3 needs daily kind 2, so kind
  // 1 finds nothing.
  struct Case {
    int stageType, dailyType, chapter;
    std::vector<std::string> titles;
  } cases[] = {
      {1, 0, 3, {"Cheaper sweeps"}},  // row 4's bad Param skips it; activity 41's conditions are not met
      {1, 0, 2, {}},
      {1, 0, 0, {"Cheaper sweeps"}},
      {2, 0, 2, {"Cheaper sweeps"}},
      {3, 2, 0, {"Extra tries"}},
      {3, 1, 0, {}},
  };
  // The order matters: an empty case follows a filled one, so a row left from the showing before
  // would turn up in the titles.
  for (const auto& c : cases) {
    auto* panel = Show(c.stageType, c.dailyType, c.chapter);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Titles(panel), c.titles) << c.stageType << "/" << c.dailyType << "/" << c.chapter;
  }
}

TEST_F(StageBuffPanelTest, TheTimeLeftCountsDownOnTheDeviceClock) {
  auto* panel = Show(1, 0, 1);
  ASSERT_NE(panel, nullptr);
  auto* item = panel->buffParent->GetChild(0)->gameObject()->GetComponent<g::ui::StageBuffItem>();
  // The expected text is built with the same formatter, so this checks the 9000 seconds and the
  // "left " of text 279, not the wording of the time.
  EXPECT_EQ(item->days->text(), "left " + g::Utils::SecondsToCN(int64_t{9000}));
  ASSERT_TRUE(item->tween);
  // Hiding the item must drop its tween, or the count-down would go on for a row nobody sees.
  item->gameObject()->SetActive(false);
  EXPECT_FALSE(item->tween) << "stopped with the item";

  // An activity already past its end counts from zero.
  auto late = g::VModel::New<g::ui::StageBuffItemModel>();
  late->ActivityInfo = std::make_shared<g::ActivityInfo>();
  // The end lies 50 seconds back, which would give -50; the text must show 0, and no tween starts
  // as nothing is left to count.
  late->ActivityInfo->EndTimeStamp = g::Utils::SecondsTimeStamp() - 50;
  late->Cfg = g::StageDropActivityDB::gi()->GetDataById(1);
  // Active again first, so the missing tween comes from the elapsed time and not from a hidden
  // item.
  item->gameObject()->SetActive(true);
  item->SetData(std::any(late));
  EXPECT_EQ(item->days->text(), "left " + g::Utils::SecondsToCN(int64_t{0}));
  EXPECT_FALSE(item->tween);
}

}  // namespace
}  // namespace varel::testing
