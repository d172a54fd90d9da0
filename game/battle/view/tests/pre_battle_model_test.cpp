// The pre-battle model: what it gathers per kind of stage, the entry checks, sweeps and purchases.
#include "game/battle/view/pre_battle_model.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/tower_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/items/inventory_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/daily_mission_service.h"
#include "game/stages/stage_data.h"
#include "game/towers/multi_tower_service.h"
#include "game/towers/tower_entry.h"
#include "gtest/gtest.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Builds pre-battle models from main stages, daily stages and tower levels and checks the fields,
// counts and tips that come out. The fixture supplies the texts, two npcs and a level 20 player
// with 100 vitality, and each test adds the tables and services its kind of stage needs before
// making a model. Tips are gathered from a static queue and from a messenger event, and Tips()
// joins the two. The sweep tests also play the server: they hand an answer to the network manager
// and step the driver before reading the attempts left.
class PreBattleModelTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The queue is static and outlives a fixture, so tips from an earlier test would otherwise
    // turn up in Tips(). TearDown clears it again for whatever runs next.
    PopupMessageManager::needShows.clear();
    TextDB::Create();
    // Tips are compared by their final text, so the ids used need rows here. <p1> is filled with
    // the tip's argument: 30 turns "level <p1>" into "level 30".
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 203}, {"Text", "level <p1>"}},
                              {{"Id", 91}, {"Text", "no vitality"}},
                              {{"Id", 2063}, {"Text", "buy for <p1>"}},
                              {{"Id", 2064}, {"Text", "no attempts"}},
                              {{"Id", 2354}, {"Text", "no diamonds"}},
                              {{"Id", 7001}, {"Text", "Cave"}}}}});
    NpcDB::Create();
    NpcDB::gi()->Init(json{{"Npc", {{{"Id", 10001}, {"Level", 10}}, {{"Id", 10002}, {"Level", 13}}}}});
    AccountDataService::Create();
    CharacterService::Create();
    auto player = std::make_shared<CharacterInfo>();
    player->Id(1);
    // Level limits in the entry check are chosen around this value: 20 just passes and 21 fails.
    player->Level(20);
    player->Ralation(CharacterRelation::Bosom);
    CharacterService::gi()->characterDatas.Set(1, player);
    Vitality(100);
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    GameTest::TearDown();
  }

  // Writes into the shared account data, so AccountDataService must exist first; SetUp therefore
  // calls it last.
  static void Vitality(int v) { AccountDataService::gi()->getAccountData().vitality = v; }

  // Creates the table only when there is none, then loads the rows. Tests call it before Stage(),
  // so that the row is there when the stage and its model are made.
  static void Stages(const json& rows) {
    if (!StageDataDB::gi()) StageDataDB::Create();
    StageDataDB::gi()->Init(json{{"StageData", rows}});
  }

  // With reported false the stage counts as one the server has sent no result for, which changes
  // its drops and attempts. Two of the three stars are set either way.
  static std::shared_ptr<StageData> Stage(int id, bool reported = true) {
    auto stage = std::make_shared<StageData>(StageMapType::Main, id);
    stage->HasFightResult = reported;
    stage->StarStates = {true, true, false};
    return stage;
  }

  // The texts of the tips shown so far: queued ones, then those shown at once.
  std::vector<std::string> Tips() const {
    std::vector<std::string> texts;
    // Get returns null when argument 0 is not a string, and such a tip is left out, so the list
    // can be shorter than the number of tips.
    for (const auto& tip : PopupMessageManager::needShows)
      if (const auto* text = tip->Get<std::string>(0)) texts.push_back(*text);
    for (const auto& tip : immediate)
      if (const auto* text = tip->Get<std::string>(0)) texts.push_back(*text);
    return texts;
  }
  // Must run before the action under test, since a tip shown at once is not kept anywhere else the
  // fixture looks. Tests that skip it see queued tips only.
  void ListenImmediate() {
    Messenger::AddEventListener("POPUPVEIW_SHOW", this, CallBack<PanelTipInfoPtr>([this](PanelTipInfoPtr info) {
      immediate.push_back(info);
    }));
  }

  // Filled by the listener alone. A test that runs several cases clears it together with the
  // queue, or the tips of one case would be counted in the next.
  std::vector<PanelTipInfoPtr> immediate;
};

TEST_F(PreBattleModelTest, MaxSweepCountTakesAttemptsAndVitality) {
  struct Case {
    int maxCount, restCount, cost, vitality, expected;
  } cases[] = {
      {0, 0, 0, 100, 5},   // no limit, free: five
      {0, 9, 6, 20, 3},    // vitality for three runs
      {5, 2, 0, 100, 2},   // two attempts left
      {5, 2, 10, 100, 2},  // attempts below what vitality allows
      {0, 0, 30, 20, 0},   // not even one run
  };
  // A maxCount of 0 switches the attempts off, so the 9 in the second case is ignored and vitality
  // decides: 20 / 6 gives 3 whole runs. In the last case 20 / 30 gives 0. A cost of 0 must not be
  // divided by.
  for (const auto& c : cases) {
    auto model = VModel::New<UIPreBattleModel>();
    model->MaxCount = c.maxCount;
    model->RestCount = c.restCount;
    model->CostVatality = c.cost;
    // Set after the model is made, so the count has to follow the account's vitality at the time
    // of the call.
    Vitality(c.vitality);
    EXPECT_EQ(model->MaxSweepCount(), c.expected) << c.maxCount << " " << c.restCount << " " << c.cost;
  }
}

// The first three cases fail more than one check or sit on a boundary, which fixes the order.
// Level 20 against 21 wins over the missing vitality and attempts; at limit 20 the cost of 200
// against 100 is reported next; a cost of exactly 100 passes and leaves the attempts. 0 means
// entry is allowed.
TEST_F(PreBattleModelTest, EntryCheckTestsLevelThenVitalityThenAttempts) {
  struct Case {
    int limit, cost, maxCount, restCount, expected;
  } cases[] = {
      {21, 200, 1, 0, UIPreBattleModel::kLevelTooLow},
      {20, 200, 1, 0, UIPreBattleModel::kNoVitality},
      {20, 100, 1, 0, UIPreBattleModel::kNoAttempts},
      {20, 100, 0, 0, 0},  // no daily limit: the count never fails
      {1, 0, 3, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UIPreBattleModel::CanEnter(c.limit, c.cost, c.maxCount, c.restCount), c.expected) << c.limit;

  // The level goes in with each call, but only the first text has a place for it. No listener is
  // registered here, so these tips are read from the queue, in the order of the calls.
  UIPreBattleModel::ShowEnterTips(UIPreBattleModel::kLevelTooLow, 30);
  UIPreBattleModel::ShowEnterTips(UIPreBattleModel::kNoVitality, 30);
  UIPreBattleModel::ShowEnterTips(UIPreBattleModel::kNoAttempts, 30);
  EXPECT_EQ(Tips(), (std::vector<std::string>{"level 30", "no vitality", "no attempts"}));
}

TEST_F(PreBattleModelTest, RecommendationReadsLevelOutfitsAndRoleCount) {
  auto model = VModel::New<UIPreBattleModel>();
  // The enemies must be set before SetReconmend: a level of 0 in the string asks for their
  // average, which is worked out during that call.
  model->EnemyIDs = {10001, 10002};
  model->SetReconmend("0|501_502|3");
  EXPECT_EQ(model->ReconmendLevel, 11);  // floor((10 + 13) / 2)
  EXPECT_EQ(model->ReconmendClothes, (std::vector<int>{501, 502}));
  EXPECT_EQ(model->ReconmendRoleNum, 3);

  auto plain = VModel::New<UIPreBattleModel>();
  // Parts missing after the level keep their defaults: the outfits stay unset, which differs from
  // an empty list, and the role count is 0.
  plain->SetReconmend("35");
  EXPECT_EQ(plain->ReconmendLevel, 35);
  EXPECT_FALSE(plain->ReconmendClothes.has_value());
  EXPECT_EQ(plain->ReconmendRoleNum, 0);

  auto none = VModel::New<UIPreBattleModel>();
  none->SetReconmend("");
  EXPECT_EQ(none->ReconmendLevel, 0);
  EXPECT_FALSE(none->ReconmendClothes.has_value());

  // Without enemies the average has nothing to average: level 0, not a division by zero.
  auto empty = VModel::New<UIPreBattleModel>();
  empty->SetReconmend("x");
  EXPECT_EQ(empty->ReconmendLevel, 0);
}

TEST_F(PreBattleModelTest, MainStageGathersItsRow) {
  // AssistRole pairs are position_role with positions counted from 1: "2_3" puts 3 in slot index
  // 1, "5_4" puts 4 in index 4, and "7_5" lies beyond the six slots.
  Stages({{{"Id", 101}, {"Type", 0}, {"Chapter", 1}, {"Title", 7001}, {"Diffculty", 1}, {"Cost", 6},
           {"DailyLimit", 3}, {"Round", 2}, {"StarCondition", "1|2|3"}, {"WinCondition", "1_2|3"},
           {"NpcDisplay", "10001|10002"}, {"NpcSet", ""}, {"FirstDropDisplay", "900|901"}, {"DropDisplay", "902"},
           {"AssistRole", "2_3|7_5|5_4"}, {"LimitRoleId", "2"}, {"SweapDrop", "1_1"}, {"AvoidSpoil", 1}}});
  // Being unreported makes this a first clear, so the drops come from FirstDropDisplay, 900 and
  // 901, and not from DropDisplay's 902.
  auto model = VModel::New<UIPreBattleModel>(Stage(101, false));
  EXPECT_EQ(model->EnterType, FightType::Cave);
  EXPECT_EQ(model->TitleTxt, "Cave");
  EXPECT_TRUE(model->IsFirstDrop);
  EXPECT_TRUE(model->HideEnemy);
  EXPECT_EQ(model->StarCondIDs, (std::vector<int>{1, 2, 3}));
  // The bar separates groups and the underscore the ids within one, so "1_2|3" becomes {1, 2} and
  // {3}.
  EXPECT_EQ(model->WinCondIDs, (std::vector<std::vector<int>>{{1, 2}, {3}}));
  EXPECT_TRUE(model->FailCondIDs.empty());
  EXPECT_EQ(model->DropShowIDs, (std::vector<int>{900, 901}));
  // Position 7 has no slot: skipped, the others kept.
  EXPECT_EQ(model->AssistantRolePos, (std::array<int, 6>{0, 3, 0, 0, 4, 0}));
  EXPECT_EQ(model->MustRoleIds, (std::vector<int>{2}));
  EXPECT_EQ(model->CostVatality, 6);
  EXPECT_EQ(model->TotalWave, 2);
  // A stage the server did not report has every attempt left.
  EXPECT_EQ(model->MaxCount, 3);
  EXPECT_EQ(model->RestCount, 3);
  // DoSweep and DoStart are callables held by the model; as a condition they tell whether the
  // action is offered at all.
  EXPECT_TRUE(model->DoSweep);
  EXPECT_TRUE(model->DoStart);
}

TEST_F(PreBattleModelTest, LinkedStagesShowTheirWaves) {
  // LinkId names the stage whose waves lead into this one. 201 has none, 202 points to 201, and
  // 203 holds text that is no id.
  Stages({{{"Id", 201}, {"Round", 3}, {"LinkId", ""}},
          {{"Id", 202}, {"Round", 5}, {"LinkId", "201"}},
          {{"Id", 203}, {"Round", 4}, {"LinkId", "x"}}});
  ChapterService::Create();
  auto first = Stage(201);
  first->FightResult.MaxWave = 2;
  auto model = VModel::New<UIPreBattleModel>(first);
  EXPECT_EQ(model->MaxWave, 2);
  // Without a linked stage there are no waves to carry over, so RestWave stays 0 although Round is
  // 3.
  EXPECT_EQ(model->RestWave, 0);

  auto unplayed = VModel::New<UIPreBattleModel>(Stage(201));
  EXPECT_EQ(unplayed->MaxWave, 1) << "at least one";

  // The first stage is unknown to the chapter service: all waves left.
  auto second = VModel::New<UIPreBattleModel>(Stage(202));
  EXPECT_EQ(second->RestWave, 5);
  // An unreadable link is treated like an unknown stage: the full Round of 4 is left.
  auto garbled = VModel::New<UIPreBattleModel>(Stage(203));
  EXPECT_EQ(garbled->RestWave, 4);
}

TEST_F(PreBattleModelTest, DailyCostIsNeverNegativeNorNineHundredNinetyNine) {
  DailyStageDB::Create();
  DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 1}, {"Cost", 0}}, {{"Id", 2}, {"Cost", 8}}}}});
  // The arguments are the stage id, its stars, the daily limit and the attempts left; an empty
  // star list is accepted.
  EXPECT_EQ(VModel::New<UIPreBattleModel>(1, std::vector<bool>{}, 3, 1)->CostVatality, 0);
  auto daily = VModel::New<UIPreBattleModel>(2, std::vector<bool>{true, true, true}, 3, 1);
  EXPECT_EQ(daily->CostVatality, 8);
  EXPECT_EQ(daily->EnterType, FightType::Daily);
  EXPECT_EQ(daily->MaxCount, 3);
  EXPECT_EQ(daily->RestCount, 1);
  EXPECT_TRUE(daily->DoSweep);
}

// A multi-sweep then a single sweep before the first's answer is one request: the attempts left drop only
// with the answer, so the second would be sent on a count the server no longer has.
TEST_F(PreBattleModelTest, ASweepTappedAgainBeforeItsAnswerSendsNothing) {
  auto net = NetworkManager::Create(true);
  MainThreadDispatcher::Create(true);
  DailyMissionService::Create();
  DailyStageDB::Create();
  DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 2}, {"Cost", 8}}}}});
  auto daily = VModel::New<UIPreBattleModel>(2, std::vector<bool>{true, true, true}, 3, 3);
  ASSERT_TRUE(daily->DoSweep);
  // Takes all three attempts, and the 100 vitality covers the cost of 24, so only the pending
  // answer can hold back the next call.
  daily->DoSweep(3);
  daily->DoSweep(1);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_DAILY_FAST), 1);
  // The answer's body is empty, so the amount taken off comes from the sweep that was asked for: 3
  // - 3 leaves 0.
  net->Receive(LOGIC_MSG_L2C_DAILY_FAST, l2c_daily_fast().SerializeAsString());
  driver.Step();
  EXPECT_EQ(daily->RestCount, 0);
}

// The attempts left a server names are lowered by a sweep held to the int's range.
TEST_F(PreBattleModelTest, ASweepLowersTheAttemptsLeftHeldToTheIntsRange) {
  auto net = NetworkManager::Create(true);
  MainThreadDispatcher::Create(true);
  DailyMissionService::Create();
  DailyStageDB::Create();
  // A cost of 0 keeps vitality out of the way, so the attempts alone are under test.
  DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 2}, {"Cost", 0}}}}});
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // Taking 1 from the smallest int would overflow, so kMin stays kMin. Zero is no floor: -1
  // becomes -2.
  for (const auto& [rest, left] : std::vector<std::pair<int, int>>{{kMin, kMin}, {-1, -2}, {1, 0}, {kMax, kMax - 1}}) {
    auto daily = VModel::New<UIPreBattleModel>(2, std::vector<bool>{true, true, true}, 3, rest);
    // The sweep is offered even with a negative number of attempts left; the model does not hide
    // it on that count.
    ASSERT_TRUE(daily->DoSweep);
    daily->DoSweep(1);
    net->Receive(LOGIC_MSG_L2C_DAILY_FAST, l2c_daily_fast().SerializeAsString());
    driver.Step();
    EXPECT_EQ(daily->RestCount, left) << rest;
  }
}

TEST_F(PreBattleModelTest, PurchaseOfferTakesThePriceOfTheNextPurchase) {
  ConstantDB::Create();
  // BuyCount is the number of purchases still left, so the price index is the number of prices
  // minus it: 4 left gives index 0 and 10, 1 left gives index 3 and 40. 9 left would give -5,
  // which names no price.
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "StagePurchaseCost"}, {"ValueStr", "10|20|30|40"}}}}});
  Stages({{{"Id", 101}, {"Type", 0}, {"DailyLimit", 3}}});
  ListenImmediate();
  struct Case {
    int buyCount;
    std::string tip;
  } cases[] = {
      {4, "buy for 10"},
      {1, "buy for 40"},
      {0, "no attempts"},  // nothing left to buy
      {9, "no attempts"},  // more purchases than prices: no price to ask
  };
  for (const auto& c : cases) {
    PopupMessageManager::needShows.clear();
    immediate.clear();
    auto stage = Stage(101);
    // With no attempts left, starting leads to the purchase offer instead of the battle.
    stage->FightResult.RemainingCount = 0;
    stage->BuyCount = c.buyCount;
    auto model = VModel::New<UIPreBattleModel>(stage);
    model->DoStart(false);
    EXPECT_EQ(Tips(), (std::vector<std::string>{c.tip})) << c.buyCount;
  }

  // Confirming without the diamonds says so and sends nothing.
  PopupMessageManager::needShows.clear();
  immediate.clear();
  auto stage = Stage(101);
  stage->BuyCount = 4;
  auto model = VModel::New<UIPreBattleModel>(stage);
  model->DoStart(false);
  ASSERT_EQ(immediate.size(), 1u);
  EXPECT_EQ(immediate[0]->type, PanelType::SmallTip);
  // Argument 3 of the offer is the action behind its confirm button, while argument 0 is the text
  // that Tips() reads.
  const auto* confirm = immediate[0]->Get<CallBack<>>(3);
  ASSERT_NE(confirm, nullptr);
  (*confirm)();
  const auto tips = Tips();
  // Searched for rather than compared with the whole list, because the offer "buy for 10" is still
  // in immediate.
  EXPECT_NE(std::find(tips.begin(), tips.end(), "no diamonds"), tips.end());
}

// A multi-tower level: its deep-dream row's title and drops, its own texts, no stars, counts or sweep; first
// drops while the tower's furthest stage lies below it; the start asks for nothing else.
TEST_F(PreBattleModelTest, AMultiTowerLevelTakesItsRowAndItsLevelsTexts) {
  DeepDreamStageDataDB::Create();
  DeepDreamStageDataDB::gi()->Init(json{{"DeepDreamStageData",
      {{{"Id", 31}, {"Title", 7001}, {"DropShow", "4|5"}, {"LimitRoleId", "2|3"}}}}});
  MultiTowerService::Create();
  TowerLevelInfo level;
  level.IsIndividual = false;
  level.StageID = 31;
  // Desc is a text id, looked up in the fixture's table, hence the expected "no attempts" as the
  // description.
  level.Desc = 2064;
  level.WinCondition = "1";
  // The boundary for level 31: a furthest stage of 30 still gives first drops, 31 itself no longer
  // does. It is set before the model is built from it.
  for (int furthest : {30, 31}) {
    MultiTowerService::gi()->MaxStageId = furthest;
    auto model = TowerPreBattleModel(level);
    EXPECT_EQ(model->EnterType, FightType::MultiTower);
    EXPECT_EQ(model->TeamType, 3);
    EXPECT_EQ(model->TitleTxt, "Cave");
    EXPECT_EQ(model->DescTxt, "no attempts");
    EXPECT_EQ(model->DropShowIDs, (std::vector<int>{4, 5}));
    EXPECT_EQ(model->MustRoleIds, (std::vector<int>{2, 3}));
    EXPECT_EQ(model->IsFirstDrop, furthest < 31) << furthest;
    EXPECT_EQ(model->CostVatality, 0);
    EXPECT_FALSE(model->ShowStar);
    // 0 means no daily limit, as in the entry check, so the start is offered without any attempts.
    EXPECT_EQ(model->MaxCount, 0);
    EXPECT_FALSE(model->DoSweep);
    EXPECT_TRUE(model->DoStart);
  }
}

}  // namespace
}  // namespace varel::game
