/*
 * Keeps one account's key-value data as a JSON object in memory and as JSON text in a preference.
 * InitializeData opens the data and OnReturnToLogin closes them; in between, the setters meet in
 * Put, which changes Data and rewrites the whole store. GetInt, GetBool, GetString and ReadObject
 * go through TextOf, so they work on a text form whatever type was stored. preAccount names the
 * account the loaded data belong to and decides where they are written, even after the login's
 * account has changed.
 */
#include "frame/local/native_data_manager.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/logger.h"
#include "engine/base/json_depth.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/serialize.h"
#include "frame/frame_joins.h"
#include "net/auth_processor.h"

namespace varel::game {

namespace {

using Json = nlohmann::ordered_json;

// What every reader of the store sees of a value: strings as they are, numbers in decimal, flags as
// "True"/"False", nested values as their JSON text.
std::string TextForm(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  // Unsigned first: is_number_integer() holds for it too, and past int64 it would read negative.
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number_float()) return engine::FormatNumber(v.get<double>());
  if (v.is_null()) return "";
  return v.dump();
}

// The stored texts are written back and read into objects recursively: nesting is bounded first.
template <class J>
J ParseBounded(const std::string& text) {
  if (!engine::JsonWithinDepth(text))
    throw std::runtime_error("nested deeper than " + std::to_string(engine::kJsonDepthLimit) + " levels");
  return J::parse(text);
}

// Accepts a whole decimal number with blanks around it and a leading plus, which from_chars itself
// would refuse. Parsing into 64 bits lets the range check see an excess: "2147483648" parses but
// is over INT32_MAX. "12.5" fails because parsing stops at the dot, short of end. out is written
// only on success.
bool ParseInt32(const std::string& text, int& out) {
  std::string t = engine::Trim(text);
  int64_t v = 0;
  const char* begin = t.data();
  const char* end = t.data() + t.size();
  if (!t.empty() && t[0] == '+') ++begin;
  auto [stop, ec] = std::from_chars(begin, end, v);
  if (t.empty() || ec != std::errc() || stop != end || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

struct PlainWrite : engine::WriteContext {};
struct LenientRead : engine::ReadContext {
  LenientRead() { strict = false; }
};

}  // namespace

void NativeDataManager::InitializeData() {
  const std::string account = AuthProcessor::Account;
  const std::string key = StoreKey(account);
  std::string text = engine::Prefs::GetString(key, "");
  // GetString gives "" both for an absent key and for a stored empty text, so HasKey decides
  // whether the bare account name is searched.
  if (!engine::Prefs::HasKey(key)) text = MoveLegacyStore(account, key);
  engine::console::Log("NativeDataManager: 打开本地数据 " + account);
  // Set before the SetInt below: Put saves at once, and WriteStore builds its key from preAccount.
  preAccount = account;

  // Stays null for blank, unparsable or non-object text, and null is what selects the new-store
  // branch.
  std::shared_ptr<Json> read;
  if (!engine::Trim(text).empty()) {
    try {
      auto parsed = ParseBounded<Json>(text);
      if (parsed.is_object())
        read = std::make_shared<Json>(std::move(parsed));
      else
        engine::console::Error("本地数据不是JSON对象，按新数据处理: " + account);
    } catch (const std::exception& e) {
      engine::console::Error("本地数据无法解析，按新数据处理: " + account + ": " + e.what());
    }
  }
  if (read) {
    Data = std::move(read);
  } else {
    // Put refuses to work without Data, so the empty object comes first. SetInt then writes the
    // new store out, with the RoleAtMain member that MoveLegacyStore looks for.
    Data = std::make_shared<Json>(Json::object());
    SetInt(RoleAtMain, 1);
    Logger::Log("NativeDataManager已初始化");
  }
  // Removed from memory alone; the stored text loses it at the next write.
  RemoveKey("ClickCheck");
}

// For the account "AccountStore:bob" the bare name equals StoreKey("bob"), so the first test turns
// it away. InitializeData parses the returned text again, just like text read from the new key.
std::string NativeDataManager::MoveLegacyStore(const std::string& account, const std::string& key) {
  // A name that itself starts with the prefix would read another account's store as its old one.
  if (account.rfind(kStoreKeyPrefix, 0) == 0) return "";
  // The bare name may equal a device setting: only a string that is a JSON object carrying the mark every
  // store gets when made counts as a store, and nothing else under that name is touched.
  const std::string text = engine::Prefs::GetString(account, "");
  if (text.empty() || !engine::JsonWithinDepth(text)) return "";
  // With exceptions turned off, bad text comes back as a discarded value, so an unrelated setting
  // under this name yields "" without a log line.
  Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains(RoleAtMain)) return "";
  // The text is set under the new key before the old one is deleted, and one Save covers both
  // changes.
  engine::Prefs::SetString(key, text);
  engine::Prefs::DeleteKey(account);
  engine::Prefs::Save();
  engine::console::Log("NativeDataManager: 本地数据迁移到新键 " + account);
  return text;
}

void NativeDataManager::OnReturnToLogin() {
  if (!Data) return;
  // The write needs both Data and preAccount, so it comes before they are cleared.
  WriteStore();
  preAccount.clear();
  Data.reset();
}

void NativeDataManager::OnApplicationPause() {
  if (auto& registerNotifications = FrameJoins::Get().registerNotifications; registerNotifications && Data)
    registerNotifications();
  SaveToDisk();
}

void NativeDataManager::OnApplicationQuit() { SaveToDisk(); }

void NativeDataManager::SaveToDisk() {
  if (!Data) {
    engine::console::Log("native data manager 没有数据");
    return;
  }
  // A mismatch is logged but does not stop the save, which still goes to preAccount's key.
  if (AuthProcessor::Account != preAccount)
    engine::console::Error("本地数据串了!\n" + LogHelper::GetStackTraceModelName());
  WriteStore();
}

void NativeDataManager::WriteStore() {
  // Always under the account the data were read for, never a newer login's.
  engine::Prefs::SetString(StoreKey(preAccount), Data->dump());
  engine::Prefs::Save();
}

bool NativeDataManager::HasKey(const std::string& key) const { return Data && Data->contains(key); }

void NativeDataManager::RemoveKey(const std::string& key) {
  if (Data) Data->erase(key);
}

void NativeDataManager::RemoveAll() {
  // Assigns into the existing object, so other holders of the Data pointer see it emptied too. The
  // RoleAtMain mark goes with the rest.
  if (Data) *Data = Json::object();
}

void NativeDataManager::Put(const std::string& key, Json value) {
  if (!Data) {
    engine::console::Error("native data manager 没有数据: " + key);
    return;
  }
  (*Data)[key] = std::move(value);
  // Writes all of Data, so earlier RemoveKey and RemoveAll calls reach the preference here as
  // well.
  SaveToDisk();
}

void NativeDataManager::SetInt(const std::string& key, int value) { Put(key, value); }
void NativeDataManager::SetBool(const std::string& key, bool value) { Put(key, value); }
void NativeDataManager::SetString(const std::string& key, const std::string& value) { Put(key, value); }
void NativeDataManager::SetObject2(const std::string& key, const Json& obj) { Put(key, obj); }

bool NativeDataManager::TextOf(const std::string& key, std::string& text) const {
  if (!Data) {
    engine::console::Error("native data manager 没有数据: " + key);
    return false;
  }
  auto it = Data->find(key);
  if (it == Data->end()) return false;
  text = TextForm(*it);
  return true;
}

// The stored type need not be a number: the string "42" gives 42, while a flag has the text "True"
// and gives the default.
int NativeDataManager::GetInt(const std::string& key, int defaultValue) const {
  std::string text;
  if (!TextOf(key, text)) return defaultValue;
  int value = 0;
  if (ParseInt32(text, value)) return value;
  engine::console::Error("本地数据 " + key + " 不是整数: " + text);
  return defaultValue;
}

bool NativeDataManager::GetBool(const std::string& key, bool defaultValue) const {
  std::string text;
  if (!TextOf(key, text)) return defaultValue;
  // Lowering the case matches both the "True" that TextForm makes of a flag and a stored string
  // "true". A stored 1 has the text "1" and gives the default.
  std::string lower = engine::ToLower(engine::Trim(text));
  if (lower == "true") return true;
  if (lower == "false") return false;
  engine::console::Error("本地数据 " + key + " 不是布尔值: " + text);
  return defaultValue;
}

std::string NativeDataManager::GetString(const std::string& key, const std::string& defaultValue) const {
  std::string text;
  if (!TextOf(key, text)) return defaultValue;
  return text;
}

// Returns the JSON value itself, not its text form: what SetObject stored comes back as a JSON
// string, what SetObject2 stored as the nested value.
Json NativeDataManager::GetObject2(const std::string& key, const Json& defaultValue) const {
  if (!Data) {
    engine::console::Error("native data manager 没有数据: " + key);
    return defaultValue;
  }
  auto it = Data->find(key);
  return it == Data->end() ? defaultValue : *it;
}

std::string NativeDataManager::ObjectText(const engine::TypeInfo& type, const void* obj) {
  nlohmann::json out = nlohmann::json::object();
  PlainWrite ctx;
  engine::WriteFields(type, obj, out, ctx);
  return out.dump();
}

// Reads what either SetObject or SetObject2 stored, since TextForm returns a string as it is and
// dumps a nested value. If reading throws, GetObject discards obj and returns null.
bool NativeDataManager::ReadObject(const std::string& key, const engine::TypeInfo& type, void* obj) const {
  std::string text;
  if (!TextOf(key, text) || text.empty()) return false;
  try {
    const auto value = ParseBounded<nlohmann::json>(text);
    LenientRead ctx;
    engine::ReadFields(type, obj, value, ctx);
    return true;
  } catch (const std::exception& e) {
    engine::console::Error("本地数据 " + key + " 无法读取: " + e.what());
    return false;
  }
}

void NativeDataManager::SetWechatNewReport(bool active) { SetBool(REPORT_WECHAT, active); }

bool NativeDataManager::GetWechatNewReport() const { return GetBool(REPORT_WECHAT, false); }

}  // namespace varel::game
