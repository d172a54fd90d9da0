// One opening of a screen: what a request's callback holds reads the screen only while the opening that
// asked is the one shown.
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "frame/tests/view_support.h"
#include "frame/view/opening.h"

namespace varel::testing {
namespace {

using game::Opening;
using game::ViewMgr;

// A part of a screen that asks for itself (a list cell, a panel's widget).
class OpeningCell : public engine::Component {};

class OpeningTest : public ViewTest {};

TEST_F(OpeningTest, AKeptScreenClosedOrShownAgainIsNoLongerTheOpeningThatAsked) {
  ProbeView* view = Show("ProbeView");
  ASSERT_NE(view, nullptr);
  Opening<ProbeView> asked = view;
  EXPECT_EQ(asked.get(), view);
  EXPECT_TRUE(asked);
  driver.Step(2);
  EXPECT_EQ(asked.get(), view) << "frames within the opening change nothing";

  ViewMgr::CloseView("ProbeView");
  ASSERT_TRUE(ViewMgr::haveView("ProbeView")) << "kept";
  EXPECT_FALSE(asked);
  EXPECT_EQ(asked.screen(), view) << "the kept screen, to give back what a dropped answer held";
  EXPECT_EQ(asked.operator->(), view);

  ASSERT_EQ(Show("ProbeView"), view);
  EXPECT_FALSE(asked) << "shown again: another opening";
  EXPECT_EQ(asked.screen(), view);
  Opening<ProbeView> now = view;
  EXPECT_EQ(now.get(), view);
}

TEST_F(OpeningTest, ADestroyedScreenEndsItsOpeningAndIsGone) {
  ProbeView* view = Show("ProbeView");
  Opening<ProbeView> asked = view;
  engine::Object::DestroyImmediate(view->gameObject());
  EXPECT_FALSE(asked);
  EXPECT_EQ(asked.screen(), nullptr);
  EXPECT_FALSE(Opening<ProbeView>());
}

TEST_F(OpeningTest, ACellEndsItsOpeningWithItsScreensAndStaysEndedWhenTheScreenComesBack) {
  ProbeView* view = Show("ProbeView");
  auto* row = engine::GameObject::Create("Row");
  row->transform()->SetParent(view->transform(), false);
  auto* cell = row->AddComponent<OpeningCell>();
  Opening<OpeningCell> asked = cell;
  ASSERT_EQ(asked.get(), cell);

  ViewMgr::CloseView("ProbeView");
  EXPECT_FALSE(asked);
  Show("ProbeView");
  EXPECT_TRUE(cell->isActiveAndEnabled());
  EXPECT_FALSE(asked) << "the cell's new opening is not the one that asked";
  EXPECT_EQ(asked.screen(), cell);

  // The cell alone disabled ends its opening too.
  Opening<OpeningCell> again = cell;
  cell->enabled(false);
  EXPECT_FALSE(again);
}

TEST_F(OpeningTest, AScreenHiddenUnderTheNextAndShownBackIsANewOpening) {
  ProbeView* a = Show("ProbeView");
  ProbeView* b = Show("OtherView");
  Opening<ProbeView> askedA = a;
  a->NextView<ProbeView>(b);
  Opening<ProbeView> askedB = b;
  EXPECT_FALSE(askedA) << "hidden under the next screen";
  EXPECT_EQ(askedB.get(), b);

  ASSERT_EQ(b->PrevView(), a);
  EXPECT_TRUE(a->isActiveAndEnabled());
  EXPECT_FALSE(askedA) << "shown back: another opening";
  EXPECT_FALSE(askedB) << "the screen gone back from is closed";
}

// An entrance's one check: it opens for the asker's opening while no screen the player opened lies over it, and
// says which when one does; the opening itself goes on (a covered screen's data may still be refreshed).
TEST_F(OpeningTest, OpensForRefusesWhileTheAskerIsLeftOrCoveredAndSaysWhich) {
  ProbeView* home = Show("ProbeView");
  Opening<ProbeView> asked = home;
  EXPECT_TRUE(asked.OpensFor("The hub"));
  EXPECT_TRUE(Opening<ProbeView>().OpensFor("The hub")) << "asked from no screen";

  ProbeView* over = Show("OtherView", {}, top);
  ASSERT_NE(over, nullptr);
  log.Clear();
  EXPECT_FALSE(asked.OpensFor("The hub"));
  EXPECT_TRUE(log.Contains("The hub not opened: the screen that asked for it is covered by OtherView"));
  EXPECT_EQ(asked.get(), home) << "still its opening";

  ViewMgr::CloseView("OtherView");
  EXPECT_TRUE(asked.OpensFor("The hub")) << "uncovered";
  ViewMgr::CloseView("ProbeView");
  log.Clear();
  EXPECT_FALSE(asked.OpensFor("The hub"));
  EXPECT_TRUE(log.Contains("The hub not opened: the screen that asked for it was left"));
}

}  // namespace
}  // namespace varel::testing

ENGINE_REGISTER(varel::testing::OpeningCell, engine::Component) {}
