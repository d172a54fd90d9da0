// The items' answers to the layers around them: the login's inventory step, the hand-over state the popups
// write, and the character and outfit facts the inventory reads (those sit above it).
#include "account/account_data_service.h"
#include "game/characters/character_service.h"
#include "game/items/inventory_service.h"
#include "game/items/tmp_static_data_save.h"
#include "net/net_hooks.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_view.h"

namespace varel::game {
namespace {

const bool g_itemHooksInstalled = [] {
  NetHooks& net = NetHooks::Get();
  net.startAccountServices = [](const void* parsed, CallBack<> afterInventory) {
    const auto& msg = *static_cast<const l2c_initialize*>(parsed);
    if (auto account = AccountDataService::gi()) account->InitializeData(msg);
    if (auto inventory = InventoryService::gi())
      inventory->InitializeData(msg, std::move(afterInventory));
    else
      afterInventory();
  };
  ui::PopupView::SetCharacterRoleID = [](int roleId) { TmpStaticDataSave::CharacterRoleID(roleId); };
  auto& outfits = InventoryService::OutfitHooks();
  outfits.roleCanBattle = [](int roleId) {
    auto characters = CharacterService::gi();
    return characters && characters->RoleCanBattle(roleId);
  };
  outfits.showFastEquip = [](std::shared_ptr<EquipItem> record) {
    if (auto popups = PopupMessageManager::gi()) popups->ShowFastEquip(std::move(record));
  };
  return true;
}();

}  // namespace
}  // namespace varel::game
