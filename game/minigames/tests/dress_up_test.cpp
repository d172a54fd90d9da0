// The dress-up challenge's rules: tag texts, the rank, the wardrobe with its drawn extras, the thresholds,
// the countdown and the server's answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "config/constant_db.h"
#include "config/item_equip_db.h"
#include "config/tables/minigame_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/base/random.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/inventory_service.h"
#include "game/minigames/mini_game_cloth_change_manager.h"
#include "game/minigames/mini_game_cloth_change_service.h"
#include "game/minigames/mini_game_cloth_change_view.h"
#include "game/minigames/minigames_joins.h"
#include "config/item_db.h"
#include "config/tables/outfit_tables.h"
#include "config/text_db.h"
#include "core/text_localization.h"
#include "engine/loop/time.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/mini_game_outfit.h"
#include "ui/widgets/loop_scroll_list.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

// One ItemEquip row. The tags are written as tag_value pairs joined by '|', so "5_4|7_8" gives 4
// for tag 5 and 8 for tag 7.
json Piece(int id, int position, const std::string& tags, int role = 1) {
  return {{"Id", id}, {"RoleId", role}, {"Position", position}, {"TagAttr", tags}};
}

// Sets up the challenge's manager with small equipment and constant tables, and records its
// messages by name. A test adds its own stages with Stages, starts one, and plays the server with
// Answer.
class DressUpTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The inventory is static, so it is cleared before and after a test.
    InventoryService::EquipItemInventory.Clear();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    MiniGameClothChangeService::Create();
    ClothEquipping::Create();
    DressStageDataDB::Create();
    ItemEquipDB::Create();
    ConstantDB::Create();
    // 11 to 16 carry tags for scoring. 15 sits at position 9, outside the wardrobe's slots, and 16
    // belongs to role 2, so both test what is left out. 21 to 26 have no tags and serve as extras.
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {Piece(11, 1, "3_25"), Piece(12, 2, "5_4|7_8"), Piece(13, 3, "1_5"),
                                   Piece(14, 4, "2_5"), Piece(15, 9, "3_50"), Piece(16, 2, "5_10", 2),
                                   Piece(21, 1, ""), Piece(22, 2, ""), Piece(23, 3, ""), Piece(24, 4, ""),
                                   Piece(25, 5, ""), Piece(26, 6, "")}}});
    // Lists the wardrobe draws extras from. ExB mixes in entries that are not ids, x and 0, and
    // piece 11, which a test may own; ExC holds a single id.
    ConstantDB::gi()->Init(json{{"Constant",
                                 {{{"Id", "ExA"}, {"ValueStr", "21|22|23|24|25"}},
                                  {{"Id", "ExB"}, {"ValueStr", "21|22|x|0|11"}},
                                  {{"Id", "ExC"}, {"ValueStr", "26"}}}}});
    manager = MiniGameClothChangeManager::Create(true);
    // The name is captured by value, as the loop variable is gone by the time the message comes.
    for (const char* name : {"MINIGAME_CLOTH_CHANGE", "MINIGAME_CLOTHCHANGE_FINISH",
                             "MINIGAME_CLOTHCHANGE_FINISHNORESULT", "MINIGAMECOUNTDOWN"})
      Messenger::AddEventListener(name, CallBack<>([this, name] { events.push_back(name); }));
  }
  void TearDown() override {
    InventoryService::EquipItemInventory.Clear();
    GameTest::TearDown();
  }
  // Fills the stage table. It is called before InitMiniGame, which looks its stage up there by id.
  void Stages(json rows) { DressStageDataDB::gi()->Init(json{{"DressStageData", rows}}); }
  // A reward is given as type, id and count. The star is unsigned as in the message, so that
  // values past the signed range can be sent.
  void Answer(unsigned star, std::vector<std::tuple<int, int, int>> rewards) {
    l2c_send_minigame_cloth_success reply;
    for (auto [type, id, count] : rewards) {
      auto* reward = reply.add_rewards();
      reward->set_etype(static_cast<GameElementType>(type));
      reward->set_nid(id);
      reward->set_ncount(count);
    }
    reply.set_star(star);
    net->Receive(LOGIC_MSG_L2C_MINIGAME_CLOTHCHANGING_SUCCESS, reply.SerializeAsString());
    driver.Step();
  }
  int Count(const std::string& name) const { return static_cast<int>(std::count(events.begin(), events.end(), name)); }
  // Writes the piece straight into the slot of its Position, which does not rescore: a test that
  // checks the rank calls CalculateRank afterwards. The id must have an ItemEquip row, since the
  // row is read without a check.
  std::shared_ptr<EquipItem> Wear(int id) {
    auto row = ItemEquipDB::gi()->GetDataById(id);
    auto record = std::make_shared<EquipItem>(id, 1, 0, 1, 0, 1);
    manager->MiniGameRoleEquipping[row->Position] = record;
    return record;
  }

  engine::Ref<NetworkManager> net;
  engine::Ref<MiniGameClothChangeManager> manager;
  std::vector<std::string> events;
};

TEST(DressUpTags, TagTextsReadPairsAndSkipWhatIsNotOne) {
  // In the third text "4" and "0_7" are dropped, but "2_x" keeps tag 2 with a value of 0, and the
  // later 3_9 replaces 3_1. In "8_1_5" the third part is ignored.
  const std::pair<const char*, std::vector<std::pair<int, int>>> cases[] = {
      {"3_20|5_10", {{3, 20}, {5, 10}}},
      {"", {}},
      {"4|0_7|2_x|3_1|3_9", {{2, 0}, {3, 9}}},  // no '_', tag 0, a bad number, a repeat
      {"8_1_5", {{8, 1}}},
  };
  for (const auto& [text, want] : cases) {
    std::vector<std::pair<int, int>> got;
    for (const auto& [tag, value] : MiniGameClothChangeManager::TagStrProcess(text)) got.emplace_back(tag, value);
    EXPECT_EQ(got, want) << text;
  }
}

TEST(DressUpDraws, DistinctDrawsStayInTheirRangeAndNeverOutnumberIt) {
  // The draws come from a shared generator, so a fixed seed makes a failure repeatable.
  engine::SharedRandom().InitState(7);
  for (int round = 0; round < 20; ++round) {
    // With the last two flags false the range holds its lower bound and not its upper: 0 to 4. The
    // call further down sets both, which turns the bounds round: from (1, 3) come 2 and 3.
    auto values = MiniGameClothChangeManager::GetRandom(0, 5, 3, true, false, false);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(std::set<int>(values.begin(), values.end()).size(), 3u);
    for (int v : values) EXPECT_TRUE(v >= 0 && v < 5) << v;
  }
  // Bounds: (1, 3] with repeats allowed; a range of two asked for five distinct values gives two.
  for (int v : MiniGameClothChangeManager::GetRandom(1, 3, 10, false, true, true)) EXPECT_TRUE(v == 2 || v == 3);
  // Only 0 and 1 exist, so a search for five distinct values must give up at two instead of
  // drawing for ever.
  EXPECT_EQ(MiniGameClothChangeManager::GetRandom(0, 2, 5, true, false, false).size(), 2u);
  EXPECT_TRUE(MiniGameClothChangeManager::GetRandom(4, 4, 1, true, false, false).empty());
}

TEST_F(DressUpTest, TheRankSumsTagsUpToWhatIsWantedAndTakesOffCappedPenalties) {
  struct Case {
    const char* best;
    const char* worst;
    std::vector<int> worn;
    float rank;
    std::vector<int> improve;
  };
  // The rank is 100 * (earned - penalty) / wanted. In the first row tag 3 earns 20 of its 25, tag
  // 5 earns 4, and tag 7 takes off 5 of its 8: 19 of 30, or 63.3. Tag 5 fell short of 10, so it is
  // the one to improve. The fourth row earns 5 + 20 of 25. Improvable tags come in ascending
  // order.
  const Case cases[] = {
      {"3_20|5_10", "7_5", {11, 12}, 19.f * 100.f / 30.f, {5}},  // 20 (capped) + 4 - 5 (capped)
      {"", "7_5", {11, 12}, 0, {}},                               // no best tags: 0 whatever is worn
      {"1_30", "2_5", {14}, -5.f * 100.f / 30.f, {1}},           // below 0
      {"1_5|3_20", "", {13, 11}, 100, {}},
      {"5_4|6_1", "", {}, 0, {5, 6}},
  };
  json rows = json::array();
  // Ids run from 1 in the order of the cases, to match the stage counter below.
  for (const Case& c : cases) rows.push_back({{"Id", rows.size() + 1}, {"BestScore", c.best}, {"WorstScore", c.worst}});
  Stages(rows);
  int stage = 0;
  for (const Case& c : cases) {
    manager->InitMiniGame(++stage);
    // The pieces go on after the start, since InitMiniGame sets up the outfit itself.
    for (int id : c.worn) Wear(id);
    manager->CalculateRank();
    EXPECT_FLOAT_EQ(manager->ResultRank(), c.rank) << c.best << " / " << c.worst;
    EXPECT_EQ(manager->NeedToImproveTags, c.improve) << c.best;
  }
  // Five cases with one start and one CalculateRank each make 10; Wear raises nothing.
  EXPECT_EQ(Count("MINIGAME_CLOTH_CHANGE"), 10) << "one at each start, one per rescoring";
}

TEST_F(DressUpTest, TheChallengeStartsFromTheStoryOutfitAndWearingThroughTheCellsRescores) {
  Stages(json::array({{{"Id", 1}, {"BestScore", "3_20|5_10"}, {"WorstScore", "7_5"}, {"Countdown", 0}}}));
  auto story = std::make_shared<EquipItem>(11, 1, 0, 1, 0, 1);
  ClothEquipping::gi()->AVGRoleEquipping[1][1] = story;
  manager->InitMiniGame(1);
  EXPECT_EQ(manager->MiniGameRoleEquipping[1], story) << "shared, not copied";
  // Piece 11 alone earns the 20 wanted of tag 3 and nothing of tag 5: 20 of 30, with no penalty.
  EXPECT_FLOAT_EQ(manager->ResultRank(), 20.f * 100.f / 30.f);
  // The cells write the piece and then call Changed, which makes the manager score again. Piece 12
  // adds 4 for tag 5 but costs 5 for tag 7, so the rank falls from 66.7 to 63.3.
  MiniGameOutfit::worn[2] = std::make_shared<EquipItem>(12, 1, 0, 1, 0, 1);
  MiniGameOutfit::Changed();
  EXPECT_FLOAT_EQ(manager->ResultRank(), 19.f * 100.f / 30.f);
  // A new challenge starts with the eight tags selected, so the filter hides no tagged piece.
  EXPECT_EQ(manager->SelectTagList, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(DressUpTest, AnUnknownStageIsLoggedAndSetsUpNothingBeyondTheOutfit) {
  manager->InitMiniGame(99);
  // The text is compared as logged, with its two spaces before the id.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "换装小游戏对应ID在表里找不到:  99"));
  EXPECT_EQ(Count("MINIGAME_CLOTH_CHANGE"), 0);
  EXPECT_TRUE(manager->BestScoreDic().empty());
}

TEST_F(DressUpTest, TheWardrobeHoldsOwnedPiecesOfRoleOneAndDrawsOneTwoThreeExtras) {
  // Owned: 11 (role 1), 16 (role 2: left out), 15 (position 9: left out), 21 (also listed under A and B).
  for (int id : {11, 16, 15, 21}) InventoryService::EquipItemInventory[id] = std::make_shared<EquipItem>(id, 3, 1, 1, 0, 1);
  // Kept to compare by pointer: listing 21 among the extras too must not swap the owned record for
  // a new one.
  auto owned21 = InventoryService::EquipItemInventory[21];
  // Extras are drawn when the stage names exactly three keys. Stage 2 has two and gets none; stage
  // 3 has three, one of them unknown.
  Stages(json::array({{{"Id", 1}, {"ExtraCloth", "ExA|ExB|ExC"}}, {{"Id", 2}, {"ExtraCloth", "ExA|ExB"}},
                      {{"Id", 3}, {"ExtraCloth", "ExA|Missing|ExC"}}}));
  engine::SharedRandom().InitState(3);
  manager->InitMiniGame(1);
  std::set<int> extras;
  int owned = 0;
  for (int slot = 0; slot < 7; ++slot)
    for (const auto& [id, record] : *manager->itemEquipInv[slot]) {
      EXPECT_EQ(manager->itemEquipInv[slot] && slot == ItemEquipDB::gi()->GetDataById(id)->Position, true) << id;
      // The amount tells the two apart: owned records were made with 3, while an extra has 0.
      if (record->amount == 0) extras.insert(id);
      else ++owned;
    }
  // 11 and 21. Piece 16 is of another role and 15 has no slot, so neither arrives although both
  // are owned.
  EXPECT_EQ(owned, 2);
  EXPECT_EQ((*manager->itemEquipInv[1])[21], owned21) << "an owned piece keeps its owned record";
  EXPECT_TRUE(extras.count(26)) << "C holds one id: taken whole";
  EXPECT_TRUE(extras.count(22)) << "B holds 22 once 21 and 11 (owned) and the bad ids are passed over";
  // A's list (22..25 once 21 is owned) gives three distinct ids; 22 may come from both lists but is one piece.
  int fromA = 0;
  for (int id : {22, 23, 24, 25}) fromA += extras.count(id);
  EXPECT_GE(fromA, 3);
  // A gives three, B gives 22 and C gives 26. That is five pieces, or four when A has drawn 22 as
  // well.
  EXPECT_LE(extras.size(), 5u);

  // The start also builds the wardrobe anew: the extras of stage 1 must be gone from it.
  manager->InitMiniGame(2);  // two keys: no extras
  for (int slot = 1; slot < 7; ++slot)
    for (const auto& [id, record] : *manager->itemEquipInv[slot]) EXPECT_NE(record->amount, 0) << id;
  manager->InitMiniGame(3);  // a missing key gives nothing of its own
  EXPECT_TRUE(manager->itemEquipInv[6]->count(26));
}

TEST_F(DressUpTest, StandardKeysSetTheirThresholdAndTheOthersKeepTheLastChallengesValues) {
  // The keys count down from the top grade: key 1 sets the last threshold and key 4 the first, so
  // "1_95|2_70|3_50|4_10" becomes 10, 50, 70, 95.
  Stages(json::array({{{"Id", 1}, {"Standard", "1_95|2_70|3_50|4_10"}}, {{"Id", 2}, {"Standard", "1_90"}},
                      {{"Id", 3}, {"Standard", ""}}}));
  // The values before any challenge has set its own.
  EXPECT_EQ(manager->RankInterval, (std::array<int, 4>{0, 60, 80, 100}));
  manager->InitMiniGame(1);
  EXPECT_EQ(manager->RankInterval, (std::array<int, 4>{10, 50, 70, 95}));
  manager->InitMiniGame(2);
  // Key 1 turns 95 into 90; the other three are still those of stage 1.
  EXPECT_EQ(manager->RankInterval, (std::array<int, 4>{10, 50, 70, 90}));
  manager->InitMiniGame(3);
  EXPECT_EQ(manager->RankInterval, (std::array<int, 4>{10, 50, 70, 90}));
}

TEST_F(DressUpTest, TheCountdownRunsOnScaledTimeFreezesInAGuideAndEndsOnTheFirstFrameAtZero) {
  // A Countdown of 0 means no limit, not an end at once. Stage 1 gets one second.
  Stages(json::array({{{"Id", 1}, {"Type", 1}, {"Countdown", 1}}, {{"Id", 2}, {"Countdown", 0}}}));
  auto guide = PlayerGuideManager::Create(true);
  manager->InitMiniGame(2);
  driver.Step(5);
  EXPECT_EQ(Count("MINIGAMECOUNTDOWN"), 0) << "no time limit";

  manager->InitMiniGame(1);
  EXPECT_FLOAT_EQ(manager->FullCountDown, 1);
  guide->inGuideProgressing = true;
  driver.Step(5);
  EXPECT_FLOAT_EQ(manager->CountDown, 1) << "frozen while a guide step runs";
  guide->inGuideProgressing = false;
  driver.Step(10);  // 10 frames of 0.1 s bring it to 0 or just above
  // Whether ten steps of 0.1 land on 0 or just above it depends on float rounding. The check here
  // holds in both cases, and the two frames below are enough to reach the end in both.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR), 0);
  driver.Step(2);
  // Reaching zero submits the outfit without a click, and it does so once.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR), 1);
  const int ticks = Count("MINIGAMECOUNTDOWN");
  driver.Step(3);
  EXPECT_EQ(Count("MINIGAMECOUNTDOWN"), ticks) << "the countdown stopped with the end";
}

TEST_F(DressUpTest, TheAnswerSumsItsRewardsSetsTheServerRankAndRaisesTheStageTypesEvent) {
  Stages(json::array({{{"Id", 1}, {"Type", 0}}, {{"Id", 2}, {"Type", 1}}, {{"Id", 3}, {"Type", 4}}}));
  manager->InitMiniGame(1);
  // Put on in the order 12, 11, while the request must list slot 1 before slot 2.
  Wear(12);
  Wear(11);
  manager->EndGame();
  c2l_minigame_cloth_star sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR)));
  EXPECT_EQ(sent.id(), 1u);
  EXPECT_EQ(sent.level(), 0u);
  EXPECT_EQ(std::vector<int>(sent.cloth_id().begin(), sent.cloth_id().end()), (std::vector<int>{11, 12}))
      << "in slot order";
  // Items add up under their id: 2 + 2 = 4 for 12. Coins go to key 0 whatever id they carry, so 50
  // and 30 make 80, and the diamonds are left out. The star lies past the signed range and must
  // not turn negative.
  Answer(3000000000u, {{GAME_ELE_T_ITEM, 12, 2}, {GAME_ELE_T_COIN, 0, 50}, {GAME_ELE_T_ITEM, 12, 2},
                       {GAME_ELE_T_DIAMOND, 0, 9}, {GAME_ELE_T_COIN, 3, 30}});
  EXPECT_EQ(manager->RewardDic, (std::map<int, int>{{0, 80}, {12, 4}}));
  EXPECT_EQ(manager->ServerRank(), MiniGameClothChangeManager::kPerfectRank) << "past a perfect rank: perfect";

  manager->InitMiniGame(2);
  manager->EndGame();
  Answer(85, {});
  manager->InitMiniGame(3);
  manager->EndGame();
  Answer(40, {});
  // Stage 3 raises no event, but its answer is stored all the same.
  EXPECT_EQ(manager->ServerRank(), 40u);
  EXPECT_EQ(Count("MINIGAME_CLOTHCHANGE_FINISH"), 1);
  EXPECT_EQ(Count("MINIGAME_CLOTHCHANGE_FINISHNORESULT"), 1) << "a type other than 0 and 1 raises nothing";
}

// Adding two ints past their range is undefined in C++, so the sums must stop at the edge. Both
// ways of summing are checked: the manager's on an answer and the one in
// MiniGameClothChangeReward.
TEST_F(DressUpTest, TheAnswersRewardSumsStopAtTheIntsEdges) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  Stages(json::array({{{"Id", 1}, {"Type", 0}}}));
  struct Case {
    int first, second, want;  // two rewards of one item, then of gold
  };
  // The largest and the smallest int add up to -1 exactly, so that case must not be cut. Zero sums
  // keep their key: {0, 0} still leaves entries for gold and for the item.
  for (auto c : {Case{kMax, kMax, kMax}, Case{kMin, kMin, kMin}, Case{kMax, kMin, -1}, Case{-1, 0, -1}, Case{0, 0, 0},
                 Case{kMax, 1, kMax}, Case{2, 3, 5}}) {
    SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.second));
    // Each case starts its own challenge and expects the sums of its own answer, nothing carried
    // over.
    manager->InitMiniGame(1);
    manager->EndGame();
    Answer(70, {{GAME_ELE_T_ITEM, 12, c.first}, {GAME_ELE_T_ITEM, 12, c.second}, {GAME_ELE_T_COIN, 0, c.first},
                {GAME_ELE_T_COIN, 0, c.second}});
    EXPECT_EQ(manager->RewardDic, (std::map<int, int>{{0, c.want}, {12, c.want}}));
    MiniGameClothChangeReward reward;
    reward.reward = {{1, {{ResourceType::None, 7, c.first}, {ResourceType::None, 7, c.second}}}};
    EXPECT_EQ(reward.GetRewradDic(), (std::map<int, int>{{7, c.want}}));
  }
}

// A server's extreme ranks: the speech game's standard score is built on the rank, a share of a perfect one.
TEST_F(DressUpTest, TheServerRankIsHeldToAPerfectOne) {
  Stages(json::array({{{"Id", 1}, {"Type", 0}}}));
  const unsigned perfect = MiniGameClothChangeManager::kPerfectRank;
  // The values from 2^31 up would be negative if read as int and so slip under a plain upper
  // bound. They are expected at the top, not at 0.
  const struct {
    unsigned star, rank;
  } cases[] = {{0, 0}, {80, 80}, {perfect, perfect}, {perfect + 1, perfect}, {INT32_MAX, perfect},
               {0x80000000u, perfect} /* INT_MIN's bits */, {UINT32_MAX, perfect} /* -1's */};
  for (const auto& c : cases) {
    manager->InitMiniGame(1);
    manager->EndGame();
    Answer(c.star, {});
    EXPECT_EQ(manager->ServerRank(), c.rank) << c.star;
  }
}

TEST_F(DressUpTest, AnErrorAnswerCallsBackOnceWithNoRewardsAndTheStoredRank) {
  Stages(json::array({{{"Id", 1}, {"Type", 0}}}));
  manager->InitMiniGame(1);
  manager->EndGame();
  // A good answer first, so that there are rewards to clear and a rank to keep.
  Answer(70, {{GAME_ELE_T_ITEM, 5, 1}});
  manager->EndGame();
  // The error comes under the id of the request, not under that of the reply.
  net->ReceiveError(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR);
  driver.Step();
  EXPECT_TRUE(manager->RewardDic.empty());
  EXPECT_EQ(manager->ServerRank(), 70u);
  // One for the good answer and one for the error: the screen still hears that the challenge is
  // over.
  EXPECT_EQ(Count("MINIGAME_CLOTHCHANGE_FINISH"), 2);
}

TEST(DressUpRewards, GroupsStampTheirTypeAndOnlyItemsAndCoinsAreSummed) {
  MiniGameClothChangeReward reward;
  // The items are built without a type and take it from the number of their group. Groups 1 and 3
  // are summed, as items and coins; the 100 in group 5 are not, so id 7 ends at 2 + 3 = 5.
  reward.reward = {{1, {{ResourceType::None, 7, 2}, {ResourceType::None, 7, 3}}},
                   {3, {{ResourceType::None, 0, 10}}},
                   {5, {{ResourceType::None, 7, 100}}}};
  EXPECT_EQ(reward.GetRewradDic(), (std::map<int, int>{{0, 10}, {7, 5}}));
  EXPECT_EQ(reward.reward[2].items[0].type, static_cast<ResourceType>(5));
  // Empty slots are null in the outfit and are skipped; the ids keep slot order, 9 before 3, and
  // are not sorted.
  MiniGameClothChangeServiceData data(4, {nullptr, std::make_shared<EquipItem>(9, 1, 0, 1, 0, 1), nullptr,
                                          std::make_shared<EquipItem>(3, 1, 0, 1, 0, 1)});
  EXPECT_EQ(data.equips, (std::vector<int>{9, 3}));
}

TEST(DressUpGauge, GradesAreInclusiveAtTheBottomAndExcellentOnlyAtItsThreshold) {
  // With thresholds 0, 0.6, 0.8 and 1 a ratio takes the grade of the last one it reaches: 0.6 is
  // already 1 and 0.79999 still 1. The top grade has a small tolerance above: 1.00005 counts as 1,
  // while 1.0002 and anything negative give -1, no grade.
  const std::pair<float, int> cases[] = {{0, 0},        {0.59f, 0}, {0.6f, 1},     {0.79999f, 1}, {0.8f, 2},
                                         {0.99995f, 2}, {1, 3},     {1.00005f, 3}, {1.0002f, -1}, {1.2f, -1},
                                         {-0.2f, -1}};
  for (auto [ratio, grade] : cases) EXPECT_EQ(HeartPercentage::GradeOf(ratio, 0, 0.6f, 0.8f, 1), grade) << ratio;
}

// A new object at each call, so the tests can tell looks apart by pointer.
engine::Sprite* NewSprite() { return engine::Sprite::Create(engine::Object::New<engine::Texture2D>(4, 4), {0, 0, 4, 4}); }

float WidthOf(engine::Image* image) { return image->rectTransform()->sizeDelta().x; }

TEST_F(DressUpTest, TheGaugeWidthFollowsTheRatioItsLookOnlyTheGradesAndTheBarTurnsRedBelowThreeTenths) {
  auto* gauge = engine::GameObject::Create("Gauge", true)->AddComponent<HeartPercentage>();
  auto* fill = engine::GameObject::Create("Fill", true);
  fill->rectTransform()->sizeDelta({200, 20});
  gauge->TargetImage = fill->AddComponent<engine::Image>();
  gauge->TargetImageOriginalWidth = 200;
  gauge->HighPercentSprite = NewSprite();
  gauge->LowPercentSprite = NewSprite();
  for (int i = 0; i < 4; ++i) gauge->ResultText.push_back(engine::GameObject::Create("Label" + std::to_string(i), true));
  // Gives the index of the one label shown, -1 when none is and -2 when several are, so a label
  // left on beside the right one fails the check too.
  auto label = [&] {
    int shown = -1;
    for (size_t i = 0; i < gauge->ResultText.size(); ++i)
      if (gauge->ResultText[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown;
  };
  // The second argument is the time in seconds the width takes to get there; 0 sets it at once.
  // The width is the ratio times the original 200, here 100.
  gauge->SetPercentage(0.5f, 0);
  EXPECT_EQ(label(), 0);
  EXPECT_EQ(gauge->TargetImage->sprite(), gauge->LowPercentSprite.get());
  EXPECT_FLOAT_EQ(WidthOf(gauge->TargetImage.get()), 100);
  gauge->SetPercentage(1.2f, 0);
  EXPECT_EQ(label(), 0) << "past the excellent threshold the look stays";
  EXPECT_EQ(gauge->TargetImage->sprite(), gauge->LowPercentSprite.get());
  EXPECT_FLOAT_EQ(WidthOf(gauge->TargetImage.get()), 240) << "while the width follows";
  // The last ratio, 1.2, had no grade under the old thresholds. With 1.2 as the new top it becomes
  // excellent without another SetPercentage call.
  gauge->SetInterval(0, 0.4f, 0.5f, 1.2f);
  EXPECT_EQ(label(), 3) << "new thresholds show the last ratio again at once";
  EXPECT_EQ(gauge->TargetImage->sprite(), gauge->HighPercentSprite.get());
  // 0.9 lies between 0.5 and 1.2, so the label changes to grade 2 right away, while the width only
  // begins its way from 240 to 180.
  gauge->SetPercentage(0.9f, 1);
  EXPECT_EQ(label(), 2);
  EXPECT_FLOAT_EQ(WidthOf(gauge->TargetImage.get()), 240) << "over a second, not at once";
  driver.StepSeconds(1.2f);
  EXPECT_FLOAT_EQ(WidthOf(gauge->TargetImage.get()), 180);

  auto* bar = engine::GameObject::Create("CountDown", true)->AddComponent<CountDownBar>();
  auto* barFill = engine::GameObject::Create("Bar", true);
  barFill->rectTransform()->sizeDelta({300, 10});
  bar->BarImage = barFill->AddComponent<engine::Image>();
  bar->ClockImage = engine::GameObject::Create("Clock", true)->AddComponent<engine::Image>();
  bar->DefaultBarLength = 300;
  for (auto* sprite : {&bar->RedClockSp, &bar->BlueClockSp, &bar->RedBarSp, &bar->BlueBarSp}) *sprite = NewSprite();
  struct Case {
    float ratio;
    bool red;
    float width;
  };
  // The edge belongs to blue: 0.3 is not yet red and 0.29 is. The widths are shares of 300, so
  // 0.29 gives 87.
  for (const Case& c : {Case{0.5f, false, 150}, Case{0.3f, false, 90}, Case{0.29f, true, 87}, Case{0, true, 0}}) {
    bar->SetPercentage(c.ratio);
    EXPECT_EQ(bar->ClockImage->sprite(), (c.red ? bar->RedClockSp : bar->BlueClockSp).get()) << c.ratio;
    EXPECT_EQ(bar->BarImage->sprite(), (c.red ? bar->RedBarSp : bar->BlueBarSp).get()) << c.ratio;
    EXPECT_NEAR(WidthOf(bar->BarImage.get()), c.width, 1e-3) << c.ratio;
  }
}

TEST_F(DressUpTest, TheTagFilterOpensOnTheChallengesTagsAndOnlyItsConfirmationChangesThem) {
  Stages(json::array({{{"Id", 1}, {"Countdown", 0}}}));
  auto* view = engine::GameObject::Create("MiniGameClothChangeView", true)->AddComponent<MiniGameClothChangeView>();
  // Tag n uses index n - 1 in these arrays; tags run from 1 to 8.
  for (size_t i = 0; i < 8; ++i) {
    view->TagBtnCanvasGroups[i] = engine::GameObject::Create("Tag", true)->AddComponent<engine::CanvasGroup>();
    view->TagBtnGous[i] = engine::GameObject::Create("Check", true);
  }
  view->TagResetBtn = engine::GameObject::Create("Reset", true)->AddComponent<engine::Button>();
  view->countDownBar = engine::GameObject::Create("CountDown", true)->AddComponent<CountDownBar>();
  auto model = std::make_shared<MiniGameClothChangeViewModel>();
  model->miniGameID = 1;
  view->SetData(model);
  // Starts the challenge of the model given just before, so SetData has to come first.
  view->OnStart();
  EXPECT_FALSE(view->countDownBar->gameObject()->activeSelf()) << "a stage without a countdown";
  // Collects the selected tags and, on the way, checks that the button's alpha and its check mark
  // agree with the flag.
  auto shown = [&] {
    std::set<int> on;
    for (int tag = 1; tag <= 8; ++tag) {
      const size_t at = static_cast<size_t>(tag - 1);
      const bool selected = view->tagBtnSelected[at];
      EXPECT_EQ(view->TagBtnCanvasGroups[at]->alpha(), selected ? 1.f : 0.5f) << tag;
      EXPECT_EQ(view->TagBtnGous[at]->activeSelf(), selected) << tag;
      if (selected) on.insert(tag);
    }
    return on;
  };
  // Set after the start, which would select the eight tags again.
  manager->SelectTagList = {2, 5};
  view->OnShowTagSelectBtnClick();
  EXPECT_EQ(shown(), (std::set<int>{2, 5}));
  // The panel works on this copy; the manager's set changes on confirmation.
  EXPECT_EQ(view->tmphashSet, (std::set<int>{2, 5}));
  // A click toggles: 3 goes on and 5 goes off, so {2, 5} becomes {2, 3}.
  view->OnTagSelectPanelTagClick(3);
  view->OnTagSelectPanelTagClick(5);
  view->OnTagSelectPanelTagClick(9);  // no such button
  EXPECT_EQ(shown(), (std::set<int>{2, 3}));
  view->OnCancelTagSelectBtnClick();
  EXPECT_EQ(manager->SelectTagList, (std::set<int>{2, 5})) << "cancelled toggles are dropped";
  view->OnShowTagSelectBtnClick();
  EXPECT_EQ(shown(), (std::set<int>{2, 5})) << "reopening reads the challenge's set again";
  EXPECT_TRUE(view->TagResetBtn->interactable());
  // Reset selects every tag, which is the state without a filter, and not none.
  view->OnResetTagSelectBtnClick();
  EXPECT_EQ(shown().size(), 8u);
  EXPECT_FALSE(view->TagResetBtn->interactable()) << "nothing left to reset";
  EXPECT_EQ(manager->SelectTagList, (std::set<int>{2, 5})) << "until confirmed";
  // Takes tag 1 out of the full set, which gives reset something to do again and leaves 2 to 8 to
  // confirm.
  view->OnTagSelectPanelTagClick(1);
  EXPECT_TRUE(view->TagResetBtn->interactable());
  view->OnComfirmTagSelectBtnClick();
  EXPECT_EQ(manager->SelectTagList, (std::set<int>{2, 3, 4, 5, 6, 7, 8}));
  manager->SelectTagList = {1, 2, 3, 4, 5, 6, 7, 8};
  view->OnShowTagSelectBtnClick();
  EXPECT_FALSE(view->TagResetBtn->interactable()) << "a filter opened on every tag has nothing to reset";
}

TEST_F(DressUpTest, TheWardrobeListShowsTaggedPiecesBestFirstWithTheWornOneAtTheFront) {
  // The fixture's table is dropped for one with five pieces in a single slot, as the order within
  // a slot is under test.
  ItemEquipDB::gi()->Reset();
  ItemEquipDB::Create();
  ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                {{{"Id", 31}, {"RoleId", 1}, {"Position", 2}, {"Quality", 3}, {"TagAttr", "2_5"}},
                                 {{"Id", 32}, {"RoleId", 1}, {"Position", 2}, {"Quality", 5}, {"TagAttr", "5_1|6_2"}},
                                 {{"Id", 33}, {"RoleId", 1}, {"Position", 2}, {"Quality", 3}, {"TagAttr", "6_4"}},
                                 {{"Id", 34}, {"RoleId", 1}, {"Position", 2}, {"Quality", 1}, {"TagAttr", "2_1"}},
                                 {{"Id", 35}, {"RoleId", 1}, {"Position", 2}, {"Quality", 4}, {"TagAttr", ""}}}}});
  // The wardrobe takes its pieces from the inventory at InitMiniGame, so they must be owned before
  // it.
  for (int id : {31, 32, 33, 34, 35}) InventoryService::EquipItemInventory[id] = std::make_shared<EquipItem>(id, 1, 0, 1, 0, 1);
  Stages(json::array({{{"Id", 1}, {"BestScore", "2_10"}}}));
  manager->InitMiniGame(1);
  auto* content = engine::GameObject::Create("Content", true);
  auto* list = content->AddComponent<MiniGameSpawnItemBtn>();
  auto* loop = content->AddComponent<ui::LoopScrollList>();
  loop->cellsPerPage = 0;  // no cells: the list alone is under test
  auto ids = [&] {
    std::vector<int> out;
    for (const auto& item : list->showingList) out.push_back(item->id);
    return out;
  };
  // Called by name here, the way a message from another object reaches it; the calls below go to
  // the method directly. The argument is the slot.
  content->SendMessage("SpawnBtn", 2, true);
  // 32 has quality 5. 33 and 31 share quality 3, so the higher id goes first, and 34 with quality
  // 1 is last. 35 is left out even though the filter has every tag selected.
  EXPECT_EQ(ids(), (std::vector<int>{32, 33, 31, 34})) << "quality, then id, highest first; untagged 35 left out";
  EXPECT_EQ(loop->totalCount, 4);
  manager->MiniGameRoleEquipping[2] = InventoryService::EquipItemInventory[34];
  list->SpawnBtn(2);
  EXPECT_EQ(ids(), (std::vector<int>{34, 32, 33, 31})) << "the worn piece comes first, whatever its quality";
  // One common tag is enough: 34 and 31 have tag 2 and 32 has tag 5. 33 has tag 6 alone and drops
  // out.
  manager->SelectTagList = {2, 5};
  list->SpawnBtn(2);
  EXPECT_EQ(ids(), (std::vector<int>{34, 32, 31}));
  manager->SelectTagList = {6};
  list->SpawnBtn(2);
  EXPECT_EQ(ids(), (std::vector<int>{32, 33})) << "a worn piece without a filtered tag is not listed";
  // An empty filter means no tag is wanted, so it lists nothing; it does not stand for everything.
  manager->SelectTagList.clear();
  list->SpawnBtn(2);
  EXPECT_TRUE(list->showingList.empty());
  list->SpawnBtn(9);
  EXPECT_TRUE(list->showingList.empty()) << "no such slot";
}

TEST_F(DressUpTest, ChipsTakeTheirNameAndThePairsLookRewardCellsTheirQualityAndCount) {
  EquipTagDB::Create();
  // Tag 2 has a look of its own, while tag 9 lies past the eight known ones and has just a name.
  // Names are ids into the text table below.
  EquipTagDB::gi()->Init(json{{"EquipTag", {{{"Id", 2}, {"Name", 902}}, {{"Id", 9}, {"Name", 909}}}}});
  TextDB::Create();
  TextDB::gi()->Init(json{{"Text", {{{"Id", 902}, {"Text", "Sweet"}}, {{"Id", 909}, {"Text", "Odd"}}}}});
  ItemDB::Create();
  ItemDB::gi()->Init(json{{"Item", {{{"Id", 12}, {"Quality", 2}}}}});
  auto* chipObject = engine::GameObject::Create("Chip", true);
  auto* chip = chipObject->AddComponent<DressTagInit>();
  chip->TagBg = chipObject->AddComponent<engine::Image>();
  auto* name = engine::GameObject::Create("Name", true);
  chip->TagName = name->AddComponent<engine::Text>();
  auto* outline = name->AddComponent<engine::Outline>();
  name->AddComponent<TextLocalization>()->target = chip->TagName;
  // The one look this test binds, the one tag 2 uses; it is told by its pointer.
  chip->Sp702707 = NewSprite();
  chip->Init(2);
  EXPECT_EQ(chip->TagName->text(), "Sweet");
  EXPECT_EQ(chip->TagBg->sprite(), chip->Sp702707.get());
  EXPECT_EQ(chip->TagName->color(), engine::Color(48 / 255.f, 49 / 255.f, 102 / 255.f, 1));
  EXPECT_EQ(outline->effectColor(), engine::Color(203 / 255.f, 226 / 255.f, 1, 1));
  // The same chip is used again, so the sprite of tag 2 is still there: a tag past 8 does not
  // clear it.
  chip->Init(9);
  EXPECT_EQ(chip->TagName->text(), "Odd") << "past 8: the name only";
  EXPECT_EQ(chip->TagBg->sprite(), chip->Sp702707.get());

  auto* cellObject = engine::GameObject::Create("Cell", true);
  auto* cell = cellObject->AddComponent<ObtainMaterialBtn>();
  cell->QualityImage = cellObject->AddComponent<engine::Image>();
  cell->MatCount = engine::GameObject::Create("Count", true)->AddComponent<engine::Text>();
  auto* frame = NewSprite();
  cell->QualityImage->sprite(frame);
  // The item's Quality is the index: 12 has quality 2 and takes the third sprite.
  cell->ObtainMatQualitySP = {NewSprite(), NewSprite(), NewSprite()};
  // Id 0 is the key coins are summed under; it has no Item row and so no quality to show.
  cell->Init(0, 80);
  EXPECT_EQ(cell->QualityImage->sprite(), frame) << "coins keep the template's frame";
  EXPECT_EQ(cell->MatCount->text(), "80");
  // The cell showed 80 before, so a count of 0 must clear the text and not just leave it alone.
  cell->Init(12, 0);
  EXPECT_EQ(cell->QualityImage->sprite(), cell->ObtainMatQualitySP[2].get());
  EXPECT_EQ(cell->MatCount->text(), "") << "a count below 1 stays empty";
}

TEST_F(DressUpTest, SetCountdownByItsMessageEndsTheChallengeOnScaledTime) {
  // The stage names no Countdown, so the limit can come from the message alone.
  Stages(json::array({{{"Id", 1}, {"Type", 1}}}));
  manager->InitMiniGame(1);
  manager->gameObject()->SendMessage("SetCountdown", 2, true);
  // 19 frames of 0.1 s are 1.9 of the 2 seconds.
  driver.Step(19);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR), 0);
  engine::Time::timeScale(0);
  driver.Step(5);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR), 0) << "paused with the time scale";
  // The scale is global, so it has to go back to 1 for time to run at all. The two frames then
  // bring the total to 2.1 seconds; the five paused ones count for nothing.
  engine::Time::timeScale(1);
  driver.Step(2);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR), 1);
}

TEST_F(DressUpTest, TheResultTakesThePerfectLookOnlyAtAHundredAndListsTheRewards) {
  Stages(json::array({{{"Id", 1}, {"Type", 0}, {"BestScore", "3_20"}}}));
  ItemDB::Create();
  ItemDB::gi()->Init(json{{"Item", {{{"Id", 12}, {"Quality", 1}}}}});
  auto* root = engine::GameObject::Create("MiniGameClothChangeView", true);
  auto* view = root->AddComponent<MiniGameClothChangeView>();
  view->ResultPanel = engine::GameObject::Create("Result", true);
  view->ResultTitle = engine::GameObject::Create("Title", true)->AddComponent<engine::Image>();
  view->ResultTitleAddon1 = engine::GameObject::Create("Addon", true)->AddComponent<engine::Image>();
  view->ResultTitlePerfect = NewSprite();
  view->ResultTitleNormal = NewSprite();
  view->ResultTitleAddonPerfect = NewSprite();
  view->ResultTitleAddonNormal = NewSprite();
  view->RewardContentLocation = engine::GameObject::Create("Rewards", true)->transform();
  auto* prefab = engine::GameObject::Create("RewardCell", true);
  // The count's text sits on the cell itself, so the loop below can read it from the spawned copy
  // with GetComponent.
  prefab->AddComponent<ObtainMaterialBtn>()->MatCount = prefab->AddComponent<engine::Text>();
  prefab->SetActive(false);
  view->RewardItemPrefab = prefab;
  view->resultItemsZhuangshiXianImage = engine::GameObject::Create("Line", true);
  auto model = std::make_shared<MiniGameClothChangeViewModel>();
  model->miniGameID = 1;
  view->SetData(model);
  // The listeners must be in place before an answer comes, as the result is shown on the finish
  // message. RemoveListener at the end takes them off again.
  view->InitListener();
  view->OnStart();
  struct Case {
    unsigned star;
    std::vector<std::tuple<int, int, int>> rewards;
    bool perfect;
    std::vector<std::string> counts;
  };
  // 99 is the edge: anything short of 100 gets the normal look. Coins have key 0 and the item key
  // 12, so the 80 comes before the 2.
  const Case cases[] = {{100, {{GAME_ELE_T_COIN, 0, 80}, {GAME_ELE_T_ITEM, 12, 2}}, true, {"80", "2"}},
                        {99, {}, false, {}}};
  for (const Case& c : cases) {
    manager->EndGame();
    Answer(c.star, c.rewards);
    EXPECT_EQ(view->ResultTitle->sprite(), (c.perfect ? view->ResultTitlePerfect : view->ResultTitleNormal).get()) << c.star;
    EXPECT_EQ(view->ResultTitleAddon1->sprite(),
              (c.perfect ? view->ResultTitleAddonPerfect : view->ResultTitleAddonNormal).get());
    // The second answer has no rewards, so the two cells of the first must be gone from the parent
    // by now.
    std::vector<std::string> counts;
    for (int i = 0; i < view->RewardContentLocation->childCount(); ++i)
      counts.push_back(view->RewardContentLocation->GetChild(i)->gameObject()->GetComponent<engine::Text>()->text());
    EXPECT_EQ(counts, c.counts) << "the cells of the last answer only, in map order";
    // The line belongs to the rewards and is hidden when there are none.
    EXPECT_EQ(view->resultItemsZhuangshiXianImage->activeSelf(), !c.rewards.empty());
  }
  view->RemoveListener();
}

TEST_F(DressUpTest, TheScreenStartsTheChallengeSubmitsOnConfirmAndShowsTheTagsToImprove) {
  Stages(json::array({{{"Id", 1}, {"Type", 0}, {"BestScore", "3_20|5_10"}, {"Countdown", 0}}}));
  auto* root = engine::GameObject::Create("MiniGameClothChangeView", true);
  auto* view = root->AddComponent<MiniGameClothChangeView>();
  // Index n - 1 again holds the tag n, so the chips checked below at 2 and 4 are tags 3 and 5.
  for (int i = 0; i < 8; ++i) view->ResultTags.push_back(engine::GameObject::Create("Tag" + std::to_string(i + 1)));
  view->ResultPanel = engine::GameObject::Create("Result");
  auto model = std::make_shared<MiniGameClothChangeViewModel>();
  model->miniGameID = 1;
  view->SetData(model);
  view->InitListener();
  view->OnStart();
  EXPECT_EQ(manager->miniGameID(), 1);
  EXPECT_FALSE(view->ResultPanel->activeSelf());
  // With nothing worn the best tags 3 and 5 both fall short, which is why their chips show once
  // the answer is in.
  view->OnMiniGameConfirmBtnClick();
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR), 1);
  Answer(60, {});
  EXPECT_TRUE(view->ResultPanel->activeSelf());
  EXPECT_TRUE(view->ResultTags[2]->activeSelf());
  EXPECT_TRUE(view->ResultTags[4]->activeSelf());
  EXPECT_FALSE(view->ResultTags[0]->activeSelf());
  view->OnShowTagSelectBtnClick();
  // The filter opened on all eight tags, so this click takes 3 out and confirming leaves the other
  // seven.
  view->OnTagSelectPanelTagClick(3);
  view->OnComfirmTagSelectBtnClick();
  EXPECT_EQ(manager->SelectTagList, (std::set<int>{1, 2, 4, 5, 6, 7, 8}));
  view->RemoveListener();
}

// Left by Back, the outfit is still submitted; its answer comes to a closed screen, or to one opened again for
// a new challenge. It changes neither (no result, no second close) and is kept; the new opening's own answer
// shows as ever.
TEST_F(DressUpTest, AnAnswerAfterBackChangesNothingOfTheClosedOrReopenedScreen) {
  Stages(json::array({{{"Id", 1}, {"Type", 0}, {"Countdown", 0}}, {{"Id", 2}, {"Type", 1}, {"Countdown", 0}}}));
  // Puts an empty function in place of the closing join, so Back closes the view here without
  // telling anyone outside it.
  varel::testing::ReplaceJoin telling(MinigamesJoins::Get().clothChangeClosing, [](bool) {});
  struct Case {
    const char* name;
    int stage;  // 1 shows a result, 2 closes without one
    bool reopened;
  };
  for (const Case& c : {Case{"result, closed", 1, false}, Case{"result, reopened", 1, true},
                        Case{"no result, closed", 2, false}, Case{"no result, reopened", 2, true}}) {
    SCOPED_TRACE(c.name);
    auto* root = engine::GameObject::Create("MiniGameClothChangeView", true);
    auto* view = root->AddComponent<MiniGameClothChangeView>();
    view->ResultPanel = engine::GameObject::Create("Result", true);
    int closes = 0;
    // Counts how often the view reports itself closed; a late answer that closed it again would
    // make it 2.
    view->allCloseHandler.Add(engine::Delegate<engine::GameObject*>([&closes](engine::GameObject*) { ++closes; }));
    auto model = std::make_shared<MiniGameClothChangeViewModel>();
    model->miniGameID = c.stage;
    view->SetData(model);
    view->InitListener();
    // Requests add up over the four cases, so the checks compare with the count before this case.
    const int sent = varel::testing::HeldCount(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR);
    // Back does both at once: it submits the outfit and closes the screen, so an answer is still
    // to come.
    view->OnBackBtnClick();
    ASSERT_FALSE(root->activeSelf());
    ASSERT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR), sent + 1);
    if (c.reopened) {
      // Opened again before the answer to Back's request, so the view must tell the answer of the
      // old visit from that of the new one.
      root->SetActive(true);
      view->SetData(model);
    }
    Answer(90, {{GAME_ELE_T_COIN, 0, 50}});
    EXPECT_EQ(manager->ServerRank(), 90u) << "the answer is kept";
    // The manager takes in the late answer as usual; it is the view that ignores it.
    EXPECT_EQ(manager->RewardDic, (std::map<int, int>{{0, 50}}));
    EXPECT_FALSE(view->ResultPanel->activeSelf());
    EXPECT_EQ(root->activeSelf(), c.reopened);
    EXPECT_EQ(closes, 1) << "Back's only";
    if (c.reopened) {
      view->OnMiniGameConfirmBtnClick();
      ASSERT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR), sent + 2);
      Answer(70, {});
      // Stage 1 opens the result panel and stays open until the player leaves. Stage 2 has no
      // result to show and closes at once, the second close of its case.
      EXPECT_EQ(view->ResultPanel->activeSelf(), c.stage == 1) << "the new opening's answer";
      EXPECT_EQ(root->activeSelf(), c.stage == 1);
      EXPECT_EQ(closes, c.stage == 1 ? 1 : 2);
    }
    // Done before the view is destroyed, so that the messages of the next case reach no listener
    // of this one.
    view->RemoveListener();
    engine::Object::DestroyImmediate(root);
  }
}

}  // namespace
}  // namespace varel::game
