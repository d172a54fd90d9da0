/*
 * Checks the help panel with its tabs and pages, and the rule sheet. The help tests build tabs
 * from cell strings, directly or through a Help row, then page with arrows, dots and tabs and read
 * back what is active. The last test opens a RulesView with a model and follows it from pop-in to
 * close.
 */
#include "config/tables/function_tables.h"
#include "core/text_localization.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "ui/popup/common_tips_view.h"
#include "ui/popup/rules_view.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::testing {
namespace {

using game::ui::CommonTipsView;

class HelpViewTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    game::TextDB::gi()->Reset();
    game::TextDB::Create();
    // Rows 100 and 101 are the tab labels that the second argument of BuildTips refers to.
    game::TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 100}, {"Text", "基础"}}, {{"Id", 101}, {"Text", "进阶"}}}}});
    OpenView();
    help = game::ViewMgr::ShowView<CommonTipsView>();
    ASSERT_NE(help, nullptr);
  }
  // Shown pages of the selected tab, by index.
  std::vector<int> ShownPages() const {
    // Gathers every active page instead of stopping at the first, so two pages shown at once would
    // fail the comparison.
    std::vector<int> out;
    for (int i = 0; i < help->curContentTrans->childCount(); ++i)
      if (help->curContentTrans->GetChild(i)->gameObject()->activeSelf()) out.push_back(i);
    return out;
  }
  int ShownDots() const {
    // Counts the active dots, not the length of pageTgls, so dots that exist but are hidden are
    // left out.
    int n = 0;
    for (auto& dot : help->pageTgls) n += dot->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
  bool Last() const { return Active(help->btnLast->gameObject()); }
  bool Next() const { return Active(help->btnNext->gameObject()); }

  CommonTipsView* help = nullptr;
};

TEST_F(HelpViewTest, TabsAndPagesComeFromTheCellsAndTheFirstTabOpensOnItsFirstPage) {
  // A bar separates tabs and a semicolon separates pages, so "a;b;c|d" gives one tab with three
  // pages and one with a single page. The second string names one label row for each tab.
  help->BuildTips("a;b;c|d", "100|101");
  ASSERT_EQ(help->contents.size(), 2u);
  ASSERT_EQ(help->contentTgls.size(), 2u);
  EXPECT_EQ(help->contents[0]->transform()->childCount(), 3);
  EXPECT_EQ(help->contents[1]->transform()->childCount(), 1);
  auto label = [&](int tab) { return help->contentTgls[tab]->GetComponentInChildren<game::TextLocalization>(true)->text; };
  EXPECT_EQ(label(0), "基础");
  EXPECT_EQ(label(1), "进阶");
  EXPECT_TRUE(Active(help->contents[0].get()));
  EXPECT_FALSE(Active(help->contents[1].get()));
  EXPECT_EQ(ShownPages(), std::vector<int>{0});
  EXPECT_EQ(ShownDots(), 3);
  EXPECT_FALSE(Last());
  EXPECT_TRUE(Next());

  // Arrows by page: the back arrow on 1 and 2, the next arrow on 0 and 1; the ends stay put.
  help->SwitchPage(true);
  EXPECT_EQ(ShownPages(), std::vector<int>{1});
  EXPECT_TRUE(Last());
  EXPECT_TRUE(Next());
  // From page 1 the first call reaches the last page, 2, and the second has nowhere to go, so the
  // index must stay at 2.
  help->SwitchPage(true);
  help->SwitchPage(true);
  EXPECT_EQ(help->curPageIdx, 2);
  EXPECT_EQ(ShownPages(), std::vector<int>{2});
  EXPECT_TRUE(Last());
  EXPECT_FALSE(Next());

  // A tapped dot is where the arrows page from.
  help->pageTgls[0]->isOn(true);
  EXPECT_EQ(ShownPages(), std::vector<int>{0});
  // If the arrows still counted from page 2, this call would stay on the last page; reaching page
  // 1 shows that the tap moved the index.
  help->SwitchPage(true);
  EXPECT_EQ(ShownPages(), std::vector<int>{1});

  // Another tab starts at its first page; one page shows neither arrow and one dot.
  help->contentTgls[1]->isOn(true);
  EXPECT_FALSE(Active(help->contents[0].get()));
  EXPECT_EQ(ShownPages(), std::vector<int>{0});
  EXPECT_EQ(ShownDots(), 1);
  EXPECT_FALSE(Last());
  EXPECT_FALSE(Next());
  // This tab was left on page 1; coming back has to show page 0 again.
  help->contentTgls[0]->isOn(true);
  EXPECT_EQ(ShownPages(), std::vector<int>{0});
}

TEST_F(HelpViewTest, BuildingAgainReplacesEveryTabAndEmptyPartsAreSkipped) {
  help->BuildTips("a;b|c", "100|101");
  // The empty page between x and y and the two empty tabs after the bars are dropped, which leaves
  // one tab with two pages.
  help->BuildTips("x;;y||", "101");
  driver.Step();  // the old tabs go at the end of the frame
  ASSERT_EQ(help->contents.size(), 1u);
  EXPECT_EQ(help->contentsloadTarget->childCount(), 1);
  EXPECT_EQ(help->contentsTglloadTarget->childCount(), 1);
  EXPECT_EQ(help->contents[0]->transform()->childCount(), 2);
  // The arrows still page once per press.
  help->btnNext->onClick.Invoke();
  EXPECT_EQ(ShownPages(), std::vector<int>{1});
  help->btnLast->onClick.Invoke();
  EXPECT_EQ(ShownPages(), std::vector<int>{0});
}

TEST_F(HelpViewTest, HelpRowsBuildTheirTabsAndAnUnknownRowChangesNothing) {
  game::HelpDB::Create();
  // Pic holds the pages and TabText the labels, in the same format that BuildTips takes.
  game::HelpDB::gi()->Init(nlohmann::json{{"Help", {{{"Id", 1}, {"Pic", "a;b|c"}, {"TabText", "100|101"}}}}});
  help->InitTipsView(1);
  ASSERT_EQ(help->contents.size(), 2u);
  EXPECT_EQ(help->contents[0]->transform()->childCount(), 2);
  EXPECT_EQ(help->contents[1]->transform()->childCount(), 1);
  // Drops earlier messages, so the error counted below can only come from the unknown row or the
  // step after it.
  log.Clear();
  help->InitTipsView(5);
  driver.Step();
  // The tabs built for row 1 must survive the failed lookup.
  EXPECT_EQ(help->contents.size(), 2u);
  EXPECT_EQ(help->contentsloadTarget->childCount(), 2);
  EXPECT_GT(log.Count(engine::LogLevel::Error), 0u);
  // Empties the table again, so that its row does not carry over into other tests.
  game::HelpDB::gi()->Reset();
}

// Opened for a row the table lacks, or built twice, the help still closes by its back button.
TEST_F(HelpViewTest, TheBackClosesTheHelpWhateverItWasBuiltFrom) {
  // Covers both ways in: no tabs built at all, and tabs built a second time over the first.
  for (bool built : {false, true}) {
    SCOPED_TRACE(built ? "built twice" : "no row");
    // Shown again in each round, because the round before ended by closing it.
    help = game::ViewMgr::ShowView<CommonTipsView>();
    ASSERT_NE(help, nullptr);
    if (built) {
      help->BuildTips("a;b", "100");
      help->BuildTips("a", "100");
    } else {
      help->InitTipsView(5);
    }
    Click(help->btnBack.get());
    // Looks at the whole hierarchy, so hiding a parent of the view would count as closed too.
    EXPECT_FALSE(help->gameObject()->activeInHierarchy());
  }
}

TEST_F(HelpViewTest, RulesViewShowsTheRowsTextsAndClosesOnTheMask) {
  game::TextDB::gi()->Reset();
  game::TextDB::Create();
  // In C++ source a doubled backslash is one character, so row 7 stores a backslash and an n, not
  // a line break. Row 8 also has a backslash standing before its second backslash-n.
  game::TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 7}, {"Text", "每日\\n重置"}}, {{"Id", 8}, {"Text", "一\\n二\\\\n"}}}}});
  auto model = game::VModel::New<game::ui::RulesViewModel>();
  model->RuleCfg = std::make_shared<game::RuleInfoModel>();
  model->RuleCfg->Content = 7;
  model->RuleCfg->Rule = 8;
  auto* rules = game::ViewMgr::ShowView<game::ui::RulesView>(std::any(model));
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(rules->title->text(), "规则");
  EXPECT_EQ(rules->summary->text(), "每日\\n重置");  // the summary as stored
  // Both written breaks become real ones, and the extra backslash stays in front of the second.
  EXPECT_EQ(rules->rules->text(), "一\n二\\\n");
  // Read before any step has run: the pop-in starts from scale 0.
  EXPECT_FLOAT_EQ(rules->content->localScale().x, 0);
  // Three steps are enough for the pop-in to finish, with the content at full size and the mask at
  // its final alpha.
  driver.Step(3);
  EXPECT_FLOAT_EQ(rules->content->localScale().x, 1);
  EXPECT_NEAR(rules->maskBg->color().a, 0.85f, 1e-4);

  // A rule whose texts are missing shows them empty.
  model->RuleCfg->Content = 70;
  // Neither 70 nor 80 is in the table, so both lookups come back empty.
  model->RuleCfg->Rule = 80;
  // Sends the changed model to the open view, so the old texts have to be overwritten and not just
  // left unset.
  rules->SetData(std::any(model));
  EXPECT_EQ(rules->summary->text(), "");
  EXPECT_EQ(rules->rules->text(), "");

  Click(rules->maskBtn.get());
  EXPECT_FALSE(rules->gameObject()->activeSelf());
}

}  // namespace
}  // namespace varel::testing
