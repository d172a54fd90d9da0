// The decompose list's cells across a decomposition: the inventory's pushes replace the outfits' records
// while the list still shows the ones it was filled with, and the screen's answer clears the choice.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/templates/template.h"
#include "engine/ui/text.h"
#include "game/items/inventory_service.h"
#include "game/items/item_btn.h"
#include "game/items/items_joins.h"
#include "game/outfits/cloth_service.h"
#include "game/workshop/workshop_panels.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/popup_joins.h"

namespace varel::game {
namespace {

// Drives decompose cells through a simulated server: encoded messages go in through the net
// fixture, and the tests read back cell labels, the picker, the controller and the request sent.
// The login has to come first, because the helpers look records up in the inventory that it fills.
// Delivering a push or an answer also steps the driver, so its effects can be checked right after
// the call. One test follows a choice from picker to request to answer, the other follows which
// outfit a cell listens for when it is refilled, reused or destroyed.
constexpr int kPartedCoat = 3031, kPartedHat = 3011;

class DecomposeCellTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    ItemDB::Create();
    ItemDB::gi()->Init(nlohmann::json{{"Item", {{{"Id", kPartedCoat}, {"Name", 1}, {"Quality", 4}},
                                                {{"Id", kPartedHat}, {"Name", 2}, {"Quality", 2}}}}});
    TextDB::Create();
    TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 1}, {"Text", "coat"}}, {{"Id", 2}, {"Text", "hat"}}}}});
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(nlohmann::json{{"ItemEquip", {{{"Id", kPartedCoat}, {"RoleId", 3}, {"Position", 3}, {"Quality", 4}},
                                                          {{"Id", kPartedHat}, {"RoleId", 3}, {"Position", 1}, {"Quality", 2}}}}});
    // No quick-equip prompt for a pushed outfit: not these cells' concern.
    joins.Replace(ItemsJoins::Get().roleCanBattle, nullptr);
    joins.Replace(PopupJoins::Get().outfitSlotFilled, nullptr);
    ClothService::Create();
    InventoryService::Create();
    LogIn({{kPartedCoat, 5}, {kPartedHat, 3}});

    cellTemplate = engine::templates::LoadFile(
        std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Prefabs/UI/Common/ItemBtn.prefab", nullptr);
    // A fatal failure here leaves SetUp at once with list, popUpHolder and picker still null;
    // gtest then skips the test body, so nothing dereferences them.
    ASSERT_NE(cellTemplate, nullptr);
    list = engine::GameObject::Create("List", true);
    popUpHolder = engine::GameObject::Create("PopUp", true);
    picker = popUpHolder->AddComponent<DecomposePopUpWindowControl>();
  }
  void TearDown() override {
    // The inventory map is static, so records left in it would still be there for the next test.
    InventoryService::EquipItemInventory.Clear();
    NetTest::TearDown();
  }

  // The inventory's login load with these outfits and copies, so that its pushes are followed.
  void LogIn(const std::vector<std::pair<int, int>>& outfits) {
    l2c_initialize init;
    init.set_money(1000);
    InventoryService::gi()->InitializeData(init, {});
    l2c_initialize_equip clothes;
    clothes.set_page_num(1);
    clothes.set_total_page(1);
    for (auto [id, copies] : outfits) {
      auto* e = clothes.add_equipments();
      e->set_id(id);
      e->set_level(1);
      e->set_stage(1);
      e->set_count(copies);
    }
    net->Receive(LOGIC_MSG_L2C_INITIALIZE_EQUIP, clothes.SerializeAsString());
    // The item load is sent as page 1 of 1 with no items, so outfits are all that this login
    // brings.
    l2c_initialize_item items;
    items.set_page_num(1);
    items.set_total_page(1);
    net->Receive(LOGIC_MSG_L2C_INITIALIZE_ITEM, items.SerializeAsString());
    driver.Step();
    // The inventory is keyed by outfit id, so the ids passed in must be distinct: a repeated id
    // would leave fewer records than entries and fail here.
    ASSERT_EQ(InventoryService::EquipItemInventory.size(), outfits.size());
  }
  // The server's push of an outfit's copies, as each decomposed outfit gets before the answer.
  void Push(int id, int copies) {
    l2c_upd_equipment push;
    push.set_id(id);
    push.set_level(1);
    push.set_stage(1);
    // This is the new total, not a difference: pushing 3 after a login with 5 leaves 3 held.
    push.set_count(copies);
    net->Receive(LOGIC_MSG_L2C_UPD_EQUIPMENT, push.SerializeAsString());
    driver.Step();
  }
  // Reports success without naming outfits or counts, so the new counts must already have arrived
  // through Push.
  void Answer() {
    l2c_sublime_equipment done;
    done.set_result(l2c_sublime_equipment::SUBLIME_RESULT_SUCCEED);
    net->Receive(LOGIC_MSG_L2C_SUBLIME_EQUIPMENT, done.SerializeAsString());
    driver.Step();
  }
  // Clones the prefab under the list and fills the clone with the record held at this moment. Call
  // it with an id that LogIn loaded.
  ItemBtn* Cell(int id) {
    auto* cell = engine::Instantiate(cellTemplate, list->transform())->GetComponent<ItemBtn>();
    cell->InitAtDecompose(InventoryService::EquipItemInventory[id], popUpHolder);
    return cell;
  }
  static std::string Label(const ItemBtn* cell) { return cell->DecomposeSelectedText->text(); }
  // Returns the pointer stored at the time of the call, so results taken before and after a Push
  // can be compared to see whether the record was replaced.
  static std::shared_ptr<EquipItem> Held(int id) { return InventoryService::EquipItemInventory[id]; }

  engine::GameObject* cellTemplate = nullptr;
  engine::GameObject* list = nullptr;
  engine::GameObject* popUpHolder = nullptr;
  DecomposePopUpWindowControl* picker = nullptr;
};

TEST_F(DecomposeCellTest, AfterADecompositionTheCellShowsAndOpensThePickerOnTheCopiesHeldNow) {
  ItemBtn* coat = Cell(kPartedCoat);
  ItemBtn* hat = Cell(kPartedHat);
  // One copy is always kept back from the choice: 5 coats held give a limit of 4, and 3 hats a
  // limit of 2.
  EXPECT_EQ(Label(coat), "0/4");
  EXPECT_EQ(Label(hat), "0/2");
  coat->SelectToDecompose();
  // Typing sets the picker's number, and the confirm carries it to the cell, whose label goes from
  // 0/4 to 2/4.
  picker->OnInputFiledValueChanged("2");
  picker->OnConfirmBtnClicked();
  EXPECT_EQ(Label(coat), "2/4");

  auto controller = DecomposeController::gi();
  ASSERT_TRUE(controller);
  controller->OnDecomposeBtnClicked();
  c2l_sublime_equipment sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_SUBLIME_EQUIPMENT)));
  ASSERT_EQ(sent.equipments_size(), 1);
  EXPECT_EQ(sent.equipments(0).equipment_count(), 2);
  // Holding a shared pointer keeps the old record alive, so the new one cannot be allocated at the
  // same address and the inequality below is a real proof of replacement.
  const auto filledWith = coat->_equipItem;
  // Of 5 coats 2 were sent off, leaving 3. The limit drops to 3 - 1 = 2 while the 2 chosen still
  // stand, hence 2/2 until the answer comes.
  Push(kPartedCoat, 3);
  EXPECT_NE(Held(kPartedCoat), filledWith) << "the push replaced the record";
  EXPECT_EQ(coat->_equipItem, Held(kPartedCoat));
  EXPECT_EQ(Label(coat), "2/2") << "the spare copies held now, the choice still pending";
  EXPECT_EQ(Label(hat), "0/2") << "another outfit's push is not this cell's";

  Answer();
  ASSERT_TRUE(controller->ItemSelectedToDecompose.empty()) << "the answer spent the choice";
  coat->SelectToDecompose();
  EXPECT_EQ(picker->_equipItem, Held(kPartedCoat));
  EXPECT_EQ(picker->currentNum, 0) << "opened on the choice the screen holds, not the spent one";
  EXPECT_EQ(Label(coat), "0/2");
  // With 3 coats held only 2 are spare, so the 4 typed is cut down to 2.
  picker->OnInputFiledValueChanged("4");
  EXPECT_EQ(picker->currentNum, 2);
  picker->OnConfirmBtnClicked();
  EXPECT_EQ(Label(coat), "2/2");
  // The map goes from outfit id to chosen count. The result of Find is dereferenced unchecked, so
  // this line relies on the confirm above having stored an entry.
  EXPECT_EQ(*controller->ItemSelectedToDecompose.Find(kPartedCoat), 2);

  // A copy gained while the list is shown counts at once too.
  Push(kPartedHat, 4);
  // Nothing was chosen for the hat, and 4 held leave 3 spare.
  EXPECT_EQ(Label(hat), "0/3");
  EXPECT_EQ(hat->_equipItem, Held(kPartedHat));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(DecomposeCellTest, ARefilledCellFollowsItsOutfitOnceAndAReusedOneOnlyItsNewOutfit) {
  ItemBtn* cell = Cell(kPartedCoat);
  // Counted after the first fill, so the cell's own listener is included and the test need not
  // know how many others exist. If every refill added one, the count would end up 3 higher.
  const size_t listening = Messenger::ListenerCount("EQUIPMENT_INFO_UPDATED");
  for (int i = 0; i < 3; ++i) cell->InitAtDecompose(Held(kPartedCoat), popUpHolder);
  EXPECT_EQ(Messenger::ListenerCount("EQUIPMENT_INFO_UPDATED"), listening);

  // The list reuses a cell for another outfit when its part changes.
  cell->InitAtDecompose(Held(kPartedHat), popUpHolder);
  // A cell still following the coat would now read 0/1 from these 2 copies. It has to stay on the
  // hat's 3 copies, which give 0/2.
  Push(kPartedCoat, 2);
  EXPECT_EQ(cell->_itemID, kPartedHat);
  EXPECT_EQ(Label(cell), "0/2");
  Push(kPartedHat, 5);
  EXPECT_EQ(Label(cell), "0/4");

  // A destroyed cell is no longer called.
  engine::Object::Destroy(cell->gameObject());
  driver.Step();
  Push(kPartedHat, 6);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace varel::game
