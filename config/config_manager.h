#pragma once
// The config tables' registry: every table accessor under its table name, with its row type. Init makes
// the accessors; the loading step hands each its table file by that name.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "config/base_db.h"
#include "core/singleton.h"

namespace varel::game {

class ConfigManager : public SingleClass<ConfigManager> {
 public:
  struct Table {
    std::string name;
    const engine::TypeInfo* rowType = nullptr;
    // Hands the parsed table file to the accessor.
    std::function<void(const nlohmann::json&)> load;
  };

  // Creates every table accessor singleton and registers it; reads no file. Running it again changes
  // nothing.
  void Init();

  // Creates DB's singleton (when absent) and registers it under its table name; a name registered
  // before keeps its first accessor.
  template <class DB>
  void Register() {
    DB::Create();
    const engine::TypeInfo& rowType = engine::registry::Of<typename DB::Model>();
    std::string name = detail::TableName(rowType);
    if (Find(name)) return;
    tables.push_back(Table{std::move(name), &rowType, [](const nlohmann::json& file) {
                             if (auto db = DB::gi()) db->Init(file);
                           }});
  }

  // The table registered under that name, or null.
  const Table* Find(const std::string& name) const;

  // In registration order.
  std::vector<Table> tables;
};

}  // namespace varel::game
