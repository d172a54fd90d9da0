// The outfit requests through the client's outfit service on the stand-in: a save goes out once for the
// changed character and completes on the character update it causes, which refills that character's sets;
// a refused save and a refused level-up reach their failure callbacks.
#include <array>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/tests/roster_login_support.h"
#include "config/item_equip_db.h"
#include "config/role_db.h"
#include "frame/items/materials.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_requests.h"
#include "game/outfits/cloth_service.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

using nlohmann::json;

class OutfitsStandInTest : public testing::RosterLoginTest {
 protected:
  // The outfit service and table are created before the login, so they are in place when the
  // character data arrive and the worn sets are filled.
  void SetUp() override {
    RosterLoginTest::SetUp();
    ClothService::Create();
    ItemEquipDB::Create();
    // Position is also the slot number used below: 3005 belongs in slot 5 and 3001 in slot 1, both
    // for character 2.
    ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 3005}, {"RoleId", 2}, {"Position", 5}},
                                                {{"Id", 3001}, {"RoleId", 2}, {"Position", 1}}}}});
    // Character 2 starts with 3005 on and owns 3001 without wearing it. The three items of 104001
    // cover the single one spent in the level-up test.
    ASSERT_TRUE(AddAccount("ann", R"({
      "initialize": {"name": "Ann", "money": "5000"},
      "characters": [{"id": 1, "level": 12, "relation": "CHARACTER_RELATION_BOSOM", "inphalanx": true},
                     {"id": 2, "level": 5, "relation": "CHARACTER_RELATION_BOSOM", "secondCape": 3005}],
      "items": [{"id": 104001, "count": 3}],
      "equipments": [{"id": 3005, "level": 1, "count": 1}, {"id": 3001, "level": 1, "count": 1}]})"));
    ASSERT_TRUE(LogIn("ann", [&] { return completed == 1; })) << "the login data completed";
  }

  // Character 2 wearing outfit 3001 as hair in the battle set, 3005 as before.
  static EquipChangeEvent HairChange() {
    // make_shared with empty parentheses zeroes the seven slots, so what is not set below stays 0.
    // The array is a whole set, which is why the outfit already worn is entered again. The story
    // set stays all zero.
    auto battle = std::make_shared<std::array<int, 7>>();
    auto story = std::make_shared<std::array<int, 7>>();
    (*battle)[1] = 3001;
    (*battle)[5] = 3005;
    return EquipChangeEvent({SingleRoleEquipChangeEvent(2, battle, story)});
  }
  int Saves() const {
    int n = 0;
    for (const auto& frame : standIn->logic.Received())
      if (frame.envelope.id == LOGIC_MSG_C2L_EQUIP_OUTFITS) ++n;
    return n;
  }
  // Reads character 2 only, and gives 0 for an empty slot.
  static int Worn(int part) {
    const auto& worn = ClothEquipping::gi()->roleEquipping[2][part];
    return worn ? worn->id : 0;
  }
};

TEST_F(OutfitsStandInTest, ASaveGoesOutOnceAndTheCharactersUpdateRefillsTheSets) {
  EXPECT_EQ(Worn(5), 3005);
  EXPECT_EQ(Worn(1), 0);
  int done = 0, refused = 0;
  ClothService::gi()->ClothChange(HairChange(), CallBack<>([&] { ++done; }), CallBack<>([&] { ++refused; }));
  // Waiting for either callback ends the wait on a refusal too; the counts afterwards tell which
  // one ran.
  ASSERT_TRUE(Pump([&] { return done + refused > 0; }));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(Saves(), 1);
  // Nothing is pumped after the callback, so the sets must already be refilled by the time it
  // runs.
  EXPECT_EQ(Worn(1), 3001) << "the sets follow the server's record";
  EXPECT_EQ(Worn(5), 3005);
}

TEST_F(OutfitsStandInTest, RefusedSavesAndLevelUpsReachTheirFailures) {
  standIn->logic.script().Error(LOGIC_MSG_C2L_EQUIP_OUTFITS);
  int done = 0, refused = 0;
  ClothService::gi()->ClothChange(HairChange(), CallBack<>([&] { ++done; }), CallBack<>([&] { ++refused; }));
  ASSERT_TRUE(Pump([&] { return done + refused > 0; }));
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Worn(1), 0) << "nothing changed";

  standIn->logic.script().Error(LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT);
  int upgraded = 0, failed = 0;
  ClothService::gi()->ClothUpgrade(UpgradeItem(3005, {Materials(104001, 1)}), CallBack<>([&] { ++upgraded; }),
                                   CallBack<>([&] { ++failed; }));
  ASSERT_TRUE(Pump([&] { return upgraded + failed > 0; }));
  EXPECT_EQ(failed, 1) << "an l2c_error is a refusal, not a reply with result 0";
  EXPECT_EQ(upgraded, 0);
}

}  // namespace
}  // namespace varel::game
