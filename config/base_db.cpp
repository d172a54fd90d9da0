/*
 * Splits a table file into row texts and later turns a row text into a row object through
 * reflection. LoadTable fills an ordered list, which keeps duplicates, and a map from Id text to
 * row text. BuildRow parses one row text again, finds the column for each member and converts the
 * value to that column's type. Input that can't be converted raises ConfigError.
 */
#include "config/base_db.h"

#include <any>
#include <charconv>
#include <cstdint>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/json_depth.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/reflect/serialize.h"

namespace varel::game::detail {

namespace {

using nlohmann::json;

// Reads the whole trimmed text as a decimal integer: " 12 " gives 12, while "12a", "3.0", an empty
// text and a value beyond int64 throw.
int64_t IntFromText(const std::string& text, const std::string& column) {
  std::string t = engine::Trim(text);
  int64_t v = 0;
  const char* begin = t.data();
  // from_chars takes no leading plus sign, so it is stepped over here.
  if (!t.empty() && t[0] == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, t.data() + t.size(), v);
  // from_chars stops at the first character it can't use without calling that an error, so the end
  // position must be checked too.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size())
    throw ConfigError(fmt::format("{}: '{}' is not an integer", column, text));
  return v;
}

// Works as IntFromText does, but also takes fractions and exponents: "1e3" gives 1000. from_chars
// ignores the locale, so the decimal sign is a point on every machine.
double FloatFromText(const std::string& text, const std::string& column) {
  std::string t = engine::Trim(text);
  double v = 0;
  const char* begin = t.data();
  if (!t.empty() && t[0] == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size())
    throw ConfigError(fmt::format("{}: '{}' is not a number", column, text));
  return v;
}

// Converts one JSON value by the column's type name. The std::any holds exactly the type returned,
// which is why the int32 and float branches cast before returning.
std::any ColumnValue(const engine::FieldInfo& f, const json& v) {
  const std::string& type = f.typeName;
  if (type == "string") {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_number()) return engine::FormatNumber(v.get<double>());
    if (v.is_boolean()) return std::string(v.get<bool>() ? "True" : "False");
    throw ConfigError(fmt::format("{}: expected a text, got {}", f.name, v.type_name()));
  }
  if (type == "int32" || type == "int64") {
    int64_t n = 0;
    // A real number is refused even when it is whole: 3.0 in an integer column throws, and so does
    // a boolean.
    if (v.is_number_integer()) n = v.get<int64_t>();
    else if (v.is_string()) n = IntFromText(v.get<std::string>(), f.name);
    else throw ConfigError(fmt::format("{}: expected an integer, got {}", f.name, v.dump()));
    if (type == "int64") return n;
    // The range is checked before narrowing, so 3000000000 in an int32 column throws instead of
    // wrapping.
    if (n < INT32_MIN || n > INT32_MAX) throw ConfigError(fmt::format("{}: {} is out of range", f.name, n));
    return static_cast<int32_t>(n);
  }
  if (type == "float" || type == "double") {
    double d = 0;
    if (v.is_number()) d = v.get<double>();
    else if (v.is_string()) d = FloatFromText(v.get<std::string>(), f.name);
    else throw ConfigError(fmt::format("{}: expected a number, got {}", f.name, v.dump()));
    if (type == "double") return d;
    return static_cast<float>(d);
  }
  throw ConfigError(fmt::format("{}: columns of type {} are not supported", f.name, type));
}

// An exact name wins; otherwise the first field, in ForEachField's order, that is equal in lower
// case. Null when neither exists. The pointer refers into the type's own field data.
const engine::FieldInfo* FindColumn(const engine::TypeInfo& type, const std::string& name) {
  if (const engine::FieldInfo* f = type.FindField(name)) return f;
  std::string lower = engine::ToLower(name);
  const engine::FieldInfo* found = nullptr;
  type.ForEachField([&](const engine::FieldInfo& f) {
    if (!found && engine::ToLower(f.name) == lower) found = &f;
  });
  return found;
}

// The Id's text: an integer's decimal digits or the text itself.
std::string KeyText(const json& id) {
  // An Id written as 7 and one written as "7" give the same key.
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number_integer()) return std::to_string(id.get<int64_t>());
  throw ConfigError("a row's Id is neither an integer nor a text: " + id.dump());
}

// Whether no array or object under `value` (itself at `depth`) nests deeper than the bound. Walked without
// recursion: the file reached us parsed, and the row texts taken from it are written recursively.
bool WithinDepth(const json& value, int depth) {
  // Holds the values still to visit with their depths; the order of visiting doesn't affect the
  // result.
  std::vector<std::pair<const json*, int>> open{{&value, depth}};
  while (!open.empty()) {
    auto [v, d] = open.back();
    open.pop_back();
    // Plain values add no level, so only arrays and objects are held to the limit.
    if (!v->is_structured()) continue;
    if (d > engine::kJsonDepthLimit) return false;
    for (const json& child : *v) open.emplace_back(&child, d + 1);
  }
  return true;
}

}  // namespace

// Removes every "Model" in the class name, not just a trailing one: ActivityStageDataModel becomes
// ActivityStageData.
std::string TableName(const engine::TypeInfo& rowType) { return engine::ReplaceAll(rowType.name(), "Model", ""); }

void LoadTable(TableData& table, const json& file, const std::string& tableName) {
  if (!file.is_object()) throw ConfigError("table " + tableName + ": the file is not a JSON object");
  auto rows = file.find(tableName);
  // A file without this table's array is accepted and leaves the table without rows.
  if (rows == file.end() || !rows->is_array()) return;
  // The file object is level 1, so its row array starts at 2. This must come before dump(), which
  // recurses into nested values.
  if (!WithinDepth(*rows, 2))
    throw ConfigError(fmt::format("table {}: the file nests deeper than {} levels", tableName, engine::kJsonDepthLimit));
  for (const json& row : *rows) {
    std::string text = row.dump();
    table.data.push_back(text);
    auto id = row.is_object() ? row.find("Id") : row.end();
    if (!row.is_object() || id == row.end())
      throw ConfigError("table " + tableName + ": a row has no Id: " + text);
    // A later row with the same Id replaces the earlier one here, while both stay in data: two
    // rows with Id 7 give two texts and one map entry.
    table.map[KeyText(*id)] = std::move(text);
  }
}

void BuildRow(const engine::TypeInfo& rowType, void* row, const std::string& rowText) {
  // With exceptions off, broken JSON gives a discarded value, which the object test below rejects.
  json parsed = json::parse(rowText, nullptr, false);
  if (!parsed.is_object()) throw ConfigError(rowType.name() + ": the row is not a JSON object");
  // Members are visited in key order. If "Id" is 1 and "id" is 2, both reach the same column and
  // the later "id" leaves 2.
  for (auto it = parsed.begin(); it != parsed.end(); ++it) {
    const engine::FieldInfo* f = FindColumn(rowType, it.key());
    // Unknown members are skipped, and a null leaves the column at its default.
    if (!f || it.value().is_null()) continue;
    try {
      // A column may be declared in a base class, so the row pointer is first moved to the part
      // belonging to the field's owner.
      f->set(engine::Upcast(rowType, row, *f->owner), ColumnValue(*f, it.value()));
    } catch (const ConfigError& e) {
      // Puts the row class before the column name already in the message, as in
      // "ActivitySummaryModel.Id: ...".
      throw ConfigError(rowType.name() + "." + e.what());
    }
  }
}

void LogMissingKey(const engine::TypeInfo& rowType, const std::string& key) {
  engine::console::Error(rowType.name() + "没有找到Key: " + key);
}

// Lists each Id once, in the order of its first appearance: rows 7, 3, 7 give 7, 3. The texts are
// parsed again because the list holds no keys.
std::vector<std::string> RowIds(const TableData& table) {
  std::vector<std::string> ids;
  std::unordered_set<std::string> seen;
  for (const std::string& text : table.data) {
    const nlohmann::json row = nlohmann::json::parse(text);  // stored by the loader: an object with an Id
    const nlohmann::json& key = row.at("Id");
    std::string id = key.is_string() ? key.get<std::string>() : std::to_string(key.get<int64_t>());
    // insert copies the id into the set, so moving it into the result afterwards is fine.
    if (seen.insert(id).second) ids.push_back(std::move(id));
  }
  return ids;
}

}  // namespace varel::game::detail
