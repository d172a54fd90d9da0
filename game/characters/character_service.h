#pragma once
// The player's character roster from login to logout: one record per character as the server last sent it,
// the battle team, the lookups most of the game asks, and the character's own skills (without outfits).
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "game/characters/character_info.h"

namespace varel::game {

struct TcpClientEventArgs;

// A character's skills that come from no outfit; every request recomputes them into new lists.
class CharacterNoneClothSkill {
 public:
  std::shared_ptr<std::vector<int>> ActiveSkillList;
  std::shared_ptr<std::vector<int>> PassiveSkillList;
  std::shared_ptr<std::vector<int>> BattlePassiveSkillList;
  int CombinedSkillId = 0;
};

class CharacterService : public BaseService<CharacterService> {
 public:
  static constexpr int kPlayerCharacterId = 1;

  // Character id to record, in the order the ids were first added.
  engine::OrderedMap<int, std::shared_ptr<CharacterInfo>> characterDatas;
  // The battle team as the pre-battle screen laid it out (character at position i + 1, 0 = empty).
  std::optional<std::array<int, 6>> CurTeam;
  bool teamDirty = false;
  engine::OrderedMap<int, std::shared_ptr<CharacterNoneClothSkill>> characterNoneClothSkillDic;

  // ---- lookups
  std::shared_ptr<CharacterInfo> Find(int id) const;
  int GetLevelById(int id) const;
  int GetExpById(int id) const;
  int GetFavorabilityLevelByCharacterId(int id) const;
  int GetFavorabilityExpByCharacterId(int id) const;
  int GetFavorabilityTotalExp(int id) const;
  bool GetIsInBattleTeamById(int id) const;
  bool RoleCanBattle(int id) const;
  bool GetIsUnlockedById(int id) const { return RoleCanBattle(id); }
  bool RoleCanDate(int id) const;
  bool RoleIsMeet(int id) const;
  // The favour experience inside the current favour level for a total (0 past the last level).
  static int GetRemainExp(int exp);

  std::vector<int> RoleListCanBattle() const;
  std::vector<int> GetInTeamList() const;
  std::vector<int> GetOutTeamList() const;
  // In the team and alive in the multi-character tower; `alive` answers for a character id.
  std::vector<int> GetMultiTowerInTeamList() const;
  std::array<int, 6> MultiTowerTeam() const;

  // ---- team
  void AddCharacterIntoBattleTeam(int id);
  void RemoveCharacterFromBattleTeam(int id);
  // Places the roles on free positions of `team` by their position weights; returns those not placed.
  static std::vector<int> RolesEnterTeam(std::array<int, 6>& team, const std::vector<int>& enterRoles);
  // Sends the membership; `callback` runs once the server holds it, `onFailed` when it was refused or could not
  // be sent (the team stays dirty, to be sent again).
  void UpdateCurrentBattleTeamInfo(CallBack<> callback = {}, CallBack<> onFailed = {});

  // ---- life cycle
  // Loads the roster; `finishCallBack` runs once it is held. A failed load runs `failCallBack` instead.
  void InitializeData(CallBack<> finishCallBack, CallBack<> failCallBack = {});
  void OnLogicMsgL2CUpdCharacter(TcpClientEventArgs e);
  void OnReturnToLoginResetData();

  // ---- outfit sets
  void InitPlayerEquiping();
  void InitPlayerEquipmentByCharacterInfo(int id, const CharacterInfo& record);

  // ---- skills without outfits
  void UpdateSkillList(int roleId);
  std::shared_ptr<std::vector<int>> GetCharacterNoneClothActiveSkill(int roleId);
  std::shared_ptr<std::vector<int>> GetCharacterNoneClothPassiveSkill(int roleId);
  std::shared_ptr<std::vector<int>> GetCharacterNoneClothBattlePassiveSkill(int roleId);
  int GetCombinedSkillID(int roleId);

 private:
  void OnCharacterCreated(std::shared_ptr<CharacterInfo> record);
  void OnCharacterUpdated(std::shared_ptr<CharacterInfo> record);
  bool listening = false;
};

}  // namespace varel::game
