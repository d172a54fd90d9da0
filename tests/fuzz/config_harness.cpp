// A config table file as the loading step hands it over: deciphered when enciphered, then given to the
// accessor registered under its name, which loads it once; every row is then built and every cell read.
// Input: one flag byte (bit 0: encipher the text first, so that the deciphered path sees it too), the
// table name, a newline, the file text. A name that is not registered picks a table by its hash.
#include <algorithm>
#include <functional>
#include <string>

#include "config/config_cipher.h"
#include "config/config_manager.h"
#include "core/core_joins.h"
#include "engine/crypto/crypto.h"
#include "tests/fuzz/harness.h"
#include "tools/replace_join.h"

namespace varel::fuzz {
namespace {

constexpr const char* kReader = "config";
// The cipher of the fuzz runs; any 8-byte key does.
constexpr std::string_view kKey = "fUzZkEy1";
constexpr std::string_view kIv = "fUzZiV01";

game::ConfigManager& Manager() {
  static game::ConfigManager* manager = [] {
    Setup();
    game::ConfigManager::Create();
    game::ConfigManager::gi()->Init();
    // Kept for the process's life, as the table manager above is.
    static varel::testing::ReplaceJoin decipher(game::CoreJoins::Get().decipher, [](const std::string& text) {
      return engine::crypto::DesCbcDecrypt(engine::crypto::Base64Decode(text), kKey, kIv);
    });
    return game::ConfigManager::gi().get();
  }();
  return *manager;
}

}  // namespace

int FuzzConfigTable(const uint8_t* data, size_t size) {
  auto& manager = Manager();
  if (size < 1 || manager.db_map.empty()) return 0;
  const bool encipher = data[0] & 1;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t newline = rest.find('\n');
  std::string name(rest.substr(0, newline == std::string_view::npos ? 0 : newline));
  std::string text(newline == std::string_view::npos ? rest : rest.substr(newline + 1));
  if (!manager.Find(name)) {
    auto it = manager.db_map.begin();
    std::advance(it, std::hash<std::string>{}(name) % manager.db_map.size());
    name = it->first;
  }
  if (encipher) text = engine::crypto::Base64Encode(engine::crypto::DesCbcEncrypt(text, kKey, kIv));

  game::IDataBase& db = manager.GetDBMap(name);
  db.Reset();
  try {
    manager.DataConfigParse(name, game::DecryptString(std::move(text)));
  } catch (const game::ConfigError& e) {
    CheckRefusal(kReader, e.what());
  } catch (const engine::crypto::CryptoError& e) {
    CheckRefusal(kReader, e.what());
  }
  if (!db.IsLoaded()) return 0;  // refused before the table saw it
  try {
    (void)db.GetAllDataCount();
    const game::TableInfo& info = db.Info();
    for (int id : {0, 1, 2, 1001, -1})
      for (size_t c = 0; c < info.columnCount; ++c) {
        try {
          (void)db.GetCell(id, std::string(info.columns[c].name)).Text();
        } catch (const game::ConfigError& e) {
          CheckRefusal(kReader, e.what());
        }
      }
  } catch (const game::ConfigError& e) {
    CheckRefusal(kReader, e.what());
  }
  db.Reset();
  return 0;
}

}  // namespace varel::fuzz
