// The hand-over state: the reset on the way back to login, the jump-back and the item tracking.
#include "game/items/tmp_static_data_save.h"

#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "game/items/inventory_service.h"
#include "tests/support/game_fixture.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

// Checks the static state that screens use to hand things to each other: what the return to login
// clears, the one-time jump-back, and the tip when a tracked item reaches its target. The fixture
// plays the server by writing the inventory and sending the update event itself. Tips are observed
// through the log, so logging is switched on for each test and off again afterwards.
constexpr int kItem = 5001, kOther = 5002;

class HandOverTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ItemDB::Create();
    ItemDB::gi()->Init(nlohmann::json{{"Item", {{{"Id", kItem}, {"Type", 4}}, {{"Id", kOther}, {"Type", 4}}}}});
    InventoryService::Create();
    Logger::Enable = true;
  }
  // Writes the inventory before dispatching, so a listener finds the same count in the inventory
  // and in the event.
  void Push(int id, int count) {
    InventoryService::MaterialInventory[id] = count;
    // The template arguments are spelled out because a bare nullptr would not be deduced as a
    // shared_ptr.
    Messenger::DispatchEvent<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
        "ITEM_INFO_UPDATED", nullptr, std::make_shared<Materials>(id, count));
  }
  // Counts finished-tracking lines in the log so far, so a test can tell one tip from two.
  int Tips() const {
    int n = 0;
    for (const auto& e : log.Entries()) n += e.text.find("完成物品计数") != std::string::npos;
    return n;
  }
  void TearDown() override {
    Logger::Enable = false;
    GameTest::TearDown();
  }
};

// Each value is first moved off its start value, so the checks after the reset separate what is
// cleared from what is kept. Role choices, the battle view flag and the pending jump go back; the
// daily quest route, the upgrade record and the tracked item survive.
TEST_F(HandOverTest, StartValuesAndTheResetKeepTheRoutesAndTheTracking) {
  EXPECT_EQ(TmpStaticDataSave::ClothingChangeRoleID(), 1);
  EXPECT_EQ(TmpStaticDataSave::CharacterRoleID(), 0);
  EXPECT_EQ(TmpStaticDataSave::jumpStageID, -1);
  TmpStaticDataSave::ClothingChangeRoleID(4);
  TmpStaticDataSave::CharacterRoleID(3);
  TmpStaticDataSave::FromDailyQuest(1);
  TmpStaticDataSave::FromAVGToClothChange(1);
  TmpStaticDataSave::isBattleClothingView = true;
  TmpStaticDataSave::jumpStageID = 1002;
  TmpStaticDataSave::JumpCallback(CallBack<>([] {}));
  TmpStaticDataSave::upgradeItem = std::make_shared<EquipItem>();
  TmpStaticDataSave::trackItemID = kItem;
  TmpStaticDataSave::ResetAllDataOnReturnToLogin();
  EXPECT_EQ(TmpStaticDataSave::ClothingChangeRoleID(), 1);
  EXPECT_EQ(TmpStaticDataSave::CharacterRoleID(), 0);
  EXPECT_EQ(TmpStaticDataSave::FromAVGToClothChange(), 0);
  EXPECT_FALSE(TmpStaticDataSave::isBattleClothingView);
  EXPECT_EQ(TmpStaticDataSave::jumpStageID, -1);
  EXPECT_FALSE(TmpStaticDataSave::needJump());
  EXPECT_EQ(TmpStaticDataSave::FromDailyQuest(), 1) << "route flags are kept";
  EXPECT_NE(TmpStaticDataSave::upgradeItem, nullptr) << "star-up records are kept";
  EXPECT_EQ(TmpStaticDataSave::trackItemID, kItem) << "tracking is kept";
}

// The second GoJump must do nothing, because the first used up the callback and put the stage back
// to -1.
TEST_F(HandOverTest, GoJumpRunsTheJumpBackOnceAndEndsTheTracking) {
  int jumps = 0;
  TmpStaticDataSave::JumpCallback(CallBack<>([&] { ++jumps; }));
  TmpStaticDataSave::jumpStageID = 7;
  TmpStaticDataSave::RegisterItemTrack(kItem, 5);
  EXPECT_TRUE(TmpStaticDataSave::needJump());
  TmpStaticDataSave::GoJump();
  TmpStaticDataSave::GoJump();
  EXPECT_EQ(jumps, 1);
  EXPECT_EQ(TmpStaticDataSave::jumpStageID, -1);
  // 9 is well above the target of 5, so a tracking still alive would tip here.
  Push(kItem, 9);
  EXPECT_EQ(Tips(), 0) << "no tip after the jump-back";
}

// Covers both starts: with 5 owned and a target of 5 there is nothing to wait for, while with 3
// owned a listener is set up.
TEST_F(HandOverTest, TrackingTipsOnceWhenTheCountIsReached) {
  InventoryService::MaterialInventory[kItem] = 5;
  TmpStaticDataSave::RegisterItemTrack(kItem, 5);
  EXPECT_FALSE(log.Contains("注册物品计数")) << "already owned: nothing is listened to";
  Push(kItem, 6);
  EXPECT_EQ(Tips(), 0);

  InventoryService::MaterialInventory[kItem] = 3;
  TmpStaticDataSave::RegisterItemTrack(kItem, 5);
  TmpStaticDataSave::RegisterItemTrack(kItem, 5);  // one listener
  // Another item's count is ignored even though 9 exceeds the target, and 4 is still one short.
  Push(kOther, 9);
  Push(kItem, 4);
  EXPECT_EQ(Tips(), 0);
  Push(kItem, 5);
  // Passing the target again stays silent, because reaching 5 ended the tracking. A second
  // listener from the repeated registration would have shown up as two tips.
  Push(kItem, 6);
  EXPECT_EQ(Tips(), 1);
  EXPECT_TRUE(log.Contains("完成物品计数5001 - 5"));
}

}  // namespace
}  // namespace varel::game
