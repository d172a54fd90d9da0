#pragma once
// Outfits and their attributes.
#include <string>

#include "config/table_decl.h"
#include "engine/base/ordered_map.h"

#define VAREL_COLS_ItemEquip(C) \
  C(int, Id) \
  C(string, Name) \
  C(int, RoleId) \
  C(int, Position) \
  C(int, Quality) \
  C(int, Type) \
  C(int, SuitId) \
  C(int, BaseId) \
  C(string, CGId) \
  C(string, BaseAttrRatio) \
  C(string, SuccessAttr) \
  C(string, AccidentAttr) \
  C(int, MaxSkillLevel) \
  C(string, SkillLevelUpCost) \
  C(string, SkillId) \
  C(float, LevelUpCostRatio) \
  C(string, TagAttr) \
  C(int, SortValue) \
  C(int, AtlasName) \
  C(int, MappingType) \
  C(int, SpAtlasName) \
  C(int, MaxStarSpAtlas) \
  C(int, MaxStarDisplay) \
  C(string, SeparatedAtlas) \
  C(string, MaxStarAtlas) \
  C(int, MaxStarExtraAtlas) \
  C(int, OriginExtraAtlas) \
  C(int, SharedAtlas) \
  C(int, MaxStarSharedAtlas) \
  C(string, HidenPart) \
  C(string, DressReaction) \
  C(string, PartEffect) \
  C(int, GetText) \
  C(int, EngagementId) \
  C(int, DeepDreamEquipBuff)
#define VAREL_COLS_EquipBaseAttribute(C) \
  C(int, Id) \
  C(int, Exp) \
  C(string, Attribute)
#define VAREL_COLS_EquipExtraAttribute(C) \
  C(int, Id) \
  C(int, EquipId) \
  C(string, Consume) \
  C(int, MaxLevel) \
  C(int, AdvanceLevel) \
  C(string, ExtraAttr) \
  C(int, Reward) \
  C(int, RewardDisplayText) \
  C(int, RewardDisplayIcon)
#define VAREL_COLS_Attribute(C) \
  C(int, Id) \
  C(int, Name) \
  C(int, IsPercent)
#define VAREL_COLS_EquipTag(C) \
  C(int, Id) \
  C(int, Name)

namespace varel::game {

// Attribute id to value, in the order first met; every operation hands out a new one.
using AttrMap = engine::OrderedMap<int, float>;

VAREL_TABLE(EquipBaseAttribute)

// The operations on an owned outfit take any record with the members id, level, star and skilllevel (the
// inventory's EquipItem).
VAREL_TABLE_PARTS(ItemEquip)
struct ItemEquipModel {
  VAREL_COLUMNS(ItemEquip)
};
class ItemEquipDB : public BaseDB<ItemEquipDB, ItemEquipModel, ItemEquipData> {
 public:
  // An attribute cell read into a map: groups "id_value" joined by "|"; a repeated id keeps its first value
  // and is logged with the whole cell.
  static AttrMap string2dic(const std::string& attr);

  // Base attributes at a level: the level's values times the row's ratios, in the ratio cell's order; ids
  // in only one of the two cells are dropped.
  AttrMap GetItemAttr(int itemLevel, const ItemEquipModel& model);
  template <class Equip>
  AttrMap GetItemAttr(const Equip& itemInfo) {
    auto row = GetDataById(itemInfo.id);
    return row ? GetItemAttr(itemInfo.level, *row) : AttrMap{};
  }
  template <class Equip>
  AttrMap GetItemAttrByEquipItem(const Equip& equipItem) {
    return GetItemAttr(equipItem);
  }
  // The same values keyed by the attribute's display text.
  engine::OrderedMap<std::string, float> GetItemAttrName(int itemLevel, const ItemEquipModel& model);

  // Extra attributes of an outfit at a star (row id × 100 + star); empty without that row.
  AttrMap GetItemExtraAttr(int itemStar, int itemID);
  template <class Equip>
  AttrMap GetItemExtraAttr(const Equip& equipItem) {
    return GetItemExtraAttr(equipItem.star, equipItem.id);
  }
  template <class Equip>
  AttrMap GetItemBaseAndExtraAttr(const Equip& itemInfo) {
    AttrMap all = GetItemAttr(itemInfo);
    Merge(all, GetItemExtraAttr(itemInfo));
    return all;
  }
  template <class Equip>
  AttrMap GetItemTotalAttr(const Equip& equipItem) {
    return GetItemBaseAndExtraAttr(equipItem);
  }
  // Base plus extra plus the attributes of the skill of the outfit's stage.
  template <class Equip>
  AttrMap GetItemEquipOverAllAttr(const Equip& itemInfo) {
    AttrMap all = GetItemBaseAndExtraAttr(itemInfo);
    Merge(all, SkillAttributes(GetSkillID(itemInfo)));
    return all;
  }
  // The skill granted at the outfit's stage, 0 for none; the id goes through a 32-bit float as the cell's
  // value.
  template <class Equip>
  int GetSkillID(const Equip& equipItem) {
    return SkillAtStage(equipItem.id, equipItem.skilllevel);
  }
  // The gain of the base attributes from one level to another.
  AttrMap GetAttrChanging(int clothid, int originLvl, int targetLvl);

  // Adds each entry of `more` to `into`: summed on an id present, appended otherwise.
  static void Merge(AttrMap& into, const AttrMap& more);

 private:
  int SkillAtStage(int itemId, int stage);
  static AttrMap SkillAttributes(int skillId);
};

VAREL_TABLE_PARTS(EquipExtraAttribute)
struct EquipExtraAttributeModel {
  VAREL_COLUMNS(EquipExtraAttribute)
};
class EquipExtraAttributeDB : public BaseDB<EquipExtraAttributeDB, EquipExtraAttributeModel, EquipExtraAttributeData> {
 public:
  template <class Equip>
  AttrMap GetItemExtraAttr(const Equip& itemInfo) {
    return ExtraAttr(itemInfo.id, itemInfo.star);
  }
  // The gain of the extra attributes from the outfit's star to the next; ids in only one row are dropped.
  template <class Equip>
  AttrMap GetItemExtraAttrChanged(const Equip& itemInfo) {
    return ExtraAttrChanged(itemInfo.id, itemInfo.star);
  }

  AttrMap ExtraAttr(int itemId, int star);
  AttrMap ExtraAttrChanged(int itemId, int star);
};

VAREL_TABLE_PARTS(Attribute)
struct AttributeModel {
  VAREL_COLUMNS(Attribute)
};
class AttributeDB : public BaseDB<AttributeDB, AttributeModel, AttributeData> {
 public:
  // The value of `attId` in a cell of "id_value" groups joined by "|": the first group of that id, as an int;
  // 0 when none.
  static int GetAttribute(const std::string& attStr, int attId);
};
VAREL_TABLE(EquipTag)

}  // namespace varel::game
