#pragma once
// The accessor of one config table: the table file's rows kept as JSON text, each row object built on its
// first lookup by Id and kept from then on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/singleton.h"

namespace varel::game {

// A table file or row that can't be read into its row class.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ColumnKind : uint8_t { Int, Float, String };

struct ColumnInfo {
  std::string_view name;
  ColumnKind kind;
  size_t offset;  // of the member within the row object
};

// What the generic code knows of a row class: its name ("ItemModel"), its table's name ("Item") and its
// columns in declaration order.
struct TableInfo {
  std::string_view rowName;
  std::string_view tableName;
  const ColumnInfo* columns;
  size_t columnCount;
};

// Defined beside each table's declaration (config/table_decl.h).
template <class M>
const TableInfo& RowInfo();

// One cell read from a stored row text, before conversion.
struct CellValue {
  enum class Kind : uint8_t { Missing, Null, Int, Float, Bool, String } kind = Kind::Missing;
  int64_t i = 0;
  double f = 0;
  std::string s;
  // The cell's text form: an integer's decimal digits, a text itself, a real as FormatNumber writes it.
  std::string Text() const;
};

namespace detail {
// The stored table. The file text is kept whole and each row is a view into it, so loading copies nothing;
// `map` gives the last row per Id text, as an index into `data`.
struct TableData {
  std::string file;
  std::vector<std::string_view> data;
  std::unordered_map<std::string, uint32_t> map;
};

// Fills `table` from the file's member named after the table; anything but an array there gives no rows.
// Throws ConfigError for text that is not a JSON object and for a row without an integer or text Id (the
// rows before it stay loaded).
void LoadTable(TableData& table, std::string fileText, const TableInfo& info);
// Sets the row's columns from its JSON text: names matched exactly, else ignoring case; numbers written as
// text are read as numbers and numbers as text; members without a column are ignored.
void BuildRow(const TableInfo& info, void* row, std::string_view rowText);
// BuildRow for every stored row in file order; `rows` holds one object per row.
void BuildAllRows(const TableInfo& info, const TableData& table, void* const* rows);
void LogMissingKey(const TableInfo& info, const std::string& key);
// The member `property` of a row text; Missing when the row has none.
CellValue ReadCell(std::string_view rowText, std::string_view property);
// The indexes of the rows whose member `property` has the text `val`, in file order; `firstOnly` stops at
// the first.
std::vector<uint32_t> MatchRows(const TableData& table, std::string_view property, std::string_view val,
                                bool firstOnly);

template <class V>
std::string ValueText(const V& val) {
  if constexpr (std::is_same_v<V, bool>) return val ? "True" : "False";
  else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) return std::to_string(static_cast<int64_t>(val));
  else if constexpr (std::is_floating_point_v<V>) return CellValue{CellValue::Kind::Float, 0, double(val), {}}.Text();
  else return std::string(val);
}

int CellToInt(const CellValue& cell, std::string_view property);
float CellToFloat(const CellValue& cell, std::string_view property);
std::string CellToString(const CellValue& cell, std::string_view property);
}  // namespace detail

// The accessor as the loader and the cell readers see it, whatever its row class.
class IDataBase {
 public:
  virtual ~IDataBase() = default;
  // Stores the table file's text (plain JSON); an accessor loads its table once.
  virtual void Init(std::string fileText) = 0;
  virtual void Reset() = 0;
  // One cell of the row with this id, read from its stored text. Throws ConfigError for a missing row or
  // member.
  virtual CellValue GetCell(int id, const std::string& property) = 0;
  virtual const TableInfo& Info() const = 0;
  virtual bool IsLoaded() const = 0;
  // GetAllData for callers that don't know the row class; the number of rows.
  virtual size_t GetAllDataCount() = 0;

  // The cell as V (int, float or std::string).
  template <class V>
  V GetValue(int id, const std::string& property) {
    CellValue cell = GetCell(id, property);
    if constexpr (std::is_same_v<V, std::string>) return detail::CellToString(cell, property);
    else if constexpr (std::is_floating_point_v<V>) return static_cast<V>(detail::CellToFloat(cell, property));
    else return static_cast<V>(detail::CellToInt(cell, property));
  }
};

// T is the accessor class, M its row class, D its list holder (one member, the list of all rows).
template <class T, class M, class D>
class BaseDB : public SingleClass<T>, public IDataBase {
 public:
  using Model = M;
  using Rows = std::vector<std::shared_ptr<M>>;

  void Init(std::string fileText) override {
    if (jData) return;
    jData = std::make_shared<detail::TableData>();  // attached first: a table whose rows fail stays loaded
    detail::LoadTable(*jData, std::move(fileText), RowInfo<M>());
  }
  void Init(const char* fileText) { Init(std::string(fileText)); }
  // The parsed file, as tests and tools hold it.
  void Init(const nlohmann::json& data);

  // Forgets the table and the caches, and clears the singleton so that gi() reads null. The list of all
  // rows stays.
  void Reset() override {
    jData.reset();
    idMap.clear();
    p_map.clear();
    this->Set(std::shared_ptr<T>());  // may free this accessor: nothing touches it after
  }

  bool IsLoaded() const override { return jData != nullptr; }
  const TableInfo& Info() const override { return RowInfo<M>(); }

  // The row whose Id text is `key`, or null; every lookup of one Id returns the same object. A miss writes
  // an error line (except for "0") and is not remembered.
  std::shared_ptr<M> GetDataById(const std::string& key) {
    if (auto it = idMap.find(key); it != idMap.end()) return it->second;
    if (jData) {
      if (auto row = jData->map.find(key); row != jData->map.end()) {
        auto made = Build(jData->data[row->second]);
        idMap.emplace(key, made);
        return made;
      }
    }
    if (key != "0") detail::LogMissingKey(RowInfo<M>(), key);
    return nullptr;
  }
  std::shared_ptr<M> GetDataById(int key) { return GetDataById(std::to_string(key)); }

  // The first row in file order whose member `property` has val's text; a new object on every call.
  template <class V>
  std::shared_ptr<M> GetDataByProperty(std::string_view property, const V& val) {
    if (!jData) return nullptr;
    auto rows = detail::MatchRows(*jData, property, detail::ValueText(val), true);
    return rows.empty() ? nullptr : Build(jData->data[rows.front()]);
  }

  // Every such row in file order; the list is kept per query and shared by every caller.
  template <class V>
  const Rows& GetDatasByProperty(std::string_view property, const V& val) {
    std::string text = detail::ValueText(val);
    std::string query = std::string(property) + ":" + text;
    if (auto it = p_map.find(query); it != p_map.end()) return *it->second;
    auto list = std::make_shared<Rows>();
    if (jData)
      for (uint32_t i : detail::MatchRows(*jData, property, text, false)) list->push_back(Build(jData->data[i]));
    return *p_map.emplace(std::move(query), std::move(list)).first->second;
  }

  // Every row in file order, duplicates included, built once into the list holder and returned from it
  // ever after; its objects are not those of the lookups by Id.
  const Rows& GetAllData() {
    Rows& all = D::List(listData);
    if (!listBuilt && jData) {
      Rows built(jData->data.size());
      std::vector<void*> objects(built.size());
      for (size_t i = 0; i < built.size(); ++i) {
        built[i] = std::make_shared<M>();
        objects[i] = built[i].get();
      }
      detail::BuildAllRows(RowInfo<M>(), *jData, objects.data());  // a failure keeps nothing
      all = std::move(built);
      listBuilt = true;
    }
    return all;
  }

  size_t GetAllDataCount() override { return GetAllData().size(); }

  CellValue GetCell(int id, const std::string& property) override {
    std::string key = std::to_string(id);
    if (jData) {
      if (auto row = jData->map.find(key); row != jData->map.end()) {
        CellValue cell = detail::ReadCell(jData->data[row->second], property);
        if (cell.kind != CellValue::Kind::Missing) return cell;
        throw ConfigError(std::string(RowInfo<M>().tableName) + ": row " + key + " has no " + property);
      }
    }
    throw ConfigError(std::string(RowInfo<M>().tableName) + ": no row " + key);
  }

  // Rows loaded (duplicates included); 0 before the table is loaded.
  size_t RowCount() const { return jData ? jData->data.size() : 0; }

 protected:
  static std::shared_ptr<M> Build(std::string_view text) {
    auto made = std::make_shared<M>();
    detail::BuildRow(RowInfo<M>(), made.get(), text);
    return made;
  }

  std::unordered_map<std::string, std::shared_ptr<M>> idMap;
  std::shared_ptr<detail::TableData> jData;
  std::unordered_map<std::string, std::shared_ptr<Rows>> p_map;
  D listData;
  bool listBuilt = false;
};

namespace detail {
// The file as text; ConfigError, naming the table, for one nested deeper than the JSON depth bound.
std::string DumpJson(const nlohmann::json& data, std::string_view tableName);
}

template <class T, class M, class D>
void BaseDB<T, M, D>::Init(const nlohmann::json& data) {
  Init(detail::DumpJson(data, RowInfo<M>().tableName));
}

}  // namespace varel::game
