/*
 * Tests the tips that report progress: favour levels, skills reached and the protagonist's
 * level-up. A tip carries a character with an old and a new level; the view turns the levels
 * between them into pages from the config tables, slides through the pages on a strip, fades and
 * then gives up its queue turn. The fixture loads small tables with deliberate gaps and bad
 * entries and opens the view, so a test can follow both contents and timing. Times are counted
 * from the step in which the panel appears, the second after the request.
 */
#include <limits>
#include <string>

#include "account/account_data_service.h"
#include "config/tables/character_tables.h"
#include "config/tables/function_tables.h"
#include "config/tables/skill_tables.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::testing {
namespace {

using Fit = engine::ContentSizeFitter::FitMode;

class ProgressTipsTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    // The base fixture has already filled the text table with its own two rows; it is emptied so
    // that these rows replace them.
    game::TextDB::gi()->Reset();
    game::TextDB::Create();
    game::TextDB::gi()->Init(nlohmann::json{{"Text",
                                             {{{"Id", 1}, {"Text", "攻击+10"}},
                                              {{"Id", 2}, {"Text", "防御+5"}},
                                              {{"Id", 3}, {"Text", "一二三四五六七八九十"}},
                                              {{"Id", 4}, {"Text", "一二三四五六七八九十一"}},
                                              {{"Id", 50}, {"Text", "火球"}},
                                              {{"Id", 51}, {"Text", "冰墙"}}}}});
    game::FavorabilityAwardDB::Create();
    // An award's Display lists entries split by "|", each with an icon first and a text id last.
    // Character 3 has levels 2, 3, 4 and 6, with a gap at 5 and malformed entries at 4 and 6;
    // character 4 has level 2 alone.
    game::FavorabilityAwardDB::gi()->Init(nlohmann::json{
        {"FavorabilityAward",
         {Award(1, 3, 2, "a_0_1|b_0_2"), Award(2, 3, 3, "a_0_1|b_0_2|c_0_3"), Award(3, 3, 4, "a_0_4|bad_entry"),
          Award(4, 4, 2, "z_0_2"), Award(5, 3, 6, "a_0_1|b_0_x")}}});
    game::RoleSkillLevelUpDB::Create();
    // Skill 503 is referred to here but has no row in the skill table. Character 1 reaches level 8
    // before level 9 in table order.
    game::RoleSkillLevelUpDB::gi()->Init(nlohmann::json{
        {"RoleSkillLevelUp",
         {{{"Id", 1}, {"RoleId", 2}, {"RoleLevel", 5}, {"SkillId", 501}},
          {{"Id", 2}, {"RoleId", 2}, {"RoleLevel", 10}, {"SkillId", 502}},
          {{"Id", 3}, {"RoleId", 2}, {"RoleLevel", 15}, {"SkillId", 503}},
          {{"Id", 4}, {"RoleId", 1}, {"RoleLevel", 8}, {"SkillId", 502}},
          {{"Id", 5}, {"RoleId", 1}, {"RoleLevel", 9}, {"SkillId", 501}}}}});
    game::SkillDB::Create();
    game::SkillDB::gi()->Init(nlohmann::json{{"Skill",
                                              {{{"Id", 501}, {"Name", 50}, {"Level", 2}, {"Icon", "s1"}},
                                               {{"Id", 502}, {"Name", 51}, {"Level", 4}, {"Icon", "s2"}}}}});
    game::LevelInfoDB::Create();
    game::LevelInfoDB::gi()->Init(nlohmann::json{
        {"LevelInfo", {{{"Id", 7}, {"Level", 7}, {"MaxVitality", 120}}, {{"Id", 8}, {"Level", 8}, {"MaxVitality", 125}}}}});
    // Opened last, when the tables the panels read are filled.
    OpenView();
  }
  void TearDown() override {
    // The plus sign turns each lambda into a plain function pointer; without it the four lambdas
    // have different types and cannot share one list. The tables are emptied before the base
    // fixture is taken down.
    for (auto* reset : {+[] { game::FavorabilityAwardDB::gi()->Reset(); }, +[] { game::RoleSkillLevelUpDB::gi()->Reset(); },
                        +[] { game::SkillDB::gi()->Reset(); }, +[] { game::LevelInfoDB::gi()->Reset(); }})
      reset();
    PopupTest::TearDown();
  }

  static nlohmann::json Award(int id, int role, int level, const char* display) {
    return {{"Id", id}, {"RoleId", role}, {"FavorabilityLevel", level}, {"Display", display}};
  }
  static float X(engine::Transform* t) { return t->localPosition().x; }
  static float Alpha(engine::Transform* t) { return t->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(); }
  // The reward texts of a favour row's shown cells, in cell order.
  static std::vector<std::string> Rewards(engine::Transform* row) {
    std::vector<std::string> out;
    for (int g = 0; g < row->childCount(); ++g)
      for (int c = 0; c < row->GetChild(g)->childCount(); ++c) {
        engine::Transform* cell = row->GetChild(g)->GetChild(c);
        // Looks at the whole parent chain, so a cell that is active itself but sits in a hidden
        // group does not count.
        if (cell->gameObject()->activeInHierarchy())
          out.push_back(cell->Find("Des")->gameObject()->GetComponent<engine::Text>()->text());
      }
    return out;
  }
  // The shown page rows of a strip panel.
  static std::vector<engine::Transform*> Pages(const game::ui::PopupView::StripPanel& panel) {
    // Rows are filtered by their own active flag; inactive rows under the strip are passed over.
    std::vector<engine::Transform*> out;
    engine::Transform* content = panel.content->transform();
    for (int i = 0; i < content->childCount(); ++i)
      if (content->GetChild(i)->gameObject()->activeSelf()) out.push_back(content->GetChild(i));
    return out;
  }
  static std::string TextAt(engine::Transform* t, const char* path) {
    return t->Find(path)->gameObject()->GetComponent<engine::Text>()->text();
  }
};

TEST_F(ProgressTipsTest, FavourLevelUpPagesSlideEveryTwoSecondsThenFadeAndEndTheTip) {
  // The parameters are character 3, old level 1 and new level 4, which gives pages for levels 2, 3
  // and 4.
  PopupMessageManager::ShowInfo(PanelType::GoodFeeling, {3, 1, 4});
  PopupMessageManager::ShowInfo("next");
  driver.Step(2);
  auto& panel = view->goodFeeling;
  ASSERT_TRUE(Active(panel.root.get()));
  EXPECT_EQ(view->goodFeelingOldLevel->text(), "1");
  EXPECT_EQ(view->goodFeelingNewLevel->text(), "4");
  // Page i lists the rewards of level old + i + 1; a malformed entry fills no cell but still counts.
  auto pages = Pages(panel);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(Rewards(pages[0]), (std::vector<std::string>{"攻击+10", "防御+5"}));
  EXPECT_EQ(Rewards(pages[1]), (std::vector<std::string>{"攻击+10", "防御+5", "一二三四五六七八九十"}));
  // Level 4 is "a_0_4|bad_entry": two entries, so two cells are shown although one could be read.
  EXPECT_EQ(Rewards(pages[2]).size(), 2u);
  EXPECT_EQ(Rewards(pages[2])[0], "一二三四五六七八九十一");

  engine::Transform* strip = panel.content->transform();
  driver.StepSeconds(1.8f);
  EXPECT_FLOAT_EQ(X(strip), 0);
  driver.StepSeconds(1.2f);  // 3 s: the first slide (from 2 s) is over
  // One page is 742 wide, so the strip stands at -742 times the number of slides done.
  EXPECT_FLOAT_EQ(X(strip), -742);
  driver.StepSeconds(2);  // 5 s: the second one too
  EXPECT_FLOAT_EQ(X(strip), -1484);
  driver.StepSeconds(0.8f);  // 5.8 s: the last page still shows, no fade yet
  EXPECT_FLOAT_EQ(Alpha(panel.root.get()), 1);
  EXPECT_EQ(PopupMessageManager::needShows.size(), 2u);
  driver.StepSeconds(0.5f);  // the fade began at 6 s
  EXPECT_LT(Alpha(panel.root.get()), 1);
  // 7.3 s after the show; the fade from 6 s has ended, the panel is off and the tip has left the
  // queue.
  driver.StepSeconds(1);
  EXPECT_FALSE(Active(panel.root.get()));
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  EXPECT_EQ(PopupMessageManager::needShows.front()->Text(0), "next");
}

// A server's favour push naming a level far past the table's top once built a row for every level between
// (a frame that never returned): the rows stop at the top of the character's table (level 6 for character 3,
// whose levels start at 2), a level above it reads as the top, and a character without rows gets none.
TEST_F(ProgressTipsTest, FavourRowsAreBoundByTheCharactersTable) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // Pages run from the level after the old one to the top: 1 to a billion gives levels 2 to 6,
  // five pages, with the gap at 5 still taking one. Starting from 4 leaves 5 and 6. An old level
  // of 9 reads as 6 and leaves none. Character 9 has no rows, so its level text is not lowered
  // either.
  const struct {
    PanelType panel;
    int role, oldLevel, newLevel;
    size_t pages;
    std::string oldText, newText;
  } cases[] = {
      {PanelType::GoodFeeling, 3, 1, 1'000'000'000, 5, "1", "6"},
      {PanelType::GoodFeeling, 3, kMin, kMax, 5, std::to_string(kMin), "6"},
      {PanelType::GoodFeeling, 3, 4, kMax, 2, "4", "6"},
      {PanelType::GoodFeeling, 3, 9, kMax, 0, "6", "6"},
      {PanelType::GoodFeeling, 3, kMax, kMin, 0, "6", std::to_string(kMin)},
      {PanelType::GoodFeeling, 9, 1, kMax, 0, "1", std::to_string(kMax)},
      {PanelType::GoodFeelReward, 3, kMin, kMax, 5, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.role) + ": " + std::to_string(c.oldLevel) + " to " + std::to_string(c.newLevel));
    PopupMessageManager::ShowInfo(c.panel, {c.role, c.oldLevel, c.newLevel});
    driver.Step(2);
    auto& panel = c.panel == PanelType::GoodFeeling ? view->goodFeeling : view->goodFeelReward;
    EXPECT_EQ(Pages(panel).size(), c.pages);
    if (c.panel == PanelType::GoodFeeling) {
      EXPECT_EQ(view->goodFeelingOldLevel->text(), c.oldText);
      EXPECT_EQ(view->goodFeelingNewLevel->text(), c.newText);
    }
    // Five pages of 2 s and a 1 s fade take 11 s, so 16 s covers the longest case. A tip without
    // pages must end too, or it would block the queue.
    driver.StepSeconds(16);
    EXPECT_FALSE(Active(panel.root.get()));
    EXPECT_TRUE(PopupMessageManager::needShows.empty());
  }
}

TEST_F(ProgressTipsTest, OneNewLevelFadesAfterTwoSecondsWithoutSliding) {
  // From 1 to 2 there is a single page: nothing to slide to, so the fade begins when its 2 s are
  // over.
  PopupMessageManager::ShowInfo(PanelType::GoodFeelReward, {3, 1, 2});
  driver.Step(2);
  auto& panel = view->goodFeelReward;
  ASSERT_EQ(Pages(panel).size(), 1u);
  driver.StepSeconds(1.8f);
  EXPECT_FLOAT_EQ(Alpha(panel.root.get()), 1);
  driver.StepSeconds(0.5f);
  EXPECT_LT(Alpha(panel.root.get()), 1);
  EXPECT_FLOAT_EQ(X(panel.content->transform()), 0);
  driver.StepSeconds(1);
  EXPECT_FALSE(Active(panel.root.get()));
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
}

TEST_F(ProgressTipsTest, RewardCellsFitLongTextsHideSurplusGroupsAndAMissingLevelKeepsItsRow) {
  PopupMessageManager::ShowInfo(PanelType::GoodFeelReward, {3, 1, 4});
  driver.Step(2);
  auto pages = Pages(view->goodFeelReward);
  ASSERT_EQ(pages.size(), 3u);
  // A group holds two cells, so the third reward of a page is cell 0 of group 1.
  auto cell = [&](int page, int group, int index) { return pages[page]->GetChild(group)->GetChild(index); };
  auto fitter = [&](int page, int group, int index) {
    return cell(page, group, index)->Find("Des")->gameObject()->GetComponent<engine::ContentSizeFitter>();
  };
  // Ten characters keep the preferred-size fit; eleven wrap at 320 wide.
  EXPECT_EQ(fitter(1, 1, 0)->horizontalFit(), Fit::PreferredSize);
  EXPECT_EQ(fitter(1, 1, 0)->verticalFit(), Fit::Unconstrained);
  EXPECT_EQ(fitter(2, 0, 0)->horizontalFit(), Fit::Unconstrained);
  EXPECT_EQ(fitter(2, 0, 0)->verticalFit(), Fit::PreferredSize);
  auto* wrapped = dynamic_cast<engine::RectTransform*>(cell(2, 0, 0)->Find("Des"));
  EXPECT_FLOAT_EQ(wrapped->sizeDelta().x, 320);
  // Two rewards hide the second group; three show it.
  EXPECT_FALSE(Active(pages[0]->GetChild(1)));
  EXPECT_TRUE(Active(pages[1]->GetChild(1)));

  // Character 4 has no row for level 3: that page keeps what it showed before, with the error logged.
  log.Clear();
  std::vector<std::string> before = Rewards(pages[0]);
  // Calls the row filler directly with level 3 and character 4, on a row that already shows
  // character 3's rewards.
  view->SetOneSkillDes(3, 4, pages[0]);
  EXPECT_EQ(Rewards(pages[0]), before);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没有找到角色：4的等级数据：3"));
}

TEST_F(ProgressTipsTest, TapFadesAtOnceAndLateTapsLeaveTheNextTipAlone) {
  PopupMessageManager::ShowInfo(PanelType::GoodFeeling, {3, 1, 3});
  driver.Step(2);
  auto& panel = view->goodFeeling;
  driver.StepSeconds(0.5f);
  // Tapped 0.5 s in, on the first of two pages. The tap must also cancel the slide due at 2 s, or
  // the strip would move during or after the fade.
  view->ClickCloseGoodFeelingReward();
  driver.StepSeconds(0.5f);
  EXPECT_LT(Alpha(panel.root.get()), 1);
  EXPECT_FLOAT_EQ(X(panel.content->transform()), 0);  // the second page never slid in
  driver.StepSeconds(3);
  EXPECT_FALSE(Active(panel.root.get()));
  EXPECT_FLOAT_EQ(X(panel.content->transform()), 0);

  PopupMessageManager::ShowInfo("one");
  PopupMessageManager::ShowInfo("two");
  // The panel is hidden by now. A late tap must not end "one", which has not been shown yet.
  view->ClickCloseGoodFeelingReward();
  driver.Step(3);
  EXPECT_FALSE(Active(panel.root.get()));
  EXPECT_EQ(Queued(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(ProgressTipsTest, TapOnTheLastPageFadesAtOnce) {
  PopupMessageManager::ShowInfo(PanelType::GoodFeeling, {3, 1, 3});
  driver.Step(2);
  driver.StepSeconds(3);  // the second page slid in at 2 s
  EXPECT_FLOAT_EQ(X(view->goodFeeling.content->transform()), -742);
  // Left alone, the last page would stay until 4 s and be gone at 5 s. After this tap at 3 s it is
  // gone by 4.2 s, and the second tap adds nothing.
  view->ClickCloseGoodFeelingReward();
  view->ClickCloseGoodFeelingReward();
  driver.StepSeconds(1.2f);
  EXPECT_FALSE(Active(view->goodFeeling.root.get()));
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
}

TEST_F(ProgressTipsTest, SkillLevelListsTheSkillsReachedAndKeepsRowsOfUnknownSkills) {
  // Character 2 going from 4 to 15 reaches the rows at 5, 10 and 15; the new level itself is
  // included.
  PopupMessageManager::ShowInfo(PanelType::SkillLevel, {2, 4, 15});
  driver.Step(2);
  auto& panel = view->skillLevel;
  ASSERT_TRUE(Active(panel.root.get()));
  EXPECT_EQ(view->skillLevelOldLevel->text(), "4");
  EXPECT_EQ(view->skillLevelNewLevel->text(), "15");
  auto pages = Pages(panel);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(TextAt(pages[0], "Name"), "火球");
  // The origin level is one below the Level in the skill's row, which is 2 here.
  EXPECT_EQ(TextAt(pages[0], "Level/SuccessOriginLevel"), "1");
  EXPECT_EQ(TextAt(pages[0], "Level/TargetLevel"), "2");
  EXPECT_EQ(TextAt(pages[1], "Name"), "冰墙");
  // The page stays in the strip with an empty name, so the page count and the timing do not depend
  // on the skill table.
  EXPECT_EQ(TextAt(pages[2], "Name"), "");  // skill 503 has no row
  // Three pages of 2 s and a 1 s fade end at 7 s.
  driver.StepSeconds(7.5f);
  EXPECT_FALSE(Active(panel.root.get()));
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
}

TEST_F(ProgressTipsTest, ProtagonistLevelUpShowsVitalityThenTheSkillPage) {
  game::AccountDataService::Create();
  // This is the current vitality shown before the slash; the figure after it is MaxVitality of the
  // level concerned.
  game::AccountDataService::gi()->getAccountData().vitality = 90;
  PopupMessageManager::ShowInfo(PanelType::RoleDegree, {1, 7, 8});
  driver.Step(2);
  ASSERT_TRUE(Active(view->roleDegreeTrans.get()));
  EXPECT_EQ(view->roleDegreeOldLevel->text(), "7");
  EXPECT_EQ(view->roleDegreeNewLevel->text(), "8");
  EXPECT_EQ(view->newPowerText->text(), "90/ 125");
  // Just the maximum of the old level is checked, 120 at level 7; the figure before it comes from
  // another source.
  EXPECT_TRUE(view->oldPowerText->text().ends_with("/ 120"));
  // The first skill reached in table order.
  EXPECT_EQ(view->skillDesName->text(), "冰墙");
  EXPECT_EQ(view->skillDesNewLevel->text(), "4");
  driver.StepSeconds(1.8f);
  EXPECT_FLOAT_EQ(X(view->roleDegreeStrip.get()), 0);
  driver.StepSeconds(1);
  // 2.8 s in: the strip has moved by one page, 560 wide on this panel, from vitality to the skill.
  EXPECT_FLOAT_EQ(X(view->roleDegreeStrip.get()), -560);
  driver.StepSeconds(2);  // the skill page stays 3 s
  EXPECT_FLOAT_EQ(Alpha(view->roleDegreeTrans.get()), 1);
  // The skill page holds from 2 to 5 s and the fade ends at 6 s; it is now 6.3 s.
  driver.StepSeconds(1.5f);
  EXPECT_FALSE(Active(view->roleDegreeTrans.get()));

  // No skill reached: the next level up opens on the vitality page again and fades 2 s after it appeared.
  PopupMessageManager::ShowInfo(PanelType::RoleDegree, {1, 9, 10});
  driver.Step(2);
  EXPECT_FLOAT_EQ(X(view->roleDegreeStrip.get()), 0);
  driver.StepSeconds(1.8f);
  EXPECT_FLOAT_EQ(Alpha(view->roleDegreeTrans.get()), 1);
  driver.StepSeconds(0.5f);
  EXPECT_LT(Alpha(view->roleDegreeTrans.get()), 1);
  EXPECT_FLOAT_EQ(X(view->roleDegreeStrip.get()), 0);
  driver.StepSeconds(1);
  EXPECT_FALSE(Active(view->roleDegreeTrans.get()));
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
}

TEST_F(ProgressTipsTest, TapOnTheLevelUpFadesItAtOnce) {
  PopupMessageManager::ShowInfo(PanelType::RoleDegree, {1, 7, 8});
  driver.Step(2);
  // Tapped as soon as it appears, with a skill page still to come: the fade starts on the vitality
  // page and the tip is over within 1.5 s instead of 6 s.
  view->ClickCloseRoleDegree();
  driver.StepSeconds(0.5f);
  EXPECT_LT(Alpha(view->roleDegreeTrans.get()), 1);
  driver.StepSeconds(1);
  EXPECT_FALSE(Active(view->roleDegreeTrans.get()));
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
}

TEST_F(ProgressTipsTest, FavourTotalsAddByAttributeAndIconAndStopAtAMissingLevel) {
  // The arguments are the first level, the last level and the character. Levels 2 and 3 both give
  // 攻击+10 with icon a and 防御+5 with icon b, so the totals are 20 and 10. Icon c at level 3 points
  // at a text without a plus sign and adds nothing.
  auto totals = view->ConbineSkillDes(2, 3, 3);
  EXPECT_EQ(totals, (std::map<std::string, int>{{"攻击_a", 20}, {"防御_b", 10}}));
  log.Clear();
  // Level 6's second text id does not parse: it reads text 0, which has no "+value".
  totals = view->ConbineSkillDes(5, 6, 3);
  // The sum stops at the gap at level 5, so level 6 is not reached even though it has a readable
  // entry.
  EXPECT_TRUE(totals.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没有找到角色：3的等级数据：5"));
  totals = view->ConbineSkillDes(6, 6, 3);
  EXPECT_EQ(totals, (std::map<std::string, int>{{"攻击_a", 10}}));
}

TEST_F(ProgressTipsTest, PortraitSizeOfAnUnknownCharacterIsRefusedAndLogged) {
  log.Clear();
  PopupMessageManager::ShowInfoImmediately(PanelType::FirstMeet, {12});
  driver.Step(2);
  // An unknown character does not keep the panel from opening; just the portrait's size is left
  // unset, with an error logged.
  EXPECT_TRUE(Active(view->firstMeetTrans.get()));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no portrait size for character 12"));
}

}  // namespace
}  // namespace varel::testing
