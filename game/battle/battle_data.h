#pragma once
// The set-up of one battle, read from the stage tables (and, for the towers, the level the server sent) when
// the battle scene has loaded; only the two dead lists change afterwards.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/battle_helper.h"

namespace varel::game {

struct NpcModel;
struct BuffModel;
struct FightConditionModel;

// A buff applied when a stage wave starts; sender 0 means the target sends it itself.
struct RoundStartBuff {
  int wave = 0;
  int targetId = 0;
  std::shared_ptr<BuffModel> buff;
  int senderId = 0;
  bool operator==(const RoundStartBuff&) const = default;
};

using WaveEnemies = std::array<std::shared_ptr<NpcModel>, 6>;  // slot p - 1 holds position p
using ConditionGroups = std::vector<std::vector<std::shared_ptr<FightConditionModel>>>;

class BattleConfigData {
 public:
  BattleConfigData(varel::game::FightType fightType, int stageId);

  varel::game::FightType FightType;
  int StageId;
  int LimitNum = 0;
  int PowerCost = 0;
  int CutRound = 0;  // stage wave = battle wave + CutRound
  int MaxRound = 0;  // never more than the waves in RoundEnemys
  std::vector<int> WaveATBuffType;                // by stage wave - 1
  std::optional<std::vector<WaveEnemies>> RoundEnemys;  // by battle wave - 1; unset without an enemy set
  std::optional<std::vector<RoundStartBuff>> RoundStartBuffs;
  ConditionGroups WinConditions;
  ConditionGroups FailConditions;
  std::vector<std::shared_ptr<FightConditionModel>> StarConditions;
  std::string BGMChangeCondition;
  std::string BgName;
  std::vector<std::string> BgmNames;

  void SetMainCfgData(int stageId);
  void SeActivityCfgData(int stageId);
  void SetDailyCfgData(int stageId);
  void SetIndividualCfgData(int stageId);
  void SetMultiTowerCfgData(int stageId);

  void SetRoundEnemys(const std::string& npcSet, int startWave);
  void SetRoundStartBuffs(const std::string& stageBuffs);
  std::vector<RoundStartBuff> GetTowerSpeStartBuffs(const std::vector<std::string>& buffStrs) const;
  void SetIndividualRoundStarBuffs(const std::string& initBuff);
  void SetMultiTowerRoundStartBuffs(const std::string& initBuff, const std::vector<int>& wishBuffs,
                                    int buffClothId);
  void SetConditions(const std::string& winCondition, const std::string& starCondition,
                     const std::string& failCondition);

 private:
  void SetWaveATBuffType(const std::string& atType);
  void SetBgm(const std::string& change, const std::string& fightMap, const std::string& fightMusic);
  // Keeps MaxRound to the waves actually built, and gives the waves without an ATType the default.
  void CapMaxRound();
};

class BattleData {
 public:
  BattleData(varel::game::FightType fightType, int fightStageId);

  BattleConfigData CfgData;
  varel::game::FightType FightType;
  int FightStageId;
  std::vector<std::pair<int, bool>> SelfDeadRoleIds;   // (unit id, summoned), in order of death
  std::vector<std::pair<int, bool>> EnemyDeadRoleIds;

  bool IsMainStage() const { return BattleHelper::IsMainStage(CfgData.FightType); }

  // Records a unit that died or escaped on its camp's list.
  void Add2DeadRoleIds(int id, bool isSummon, RoleCamp camp);

  // The distinct non-zero unit ids of a camp, summons left out: the team for FRIENDLY, else every wave's
  // enemies.
  std::vector<int> GetCampUnitIds(RoleCamp camp) const;

  // The battle-clock condition that ends the battle first; null when the battle has no clock.
  std::shared_ptr<FightConditionModel> GetSmallestTimeCondition() const;
};

}  // namespace varel::game
