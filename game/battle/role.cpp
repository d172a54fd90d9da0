/*
 * Builds a fighter from its config rows and then keeps its battle state: attributes, HP and power,
 * cooldowns, waiting actions and skills under way. InitRole picks the config row first, because
 * level, skills and attributes depend on it. SendSkill puts a skill into doingSkills, OnFrame runs
 * it and notes when it completes, and OnLateFrame takes it out. Base attributes are kept beside
 * the live ones, so percent changes are worked out from the base value and don't compound.
 */
#include "game/battle/role.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/skill_tables.h"
#include "core/logger.h"
#include "engine/base/math.h"
#include "engine/base/saturate.h"
#include "engine/reflect/register.h"
#include "core/utils/cells.h"
#include "engine/sys/guid.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_joins.h"
#include "game/battle/battle_unit.h"
#include "game/battle/wait_role.h"
#include "game/characters/character_service.h"
#include "game/characters/role_attr.h"
#include "game/characters/role_skill_level_detail_model.h"
#include "game/outfits/cloth_equipping.h"
#include "game/battle/skill.h"
#include "game/battle/skill_helper.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

constexpr int kAssistantType = 3;

// Keeps empty pieces: "1||2" gives "1", "" and "2", and an empty text gives one empty piece.
// Callers that read lists have to skip the empty ones.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(sep, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::shared_ptr<SkillModel> SkillRow(int id) {
  auto db = SkillDB::gi();
  return db ? db->GetDataById(id) : nullptr;
}

// The first 8 bytes of a fresh GUID, little-endian: GUID texts keep the first three groups byte-swapped.
int64_t NewUid() {
  std::string hex = engine::sys::NewGuid();
  hex.erase(std::remove(hex.begin(), hex.end(), '-'), hex.end());
  uint8_t bytes[16];
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(std::stoi(hex.substr(i * 2, 2), nullptr, 16));
  // Undoes the swap inside the first three groups. A GUID starting 00112233-4455-6677 has the
  // bytes 33 22 11 00 55 44 77 66, which read little-endian give 0x6677445500112233.
  const uint8_t order[8] = {3, 2, 1, 0, 5, 4, 7, 6};
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | bytes[order[i]];
  return static_cast<int64_t>(v);
}

// Ids serve directly as array indexes and start at 1, so slot 0 can't be changed, though GetAtt
// may read it.
bool ValidAtt(int att) { return att >= 1 && att < Role::kAttCount; }

}  // namespace

// The inner max keeps the upper bound from going below 0, since std::clamp needs its low bound not
// to exceed its high one.
void Role::CurHp(int32_t value) { curHp_ = std::clamp(value, 0, std::max(0, attributes[UnitAtt::Hp])); }

void Role::CurPower(int32_t value) {
  curPower_ = std::clamp(value, 0, std::max(0, attributes[UnitAtt::PowerLimit]));
}

// Null and already listed actions are ignored. An index outside the list means the end: with three
// actions waiting, index 1 goes before the second, while -1 and 3 both append.
void Role::AddWaitRole(std::shared_ptr<WaitRole> wRole, int index) {
  if (!wRole || std::find(waitRoles.begin(), waitRoles.end(), wRole) != waitRoles.end()) return;
  if (index < 0 || index >= static_cast<int>(waitRoles.size())) {
    waitRoles.push_back(std::move(wRole));
  } else {
    waitRoles.insert(waitRoles.begin() + index, std::move(wRole));
  }
}

// List order decides, so the index given to AddWaitRole also sets which action is found first.
// Started actions stay in the list and are passed over.
std::shared_ptr<WaitRole> Role::GetWaitRole() const {
  for (const auto& w : waitRoles)
    if (!w->started) return w;
  return nullptr;
}

bool Role::IsAssistant() const { return RoleCfg && RoleCfg->Type == kAssistantType; }

// Meant for a fresh object, since the skill and start buff lists are appended to and not cleared.
// Throws when the config row is missing; by then Uid, Id and Camp are already set, so the object
// mustn't be used after that.
void Role::InitRole(int id, int camp, int posIndex) {
  uid_ = NewUid();
  Id = id;
  Camp = static_cast<RoleCamp>(camp);
  if (IsNpc(id)) {
    auto db = NpcDB::gi();
    NpcCfg = db ? db->GetDataById(id) : nullptr;
    RoleCfg = nullptr;
    if (!NpcCfg) throw std::runtime_error("no Npc row for " + std::to_string(id));
  } else {
    auto db = RoleDB::gi();
    RoleCfg = db ? db->GetDataById(id) : nullptr;
    NpcCfg = nullptr;
    if (!RoleCfg) throw std::runtime_error("no Role row for " + std::to_string(id));
    // Assistants are exempt because InitAttributes reads theirs from the level table and not from
    // the grid.
    if (!IsAssistant() && !RoleAttr::InGrid(id, 1))
      throw std::runtime_error("no attribute row for role " + std::to_string(id));
  }
  PosIndex = posIndex;
  // Positions count from 1 and run three to a row: position 6 gives (6 - 1) / 3 + 1 = row 2 and (6
  // - 1) % 3 + 1 = column 3.
  Row = static_cast<MemberRow>((posIndex - 1) / 3 + 1);
  Col = static_cast<MemberColumn>((posIndex - 1) % 3 + 1);
  if (NpcCfg) {
    Level = NpcCfg->Level;
  } else if (IsAssistant()) {
    Level = RoleCfg->Level;
  } else {
    auto chars = CharacterService::gi();
    Level = chars ? chars->GetLevelById(id) : 0;
  }
  InitSkills();
  InitAttributes(Id, Level);
  // Comes last because the HP and power setters clamp to the attributes filled in just above.
  InitRoleCurHpPower();
}

void Role::InitSkills() {
  if (NpcCfg) {
    NormalAtkSkillId = NpcCfg->NormalAttackId;
    if (auto row = SkillRow(NormalAtkSkillId)) skill_cd[NormalAtkSkillId] = row->FirstCD;
    if (NpcCfg->SkillId.empty()) return;
    for (const auto& piece : Split(NpcCfg->SkillId, '|')) {
      if (piece.empty()) continue;
      auto id = Utils::TryParseInt(piece);
      if (!id) {
        Logger::LogError("Npc " + std::to_string(Id) + " SkillId piece is not a number: " + piece);
        continue;
      }
      auto row = SkillRow(*id);
      if (!row) continue;
      // Start buffs and the first cooldown are taken for a skill of whatever type; the switch only
      // decides where its id is kept. ActiveSkillId holds one id, so the last UNIQUE skill in the
      // text wins.
      AddSkillStartBuff(*id);
      switch (row->SkillType) {
        case SkillType::UNIQUE: ActiveSkillId = *id; break;
        case SkillType::TRIGGER:
        case SkillType::SING:
        case SkillType::SUMMON: triggerSkills.push_back(*id); break;
        case SkillType::PASSIVE: autoSkills.push_back(*id); break;
        default: break;
      }
      skill_cd[*id] = row->FirstCD;
    }
    return;
  }
  std::vector<int> skills;
  // Assistants carry their skill ids in the Role row, while the other roles get theirs from the
  // skill level, character and outfit services.
  if (IsAssistant()) {
    NormalAtkSkillId = RoleCfg->NormalAttackId;
    ActiveSkillId = RoleCfg->ActiveSkillId;
    CombinedSkillId = RoleCfg->CombinedSkillId;
    for (const auto& piece : Split(RoleCfg->PassiveSkillId, '|')) {
      if (piece.empty()) continue;
      if (auto id = Utils::TryParseInt(piece)) {
        skills.push_back(*id);
      } else {
        Logger::LogError("Role " + std::to_string(Id) + " PassiveSkillId piece is not a number: " + piece);
      }
    }
  } else {
    NormalAtkSkillId = RoleSkillLevelDetailModel::GetRoleNomalAttackID(Id);
    ActiveSkillId = RoleSkillLevelDetailModel::GetRoleActiveSkillID(Id);
    auto chars = CharacterService::gi();
    CombinedSkillId = chars ? chars->GetCombinedSkillID(Id) : 0;
    if (auto equipping = ClothEquipping::gi()) skills = equipping->getRoleAllSkills(Id);
    if (chars) {
      // These go straight to autoSkills and not through InitCommonSkills, so they get no start
      // buffs and no cooldown entry here.
      if (auto passive = chars->GetCharacterNoneClothBattlePassiveSkill(Id))
        autoSkills.insert(autoSkills.end(), passive->begin(), passive->end());
    }
  }
  InitCommonSkills(skills);
}

// The three fixed skills only contribute start buffs, and an id of 0 among them is skipped.
// Cooldown entries are made just for the ids in the list.
void Role::InitCommonSkills(const std::vector<int>& skills) {
  AddSkillStartBuff(NormalAtkSkillId);
  AddSkillStartBuff(ActiveSkillId);
  AddSkillStartBuff(CombinedSkillId);
  for (int id : skills) {
    auto row = SkillRow(id);
    if (!row) {
      Logger::LogError("Skill Model null :" + std::to_string(id));
      continue;
    }
    // Such a row is passed over without a log line and adds no buffs, trigger entry or cooldown.
    if (row->TemplateId == 0) continue;
    AddSkillStartBuff(id);
    if (row->SkillType == SkillType::TRIGGER || row->SkillType == SkillType::SING) triggerSkills.push_back(id);
    skill_cd[id] = row->FirstCD;
  }
}

// Reads StartBuff as "type_text_buffId" groups joined by '|'. "1_50_3001" gives type 1, the middle
// part "50" kept as text, and buff 3001. A group without exactly three parts, or whose outer parts
// aren't numbers, is logged and skipped while the rest still count, and so is a buff with no row.
void Role::AddSkillStartBuff(int skillId) {
  if (skillId == 0) return;
  auto row = SkillRow(skillId);
  if (!row || row->StartBuff.empty()) return;
  auto buffs = BuffDB::gi();
  for (const auto& entry : Split(row->StartBuff, '|')) {
    if (entry.empty()) continue;
    auto parts = Split(entry, '_');
    std::optional<int> type = parts.size() == 3 ? Utils::TryParseInt(parts[0]) : std::nullopt;
    std::optional<int> buffId = parts.size() == 3 ? Utils::TryParseInt(parts[2]) : std::nullopt;
    if (!type || !buffId) {
      Logger::LogError("Skill " + std::to_string(skillId) + " StartBuff entry is malformed: " + entry);
      continue;
    }
    if (buffs && buffs->GetDataById(*buffId)) {
      skillStartBuffs.push_back({*type, parts[1], *buffId});
    } else {
      Logger::LogError("Error Start BuffID: " + std::to_string(*buffId));
    }
  }
}

namespace {

// The attributes whose id heads some "id_value" group of the text: the only ones its reading can give other
// than 0. Reading the whole text for each of the 45 attributes was most of a unit's set-up.
std::array<bool, Role::kAttCount> NamedAttributes(const std::string& text) {
  // In "4_100|x_5|99_7" only 4 is marked: x isn't a number and 99 is past the last attribute.
  std::array<bool, Role::kAttCount> named{};
  for (const std::string& group : Split(text, '|')) {
    const size_t cut = group.find('_');
    if (cut == std::string::npos) continue;
    if (auto att = Utils::TryParseInt(std::string_view(group).substr(0, cut)); att && *att >= 1 && *att < Role::kAttCount)
      named[*att] = true;
  }
  return named;
}

}  // namespace

void Role::InitAttributes(int id, int level) {
  const bool assistant = IsAssistant();
  auto grids = RoleAttr::gi();
  auto npcs = IsNpc(id) ? NpcDB::gi() : nullptr;
  auto npc = npcs ? npcs->GetDataById(id) : nullptr;
  // Without an Npc row no attribute is marked, so the loop below never touches the null npc and
  // the values stay 0.
  const auto named = npc ? NamedAttributes(npc->Attribute) : std::array<bool, kAttCount>{};
  for (int a = 1; a < kAttCount; ++a) {
    int v = 0;
    if (IsNpc(id)) {
      v = named[a] ? AttributeDB::GetAttribute(npc->Attribute, a) : 0;
    } else if (assistant) {
      v = GetRoleAttribute(id, level, a, true);
    } else if (a < UnitAtt::HpPercent || a > UnitAtt::SpeedPercent) {
      // The final grid has folded the five percent attributes into their values already.
      v = grids && RoleAttr::InGrid(id, a) ? grids->roleAttr[id][a] : 0;
    }
    baseAttributes[a] = v;
    attributes[a] = v;
  }
  // The switch is tested here so that the JSON text isn't built when logging is off.
  if (Logger::Enable)
    Logger::LogWarning("===InitAttributes===" + std::to_string(id) + " \n " + nlohmann::json(attributes).dump());
}

void Role::InitRoleCurHpPower() {
  const int maxHp = attributes[UnitAtt::Hp];
  int hp = maxHp;
  if (BattleManager::CurrentFightType() == FightType::MultiTower) {
    if (auto kept = BattleJoins::Get().towerRoleState(Id)) {
      // The kept share comes from the server: anything outside 0..1 (NaN too) is clamped first.
      float share = kept->hp();
      share = std::isnan(share) ? 0.0f : std::clamp(share, 0.0f, 1.0f);
      // Rounding up keeps a tiny share alive: 0.0001 of 1000 is 0.1 and becomes 1 HP. The min is
      // needed because a large maxHp can grow when turned into a float, and the result must still
      // fit the int.
      hp = static_cast<int>(std::min<double>(std::ceil(share * static_cast<float>(maxHp)), maxHp));
    }
  }
  CurHp(hp);
  CurPower(attributes[UnitAtt::InitPower]);
}

int Role::GetMonsterAttribute(int npcId, int attId) {
  auto db = NpcDB::gi();
  return db ? db->GetAttributeById(npcId, attId) : 0;
}

int Role::GetRoleAttribute(int roleId, int level, int attId, bool addFashionAtt) {
  auto db = RoleAttributeDB::gi();
  int v = db ? db->GetRoleAttributeById(roleId, level, attId) : 0;
  return addFashionAtt ? v + GetFashionAtt(roleId, attId) : v;
}

int Role::GetFashionAtt(int roleId, int attId) {
  auto grids = RoleAttr::gi();
  return grids && RoleAttr::InGrid(roleId, attId) ? grids->roleClothBaseAttr[roleId][attId] : 0;
}

int Role::GetAtt(int attType, bool isBase) const {
  if (attType < 0 || attType >= kAttCount) return 0;
  return isBase ? baseAttributes[attType] : attributes[attType];
}

// Applies a change and returns the stored result. A percent attribute also passes its effect on to
// the plain attribute it scales; an unknown id is logged and returns 0.
int Role::ChangeAtt(int attType, int delta, bool isBase) {
  if (!ValidAtt(attType)) {
    Logger::LogError("ChangeAtt: no attribute " + std::to_string(attType));
    return 0;
  }
  auto& target = isBase ? baseAttributes : attributes;
  // The sum is made in 64 bits and then brought into int range, so a large change stops at the
  // limit instead of wrapping.
  target[attType] = engine::saturate::ToInt(static_cast<int64_t>(target[attType]) + delta);
  if (attType >= UnitAtt::HpPercent && attType <= UnitAtt::SpeedPercent) {
    const int plain = attType - 23;
    // The delta counts ten-thousandths of the base value, and the result is rounded away from
    // zero. With a base of 1001, +500 gives 50.05 and so 51, and -500 gives -51, so taking a
    // change back cancels it while the base stays the same. The live value is what changes, even
    // when isBase is set.
    const double x = static_cast<double>(static_cast<int64_t>(delta) * baseAttributes[plain]) / 10000.0;
    const int64_t change = x > 0 ? engine::mathf::CeilToLong(x) : engine::mathf::FloorToLong(x);
    ChangeAtt(plain, engine::saturate::ToInt(change), false);
  } else if (attType == UnitAtt::Attack || attType == UnitAtt::PhysicalDef || attType == UnitAtt::MagicDef) {
    // Attack and the two defences stop at 0, Hp and Speed at 1; the remaining attributes may go
    // negative. The call made for a percent change passes through these floors as well.
    target[attType] = std::max(target[attType], 0);
  } else if (attType == UnitAtt::Hp || attType == UnitAtt::Speed) {
    target[attType] = std::max(target[attType], 1);
  }
  return target[attType];
}

// Types 1 to 7 map to the attributes 32 to 38, and GetAddDamage uses the next block, 39 to 45.
// Another type gives 0 and doesn't read a neighbouring attribute.
float Role::GetEndure(int type) const { return type >= 1 && type <= 7 ? GetPercentAtt(type + 31, false) : 0.0f; }

float Role::GetAddDamage(int type) const {
  return type >= 1 && type <= 7 ? GetPercentAtt(type + 38, false) : 0.0f;
}

void Role::SendSkill(std::shared_ptr<WaitRole> wRole, int skillId, int curRound,
                     std::shared_ptr<ParentSkill> parentSkill, std::any extendData) {
  auto row = SkillRow(skillId);
  if (!row) {
    Logger::LogError("SendSkill: no skill " + std::to_string(skillId) + " for role " + std::to_string(Id));
    return;
  }
  auto skill = Skill::Create();
  // The fields are filled in before Init, so that it finds the sender, row and parent in place.
  // parentSkill is copied and not moved because the cooldown test below still needs it.
  skill->sender = std::move(wRole);
  skill->curRound = curRound;
  skill->model = row;
  skill->parentSkill = parentSkill;
  skill->extendData = std::move(extendData);
  skill->Init();
  doingSkills.push_back(skill);
  // Only a cast of its own restarts the cooldown; a follow-up cast leaves it as it was.
  if (!parentSkill) skill_cd[skillId] = row->IntervalCD;
}

void AdvanceCooldowns(std::map<int32_t, int32_t>& cds, const Role& fighter, const SkillModel* curSkill) {
  // Only the values change, so the map is walked as it is.
  for (auto& [id, cd] : cds) {
    auto row = SkillRow(id);
    if (!row) continue;
    // Kind 1 waits on the conditions of the skill just used; with no skill used it waits.
    bool advance = row->CDType == 0 ||
                   (row->CDType == 1 && curSkill && SkillHelper::IsSkillCondMeet(fighter, curSkill->Conds));
    // Kinds other than 0 and 1 stand still here, as do skills whose row isn't found.
    if (!advance) continue;
    cd = std::max(cd - 1, 0);
    // A skill just used doesn't stay at 0: with an IntervalCD of 1 it goes from 1 to 0 and back to
    // 1, while with 3 it simply drops to 2.
    if (curSkill && id == curSkill->Id && cd == 0) cd = row->IntervalCD;
  }
}

void Role::UpdateCD(const SkillModel& curSkill) { AdvanceCooldowns(skill_cd, *this, &curSkill); }

void Role::OnFrame() {
  // Skills started during the step run in it too.
  for (size_t i = 0; i < doingSkills.size(); ++i) {
    // Execute may add to doingSkills and so move its storage; the index and this copy of the
    // pointer both stay valid.
    auto skill = doingSkills[i];
    skill->Execute();
    // Only noted here, because erasing during the walk would shift the indexes and skip a skill.
    if (skill->isCompleted) completedSkills.push_back(skill);
  }
}

void Role::OnLateFrame() {
  // Each skill is searched for again by pointer, so one that has already left the list does no
  // harm.
  for (const auto& done : completedSkills)
    if (auto it = std::find(doingSkills.begin(), doingSkills.end(), done); it != doingSkills.end())
      doingSkills.erase(it);
  completedSkills.clear();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::Role, engine::Component) {}
