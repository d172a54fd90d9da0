// The outfit requests through the client's outfit service on the stand-in: a save goes out once for the
// changed character and completes on the character update it causes, which refills that character's sets;
// a refused save and a refused level-up reach their failure callbacks. On the wardrobe screen: an outfit
// worn and a character switch save once with both sets of the character, a refused save on back restores
// the server's sets and still leaves.
#include <array>
#include <memory>
#include <nlohmann/json.hpp>

#include "config/item_equip_db.h"
#include "config/tables/outfit_tables.h"
#include "core/messenger.h"
#include "config/role_db.h"
#include "engine/ui/controls/button.h"
#include "frame/items/materials.h"
#include "frame/view/view_mgr.h"
#include "game/items/item_btn.h"
#include "game/items/tmp_static_data_save.h"
#include "game/notices/tests/screen_support.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_requests.h"
#include "game/outfits/cloth_service.h"
#include "game/outfits/send_dress_info.h"
#include "game/outfits/wardrobe_panels.h"
#include "game/outfits/wardrobe_pickers.h"
#include "game/wardrobe/clothing_view.h"
#include "proto/logic.pb.h"
#include "tests/standin_roads/roster_login_support.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Runs saves and level-ups through the outfit service, then through the wardrobe screen, and
// compares the client's worn sets with what the server received. The base fixture logs in an
// account whose character 2 already wears outfit 31105, and the tests change that character. A
// test scripts an error first if it wants a refusal, then sends the request, pumps until a
// callback or a state change shows the answer, and reads the sets in ClothEquipping and the
// recorded frames. The wardrobe fixture builds on this login and adds the opened screen.
class OutfitsStandInTest : public testing::RosterLoginTest {
 protected:
  void SetUp() override {
    RosterLoginTest::SetUp();
    ClothService::Create();
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 31105}, {"RoleId", 2}, {"Position", 5}},
                                                {{"Id", 31101}, {"RoleId", 2}, {"Position", 1}, {"BaseAttrRatio", "1_1"}}}}});
    EquipBaseAttributeDB::Create();
    // The attribute check on the wardrobe screen gets its 40 from this "1_40" row through outfit
    // 31101's ratio "1_1". Outfit 31105 has no ratio, so attribute 1 stays at 0 while it is the
    // only one worn.
    EquipBaseAttributeDB::gi()->Init(json{{"EquipBaseAttribute", {{{"Id", 1}, {"Exp", 100}, {"Attribute", "1_40"}}}}});
    // The secondCape entry is what Worn(5) finds after login. Both outfits are owned at level 1,
    // and three of item 104001 are held for the level-up.
    ASSERT_TRUE(AddAccount("ann", R"({
      "initialize": {"name": "Ann", "money": "5000"},
      "characters": [{"id": 1, "level": 12, "relation": "CHARACTER_RELATION_BOSOM", "inphalanx": true},
                     {"id": 2, "level": 5, "relation": "CHARACTER_RELATION_BOSOM", "secondCape": 31105},
                     {"id": 3, "level": 5, "relation": "CHARACTER_RELATION_BOSOM"}],
      "items": [{"id": 104001, "count": 3}],
      "equipments": [{"id": 31105, "level": 1, "count": 1}, {"id": 31101, "level": 1, "count": 1}]})"));
    ASSERT_TRUE(LogIn("ann", [&] { return completed == 1; })) << "the login data completed";
  }

  // Character 2 wearing outfit 31101 as hair in the battle set, 31105 as before.
  static EquipChangeEvent HairChange() {
    // The arrays are indexed by part, the same numbers as Position in the table: 1 for hair, 5 for
    // the cape. make_shared starts them at zero, so a part not set below is sent as empty, and
    // 31105 has to be named again to stay on.
    auto battle = std::make_shared<std::array<int, 7>>();
    auto story = std::make_shared<std::array<int, 7>>();
    (*battle)[1] = 31101;
    (*battle)[5] = 31105;
    return EquipChangeEvent({SingleRoleEquipChangeEvent(2, battle, story)});
  }
  int Saves() const {
    int n = 0;
    // Counts requests that reached the server whatever their answer, so a refused save counts too.
    for (const auto& frame : standIn->logic.Received())
      if (frame.envelope.id == LOGIC_MSG_C2L_EQUIP_OUTFITS) ++n;
    return n;
  }
  static int Worn(int part) {
    // Reads the client's own sets for character 2, not the server's record; an empty part reads as
    // 0.
    const auto& worn = ClothEquipping::gi()->roleEquipping[2][part];
    return worn ? worn->id : 0;
  }
};

TEST_F(OutfitsStandInTest, ASaveGoesOutOnceAndTheCharactersUpdateRefillsTheSets) {
  EXPECT_EQ(Worn(5), 31105);
  EXPECT_EQ(Worn(1), 0);
  int done = 0, refused = 0;
  ClothService::gi()->ClothChange(HairChange(), CallBack<>([&] { ++done; }), CallBack<>([&] { ++refused; }));
  // Waiting for either callback ends the pump on a refusal too, so the counts below tell which one
  // ran.
  ASSERT_TRUE(Pump([&] { return done + refused > 0; }));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(Saves(), 1);
  EXPECT_EQ(Worn(1), 31101) << "the sets follow the server's record";
  EXPECT_EQ(Worn(5), 31105);
}

TEST_F(OutfitsStandInTest, RefusedSavesAndLevelUpsReachTheirFailures) {
  // Scripted before the request goes out, so that this save is the one refused.
  standIn->logic.script().Error(LOGIC_MSG_C2L_EQUIP_OUTFITS);
  int done = 0, refused = 0;
  ClothService::gi()->ClothChange(HairChange(), CallBack<>([&] { ++done; }), CallBack<>([&] { ++refused; }));
  ASSERT_TRUE(Pump([&] { return done + refused > 0; }));
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Worn(1), 0) << "nothing changed";

  standIn->logic.script().Error(LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT);
  int upgraded = 0, failed = 0;
  // One of the three held 104001 is offered, so the refusal comes from the scripted error and not
  // from missing material.
  ClothService::gi()->ClothUpgrade(UpgradeItem(31105, {Materials(104001, 1)}), CallBack<>([&] { ++upgraded; }),
                                   CallBack<>([&] { ++failed; }));
  ASSERT_TRUE(Pump([&] { return upgraded + failed > 0; }));
  EXPECT_EQ(failed, 1) << "an l2c_error is a refusal, not a reply with result 0";
  EXPECT_EQ(upgraded, 0);
}

class WardrobeStandInTest : public OutfitsStandInTest {
 protected:
  void SetUp() override {
    OutfitsStandInTest::SetUp();
    testing::MakeScreenRoot();
    // These values are static and outlive a test, so they are set before the screen opens:
    // character 2, on the battle set.
    TmpStaticDataSave::FromAVGToClothChange(0);
    TmpStaticDataSave::FromPreBattleToClothChange(0);
    TmpStaticDataSave::ClothingChangeRoleID(2);
    TmpStaticDataSave::isBattleClothingView = true;
    view = ViewMgr::ShowView<ClothingView>();
    ASSERT_NE(view, nullptr);
    Seconds(0.5f);
  }
  void TearDown() override {
    // Put back because a static left true would carry over into later tests.
    TmpStaticDataSave::isBattleClothingView = false;
    OutfitsStandInTest::TearDown();
  }
  // Taps the cell of `outfit` in the part's list, then (the battle set) the details panel's wear button.
  bool Wear(int part, int outfit) {
    auto* bar = view->initClothingGender->barSwap.get();
    if (!bar) return false;
    // Brings up the part's list first; the cells searched below belong to the part selected here.
    bar->OverviewToItem(part);
    Seconds(0.1f);
    auto* list = bar->content->GetComponent<SpawnItemBtn>();
    for (int k = 0; list && k < list->transform()->childCount(); ++k) {
      engine::GameObject* go = list->transform()->GetChild(k)->gameObject();
      // Hidden cells are skipped, so an outfit counts as found only if a visible cell holds it.
      auto* cell = go->activeSelf() ? go->GetComponent<ItemBtn>() : nullptr;
      if (cell && cell->_equipItem && cell->_equipItem->id == outfit) {
        cell->ChangeCloth();
        // Outside the battle set the tap alone is the whole action; in the battle set the details
        // panel's button must follow.
        if (!TmpStaticDataSave::isBattleClothingView) return true;
        auto* details = view->GetComponentInChildren<ItemStatsAndSkillAndTwoBtns>(true);
        engine::Transform* wear = details ? details->transform()->Find("WearBtn") : nullptr;
        // The panel must be showing the cell just tapped, otherwise its button would act on a
        // different outfit.
        if (!wear || details->itemBtn.get() != go) return false;
        wear->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
        return true;
      }
    }
    return false;
  }
  c2l_equip_outfits LastSave() const {
    c2l_equip_outfits sent;
    for (const auto& frame : standIn->logic.Received())
      if (frame.envelope.id == LOGIC_MSG_C2L_EQUIP_OUTFITS) sent.ParseFromString(frame.envelope.msg);
    // ParseFromString clears the message before reading, so the last matching frame wins. With no
    // save sent this is an empty message.
    return sent;
  }

  ClothingView* view = nullptr;
};

TEST_F(WardrobeStandInTest, AnOutfitWornAndACharacterSwitchSaveBothSetsOnceAndRecomputeTheAttributes) {
  ASSERT_TRUE(Wear(1, 31101)) << "the hair list holds the character's outfit";
  EXPECT_EQ(Worn(1), 31101);
  // Wearing changes the client's set at once but not the attributes; this 0 makes the later wait
  // for a non-zero value meaningful.
  EXPECT_EQ(attr->roleClothBaseAttr[2][1], 0);
  Messenger::DispatchEvent<int>("CLOTHINGROLESELECT", 3);
  ASSERT_TRUE(Pump([&] { return attr->roleClothBaseAttr[2][1] != 0; })) << "recomputed on the character update";
  EXPECT_EQ(attr->roleClothBaseAttr[2][1], 40);
  EXPECT_EQ(Saves(), 1);
  const c2l_equip_outfits sent = LastSave();
  ASSERT_EQ(sent.char_outfits_size(), 1);
  const auto& o = sent.char_outfits(0);
  EXPECT_EQ(o.character_id(), 2);
  // Values run hair, face, dress, chest, cape, extra for the first set and then the second. The
  // battle set travels in the second fields: hair 31101 is the seventh value and cape 31105 the
  // eleventh.
  EXPECT_EQ((std::array{o.first_hair(), o.first_face(), o.first_dress(), o.first_chest(), o.first_cape(),
                        o.first_extra(), o.second_hair(), o.second_face(), o.second_dress(), o.second_chest(),
                        o.second_cape(), o.second_extra()}),
            (std::array{0, 0, 0, 0, 0, 0, 31101, 0, 0, 0, 31105, 0}));
  EXPECT_EQ(ClothEquipping::gi()->currentEditingRoleID, 3);
  // Gives a late duplicate save time to arrive before the count is read again.
  Seconds(0.5f);
  EXPECT_EQ(Saves(), 1) << "nothing more to send";
}

TEST_F(WardrobeStandInTest, ARefusedSaveOnBackRestoresTheServersSetsAndStillLeaves) {
  standIn->logic.script().Error(LOGIC_MSG_C2L_EQUIP_OUTFITS);
  ASSERT_TRUE(Wear(1, 31101));
  view->m_sendDressInfo->BackToMain();
  ASSERT_TRUE(Pump([&] { return !view->gameObject()->activeInHierarchy(); })) << "the leave ran on the refusal";
  EXPECT_EQ(Saves(), 1);
  // The outfit put on locally is gone, while the cape from the login record is back in its place.
  EXPECT_EQ(Worn(1), 0) << "the character record's set again";
  EXPECT_EQ(Worn(5), 31105);
  EXPECT_EQ(attr->roleClothBaseAttr[2][1], 0);
}

}  // namespace
}  // namespace varel::game
