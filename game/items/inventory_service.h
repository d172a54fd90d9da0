#pragma once
// What the player owns: clothes with their growth state, item counts, gold and diamonds (the client's copy
// of the server's state), loaded at login from paged snapshots and kept current by the server's pushes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/join.h"
#include "engine/base/ordered_map.h"
#include "frame/items/equip_item.h"
#include "frame/items/materials.h"
#include "frame/items/resource.h"
#include "frame/items/synthesis.h"
#include "proto/logic_fwd.h"

namespace varel::game {

struct TcpClientEventArgs;

// One currency entry of the login snapshot.
class MyAssets {
 public:
  MyAssets() = default;
  MyAssets(int kind, int64_t amount) : resourcetype(kind), amount(amount) {}
  MyAssets(int kind, const std::string& /*name*/, int64_t amount) : resourcetype(kind), amount(amount) {}

  int resourcetype = -1;
  int64_t amount = 0;
};

class Items {
 public:
  Items() = default;
  Items(std::vector<std::shared_ptr<EquipItem>> equipments, std::vector<std::shared_ptr<Materials>> materials,
        std::vector<std::shared_ptr<MyAssets>> assets)
      : equipments(std::move(equipments)), materials(std::move(materials)), assets(std::move(assets)) {}

  std::vector<std::shared_ptr<EquipItem>> equipments;
  std::vector<std::shared_ptr<Materials>> materials;
  std::vector<std::shared_ptr<MyAssets>> assets;
};

class EquipmentSet {
 public:
  Items items;
};

class InventoryService : public BaseService<InventoryService> {
 public:
  // Facts of the characters and their worn outfits, which sit above the inventory; filled by the top at
  // start. Unset, no character can battle and nothing is worn. (Whether a slot is worn is the popups' join,
  // PopupJoins::Get().outfitSlotFilled.)
  struct Outfits {
    engine::RequiredJoin<bool(int roleId)> roleCanBattle{"InventoryService::Outfits::roleCanBattle"};
    // Every worn record (battle and story outfits) replaced by what `current` gives for its id; a null
    // answer keeps the slot's record.
    engine::RequiredJoin<void(const std::function<std::shared_ptr<EquipItem>(int id)>& current)> repointWorn{
        "InventoryService::Outfits::repointWorn"};
    // The quick-equip prompt for a newly obtained cloth.
    engine::RequiredJoin<void(std::shared_ptr<EquipItem>)> showFastEquip{
        "InventoryService::Outfits::showFastEquip"};
  };
  static Outfits& OutfitHooks();
  static Outfits outfitHooks_;

  // The item id of the reputation currency.
  static inline int publicOpinionItemId = 108301;

  // The snapshot of the current login; the maps below hold its records, pushes update them.
  static inline std::shared_ptr<EquipmentSet> Inventory = std::make_shared<EquipmentSet>();
  // Owned clothes by item id: the current records, shared with the outfit slots and the screens.
  static inline engine::OrderedMap<int, std::shared_ptr<EquipItem>> EquipItemInventory;
  // Owned count by item id of every item that is not a cloth record.
  static inline engine::OrderedMap<int, int> MaterialInventory;

  // Diamonds bought with money and diamonds given for free: the two parts of `Diamond`.
  int64_t PaidDiamond = 0;
  int64_t FreeDiamond = 0;

  // Setting either raises "GOLD_UPDATE" or "DIAMOND_UPDATE", also for an unchanged value.
  static int64_t Gold() { return gold; }
  static void Gold(int64_t value);
  static int32_t Diamond() { return diamond; }
  static void Diamond(int32_t value);

  // The login load: currencies from `l2c_initialize`, then the paged cloth and item snapshots; `onFinish`
  // runs once when all three are in. A failed snapshot is logged and returns the client to login.
  void InitializeData(const l2c_initialize& msg, CallBack<> onFinish);
  void FinalInit(CallBack<> onFinish);
  // The maps rebuilt from `Inventory`.
  void Init() override;
  static void InitEquipItemInventory();
  static void InitMaterialInventory();

  void OnLogicMsgL2CUpdEquipment(const TcpClientEventArgs& args);
  void OnLogicMsgL2CUpdItem(const TcpClientEventArgs& args);
  void OnLogicMsgL2CUpdPlayer(const TcpClientEventArgs& args);

  // Owned count; 0 without an Item row or a record.
  static int GetItemNum(int id);
  // Owned items of that item type with a count above 0, in map order; `type` holds the item type given.
  static std::vector<std::shared_ptr<ResourceServerData>> GetItemWithType(int itemType);
  // Re-points the worn outfits at the current records of their ids.
  static void UpdateRoleEquipingItem();

  bool equipReady = false;
  bool itemReady = false;
  bool currencyReady = false;

 private:
  void RegisterPushes();

  std::shared_ptr<EquipmentSet> equipmentSet = std::make_shared<EquipmentSet>();
  // Counts logins, so that the answers of an earlier one are dropped.
  int loadGeneration = 0;
  static inline int64_t gold = 0;
  static inline int32_t diamond = 0;
};

// Inline, so it is constructed as the program loads and before any other library reads or fills it.
inline InventoryService::Outfits InventoryService::outfitHooks_;
inline InventoryService::Outfits& InventoryService::OutfitHooks() { return outfitHooks_; }

}  // namespace varel::game
