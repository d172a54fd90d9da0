/*
 * Exercises the per-account local store: values go in through typed setters, are kept as JSON text
 * in the preferences, and are read back by the same or a newly created manager. The fixture opens
 * a store for a named account, imitates a process restart, and reads the stored text directly, so
 * memory and storage can be checked apart. Tests generally open an account, change values and
 * close it with OnReturnToLogin before the next is opened. The cases cover restarts, interrupted
 * writes, account changes, pausing, damaged text, and keys shared with device settings.
 */
#include "frame/local/native_data_manager.h"

#include <unistd.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/loop/loop.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"
#include "account/account_data_service.h"
#include "account/sdk_manager.h"
#include "config/tables/reward_tables.h"
#include "engine/platform/app.h"
#include "engine/platform/host.h"
#include "game/notices/notification_service.h"
#include "net/auth_processor.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {
// A small record for the object setters and getters, with a number and a string so that both kinds
// of field make the round trip.
struct SignRecord {
  int day = 0;
  std::string reward;
};
}  // namespace
}  // namespace varel::game

// The namespaces are closed around the registration so that it stands at global scope. A type in
// an unnamed namespace can still be named through varel::game within this translation unit.
ENGINE_REGISTER(varel::game::SignRecord, void) {
  using varel::game::SignRecord;
  t.Field("day", &SignRecord::day);
  t.Field("reward", &SignRecord::reward);
}

namespace varel::game {
namespace {

using Json = nlohmann::ordered_json;

class NativeDataTest : public varel::testing::GameTest {
 protected:
  // The account is set before InitializeData, which opens the store for whoever is logged in. The
  // manager is created only when there is none, so a pointer from an earlier Open shows the new
  // account's data after the next one. After Restart the old pointer must be replaced.
  std::shared_ptr<NativeDataManager> Open(const std::string& account) {
    AuthProcessor::Account = account;
    if (!NativeDataManager::gi()) NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    return NativeDataManager::gi();
  }
  // What a fresh process would find: no singletons, no engine state, preferences read from the file.
  void Restart() {
    ResetSingletons();
    engine::ResetEngine();
    engine::Prefs::Reload();
  }
  // Counts log entries, not occurrences, and at whatever level: the comparison adds 1 for an entry
  // holding the fragment, however often it appears there.
  size_t Lines(std::string_view fragment) const {
    size_t n = 0;
    for (const auto& e : log.Entries()) n += e.text.find(fragment) != std::string::npos;
    return n;
  }
  // Reloads the preferences first, so the answer is what was saved and not what is only in memory.
  // A missing key falls back to the text null, which parses to a JSON null; malformed text would
  // make the parse throw.
  static Json Stored(const std::string& account) {
    engine::Prefs::Reload();
    return Json::parse(engine::Prefs::GetString(NativeDataManager::StoreKey(account), "null"));
  }
};

TEST_F(NativeDataTest, ValuesSurviveARestartAndReadAlikeFromEitherForm) {
  auto store = Open("alice");
  EXPECT_EQ(Stored("alice"), Json::parse(R"({"RoleAtMain":1})"));  // a new store is written at once
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "alice"));

  // Setters write through to storage, and the restart below relies on that, because nothing calls
  // pause or quit first.
  store->SetInt("MaxActNormalChapter_3_99", 7);
  store->SetBool("Notice12", true);
  store->SetString("SignData", "{\"day\":2}");
  store->SetObject2("NATIVE_PLAYER_GUIDE_PROGRESS_DIC_NAME", Json{{"3", 5}});
  store->SetObject("CalenderRewards", SignRecord{4, "1_2_3"});
  store->SetInt("ClickCheck", 3);

  // Run once on the live manager and once after a restart. Values set in memory and values parsed
  // from text must answer alike, also across types: the integer 7 reads as the string "7", and
  // true as "True".
  auto check = [](NativeDataManager& s) {
    EXPECT_EQ(s.GetInt("MaxActNormalChapter_3_99", 0), 7);
    EXPECT_EQ(s.GetString("MaxActNormalChapter_3_99", ""), "7");
    EXPECT_TRUE(s.GetBool("Notice12", false));
    EXPECT_EQ(s.GetString("Notice12", ""), "True");
    EXPECT_EQ(s.GetString("SignData", ""), "{\"day\":2}");
    EXPECT_EQ(Json::parse(s.GetString("NATIVE_PLAYER_GUIDE_PROGRESS_DIC_NAME", "")), (Json{{"3", 5}}));
    EXPECT_EQ(s.GetObject2("NATIVE_PLAYER_GUIDE_PROGRESS_DIC_NAME", nullptr), (Json{{"3", 5}}));
    auto rec = s.GetObject<SignRecord>("CalenderRewards");
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->day, 4);
    EXPECT_EQ(rec->reward, "1_2_3");
    EXPECT_EQ(s.GetObject<SignRecord>("SignDataMissing"), nullptr);
    EXPECT_TRUE(s.GetBool("vitality_Full", true));  // absent: the caller's default
    EXPECT_EQ(s.GetInt("RoleAtMain", 0), 1);
  };
  check(*store);

  Restart();
  store = Open("alice");
  check(*store);
  EXPECT_FALSE(store->HasKey("ClickCheck"));              // dropped at every opening...
  // In memory the key is already gone, while the stored text still holds 3. Setting GACHA_5 saves
  // the whole store, and that write is what drops it.
  EXPECT_EQ(Stored("alice").value("ClickCheck", 0), 3);  // ...and from the stored text only at the next write
  store->SetBool("GACHA_5", true);
  EXPECT_FALSE(Stored("alice").contains("ClickCheck"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(NativeDataTest, AWriteCutShortByACrashLosesNothing) {
  auto store = Open("alice");
  store->SetInt("RoleAtMain", 5);
  // What a crash during the next write leaves behind: the half-written temporary beside the stored file.
  {
    // The name ends in this process's id. The inner scope closes the stream, so the truncated text
    // is on disk before the restart reads the directory's real file.
    std::ofstream partial(engine::Prefs::FilePath() + ".tmp" + std::to_string(::getpid()));
    partial << R"({"AccountStore:alice":"{\"RoleAtM)";
  }
  Restart();
  store = Open("alice");
  EXPECT_EQ(store->GetInt("RoleAtMain", 0), 5);
  // A further write has to succeed with the leftover temporary still in place, and survive another
  // restart.
  store->SetInt("RoleAtMain", 6);
  Restart();
  EXPECT_EQ(Open("alice")->GetInt("RoleAtMain", 0), 6);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(NativeDataTest, AccountsKeepSeparateEntries) {
  auto store = Open("alice");
  store->SetInt(NativeDataManager::RoleAtMain, 4);
  store->OnReturnToLogin();
  EXPECT_EQ(store->Data, nullptr);
  EXPECT_EQ(store->preAccount, "");

  // The store variable from alice's opening is used again: it is the same manager, now holding
  // bob's data, where a new store starts with role 1 and not alice's 4.
  Open("bob");
  EXPECT_EQ(store->GetInt(NativeDataManager::RoleAtMain, 0), 1);
  store->SetWechatNewReport(true);

  // A login that changed the account without closing the store: the data stay with their own account.
  AuthProcessor::Account = "carol";
  // The value is saved under bob, whose data are loaded, although the logged-in account says
  // carol. The error log is the only sign of the mismatch, and carol gets no entry.
  store->SetInt("RoleAtMain", 9);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "本地数据串了!\n"));
  EXPECT_EQ(Stored("bob").value("RoleAtMain", 0), 9);
  EXPECT_FALSE(engine::Prefs::HasKey(NativeDataManager::StoreKey("carol")));
  store->OnReturnToLogin();

  Open("alice");
  EXPECT_EQ(store->GetInt(NativeDataManager::RoleAtMain, 0), 4);
  // The report flag was set while bob's store was open, so alice still reads it as unset.
  EXPECT_FALSE(store->GetWechatNewReport());
}

TEST_F(NativeDataTest, PauseWritesAnOpenStoreAndLeavesAClosedOneAlone) {
  auto store = Open("alice");
  store->RemoveAll();  // not written by itself
  EXPECT_EQ(Stored("alice"), Json::parse(R"({"RoleAtMain":1})"));
  store->OnApplicationPause();
  // An emptied store is saved as an empty object. The starting RoleAtMain is not put back on a
  // write, unlike when a new store is opened.
  EXPECT_EQ(Stored("alice"), Json::object());
  store->SetInt("a", 1);
  store->RemoveKey("a");
  store->OnApplicationQuit();
  EXPECT_EQ(Stored("alice"), Json::object());

  store->OnReturnToLogin();
  const std::string before = engine::Prefs::GetString(NativeDataManager::StoreKey("alice"));
  store->OnApplicationPause();
  store->OnApplicationPause();
  // One entry for each of the two pauses after closing, which shows that pausing without data is
  // reported but does not fail or write.
  EXPECT_EQ(Lines("native data manager 没有数据"), 2u);
  EXPECT_EQ(engine::Prefs::GetString(NativeDataManager::StoreKey("alice")), before);
  store->OnReturnToLogin();  // closed: nothing
  EXPECT_EQ(engine::Prefs::GetString(NativeDataManager::StoreKey("alice")), before);
}

TEST_F(NativeDataTest, PauseRegistersTheLocalNotificationsAnewWhileTheStoreIsOpen) {
  auto store = Open("alice");
  store->OnApplicationPause();  // no notification service: only the write

  auto host = engine::host::InstallTestHost();
  // A copy of the current settings is changed and handed back, so only the platform differs.
  engine::AppSettings settings = engine::app::Settings();
  settings.platform = "Android";
  engine::app::Configure(settings);
  auto sdk = SDKManager::Create(true);
  sdk->SDKParams.SDKType = SDKType::Native;
  NotificationService::Create();
  AccountDataService::Create();
  auto account = AccountDataService::gi();
  account->MaxVitality = 120;
  account->getAccountData().vitality = 80;
  game::ResourceRuleDB::Create();
  game::ResourceRuleDB::gi()->Init(nlohmann::json{{"ResourceRule", {{{"Id", 1}, {"CoolDown", 300}}}}});
  // Turns each SdkCall into a short code: a call without a payload gives its first argument alone,
  // such as 701, while 702 with a payload of type 0 gives 702/0. The order of the calls is kept.
  auto codes = [&] {
    std::vector<std::string> out;
    for (const auto& call : host->CallsNamed("SdkCall")) {
      std::string kind = call.args[0];
      if (!call.args[1].empty()) kind += "/" + std::to_string(Json::parse(call.args[1])["type"].get<int>());
      out.push_back(kind);
    }
    return out;
  };
  store->SetBool("vitality_Collect", false);
  store->OnApplicationPause();
  EXPECT_EQ(codes(), (std::vector<std::string>{"701", "702/0"}));

  // Cleared so that the next list holds only the second pause. With vitality at 120 of 120 the 702
  // call is gone, where 80 of 120 produced it.
  host->ClearCalls();
  account->getAccountData().vitality = 120;  // full already
  store->OnApplicationPause();
  EXPECT_EQ(codes(), std::vector<std::string>{"701"});

  store->OnReturnToLogin();
  host->ClearCalls();
  store->OnApplicationPause();  // closed: nothing registered
  EXPECT_TRUE(codes().empty());
}

TEST_F(NativeDataTest, CorruptTextReadsAsANewStoreAndBadValuesAsTheDefault) {
  // Nested past the bound: the store is written back and read into objects recursively.
  const std::string deep = "{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}";
  for (const std::string& text : {std::string("{\"RoleAtMain\":"), std::string("[1,2]"), std::string("7"), deep,
                                  std::string("   ")}) {
    SCOPED_TRACE(text);
    engine::Prefs::SetString(NativeDataManager::StoreKey("alice"), text);
    auto store = Open("alice");
    EXPECT_EQ(*store->Data, Json::parse(R"({"RoleAtMain":1})"));
    EXPECT_EQ(Stored("alice"), Json::parse(R"({"RoleAtMain":1})"));
    store->OnReturnToLogin();
  }
  // Five texts, four errors: truncated JSON, an array, a number and the deep nesting are reported,
  // the blank one is not.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 4u);  // the blank text is simply no store
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "alice: nested deeper than 128 levels"));

  const std::string deepRecord = std::string(200, '[') + std::string(200, ']');
  // The outer object is flat and opens normally; the faults lie in single values. Deep and Rec are
  // strings whose contents are parsed only when GetObject asks for a record, so the nesting bound
  // has to apply there as well.
  engine::Prefs::SetString(NativeDataManager::StoreKey("alice"), R"({"RoleAtMain":"abc","Notice1":5,"Big":5000000000,"Rec":"{","Deep":")" +
                                        deepRecord + R"("})");
  auto store = Open("alice");
  EXPECT_EQ(store->GetInt("RoleAtMain", -1), -1);
  // 5000000000 does not fit a 32-bit int, whose limit is 2147483647. It gives the default, not a
  // wrapped number such as 705032704.
  EXPECT_EQ(store->GetInt("Big", -1), -1);
  EXPECT_FALSE(store->GetBool("Notice1", false));
  EXPECT_EQ(store->GetObject<SignRecord>("Rec"), nullptr);
  EXPECT_EQ(store->GetObject<SignRecord>("Deep"), nullptr);
  // The four errors from the loop plus five for the bad reads above. For Notice1 the log matters
  // most, since a default of false looks the same as a value read as false.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 9u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Deep 无法读取: nested deeper than 128 levels"));
}

TEST_F(NativeDataTest, AnAccountNamedLikeADeviceSettingKeepsItsStoreApart) {
  engine::Prefs::SetInt("MUTE_STATE", 1);
  engine::Prefs::SetInt("SCREEN_QUALITY", 2);
  engine::Prefs::SetString("PlayerName", "Lumi");
  // These accounts share their names with preferences that already hold numbers or text. Saving
  // under StoreKey keeps the two apart, so neither overwrites the other.
  for (const char* name : {"MUTE_STATE", "SCREEN_QUALITY", "PlayerName"}) {
    auto store = Open(name);
    store->SetString("secret-note", "kept");
    store->OnReturnToLogin();
  }
  Restart();
  EXPECT_EQ(engine::Prefs::GetInt("MUTE_STATE", 0), 1);
  EXPECT_EQ(engine::Prefs::GetInt("SCREEN_QUALITY", 0), 2);
  EXPECT_EQ(engine::Prefs::GetString("PlayerName"), "Lumi");
  EXPECT_EQ(Open("SCREEN_QUALITY")->GetString("secret-note", ""), "kept");
  // Opening a store logs whose it is, never what it holds.
  EXPECT_EQ(Lines("secret-note"), 0u);
  EXPECT_EQ(Lines("kept"), 0u);
}

TEST_F(NativeDataTest, AStoreUnderTheBareAccountNameMovesToItsOwnKeyOnlyWhenItIsPlainlyAStore) {
  // Written under the bare name, without StoreKey. Opening the account takes the values over,
  // saves them under the account's own key and removes the old entry.
  engine::Prefs::SetString("alice", R"({"RoleAtMain":3,"Notice1":true})");
  EXPECT_EQ(Open("alice")->GetInt(NativeDataManager::RoleAtMain, 0), 3);
  EXPECT_FALSE(engine::Prefs::HasKey("alice"));
  EXPECT_EQ(Stored("alice").value("RoleAtMain", 0), 3);
  NativeDataManager::gi()->OnReturnToLogin();

  // A device setting's own value is never read as a store, nor removed.
  for (auto [name, value] : {std::pair{"LANGUAGE_STATE", "{\"lang\":1}"}, {"AppleUserIdentifier", "abc.123"}}) {
    engine::Prefs::SetString(name, value);
    auto store = Open(name);
    EXPECT_EQ(*store->Data, Json::parse(R"({"RoleAtMain":1})")) << name;
    EXPECT_EQ(engine::Prefs::GetString(name), value);
    store->OnReturnToLogin();
  }
  engine::Prefs::SetInt("MUTE_STATE", 1);
  Open("MUTE_STATE")->OnReturnToLogin();
  EXPECT_EQ(engine::Prefs::GetInt("MUTE_STATE", 0), 1);

  // A name that carries the prefix itself cannot take another account's store as its old one.
  auto bob = Open("bob");
  bob->SetInt(NativeDataManager::RoleAtMain, 8);
  bob->OnReturnToLogin();
  // This account's bare name is exactly the key of bob's store, so a lookup by bare name would
  // land on bob's data. It must start with role 1 instead of 8, and bob's entry must remain.
  auto other = Open(NativeDataManager::StoreKey("bob"));
  EXPECT_EQ(other->GetInt(NativeDataManager::RoleAtMain, 0), 1);
  other->OnReturnToLogin();
  EXPECT_EQ(Stored("bob").value("RoleAtMain", 0), 8);
}

}  // namespace
}  // namespace varel::game
