// The wardrobe's saving step: what counts as a change, what is sent, and how each way out waits for the
// answer, refused or not.
#include <string>
#include <vector>

#include "core/main_thread_dispatcher.h"
#include "frame/items/equip_item.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_service.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/send_dress_info.h"
#include "net/game_tcp_client.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"

namespace varel::game {
namespace {

// Drives the saving step with a fake connection and replaced joins that only record: who was
// recomputed or refilled, and how often the screen was left.
class SendDressInfoTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    ClothEquipping::Create();
    ClothService::Create();
    sets = ClothEquipping::gi();
    // Character 2 starts with one outfit in each of two sets: 201 in the battle set and 101 in the
    // story set.
    sets->roleEquipping[2][1] = Piece(201);
    sets->AVGRoleEquipping[2][1] = Piece(101);
    auto& hooks = OutfitsJoins::Get();
    joins.Replace(hooks.recomputeAttributes, [this](int role) { recomputed.push_back(role); });
    // Plays the part of the stored record: a refill puts 201 back, which is how a test sees that
    // an unsaved change was undone.
    joins.Replace(hooks.refillFromRecord, [this](int role) {
      refilled.push_back(role);
      sets->roleEquipping[role][1] = Piece(201);
    });
    // Taking the flag also clears it, so a second press on the way out finds it already used.
    joins.Replace(hooks.takeLeaveArmed, [this] { return std::exchange(armed, false); });
    joins.Replace(hooks.leaveBack, [this] { ++leaves; });
    joins.Replace(hooks.functionOpen, [this](int) { return workshopOpen; });
    joins.Replace(hooks.leaveToUpgrade, [this] { ++leaves; });
    // Created last, because the component remembers the sets as they are at this moment and later
    // compares against that.
    save = engine::GameObject::Create("Wardrobe", true)->AddComponent<SendDressInfo>();  // snapshot now
  }
  static std::shared_ptr<EquipItem> Piece(int id) { return std::make_shared<EquipItem>(id, 1, 0, 1, 0, 1); }
  int Saves() const { return varel::testing::HeldCount(LOGIC_MSG_C2L_EQUIP_OUTFITS); }
  // The server's answer to the last save: its character update, or its refusal.
  void Answer(bool refused) {
    // A refusal goes in as a network error and needs a frame to be worked through.
    if (refused) {
      net->ReceiveError(LOGIC_MSG_C2L_EQUIP_OUTFITS);
      driver.Step();
      return;
    }
    Envelope wrap;
    wrap.id = LOGIC_MSG_L2C_UPD_CHARACTER;
    // The answer carries the number of the last packet sent, which ties it to the waiting save. A
    // test must therefore have sent something before it calls Answer.
    wrap.opId = net->sentPackets.back().guid;
    wrap.msg = l2c_upd_character().SerializeAsString();
    TcpClientEventArgs args(wrap);
    // The handlers are called directly, so an accepted save has taken effect when Answer returns.
    for (auto& handler : GameTcpClient::gi()->HandlersOf(wrap.id))
      if (handler) handler(args);
  }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<ClothEquipping> sets;
  SendDressInfo* save = nullptr;
  std::vector<int> recomputed, refilled;
  bool armed = true, workshopOpen = true;
  int leaves = 0;
};

// Outfits are compared by id and not by record, so a different object with id 201 is no change and
// leaving needs no message.
TEST_F(SendDressInfoTest, NothingChangedLeavesAtOnceAndTheSameIdPutBackIsNoChange) {
  sets->roleEquipping[2][1] = Piece(201);  // another record of the same outfit
  EXPECT_FALSE(save->checkChanged());
  save->BackToMain();
  EXPECT_EQ(leaves, 1);
  EXPECT_EQ(Saves(), 0);
}

TEST_F(SendDressInfoTest, AStoryChangeSendsBothSetsAndRecomputesNothing) {
  sets->AVGRoleEquipping[2][2] = Piece(102);
  ASSERT_TRUE(save->checkChanged());
  // The two flags are separate: the story set alone changed, and it is the battle flag that leads
  // to recomputed attributes.
  EXPECT_TRUE(save->changed[2]);
  EXPECT_FALSE(save->battleChanged[2]);
  save->SaveClothChangingInfo({}, {});
  c2l_equip_outfits sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_EQUIP_OUTFITS)));
  ASSERT_EQ(sent.char_outfits_size(), 1);
  // The first group of fields holds the story set and the second the battle set; part 1 is the
  // hair and part 2 the face. The unchanged battle hair 201 is sent along.
  EXPECT_EQ(sent.char_outfits(0).first_hair(), 101);
  EXPECT_EQ(sent.char_outfits(0).first_face(), 102);
  EXPECT_EQ(sent.char_outfits(0).second_hair(), 201);
  Answer(false);
  EXPECT_TRUE(recomputed.empty());
}

TEST_F(SendDressInfoTest, BackTwiceSendsOnceAndLeavesOnTheAnswer) {
  // Taking a piece off counts as a change too, here in the battle set, so the answer also brings a
  // recompute for character 2.
  sets->roleEquipping[2][1] = nullptr;
  save->BackToMain();
  save->BackToMain();
  EXPECT_EQ(Saves(), 1);
  EXPECT_EQ(leaves, 0) << "waits for the answer";
  Answer(false);
  EXPECT_EQ(leaves, 1);
  EXPECT_EQ(recomputed, std::vector<int>{2});
}

TEST_F(SendDressInfoTest, ARefusedSavePutsTheRecordsBackAndStillLeaves) {
  sets->roleEquipping[2][1] = Piece(299);
  sets->AVGRoleEquipping[2][3] = Piece(103);
  save->ToUpgrade();
  EXPECT_EQ(Saves(), 1);
  // The refusal must undo both sets: the refill restores battle piece 201, and the story piece
  // added at part 3 is gone.
  Answer(true);
  EXPECT_EQ(refilled, std::vector<int>{2});
  ASSERT_TRUE(sets->roleEquipping[2][1]);
  EXPECT_EQ(sets->roleEquipping[2][1]->id, 201);
  EXPECT_EQ(sets->AVGRoleEquipping[2][3], nullptr) << "cleared before the refill";
  EXPECT_EQ(leaves, 1);
  EXPECT_TRUE(recomputed.empty());

  // The workshop locked: nothing sent, nothing left; the back button stays armed.
  armed = true;
  workshopOpen = false;
  save->ToUpgrade();
  EXPECT_EQ(leaves, 1);
  EXPECT_TRUE(armed);
}

}  // namespace
}  // namespace varel::game
