// The reward entity: kinds, display data from the tables, factories and the merge.
#include "frame/items/resource.h"

#include <nlohmann/json.hpp>

#include "config/country_db.h"
#include "config/item_db.h"
#include "config/item_tag_db.h"
#include "config/resource_enum_db.h"
#include "config/reward_db.h"
#include "config/reward_group_db.h"
#include "config/text_db.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Checks how a Resource takes its kind, amount and display data from the config tables, and how
// lists of them are built and merged. The fixture loads small tables that refer to each other by
// id, and the tests construct entities from item ids, kinds, reward groups, protocol elements or
// server data. Some rows are left out on purpose, so lookups that find nothing are covered too.
// The merge tests also check that results are separate objects from their inputs.
constexpr int kStone = 5001, kCloth = 30101, kPackage = 6001;

// The three items differ by Type, which drives the behaviour under test: 4 is a plain item that
// merges, 1 is clothing that never merges, and 6 is a package that needs the clothing view.
class ResourceTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    TextDB::Create();
    // Texts are reached through other rows: item kStone has Name 100, which gives "Stone", and tag
    // row 402 has Tag 300, which gives "Rare".
    TextDB::gi()->Init(nlohmann::json{{"Text",
                                       {{{"Id", 41}, {"Text", "Hair"}},
                                        {{"Id", 43}, {"Text", "Top"}},
                                        {{"Id", 100}, {"Text", "Stone"}},
                                        {{"Id", 101}, {"Text", "A stone"}},
                                        {{"Id", 200}, {"Text", "Gold"}},
                                        {{"Id", 300}, {"Text", "Rare"}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(nlohmann::json{{"Item",
                                       {{{"Id", kStone}, {"Name", 100}, {"Desc", 101}, {"Type", 4}, {"Kind", 2},
                                         {"Quality", 3}},
                                        {{"Id", kCloth}, {"Name", 100}, {"Type", 1}, {"Quality", 4}},
                                        {{"Id", kPackage}, {"Type", 6}}}}});
    ResourceEnumDB::Create();
    // Id 1 and ResourceType 3 differ on purpose. Gold is kind 3, so a lookup by Id would not find
    // this row.
    ResourceEnumDB::gi()->Init(
        nlohmann::json{{"ResourceEnum", {{{"Id", 1}, {"ResourceType", 3}, {"Name", 200}, {"Quality", 2}}}}});
    CountryDB::Create();
    CountryDB::gi()->Init(nlohmann::json{{"Country", {{{"Id", 2}}}}});
    ItemTagDB::Create();
    ItemTagDB::gi()->Init(nlohmann::json{{"ItemTag", {{{"Id", 402}, {"Tag", 300}}}}});
    RewardDB::Create();
    // There is no row 2, yet group 9 below lists 1|2|3, which gives the factory test a gap to step
    // over.
    RewardDB::gi()->Init(nlohmann::json{{"Reward",
                                         {{{"Id", 1}, {"Type", 1}, {"ItemId", kStone}, {"Num", 4}},
                                          {{"Id", 3}, {"Type", 3}, {"Num", 100}}}}});
    RewardGroupDB::Create();
    RewardGroupDB::gi()->Init(nlohmann::json{{"RewardGroup", {{{"Id", 9}, {"RewardId", "1|2|3"}}}}});
  }
  // Takes kind, amount, id in the constructor's order. The two-number constructor is the other way
  // round: item id first, then amount.
  static std::shared_ptr<Resource> R(ResourceType kind, int amount, int id = 0) {
    return std::make_shared<Resource>(kind, amount, id);
  }
};

// The source of the display data depends on the kind: an item reads its ItemDB row, other kinds
// their ResourceEnum row. A missing row gives an empty name, not a failure.
TEST_F(ResourceTest, DisplayDataComesFromTheItemOrTheKindRow) {
  Resource stone(kStone, 2);
  EXPECT_EQ(stone.Type, ResourceType::TOOL);
  EXPECT_EQ(stone.Amount, 2);
  EXPECT_EQ(stone.Name(), "Stone");
  EXPECT_EQ(stone.Description(), "A stone");
  EXPECT_EQ(stone.Quality(), 3);
  EXPECT_EQ(stone.ItemId(), kStone);
  // kStone has Type 4 and Kind 2, so 4 x 100 + 2 = 402, the one tag row loaded.
  EXPECT_EQ(stone.ItemTip(), "Rare") << "the tag row of type x 100 + kind";
  EXPECT_FALSE(stone.IsNeedOpenClothView());
  EXPECT_TRUE(Resource(kPackage, 1).IsNeedOpenClothView());

  Resource gold(ResourceType::GOLD, 100, 0);
  EXPECT_EQ(gold.Name(), "Gold") << "the ResourceEnum row found by its ResourceType column";
  EXPECT_EQ(gold.Quality(), 2);
  EXPECT_EQ(gold.ItemId(), 0);
  EXPECT_EQ(gold.BigIconSprite(), nullptr);
  EXPECT_EQ(gold.ItemTip(), "");
  EXPECT_EQ(Resource(ResourceType::SP, 1, 0).Name(), "") << "a kind without a row";

  // The id means something different for each kind: a role for GOODFEELING, a country for
  // NationExp. The field that does not apply stays 0.
  Resource favour(ResourceType::GOODFEELING, 5, 3);
  EXPECT_EQ(favour.RoleID, 3);
  EXPECT_EQ(favour.CountryID, 0);
  Resource nation(ResourceType::NationExp, 5, 2);
  EXPECT_EQ(nation.CountryID, 2);
  EXPECT_NE(nation.CountryData(), nullptr);
  // Country 7 has no row, so CountryData returns null and callers must allow for that.
  EXPECT_EQ(Resource(ResourceType::NationExp, 5, 7).CountryData(), nullptr);
}

// Construction succeeds even with bad data; the problem goes to the log and the getters fall back
// to empty values. A bad kind does not always block display: None cannot show, but the unnamed
// value 8 can, though both are logged.
TEST_F(ResourceTest, BadKindsAndMissingRowsAreLoggedAndCannotShow) {
  Resource none(ResourceType::None, 1, 0);
  EXPECT_FALSE(none.CanShow());
  EXPECT_TRUE(log.Contains("找不到类型为:None的资源"));
  Resource eight(static_cast<ResourceType>(8), 1, 0);
  EXPECT_TRUE(eight.CanShow());
  EXPECT_TRUE(log.Contains("找不到类型为:8的资源"));
  Resource missing(777, 1);
  EXPECT_TRUE(log.Contains("找不到Item为777的配置"));
  // Without an item row ToolLocalData is null, so the getters below must cope with null and return
  // an empty name, quality 0 and false.
  EXPECT_EQ(missing.ToolLocalData(), nullptr);
  EXPECT_EQ(missing.Name(), "");
  EXPECT_EQ(missing.Quality(), 0);
  EXPECT_FALSE(missing.IsNeedOpenClothView());
}

// The text id is 40 plus the kind: 1 reads text 41 and 3 reads text 43. Kinds outside 1 to 6 give
// an empty string.
TEST_F(ResourceTest, ClothingKindNamesAreTexts41To46) {
  EXPECT_EQ(Resource::GetClothingKindName(1), "Hair");
  EXPECT_EQ(Resource::GetClothingKindName(3), "Top");
  EXPECT_EQ(Resource::GetClothingKindName(0), "");
  EXPECT_EQ(Resource::GetClothingKindName(7), "");
}

// The group and protocol factories return entities in source order. They differ on gaps: a reward
// id without a row is dropped, while an element with no type still yields an entity that cannot
// show, so a protocol list keeps its length.
TEST_F(ResourceTest, FactoriesKeepOrderAndSkipMissingRewardRows) {
  auto group = Resource::GetResource(9);
  ASSERT_EQ(group.size(), 2u) << "reward 2 has no row";
  EXPECT_EQ(group[0]->Type, ResourceType::TOOL);
  EXPECT_EQ(group[0]->Amount, 4);
  EXPECT_EQ(group[1]->Type, ResourceType::GOLD);
  EXPECT_EQ(group[1]->Amount, 100);
  EXPECT_TRUE(Resource::GetResource(10).empty());

  google::protobuf::RepeatedPtrField<PTGameElement> elements;
  auto* a = elements.Add();
  a->set_etype(GAME_ELE_T_COIN);
  a->set_ncount(50);
  auto* b = elements.Add();  // type 0 still gives an entity
  b->set_ncount(1);
  auto* c = elements.Add();
  c->set_etype(GAME_ELE_T_FAVOURITE);
  // For a favourite element the id ends up in RoleID, as with the GOODFEELING constructor.
  c->set_nid(4);
  c->set_ncount(2);
  auto list = Resource::GetResource(elements);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->Amount, 50);
  EXPECT_FALSE(list[1]->CanShow());
  EXPECT_EQ(list[2]->RoleID, 4);

  auto server = std::make_shared<ResourceServerData>();
  server->type = ResourceType::TOOL;
  server->id = kStone;
  server->amount = 6;
  Resource fromServer(server);
  EXPECT_EQ(fromServer.Amount, 6);
  EXPECT_EQ(fromServer.ItemId(), kStone);
  // Compares pointers: the entity keeps the same server record it was given, not a copy.
  EXPECT_EQ(fromServer.ServerData, server);
  // This constructor takes the item from an existing entity but replaces the amount, 9 instead of
  // 6.
  Resource copy(fromServer, 9);
  EXPECT_EQ(copy.ItemId(), kStone);
  EXPECT_EQ(copy.Amount, 9);
}

// Entries merge only when kind and key agree, and the merged entry stands where its key was first
// seen. In the favour case role 3 gives 1 + 4 = 5 and stays ahead of role 5 with 2, although its
// second part comes last.
TEST_F(ResourceTest, CombineRewardMergesByKeyIntoNewEntries) {
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<Resource>> in;
    std::vector<std::pair<ResourceType, int>> out;  // kind, amount
  };
  const std::vector<Case> cases = {
      {"items by id, gold by kind, first-seen order",
       {R(ResourceType::TOOL, 2, kStone), R(ResourceType::GOLD, 100), R(ResourceType::TOOL, 3, kStone),
        R(ResourceType::GOLD, 50)},
       {{ResourceType::TOOL, 5}, {ResourceType::GOLD, 150}}},
      {"clothes never merge", {R(ResourceType::TOOL, 1, kCloth), R(ResourceType::TOOL, 1, kCloth)},
       {{ResourceType::TOOL, 1}, {ResourceType::TOOL, 1}}},
      {"favour by role",
       {R(ResourceType::GOODFEELING, 1, 3), R(ResourceType::GOODFEELING, 2, 5), R(ResourceType::GOODFEELING, 4, 3)},
       {{ResourceType::GOODFEELING, 5}, {ResourceType::GOODFEELING, 2}}},
      {"nation experience by country",
       {R(ResourceType::NationExp, 1, 1), R(ResourceType::NationExp, 2, 2), R(ResourceType::NationExp, 4, 1)},
       {{ResourceType::NationExp, 5}, {ResourceType::NationExp, 2}}},
      {"items without a row stay apart", {R(ResourceType::TOOL, 1, 777), R(ResourceType::TOOL, 1, 777)},
       {{ResourceType::TOOL, 1}, {ResourceType::TOOL, 1}}},
  };
  for (const auto& c : cases) {
    auto merged = Resource::CombineReward(c.in);
    // Has to be fatal: the loop below indexes c.out by position and would run past its end if the
    // merge returned too many entries.
    ASSERT_EQ(merged.size(), c.out.size()) << c.name;
    for (size_t i = 0; i < merged.size(); ++i) {
      EXPECT_EQ(merged[i]->Type, c.out[i].first) << c.name << " #" << i;
      EXPECT_EQ(merged[i]->Amount, c.out[i].second) << c.name << " #" << i;
      // Pointer comparison against every input, which also covers entries that merged with
      // nothing: even those come back as new objects.
      for (const auto& given : c.in) EXPECT_NE(merged[i], given) << c.name << ": a new entry";
    }
  }
}

// The sum must go into a fresh object. If the merge added into in[0], that amount would read 150
// here and merging the same list again would count the 50 twice.
TEST_F(ResourceTest, CombineRewardLeavesTheCallersEntriesAndEarlierResultsAlone) {
  std::vector<std::shared_ptr<Resource>> in = {R(ResourceType::GOLD, 100), R(ResourceType::GOLD, 50)};
  auto first = Resource::CombineReward(in);
  // A second merge before the first result is read; shared storage between calls would show up as
  // a changed first list.
  auto second = Resource::CombineReward({R(ResourceType::SP, 7)});
  EXPECT_EQ(in[0]->Amount, 100);
  EXPECT_EQ(in[1]->Amount, 50);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]->Amount, 150) << "a result outlives the next merge";
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]->Type, ResourceType::SP);
}

}  // namespace
}  // namespace varel::game
