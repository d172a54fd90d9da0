#pragma once
// The wardrobe's panels as its item cells drive them: the list owner with the records it shows, the details
// panel with its attribute and skill lists and wear button, the attribute-change bars; the outfit skill and
// passive skill lists are in skill_buttons.h.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "config/item_equip_db.h"
#include "engine/object/game_object.h"
#include "frame/items/equip_item.h"
#include "game/outfits/skill_buttons.h"
#include "ui/widgets/loop_scroll_list.h"

namespace varel::game {

// The wardrobe's outfit list: the player's outfits by character and list code (a snapshot taken each time
// the list becomes active) and the outfits of the chosen character and part, in display order, which the
// recycling list's cells read by index.
class SpawnItemBtn : public engine::Component {
 public:
  static constexpr int kRoles = 9, kCodes = 8;
  std::array<std::array<std::vector<std::shared_ptr<EquipItem>>, kCodes>, kRoles> itemEquipInv{};
  std::vector<std::shared_ptr<EquipItem>> showingList;
  int _currentRole = 0;
  engine::Ref<engine::GameObject> ItemStats, StatsChanging, ClothSkillBtnList, spawnPassiveSkill;
  engine::Ref<ui::LoopScrollList> loopList;  // unset: the one on this object

  // An outfit's list code: its position, the special positions 8 to 10 under 6; -1 outside the lists.
  static int ListCodeOf(int position);
  void SpawnBtn(int ListCode);
  void instantiateBtns(std::vector<std::shared_ptr<EquipItem>>& itemList, int ListCode, int roleid);

 protected:
  void OnEnabled() override;
};

// The stats panel's attribute list.
class SpawnItemStats : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _statsPrefab;  // a StatsBar with a background image

  // Base then extra attributes; then the tutorial's signal 1, two frames later.
  void SpawnStats(const AttrMap& dic1, const AttrMap& dic2);
  void SpawnStats(const AttrMap& dic);
  void insStat(int id, const std::string& name, float num, float bgAlpha);
  void clearCurrent();

 private:
  void Fill(const std::vector<const AttrMap*>& maps);
};

// The stats panel's skill slot: the outfit's skill at its current stage.
class SpawnItemStatsPanelSkills : public engine::Component {
 public:
  engine::Ref<engine::Transform> skillLoadTarget;
  engine::Ref<engine::GameObject> SkillsPrefab;  // a ClothStatsSkill
  void InitClothStatsSkills(const EquipItem& equipItem);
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

// The five main attributes' change rows for the character being dressed: what swapping the outfit worn at a
// part for another would change (the percent bonuses turned into flat values on the level base). Each row
// also moves the character's attribute grids by its change, so a series of try-ons adds up until the next
// attribute computation.
class SpawnAttrChangeBar : public engine::Component {
 public:
  engine::Ref<engine::GameObject> changeBarPrefab;  // a row holding a StatsChangingBar
  std::vector<int> attrArray{1, 2, 3, 4, 5};
  std::vector<int> spAttrs{1, 2, 3, 4, 5};

  // Every row at change 0.
  void inil(int roleID);
  // `newDic`: the overall attributes of the outfit to wear, empty when the worn one is taken off.
  void SpawnChangeBar(int roleId, int position, const AttrMap& newDic);
  void InsChangeBar(int roleId, int attrID, int change);
  void clearCurrent();
  void showThisPanel();
  void PanelFadeOut() {}

 protected:
  void OnEnabled() override;
};

struct DetailStats {
  int NameID = 0;
  int StrengthID = 0;
  int EnduranceID = 0;  // 0: the row has one value
};

// The damage and resistance pairs' change rows.
class SpawnDetailedStatsChanging : public engine::Component {
 public:
  engine::Ref<engine::GameObject> changeBarPrefab;  // a row holding a DetailedStatsChangingBar
  std::vector<DetailStats> detailStats{{181, 10, 11},  {182, 12, 13},  {183, 40, 33},  {184, 45, 38},
                                       {185, 43, 36},  {186, 41, 34},  {187, 39, 32},  {188, 44, 37},
                                       {2327, 42, 35}, {2328, 20, 0}, {2329, 21, 0}};
  std::vector<int> attrArray{1, 2, 3, 4, 5};
  std::vector<int> spAttrs{1, 2, 3, 4, 5};

  void inil(int roleID);
  void SpawnChangeBar(int roleId, int position, const AttrMap& newDic);
  void InsChangeBar(int roleId, int nameTextID, int attrID, int change, int attrIDSEC, int changeSEC);
  void clearCurrent();
  void showThisPanel();
  void PanelFadeOut() {}

 protected:
  void OnEnabled() override;
};

}  // namespace varel::game
