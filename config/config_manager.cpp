/*
 * Registers the table accessors by group and finds them again by table name. Init must run before
 * a load, because DataConfigParse hands each file to the accessor registered under its name.
 * JsonParse instead takes the index of table files and starts the load run that later calls
 * DataConfigParse for the tables.
 */
#include "config/config_manager.h"

#include <nlohmann/json.hpp>

#include "config/data_config.h"
#include "engine/base/log.h"

namespace varel::game {

// One per table group, beside its tables (config/tables/).
#define VAREL_TABLE_GROUPS(X)                                                                                  \
  X(TextTables) X(RewardTables) X(FunctionTables) X(ProfileTables) X(ItemTables) X(OutfitTables)              \
  X(WorkshopTables) X(GachaTables) X(StoreTables) X(CharacterTables) X(MemoryPowerTables) X(SkillTables)      \
  X(BattleSetupTables) X(BattleTalkTables) X(StageTables) X(ChapterTables) X(DailyStageTables)                \
  X(ActivityTables) X(TowerTables) X(MissionTables) X(SignInTables) X(RechargeTables) X(GuideTables)          \
  X(WikiTables) X(NationTables) X(EngagementTables) X(MessengerTables) X(FriendTables) X(ExploreTables)       \
  X(FishingTables) X(MinigameTables)

// The group list is expanded twice, here into declarations and in Init into calls, so a new group
// needs one entry in the list and one Register function to link.
#define VAREL_DECLARE_GROUP(G) void Register##G(ConfigManager& manager);
VAREL_TABLE_GROUPS(VAREL_DECLARE_GROUP)

void ConfigManager::Init() {
#define VAREL_REGISTER_GROUP(G) Register##G(*this);
  VAREL_TABLE_GROUPS(VAREL_REGISTER_GROUP)
}

// For callers that can't go on without the table; Find is the form that reports absence as null.
IDataBase& ConfigManager::GetDBMap(const std::string& excelName) const {
  const DBMapModel* entry = Find(excelName);
  if (!entry) throw ConfigError("no config table is registered as \"" + excelName + "\"");
  return *entry->db;
}

// Points into the map's node, so it stays valid while other tables are added, until this entry is
// erased.
const ConfigManager::DBMapModel* ConfigManager::Find(const std::string& name) const {
  auto it = db_map.find(name);
  return it == db_map.end() ? nullptr : &it->second;
}

void ConfigManager::Reset() {
  // An accessor's Reset clears its own singleton; the pointer held by the entry keeps the object
  // alive through that call. The entries themselves stay registered.
  for (auto& [name, entry] : db_map) entry.db->Reset();
}

void ConfigManager::JsonParse(const std::string& jsonName, const std::string& jsonStr,
                              ProgressHandler progressHandler, std::function<void()> completedHandler) {
  nlohmann::json parsed = nlohmann::json::parse(jsonStr, nullptr, false);
  // Checked before the name, so broken text throws even under a name that is otherwise ignored.
  if (!parsed.is_object()) throw ConfigError(jsonName + ": the text is not a JSON object");
  if (jsonName != "DataConfig") return;
  DataConfig::Parse(parsed.dump(), std::move(progressHandler), std::move(completedHandler));
}

// Wraps a value as the member "data": 5 becomes {"data":5}. A null pointer means absent, while a
// JSON null is a value and gets wrapped.
std::optional<std::string> ConfigManager::GetJsonString(const nlohmann::json* jToken) {
  if (!jToken) {
    engine::console::Error("Config is not find , JToken is null");
    return std::nullopt;
  }
  return "{\"data\":" + jToken->dump() + "}";
}

std::optional<nlohmann::json> ConfigManager::GetJsonObject(const nlohmann::json* jToken) {
  auto text = GetJsonString(jToken);
  if (!text) return std::nullopt;
  return nlohmann::json::parse(*text);
}

// Loading runs on the calling thread, which during a load run is the parse worker.
void ConfigManager::DataConfigParse(const std::string& jsonName, std::string jsonStr) {
  GetDBMap(jsonName).Init(std::move(jsonStr));
}

}  // namespace varel::game
