#include "engine/platform/prefs.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"

// File format: {"key": {"int": 3}, "other": {"float": 1.5}, "name": {"string": "x"}}. The tag keeps the type
// across a restart, and lets floats that JSON cannot write as numbers ("NaN", "Infinity", "-Infinity") be
// written as text.

namespace engine {
namespace {

using json = nlohmann::json;
using Value = std::variant<int, float, std::string>;

struct PrefsState {
  std::mutex mutex;
  bool loaded = false;
  bool dirty = false;
  std::string path;
  std::map<std::string, Value> values;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

json FloatToJson(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  return double(f);
}

std::optional<float> FloatFromJson(const json& j) {
  if (j.is_number()) return float(j.get<double>());
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (s == "Infinity") return std::numeric_limits<float>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
  }
  return std::nullopt;
}

std::optional<Value> ValueFromJson(const json& j) {
  if (!j.is_object() || j.size() != 1) return std::nullopt;
  auto it = j.begin();
  if (it.key() == "int" && it->is_number_integer()) {
    auto n = it->get<int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
    return int(n);
  }
  if (it.key() == "float")
    if (auto f = FloatFromJson(*it)) return *f;
  if (it.key() == "string" && it->is_string()) return it->get<std::string>();
  return std::nullopt;
}

std::map<std::string, Value> Parse(const std::string& path, const std::string& text) {
  std::map<std::string, Value> values;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    console::Error(fmt::format("preferences file {} is corrupt; starting with no preferences", path));
    return values;
  }
  for (auto& [key, entry] : doc.items()) {
    if (auto v = ValueFromJson(entry)) values.emplace(key, std::move(*v));
    else console::Error(fmt::format("preferences file {}: dropped unreadable entry '{}'", path, key));
  }
  return values;
}

std::string Serialize(const std::map<std::string, Value>& values) {
  json doc = json::object();
  for (auto& [key, v] : values) {
    if (auto* i = std::get_if<int>(&v)) doc[key] = {{"int", *i}};
    else if (auto* f = std::get_if<float>(&v)) doc[key] = {{"float", FloatToJson(*f)}};
    else doc[key] = {{"string", std::get<std::string>(v)}};
  }
  // Invalid UTF-8 in a key or value is written replaced rather than losing the whole file.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string CurrentFilePath() { return (std::filesystem::path(app::PersistentDataPath()) / "prefs.json").string(); }

// Caller holds the lock.
PrefsState& Loaded() {
  auto& s = State();
  if (s.loaded) return s;
  s.path = CurrentFilePath();
  s.values.clear();
  s.dirty = false;
  std::error_code ec;
  if (std::filesystem::exists(s.path, ec)) {
    if (auto text = platform_files::ReadAll(s.path)) s.values = Parse(s.path, *text);
    else console::Error(fmt::format("cannot read preferences file {}", s.path));
  }
  s.loaded = true;
  return s;
}

template <typename T>
T Get(const std::string& key, T fallback) {
  std::lock_guard lock(State().mutex);
  auto& s = Loaded();
  auto it = s.values.find(key);
  if (it == s.values.end()) return fallback;
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return fallback;
}

void Set(const std::string& key, Value value) {
  std::lock_guard lock(State().mutex);
  auto& s = Loaded();
  s.values[key] = std::move(value);
  s.dirty = true;
}

}  // namespace

void Prefs::SetInt(const std::string& key, int value) { Set(key, value); }
int Prefs::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }
void Prefs::SetFloat(const std::string& key, float value) { Set(key, value); }
float Prefs::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }
void Prefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Get<std::string>(key, defaultValue);
}

bool Prefs::HasKey(const std::string& key) {
  std::lock_guard lock(State().mutex);
  return Loaded().values.count(key) != 0;
}

void Prefs::DeleteKey(const std::string& key) {
  std::lock_guard lock(State().mutex);
  auto& s = Loaded();
  if (s.values.erase(key)) s.dirty = true;
}

void Prefs::DeleteAll() {
  std::lock_guard lock(State().mutex);
  auto& s = Loaded();
  if (!s.values.empty()) s.dirty = true;
  s.values.clear();
}

bool Prefs::Save() {
  std::lock_guard lock(State().mutex);
  auto& s = State();
  if (!s.loaded || !s.dirty) return true;
  try {
    platform_files::WriteAtomic(s.path, Serialize(s.values));
  } catch (const std::exception& e) {
    console::Error(fmt::format("preferences not saved: {}", e.what()));
    return false;
  }
  s.dirty = false;
  return true;
}

void Prefs::Reload() {
  std::lock_guard lock(State().mutex);
  auto& s = State();
  s.loaded = false;
  s.dirty = false;
  s.values.clear();
}

std::string Prefs::FilePath() {
  std::lock_guard lock(State().mutex);
  return Loaded().path;
}

}  // namespace engine
