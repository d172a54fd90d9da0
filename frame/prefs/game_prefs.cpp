#include "frame/prefs/game_prefs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/assets/files.h"
#include "engine/base/json_depth.h"
#include "engine/base/json_int.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/platform/error.h"
#include "engine/platform/files.h"
#include "frame/frame_resets.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

// Set when something was in the file's place but could not be read (a folder or a FIFO too): the next write
// keeps it aside first.
bool keepAside = false;

const auto kResetPrefs = [] {
  GamePrefs::gamePrefs.clear();
  keepAside = false;
};

std::string Text(const GamePrefs::Value& v) {
  if (auto* i = std::get_if<long long>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) return nlohmann::json(*d).dump();
  if (auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  return std::get<std::string>(v);
}

void Write() {
  nlohmann::json obj = nlohmann::json::object();
  for (auto& [key, value] : GamePrefs::gamePrefs) {
    const std::string& name = key;  // clang 14 lets no lambda capture a structured binding
    std::visit([&](auto& x) { obj[name] = x; }, value);
  }
  const std::string folder = ResourceManager::PERSISTENT_HEADER;
  if (!folder.empty()) engine::files::CreateDirectory(folder);
  if (keepAside) {
    // What the player's file held may still be recovered from the copy.
    try {
      if (auto aside = engine::platform_files::KeepAside(GamePrefs::FilePath()))
        engine::console::Warning("GamePrefs: the unreadable file is kept as " + *aside);
    } catch (const engine::PlatformError& e) {
      throw engine::FileError(e.what());
    }
    keepAside = false;
  }
  // Replaced as a whole: a crash mid-write leaves the old file, never half of one.
  engine::files::WriteAllText(GamePrefs::FilePath(), obj.dump(4) + "\n");
}

}  // namespace

std::string GamePrefs::FilePath() { return ResourceManager::PERSISTENT_HEADER + PREFS; }

void GamePrefs::Init() {
  gamePrefs.clear();
  keepAside = false;
  const std::string path = FilePath();
  // Only nothing there is a first run: a FIFO or a folder in its place is unreadable, not missing.
  if (!engine::files::Present(path)) {
    Write();
    return;
  }
  try {
    const std::string text = engine::files::ReadAllText(path, engine::platform_files::kSmallFileCap);
    if (!engine::JsonWithinDepth(text))
      throw std::runtime_error("nested deeper than " + std::to_string(engine::kJsonDepthLimit) + " levels");
    auto parsed = nlohmann::json::parse(text);
    if (!parsed.is_object()) throw std::runtime_error("not a JSON object");
    for (auto& [key, value] : parsed.items()) {
      // An integer past long long (a hand-edited 2^63) is kept as the number it is, never wrapped.
      const auto whole = value.is_number_integer() ? engine::JsonToInt<long long>(value) : std::nullopt;
      if (whole) gamePrefs[key] = *whole;
      else if (value.is_number()) gamePrefs[key] = value.get<double>();
      else if (value.is_boolean()) gamePrefs[key] = value.get<bool>();
      else if (value.is_string()) gamePrefs[key] = value.get<std::string>();
      else gamePrefs[key] = value.dump();
    }
  } catch (const std::exception& e) {
    gamePrefs.clear();
    keepAside = true;
    engine::console::Error(std::string("GamePrefs: unreadable ") + path + ", starting empty: " + e.what());
  }
}

bool GamePrefs::HasKey(const std::string& key) { return gamePrefs.count(key) != 0; }

void GamePrefs::SetInfo(const std::string& key, Value value) {
  gamePrefs[key] = std::move(value);
  Write();
}

int GamePrefs::GetInt(const std::string& key) {
  auto it = gamePrefs.find(key);
  if (it == gamePrefs.end()) return 0;
  const std::string text = Text(it->second);
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // No int (a hand-edited 2^40 included) reads as none, as a text does.
  if (end == text.c_str() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return 0;
  return static_cast<int>(v);
}

float GamePrefs::GetFloat(const std::string& key) {
  auto it = gamePrefs.find(key);
  if (it == gamePrefs.end()) return 0;
  const std::string text = Text(it->second);
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0') return 0;
  return v;
}

std::string GamePrefs::GetString(const std::string& key) {
  auto it = gamePrefs.find(key);
  return it == gamePrefs.end() ? "" : Text(it->second);
}

void GamePrefs::DeleteKey(const std::string& key) { gamePrefs.erase(key); }
void GamePrefs::DeleteAll(const std::string&) { gamePrefs.clear(); }

}  // namespace varel::game

namespace varel::game::resets {
void GamePrefs() { engine::loop::AddResetHandler(kResetPrefs); }
}  // namespace varel::game::resets
