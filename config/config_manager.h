#pragma once
// The config tables' registry: every table accessor under its table name, with its row class. Init makes
// the accessors; the loading step hands each its table file by that name.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "config/base_db.h"
#include "core/singleton.h"

namespace varel::game {

class ConfigManager : public SingleClass<ConfigManager> {
 public:
  struct DBMapModel {
    std::shared_ptr<IDataBase> db;
    const TableInfo* type = nullptr;
  };
  using ProgressHandler = std::function<void(const std::string& text, float fraction)>;

  // Creates every table accessor singleton (an existing one is kept) and registers it under its table
  // name; reads no file.
  void Init();

  // Creates DB's singleton when absent and registers it, replacing an entry of the same name.
  template <class DB>
  void Register() {
    DB::Create();
    const TableInfo& type = RowInfo<typename DB::Model>();
    db_map[std::string(type.tableName)] = DBMapModel{DB::gi(), &type};
  }

  // The accessor registered under that name; ConfigError for a name that is not registered.
  IDataBase& GetDBMap(const std::string& excelName) const;
  // The entry, or null.
  const DBMapModel* Find(const std::string& name) const;

  // Resets every registered accessor, in name order.
  void Reset();

  // Parses jsonStr as a JSON object; for "DataConfig" starts a load run of the index it holds (see
  // DataConfig::Parse). Any other name does nothing. ConfigError for text that is not a JSON object.
  void JsonParse(const std::string& jsonName, const std::string& jsonStr, ProgressHandler progressHandler,
                 std::function<void()> completedHandler);
  // Hands a plain table file to the accessor registered under its name (which loads it once). ConfigError
  // for a name that is not registered or text that is not a table file.
  void DataConfigParse(const std::string& jsonName, std::string jsonStr);

  // {"data": value} for a present value; for an absent one (null) the error log "Config is not find ,
  // JToken is null" and nullopt.
  static std::optional<nlohmann::json> GetJsonObject(const nlohmann::json* jToken);
  static std::optional<std::string> GetJsonString(const nlohmann::json* jToken);

  // By table name, in ordinal order.
  std::map<std::string, DBMapModel> db_map;
};

}  // namespace varel::game
