// The per-account store as it comes back from the stored preferences at the next login: opened (text that
// is no JSON object read as a new store), every value read as each kind, written back at the return to
// login and opened again unchanged.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/platform/prefs.h"
#include "frame/local/native_data_manager.h"
#include "net/auth_processor.h"
#include "tests/fuzz/harness.h"

namespace varel::fuzz {

int FuzzAccountData(const uint8_t* data, size_t size) {
  Setup();
  constexpr const char* kReader = "account-data";
  using game::NativeDataManager;
  if (!NativeDataManager::gi()) NativeDataManager::Create();
  NativeDataManager& store = *NativeDataManager::gi();
  game::AuthProcessor::Account = "fuzz";
  engine::Prefs::DeleteAll();
  engine::Prefs::SetString(NativeDataManager::StoreKey("fuzz"), std::string(reinterpret_cast<const char*>(data), size));

  store.InitializeData();
  Check(store.Data && store.Data->is_object(), kReader, "the store did not open as an object");
  std::vector<std::string> keys{NativeDataManager::RoleAtMain, NativeDataManager::REPORT_WECHAT, "", "missing"};
  for (const auto& [key, value] : store.Data->items()) keys.push_back(key);
  for (const std::string& key : keys) {
    (void)store.HasKey(key);
    (void)store.GetInt(key, 3);
    (void)store.GetBool(key, true);
    (void)store.GetString(key, "d");
    (void)store.GetObject2(key, nlohmann::ordered_json::object());
  }
  (void)store.GetWechatNewReport();
  const nlohmann::ordered_json opened = *store.Data;
  store.OnReturnToLogin();
  Check(!store.Data, kReader, "the store stayed open after the return to login");
  store.InitializeData();
  Check(store.Data && *store.Data == opened, kReader, "the store read back different after it was written");
  store.OnReturnToLogin();
  return 0;
}

}  // namespace varel::fuzz
