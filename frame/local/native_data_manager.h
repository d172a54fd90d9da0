#pragma once
// The per-account store: small flags and values the servers do not keep, one JSON object per account kept
// in a stored preference of its own (StoreKey). Opened when the initial state arrives, closed at every
// return to login; every setter writes the whole store at once.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/singleton.h"
#include "engine/reflect/reflect.h"

namespace varel::game {

class NativeDataManager : public SingleClass<NativeDataManager> {
 public:
  static constexpr const char* RoleAtMain = "RoleAtMain";
  static constexpr const char* REPORT_WECHAT = "REPORT_WECHAT";
  // Account names are free text: the fixed prefix keeps every store apart from the device's own settings.
  static constexpr const char* kStoreKeyPrefix = "AccountStore:";
  static std::string StoreKey(const std::string& account) { return kStoreKeyPrefix + account; }

  // Null while the store is closed.
  std::shared_ptr<nlohmann::ordered_json> Data;
  // The account Data was read for; empty while closed.
  std::string preAccount;

  // Opens the store of the current account (AuthProcessor::Account). Stored text that is not a JSON object
  // is logged and read as a new store. A store an earlier version kept under the bare account name moves to
  // its own key, when the text there is plainly such a store.
  void InitializeData();
  // Writes the store and closes it; nothing when it is closed.
  void OnReturnToLogin();
  // Pause and resume alike: with the store open, the local notifications are registered anew (when their
  // service exists), then the store is written.
  void OnApplicationPause();
  void OnApplicationQuit();
  void SaveToDisk();

  bool HasKey(const std::string& key) const;
  // These two do not write.
  void RemoveKey(const std::string& key);
  void RemoveAll();

  void SetInt(const std::string& key, int value);
  void SetBool(const std::string& key, bool value);
  void SetString(const std::string& key, const std::string& value);
  // Stores the object's JSON text as a string member.
  template <class T>
  void SetObject(const std::string& key, const T& obj) {
    SetString(key, ObjectText(engine::registry::Of<T>(), &obj));
  }
  // Stores the value itself, as a nested JSON value.
  void SetObject2(const std::string& key, const nlohmann::ordered_json& obj);

  // The stored value read through its text form, or the default when the key is absent. A value whose text
  // does not convert is logged and gives the default.
  int GetInt(const std::string& key, int defaultValue) const;
  bool GetBool(const std::string& key, bool defaultValue) const;
  std::string GetString(const std::string& key, const std::string& defaultValue) const;
  nlohmann::ordered_json GetObject2(const std::string& key, const nlohmann::ordered_json& defaultValue) const;
  // The text of GetString(key, "") read into a new T; null for an absent key, and (logged) for text that
  // is not the JSON of a T.
  template <class T>
  std::shared_ptr<T> GetObject(const std::string& key) const {
    auto obj = std::make_shared<T>();
    if (!ReadObject(key, engine::registry::Of<T>(), obj.get())) return nullptr;
    return obj;
  }

  void SetWechatNewReport(bool active);
  bool GetWechatNewReport() const;

 private:
  static std::string ObjectText(const engine::TypeInfo& type, const void* obj);
  bool ReadObject(const std::string& key, const engine::TypeInfo& type, void* obj) const;
  // The stored value's text form, false when the key is absent (or the store closed).
  bool TextOf(const std::string& key, std::string& text) const;
  void Put(const std::string& key, nlohmann::ordered_json value);
  // The text of a store kept under the bare account name, moved to `key`; "" when there is none.
  static std::string MoveLegacyStore(const std::string& account, const std::string& key);
  void WriteStore();
};

}  // namespace varel::game
