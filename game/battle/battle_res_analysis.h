#pragma once
// What a battle needs downloaded before it is entered: the effect templates, unit models and background of
// a stage, listed under the stage's battle key (fight type in the upper 32 bits, stage id below). The
// builders list every stage of the main, daily and activity tables: the battle resource table
// "ResourceTable/BattleRes.json" that the downloader looks keys up in. Names from the tables that would
// leave their folder are logged and give no path.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/battle/fight_type.h"

namespace varel::game {

class StageData;
struct StageDataModel;
struct ActivityStageDataModel;

class BattleResAnalysis {
 public:
  static constexpr const char* kTablePath = "ResourceTable/BattleRes.json";

  using Paths = std::set<std::string>;
  using Table = std::map<int64_t, Paths>;

  static int64_t GetKey(FightType fightType, int stageId);
  // 0 for a row without a battle (a Type outside 0 to 3).
  static int64_t GetKey(const StageDataModel& cfg);
  static int64_t GetKey(const ActivityStageDataModel& cfg);
  static int64_t GetKey(const StageData& stageData);

  // The whole table; a key met twice is an error (thrown).
  static Table BuildBattleResJson();
  static Table BuildMainStageResPaths();
  static Table BuildDailyStageResPaths();
  static Table BuildActivityStageResPaths();
  // The table's file form: one object, keys in decimal, each an array of paths.
  static std::string ToJson(const Table& table);
  // Builds the whole table and writes it as "ResourceTable/BattleRes.json" under `resourcesFolder` (the
  // built-in resources the downloader reads it from), replacing the file only once the new one is complete.
  // False, logged, when the tables give no table or the file can't be written.
  static bool WriteBattleResJson(const std::string& resourcesFolder);

  static Paths BuildResPath(FightType fightType, int stageId, const std::string& npcSet,
                            const std::string& fightMapPath, const std::string& assisNpc);
  static Paths BuildStageSkillPrefabPaths(FightType fightType, int stageId);
  static Paths GetAssistantModelPaths(const std::string& assistRoles);
  static Paths GetNpcModelPaths(const std::string& npcSet);
  static Paths GetMainStageResPaths(const std::vector<int>& stageIds);
  static Paths MainStageCgPaths(int stageId);
  static Paths GetAllDailyStageResPaths();
  static std::vector<std::string> GetIndividualStageResPaths(const std::string& npcSet, const std::string& atType,
                                                             const std::string& fightMap);
  static Paths BuildSkillLinkedPrefabPaths(int skillId);
};

}  // namespace varel::game
