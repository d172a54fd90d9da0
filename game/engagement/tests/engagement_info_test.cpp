// Date entries: the table cells they read (conditions, unlock item, clothing), their texts and the advance
// checks against the roster and the chapters.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "config/tables/engagement_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "core/tests/utils_support.h"
#include "frame/frame_joins.h"
#include "frame/items/equip_item.h"
#include "frame/items/resource.h"
#include "game/engagement/engagement_info.h"
#include "game/engagement/engagement_manager.h"
#include "game/items/inventory_service.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;
using Type = EngagementUnlockType;

// Three dates cover the cases: 201 has no conditions and serves as the front date of 202, 202
// fills nearly all cells with some broken pieces among them, and 203 is a fixed date with
// unreadable or unknown entries.
class EngagementInfoTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    EngagementDB::Create();
    // The tables are filled before InitLocalDates, so the entries find their rows.
    EngagementDB::gi()->Init(json{{"Engagement",
                                   {{{"Id", 201}, {"RoleId", 2}, {"Type", 2}},
                                    {{"Id", 202}, {"RoleId", 2}, {"Type", 2}, {"Title", 5}, {"BackgroundCG", "cg7"},
                                     {"MainStageId", "1_1002&5_201&2_3_4&4_x"}, {"Limit", "Level_1002|1_1001|3_77_2_78"},
                                     {"ItemCost", "1_30_2"}, {"ClothingIndex", "1_11|12;2_21;x|1"}},
                                    {{"Id", 203}, {"RoleId", 2}, {"Type", 1}, {"Limit", "Bogus_1|GetClothing_77|9_4"},
                                     {"ItemCost", "1_30"}, {"MainStageId", "5_999"}}}}});
    StageDataDB::Create();
    // Both stages belong to chapter 3, which makes 1002 its second stage and gives the text 3-2
    // expected below.
    StageDataDB::gi()->Init(json{{"StageData", {{{"Id", 1001}, {"Chapter", 3}, {"Diffculty", 1}},
                                                {{"Id", 1002}, {"Chapter", 3}, {"Diffculty", 1}}}}});
    TextDB::Create();
    // Text 21 is the stage condition's pattern, 316 stands in for a day that cannot be shown, and
    // 2242 to 2244 follow the year, month and day.
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 5}, {"Text", "Rain"}}, {{"Id", 21}, {"Text", "clear <p1>"}},
                              {{"Id", 316}, {"Text", "not yet"}}, {{"Id", 2242}, {"Text", "年"}},
                              {{"Id", 2243}, {"Text", "月"}}, {{"Id", 2244}, {"Text", "日"}}}}});
    manager = EngagementManager::Create(true);
    manager->InitLocalDates();
    // The inventory is static and outlives a test, so it is emptied both before and after each
    // one.
    InventoryService::EquipItemInventory = {};
  }
  void TearDown() override {
    InventoryService::EquipItemInventory = {};
    GameTest::TearDown();
  }
  std::shared_ptr<EngagementInfo> Info(int id) { return manager->GetInfo(id); }

  engine::Ref<EngagementManager> manager;
};

// Pieces are split at &, and the leading number picks the kind: 1_1002 is the stage, 5_201 the
// front date, and 2_3_4 asks for level 4 with character 3. Stage and front date make the count of
// 2.
TEST_F(EngagementInfoTest, AdvanceConditionsReadTheFirstOfEachKindAndMalformedPiecesReadAsAbsent) {
  auto date = Info(202);
  EXPECT_EQ(date->MainStageID(), 1002);
  EXPECT_EQ(date->FrontID(), 201);
  EXPECT_EQ(date->FavorabilityRoleID(), 3);
  EXPECT_EQ(date->FavorabilityLevel(), 4);
  EXPECT_EQ(date->MainActorLevel(), 0) << "\"4_x\" does not read";
  EXPECT_EQ(date->ConditionCount(), 2) << "favourability is not counted";
  auto plain = Info(201);
  EXPECT_EQ(plain->ConditionCount(), 0);
  EXPECT_TRUE(plain->AdvanceConditionUnlock());
  EXPECT_EQ(plain->UnlockItem(), nullptr);
  EXPECT_TRUE(plain->ClothingUnlocked()) << "no unlock conditions";
}

// Level_1002 and 1_1001 name the same type, once by word and once by number, so they share one
// group in the order read. In 3_77_2_78 the numbers after the type are taken in pairs: piece 77
// with 2 stars, and 78 without a partner.
TEST_F(EngagementInfoTest, UnlockConditionsGroupByTypeInFirstSeenOrderAndPairClothingStars) {
  auto date = Info(202);
  const auto& tip = date->UnLockTip();
  ASSERT_EQ(tip.size(), 2u);
  EXPECT_EQ(tip.Keys(), (std::vector<Type>{Type::Level, Type::ClothingStar}));
  EXPECT_EQ(*tip.Find(Type::Level), (std::vector<int>{1002, 1001}));
  const auto& conditions = date->UnLockInfos();
  ASSERT_EQ(conditions.size(), 3u) << "two stages, one star pair; the unpaired 78 dropped";
  EXPECT_EQ(conditions[0]->des, "clear 3-2");
  EXPECT_EQ(conditions[2]->ClothingID(), 77);
  EXPECT_EQ(conditions[2]->ClothingStar(), 2);
  EXPECT_FALSE(date->ClothingUnlocked());
  // The two items differ only in their third argument, the stars: 1 misses the required 2, and 2
  // meets it.
  InventoryService::EquipItemInventory.Set(77, std::make_shared<EquipItem>(77, 1, 1, 1, 0, 1));
  EXPECT_FALSE(conditions[2]->TheClothingIsGet()) << "one star short";
  InventoryService::EquipItemInventory.Set(77, std::make_shared<EquipItem>(77, 1, 2, 1, 0, 1));
  // True although this test marks neither stage as passed: only the clothing conditions count
  // here.
  EXPECT_TRUE(date->ClothingUnlocked());

  auto other = Info(203);
  EXPECT_EQ(other->UnLockTip().Keys(), (std::vector<Type>{Type::GetClothing, static_cast<Type>(9)}))
      << "an unreadable type is left out, an unknown number kept";
  // Type 9 keeps its group but yields no condition, so GetClothing_77 is the only one left.
  EXPECT_EQ(other->UnLockInfos().size(), 1u);
}

TEST_F(EngagementInfoTest, ItemClothingTextsAndPathsComeFromTheRow) {
  auto date = Info(202);
  auto item = date->UnlockItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Amount, 2);
  EXPECT_EQ(date->UnlockItem(), item) << "built once";
  // Groups are split at ; and the pieces within one at |. 1_11|12 gives the main actor 11 and 12,
  // 2_21 gives the man 21, and x|1 names no actor. The level 99 below does not come from the cell.
  ASSERT_EQ(date->MainActorClothing().size(), 2u);
  EXPECT_EQ(date->MainActorClothing()[1]->id, 12);
  EXPECT_EQ(date->MainActorClothing()[1]->level, 99);
  ASSERT_EQ(date->ManAcitorClothing().size(), 1u) << "the group without actor is left out";
  EXPECT_EQ(date->Name(), "Rain");
  EXPECT_EQ(date->Des(), "");
  // Both paths are built from the same picture name but differ in folder and extension.
  EXPECT_EQ(date->SceneDateRoleBgPath(), "Atlas/UI/EngageBg/cg7.jpg");
  EXPECT_EQ(date->SceneDateRoleFastEnterBgPath(), "Atlas/UI/BG_S/CG/cg7.png");
  EXPECT_TRUE(date->IsNeedJugePower());
  date->SerData->state = 2;
  EXPECT_FALSE(date->IsNeedJugePower()) << "a finished scene date";
  Info(203)->SerData->state = 2;
  EXPECT_TRUE(Info(203)->IsNeedJugePower()) << "a fixed date always";
}

TEST_F(EngagementInfoTest, TheFrontDateAndTheStageCheckKeepAPassOnceFound) {
  auto date = Info(202);
  EXPECT_FALSE(date->FrontIDIsUnLocked());
  // State 2 is a finished date. Setting it back to 0 afterwards shows that the pass is remembered
  // by the asking date and not read anew.
  Info(201)->SerData->state = 2;
  EXPECT_TRUE(date->FrontIDIsUnLocked());
  Info(201)->SerData->state = 0;
  EXPECT_TRUE(date->FrontIDIsUnLocked()) << "a pass is kept";
  EXPECT_FALSE(Info(203)->FrontIDIsUnLocked()) << "a front date without row";

  int asked = 0;
  bool passed = false;
  // Adds one for each request that names exactly stage 1002, and calls done at once, so the
  // answers are there when MainStageIDUnLocked returns.
  varel::testing::ReplaceJoin load{FrameJoins::Get().loadStages, [&](const std::vector<int>& stages, std::function<void()> done) {
                                      asked += stages == std::vector<int>{1002};
                                      done();
                                    }};
  // passed is captured by reference, so changing the variable later changes the record the next
  // check sees.
  varel::testing::ReplaceJoin record{FrameJoins::Get().stagePassed,
                                     [&](int stage) { return stage == 1002 ? std::optional<bool>(passed) : std::nullopt; }};
  std::vector<bool> answers;
  // The first call requests and finds false, the second requests again and finds true, and the
  // third answers from the kept pass. That makes three answers but two requests.
  date->MainStageIDUnLocked([&](bool ok) { answers.push_back(ok); });
  EXPECT_FALSE(date->AdvanceConditionUnlock());
  passed = true;
  date->MainStageIDUnLocked([&](bool ok) { answers.push_back(ok); });
  date->MainStageIDUnLocked([&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(answers, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(asked, 2) << "no request once passed";
}

// A day is written only for times from 1 second up to the end of the year 9999; 253402300800 is
// the first second of the year 10000.
TEST_F(EngagementInfoTest, TheUnlockDayIsWrittenInTheZoneAsItStoodIn1970) {
  EngagementSerData record;
  record.id = 201;
  struct Case {
    const char* zone;
    int64_t seconds;
    const char* day;
  };
  // 1615738200 is 2021-03-14 16:10 UTC.
  const std::vector<Case> cases = {
      {"UTC", 0, "not yet"},
      {"UTC", -5, "not yet"},
      {"UTC", 253402300800, "not yet"},  // past the year 9999
      {"UTC", 1615738200, "2021年03月14日"},
      {"CST-8", 1615738200, "2021年03月15日"},
      {"UTC", 1, "1970年01月01日"},
  };
  // In a POSIX zone string the sign is reversed, so CST-8 is 8 hours ahead of UTC: 16:10 becomes
  // 00:10 on the 15th.
  for (const Case& c : cases) {
    varel::testing::ScopedTimeZone zone(c.zone);
    record.unlockTime = c.seconds;
    EXPECT_EQ(record.UnLockTime(), c.day) << c.zone << " " << c.seconds;
  }
  // The cases above need no zone files and have already run; only the named zone below depends on
  // them.
  if (!std::filesystem::exists("/usr/share/zoneinfo/Asia/Singapore")) GTEST_SKIP() << "no zone data on this machine";
  // Singapore was 7:30 ahead in 1970 and is 8 ahead now: 00:10 on the 15th today, the 14th by 1970's clock.
  varel::testing::ScopedTimeZone zone("Asia/Singapore");
  // With the offset of 1970, 16:10 plus 7:30 is 23:40, still the 14th.
  record.unlockTime = 1615738200;
  EXPECT_EQ(record.UnLockTime(), "2021年03月14日");
}

}  // namespace
}  // namespace varel::game
