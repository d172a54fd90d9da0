// The first-recharge view from its template, the accumulated-recharge pages, the month-card panel and the
// reward helpers they share.
#include <nlohmann/json.hpp>

#include "config/config_joins.h"
#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/recharge_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/text_tables.h"
#include "core/utils/time_text.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "core/main_thread_dispatcher.h"
#include "frame/view/view_mgr.h"
#include "net/network_manager.h"
#include "game/recharge/first_recharge_view.h"
#include "game/recharge/month_card.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/recharge_joins.h"
#include "game/recharge/recharge_rewards.h"
#include "game/recharge/tests/cover_support.h"
#include "game/recharge/total_credits_view_model.h"
#include "proto/logic.pb.h"
#include "tools/replace_join.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
using nlohmann::json;

// Loads rewards, items, outfits, texts and constants for the reward helpers and the screens built
// on them. Tests set the hub's claim state directly before opening a view, as the views read it
// from there.
class RechargeScreensTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    g::RewardDB::Create();
    g::RewardDB::gi()->Init(json{{"Reward", {{{"Id", 1}, {"Type", 1}, {"ItemId", 501}, {"Num", 1}},
                                             {{"Id", 2}, {"Type", 1}, {"ItemId", 502}, {"Num", 5}},
                                             {{"Id", 3}, {"Type", 3}, {"Num", 100}},
                                             {{"Id", 4}, {"Type", 1}, {"ItemId", 503}, {"Num", 1}},
                                             {{"Id", 5}, {"Type", 1}, {"ItemId", 601}, {"Num", 1}}}}});
    g::RewardGroupDB::Create();
    // Group 10 mixes good ids with a letter, an empty piece and an id without a row. Groups 11 and
    // 12 hold outfit pieces of two roles in a different order, which decides whose outfit is
    // previewed.
    g::RewardGroupDB::gi()->Init(json{{"RewardGroup", {{{"Id", 10}, {"RewardId", "1|x|2||3|99"}},
                                                       {{"Id", 11}, {"RewardId", "1|4|5"}},
                                                       {{"Id", 12}, {"RewardId", "5|1"}}}}});
    g::ItemDB::Create();
    g::ItemDB::gi()->Init(json{{"Item", {{{"Id", 501}, {"Type", 1}, {"Name", 9001}}, {{"Id", 502}, {"Type", 2}, {"Name", 9002}},
                                         {{"Id", 503}, {"Type", 1}}, {{"Id", 601}, {"Type", 1}}}}});
    g::ItemEquipDB::Create();
    // 501 and 503 share role 2 and position 3, so they compete for one slot; 601 belongs to role
    // 9.
    g::ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 501}, {"RoleId", 2}, {"Position", 3}},
                                                   {{"Id", 503}, {"RoleId", 2}, {"Position", 3}, {"DressReaction", "wave"}},
                                                   {{"Id", 601}, {"RoleId", 9}, {"Position", 1}}}}});
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    g::TextDB::gi()->Init(json{{"Text", {{{"Id", 9001}, {"Text", "Silk coat"}}, {{"Id", 9002}, {"Text", "Gem"}},
                                         {{"Id", 2242}, {"Text", "y"}}, {{"Id", 2243}, {"Text", "m"}},
                                         {{"Id", 2244}, {"Text", "d"}}, {{"Id", 2371}, {"Text", "h"}},
                                         {{"Id", 2395}, {"Text", "over"}}, {{"Id", 2053}, {"Text", " left"}}}}});
    g::ConstantDB::Create();
    // The first-recharge view takes its rewards from group 10, so the broken pieces above are also
    // what its cells have to cope with.
    g::ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "FirstRechargeReward"}, {"Value", 10}},
                                                 {{"Id", "MonthCardDailyReward"}, {"ValueStr", "77_1"}}}}});
    g::FunctionService::Create();
    g::QiafanService::Create();
    hub = g::QiafanService::gi();
  }
  std::shared_ptr<g::QiafanService> hub;
};

TEST_F(RechargeScreensTest, RewardGroupsSkipBrokenPiecesAndPreviewsNeedAKnownRole) {
  std::vector<int> ids;
  for (const auto& row : g::RewardRowsOf(10)) ids.push_back(row->Id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3})) << "no number, empty, no row: skipped";
  EXPECT_TRUE(g::RewardRowsOf(404).empty());

  // Group 11 gives the items 501, 503 and 601. The first sets the role, 2; 503 then replaces 501
  // in the slot; 601 is of role 9 and left out. Position 3 is index 2 in items.
  auto preview = g::OutfitPreview::Of(g::RewardRowsOf(11));
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->role, 2);
  EXPECT_EQ(preview->items[2], 503) << "the later piece of a slot wins";
  EXPECT_EQ(preview->items[0], 0) << "another role's piece stays off";
  // The same two roles the other way round: 601 comes first and sets role 9, and the later piece
  // of role 2 does not rescue the preview.
  EXPECT_FALSE(g::OutfitPreview::Of(g::RewardRowsOf(12))) << "role 9 has no model";
  // Group 10 does hold outfit piece 501 in its first row and previews as role 2 in the view test
  // below; here the second argument keeps that row out.
  EXPECT_FALSE(g::OutfitPreview::Of(g::RewardRowsOf(10), 1)) << "no outfit piece";
  EXPECT_FALSE(g::OutfitPreview::Of({}));
}

TEST_F(RechargeScreensTest, TheFirstRechargeViewFillsItsCellsAndLeadsToTheTopUpBeforeAPayment) {
  OpenView();
  int previews = 0;
  // Stands in for the real preview and counts only those of role 2, so a preview of another role
  // would leave the count at 0.
  ReplaceJoin previewing{g::RechargeJoins::Get().showOutfitPreview,
                         [&](const g::OutfitPreview& p, engine::GameObject*) { previews += p.role == 2; }};
  // The offer is open but nothing has been paid yet, the state in which the button leads to the
  // top-up and not to a claim.
  hub->firstCanCollect = true;
  hub->isCost = false;
  auto* offer = g::ViewMgr::ShowView<g::FirstRechargeView>();
  ASSERT_NE(offer, nullptr);
  // The template has four cells for the three readable rewards of group 10, so the last one must
  // be hidden.
  ASSERT_EQ(offer->items.size(), 4u);
  EXPECT_EQ(offer->rewards.size(), 3u);
  auto text = [&](int cell, const char* part) {
    return offer->items[cell]->Find(part)->gameObject()->GetComponent<engine::Text>()->text();
  };
  EXPECT_EQ(text(0, "name"), "Silk coat");
  EXPECT_EQ(text(0, "Amount"), "") << "a single piece shows no count";
  EXPECT_EQ(text(1, "Amount"), "5");
  EXPECT_FALSE(offer->items[3]->gameObject()->activeSelf()) << "a cell past the rewards";
  EXPECT_TRUE(offer->collectBtn->transform()->GetChild(0)->gameObject()->activeSelf()) << "the recharge label";
  EXPECT_FALSE(offer->collectBtn->transform()->GetChild(1)->gameObject()->activeSelf());
  EXPECT_EQ(previews, 1);
  // Index 7 lies past both the cells and the rewards, and the call has to return without touching
  // either list.
  offer->ShowItemDetail(7);  // past the rewards: nothing

  offer->TryCollect();
  auto* topUp = g::ViewMgr::GetShownView("PurchaseView");
  EXPECT_TRUE(topUp && topUp->activeInHierarchy()) << "before a payment the button opens the top-up";
  EXPECT_FALSE(offer->gameObject()->activeInHierarchy());

  // The claimed state is read at opening. Showing the view again uses the same object, so the old
  // pointer can be checked.
  hub->firstCanCollect = false;
  g::ViewMgr::ShowView<g::FirstRechargeView>();
  EXPECT_FALSE(offer->gameObject()->activeInHierarchy()) << "a claimed offer closes at once";
}

TEST_F(RechargeScreensTest, TheFirstRechargeViewCoversTheHomeScreenItOpensOver) {
  OpenView();
  MakeTouchable(root);
  hub->firstCanCollect = true;
  auto* offer = g::ViewMgr::ShowView<g::FirstRechargeView>();
  ASSERT_NE(offer, nullptr);
  // The panel grows in when shown; touch areas are measured only once it has its full size.
  driver.StepSeconds(1.0f);  // the panel grown whole
  EXPECT_EQ(Uncovered({offer->gameObject()}), std::vector<std::string>{});
  EXPECT_TRUE(Reached(offer->panel->Find("close")));
  EXPECT_TRUE(Reached(offer->collectBtn->transform()));
}

// The claim's answer after the offer was closed, or closed and opened again: the reward is told whatever is
// shown, and only the opening that asked closes (a close that leads home).
TEST_F(RechargeScreensTest, AClaimAnsweredAfterItsOpeningEndedTellsTheRewardAndClosesNothing) {
  OpenView();
  auto net = g::NetworkManager::Create(true);
  g::MainThreadDispatcher::Create(true);
  int homeOutfits = 0;
  // Counts the calls that restore the home outfit, which a close leading home makes; the count
  // tells such a close from one that never happened.
  ReplaceJoin home{g::RechargeJoins::Get().restoreHomeOutfit, [&] { ++homeOutfits; }};
  // Counts the queued reward panels. The queue is not emptied between the two passes, so the check
  // below compares with the count before the reply.
  auto rewards = [] {
    int n = 0;
    for (const auto& r : g::PopupMessageManager::needShows) n += r->type == g::PanelType::RewardPanel;
    return n;
  };
  for (const bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "opened again" : "closed");
    hub->firstCanCollect = true;
    // After a payment the button sends the claim, so a reply can be pending when the view is
    // closed.
    hub->isCost = true;
    auto* offer = g::ViewMgr::ShowView<g::FirstRechargeView>();
    ASSERT_NE(offer, nullptr);
    offer->TryCollect();
    g::ViewMgr::CloseView(offer->transform());
    // Reopening gives the same object, so the pointer can't tell the two openings apart; a reply
    // tied to the object alone would close the new one.
    if (reopened) ASSERT_EQ(g::ViewMgr::ShowView<g::FirstRechargeView>(), offer);
    // Taken after the close and the reopening, so what those did to the counts is not put down to
    // the reply.
    const int told = rewards(), left = homeOutfits;
    l2c_recharge_get_sum_award reply;
    reply.set_result(true);
    reply.add_awards()->set_etype(GAME_ELE_T_DIAMOND);
    reply.mutable_awards(0)->set_ncount(50);
    net->Receive(LOGIC_MSG_L2C_RECHARGE_GET_SUM_AWARD, reply.SerializeAsString());
    // The reply is received first and checked after a frame, when work handed on to the main
    // thread can have run.
    driver.Step();
    EXPECT_EQ(rewards(), told + 1) << "the reward is the account's";
    EXPECT_EQ(homeOutfits, left) << "no close, no way home";
    EXPECT_EQ(offer->gameObject()->activeInHierarchy(), reopened);
    // Puts the view away, so the next pass starts from a closed one.
    g::ViewMgr::CloseView(offer->transform());
  }
}

TEST_F(RechargeScreensTest, AccumulatedTiersTakeTheirStatesAndTheViewOpensOnTheFirstUnclaimed) {
  g::AccumulatingRechargeRewardDB::Create();
  // Four tiers of activity 7 and one of activity 8, which must not show up on the pages.
  g::AccumulatingRechargeRewardDB::gi()->Init(json{{"AccumulatingRechargeReward",
      {{{"Id", 71}, {"ActivityId", 7}, {"RechargeNum", 60}, {"Reward", 10}, {"Pic", "a"}},
       {{"Id", 72}, {"ActivityId", 7}, {"RechargeNum", 300}, {"Reward", 10}, {"Pic", "a|b"}},
       {{"Id", 73}, {"ActivityId", 7}, {"RechargeNum", 600}, {"Reward", 11}, {"Pic", "a"}},
       {{"Id", 74}, {"ActivityId", 7}, {"RechargeNum", 900}, {"Reward", 10}, {"Pic", "a"}},
       {{"Id", 81}, {"ActivityId", 8}, {"RechargeNum", 60}, {"Reward", 10}, {"Pic", "a"}}}}});
  g::AccumulatingRechargeTimeDB::Create();
  // An empty time table: the activity has no dates, and the model must still fill its tiers and
  // leave endTime empty.
  g::AccumulatingRechargeTimeDB::gi()->Init(json{{"AccumulatingRechargeTime", json::array()}});
  EXPECT_FALSE(g::TotalCreditsViewModel::NeedRedDot()) << "no activity";

  hub->curActivityId = 7;
  hub->curSumMoney = 700;
  auto& record = hub->activityDic[7];
  record.id = 7;
  // 71 and 72 are claimed, 73 can be claimed, and 74 is in neither list; this gives the states 2,
  // 2, 1 and 0 below. The claimable 73 also lights the red dot.
  record.own_reward = {71, 72};
  record.can_reward = {73};
  EXPECT_TRUE(g::TotalCreditsViewModel::NeedRedDot());

  auto* go = engine::GameObject::Create("TotalCreditsView");
  auto* view = go->AddComponent<g::TotalCreditsView>();
  ASSERT_TRUE(view->model);
  std::vector<int> states;
  for (const auto& [row, state] : view->model->rewards) states.push_back(state);
  EXPECT_EQ(states, (std::vector<int>{2, 2, 1, 0})) << "activity 7's tiers only, in table order";
  // Pages count from 0: the tiers 71 and 72 are claimed, so the view opens on index 2, tier 73.
  EXPECT_EQ(view->currentPage, 2);
  EXPECT_EQ(view->curState, 1);
  EXPECT_EQ(view->model->endTime, "") << "no time row: no date";

  view->GoNext();
  EXPECT_EQ(view->currentPage, 3);
  view->GoNext();
  EXPECT_EQ(view->currentPage, 3) << "the last page stays";
  // Four tiers make 3 the last page, and a request for 9 is held there.
  view->Show(9);
  EXPECT_EQ(view->currentPage, 3) << "clamped";

  // An activity that ends while the view is open: Refresh sets the state to -1, and a try to
  // collect then only gives a small tip.
  hub->curActivityId = -1;
  view->Refresh();
  EXPECT_EQ(view->curState, -1) << "the activity ended";
  PopupMessageManager::needShows.clear();
  view->TryCollect();
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  EXPECT_EQ(PopupMessageManager::needShows[0]->type, PanelType::SmallTip);

  // Up to six characters stay whole. Of a seventh-character name the first five are kept and "…"
  // takes the sixth place.
  EXPECT_EQ(g::TotalCreditsView::CellName("abcdef"), "abcdef");
  EXPECT_EQ(g::TotalCreditsView::CellName("abcdefg"), "abcde…");
  // Each of these characters takes three bytes in UTF-8, 18 in all, so a length counted in bytes
  // would cut the name.
  EXPECT_EQ(g::TotalCreditsView::CellName("\xE7\xB4\xA0\xE7\xB4\xA0\xE7\xB4\xA0\xE7\xB4\xA0\xE7\xB4\xA0\xE7\xB4\xA0"),
            "\xE7\xB4\xA0\xE7\xB4\xA0\xE7\xB4\xA0\xE7\xB4\xA0\xE7\xB4\xA0\xE7\xB4\xA0") << "six characters, not bytes";
}

TEST_F(RechargeScreensTest, TheMonthCardShowsItsEndOnlyWithACardEntryAndLogsABrokenDropChain) {
  auto* go = engine::GameObject::Create("MonthCard");
  auto* content = engine::GameObject::Create("Content");
  content->transform()->SetParent(go->transform(), false);
  // Builds the objects the card looks up by path. "statics/endLineText" first makes "statics",
  // steps into it and hangs the leaf there; names without a slash go right under Content.
  for (const char* name : {"endLine", "statics/endLineText", "monthlyDiamond"}) {
    engine::Transform* parent = content->transform();
    std::string path = name;
    for (size_t slash; (slash = path.find('/')) != std::string::npos; path = path.substr(slash + 1)) {
      auto* step = engine::GameObject::Create(path.substr(0, slash));
      step->transform()->SetParent(parent, false);
      parent = step->transform();
    }
    auto* leaf = engine::GameObject::Create(path);
    leaf->AddComponent<engine::Text>();
    leaf->transform()->SetParent(parent, false);
  }
  // The card is added after its children exist, so it can find them from its first call on.
  auto* card = go->AddComponent<g::MonthCard>();
  card->Refresh();
  EXPECT_FALSE(content->transform()->Find("endLine")->gameObject()->activeSelf()) << "no card entry";
  // The daily reward "77_1" leads to no rows in the tables set up here, so the amount stays empty
  // and Refresh still runs to its end.
  EXPECT_EQ(content->transform()->Find("monthlyDiamond")->gameObject()->GetComponent<engine::Text>()->text(), "");

  // The entry says no card and an end of 0. The line depends on there being an entry, not on its
  // values.
  ReplaceJoin entry{g::ConfigJoins::Get().monthCard,
                    [] { return g::ConfigJoins::MonthCardState{false, 0}; }};
  card->Refresh();
  EXPECT_TRUE(content->transform()->Find("endLine")->gameObject()->activeSelf()) << "an entry of 0 still shows";
  // The date goes to seconds and back through DateText, so the same clock must be used both ways.
  // Month, day and hour are padded to two digits: 3, 4 and 5 read 03, 04 and 05.
  const int64_t end = static_cast<int64_t>(g::Utils::ConvertDateTimeInt(g::DateTime::FromParts(2026, 3, 4, 5)));
  EXPECT_EQ(g::MonthCard::DateText(end), "2026y03m04d05h");
}

}  // namespace
}  // namespace varel::testing
