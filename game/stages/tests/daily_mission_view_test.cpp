// The daily stage view from its template: the winding path and its focus, the cards' looks, the taps on
// open and closed stages, the attempts push and the stage-bonus button.
#include "game/stages/daily/daily_mission_view.h"

#include <nlohmann/json.hpp>

#include "config/tables/activity_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/time_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/activities/activity_state_service.h"
#include "game/stages/stages_joins.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/ui_position_effect.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
namespace gu = varel::game::ui;
using g::DailyMissionState;
using nlohmann::json;

// Fills small stage, text and activity tables with a gold kind of four stages and a favour kind of
// two, then shows the real view over them and reads its widgets back. SetUp stores the mission
// results before a view exists, so Show needs just a kind number to get a filled view. Cards gives
// the tests the shown cards by path index, and Shown turns a list of objects into the indexes that
// are on. Taps on open stages end in a replaced hook that records its arguments in `opened`. Later
// changes reach the view through a new OnSetData or a messenger event.
class DailyMissionViewTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    // The reset goes through gi() ahead of Create, so it relies on an instance being there by now.
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    g::TextDB::gi()->Init(json{{"Text", {{{"Id", 3}, {"Text", "no attempts"}}, {{"Id", 515}, {"Text", "locked"}},
                                         {{"Id", 5017}, {"Text", "Gold"}}, {{"Id", 356}, {"Text", "GOLD"}},
                                         {{"Id", 5019}, {"Text", "Favour"}}, {{"Id", 357}, {"Text", "FAVOUR"}},
                                         {{"Id", 41}, {"Text", "Stage"}}}}});
    json rows = json::array();
    // LevelLimit 10 * id is what the cards print as Lv.10 to Lv.40, and DailyLimit 3 is the right
    // side of "2/3".
    for (int id = 1; id <= 4; ++id)  // gold 1-4; stage 2 costs nothing
      rows.push_back({{"Id", id}, {"Type", 1}, {"Title", 41}, {"Cost", id == 2 ? 0 : 6}, {"LevelLimit", 10 * id},
                      {"DailyLimit", 3}, {"NpcDisplay", "7|8"}, {"DropDisplay", "900"}, {"StarCondition", "11|12|13"}});
    // The favour rows have a limit of 2, so the count's right side shows which kind the view is
    // on.
    for (int id = 11; id <= 12; ++id)
      rows.push_back({{"Id", id}, {"Type", 3}, {"Title", 41}, {"Cost", 6}, {"DailyLimit", 2}, {"StarCondition", "11"}});
    g::DailyStageDB::Create();
    g::DailyStageDB::gi()->Init(json{{"DailyStage", rows}});
    g::StageDropActivityDB::Create();
    // The row ties activity 40 to stage type 3, the favour kind that the bonus test shows.
    g::StageDropActivityDB::gi()->Init(json{{"StageDropActivity",
        {{{"Id", 1}, {"ActivityId", 40}, {"StageType", 3}, {"DungeonType", 3}, {"Param", "2_1"}, {"Title", 41}}}}});
    g::ActivitySummaryDB::Create();
    // Activity 50 is known here but has no stage drop row, so it can stand for an update that has
    // nothing to do with the bonus.
    g::ActivitySummaryDB::gi()->Init(json{{"ActivitySummary", {{{"Id", 40}, {"ActivityType", 4}}, {{"Id", 50}, {"ActivityType", 2}}}}});
    g::ActivityStateService::Create();
    g::DailyMissionService::Create();
    auto& kinds = g::DailyMissionService::gi()->DailyMissionDataDict;
    // The four results cover both sides of the lock: Passed and New are open, NeverFight and
    // XState are closed. Stage 1 has earned conditions 11 and 13 but not 12, which leaves a gap in
    // its stars.
    kinds[1] = Kind(g::DailyStageType::GOLD, 2,
                    {R(1, DailyMissionState::Passed, {11, 13}, false), R(2, DailyMissionState::New, {}, true),
                     R(3, DailyMissionState::NeverFight, {}, false), R(4, DailyMissionState::XState, {}, false)});
    // No attempts remain although stage 11 is open, so a refused tap here can come only from the
    // count.
    kinds[3] = Kind(g::DailyStageType::FAVOR, 0,
                    {R(11, DailyMissionState::New, {}, true), R(12, DailyMissionState::Passed, {11}, false)});
    auto& hooks = g::StagesJoins::Get();
    joins.Replace(hooks.dailyBattleResourceKey, nullptr);
    // Records the call in place of opening a screen. The lambda captures this, so it must not be
    // called once the fixture is gone.
    joins.Replace(hooks.openDailyPreBattle, [this](int id, std::vector<bool> stars, int max, int rest) {
      opened.push_back({id, stars, max, rest});
    });
    // Comes last, after the tables, services and hooks are in place.
    OpenView();
  }
  void TearDown() override { PopupTest::TearDown(); }
  static g::DailyMissionResult R(int id, DailyMissionState state, std::vector<int> stars, bool final) {
    g::DailyMissionResult result;
    result.ID = id;
    result.State = state;
    result.StarNum = std::move(stars);
    result.IsFinal = final;
    return result;
  }
  // Takes the results by value and moves them in, so the braced lists in SetUp can be passed
  // directly.
  static g::DailyMissionData Kind(g::DailyStageType type, int remain, std::vector<g::DailyMissionResult> results) {
    g::DailyMissionData data;
    data.Type = type;
    data.ReamainCount = remain;
    data.MissionResults = std::move(results);
    return data;
  }
  // The view's data for a kind, as the daily manager gives it.
  static std::any KindModel(int kind) {
    auto model = g::VModel::New<gu::DailyMissionViewModel>();
    model->CurType = static_cast<g::DailyStageType>(kind);
    return std::any(model);
  }
  gu::DailyMissionView* Show(int kind) {
    auto* view = g::ViewMgr::ShowView<gu::DailyMissionView>(KindModel(kind));
    // A view that fails to show leaves its reason in the log. Turning the entries into failures
    // puts that reason beside the caller's null check.
    if (!view)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    // Runs one frame so that the tests read the view after its first update.
    driver.Step();
    return view;
  }
  // The shown cards in path order.
  static std::vector<gu::DailyMissionItem*> Cards(gu::DailyMissionView* view) {
    std::vector<gu::DailyMissionItem*> cards;
    // Skips children without a card component, and inactive cards, which a longer kind shown
    // earlier may have left behind.
    for (int i = 0; i < view->content->childCount(); ++i)
      if (auto* card = view->content->GetChild(i)->gameObject()->GetComponent<gu::DailyMissionItem>();
          card && card->gameObject()->activeSelf())
        cards.push_back(card);
    // Child order need not be path order, so the cards are sorted by the index in their model. An
    // active card must therefore have its model set.
    std::sort(cards.begin(), cards.end(), [](auto* a, auto* b) { return a->model->Index < b->model->Index; });
    return cards;
  }
  static engine::Vector2 At(gu::DailyMissionItem* card) { return card->gameObject()->rectTransform()->anchoredPosition(); }
  // Objects that are on, off, on give {0, 2}. Just the object's own flag counts, so a star under a
  // hidden parent would still be listed if it were on itself.
  static std::vector<int> Shown(const std::vector<engine::Ref<engine::GameObject>>& objects) {
    std::vector<int> on;
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i]->activeSelf()) on.push_back(static_cast<int>(i));
    return on;
  }

  // `max` is the kind's daily limit and `rest` the attempts left, 3 and 2 for gold.
  struct Opened {
    int id;
    std::vector<bool> stars;
    int max, rest;
  };
  std::vector<Opened> opened;
};

TEST_F(DailyMissionViewTest, CardsWindUpThePathAndTheContentMovesToTheFirstClosedStage) {
  auto* view = Show(1);
  ASSERT_NE(view, nullptr);
  auto cards = Cards(view);
  ASSERT_EQ(cards.size(), 4u);  // the template holds three: the fourth is a copy
  // The first card's height is read from the view, and the other positions are checked relative to
  // it.
  const float h = At(cards[0]).y;
  const engine::Vector2 expected[] = {{-15, h}, {-275, h + 430}, {270, h + 463}, {-15, h + 956}};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(At(cards[i]), expected[i]) << i;
  // The sum comes to 2h + 956: the last card's height plus 300, and the first card's height less
  // 300. With h at 300 that is 1256.
  EXPECT_FLOAT_EQ(view->content->sizeDelta().y, (h - 300) + (h + 956) + 300);
  // Stage 3 is the first closed one, so the focus is the third position and not the furthest open
  // stage.
  EXPECT_EQ(view->focusPos, expected[2]);
  // Half of the 1920 height less the focus height brings that card to the middle. With h at 300 it
  // is 960 - 763 = 197.
  EXPECT_FLOAT_EQ(view->contentPosEff->endPos.y, 1920 * 0.5f - (h + 463));
  // A card's line leads on to the next card, so the last one shows none.
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(cards[i]->Lines[0]->gameObject()->activeSelf()) << i;
  EXPECT_FALSE(cards[3]->Lines[0]->gameObject()->activeSelf());
  EXPECT_EQ(view->cnTitle->text(), "Gold");
  EXPECT_EQ(view->enTitle->text(), "GOLD");
  EXPECT_EQ(view->remainNum->text(), "2/3");
  EXPECT_TRUE(view->tglGold->isOn());
}

TEST_F(DailyMissionViewTest, TheCoversStayOverTheListAndUnderTheTopBar) {
  auto* view = Show(1);
  ASSERT_NE(view, nullptr);
  Show(1);  // shown again: the covers are already in place
  engine::Transform* root = view->transform();
  const int list = root->Find("Scroll")->GetSiblingIndex();
  const int top = root->Find("Top")->GetSiblingIndex();
  // Sibling indexes can be compared only under one parent, so the loop checks the parent as well
  // as the order.
  for (engine::RectTransform* cover : {view->upCoverBgTrans.get(), view->downCoverBgTrans.get()}) {
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->parent(), root) << "out of the scrolling content";
    EXPECT_GT(cover->GetSiblingIndex(), list) << "drawn over the list";
    EXPECT_LT(cover->GetSiblingIndex(), top) << "under the top bar and its back button";
  }
}

TEST_F(DailyMissionViewTest, CardsShowTheirStageKindAndState) {
  auto* view = Show(1);
  auto cards = Cards(view);
  ASSERT_EQ(cards.size(), 4u);
  // `stars`, `adorn` and `effs` hold the indexes expected to be on. The adornment goes round in
  // threes, so the fourth card is back at 0.
  struct Case {
    float alpha;
    bool locked;
    std::vector<int> stars, adorn, effs;
    std::string cost, level;
  } cases[] = {
      {1.0f, false, {0, 2}, {0}, {}, "-6", "Lv.10"},
      {1.0f, false, {}, {1}, {0}, "-0", "Lv.20"},  // free; the furthest open stage
      {0.4f, true, {}, {2}, {}, "-6", "Lv.30"},
      {0.4f, true, {}, {0}, {}, "-6", "Lv.40"},
  };
  for (size_t i = 0; i < 4; ++i) {
    auto* card = cards[i];
    const auto& c = cases[i];
    EXPECT_FLOAT_EQ(card->Canvasgroup->alpha(), c.alpha) << i;
    EXPECT_EQ(card->Lock->gameObject()->activeSelf(), c.locked) << i;
    EXPECT_EQ(card->StarParent->activeSelf(), !c.locked) << i;
    EXPECT_EQ(Shown(card->Stars), c.stars) << i;
    EXPECT_EQ(Shown(card->Adorn), c.adorn) << i;
    EXPECT_EQ(Shown(card->Effs), c.effs) << i;
    EXPECT_EQ(card->CostNum->text(), c.cost) << i;
    EXPECT_EQ(card->Level->text(), c.level) << i;
    EXPECT_FALSE(card->DropShow->activeSelf()) << i;  // gold shows no drop
  }
  // The words are the Chinese for yellow, green and blue, picked by a number that starts at 1.
  EXPECT_EQ(gu::DailyMissionItem::ColourWord(1), "黄");
  EXPECT_EQ(gu::DailyMissionItem::ColourWord(2), "绿");
  EXPECT_EQ(gu::DailyMissionItem::ColourWord(3), "蓝");
}

TEST_F(DailyMissionViewTest, AShorterKindHidesTheCardsItLeavesAndShowsItsDrops) {
  auto* view = Show(1);
  // Hides and refills the same view, so the four gold cards are still its children when the two
  // favour stages arrive.
  view->HideStep();
  view->OnSetData(KindModel(3));
  auto cards = Cards(view);
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_TRUE(cards[0]->DropShow->activeSelf());
  // Stage 11 is the final one of kind 3 and lights effect 2, where gold, kind 1, lights effect 0.
  EXPECT_EQ(Shown(cards[0]->Effs), std::vector<int>{2});
  // Every stage open: the content moves to half the reference height.
  EXPECT_EQ(view->focusPos, engine::Vector2(0, 0));
  EXPECT_FLOAT_EQ(view->contentPosEff->endPos.y, 960);
  EXPECT_EQ(view->cnTitle->text(), "Favour");
  EXPECT_TRUE(view->tglFavor->isOn());
}

TEST_F(DailyMissionViewTest, TapsOpenThePreBattleScreenOnlyOnAnOpenStageWithAttemptsLeft) {
  auto* view = Show(1);
  auto cards = Cards(view);
  ASSERT_EQ(cards.size(), 4u);
  cards[2]->CheckResEnter();  // closed
  EXPECT_EQ(Queued(), std::vector<std::string>{"locked"});
  // Emptied so that the later check for no messages speaks for the open stage's tap alone.
  PopupMessageManager::needShows.clear();
  cards[0]->CheckResEnter();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, 1);
  // One flag for each condition in 11|12|13, in that order: 12 was not earned, so the middle one
  // is false.
  EXPECT_EQ(opened[0].stars, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(opened[0].max, 3);
  EXPECT_EQ(opened[0].rest, 2);
  EXPECT_TRUE(Queued().empty());

  view->OnSetData(KindModel(3));  // no attempts left of the favour stages
  // The cards are fetched again because the refill changes which are shown and what they hold.
  // This one is stage 11.
  Cards(view)[0]->CheckResEnter();
  EXPECT_EQ(Queued(), std::vector<std::string>{"no attempts"});
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(DailyMissionViewTest, TheViewFollowsItsOwnKindsAttemptsAndOnlyStageBonusUpdates) {
  auto* view = Show(3);
  EXPECT_EQ(view->remainNum->text(), "0/2");
  // The event carries the kind and then its attempts left. Kind 1 is not the one on screen, so its
  // 5 must not appear.
  g::Messenger::DispatchEvent(g::Notif::DAILY_STAGE_REMAIN_COUN_UPD, 1, 5);
  EXPECT_EQ(view->remainNum->text(), "0/2");
  g::Messenger::DispatchEvent(g::Notif::DAILY_STAGE_REMAIN_COUN_UPD, 3, 1);
  EXPECT_EQ(view->remainNum->text(), "1/2");

  EXPECT_FALSE(view->btnStageBuff->gameObject()->activeSelf());
  auto bonus = std::make_shared<g::ActivityInfo>();
  bonus->Id = 40;
  // The end lies 9000 seconds ahead, so the bonus cannot run out during the test.
  bonus->EndTimeStamp = g::Utils::SecondsTimeStamp() + 9000;
  bonus->HasMetConditions = true;
  g::Messenger::DispatchEvent(g::Notif::ACTIVITY_INFOS_UPDATE, std::vector<std::shared_ptr<g::ActivityInfo>>{bonus});
  EXPECT_TRUE(view->btnStageBuff->gameObject()->activeSelf());
  auto other = std::make_shared<g::ActivityInfo>();
  other->Id = 50;
  // This update does not mention activity 40. Its absence must not be taken for its end, so the
  // button stays.
  g::Messenger::DispatchEvent(g::Notif::ACTIVITY_INFOS_UPDATE, std::vector<std::shared_ptr<g::ActivityInfo>>{other});
  EXPECT_TRUE(view->btnStageBuff->gameObject()->activeSelf());

  view->HideStep();  // hidden: it no longer listens, nor scrolls
  // The push is for the view's own kind, so only the hiding can keep the text at "1/2".
  g::Messenger::DispatchEvent(g::Notif::DAILY_STAGE_REMAIN_COUN_UPD, 3, 2);
  EXPECT_EQ(view->remainNum->text(), "1/2");
  EXPECT_FALSE(view->scroll->enabled());
  view->OnSetData(KindModel(1));
  EXPECT_TRUE(view->scroll->enabled()) << "a new filling scrolls again";
}

}  // namespace
}  // namespace varel::testing
