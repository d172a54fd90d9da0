// The items' answers to the layers around them (the login's inventory step is in login_steps.cpp): the
// hand-over state the popups write, and the character and outfit facts the inventory reads (those sit above it).
#include "app/start/top_wiring.h"
#include "engine/base/join.h"
#include "game/characters/character_service.h"
#include "game/characters/magic_positions.h"
#include "game/items/backpack_view.h"
#include "game/items/inventory_service.h"
#include "game/items/item_btn.h"
#include "game/items/items_joins.h"
#include "game/items/tmp_static_data_save.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_service.h"
#include "game/shop/resource_purchase_service.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_view.h"

namespace varel::game {

// Only stores functions. Each one asks for its service when it is called, not when it is wired, so
// the services need not exist yet at this point.
void top::WireItems() {
  const engine::joins::WiringStep step("top::WireItems");
  PopupJoins::Get().setCharacterRoleID = [](int roleId) { TmpStaticDataSave::CharacterRoleID(roleId); };
  auto& outfits = ItemsJoins::Get();
  outfits.roleCanBattle = [](int roleId) {
    auto characters = CharacterService::gi();
    return characters && characters->RoleCanBattle(roleId);
  };
  // Lets the worn outfits follow the inventory when it replaces its records. The caller's function
  // gives the present record for an id; a cell holding piece 501 is pointed to what current(501)
  // returns. If that is null, the cell keeps its old record, and empty cells stay empty.
  outfits.repointWorn = [](const std::function<std::shared_ptr<EquipItem>(int id)>& current) {
    auto equipping = ClothEquipping::gi();
    if (!equipping) return;
    for (auto* grid : {&equipping->roleEquipping, &equipping->AVGRoleEquipping})
      for (int role = 1; role < ClothEquipping::kRoles; ++role)
        for (int part = 1; part < ClothEquipping::kParts; ++part)
          if (auto& cell = (*grid)[role][part])
            if (auto record = current(cell->id)) cell = record;
  };
  // Without the cloth service neither of the two callbacks runs.
  PopupJoins::Get().equipOutfit = [](std::shared_ptr<EquipItem> piece, CallBack<> onSuccess, CallBack<> onError) {
    if (auto service = ClothService::gi()) service->ClothChangeOneEquip(std::move(piece), std::move(onSuccess), std::move(onError));
  };
  outfits.showFastEquip = [](std::shared_ptr<EquipItem> record) {
    if (auto popups = PopupMessageManager::gi()) popups->ShowFastEquip(std::move(record));
  };
  // Gives one pair per role currently owned, in the order of CurrentHaveRoles. If the character
  // service is absent, the roles are still listed, as unable to battle.
  ItemsJoins::Get().RoleButtonStates = [] {
    std::vector<std::pair<int, bool>> states;
    auto characters = CharacterService::gi();
    for (int role : MagicPositions::CurrentHaveRoles) states.emplace_back(role, characters && characters->RoleCanBattle(role));
    return states;
  };
  ItemsJoins::Get().UseItem = [](int itemId, int count) {
    if (auto purchases = ResourcePurchaseService::gi()) purchases->UseItem(itemId, count);
  };
}

}  // namespace varel::game
