/*
 * Rebuilds a role's attribute numbers by refreshing one grid row per source and then summing them
 * into roleAttr. UpdateRoleAttr drives the work for one role: the level base comes first because
 * that step also empties the outfit and total rows, then outfits, favour, skills and memory force
 * follow, and the percentage bonuses close the pass. Collection rewards stay outside that pass;
 * RecalculateRoleCollectionAttr fills their grid for roles 1 to 8 at once, and InitRoleAttr runs
 * it ahead of the per-role updates. Messenger events lead into these same calls.
 */
#include "game/characters/role_attr.h"

#include <charconv>

#include "config/role_db.h"
#include "config/tables/skill_tables.h"
#include "config/tables/workshop_tables.h"
#include "config/item_equip_db.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/wrap.h"
#include "engine/reflect/register.h"
#include "game/characters/character_service.h"
#include "game/characters/magic_positions.h"
#include "game/characters/memory_force_service.h"
#include "game/collection/collection_service.h"
#include "game/outfits/cloth_equipping.h"

namespace varel::game {

namespace {

RoleAttr* Grids() {
  auto attr = RoleAttr::gi();
  return attr ? attr.get() : nullptr;
}

// The whole text has to be a number: "12x", an empty text and a value beyond int all give 0.
// RecalculateRoleCollectionAttr relies on this, since it skips role 0 and attribute 0.
int ParseIntOr0(std::string_view text) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() ? value : 0;
}

// Empty pieces are kept, so "a||b" gives three parts and an empty text gives one. The parts are
// views into the text, which has to outlive them.
std::vector<std::string_view> SplitView(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

void ClearRow(RoleAttr::Grid& grid, int role) { grid[role].fill(0); }

}  // namespace

// ---- computation

void InilRoleAttribute::initLevelBaseAttr(int roleId, int level) {
  RoleAttr* a = Grids();
  if (!a || roleId < 0 || roleId >= RoleAttr::kRoles) return;
  // Values overwrite the base row without clearing it first, so an attribute the table does not
  // list for this level keeps its earlier number.
  if (auto table = RoleAttributeDB::gi()) {
    // A failing lookup is logged and not passed on, so the rows below are still cleared and the
    // update goes on.
    try {
      for (const auto& [attr, value] : table->GetRoleAttributeDic(roleId, level))
        if (RoleAttr::InGrid(roleId, attr)) a->roleBaseAttr[roleId][attr] = value;
    } catch (const std::exception& e) {
      engine::console::Error(std::string("initLevelBaseAttr: ") + e.what());
    }
  }
  // The outfit steps add onto their rows and so need zeros here; without this a second update
  // would count the same outfit twice.
  ClearRow(a->roleAttr, roleId);
  ClearRow(a->roleClothBaseAttr, roleId);
  ClearRow(a->roleClothExtraAttr, roleId);
}

// Adds one slot's outfit onto the row that initLevelBaseAttr cleared; an empty slot adds nothing.
// Each outfit's value is truncated before the addition, so two of 12.9 give 24 and not 25.
void InilRoleAttribute::addClothBaseAttrToRole(int roleId, int part) {
  RoleAttr* a = Grids();
  auto equipping = ClothEquipping::gi();
  auto equips = ItemEquipDB::gi();
  if (!a || !equipping || !equips || !ClothEquipping::InGrid(roleId, part)) return;
  const auto& outfit = equipping->roleEquipping[roleId][part];
  if (!outfit) return;
  for (const auto& [attr, value] : equips->GetItemAttr(*outfit))
    if (RoleAttr::InGrid(roleId, attr))
      a->roleClothBaseAttr[roleId][attr] =
          engine::wrap::Add(a->roleClothBaseAttr[roleId][attr], engine::mathf::TruncToInt(value));
}

void InilRoleAttribute::addClothExtraAttrToRole(int roleId, int part) {
  RoleAttr* a = Grids();
  auto equipping = ClothEquipping::gi();
  auto equips = ItemEquipDB::gi();
  if (!a || !equipping || !equips || !ClothEquipping::InGrid(roleId, part)) return;
  const auto& outfit = equipping->roleEquipping[roleId][part];
  if (!outfit) return;
  for (const auto& [attr, value] : equips->GetItemExtraAttr(outfit->star, outfit->id))
    if (RoleAttr::InGrid(roleId, attr))
      a->roleClothExtraAttr[roleId][attr] =
          engine::wrap::Add(a->roleClothExtraAttr[roleId][attr], engine::mathf::TruncToInt(value));
}

// Role 1 is turned away by the lower bound of 2. The award row has to match the current favour
// level exactly, so rows of lower levels are not added up. Values are assigned, not added, so
// repeated updates do not pile up; an attribute missing from the new row keeps its old value.
void InilRoleAttribute::getRoleFavorExtraAttr(int roleId) {
  RoleAttr* a = Grids();
  auto characters = CharacterService::gi();
  auto awards = FavorabilityAwardDB::gi();
  if (!a || roleId < 2 || roleId >= RoleAttr::kRoles || !characters || !awards) return;
  const int level = characters->GetFavorabilityLevelByCharacterId(roleId);
  for (const auto& row : awards->GetAllData()) {
    if (row->FavorabilityLevel != level || row->RoleId != roleId) continue;
    for (const auto& [attr, value] : Utils::ParseEncodedIntFloatDic(row->Attr))
      if (RoleAttr::InGrid(roleId, attr)) a->roleFavorExtraAttr[roleId][attr] = engine::mathf::TruncToInt(value);
  }
}

void InilRoleAttribute::getRoleSkillExtraAttr(int roleId) {
  RoleAttr* a = Grids();
  auto equipping = ClothEquipping::gi();
  if (!a || roleId < 0 || roleId >= RoleAttr::kRoles) return;
  // Cleared before the services are checked, so the row reads zero and not stale when they are
  // absent. The additions below need the zeros too.
  ClearRow(a->roleSkillExtraAttr, roleId);
  auto skills = SkillDB::gi();
  if (!equipping || !skills) return;
  for (int skillId : equipping->getRoleAllSkills(roleId)) {
    if (skillId == 0) continue;
    auto row = skills->GetDataById(skillId);
    if (!row) continue;
    for (const auto& [attr, value] : Utils::ParseEncodedIntIntDic(row->Attribute))
      if (RoleAttr::InGrid(roleId, attr))
        a->roleSkillExtraAttr[roleId][attr] = engine::wrap::Add(a->roleSkillExtraAttr[roleId][attr], value);
  }
}

void InilRoleAttribute::RecalculateRoleMemoryForceAttr(int roleId) {
  RoleAttr* a = Grids();
  if (!a || roleId < 0 || roleId >= RoleAttr::kRoles) return;
  ClearRow(a->roleMemoryForceAttr, roleId);
  auto memory = MemoryForceService::gi();
  if (!memory) return;
  for (const auto& [attr, value] : memory->GetRoleTotalMFAttr(roleId))
    if (RoleAttr::InGrid(roleId, attr)) a->roleMemoryForceAttr[roleId][attr] = engine::mathf::TruncToInt(value);
}

// Recomputes one role and can be repeated with the same result. The collection row is read as it
// stands, so a change in rewards needs RecalculateRoleCollectionAttr beforehand.
void InilRoleAttribute::UpdateRoleAttr(int roleId) {
  RoleAttr* a = Grids();
  if (!a) return;
  if (roleId < 0 || roleId >= RoleAttr::kRoles) {
    engine::console::Error("UpdateRoleAttr: role " + std::to_string(roleId) + " has no attribute row");
    return;
  }
  auto characters = CharacterService::gi();
  initLevelBaseAttr(roleId, characters ? characters->GetLevelById(roleId) : 1);
  for (int part = 1; part <= MagicPositions::MaxEquipPositionIndex; ++part) {
    addClothBaseAttrToRole(roleId, part);
    addClothExtraAttrToRole(roleId, part);
  }
  getRoleFavorExtraAttr(roleId);
  getRoleSkillExtraAttr(roleId);
  RecalculateRoleMemoryForceAttr(roleId);
  const RoleAttr::Grid* sources[] = {&a->roleBaseAttr,       &a->roleClothBaseAttr,  &a->roleClothExtraAttr,
                                     &a->roleFavorExtraAttr, &a->roleSkillExtraAttr, &a->roleCollectionAttr,
                                     &a->roleMemoryForceAttr};
  // The percentage columns are summed here like the others, so roleAttr holds their plain total
  // too.
  for (int i = 0; i < RoleAttr::kAttrs; ++i) {
    int32_t sum = 0;
    for (const auto* grid : sources) sum = engine::wrap::Add(sum, (*grid)[roleId][i]);
    a->roleAttr[roleId][i] = sum;
  }
  // The percentage columns (a + 23) act on the level base only, each source's share truncated on its own.
  const RoleAttr::Grid* percentSources[] = {&a->roleClothExtraAttr, &a->roleFavorExtraAttr, &a->roleSkillExtraAttr,
                                            &a->roleCollectionAttr, &a->roleMemoryForceAttr};
  // For attribute 2 the share comes from column 25 in units of 1/10000: 1500 on a base of 333 is
  // 0.15 * 333 = 49.95, which adds 49. A second source with 1500 adds another 49. The ratio is
  // applied to the base row, so flat outfit bonuses are not raised by it.
  for (int attr : spAttr) {
    const float base = static_cast<float>(a->roleBaseAttr[roleId][attr]);
    int32_t value = a->roleAttr[roleId][attr];
    for (const auto* grid : percentSources) {
      const float ratio = static_cast<float>((*grid)[roleId][attr + 23]) / 10000.0f;
      value = engine::wrap::Add(value, engine::mathf::TruncToInt(ratio * base));
    }
    a->roleAttr[roleId][attr] = value;
  }
}

void InilRoleAttribute::RecalculateRoleCollectionAttr() {
  RoleAttr* a = Grids();
  if (!a) return;
  for (int role = 1; role < RoleAttr::kRoles; ++role) ClearRow(a->roleCollectionAttr, role);
  auto collection = CollectionService::gi();
  auto rewards = EquipSuitRewardDB::gi();
  if (!collection || !rewards) return;
  for (const auto& [id, received] : collection->SortRewardReceived) {
    if (!received) continue;
    auto row = rewards->GetDataById(id);
    if (!row || row->Attr.empty()) continue;
    // A piece reads role_attribute_value, so "3_25_1500" adds 1500 to column 25 of role 3. Pieces
    // with another number of fields, or with role or attribute 0, are passed over silently; one
    // outside the grid, such as "3_99_1", is logged.
    for (std::string_view piece : SplitView(row->Attr, '|')) {
      auto fields = SplitView(piece, '_');
      if (fields.size() != 3) continue;
      const int role = ParseIntOr0(fields[0]);
      const int attr = ParseIntOr0(fields[1]);
      const int value = ParseIntOr0(fields[2]);
      if (role == 0 || attr == 0) continue;
      if (!RoleAttr::InGrid(role, attr)) {
        engine::console::Error("套装奖励属性越界: " + std::string(piece));
        continue;
      }
      a->roleCollectionAttr[role][attr] = engine::wrap::Add(a->roleCollectionAttr[role][attr], value);
    }
  }
}

// The collection grid goes first because each UpdateRoleAttr reads it. Role 1 is computed without
// an unlock check, the others just when listed as open and unlocked.
void InilRoleAttribute::InitRoleAttr() {
  RecalculateRoleCollectionAttr();
  UpdateRoleAttr(1);
  auto characters = CharacterService::gi();
  for (int id : MagicPositions::CurrentOpenMaleRoles)
    if (characters && characters->GetIsUnlockedById(id)) UpdateRoleAttr(id);
  Logger::Log("人物服装属性重新计算完成");
}

// ---- the component

void RoleAttr::AddListenerForRecalculateAttr() {
  // Dropping earlier subscriptions first keeps a second call from registering the handlers twice.
  RemoveListeners();
  Messenger::AddEventListener("RELATIONSHIP_UPDATE", this, ENGINE_BIND(this, RoleAttr::OnRelationshipUpdateRecalculateAttr));
  Messenger::AddEventListener("LEVEL_UPDATE", this, ENGINE_BIND(this, RoleAttr::OnLevelUpRecalculateAttr));
  Messenger::AddEventListener("FAVOR_LEVEL_UPDATE", this, ENGINE_BIND(this, RoleAttr::OnFavorLevelUpdateRecalculateAttr));
  Messenger::AddEventListener("NEW_COLLECTION_RECEIVED", this, ENGINE_BIND(this, RoleAttr::ReCalculateAttrOnCollectionRewardGot));
}

// Names and bindings here have to stay paired with those in AddListenerForRecalculateAttr, or a
// handler would stay subscribed after OnDisabled.
void RoleAttr::RemoveListeners() {
  Messenger::RemoveEventListener("RELATIONSHIP_UPDATE", ENGINE_BIND(this, RoleAttr::OnRelationshipUpdateRecalculateAttr));
  Messenger::RemoveEventListener("LEVEL_UPDATE", ENGINE_BIND(this, RoleAttr::OnLevelUpRecalculateAttr));
  Messenger::RemoveEventListener("FAVOR_LEVEL_UPDATE", ENGINE_BIND(this, RoleAttr::OnFavorLevelUpdateRecalculateAttr));
  Messenger::RemoveEventListener("NEW_COLLECTION_RECEIVED", ENGINE_BIND(this, RoleAttr::ReCalculateAttrOnCollectionRewardGot));
}

void RoleAttr::OnDisabled() { RemoveListeners(); }

void RoleAttr::OnExitMemoryForceViewRecalculateAttr() { InilRoleAttribute::InitRoleAttr(); }
void RoleAttr::ReCalculateAttrOnCollectionRewardGot() { InilRoleAttribute::InitRoleAttr(); }
// The level sent with the event is ignored; UpdateRoleAttr asks CharacterService, which must hold
// the new level by then.
void RoleAttr::OnLevelUpRecalculateAttr(int roleId, int) { InilRoleAttribute::UpdateRoleAttr(roleId); }
void RoleAttr::OnFavorLevelUpdateRecalculateAttr(int roleId, int) { InilRoleAttribute::UpdateRoleAttr(roleId); }
void RoleAttr::OnRelationshipUpdateRecalculateAttr(int roleId) { InilRoleAttribute::UpdateRoleAttr(roleId); }

std::string RoleAttr::ArrayString(const Grid& grid) {
  std::string text;
  for (int r = 0; r < kRoles; ++r) {
    text += "================" + std::to_string(r) + "===============\n";
    for (int c = 0; c < kAttrs; ++c) text += std::to_string(c) + "_" + std::to_string(grid[r][c]) + "|";
    text += "\n";
  }
  return text;
}

void RoleAttr::DebugAtt() { engine::console::Warning("==========RoleAttr========\n" + ArrayString(roleAttr)); }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::RoleAttr, engine::Component) {}
