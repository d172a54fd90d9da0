/*
 * Holds the character roster, keyed by id, and answers questions about level, favour, relation,
 * team and skills from it. InitializeData fills it from the login reply and then registers for
 * pushes, which either update a record in place or add a new one. Outfit changes reach the
 * ClothEquipping grids through the created and updated events. Team edits change local records and
 * set teamDirty until UpdateCurrentBattleTeamInfo sends them. Skill lists are not kept current but
 * rebuilt at each query.
 */
#include "game/characters/character_service.h"

#include <algorithm>
#include <charconv>

#include "config/role_db.h"
#include "config/tables/battle_setup_tables.h"
#include "config/level_walk.h"
#include "config/tables/skill_tables.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "game/characters/characters_joins.h"
#include "game/characters/magic_positions.h"
#include "game/characters/role_skill_level_detail_model.h"
#include "game/items/inventory_service.h"
#include "game/outfits/cloth_equipping.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {
// This event is raised below, while the updated one is raised by CharacterInfo::Update with its
// own literal; the two spellings must stay equal or outfit changes no longer reach the grids.
constexpr const char* kCreated = "CHARACTERINFO_CREATED";
constexpr const char* kUpdated = "CHARACTERINFO_UPDATED";

// The ids of a "|" list; pieces that are not whole numbers are left out.
std::vector<int> SplitIds(const std::string& text) {
  std::vector<int> ids;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('|', start);
    if (end == std::string::npos) end = text.size();
    int value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The number must fill the whole piece, so "12|x|7" gives 12 and 7, and "12a" is dropped.
    // Empty pieces and values too large for an int are dropped as well.
    if (ec == std::errc() && ptr == last && first != last) ids.push_back(value);
    start = end + 1;
  }
  return ids;
}
}  // namespace

// Null both for an unknown id and for an entry that holds no record, so callers need one check
// only.
std::shared_ptr<CharacterInfo> CharacterService::Find(int id) const {
  auto* found = characterDatas.Find(id);
  return found ? *found : nullptr;
}

// A role whose table row has Type 3 takes its level from the table, even if the roster holds a
// record for it. Other roles without a record count as level 1.
int CharacterService::GetLevelById(int id) const {
  if (auto roles = RoleDB::gi()) {
    if (auto row = roles->GetDataById(id); row && row->Type == 3) {
      Logger::Log("当前查询的等级是助战角色等级，返回表里的静态数据");
      return row->Level;
    }
  }
  auto record = Find(id);
  if (!record) {
    Logger::Log("因为不包含此角色" + std::to_string(id) + "等级数据，所以等级返回1，请检查");
    return 1;
  }
  return record->Level();
}

int CharacterService::GetExpById(int id) const {
  auto record = Find(id);
  return record ? record->LevelExp() : 0;
}

// The default of 1 matters to UpdateSkillList, which looks up no favour award at level 1.
int CharacterService::GetFavorabilityLevelByCharacterId(int id) const {
  auto record = Find(id);
  return record ? record->Favourite() : 1;
}

int CharacterService::GetFavorabilityExpByCharacterId(int id) const {
  auto record = Find(id);
  return record ? GetRemainExp(record->FavouriteExp()) : 0;
}

// Returns -1 for an unknown character, which keeps it apart from one with 0 experience.
int CharacterService::GetFavorabilityTotalExp(int id) const {
  auto record = Find(id);
  return record ? record->FavouriteExp() : -1;
}

bool CharacterService::GetIsInBattleTeamById(int id) const {
  auto record = Find(id);
  return record && record->Inphalanx();
}

bool CharacterService::RoleCanBattle(int id) const {
  auto record = Find(id);
  return record && record->Ralation() == CharacterRelation::Bosom;
}

bool CharacterService::RoleCanDate(int id) const {
  auto record = Find(id);
  return record && (record->Ralation() == CharacterRelation::Date || record->Ralation() == CharacterRelation::Bosom);
}

// Ids above 100 count as met without a look at the roster.
bool CharacterService::RoleIsMeet(int id) const {
  if (id > 100) return true;
  auto record = Find(id);
  return record && record->Ralation() != CharacterRelation::Null;
}

// Turns total favour experience into the part gained within the current level. With steps of 100
// and 200, a total of 150 passes the first step and leaves 50. A total equal to or above the sum
// of all steps gives 0.
int CharacterService::GetRemainExp(int exp) {
  auto table = FavorabilityExpDB::gi();
  if (!table) return 0;
  std::vector<std::shared_ptr<FavorabilityExpModel>> rows(table->GetAllData().begin(), table->GetAllData().end());
  // The walk adds up steps from the lowest level, so the rows are sorted in a copy instead of
  // relying on table order.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->Level < b->Level; });
  int64_t sum = 0;
  for (const auto& row : rows) {
    if (exp < sum + row->Exp) return static_cast<int>(exp - sum);
    sum += row->Exp;
  }
  return 0;
}

std::vector<int> CharacterService::RoleListCanBattle() const {
  std::vector<int> ids;
  for (const auto& [id, record] : characterDatas)
    if (record && record->Ralation() == CharacterRelation::Bosom) ids.push_back(id);
  return ids;
}

std::vector<int> CharacterService::GetInTeamList() const {
  std::vector<int> ids;
  for (const auto& [id, record] : characterDatas)
    if (record && record->Inphalanx()) ids.push_back(id);
  return ids;
}

// Being outside the team is not enough: the relation must be Bosom too. A role below that which is
// not in the team appears in neither list, so it is not sent with the team either.
std::vector<int> CharacterService::GetOutTeamList() const {
  std::vector<int> ids;
  for (const auto& [id, record] : characterDatas)
    if (record && !record->Inphalanx() && record->Ralation() == CharacterRelation::Bosom) ids.push_back(id);
  return ids;
}

// With no MultiTowerAlive hook installed the result is empty, not the whole team.
std::vector<int> CharacterService::GetMultiTowerInTeamList() const {
  std::vector<int> ids;
  for (int id : GetInTeamList())
    if (auto& alive = CharactersJoins::Get().MultiTowerAlive; alive && alive(id)) ids.push_back(id);
  return ids;
}

// Keeps positions: a role the hook rejects becomes 0 in its own slot, so {3,0,5,0,0,0} with 5
// rejected gives {3,0,0,0,0,0}. Without a current team or a hook all six are 0.
std::array<int, 6> CharacterService::MultiTowerTeam() const {
  std::array<int, 6> team{};
  if (!CurTeam) return team;
  auto& alive = CharactersJoins::Get().MultiTowerAlive;
  for (size_t i = 0; i < team.size(); ++i) {
    const int id = (*CurTeam)[i];
    team[i] = id != 0 && alive && alive(id) ? id : 0;
  }
  return team;
}

// Relies on GetIsUnlockedById being true only for ids that have a record, since the result of Find
// is used directly. The change is local until UpdateCurrentBattleTeamInfo sends it.
void CharacterService::AddCharacterIntoBattleTeam(int id) {
  if (!GetIsUnlockedById(id)) {
    engine::console::Error("请不要操作未解锁角色出入队");
    return;
  }
  teamDirty = true;
  Find(id)->Inphalanx(true);
}

void CharacterService::RemoveCharacterFromBattleTeam(int id) {
  if (!GetIsUnlockedById(id)) {
    engine::console::Error("请不要操作未解锁角色出入队");
    return;
  }
  auto record = Find(id);
  // Tested before the flag is cleared below, so removing a role that was not in the team does not
  // mark the team as changed.
  if (record->Inphalanx()) teamDirty = true;
  record->Inphalanx(false);
}

// Fills free slots of the given team in place and returns the roles that got none. Roles already
// in the team are neither placed twice nor returned. Positions count from 1 and array slots from
// 0: for team {5,0,0,0,0,0} and roles {5,8}, position 1 is used; if the table offers 8 at position
// 3, team[2] becomes 8 and the result is empty.
std::vector<int> CharacterService::RolesEnterTeam(std::array<int, 6>& team, const std::vector<int>& enterRoles) {
  std::vector<int> remaining = enterRoles;
  std::vector<int> used;
  for (int i = 0; i < 6; ++i) {
    if (team[i] == 0) continue;
    used.push_back(i + 1);
    if (auto it = std::find(remaining.begin(), remaining.end(), team[i]); it != remaining.end()) remaining.erase(it);
  }
  auto positions = FightPosDB::gi();
  if (!positions) return remaining;
  // A role without a weight row has no place; the others are placed without it (the lookup logs each miss).
  std::vector<int> placeable;
  for (int role : remaining)
    if (positions->GetDataById(role)) placeable.push_back(role);
  // At most five used positions means that one of the six is still free. The pairs are asked for
  // again on each pass, because every placement takes away a role and a position.
  while (used.size() <= 5 && !placeable.empty()) {
    std::vector<std::tuple<int, int, int>> pairs;
    try {
      pairs = positions->GetFilteredData(placeable, used);
    } catch (const std::exception& e) {
      // Roles placed on earlier passes stay in the team; the rest are returned as not placed.
      engine::console::Error(std::string("RolesEnterTeam: ") + e.what());
      break;
    }
    // No free position is left among those named: stop rather than loop.
    if (pairs.empty()) break;
    auto [role, position, weight] = pairs.front();
    (void)weight;
    // A position outside 1 to 6 would index past the team array.
    if (position < 1 || position > 6) break;
    team[position - 1] = role;
    used.push_back(position);
    // Both lists shrink together: placeable drives the loop, and remaining is the result.
    for (auto* list : {&placeable, &remaining})
      if (auto it = std::find(list->begin(), list->end(), role); it != list->end()) list->erase(it);
  }
  return remaining;
}

// Sends the whole team state rather than the edits: one entry for each role in the team and one
// for each Bosom role outside it. Exactly one of the two callbacks, if set, is called at once when
// there is nothing to send or no network.
void CharacterService::UpdateCurrentBattleTeamInfo(CallBack<> callback, CallBack<> onFailed) {
  c2l_upd_phalanx msg;
  for (int id : GetInTeamList()) {
    auto* op = msg.add_op_info();
    op->set_id(id);
    op->set_inphalanx(true);
  }
  for (int id : GetOutTeamList()) {
    auto* op = msg.add_op_info();
    op->set_id(id);
    op->set_inphalanx(false);
  }
  // Cleared before sending, so an edit made while the reply is awaited sets it again and success
  // does not wipe it. The failure paths set it back.
  teamDirty = false;
  const int count = msg.op_info_size();
  auto network = NetworkManager::gi();
  // Nothing to send awaits no reply.
  if (count == 0 || !network) {
    if (count == 0) {
      if (callback) callback();
      return;
    }
    teamDirty = true;
    if (onFailed) onFailed();
    return;
  }
  // The reply handlers run after this method has returned, so they copy the callbacks and the
  // count and look the service up again through gi().
  network->SendPktWithMultipleCallback(
      LOGIC_MSG_C2L_UPD_PHALANX, msg, LOGIC_MSG_L2C_UPD_CHARACTER,
      NetworkManager::OnePagedCallback([callback, onFailed](bool failed, NetworkManager::Pages) {
        if (failed) {
          // The server does not hold the local team: it must be sent again.
          if (auto self = CharacterService::gi()) self->teamDirty = true;
          if (onFailed) onFailed();
          return;
        }
        if (callback) callback();
      }),
      [count](const TcpClientEventArgs& args) -> std::pair<int, int> {
        l2c_upd_character reply;
        (void)reply.ParseFromString(args.msg);
        // Each reply is told apart by its character id and paired with the number of entries sent;
        // four roles in and three out give a count of 7.
        return {reply.id(), count};
      });
}

// Asks for the roster and, without waiting for the reply, registers the push handler and the event
// listeners. Without a network none of this happens and only failCallBack runs.
void CharacterService::InitializeData(CallBack<> finishCallBack, CallBack<> failCallBack) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("角色初始化错误");
    if (failCallBack) failCallBack();
    return;
  }
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_INITIALIZE_CHARACTER, c2l_initialize_character(), LOGIC_MSG_L2C_INITIALIZE_CHARACTER,
      NetworkManager::Handler([finishCallBack, failCallBack](TcpClientEventArgs args) {
        auto self = CharacterService::gi();
        l2c_initialize_character reply;
        if (!self || args.hasErrors || !reply.ParseFromString(args.msg)) {
          engine::console::Error("角色初始化错误");
          if (failCallBack) failCallBack();
          return;
        }
        // Records are replaced by id. An id missing from the reply keeps its old record unless
        // OnReturnToLoginResetData emptied the roster first.
        for (const auto& entry : reply.characters())
          self->characterDatas.Set(entry.id(), std::make_shared<CharacterInfo>(entry));
        // Runs once all records are in, because it walks the whole roster, and before
        // finishCallBack, so that callers find the outfit grids filled.
        self->InitPlayerEquiping();
        if (finishCallBack) finishCallBack();
      }));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_UPD_CHARACTER, ENGINE_BIND(this, CharacterService::OnLogicMsgL2CUpdCharacter));
  // This method can run again for a later login; the flag keeps the listeners from being added a
  // second time.
  if (!listening) {
    listening = true;
    Messenger::AddEventListener(kCreated, this, ENGINE_BIND(this, CharacterService::OnCharacterCreated));
    Messenger::AddEventListener(kUpdated, this, ENGINE_BIND(this, CharacterService::OnCharacterUpdated));
  }
}

void CharacterService::OnLogicMsgL2CUpdCharacter(TcpClientEventArgs e) {
  if (e.hasErrors) return;
  l2c_upd_character msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("l2c_upd_character: the message does not parse");
    return;
  }
  if (auto record = Find(msg.id())) {
    // Update raises the updated event itself, and the same object stays in the roster, so handles
    // held elsewhere see the new values.
    record->Update(msg, record);
    return;
  }
  auto record = std::make_shared<CharacterInfo>(msg);
  // Stored before the event is raised, so listeners can already find the character by id.
  characterDatas.Set(msg.id(), record);
  Messenger::DispatchEvent<std::shared_ptr<CharacterInfo>>(kCreated, record);
}

// Empties the roster only. The push handler and listeners stay registered, and the outfit grids
// keep their content until InitPlayerEquiping runs again.
void CharacterService::OnReturnToLoginResetData() { characterDatas = {}; }

void CharacterService::OnCharacterCreated(std::shared_ptr<CharacterInfo> record) {
  if (record) InitPlayerEquipmentByCharacterInfo(record->Id(), *record);
}

void CharacterService::OnCharacterUpdated(std::shared_ptr<CharacterInfo> record) {
  if (!record) return;
  // Depends on the twelve outfit properties being numbered without gaps, from 6 to 17. One changed
  // outfit is enough to stop, since the refresh goes through all twelve; a push that changes only
  // the level leaves the grids alone.
  for (int prop = CharacterInfo::PROP_NAME_FIRST_HAIR; prop <= CharacterInfo::PROP_NAME_SECOND_EXTRA; ++prop) {
    if (record->CheckIsUpdated(prop)) {
      InitPlayerEquipmentByCharacterInfo(record->Id(), *record);
      return;
    }
  }
}

void CharacterService::InitPlayerEquiping() {
  // Has to come before the loop; clearing afterwards would undo what the loop wrote.
  if (auto equipping = ClothEquipping::gi()) equipping->ClearUpEquipItem();
  for (const auto& [id, record] : characterDatas)
    if (record) InitPlayerEquipmentByCharacterInfo(id, *record);
}

void CharacterService::InitPlayerEquipmentByCharacterInfo(int id, const CharacterInfo& record) {
  auto equipping = ClothEquipping::gi();
  auto equips = ItemEquipDB::gi();
  if (!equipping || !equips) return;
  // The id is used directly as the row index of both grids, so it must lie from 0 to kRoles - 1.
  if (id < 0 || id >= ClothEquipping::kRoles) {
    engine::console::Error("InitPlayerEquipmentByCharacterInfo: role " + std::to_string(id) + " has no outfit row");
    return;
  }
  // The flag picks the grid: false, the first set, goes to AVGRoleEquipping, and true, the second,
  // to roleEquipping.
  const std::pair<int, bool> slots[] = {
      {record.FirstCape(), false},  {record.FirstChest(), false}, {record.FirstDress(), false},
      {record.FirstExtra(), false}, {record.FirstFace(), false},  {record.FirstHair(), false},
      {record.SecondCape(), true},  {record.SecondChest(), true}, {record.SecondDress(), true},
      {record.SecondExtra(), true}, {record.SecondFace(), true},  {record.SecondHair(), true}};
  for (auto [outfit, battle] : slots) {
    if (outfit == 0) continue;
    auto row = equips->GetDataById(outfit);
    if (!row) {
      engine::console::Error("角色穿戴装备配置里出现了表里不存在的装备id");
      continue;
    }
    // The column comes from the table's Position, not from the slot the id was read from, so it is
    // checked before it indexes the grid.
    if (row->Position < 1 || row->Position > MagicPositions::MaxEquipPositionIndex) {
      engine::console::Error("角色穿戴装备 " + std::to_string(outfit) + " has part " + std::to_string(row->Position));
      continue;
    }
    auto& grid = battle ? equipping->roleEquipping : equipping->AVGRoleEquipping;
    auto* owned = InventoryService::EquipItemInventory.Find(outfit);
    // An owned outfit shares its object with the inventory; one that is not in the inventory gets
    // a new EquipItem made from its id.
    grid[id][row->Position] = owned && *owned ? *owned : std::make_shared<EquipItem>(outfit, 1, 0, 0, 0, 1);
  }
}

// ---- skills without outfits

void CharacterService::UpdateSkillList(int roleId) {
  // The entry is created before any early return, which is why the getters below can use the
  // result of Find without a null check.
  auto& slot = characterNoneClothSkillDic[roleId];
  if (!slot) slot = std::make_shared<CharacterNoneClothSkill>();
  auto skills = slot;
  // New vectors instead of cleared ones, so a list handed out by an earlier query does not change
  // under its holder.
  skills->ActiveSkillList = std::make_shared<std::vector<int>>();
  skills->PassiveSkillList = std::make_shared<std::vector<int>>();
  skills->BattlePassiveSkillList = std::make_shared<std::vector<int>>();
  auto roles = RoleDB::gi();
  auto role = roles ? roles->GetDataById(roleId) : nullptr;
  // Unknown roles and those of Type 3 end here with three empty lists.
  if (!role || role->Type == 3) return;
  const int level = GetLevelById(roleId);
  // An id of 0 means there is no such skill at this level and is not added.
  if (int normal = RoleSkillLevelDetailModel::GetRoleNomalAttackID(roleId, level)) skills->ActiveSkillList->push_back(normal);
  if (int active = RoleSkillLevelDetailModel::GetRoleActiveSkillID(roleId, level)) skills->ActiveSkillList->push_back(active);
  // Role 1 takes its combined skill straight from the role table and also lists it as active. It
  // gets no passive skills here, as favour is not consulted.
  if (roleId == 1) {
    skills->ActiveSkillList->push_back(role->CombinedSkillId);
    skills->CombinedSkillId = role->CombinedSkillId;
    return;
  }
  const int favour = GetFavorabilityLevelByCharacterId(roleId);
  auto awards = FavorabilityAwardDB::gi();
  // The row's id is made of the role and the server's favour level: 64-bit, so no level wraps onto a row.
  auto award =
      awards && favour != 1 ? awards->GetDataById(std::to_string(level_walk::Key(roleId, 1000, favour))) : nullptr;
  const int combinedLevel = award ? award->CombinedSkillLevel : 0;
  skills->CombinedSkillId = 0;
  if (combinedLevel != 0) {
    if (auto combined = CombinedSkillDB::gi()) {
      for (const auto& row : combined->GetDatasByProperty("RoleId", roleId)) {
        // The first row of this role whose Parm equals the awarded level wins; with no match the
        // id stays 0.
        if (row->Parm == combinedLevel) {
          skills->CombinedSkillId = row->SkillId;
          break;
        }
      }
    }
  }
  // Passive skills need favour level 2 or more and an award row.
  if (favour < 2 || !award) return;
  auto skillTable = SkillDB::gi();
  if (!skillTable) return;
  for (int piece : SplitIds(award->ExtraSkill)) {
    if (piece == 0) continue;
    auto skill = skillTable->GetDataById(piece);
    // Only rows with SkillType 7 count. Of two such skills 11 and 12, where 12 has TemplateId 8,
    // the passive list gets both and the battle list only 12.
    if (!skill || skill->SkillType != 7) continue;
    if (skill->TemplateId == 8) skills->BattlePassiveSkillList->push_back(piece);
    skills->PassiveSkillList->push_back(piece);
  }
}

// Rebuilds all lists of the role on each call, so the result follows the current level and favour;
// callers that need it often should hold on to the returned list.
std::shared_ptr<std::vector<int>> CharacterService::GetCharacterNoneClothActiveSkill(int roleId) {
  UpdateSkillList(roleId);
  return (*characterNoneClothSkillDic.Find(roleId))->ActiveSkillList;
}

std::shared_ptr<std::vector<int>> CharacterService::GetCharacterNoneClothPassiveSkill(int roleId) {
  UpdateSkillList(roleId);
  return (*characterNoneClothSkillDic.Find(roleId))->PassiveSkillList;
}

std::shared_ptr<std::vector<int>> CharacterService::GetCharacterNoneClothBattlePassiveSkill(int roleId) {
  UpdateSkillList(roleId);
  return (*characterNoneClothSkillDic.Find(roleId))->BattlePassiveSkillList;
}

// Gives 0 for a role in the table, other than those of Type 3 and role 1, when its favour award
// names no combined level or no row matches it.
int CharacterService::GetCombinedSkillID(int roleId) {
  UpdateSkillList(roleId);
  return (*characterNoneClothSkillDic.Find(roleId))->CombinedSkillId;
}

}  // namespace varel::game
