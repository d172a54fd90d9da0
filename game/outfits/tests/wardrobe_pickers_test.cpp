// The list bar's slides and the character carousel's snapping and reports.
#include <cmath>
#include <string>
#include <vector>

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/wardrobe_panels.h"
#include "game/outfits/wardrobe_pickers.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "ui/widgets/panel_controller.h"

namespace varel::game {
namespace {

// Screen fixture for the three pickers. It records the tutorial's finish signals in order, so a
// test can check both that a slide reported and how often.
class WardrobePickersTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    ClothEquipping::Create();
    Messenger::AddEventListener(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, this,
                                CallBack<int>([this](int signal) { signals.push_back(signal); }));
  }
  void TearDown() override {
    // The callback captures this fixture, so it is removed under the same key it was added with,
    // before the screen is torn down.
    Messenger::ClearListener(this);
    UiScreen::TearDown();
  }
  // Builds a row of buttons 200 apart, each named with a character id, and leaves Init to the
  // test. The skill and stats panels stay unset, so a settle shows up only in
  // currentEditingRoleID.
  ScrollRectSnap_CS* Carousel(const std::vector<std::string>& names) {
    engine::GameObject* go = Rect("Carousel", canvas);
    auto* snap = go->AddComponent<ScrollRectSnap_CS>();
    snap->panel = Rect("Row", go)->rectTransform();
    for (size_t i = 0; i < names.size(); ++i)
      snap->bttn.push_back(Rect(names[i], snap->panel->gameObject(), {200.0f * i, 0})->AddComponent<engine::Image>());
    snap->center = Rect("Center", go)->rectTransform();
    snap->overviewBar = Rect("Overview", go)->AddComponent<engine::CanvasGroup>();
    return snap;
  }
  std::vector<int> signals;
};

TEST_F(WardrobePickersTest, AChosenPartFillsTheListThenSlidesItIn) {
  engine::GameObject* go = Rect("Bars", canvas);
  // The object stays inactive until its bars are assigned: OnEnabled measures them, and with the
  // bars unset it would return without measuring.
  go->SetActive(false);
  auto* bars = go->AddComponent<BarSwap>();
  bars->overviewBar = Stretch("Overview", go)->rectTransform();
  bars->itemBar = Stretch("Items", go)->rectTransform();
  engine::GameObject* list = Rect("List", go);
  auto* spawn = list->AddComponent<SpawnItemBtn>();
  bars->content = list;
  go->SetActive(true);
  EXPECT_FLOAT_EQ(bars->HidePositionX - bars->itemBarOriginX, 500);
  EXPECT_FLOAT_EQ(bars->itemBar->position().x, bars->HidePositionX);

  // The null entry is a marker. Finding it gone straight after the call, with no step in between,
  // shows that the list was rebuilt before the bars moved.
  spawn->showingList.push_back(nullptr);
  bars->OverviewToItem(1);
  EXPECT_TRUE(spawn->showingList.empty()) << "filled before the slide";
  // A slide lasts 0.75 s by default: at 0.5 s nothing may be reported yet, and at 0.9 s both bars
  // have arrived.
  driver.StepSeconds(0.5f);
  EXPECT_TRUE(signals.empty());
  driver.StepSeconds(0.4f);
  EXPECT_FLOAT_EQ(bars->itemBar->position().x, bars->itemBarOriginX);
  EXPECT_FLOAT_EQ(bars->overviewBar->position().x, bars->HidePositionX);
  EXPECT_EQ(signals, std::vector<int>{1});

  bars->ItemToOverviewBar();
  driver.StepSeconds(0.9f);
  EXPECT_FLOAT_EQ(bars->overviewBar->position().x, bars->overviewBarOriginX);
  EXPECT_EQ(signals, (std::vector<int>{1, 1}));
}

TEST_F(WardrobePickersTest, TheBarSlidAwayIsHiddenAndTakesNoTouch) {
  engine::GameObject* go = Rect("Bars", canvas);
  go->SetActive(false);
  auto* bars = go->AddComponent<BarSwap>();
  // ShowBar works only through a PanelController, so these bars carry one, and a CanvasGroup on
  // which the result can be read.
  auto bar = [go](const char* name) {
    engine::GameObject* object = Stretch(name, go);
    object->AddComponent<PanelController>();
    return object->AddComponent<engine::CanvasGroup>();
  };
  engine::CanvasGroup* overview = bar("Overview");
  engine::CanvasGroup* items = bar("Items");
  bars->overviewBar = overview->gameObject()->rectTransform();
  bars->itemBar = items->gameObject()->rectTransform();
  // Shown is seen, touched and hit together; hidden is none of them.
  auto shown = [](engine::CanvasGroup* g) {
    EXPECT_EQ(g->alpha() > 0, g->interactable());
    EXPECT_EQ(g->interactable(), g->blocksRaycasts());
    return g->interactable();
  };
  go->SetActive(true);
  EXPECT_TRUE(shown(overview));
  EXPECT_FALSE(shown(items)) << "the list starts slid away";

  bars->OverviewToItem(1);
  // No time has passed since the call, so visibility must change at the start of the slide and not
  // on arrival.
  EXPECT_FALSE(shown(overview));
  EXPECT_TRUE(shown(items)) << "shown as it slides in";
  driver.StepSeconds(0.9f);
  EXPECT_FALSE(shown(overview));
  EXPECT_TRUE(shown(items));

  bars->ItemToOverviewBar();
  EXPECT_TRUE(shown(overview));
  EXPECT_FALSE(shown(items));
}

TEST_F(WardrobePickersTest, TheCarouselReportsEverySettleButTheFirstAndFollowsPageButtons) {
  // A role of 3 gives startButton 2, so the row starts at -200 with bttn[1] in the centre; that is
  // the index 1 expected below.
  joins.Replace(OutfitsJoins::Get().takeClothingChangeRoleID, [] { return 3; });
  // The last name skips 7, so name and position differ there: index 6 stands for character 8.
  ScrollRectSnap_CS* snap = Carousel({"1", "2", "3", "4", "5", "6", "8"});
  snap->Init();
  ASSERT_TRUE(snap->Inited);
  snap->StartDrag();
  EXPECT_FALSE(snap->overviewBar->interactable());
  snap->EndDrag();
  ASSERT_TRUE(driver.StepUntil([&] { return snap->messageSend; }, 200));
  EXPECT_TRUE(snap->overviewBar->interactable());
  EXPECT_EQ(snap->minButtonNum, 1);
  EXPECT_EQ(ClothEquipping::gi()->currentEditingRoleID, 0) << "the first settle changes no panel";

  // From index 1 to index 2, whose name is "3".
  snap->nextPage();
  ASSERT_TRUE(driver.StepUntil([&] { return snap->messageSend; }, 200));
  EXPECT_EQ(ClothEquipping::gi()->currentEditingRoleID, 3);
  // Two presses with no step between them move the target from index 2 to 0, named "1". Only that
  // last target settles; index 1 is never reported.
  snap->prePage();
  snap->prePage();
  ASSERT_TRUE(driver.StepUntil([&] { return snap->messageSend; }, 400));
  EXPECT_EQ(ClothEquipping::gi()->currentEditingRoleID, 1);
  EXPECT_FALSE(snap->targetNearestButton) << "until the next drag";
}

TEST_F(WardrobePickersTest, ACarouselOfOneButtonOrABadNameReportsNothing) {
  engine::LogCapture log;
  ScrollRectSnap_CS* single = Carousel({"2"});
  single->Init();
  EXPECT_FALSE(single->Inited);
  // With Inited false the fixed step returns at once, so these steps must pass without moving or
  // reporting anything.
  driver.Step(5);

  ScrollRectSnap_CS* snap = Carousel({"1", "x", "3", "4", "5", "6", "8"});
  snap->Init();
  // With firstin cleared, silence can no longer be put down to the first settle. Fixing the target
  // at index 1 sends the row to the button named "x".
  snap->firstin = false;
  snap->minButtonNum = 1;
  snap->targetNearestButton = false;
  // messageSend is set even for an unreadable name, so the wait ends; the proof is the unchanged
  // role and the logged error.
  ASSERT_TRUE(driver.StepUntil([&] { return snap->messageSend; }, 200));
  EXPECT_EQ(ClothEquipping::gi()->currentEditingRoleID, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "names no character"));
}

TEST_F(WardrobePickersTest, TheDialTurnsToItsScreenOpensItAndStaysForALockedOne) {
  std::vector<bool> handOvers;
  bool open = true;
  // Declared after the locals its hooks capture by reference, so it is destroyed before them.
  varel::testing::JoinReplacements replaced;
  replaced.Replace(OutfitsJoins::Get().craftHandOver, [&](bool toUpgrade) { handOvers.push_back(toUpgrade); });
  replaced.Replace(OutfitsJoins::Get().functionOpen, [&](int) { return open; });
  engine::GameObject* go = Rect("Dial", canvas);
  go->SetActive(false);
  auto* dial = go->AddComponent<GearAndBtnControl>();
  go->SetActive(true);
  // Adding 360 before the remainder brings negative angles into the range 0 to 360: the starting
  // -180 reads as 180.
  EXPECT_NEAR(std::fmod(go->transform()->localEulerAngles().z + 360, 360), 180, 0.01);

  open = false;
  dial->GoToTailor();
  // A turn takes one second, so 1.2 s would be enough for it to finish and hand over if one had
  // started.
  driver.StepSeconds(1.2f);
  EXPECT_TRUE(handOvers.empty());
  EXPECT_NEAR(std::fmod(go->transform()->localEulerAngles().z + 360, 360), 180, 0.01) << "locked: the dial stays";

  open = true;
  dial->GoToDecompose();
  driver.StepSeconds(0.5f);
  dial->GoToTailor();  // the running turn is dropped, not completed
  driver.StepSeconds(1.2f);
  // Both destinations hand over false, so the single entry shows that one turn was dropped, and
  // the angle shows which one finished: the tailor's -120 reads as 240.
  EXPECT_EQ(handOvers, std::vector<bool>{false});
  EXPECT_NEAR(std::fmod(go->transform()->localEulerAngles().z + 360, 360), 240, 0.01);

  dial->GoToReplacement();
  EXPECT_EQ(handOvers.size(), 1u) << "at once, with no hand-over";
  dial->GoToUpgrade();
  driver.StepSeconds(1.2f);
  EXPECT_EQ(handOvers, (std::vector<bool>{false, true}));

  // The hall closed by another way out while the dial turns: the turn opens nothing.
  dial->GoToDecompose();
  driver.StepSeconds(0.5f);
  // Deactivating the object runs OnDisabled, which kills the half-finished turn, so the count
  // stays at 2.
  go->SetActive(false);
  driver.StepSeconds(1.2f);
  EXPECT_EQ(handOvers.size(), 2u);
  go->SetActive(true);
  dial->GoToTailor();
  driver.StepSeconds(1.2f);
  EXPECT_EQ(handOvers.size(), 3u) << "and turns again when shown again";
}

}  // namespace
}  // namespace varel::game
