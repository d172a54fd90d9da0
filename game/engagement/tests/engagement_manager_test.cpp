// The dates' model: entries per role and kind from the date table, clothing groups and their order, the
// chosen group, tabs, red dots and unlock announcements.
#include <limits>
#include <nlohmann/json.hpp>

#include "config/tables/engagement_tables.h"
#include "core/messenger.h"
#include "engine/platform/prefs.h"
#include "game/engagement/engagement_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Loads a small date table and checks what the manager makes of it: entries filed by role and
// kind, clothing groups with their order and choice, picture lists, and the answers that depend on
// unlock state. SetUp creates the tables and the manager but files nothing, so each test calls
// InitLocalDates before it reads entries. State then writes the server's fields straight into an
// entry, in place of a server message. Role 2 is the selected role unless a test changes it.
class EngagementManagerTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    EngagementDB::Create();
    json rows = json::array();
    // Role 2: const dates 101 (kind 1), 102 (kind 2); scene dates in three clothing groups; a branch date.
    rows.push_back({{"Id", 101}, {"RoleId", 2}, {"Type", 1}, {"Kind", 1}, {"BackgroundCG", "c"}});
    rows.push_back({{"Id", 102}, {"RoleId", 2}, {"Type", 1}, {"Kind", 2}, {"BackgroundCG", "c"}});
    // The ids come out of order, 215 before 211, so a list expected by id cannot pass by merely
    // keeping the table's row order. Tag 1 holds 211 and 212, tag 2 holds 215 and 216, tag 3 holds
    // 221 alone.
    for (auto [id, tag] : {std::pair{215, 2}, {211, 1}, {212, 1}, {221, 3}, {216, 2}})
      rows.push_back({{"Id", id}, {"RoleId", 2}, {"Type", 2}, {"Tag", tag}, {"BackgroundCG", "s" + std::to_string(tag)},
                      {"ItemCost", id == 221 ? "1_30_1" : ""}});
    rows.push_back({{"Id", 231}, {"RoleId", 2}, {"Type", 3}});
    rows.push_back({{"Id", 301}, {"RoleId", 3}, {"Type", 2}, {"Tag", 1}});
    rows.push_back({{"Id", 999}, {"RoleId", 3}, {"Type", 7}});
    EngagementDB::gi()->Init(json{{"Engagement", rows}});
    manager = EngagementManager::Create(true);
    manager->SelectRoleID = 2;
  }
  std::vector<int> Ids(const EngagementManager::InfoList& list) {
    std::vector<int> ids;
    for (const auto& info : list) ids.push_back(info->LocalData->Id);
    return ids;
  }
  // Needs InitLocalDates first, since it writes into an existing entry. A failed ASSERT leaves
  // only this helper, and the calling test runs on.
  void State(int id, int state, int64_t unlockTime = 0) {
    auto info = manager->GetInfo(id);
    ASSERT_NE(info, nullptr) << id;
    info->SerData->state = state;
    info->SerData->unlockTime = unlockTime;
  }

  engine::Ref<EngagementManager> manager;
};

TEST_F(EngagementManagerTest, EntriesAreFiledByKindAndRoleOnceAndFoundOnlyInTheirKind) {
  manager->InitLocalDates();
  // The repeated call must not file the rows a second time; duplicates would show in the lists
  // below.
  manager->InitLocalDates();
  EXPECT_EQ(Ids(manager->GetRoleConstData(2)), (std::vector<int>{101, 102}));
  EXPECT_EQ(Ids(manager->GetRoleSceneData()), (std::vector<int>{211, 212, 215, 216, 221})) << "by id";
  EXPECT_EQ(Ids(*manager->branchData.Find(2)), (std::vector<int>{231}));
  EXPECT_EQ(Ids(*manager->clothings.Find(2)), (std::vector<int>{211, 215, 221})) << "first of each tag, by tag";
  EXPECT_EQ(Ids(manager->GetCurConstData()), (std::vector<int>{101}));
  EXPECT_EQ(Ids(manager->GetCurConstClothData()), (std::vector<int>{102}));
  EXPECT_EQ(Ids(manager->GetCurSceneData(2, false)), (std::vector<int>{215, 216}));
  EXPECT_EQ(manager->GetInfo(999), nullptr) << "a row of no kind";
  EXPECT_EQ(manager->GetInfo(4242), nullptr);
  // The 30 is the middle part of "1_30_1", the cost of 221, the one date here that has a cost.
  EXPECT_EQ(manager->itemID(), 30);
  EXPECT_EQ(manager->RoleClothingCount(), 3);
  EXPECT_EQ(manager->GetSelectType(2), EngagementType::SceneDate);
  manager->InitData();
  EXPECT_EQ(manager->sprites.Keys(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(manager->sprites.Find(2)->size(), 1u) << "two dates of one picture share it";
  manager->ClearResources();
  EXPECT_TRUE(manager->sprites.empty());
}

TEST_F(EngagementManagerTest, ClothingGroupsListUnfinishedByLatestUnlockThenFinishedByIdAndTheChoiceFollows) {
  manager->InitLocalDates();
  State(211, 1, 100);
  State(212, 1, 100);
  State(215, 0, 300);
  State(216, 1, 300);
  State(221, 0, 200);
  // Group 215 was unlocked at 300, group 221 at 200 and group 211 at 100, so the latest comes
  // first.
  EXPECT_EQ(Ids(*manager->CurRoleClothingData()), (std::vector<int>{215, 221, 211}));
  EXPECT_EQ(manager->SelectSceneClothingIndex(), 1) << "nothing chosen yet";
  // Places count from 1, so 3 is the last group listed, that of 211.
  manager->SelectSceneClothingIndex(3);
  EXPECT_EQ(manager->SelectSceneClothingIndex(), 3);
  for (int bad : {0, 4, -1}) manager->SelectSceneClothingIndex(bad);  // outside 1..count: ignored
  EXPECT_EQ(manager->SelectSceneClothingIndex(), 3);
  // With both its dates at state 2, group 215 drops to the end although its unlock time, 300, is
  // still the latest. Group 211 thereby moves from place 3 to place 2.
  State(215, 2, 300);
  State(216, 2, 300);
  EXPECT_EQ(Ids(*manager->CurRoleClothingData()), (std::vector<int>{221, 211, 215}));
  EXPECT_EQ(manager->SelectSceneClothingIndex(), 2) << "follows group 211 as it moves";
  // Role 5 has no rows: the list is a null pointer, not an empty list, while the count is plain 0.
  manager->SelectRoleID = 5;
  EXPECT_EQ(manager->CurRoleClothingData(), nullptr);
  EXPECT_EQ(manager->RoleClothingCount(), 0);
}

TEST_F(EngagementManagerTest, UnlockTimesAtTheEndsOfTheRangeStillSort) {
  manager->InitLocalDates();
  State(211, 2, 100);
  State(212, 2, 100);
  // The difference between these two times does not fit in int64_t, so a comparison by subtraction
  // would overflow. Only the finished group's last place is checked, not the order of the other
  // two.
  State(215, 0, std::numeric_limits<int64_t>::max());
  State(221, 0, std::numeric_limits<int64_t>::min());
  const std::vector<int> listed = Ids(*manager->CurRoleClothingData());
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed.back(), 211) << "the finished group after the unfinished";
}

TEST_F(EngagementManagerTest, ClearingKeepsPicturesAndTabsAndTheLoadCacheGrows) {
  manager->UpdateCgLists();
  manager->UpdateCgLists();
  // Pictures stand in the order the table first names them, each once: 215 brings s2 before 211
  // brings s1. The const date's picture has its own folder and is a png. Date 231 names no picture
  // and still adds ".jpg".
  EXPECT_EQ(*manager->cgLists.Find(2),
            (std::vector<std::string>{"Atlas/UI/场景/ConstDataBackground/c.png", "Atlas/UI/EngageBg/s2.jpg",
                                      "Atlas/UI/EngageBg/s1.jpg", "Atlas/UI/EngageBg/s3.jpg", "Atlas/UI/EngageBg/.jpg"}));
  // The scene tab is the default, so the const tab is chosen to show that ClearData keeps a
  // choice.
  manager->SetSelectType(2, EngagementType::ConstDate);
  manager->InitLocalDates();
  manager->ClearData();
  EXPECT_TRUE(manager->sceneData.empty());
  EXPECT_TRUE(manager->cgLists.Contains(2));
  EXPECT_EQ(manager->GetSelectType(2), EngagementType::ConstDate);
  // Saving the same role again appends it again, each time behind a bar.
  for (int i = 0; i < 3; ++i) manager->SaveLoadCacha(4);
  EXPECT_EQ(engine::Prefs::GetString("EngagementLoadCach"), "|4|4|4");
  EXPECT_FALSE(manager->IsLoaded(4));
}

TEST_F(EngagementManagerTest, UnlockAnswersFollowTheServerStateAndAnnouncementsEndInAfterUnlock) {
  manager->InitLocalDates();
  std::vector<bool> answers;
  manager->IsUnLock(4242, CallBack<bool>([&](bool ok) { answers.push_back(ok); }));
  manager->IsUnLock(211, CallBack<bool>([&](bool ok) { answers.push_back(ok); }));
  State(211, 0);
  manager->IsUnLock(211, CallBack<bool>([&](bool ok) { answers.push_back(ok); }));
  // No entry and an entry without server state both answer false; state 0 answers true. Each
  // answer has come by the time IsUnLock returns.
  EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(manager->HaveNewEngagemntWithType(2, EngagementType::SceneDate));
  EXPECT_FALSE(manager->HaveNewEngagemntWithType(2, EngagementType::ConstDate));
  State(231, 0);
  EXPECT_FALSE(manager->HaveNewEngagemntWithType(2, EngagementType::BranchDate)) << "branch dates never count";
  EXPECT_FALSE(manager->HaveNewEngagementWithRole(2)) << "no roster: the role cannot date";

  int after = 0;
  Messenger::AddEventListener("ENGAGEMENT_AFTERUNLOCK", CallBack<>([&] { ++after; }));
  Messenger::DispatchEvent("ENGAGEMENT_UPDATEUNLOCK", 211);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(manager->IsNeedShowTip(*manager->GetInfo(211)));
  // Rows 101 and 102 set no Tag, so they share the default one, and unlocking 101 silences the tip
  // for 102.
  State(101, 0);
  EXPECT_FALSE(manager->IsNeedShowTip(*manager->GetInfo(102))) << "a const date of the same tag is unlocked";
}

}  // namespace
}  // namespace varel::game
