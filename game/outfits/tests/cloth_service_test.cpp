// The one-piece outfit request: both sets as worn, the piece in its slot of the battle set, the success
// callback on the server's character update.
#include <nlohmann/json.hpp>

#include "config/item_equip_db.h"
#include "core/main_thread_dispatcher.h"
#include "engine/base/log.h"
#include "frame/items/equip_item.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"

namespace varel::game {
namespace {

using nlohmann::json;

class ClothServiceTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", 301}, {"RoleId", 3}, {"Position", 3}},
                                   {{"Id", 302}, {"RoleId", 3}, {"Position", 9}},
                                   {{"Id", 303}, {"RoleId", 12}, {"Position", 1}}}}});
    ClothEquipping::Create();
    ClothService::Create();
    equipping = ClothEquipping::gi();
    service = ClothService::gi();
  }
  static std::shared_ptr<EquipItem> Piece(int id) { return std::make_shared<EquipItem>(id, 1, 1, 1, 0, 1); }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<ClothEquipping> equipping;
  std::shared_ptr<ClothService> service;
};

TEST_F(ClothServiceTest, SendsBothSetsWithThePieceInItsBattleSlotAndAnswersOnTheUpdate) {
  equipping->AVGRoleEquipping[3][1] = Piece(101);
  equipping->AVGRoleEquipping[3][3] = Piece(103);
  equipping->roleEquipping[3][1] = Piece(201);
  equipping->roleEquipping[3][3] = Piece(203);  // replaced by the piece
  int succeeded = 0;
  service->ClothChangeOneEquip(Piece(301), CallBack<>([&] { ++succeeded; }));

  c2l_equip_outfits sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_EQUIP_OUTFITS)));
  ASSERT_EQ(sent.char_outfits_size(), 1);
  const auto& o = sent.char_outfits(0);
  EXPECT_EQ(o.character_id(), 3);
  EXPECT_EQ(std::vector<int>({o.first_hair(), o.first_face(), o.first_dress(), o.first_chest(), o.first_cape(), o.first_extra()}),
            std::vector<int>({101, 0, 103, 0, 0, 0}));
  EXPECT_EQ(std::vector<int>({o.second_hair(), o.second_face(), o.second_dress(), o.second_chest(), o.second_cape(), o.second_extra()}),
            std::vector<int>({201, 0, 301, 0, 0, 0}));
  EXPECT_EQ(succeeded, 0);
  net->Receive(LOGIC_MSG_L2C_UPD_CHARACTER, l2c_upd_character().SerializeAsString());
  driver.Step();
  EXPECT_EQ(succeeded, 1);
}

TEST_F(ClothServiceTest, APieceWithoutARowOrOutsideTheSetsIsRefused) {
  for (int id : {999, 302, 303}) {
    engine::LogCapture log;
    service->ClothChangeOneEquip(Piece(id), {});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::to_string(id))) << id;
  }
  service->ClothChangeOneEquip(nullptr, {});
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EQUIP_OUTFITS), 0);
}

}  // namespace
}  // namespace varel::game
