/*
 * Turns attribute cells into maps and combines them into the numbers of an outfit. The level picks
 * a row of plain values, the outfit's own row scales them, and the extra attributes and the
 * skill's come from separate rows and are merged on top by the callers in the header. Each step
 * returns a new map, so merging into a result never changes table data. A missing table or row
 * mostly ends as an empty map or 0, while a malformed cell throws.
 */
#include "config/tables/outfit_tables.h"

#include <limits>
#include <string>

#include "config/config_manager.h"
#include "config/level_walk.h"
#include "config/table_info.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/text.h"

VAREL_TABLE_INFO(ItemEquip)
VAREL_TABLE_INFO(EquipBaseAttribute)
VAREL_TABLE_INFO(EquipExtraAttribute)
VAREL_TABLE_INFO(Attribute)
VAREL_TABLE_INFO(EquipTag)

namespace varel::game {

namespace {
// Passes a missing table on as a null row, so callers have a single pointer to test.
template <class DB>
auto Lookup(int id) -> decltype(DB::gi()->GetDataById(id)) {
  auto db = DB::gi();
  return db ? db->GetDataById(id) : nullptr;
}

// Ratios 1_0.5|2_2 against values 1_100|3_7 give only id 1 with 50, because the ids are
// intersected.
AttrMap Times(const AttrMap& ratios, const AttrMap& values) {
  AttrMap out;
  for (const auto& [id, ratio] : ratios)
    if (const float* value = values.Find(id)) out[id] = *value * ratio;
  return out;
}

// The level itself is the row id, so a level without a row gives an empty map and, after Times, no
// attributes.
AttrMap LevelValues(int level) {
  auto row = Lookup<EquipBaseAttributeDB>(level);
  return row ? ItemEquipDB::string2dic(row->Attribute) : AttrMap{};
}
}  // namespace

AttrMap ItemEquipDB::string2dic(const std::string& attr) {
  AttrMap out;
  if (attr.empty()) return out;
  for (const std::string& group : engine::Split(attr, '|')) {
    auto fields = engine::Split(group, '_');
    // Fields past the second are ignored: 3_1.5_8 reads as id 3 with 1.5. A group with an id alone
    // stops the whole parse.
    if (fields.size() < 2) throw ConfigError("attribute cell \"" + attr + "\": a group without a value");
    int id = Utils::ParseInt(fields[0]);
    float value = Utils::ParseFloat(fields[1]);
    // Tested before the assignment, which would let the last value win: in 1_5|1_9 id 1 stays 5.
    if (out.Contains(id)) {
      engine::console::Log("表里属性配置错误，同一属性ID出现了2条 ：" + attr);
      continue;
    }
    out[id] = value;
  }
  return out;
}

AttrMap ItemEquipDB::GetItemAttr(int itemLevel, const ItemEquipModel& model) {
  return Times(string2dic(model.BaseAttrRatio), LevelValues(itemLevel));
}

engine::OrderedMap<std::string, float> ItemEquipDB::GetItemAttrName(int itemLevel, const ItemEquipModel& model) {
  engine::OrderedMap<std::string, float> out;
  for (const auto& [id, value] : GetItemAttr(itemLevel, model)) {
    std::string name;
    if (auto attribute = Lookup<AttributeDB>(id))
      if (auto text = Lookup<TextDB>(attribute->Name)) name = text->Text;
    out[name] = value;
  }
  return out;
}

AttrMap ItemEquipDB::GetItemExtraAttr(int itemStar, int itemID) {
  auto extra = EquipExtraAttributeDB::gi();
  return extra ? extra->ExtraAttr(itemID, itemStar) : AttrMap{};
}

// An id absent at the target level counts as 0 there, so its whole value is a loss. With 100 at
// the origin, 150 at the target and a ratio of 0.5, the gain is 25.
AttrMap ItemEquipDB::GetAttrChanging(int clothid, int originLvl, int targetLvl) {
  auto row = GetDataById(clothid);
  if (!row) return {};
  AttrMap origin = LevelValues(originLvl), target = LevelValues(targetLvl);
  AttrMap diff;
  for (const auto& [id, value] : origin) {
    const float* to = target.Find(id);
    diff[id] = (to ? *to : 0.0f) - value;
  }
  return Times(string2dic(row->BaseAttrRatio), diff);
}

void ItemEquipDB::Merge(AttrMap& into, const AttrMap& more) {
  for (const auto& [id, value] : more) into[id] += value;
}

// Reuses the attribute parser with the stage in place of the attribute id: 1_101|2_102 at stage 2
// gives 102. A float holds whole numbers exactly up to 16777216, which bounds the skill ids.
int ItemEquipDB::SkillAtStage(int itemId, int stage) {
  auto row = GetDataById(itemId);
  if (!row || row->SkillId.empty()) return 0;
  AttrMap stages = string2dic(row->SkillId);
  const float* skill = stages.Find(stage);
  return skill ? engine::mathf::TruncToInt(*skill) : 0;
}

AttrMap ItemEquipDB::SkillAttributes(int skillId) {
  AttrMap out;
  auto skills = SkillDB::gi();
  // Skill 0 is what SkillAtStage returns for none; the empty map then leaves a merge unchanged.
  if (!skills || skillId == 0) return out;
  auto skill = skills->GetDataById(skillId);
  if (!skill) return out;
  for (const auto& [id, value] : Utils::ParseEncodedIntFloatDic(skill->Attribute)) out[id] = value;
  return out;
}

AttrMap EquipExtraAttributeDB::ExtraAttr(int itemId, int star) {
  // Outfit 1203 at star 4 reads the row "120304".
  auto row = GetDataById(std::to_string(level_walk::Key(itemId, 100, star)));
  return row ? ItemEquipDB::string2dic(row->ExtraAttr) : AttrMap{};
}

AttrMap EquipExtraAttributeDB::ExtraAttrChanged(int itemId, int star) {
  AttrMap current = ExtraAttr(itemId, star);
  // Adding 1 to the largest int would be undefined, hence the guard. At the last star there is no
  // next row, so the result is empty.
  AttrMap next = star < std::numeric_limits<int>::max() ? ExtraAttr(itemId, star + 1) : AttrMap{};
  AttrMap out;
  for (const auto& [id, value] : current)
    if (const float* to = next.Find(id)) out[id] = *to - value;
  return out;
}

// Compares ids as text, so a group written 01_5 does not match id 1. Unlike string2dic, it skips a
// group without a value instead of throwing.
int AttributeDB::GetAttribute(const std::string& attStr, int attId) {
  const std::string want = std::to_string(attId);
  for (const std::string& group : engine::Split(attStr, '|')) {
    auto fields = engine::Split(group, '_');
    if (fields.size() >= 2 && fields[0] == want) return Utils::ParseInt(fields[1]);
  }
  return 0;
}

void RegisterOutfitTables(ConfigManager& manager) {
  manager.Register<ItemEquipDB>();
  manager.Register<EquipBaseAttributeDB>();
  manager.Register<EquipExtraAttributeDB>();
  manager.Register<AttributeDB>();
  manager.Register<EquipTagDB>();
}

}  // namespace varel::game
