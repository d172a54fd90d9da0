// The unique-id table, the progress records and their result messages, and a date's settlement and gifts.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/role_db.h"
#include "engine/assets/resources.h"
#include "frame/items/resource.h"
#include "game/engagement/engagement_service.h"
#include "game/stages/chapter_service.h"
#include "game/story/graph/story_node_only_name.h"
#include "game/story/story_records.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using Ids = std::vector<int>;

// Builds a story from pairs of unique id and node id, with the third field of each entry left
// empty. A node id of -1 makes a retired entry, which lookups pass over.
NodeNameInOneStory Story(const std::string& name, std::vector<std::pair<int, int>> ids) {
  NodeNameInOneStory story{name, {}};
  for (auto [only, node] : ids) story.storyNodeNames.push_back({only, node, ""});
  return story;
}

// Copies the message's repeated field into a plain vector, so it can be compared with an Ids list
// in one expectation and printed whole when it differs.
Ids Nodes(const google::protobuf::RepeatedField<int32_t>& nodes) { return Ids(nodes.begin(), nodes.end()); }

// Reads the assets of the source tree, so the table tests depend on the real data files: adding a
// story or a unique id there changes the ids and sizes expected below.
class StoryRecordsTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
  }
};

TEST_F(StoryRecordsTest, UniqueIdTableLoadsAndMapsIdsToStories) {
  auto table = StoryNodeOnlyName::storyNodeOnlyName();
  ASSERT_TRUE(table);
  // Comparing the two shared pointers compares addresses, so this shows that the second call hands
  // back the same table and not an equal copy.
  EXPECT_EQ(StoryNodeOnlyName::storyNodeOnlyName(), table);  // kept
  const NodeNameInOneStory* story = StoryNodeOnlyName::GetNodeNameInOneStory(table.get(), 1102);
  ASSERT_NE(story, nullptr);
  EXPECT_EQ(story->storyName, "1_1");
  EXPECT_EQ(StoryNodeOnlyName::GetNodeNameInOneStory(table.get(), 1100), nullptr);  // retired
  EXPECT_EQ(StoryNodeOnlyName::GetNodeNameInOneStory(table.get(), 9999), nullptr);
  // A null table is a valid argument and finds nothing, so a caller whose table failed to load
  // needs no check of its own.
  EXPECT_EQ(StoryNodeOnlyName::GetNodeNameInOneStory(nullptr, 1102), nullptr);
  const NodeNameInOneStory* date = StoryNodeOnlyName::GetNodeNameInOneStory(table.get(), 2101);
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->storyName, "date_2_1");
  EXPECT_EQ(table->MaxID(), 2102);

  auto fresh = StoryNodeOnlyName::GetStoryNodeOnlyName();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->nodeNameInOneStory.size(), 7u)
      << "the sample chat's, the first two chapters' stories and the four sample dates'";
}

// A failed load must not be remembered: the same accessor that found nothing under the wrong root
// has to succeed once the root is right. The first expectation also needs that no table is still
// kept from an earlier test.
TEST_F(StoryRecordsTest, MissingTableFindsNothingAndIsLoadedOnceItIsThere) {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/no_such_folder");
  EXPECT_FALSE(StoryNodeOnlyName::storyNodeOnlyName());
  EXPECT_FALSE(StoryNodeOnlyName::GetStoryNodeOnlyName());
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  EXPECT_TRUE(StoryNodeOnlyName::storyNodeOnlyName());
}

TEST_F(StoryRecordsTest, LookupSkipsRetiredEntriesAndReadsOnlyTheGivenTable) {
  StoryNodeOnlyName table;
  EXPECT_EQ(table.MaxID(), 1);
  // Id 57 stands in three stories. The lookup passes A, where its node is -1, and stops at B, the
  // first live entry, although C has a live one too.
  table.nodeNameInOneStory = {Story("A", {{57, -1}, {3, 1}}), Story("B", {{57, 12}}), Story("C", {{57, 4}})};
  const NodeNameInOneStory* story = StoryNodeOnlyName::GetNodeNameInOneStory(&table, 57);
  ASSERT_NE(story, nullptr);
  EXPECT_EQ(story->storyName, "B");
  EXPECT_EQ(table.MaxID(), 57);
  table.nodeNameInOneStory = {Story("A", {{-5, 1}})};
  // The highest id never falls below 1: the empty table answered 1 above, and a table whose single
  // id is -5 does the same.
  EXPECT_EQ(table.MaxID(), 1);
}

// The constructor copies the stage's state once. Later changes to the stage reach the record when
// Init is called, which is why the test alters the stage and then calls it.
TEST_F(StoryRecordsTest, StageRecordFollowsTheStageState) {
  auto stage = std::make_shared<StageData>();
  stage->StageID = 101;
  stage->StoryIsComleted = true;
  stage->FinishedCount = 4;
  StoryNodeServerData record(stage, 7);
  EXPECT_EQ(record.storyID, 7);
  EXPECT_EQ(record.stageID, 101);
  EXPECT_TRUE(record.isFinish);
  EXPECT_EQ(record.finishCount, 4);
  EXPECT_TRUE(record.finishNodes.empty());  // the stage sent no node list

  stage->NodeIDs = Ids{1101, 1102};
  stage->FinishedCount = 6;
  // A stale mark is planted first. Init must replace the list with the stage's nodes, so 9 is gone
  // afterwards; appending would give 9, 1101, 1102.
  record.finishNodes = {9};
  record.Init();
  EXPECT_EQ(record.finishNodes, (Ids{1101, 1102}));
  EXPECT_EQ(record.finishCount, 6);

  // This constructor takes the finished nodes, the story id and the engagement id. With no stage
  // to copy from, Init keeps the 1 pushed by hand as well.
  StoryNodeServerData date(Ids{5, 6}, 8, 30);
  date.finishNodes.push_back(1);
  date.Init();  // no stage: left alone
  EXPECT_EQ(date.finishNodes, (Ids{5, 6, 1}));
  EXPECT_EQ(date.engagementID, 30);
  EXPECT_EQ(date.storyID, 8);
}

// UpdateFinishNodes takes the node just finished, its mark, and the marks to remove. Nodes gather
// in allfinishNodes without repeats, and finishCount is the size of that list; finishNodes holds
// only marks that are still live.
TEST_F(StoryRecordsTest, FinishedNodesCountEveryNodeAndKeepOnlyLiveMarks) {
  StoryNodeServerData record;
  // Node 5 is finished twice with mark 0. It counts once, and the zero mark is not stored.
  record.UpdateFinishNodes(5, 0, {});
  record.UpdateFinishNodes(5, 0, {});
  EXPECT_EQ(record.allfinishNodes, (Ids{5}));
  EXPECT_EQ(record.finishCount, 1);
  EXPECT_TRUE(record.finishNodes.empty());

  record.UpdateFinishNodes(4, 1000, {});
  // Mark 1000 was stored by the call before and is removed here as 1001 comes in, leaving 1001
  // alone. The nodes stay in the order they were met: 5, 4, 6.
  record.UpdateFinishNodes(6, 1001, {1000});
  EXPECT_EQ(record.finishNodes, (Ids{1001}));
  EXPECT_EQ(record.allfinishNodes, (Ids{5, 4, 6}));
  EXPECT_EQ(record.finishCount, 3);
  record.UpdateFinishNodes(7, 1001, {});  // a mark met twice is kept once
  EXPECT_EQ(record.finishNodes, (Ids{1001}));
}

// Node lists are merged while the other fields are overwritten. The record has 2 and 3, the
// message brings 1 and 2, so only 1 is added, at the end.
TEST_F(StoryRecordsTest, ServerUpdateAppendsOnlyNewNodes) {
  StoryNodeServerData record;
  record.finishNodes = {2, 3};
  l2c_story_upd upd;
  upd.set_stage_id(12);
  upd.set_plot_complete(true);
  upd.set_finished_count(9);
  upd.add_nodes(1);
  upd.add_nodes(2);
  record.UpdateStoryNodeServerData(upd);
  EXPECT_EQ(record.finishNodes, (Ids{2, 3, 1}));
  EXPECT_EQ(record.stageID, 12);
  EXPECT_TRUE(record.isFinish);
  EXPECT_EQ(record.finishCount, 9);
}

TEST_F(StoryRecordsTest, ResultMessagesAreKeptAndRefreshed) {
  StoryNodeServerData record(Ids{1101}, 7, 30);
  record.stageID = 101;
  // Set by hand without any recorded node. The first update below counts the nodes really
  // recorded, so this 2 turns into 1 and not 3.
  record.finishCount = 2;
  auto result = record.GetC2l_story_result();
  EXPECT_EQ(result->stage_id(), 101);
  EXPECT_TRUE(result->plot_complete());
  EXPECT_EQ(result->finshed_count(), 2);
  EXPECT_EQ(Nodes(result->nodes()), (Ids{1101}));

  record.UpdateFinishNodes(3, 1102, {1101});
  // The getter fills and returns the same message object, so anyone still holding an earlier
  // result sees its contents change at the next call.
  EXPECT_EQ(record.GetC2l_story_result(), result);  // the kept message sees the refresh
  EXPECT_EQ(Nodes(result->nodes()), (Ids{1102}));
  EXPECT_EQ(result->finshed_count(), 1);

  c2l_story_result expected;
  expected.set_stage_id(101);
  expected.set_plot_complete(true);
  expected.set_finshed_count(1);
  expected.add_nodes(1102);
  // Comparing the serialized bytes also catches a field set beyond these four, which checks of
  // single fields would miss.
  EXPECT_EQ(result->SerializeAsString(), expected.SerializeAsString());

  auto ends = record.GetC2l_ends_engagement();
  EXPECT_EQ(ends->engagement_id(), 30);
  EXPECT_EQ(ends->finish_count(), 1);
  ASSERT_EQ(ends->choosed_nodes_size(), 1);
  EXPECT_EQ(ends->choosed_nodes(0), 1102u);
  record.UpdateFinishNodes(4, 1103, {});
  EXPECT_EQ(record.GetC2l_ends_engagement(), ends);
  // Mark 1103 came in with nothing to remove, so 1102 stays beside it. A refresh that appended to
  // the old message without clearing it would give three.
  EXPECT_EQ(ends->choosed_nodes_size(), 2);
}

TEST_F(StoryRecordsTest, SettlementSumsRepeatedElementsAndLeavesFavourOut) {
  l2c_ends_engagement message;
  message.set_favor_level(3);
  message.set_favor_exp(130);  // 100 fill level 1, so 30 inside the current level
  auto add = [&](ResourceType type, int id, int count) {
    PTGameElement* e = message.add_rewards();
    e->set_etype(static_cast<GameElementType>(type));
    e->set_nid(id);
    e->set_ncount(count);
  };
  add(ResourceType::TOOL, 10, 2);
  add(ResourceType::TOOL, 10, 3);
  add(ResourceType::GOLD, 0, 100);
  add(ResourceType::GOODFEELING, 2, 40);
  // The favour table has to be loaded before Setrewards, which uses it to turn the total of 130
  // into 30 inside the level.
  FavorabilityExpDB::Create();
  FavorabilityExpDB::gi()->Init(nlohmann::json{
      {"FavorabilityExp", {{{"Id", 1}, {"Level", 1}, {"Exp", 100}}, {{"Id", 2}, {"Level", 2}, {"Exp", 200}}}}});
  StoryAccountReward reward;
  reward.Setrewards(message);
  EXPECT_EQ(reward.favorabilitylevel, 3);
  EXPECT_EQ(reward.favorabilityexp, 30);
  // Three element types make three groups, favour among them. It is left out later, when
  // GetRewradList builds the flat list of two.
  ASSERT_EQ(reward.rewards.size(), 3u);
  EXPECT_EQ(reward.rewards[0].type, static_cast<int>(ResourceType::TOOL));
  ASSERT_EQ(reward.rewards[0].items.size(), 1u);
  EXPECT_EQ(reward.rewards[0].items[0]->id, 10);
  EXPECT_EQ(reward.rewards[0].items[0]->amount, 5);
  EXPECT_EQ(reward.rewards[1].type, static_cast<int>(ResourceType::GOLD));
  ASSERT_EQ(reward.rewards[1].items.size(), 1u);
  EXPECT_EQ(reward.rewards[1].items[0]->amount, 100);

  auto list = reward.GetRewradList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->Type, ResourceType::TOOL);
  EXPECT_EQ(list[0]->Amount, 5);
  EXPECT_EQ(list[1]->Type, ResourceType::GOLD);
  EXPECT_EQ(list[1]->Amount, 100);
}

// Two counts of one element a server sends are summed held to the int's range: at its edges the sum would wrap.
TEST_F(StoryRecordsTest, SettlementSumsHoldToTheIntsRange) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    int first, second, sum;
  };
  // The last case touches both ends yet fits: 2147483647 + -2147483648 = -1, so only a sum outside
  // the range is held. The cases around zero show that small and negative sums pass through
  // unchanged.
  for (const Case& c : {Case{kMax, 1, kMax}, Case{kMax, kMax, kMax}, Case{kMin, -1, kMin}, Case{kMin, kMin, kMin},
                        Case{-1, 0, -1}, Case{0, 0, 0}, Case{kMax, kMin, -1}}) {
    l2c_ends_engagement message;
    for (int count : {c.first, c.second}) {
      PTGameElement* e = message.add_rewards();
      e->set_etype(static_cast<GameElementType>(ResourceType::TOOL));
      e->set_nid(10);
      e->set_ncount(count);
    }
    StoryAccountReward reward;
    reward.Setrewards(message);
    ASSERT_EQ(reward.rewards.size(), 1u);
    ASSERT_EQ(reward.rewards[0].items.size(), 1u);
    EXPECT_EQ(reward.rewards[0].items[0]->amount, c.sum) << c.first << " + " << c.second;
  }
}

// The question is put in the negative: true means there is nothing to show. The new level and
// experience are compared with the old ones kept in the engagement service, so those must be set
// before asking.
TEST_F(StoryRecordsTest, SettlementIsShownOnlyWhenTheDateChangedSomething) {
  EngagementService::Create();
  auto dates = EngagementService::gi();
  dates->oldFavorabilityLevel = 2;
  dates->oldFavorabilityExp = 15;
  StoryAccountReward reward;
  reward.favorabilitylevel = 2;
  reward.favorabilityexp = 15;
  EXPECT_TRUE(reward.IsNotNeedShowAcount(1));

  struct Case {
    const char* what;
    // A change gets a copy of the unchanged reward. The gift case ignores it and adds to the
    // service's list instead, since received gifts are kept there and not in the reward.
    std::function<void(StoryAccountReward&)> change;
  };
  const Case cases[] = {
      {"level", [](StoryAccountReward& r) { r.favorabilitylevel = 3; }},
      {"experience", [](StoryAccountReward& r) { r.favorabilityexp = 16; }},
      {"rewards", [](StoryAccountReward& r) { r.rewards.push_back({1, {}}); }},
      {"gift received",
       [&](StoryAccountReward&) { dates->curStoryRecieveGiftsList.push_back(std::make_shared<Resource>(7, 1)); }},
  };
  for (const Case& c : cases) {
    StoryAccountReward changed = reward;
    // The service is shared by all cases, so its gift list is emptied before each one; otherwise a
    // gift left over could make a later case pass for the wrong reason.
    dates->curStoryRecieveGiftsList.clear();
    c.change(changed);
    EXPECT_FALSE(changed.IsNotNeedShowAcount(1)) << c.what;
  }
}

// Higher quality comes first and, at equal quality, the lower id: 4 and 9 both have quality 5,
// then 7 with quality 3. The list is built at the first GetList, so later changes to the gifts no
// longer show in it.
TEST_F(StoryRecordsTest, GiftListSortsByQualityThenIdAndIsBuiltOnce) {
  ItemDB::Create();
  ItemDB::gi()->Init(nlohmann::json{{"Item",
                                     {{{"Id", 7}, {"Quality", 3}, {"Type", 8}},
                                      {{"Id", 9}, {"Quality", 5}, {"Type", 8}},
                                      {{"Id", 4}, {"Quality", 5}, {"Type", 8}}}}});
  StorySendGiftsList gifts;
  StoryAccountTypeReward group{static_cast<int>(ResourceType::TOOL), {}};
  for (int id : {7, 9, 4}) {
    auto item = std::make_shared<ResourceServerData>();
    item->id = id;
    item->amount = 1;
    group.items.push_back(item);
  }
  gifts.gifts.push_back(group);
  auto& list = gifts.GetList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->id, 4);
  EXPECT_EQ(list[1]->id, 9);
  EXPECT_EQ(list[2]->id, 7);
  // The items were given just an id and an amount; the type in the list comes from their group.
  EXPECT_EQ(list[0]->Type, ResourceType::TOOL);

  gifts.gifts.clear();
  EXPECT_EQ(gifts.GetList().size(), 3u);  // built once
}

}  // namespace
}  // namespace varel::game
