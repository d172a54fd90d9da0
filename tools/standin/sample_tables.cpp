/*
 * Reads JSON tables from the source tree on first use and keeps them until the program ends, so
 * the row pointers handed out stay good. Rows with whole-number ids come through Load, the
 * Constant table's text-named rows through a map of their own. Number and Text take a null row as
 * an empty one, so a lookup's result can go straight into them. Element lists are built from a
 * column's text or from the Reward rows a group names.
 */
#include "tools/standin/sample_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "tools/standin/player_state.h"

namespace varel::standin::tables {

namespace {

using nlohmann::json;
using Table = std::map<int, json>;
constexpr int64_t kNoRow = state::kLeast64;  // a row without a whole "Id" in the int's range

const Table& Load(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, Table> loaded;  // nodes never move: the rows handed out stay valid
  std::lock_guard lock(mutex);
  if (auto it = loaded.find(name); it != loaded.end()) return it->second;
  // The entry is made before the file is read: a missing or broken file leaves an empty table
  // behind, so it is warned of once and not tried again.
  Table& rows = loaded[name];
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/" + name + ".json");
  // With exceptions off, a file that is missing or is no JSON gives a discarded value instead of
  // throwing.
  const json table = json::parse(in, nullptr, false);
  if (table.is_discarded() || !table.contains(name) || !table[name].is_array()) {
    engine::console::Warning("logicStandIn: no " + name + " table");
    return rows;
  }
  for (const auto& row : table[name])
    if (const int64_t id = state::IdField(row, "Id", state::Within(state::kLeast, state::kMost), kNoRow); id != kNoRow)
      rows[static_cast<int>(id)] = row;
  return rows;
}

}  // namespace

const json* Row(const std::string& name, int64_t id) {
  const Table& rows = Load(name);
  auto it = rows.find(static_cast<int>(id));
  // The cast may change a large id: 4294967297 becomes 1 and could find row 1, so the id must
  // equal its cast.
  return it == rows.end() || id != static_cast<int>(id) ? nullptr : &it->second;
}

std::vector<const json*> Rows(const std::string& name) {
  std::vector<const json*> out;
  for (const auto& [id, row] : Load(name)) out.push_back(&row);
  return out;
}

int64_t Number(const json* row, const char* key) {
  return row && row->contains(key) && (*row)[key].is_number_integer() ? state::Field64(*row, key) : 0;
}

std::string Text(const json* row, const char* key) {
  return row && row->contains(key) && (*row)[key].is_string() ? (*row)[key].get<std::string>() : std::string();
}

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  size_t from = 0;
  // "1||2" by '|' gives "1" and "" here; what follows the last separator, "2", is added after the
  // loop.
  for (size_t at; (at = text.find(by, from)) != std::string::npos; from = at + 1) parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

const json* ConstantRow(const std::string& id) {
  // A static's initializer runs once even when several threads ask at the same time, and the map
  // is only read afterwards, so it needs no mutex.
  static const std::map<std::string, json> rows = [] {
    std::map<std::string, json> byName;
    std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/Constant.json");
    const json table = json::parse(in, nullptr, false);
    if (table.is_discarded() || !table.contains("Constant") || !table["Constant"].is_array()) {
      engine::console::Warning("logicStandIn: no Constant table");
      return byName;
    }
    for (const auto& row : table["Constant"])
      if (row.is_object() && row.contains("Id") && row["Id"].is_string())
        byName[row["Id"].get<std::string>()] = row;
    return byName;
  }();
  auto it = rows.find(id);
  return it == rows.end() ? nullptr : &it->second;
}

int64_t ConstantValue(const std::string& id) { return Number(ConstantRow(id), "Value"); }

std::string ConstantText(const std::string& id) {
  const json* row = ConstantRow(id);
  return row && row->contains("ValueStr") && (*row)["ValueStr"].is_string()
             ? (*row)["ValueStr"].get<std::string>()
             : std::string();
}

std::vector<Element> Elements(const json* row, const char* key) { return ElementsOf(Text(row, key)); }

std::vector<Element> ElementsOf(const std::string& text) {
  std::vector<Element> out;
  for (const std::string& piece : Split(text, '|')) {
    Element e;
    char tail = 0;
    long long count = 0;
    // The trailing %c catches leftovers: "1_20_300" converts three values and is kept, "1_20_300x"
    // converts four and is skipped.
    if (std::sscanf(piece.c_str(), "%d_%d_%lld%c", &e.type, &e.id, &count, &tail) == 3 && count > 0) {
      e.count = count;
      out.push_back(e);
    }
  }
  return out;
}

std::optional<Element> Reward(int64_t id) {
  const json* row = Row("Reward", id);
  if (!row || Number(row, "Num") < 1) return std::nullopt;
  return Element{static_cast<int>(Number(row, "Type")), static_cast<int>(Number(row, "ItemId")), Number(row, "Num")};
}

std::vector<Element> RewardGroup(int64_t id) {
  std::vector<Element> out;
  const json* row = Row("RewardGroup", id);
  if (!row || !row->contains("RewardId")) return out;
  const json& ids = (*row)["RewardId"];
  if (ids.is_number_integer()) {
    if (auto reward = Reward(state::Read64(ids))) out.push_back(*reward);
    return out;
  }
  if (!ids.is_string()) return out;
  for (const std::string& part : Split(ids.get<std::string>(), '|')) {
    char* stop = nullptr;
    const long long rewardId = std::strtoll(part.c_str(), &stop, 10);
    // An empty piece also leaves `stop` at the terminator, so it is tested apart; "12x" stops at
    // the 'x' and is skipped.
    if (!part.empty() && *stop == 0)
      if (auto reward = Reward(rewardId)) out.push_back(*reward);
  }
  return out;
}

}  // namespace varel::standin::tables
