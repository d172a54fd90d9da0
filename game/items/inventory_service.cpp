/*
 * Fills the client's copy of the player's possessions at login and then overwrites single entries
 * of it as server pushes arrive. A load gathers currencies, clothes and items in a set of its own;
 * once all three are in, FinalInit publishes that set as Inventory, rebuilds the two id maps from
 * it, registers the push handlers and runs the caller's callback. Each push handler parses its
 * message, stores the new values and then dispatches an event, so listeners must read state after
 * the event and not before. The look-ups at the end read the maps, not the lists in Inventory.
 */
#include "game/items/inventory_service.h"

#include <algorithm>
#include <climits>

#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "game/items/items_joins.h"
#include "game/items/items_resets.h"
#include "net/frame.h"
#include "net/game_tcp_client.h"
#include "net/initial_inventory.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_view.h"

namespace varel::game {
namespace {

// Compared with the Type of an item table row to decide whether a count is read from the cloth
// records first.
constexpr int kInventoryClothType = 1;
// Shown when a snapshot of the login fails: the login cannot complete without the inventory.
constexpr const char* kLoadFailedTip = "数据加载失败，请重新登陆";

std::shared_ptr<ItemModel> InventoryItemRow(int id) {
  auto items = ItemDB::gi();
  return items ? items->GetDataById(id) : nullptr;
}

// The sum of two balances can exceed 32 bits while the shown total is an int32_t: 2,000,000,000 +
// 500,000,000 is shown as 2,147,483,647 and does not wrap to a negative number. Callers must add
// in 64 bits before the call, or the overflow happens before the clamp.
int32_t SaturateDiamonds(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

void ReturnToLoginAfterFailedLoad() {
  if (auto client = GameTcpClient::gi()) client->ReturnToLoginPopup(kLoadFailedTip);
}

// Overwrites the first entry of that kind, or appends one if there is none, so repeated calls do
// not pile up entries. Null entries are passed over.
void SetCurrencyAsset(EquipmentSet& set, ResourceType kind, int64_t amount) {
  for (auto& asset : set.items.assets)
    if (asset && asset->resourcetype == static_cast<int>(kind)) {
      asset->amount = amount;
      return;
    }
  set.items.assets.push_back(std::make_shared<MyAssets>(static_cast<int>(kind), amount));
}

const auto kResetInventory = [] {
  // A new set is assigned and the old one is not emptied, so code that still holds the old pointer
  // keeps its records.
  InventoryService::Inventory = std::make_shared<EquipmentSet>();
  InventoryService::EquipItemInventory.Clear();
  InventoryService::MaterialInventory.Clear();
};

}  // namespace

void InventoryService::Gold(int64_t value) {
  gold = value;
  Messenger::DispatchEvent("GOLD_UPDATE");
}

void InventoryService::Diamond(int32_t value) {
  diamond = value;
  Messenger::DispatchEvent("DIAMOND_UPDATE");
}

// Starts a load and may return before it is complete. FinalInit is called after each of the three
// parts, and whichever part arrives last gets through its check, so the two snapshots may answer
// in either order.
void InventoryService::InitializeData(const l2c_initialize& msg, CallBack<> onFinish) {
  // Lowered before the requests go out; flags left over from an earlier login would let FinalInit
  // publish a half-filled set.
  equipReady = itemReady = currencyReady = false;
  equipmentSet = std::make_shared<EquipmentSet>();
  // The number this load must still match when its answers arrive. If a second login raises the
  // counter from 1 to 2, a late answer to the first carries 1 and is dropped before it touches the
  // flags or the login popup.
  const int mine = ++loadGeneration;
  auto set = equipmentSet;
  RequestInitialInventory(
      CallBack<std::optional<std::vector<InitialCloth>>>([mine, set, onFinish](auto clothes) {
        auto self = InventoryService::gi();
        if (!self || self->loadGeneration != mine) return;
        // An absent value means the snapshot failed, while an empty vector is a valid answer from
        // a player who owns nothing. After a failure the ready flag stays false, so this load
        // cannot finish.
        if (!clothes) {
          ReturnToLoginAfterFailedLoad();
          return;
        }
        for (const auto& c : *clothes)
          set->items.equipments.push_back(std::make_shared<EquipItem>(c.id, c.level, c.stars, c.count, c.exp, c.stage));
        self->equipReady = true;
        self->FinalInit(onFinish);
      }),
      CallBack<std::optional<std::vector<InitialItem>>>([mine, set, onFinish](auto items) {
        auto self = InventoryService::gi();
        if (!self || self->loadGeneration != mine) return;
        if (!items) {
          ReturnToLoginAfterFailedLoad();
          return;
        }
        for (const auto& i : *items) set->items.materials.push_back(std::make_shared<Materials>(i.id, i.count));
        self->itemReady = true;
        self->FinalInit(onFinish);
      }));
  SetCurrencyAsset(*set, ResourceType::GOLD, msg.money());
  Gold(msg.money());
  SetCurrencyAsset(*set, ResourceType::PaidDiamond, msg.diamond());
  SetCurrencyAsset(*set, ResourceType::FreeDiamond, msg.free_diamond());
  PaidDiamond = msg.diamond();
  FreeDiamond = msg.free_diamond();
  // The cast widens the first operand, which makes the whole addition 64-bit.
  Diamond(SaturateDiamonds(static_cast<int64_t>(msg.diamond()) + msg.free_diamond()));
  // Raised only now, so even a snapshot answered during the request call cannot publish the set
  // before its currencies are in it.
  currencyReady = true;
  FinalInit(onFinish);
}

void InventoryService::FinalInit(CallBack<> onFinish) {
  if (!equipReady || !itemReady || !currencyReady) return;
  // Must precede Init, which rebuilds the maps from Inventory. Until this point Inventory is still
  // the set from before the load, although Gold and Diamond already hold the new values.
  Inventory = equipmentSet;
  Init();
  RegisterPushes();
  if (onFinish) onFinish();
}

void InventoryService::Init() {
  InitEquipItemInventory();
  InitMaterialInventory();
}

void InventoryService::InitEquipItemInventory() {
  EquipItemInventory.Clear();
  if (!Inventory) return;
  // Of several records with one id the first is kept; InitMaterialInventory keeps the last.
  for (const auto& item : Inventory->items.equipments)
    if (item && !EquipItemInventory.Contains(item->id)) EquipItemInventory[item->id] = item;
}

void InventoryService::InitMaterialInventory() {
  MaterialInventory.Clear();
  if (!Inventory) return;
  for (const auto& item : Inventory->items.materials) {
    if (!item) continue;
    if (MaterialInventory.Contains(item->id)) Logger::Log("服务器发来重复物品数据id:" + std::to_string(item->id));
    MaterialInventory[item->id] = item->amount;
  }
}

void InventoryService::RegisterPushes() {
  auto network = NetworkManager::gi();
  if (!network) return;
  network->RegisterMsgHandler(LOGIC_MSG_L2C_UPD_EQUIPMENT, NetworkManager::Handler([](TcpClientEventArgs args) {
                                if (auto self = InventoryService::gi()) self->OnLogicMsgL2CUpdEquipment(args);
                              }),
                              true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_UPD_ITEM, NetworkManager::Handler([](TcpClientEventArgs args) {
                                if (auto self = InventoryService::gi()) self->OnLogicMsgL2CUpdItem(args);
                              }),
                              true);
  // Beside the account's own handler of the same push; registered once per run, as each login would add
  // one more otherwise.
  static const NetworkManager::Handler kPlayer([](TcpClientEventArgs args) {
    if (auto self = InventoryService::gi()) self->OnLogicMsgL2CUpdPlayer(args);
  });
  // The handler is static so that the removal names the same object an earlier login registered.
  // Removing before adding leaves one registration however often the player logs in.
  network->RemoveMsgHandler(LOGIC_MSG_L2C_UPD_PLAYER, kPlayer);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_UPD_PLAYER, kPlayer, false);
}

void InventoryService::OnLogicMsgL2CUpdEquipment(const TcpClientEventArgs& args) {
  l2c_upd_equipment msg;
  if (!msg.ParseFromString(args.msg)) {
    engine::console::Error("l2c_upd_equipment: the message does not parse");
    return;
  }
  if (!Inventory) Inventory = std::make_shared<EquipmentSet>();
  auto& list = Inventory->items.equipments;
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e && e->id == msg.id(); });
  std::shared_ptr<EquipItem> previous = found == list.end() ? nullptr : *found;
  auto record = std::make_shared<EquipItem>(msg.id(), msg.level(), msg.stars(), msg.count(), msg.exp(), msg.stage());
  Logger::Log("收到装备更新信息！ID:" + std::to_string(msg.id()) + " 等级：" + std::to_string(msg.level()) + " 星级：" +
              std::to_string(msg.stars()) + " 总经验： " + std::to_string(msg.exp()) + " 技能等级: " +
              std::to_string(msg.stage()) + " 数量：" + std::to_string(msg.count()));
  // Stored before the prompt and the event below, so code they call finds the new record in the
  // map.
  EquipItemInventory[msg.id()] = record;
  auto equips = ItemEquipDB::gi();
  if (auto row = equips ? equips->GetDataById(msg.id()) : nullptr) {
    auto& hooks = ItemsJoins::Get();
    // The prompt needs a table row for the cloth, a role that can battle and an empty slot at the
    // row's position. The joins are tested before they are called, so an unset one means no
    // prompt.
    const auto& slotFilled = PopupJoins::Get().outfitSlotFilled;
    if (hooks.roleCanBattle && hooks.roleCanBattle(row->RoleId) && slotFilled &&
        !slotFilled(row->RoleId, row->Position) && hooks.showFastEquip)
      hooks.showFastEquip(record);
  }
  if (!previous) list.push_back(record);
  // The first record passed is null when the list held none with this id, which lets a listener
  // tell a new cloth from a changed one.
  Messenger::DispatchEvent<std::shared_ptr<EquipItem>, std::shared_ptr<EquipItem>>(Notif::EQUIPMENT_INFO_UPDATED,
                                                                                    previous, record);
}

void InventoryService::OnLogicMsgL2CUpdItem(const TcpClientEventArgs& args) {
  l2c_upd_item msg;
  if (!msg.ParseFromString(args.msg)) {
    engine::console::Error("l2c_upd_item: the message does not parse");
    return;
  }
  if (!Inventory) Inventory = std::make_shared<EquipmentSet>();
  auto& list = Inventory->items.materials;
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m && m->id == msg.id(); });
  std::shared_ptr<Materials> previous = found == list.end() ? nullptr : *found;
  auto record = std::make_shared<Materials>(msg.id(), msg.count());
  // The pushed count replaces the stored one and is not added to it: 5 owned and a push of 3
  // leaves 3.
  MaterialInventory[msg.id()] = msg.count();
  if (!previous) list.push_back(record);
  Messenger::DispatchEvent<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(Notif::ITEM_INFO_UPDATED, previous,
                                                                                   record);
}

void InventoryService::OnLogicMsgL2CUpdPlayer(const TcpClientEventArgs& args) {
  l2c_upd_player msg;
  if (!msg.ParseFromString(args.msg)) {
    engine::console::Error("l2c_upd_player: the message does not parse");
    return;
  }
  if (!Inventory) Inventory = std::make_shared<EquipmentSet>();
  SetCurrencyAsset(*Inventory, ResourceType::GOLD, msg.money());
  // GOLD_UPDATE goes out before the diamond fields below are written, so its listeners still see
  // the previous diamond values.
  Gold(msg.money());
  SetCurrencyAsset(*Inventory, ResourceType::PaidDiamond, msg.diamond());
  SetCurrencyAsset(*Inventory, ResourceType::FreeDiamond, msg.free_diamond());
  PaidDiamond = msg.diamond();
  FreeDiamond = msg.free_diamond();
  Diamond(SaturateDiamonds(static_cast<int64_t>(msg.free_diamond()) + msg.diamond()));
}

int InventoryService::GetItemNum(int id) {
  auto row = InventoryItemRow(id);
  if (!row) return 0;
  if (row->Type == kInventoryClothType) {
    // A cloth without a record falls through to the item counts, and then to 0.
    if (auto cloth = EquipItemInventory.Find(id); cloth && *cloth) return (*cloth)->amount;
  }
  if (auto count = MaterialInventory.Find(id)) return *count;
  return 0;
}

// Walks the item counts only, so clothes held as records are not among the results.
std::vector<std::shared_ptr<ResourceServerData>> InventoryService::GetItemWithType(int itemType) {
  std::vector<std::shared_ptr<ResourceServerData>> out;
  for (const auto& [id, count] : MaterialInventory) {
    auto row = InventoryItemRow(id);
    if (!row || row->Type != itemType || count <= 0) continue;
    auto record = std::make_shared<ResourceServerData>();
    record->type = static_cast<ResourceType>(itemType);
    record->id = id;
    record->amount = count;
    out.push_back(std::move(record));
  }
  return out;
}

void InventoryService::UpdateRoleEquipingItem() {
  auto& hooks = ItemsJoins::Get();
  if (!hooks.repointWorn) return;
  // The lambda searches the map at the moment it is called and answers null for an id with no
  // record.
  hooks.repointWorn([](int id) -> std::shared_ptr<EquipItem> {
    auto found = EquipItemInventory.Find(id);
    return found ? *found : nullptr;
  });
}

}  // namespace varel::game

namespace varel::game::resets {
void Inventory() { engine::loop::AddResetHandler(kResetInventory); }
}  // namespace varel::game::resets
