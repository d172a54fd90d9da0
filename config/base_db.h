#pragma once
// The accessor of one config table: the table file's rows kept as JSON text, each row object built on its
// first lookup by Id and kept from then on.
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/singleton.h"
#include "engine/reflect/reflect.h"

namespace varel::game {

// A table file or row that can't be read into its row class.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
// The stored table: every row's JSON text in file order (duplicates included), and the last row text per Id.
struct TableData {
  std::vector<std::string> data;
  std::unordered_map<std::string, std::string> map;
};

// The table's name: the row class's name with every "Model" taken out ("Item" for ItemModel).
std::string TableName(const engine::TypeInfo& rowType);
// Fills `table` from the file's member named `tableName`; anything but an array there gives no rows.
void LoadTable(TableData& table, const nlohmann::json& file, const std::string& tableName);
// Sets the row's columns from its JSON text: names matched exactly, else ignoring case; numbers written as
// text are read as numbers and numbers as text; members without a column are ignored.
void BuildRow(const engine::TypeInfo& rowType, void* row, const std::string& rowText);
void LogMissingKey(const engine::TypeInfo& rowType, const std::string& key);
// Every row's Id in file order, a repeated Id once where it first stands.
std::vector<std::string> RowIds(const TableData& table);
}  // namespace detail

// T is the accessor class, M its row class (registered with the engine's type registry).
template <class T, class M>
class BaseDB : public SingleClass<T> {
 public:
  using Model = M;

  // Stores the parsed table file; an accessor loads its table once, later calls change nothing.
  void Init(const nlohmann::json& data) {
    if (jData) return;
    jData = std::make_shared<detail::TableData>();  // attached first: a table whose rows fail stays loaded
    detail::LoadTable(*jData, data, detail::TableName(engine::registry::Of<M>()));
  }

  // Forgets the table and the built rows, and clears the singleton so that gi() reads null.
  void Reset() {
    jData.reset();
    idMap.clear();
    this->Set(nullptr);  // may free this accessor: nothing touches it after
  }

  bool IsLoaded() const { return jData != nullptr; }

  // The row whose Id text is `key`, or null; every lookup of one Id returns the same object. A miss writes an
  // error line (except for "0") and is not remembered.
  std::shared_ptr<M> GetDataById(const std::string& key) {
    if (auto it = idMap.find(key); it != idMap.end()) return it->second;
    if (jData) {
      if (auto row = jData->map.find(key); row != jData->map.end()) {
        auto made = std::make_shared<M>();
        detail::BuildRow(engine::registry::Of<M>(), made.get(), row->second);
        idMap.emplace(key, made);
        return made;
      }
    }
    if (key != "0") detail::LogMissingKey(engine::registry::Of<M>(), key);
    return nullptr;
  }
  std::shared_ptr<M> GetDataById(int key) { return GetDataById(std::to_string(key)); }

  // Every row in table order (a repeated Id once, where it first stands, as its last row).
  std::vector<std::shared_ptr<M>> GetAllData() {
    std::vector<std::shared_ptr<M>> rows;
    if (!jData) return rows;
    for (const std::string& id : detail::RowIds(*jData))
      if (auto row = GetDataById(id)) rows.push_back(std::move(row));
    return rows;
  }

 protected:
  std::unordered_map<std::string, std::shared_ptr<M>> idMap;
  std::shared_ptr<detail::TableData> jData;
};

}  // namespace varel::game
