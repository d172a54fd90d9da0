#pragma once
// The wardrobe's panels as its item cells drive them: the list owner with the records it shows, the details
// panel with its attribute and skill lists and wear button, the attribute-change bars, and the outfit skill
// and passive skill lists. The panels' own drawing comes with the wardrobe screen; until then each keeps
// what it was last asked to show.
#include <memory>
#include <string>
#include <vector>

#include "config/item_equip_db.h"
#include "engine/object/game_object.h"
#include "frame/items/equip_item.h"

namespace varel::game {

// Owns the wardrobe list: the records in list order and the panels handed to each cell.
class SpawnItemBtn : public engine::Component {
 public:
  std::vector<std::shared_ptr<EquipItem>> showingList;
  engine::Ref<engine::GameObject> ItemStats, StatsChanging, ClothSkillBtnList, spawnPassiveSkill;
};

class SpawnItemStats : public engine::Component {
 public:
  AttrMap baseAttrs, extraAttrs;
  void SpawnStats(const AttrMap& base, const AttrMap& extra) {
    baseAttrs = base;
    extraAttrs = extra;
  }
};

class SpawnItemStatsPanelSkills : public engine::Component {
 public:
  std::shared_ptr<EquipItem> shown;
  void InitClothStatsSkills(const EquipItem& record) { shown = std::make_shared<EquipItem>(record); }
};

// The details panel of the battle wardrobe; its wear button hands the tap back to the remembered cell.
class ItemStatsAndSkillAndTwoBtns : public engine::Component {
 public:
  engine::Ref<engine::GameObject> itemBtn;
  template <class Btn>
  void SetItemBtn(Btn* btn) {
    itemBtn = btn ? btn->gameObject() : nullptr;
  }
  void OnWearBtnClick() {
    if (itemBtn) itemBtn->SendMessage("BattleChangeTakeOnCloth", {}, true);
  }
};

// The change that wearing `attrs` at a position would make; an empty map is the change of taking it off.
struct ChangeBarRequest {
  int roleId = 0;
  int position = 0;
  AttrMap attrs;
};

class SpawnAttrChangeBar : public engine::Component {
 public:
  std::vector<ChangeBarRequest> shown;
  void SpawnChangeBar(int roleId, int position, const AttrMap& attrs) { shown.push_back({roleId, position, attrs}); }
};

class SpawnDetailedStatsChanging : public engine::Component {
 public:
  std::vector<ChangeBarRequest> shown;
  void SpawnChangeBar(int roleId, int position, const AttrMap& attrs) { shown.push_back({roleId, position, attrs}); }
};

class ClothSkillBtn : public engine::Component {
 public:
  int roleId = 0;
  int refreshes = 0;
  void inil(int role, float /*duration*/) {
    roleId = role;
    ++refreshes;
  }
};

class SpawnPassiveSkill : public engine::Component {
 public:
  int roleId = 0;
  int refreshes = 0;
  void InitRolePassiveSkill(int role) {
    roleId = role;
    ++refreshes;
  }
};

}  // namespace varel::game
