/*
 * Works out from the config tables which resource files a stage's battle can need: effect prefabs,
 * character models and the map picture. BuildResPath gathers one stage's set, the
 * Build...StageResPaths functions run it over a whole stage table, and WriteBattleResJson saves
 * the joined tables as one JSON object keyed by battle kind and stage id. The remaining functions
 * answer for chosen stages, a single skill or loose stage texts without going through that file.
 * Paths collect in sets, so a resource shared by several fighters is listed once. A refused name
 * is logged and left out, while an exception from one stage ends the whole build.
 */
#include "game/battle/battle_res_analysis.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "config/tables/activity_tables.h"
#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "game/battle/battle_helper.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/battle_text.h"
#include "game/stages/stage_data.h"

namespace varel::game {
namespace {
namespace res_detail {  // unity builds share one anonymous namespace

// A path made of a folder, a table's name and an extension; a name that would leave the folder gives none.
void AddPath(BattleResAnalysis::Paths& paths, const char* folder, const std::string& name, const char* ext) {
  // A blank table column means the row has no such resource, so it passes without a log entry.
  if (name.empty()) return;
  if (!battle_text::SafePathPiece(name)) {
    engine::console::Error(std::string("资源名称错误: ") + folder + name);
    return;
  }
  // For example the folder "Prefabs/Effects/", the name "hit_01" and ".prefab" give
  // "Prefabs/Effects/hit_01.prefab".
  paths.insert(folder + name + ext);
}

void AddEffects(BattleResAnalysis::Paths& paths, const BattleHelper::EffectTable& table) {
  // The count says how many copies a battle wants pooled; a list of files needs the name alone.
  for (const auto& [name, count] : table) AddPath(paths, BattleMgr::kEffectFolder, name, ".prefab");
}

// Tables may write a map with backslashes. They become slashes before AddPath joins and checks the
// name, so "city\street" ends as "Atlas/UI/city/street.jpg".
std::string MapName(std::string fightMap) {
  for (char& c : fightMap)
    if (c == '\\') c = '/';
  return fightMap;
}

// The battle kind of a table row's Type; NONE for a row without a battle.
FightType KindOf(int type, FightType fight, FightType story) {
  // Types 1 and 3 both count as story, so their rows differ in key by id alone. Type 2 gives
  // Random whichever table the row is from, so a main and an activity row of type 2 with the same
  // id share a key, which Enter refuses.
  switch (type) {
    case 0: return fight;
    case 1:
    case 3: return story;
    case 2: return FightType::Random;
    default: return FightType::NONE;
  }
}

int ResConstant(const char* key) {
  auto db = ConstantDB::gi();
  auto row = db ? db->GetDataById(key) : nullptr;
  return row ? row->Value : 0;
}

// Joins tables whose keys must not overlap. A key already present throws instead of hiding one
// stage's paths behind another's; by then the earlier entries have been copied, so the target is
// of no use after a throw.
void Enter(BattleResAnalysis::Table& into, const BattleResAnalysis::Table& from) {
  for (const auto& [key, paths] : from)
    if (!into.emplace(key, paths).second)
      throw std::runtime_error("BattleRes: key " + std::to_string(key) + " is listed twice");
}

}  // namespace res_detail
}  // namespace

using namespace res_detail;

int64_t BattleResAnalysis::GetKey(FightType fightType, int stageId) {
  // The kind fills the upper 32 bits and the stage id the lower: a kind of value 2 with stage 101
  // gives 2 * 4294967296 + 101 = 8589934693. The kind is widened before the multiplication because
  // the product does not fit an int. Ids must not be negative, or they would borrow from the
  // kind's part. Changing the formula makes the keys of an already written file unfindable.
  return static_cast<int64_t>(fightType) * (int64_t{1} << 32) + static_cast<int64_t>(stageId);
}

int64_t BattleResAnalysis::GetKey(const StageDataModel& cfg) {
  const FightType kind = KindOf(cfg.Type, FightType::Cave, FightType::Story);
  // 0 stands for "no battle, no key"; callers have to test for it before a lookup.
  return kind == FightType::NONE ? 0 : GetKey(kind, cfg.Id);
}

int64_t BattleResAnalysis::GetKey(const ActivityStageDataModel& cfg) {
  const FightType kind = KindOf(cfg.Type, FightType::ActivityCave, FightType::ActivityStory);
  return kind == FightType::NONE ? 0 : GetKey(kind, cfg.Id);
}

// The map type decides which row type the config is read as. A missing config, or a map type other
// than these two, gives 0.
int64_t BattleResAnalysis::GetKey(const StageData& stageData) {
  if (stageData.MapType == StageMapType::Main) {
    auto cfg = stageData.GetCfg<StageDataModel>();
    return cfg ? GetKey(*cfg) : 0;
  }
  if (stageData.MapType == StageMapType::Activity) {
    auto cfg = stageData.GetCfg<ActivityStageDataModel>();
    return cfg ? GetKey(*cfg) : 0;
  }
  return 0;
}

// The keys of the three tables are kept apart by their battle kinds, and Enter throws should two
// of them still meet.
BattleResAnalysis::Table BattleResAnalysis::BuildBattleResJson() {
  Table table;
  Enter(table, BuildMainStageResPaths());
  Enter(table, BuildDailyStageResPaths());
  Enter(table, BuildActivityStageResPaths());
  return table;
}

BattleResAnalysis::Table BattleResAnalysis::BuildMainStageResPaths() {
  Table table;
  auto db = StageDataDB::gi();
  if (!db) return table;
  for (const auto& row : db->GetAllData()) {
    if (!row) continue;
    const FightType kind = KindOf(row->Type, FightType::Cave, FightType::Story);
    if (kind == FightType::NONE) continue;
    // Within one table, a later row with the same key replaces the earlier one; Enter only sees
    // the finished tables.
    table[GetKey(kind, row->Id)] = BuildResPath(kind, row->Id, row->NpcSet, row->FightMap, row->AssistRole);
  }
  return table;
}

BattleResAnalysis::Table BattleResAnalysis::BuildDailyStageResPaths() {
  Table table;
  auto db = DailyStageDB::gi();
  if (!db) return table;
  for (const auto& row : db->GetAllData())
    if (row) table[GetKey(FightType::Daily, row->Id)] = BuildResPath(FightType::Daily, row->Id, row->NpcSet, row->FightMap, "");
  return table;
}

BattleResAnalysis::Table BattleResAnalysis::BuildActivityStageResPaths() {
  Table table;
  auto db = ActivityStageDataDB::gi();
  if (!db) return table;
  for (const auto& row : db->GetAllData()) {
    if (!row) continue;
    const FightType kind = KindOf(row->Type, FightType::ActivityCave, FightType::ActivityStory);
    if (kind == FightType::NONE) continue;
    table[GetKey(kind, row->Id)] = BuildResPath(kind, row->Id, row->NpcSet, row->FightMap, row->AssistRole);
  }
  return table;
}

std::string BattleResAnalysis::ToJson(const Table& table) {
  // The ordered form keeps entries as they are inserted, so the file follows the table's own
  // order; the plain json type would sort the keys as text, putting "10" before "9".
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [key, paths] : table) out[std::to_string(key)] = std::vector<std::string>(paths.begin(), paths.end());
  return out.dump(1);
}

bool BattleResAnalysis::WriteBattleResJson(const std::string& resourcesFolder) {
  std::string text;
  // Both the build and the JSON dump can throw, the dump for text that is not valid UTF-8. Nothing
  // has been written at this point, so an existing file stays as it was.
  try {
    text = ToJson(BuildBattleResJson());
  } catch (const std::exception& e) {
    engine::console::Error(std::string("BattleRes.json not built: ") + e.what());
    return false;
  }
  const std::filesystem::path file = std::filesystem::path(resourcesFolder) / kTablePath;
  // The text goes to a neighbouring ".part" file first and takes the real name only when complete,
  // so a failed write does not leave a half-written table under the name readers use.
  const std::filesystem::path part = file.string() + ".part";
  std::error_code error;
  // A failure here is not reported by itself: the stream below then cannot open, and the flush
  // check catches it.
  std::filesystem::create_directories(file.parent_path(), error);
  {
    // The inner block closes the stream before the rename, since Windows does not rename a file
    // that is still open for writing.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing pushes buffered text out, so a full disk shows here; a stream that never opened
    // fails the same test.
    if (!out.flush()) {
      engine::console::Error("BattleRes.json not written: " + part.string());
      std::filesystem::remove(part, error);
      return false;
    }
  }
  std::filesystem::rename(part, file, error);
  if (error) {
    engine::console::Error("BattleRes.json not written: " + file.string() + ": " + error.message());
    // The message has to be built before this call, which overwrites the error code.
    std::filesystem::remove(part, error);
    return false;
  }
  return true;
}

BattleResAnalysis::Paths BattleResAnalysis::BuildResPath(FightType fightType, int stageId, const std::string& npcSet,
                                                         const std::string& fightMapPath, const std::string& assisNpc) {
  try {
    // Each merge moves in the paths not yet present, so an enemy model that also serves an
    // assistant stays single.
    Paths paths = BuildStageSkillPrefabPaths(fightType, stageId);
    paths.merge(GetAssistantModelPaths(assisNpc));
    paths.merge(GetNpcModelPaths(npcSet));
    if (!fightMapPath.empty()) AddPath(paths, "Atlas/UI/", MapName(fightMapPath), ".jpg");
    return paths;
  } catch (const std::exception& e) {
    // Logs which stage was being worked on, which the exception itself may not tell, then passes
    // it on so that no incomplete entry enters a table.
    engine::console::Error(std::string(e.what()) + "\n " + FightTypeName(fightType) + " " + std::to_string(stageId) + " ");
    throw;
  }
}

BattleResAnalysis::Paths BattleResAnalysis::BuildStageSkillPrefabPaths(FightType fightType, int stageId) {
  Paths paths;
  // Individual stages get their paths from GetIndividualStageResPaths, which is handed the stage's
  // texts directly.
  if (fightType == FightType::Individual) return paths;
  const int type = static_cast<int>(fightType);
  BattleMgr::StageSetup setup = BattleMgr::GetNpcsetAttypeStagebuffs(stageId, type);
  // The default type joins the waves' own types just as BattleMgr::EnterFight adds it, falling
  // back to 0 without the constant, so the listed effects cover it too.
  setup.waveAtTypes.push_back(ResConstant("DefaultATId"));
  BattleHelper::EffectTable table;
  BattleHelper::AddEnemyAllEffects(table, setup.npcSet);
  BattleHelper::AddRolesAllEffects(table,
                                   BattleHelper::GetAllFightAssistRoleIds(BattleMgr::GetAssistantString(stageId, type), true));
  BattleHelper::AllATBuffEffectNames(table, setup.waveAtTypes);
  BattleHelper::AllStageBuffEffectNames(table, setup.stageBuff);
  AddEffects(paths, table);
  return paths;
}

BattleResAnalysis::Paths BattleResAnalysis::GetAssistantModelPaths(const std::string& assistRoles) {
  Paths paths;
  if (assistRoles.empty()) return paths;
  auto npcs = NpcDB::gi();
  auto roles = RoleDB::gi();
  for (int id : BattleHelper::GetAllFightAssistRoleIds(assistRoles, true)) {
    // Stays empty when the id has no row, and AddPath then skips it. NPCs and player roles keep
    // their model name in different tables and columns.
    std::string model;
    if (BattleHelper::IsNpc(id)) {
      if (auto row = npcs ? npcs->GetDataById(id) : nullptr) model = row->Live2DModel;
    } else if (auto row = roles ? roles->GetDataById(id) : nullptr) {
      model = row->NpcLive2D;
    }
    AddPath(paths, "Models/", model, ".prefab");
  }
  return paths;
}

BattleResAnalysis::Paths BattleResAnalysis::GetNpcModelPaths(const std::string& npcSet) {
  Paths paths;
  if (npcSet.empty()) return paths;
  auto npcs = NpcDB::gi();
  for (int id : BattleHelper::GetAllNenmyIds(npcSet, true))
    if (auto row = npcs ? npcs->GetDataById(id) : nullptr) AddPath(paths, "Models/", row->Live2DModel, ".prefab");
  return paths;
}

BattleResAnalysis::Paths BattleResAnalysis::GetMainStageResPaths(const std::vector<int>& stageIds) {
  Paths paths;
  auto db = StageDataDB::gi();
  if (!db) return paths;
  for (int id : stageIds) {
    auto row = db->GetDataById(id);
    if (!row) continue;
    const FightType kind = KindOf(row->Type, FightType::Cave, FightType::Story);
    if (kind == FightType::NONE) continue;
    paths.merge(BuildResPath(kind, row->Id, row->NpcSet, row->FightMap, row->AssistRole));
  }
  return paths;
}

BattleResAnalysis::Paths BattleResAnalysis::MainStageCgPaths(int stageId) {
  Paths paths;
  auto db = CGListDB::gi();
  if (!db) return paths;
  for (const auto& row : db->GetAllData()) {
    if (!row || row->Limit.empty()) continue;
    std::vector<std::vector<int32_t>> limits;
    try {
      // Only the row with the unreadable limit is dropped; the other pictures are still collected.
      limits = Utils::ParseEncodedIntArrayArray(row->Limit, '|', '_');
    } catch (const std::exception&) {
      engine::console::Error("CGList " + std::to_string(row->Id) + ": bad Limit \"" + row->Limit + "\"");
      continue;
    }
    for (const auto& limit : limits)
      if (limit.size() >= 2 && limit[0] == 1 && limit[1] == stageId) {
        AddPath(paths, "Atlas/UI/EngageBg/", row->Image, ".jpg");
        break;
      }
  }
  return paths;
}

BattleResAnalysis::Paths BattleResAnalysis::GetAllDailyStageResPaths() {
  Paths paths;
  // The lists belong to the temporary table, so merge may take their entries out instead of
  // copying them.
  for (auto& [key, list] : BuildDailyStageResPaths()) paths.merge(list);
  return paths;
}

std::vector<std::string> BattleResAnalysis::GetIndividualStageResPaths(const std::string& npcSet,
                                                                       const std::string& atType,
                                                                       const std::string& fightMap) {
  BattleHelper::EffectTable table;
  BattleHelper::AddEnemyAllEffects(table, npcSet);
  std::vector<int> types;
  for (const auto& piece : battle_text::Split(atType, '|')) {
    // Empty pieces pass quietly and malformed ones are logged, both without losing the rest:
    // "3||5" and "3|x|5" each give 3 and 5.
    if (piece.empty()) continue;
    if (auto v = Utils::TryParseInt(piece)) types.push_back(*v);
    else engine::console::Error("ATType 格式错误: " + atType);
  }
  BattleHelper::AllATBuffEffectNames(table, types);
  std::vector<std::string> out;
  // The result is a vector in a fixed sequence, effects, then models, then the map; this set only
  // remembers what is already in it.
  Paths seen;
  auto add = [&](const char* folder, const std::string& name, const char* ext) {
    // Holds one path, or none when AddPath refuses the name, so the loop below runs at most once.
    Paths one;
    AddPath(one, folder, name, ext);
    for (const auto& p : one)
      if (seen.insert(p).second) out.push_back(p);
  };
  for (const auto& [name, count] : table) add(BattleMgr::kEffectFolder, name, ".prefab");
  for (const auto& p : GetNpcModelPaths(npcSet))
    if (seen.insert(p).second) out.push_back(p);
  if (!fightMap.empty()) add("Atlas/UI/", MapName(fightMap), ".jpg");
  return out;
}

BattleResAnalysis::Paths BattleResAnalysis::BuildSkillLinkedPrefabPaths(int skillId) {
  Paths paths;
  std::set<int> skills = BattleHelper::GetSkillAllLinkedSkillIds(skillId);
  // The linked ids may or may not include the skill itself; inserting into a set covers both cases
  // without working through it twice.
  skills.insert(skillId);
  for (int id : skills) {
    for (const auto& [name, count] : BattleHelper::GetSkillAllEffectNamesWithCount(id)) {
      // AddPath would drop an empty name silently; the warning makes a gap in the skill's data
      // visible.
      if (name.empty()) engine::console::Warning("GetSkillAllEffectNamesWithCount 统计到空特效");
      else AddPath(paths, BattleMgr::kEffectFolder, name, ".prefab");
    }
    for (const auto& [name, count] : BattleHelper::GetSkillBuffNamesWithCount(id)) {
      if (name.empty()) engine::console::Warning("GetSkillBuffNamesWithCount 统计到空特效");
      else AddPath(paths, BattleMgr::kEffectFolder, name, ".prefab");
    }
  }
  return paths;
}

}  // namespace varel::game
