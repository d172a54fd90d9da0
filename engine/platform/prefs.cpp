#include "engine/platform/prefs.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/json_depth.h"
#include "engine/base/json_int.h"
#include "engine/base/log.h"
#include "engine/platform/app.h"
#include "engine/platform/deferred_log.h"
#include "engine/platform/error.h"
#include "engine/platform/files.h"

// File format: {"key": {"int": 3}, "other": {"float": 1.5}, "name": {"string": "x"}}. The tag keeps the type
// across a restart, and lets floats that JSON cannot write as numbers ("NaN", "Infinity", "-Infinity") be
// written as text.

namespace engine {
namespace {

using json = nlohmann::json;
using Value = std::variant<int, float, std::string>;

// Far above what the game keeps here (saved lists of ids, a chat's drafts), yet a bound on a file put in its
// place: a larger one reads as unreadable and is kept aside before the next save.
constexpr size_t kPrefsFileCap = size_t{16} << 20;

struct PrefsState {
  std::mutex mutex;
  bool loaded = false;
  bool dirty = false;
  std::string path;
  std::map<std::string, Value> values;
  // The file as last read or written, in the written form; none when there was no file or it was not
  // fully read. A save that would write the same text writes nothing.
  std::optional<std::string> onDisk;
  // The file was there but not fully read: the first save moves it aside before replacing it.
  bool keepAside = false;
  // Why the last save failed: a save that fails again for the same reason logs nothing more.
  std::string saveFailure;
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
  // An unsigned past int64 (2^64 - 1) is no int, not -1.
  if (it.key() == "int" && it->is_number_integer()) {
    if (auto n = JsonToInt<int>(*it)) return *n;
    return std::nullopt;
  }
  if (it.key() == "float")
    if (auto f = FloatFromJson(*it)) return *f;
  if (it.key() == "string" && it->is_string()) return it->get<std::string>();
  return std::nullopt;
}

// Equal as stored: a float compares by its bits, so NaN equals NaN and 0 differs from -0.
bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (auto* fa = std::get_if<float>(&a)) return std::memcmp(fa, &std::get<float>(b), sizeof(float)) == 0;
  return a == b;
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

struct ReadResult {
  std::map<std::string, Value> values;
  bool present = false;
  bool complete = true;
};

ReadResult ReadFile(const std::string& path, platform_files::DeferredLog& log) {
  ReadResult r;
  r.present = platform_files::Present(path);
  if (!r.present) return r;
  std::string why;
  const std::optional<std::string> text = platform_files::ReadAll(path, &why, kPrefsFileCap);
  if (!text) {
    log.Error(fmt::format("cannot read preferences file {} ({}); starting with no preferences", path, why));
    r.complete = false;
    return r;
  }
  json doc = JsonWithinDepth(*text) ? json::parse(*text, nullptr, false) : json(json::value_t::discarded);
  if (doc.is_discarded() || !doc.is_object()) {
    log.Error(fmt::format("preferences file {} is corrupt; starting with no preferences", path));
    r.complete = false;
    return r;
  }
  // One line however many are dropped: a file of a million odd entries must not flood the log.
  size_t dropped = 0;
  std::string first;
  for (auto& [key, entry] : doc.items()) {
    if (auto v = ValueFromJson(entry)) {
      r.values.emplace(key, std::move(*v));
    } else if (dropped++ == 0) {
      first = key;
    }
  }
  if (dropped > 0) {
    r.complete = false;
    log.Error(dropped == 1 ? fmt::format("preferences file {}: dropped unreadable entry '{}'", path, first)
                           : fmt::format("preferences file {}: dropped {} unreadable entries, the first '{}'", path,
                                         dropped, first));
  }
  return r;
}

std::string CurrentFilePath() { return (std::filesystem::path(app::PersistentDataPath()) / "prefs.json").string(); }

// The lock, with the file read. The path lookup and the read run outside the lock, since both may log and
// a log listener may read preferences; `log` must outlive the returned lock.
std::unique_lock<std::mutex> LockLoaded(platform_files::DeferredLog& log) {
  auto& s = State();
  std::unique_lock lock(s.mutex);
  while (!s.loaded) {
    lock.unlock();
    std::string path = CurrentFilePath();
    ReadResult read = ReadFile(path, log);
    lock.lock();
    if (s.loaded) break;
    s.path = std::move(path);
    s.values = std::move(read.values);
    s.dirty = false;
    s.keepAside = read.present && !read.complete;
    s.onDisk.reset();
    if (read.present && read.complete) s.onDisk = Serialize(s.values);
    s.saveFailure.clear();
    s.loaded = true;
  }
  return lock;
}

template <typename T>
T Get(const std::string& key, T fallback) {
  platform_files::DeferredLog log;
  auto lock = LockLoaded(log);
  auto& s = State();
  auto it = s.values.find(key);
  if (it == s.values.end()) return fallback;
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return fallback;
}

void Set(const std::string& key, Value value) {
  platform_files::DeferredLog log;
  auto lock = LockLoaded(log);
  auto& s = State();
  auto it = s.values.find(key);
  if (it != s.values.end() && SameValue(it->second, value)) return;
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
  platform_files::DeferredLog log;
  auto lock = LockLoaded(log);
  return State().values.count(key) != 0;
}

void Prefs::DeleteKey(const std::string& key) {
  platform_files::DeferredLog log;
  auto lock = LockLoaded(log);
  auto& s = State();
  if (s.values.erase(key)) s.dirty = true;
}

void Prefs::DeleteAll() {
  platform_files::DeferredLog log;
  auto lock = LockLoaded(log);
  auto& s = State();
  if (!s.values.empty()) s.dirty = true;
  s.values.clear();
}

bool Prefs::Save() {
  platform_files::DeferredLog log;
  std::lock_guard lock(State().mutex);
  auto& s = State();
  if (!s.loaded || !s.dirty) return true;
  std::string text = Serialize(s.values);
  if (s.onDisk == text) {
    s.dirty = false;
    return true;
  }
  auto failed = [&](const std::exception& e) {
    if (s.saveFailure != e.what()) log.Error(fmt::format("preferences not saved: {}", e.what()));
    s.saveFailure = e.what();
    return false;
  };
  if (s.keepAside) {
    // The player's old values may still be recovered from it.
    try {
      if (auto aside = platform_files::KeepAside(s.path))
        log.Warning(fmt::format("the unreadable preferences file is kept as {}", *aside));
    } catch (const PlatformError& e) {
      return failed(e);
    }
    s.keepAside = false;
  }
  try {
    platform_files::WriteAtomic(s.path, text);
  } catch (const std::exception& e) {
    return failed(e);
  }
  s.saveFailure.clear();
  s.onDisk = std::move(text);
  s.dirty = false;
  return true;
}

void Prefs::Reload() {
  std::lock_guard lock(State().mutex);
  auto& s = State();
  s.loaded = false;
  s.dirty = false;
  s.values.clear();
  s.onDisk.reset();
  s.keepAside = false;
}

std::string Prefs::FilePath() {
  platform_files::DeferredLog log;
  auto lock = LockLoaded(log);
  return State().path;
}

}  // namespace engine
