// The paged help screen from its template: topics pick a content, its pages turn with the buttons and stop at
// the ends, and a content without pages or with more pages than dots is logged.
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "frame/view/view_mgr.h"
#include "ui/widgets/battle_tips_view.h"
#include "game/notices/tests/screen_support.h"
#include "gtest/gtest.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class BattleTipsViewTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    testing::MakeScreenRoot();
  }
  BattleTipsView* Show() {
    auto* screen = ViewMgr::ShowView<BattleTipsView>(std::any(std::make_shared<BattleTipsViewModel>()),
                                                     ViewMgr::vTopHolder.get());
    if (!screen)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    return screen;
  }
  // The index of the one page shown, -1 for none, -2 for several.
  static int ShownPage(BattleTipsView* v) {
    int shown = -1;
    for (int i = 0; i < v->curContentTrans->childCount(); ++i)
      if (v->curContentTrans->GetChild(i)->gameObject()->activeSelf()) shown = shown == -1 ? i : -2;
    return shown;
  }
  static bool Visible(const engine::Ref<engine::Button>& b) { return b->gameObject()->activeSelf(); }
};

TEST_F(BattleTipsViewTest, PagesTurnWithinTheirContent) {
  BattleTipsView* v = Show();
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->curContentTrans.get(), v->contents[0].get());
  EXPECT_EQ(ShownPage(v), 0);
  EXPECT_FALSE(Visible(v->btnLast));
  EXPECT_TRUE(Visible(v->btnNext));

  v->btnNext->onClick.Invoke();
  v->btnNext->onClick.Invoke();
  EXPECT_EQ(ShownPage(v), 2);
  EXPECT_FALSE(Visible(v->btnNext));
  v->SwitchPage(true);  // a swipe past the last page stays there
  EXPECT_EQ(v->curPageIdx, 2);
  EXPECT_EQ(ShownPage(v), 2);
  v->btnLast->onClick.Invoke();
  EXPECT_EQ(ShownPage(v), 1);

  // The one-page topic: no arrows, one dot, and it starts on its page.
  v->contentTgls[1]->isOn(true);
  EXPECT_EQ(v->curContentTrans.get(), v->contents[1].get());
  EXPECT_FALSE(v->contents[0]->gameObject()->activeSelf());
  EXPECT_EQ(ShownPage(v), 0);
  EXPECT_FALSE(Visible(v->btnLast));
  EXPECT_FALSE(Visible(v->btnNext));
  EXPECT_FALSE(v->pageTgls[1]->gameObject()->activeSelf());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(BattleTipsViewTest, AContentWithoutPagesOrWithMorePagesThanDotsIsLogged) {
  BattleTipsView* v = Show();
  ASSERT_NE(v, nullptr);
  engine::Transform* first = v->contents[0].get();
  engine::Instantiate(first->GetChild(0)->gameObject(), first);  // a fourth page, three dots
  engine::Object::DestroyImmediate(v->contents[1]->GetChild(0)->gameObject());
  log.Clear();

  v->contentTgls[1]->isOn(true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "content 1 has no pages"));
  v->SwitchPage(true);  // nothing to turn
  EXPECT_EQ(v->curPageIdx, 0);

  v->contentTgls[0]->isOn(true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "content 0 has 4 pages but 3 page dots"));
  for (int i = 0; i < 4; ++i) v->SwitchPage(true);
  EXPECT_EQ(v->curPageIdx, 2) << "the page without a dot is not turned to";
  EXPECT_EQ(ShownPage(v), 2);
}

}  // namespace
}  // namespace varel::game
