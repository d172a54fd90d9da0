#pragma once
// The game's own small key-value file "GamePrefs.json" in the local data folder, apart from the engine's
// stored preferences and from the per-account store. Init() once the resource manager's paths are set.
#include <map>
#include <string>
#include <variant>

namespace varel::game {

class GamePrefs {
 public:
  // Integers are written as JSON numbers, texts as JSON strings.
  using Value = std::variant<long long, double, bool, std::string>;

  static inline std::string PREFS = "GamePrefs.json";
  static inline std::map<std::string, Value> gamePrefs;

  // Reads the file, or creates it holding an empty object when nothing is in its place. Anything else that
  // is not a readable JSON object (a folder, a FIFO, a link that leads nowhere too) reads as empty (logged);
  // the next SetInfo keeps it as GamePrefs.json.corrupt (.corrupt.2, ... when that name is taken) before it
  // replaces it.
  static void Init();
  static bool HasKey(const std::string& key);
  // Sets the key and rewrites the whole file. Throws engine::FileError when it cannot be written.
  static void SetInfo(const std::string& key, Value value);
  static void SetInfo(const std::string& key, int value) { SetInfo(key, Value(static_cast<long long>(value))); }
  static void SetInfo(const std::string& key, double value) { SetInfo(key, Value(value)); }
  static void SetInfo(const std::string& key, const char* value) { SetInfo(key, Value(std::string(value))); }
  // 0, 0 or "" when absent; a stored value whose text is not a number reads as 0.
  static int GetInt(const std::string& key);
  static float GetFloat(const std::string& key);
  static std::string GetString(const std::string& key);
  // In memory only: the file changes at the next SetInfo.
  static void DeleteKey(const std::string& key);
  static void DeleteAll(const std::string& key = "");

  static std::string FilePath();
};

}  // namespace varel::game
