#pragma once
// Stored preferences: small typed values by key, kept in prefs.json in the persistent data folder.
//
// The file is read on first use and read again after the data folder changes (app::Configure) or after
// Reload(). Changes live in memory until Save(), which also runs when the app quits (app::RaiseQuit).
// Setting a key to the value it holds changes nothing, and a save that would write what the file already
// holds writes nothing.
// A key holds one value of one type; reading it as another type gives the default (an int key read with
// GetFloat returns the default, not the converted number). A file that cannot be read or parsed reads as
// empty, with an error logged, and entries that cannot be read are dropped, with one error line that counts
// them; before the next Save replaces such a file, it is moved aside to prefs.json.corrupt (.corrupt.2, ...
// when that name is taken), so the player's values can still be recovered.
#include <string>

namespace engine {

class Prefs {
 public:
  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes the file (atomically) when something changed since it was read or last saved.
  // False, with an error logged, when it could not be written (or the unreadable file could not be moved
  // aside); the changes stay in memory.
  static bool Save();
  // Drops what is in memory, unsaved changes included; the file is read again on next use.
  static void Reload();
  // The file in use: <persistent data path>/prefs.json.
  static std::string FilePath();
};

}  // namespace engine
