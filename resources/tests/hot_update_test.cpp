// The hot update against the stand-in host: configuration, version decision, update list, confirmation,
// files under their versioned names through the five lanes, the loaded-file list; and the settings step.
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <optional>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/assets/assets.h"
#include "engine/assets/files.h"
#include "engine/base/text.h"
#include "engine/crypto/crypto.h"
#include "engine/platform/hot_patch.h"
#include "engine/platform/prefs.h"
#include "resources/resources_joins.h"
#include "resources/tests/content_support.h"
#include "tests/support/endless_peer.h"
#include "tools/waits.h"

namespace varel::game {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;
using V = ResourceManager::VersionCheckResult;

TEST(VersionCheck, TheRulesAsGiven) {
  const struct {
    const char *local, *configured;
    V result;
  } cases[] = {
      {"1.2.3", "1.2.5", V::Need_Update}, {"1.2.5", "1.2.3", V::Undo_Update},   {"1.1.9", "1.2.0", V::Selectivity_Update},
      {"1.3.0", "1.2.5", V::Need_Update}, {"1.3.5", "1.2.5", V::Error},         {"1.2", "1.2.5", V::Not_Match},
      {"2.0.0", "1.9.9", V::Error},       {"1.2.5", "1.2.5", V::Same},          {"0.9.9", "1.0.0", V::Need_Update},
      {"0.9.9", "2.0.0", V::Enforce_Update},
  };
  // The app's first number (1 here) decides between updating and a new app.
  for (const auto& c : cases)
    EXPECT_EQ(ResourceManager::VersionCheck(c.local, c.configured), c.result) << c.local << " -> " << c.configured;
  EXPECT_EQ(ResourceManager::CompareVersion("1.10.0", "1.9.9"), 1);
  EXPECT_EQ(ResourceManager::CompareVersion("1.0.0", "1.0.0"), 0);
  EXPECT_EQ(ResourceManager::CompareVersion("1.0.0", "1.0.1"), -1);
}

class HotUpdateTest : public testing::ContentTest {
 protected:
  // Serves a configuration for `version` and an update list of `files` (name -> content).
  void Serve(const std::string& version, const std::vector<std::pair<std::string, std::string>>& files, int ver = 1) {
    WriteFile(hostRoot + "/NetAssets/AndroidConfig.json",
              R"({"state": 1, "version": ")" + version + R"(", "downLoadUrl": "", "packages": [{"path": ["ResUpdate.v)" +
                  version + R"(.json"]}]})");
    ResList list;
    for (const auto& [name, bytes] : files) {
      ResInfo info;
      info.ver = ver;
      info.resType = 2;
      info.packageVer = "9.0.0";  // newer than the app: the package does not carry it
      info.md5 = engine::ToUpper(Md5(bytes));  // the comparison ignores case
      info.len = static_cast<int64_t>(bytes.size());
      list.Set(name, info);
      WriteFile(HostPackage() + manager->GetNeedLoadRes({name, info}), bytes);
    }
    WriteFile(HostPackage() + "ResUpdate.v" + version + ".json", list.Dump());
  }
  struct Run {
    bool done = false;
    std::shared_ptr<std::vector<ResPair>> needed;
    int loaded = 0;
  };
  std::shared_ptr<Run> Start() {
    auto run = std::make_shared<Run>();
    manager->LoadCDNConfig({}, ResourceManager::HotCompletedHandler([run](std::shared_ptr<std::vector<ResPair>> n, int l) {
                             run->done = true;
                             run->needed = n;
                             run->loaded = l;
                           }));
    return run;
  }
  static std::vector<std::pair<std::string, std::string>> Files(int count) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < count; ++i)
      files.emplace_back("Config/T" + std::to_string(i) + ".json", "content " + std::to_string(i));
    return files;
  }
};

TEST_F(HotUpdateTest, EndToEndFilesLandUnderTheirVersionedNamesAndAreRecorded) {
  Serve("1.0.1", Files(7));
  auto run = Start();
  ASSERT_TRUE(StepUntil([&] { return run->done; }));
  ASSERT_TRUE(run->needed);
  EXPECT_EQ(run->needed->size(), 7u);
  EXPECT_EQ(run->loaded, 7);
  ASSERT_EQ(confirms.size(), 1u) << "the download was confirmed first: " << confirms.back();
  EXPECT_EQ(confirms[0], "游戏需要下载M资源,是否下载");
  for (const auto& [name, bytes] : Files(7)) {
    const std::string versioned = name.substr(0, name.size() - 5) + ".v_1.json";
    EXPECT_EQ(ReadFile(ResourceManager::PERSISTENT_HEADER + "NetAssets/" + versioned), bytes) << name;
  }
  const ResList recorded = ResList::Parse(ReadFile(ResourceManager::PERSISTENT_HEADER + "ResLoadedInfo.json"));
  EXPECT_EQ(recorded.size(), 7u);
  EXPECT_TRUE(fs::exists(ResourceManager::PERSISTENT_HEADER + "AndroidConfig.json"));
  EXPECT_TRUE(manager->hotUpdate);
  // Later loads read the cache.
  auto* text = manager->LoadResources<engine::TextAsset>("Config/T3.json");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "content 3");

  // The next start finds nothing new: no question, nothing downloaded.
  confirms.clear();
  host->ClearLog();
  auto again = Start();
  ASSERT_TRUE(StepUntil([&] { return again->done; }));
  EXPECT_EQ(again->loaded, -1);
  EXPECT_TRUE(confirms.empty());
}

TEST_F(HotUpdateTest, AFileWithTheWrongBytesIsDeletedAndRetriedAfterTheConfirmation) {
  Serve("1.0.1", Files(2));
  host->SetFault("/NetAssets/Packages/Android/NetAssets/Config/T1.v_1.json", tools::ContentHost::Fault::WrongBytes);
  autoConfirm = false;
  auto run = Start();
  ASSERT_TRUE(StepUntil([&] { return pendingOk && confirms.size() == 1; }));
  auto ok = pendingOk;
  pendingOk = {};
  ok();  // the download itself
  ASSERT_TRUE(StepUntil([&] { return confirms.size() == 2; }));
  EXPECT_EQ(confirms[1], "网络异常,是否重试");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "下载的文件 md5 异常:Config/T1.json"));
  EXPECT_FALSE(fs::exists(ResourceManager::PERSISTENT_HEADER + "NetAssets/Config/T1.v_1.json"));
  EXPECT_FALSE(run->done);

  host->SetFault("/NetAssets/Packages/Android/NetAssets/Config/T1.v_1.json", tools::ContentHost::Fault::None);
  ok = pendingOk;
  ok();
  ASSERT_TRUE(StepUntil([&] { return run->done; }));
  EXPECT_EQ(run->loaded, 2);
  EXPECT_EQ(ReadFile(ResourceManager::PERSISTENT_HEADER + "NetAssets/Config/T1.v_1.json"), "content 1");
}

TEST_F(HotUpdateTest, OffMeansNoDownloadAndNoCache) {
  WriteFile(hostRoot + "/NetAssets/AndroidConfig.json", R"({"state": 0, "version": "1.0.1", "packages": []})");
  auto run = Start();
  ASSERT_TRUE(StepUntil([&] { return run->done; }));
  EXPECT_EQ(run->loaded, -1);
  EXPECT_FALSE(manager->hotUpdate);
  // A local copy with localFix: the host is not asked.
  WriteFile(ResourceManager::PERSISTENT_HEADER + "AndroidConfig.json",
            R"({"state": 0, "localFix": 1, "version": "1.0.1", "packages": []})");
  host->ClearLog();
  auto fixed = Start();
  ASSERT_TRUE(StepUntil([&] { return fixed->done; }));
  EXPECT_TRUE(host->Log().empty());
}

TEST_F(HotUpdateTest, UpdateListNamesThatLeaveTheCacheAreRefused) {
  Serve("1.0.1", Files(1));
  ResList list = ResList::Parse(ReadFile(HostPackage() + "ResUpdate.v1.0.1.json"));
  ResInfo bad = list.entries().front().second;
  for (const char* name : {"../../escape.json", "/abs.json", "a/../../b.json"}) list.Set(name, bad);
  WriteFile(HostPackage() + "ResUpdate.v1.0.1.json", list.Dump());
  auto run = Start();
  ASSERT_TRUE(StepUntil([&] { return run->done; }));
  EXPECT_EQ(run->loaded, 1) << "the lanes still end";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Refused a resource name that leaves the cache: ../../escape.json"));
  EXPECT_FALSE(fs::exists(ResourceManager::PERSISTENT_PATH + "/escape.json"));
  EXPECT_FALSE(fs::exists(DataPath() + "/escape.json"));
}

TEST_F(HotUpdateTest, SizesAndTheConsentWheneverAnyFileIsLeft) {
  manager->localResLoadedInfo = std::make_shared<ResList>();
  std::vector<ResPair> pairs;
  for (int i = 0; i < 5; ++i) {
    ResInfo info;
    info.md5 = "m" + std::to_string(i);
    info.len = 1234567;
    pairs.emplace_back("F" + std::to_string(i), info);
    if (i < 3) manager->localResLoadedInfo->Set(pairs.back().first, info);  // three already here
  }
  // Three loaded, two left: still asked for (the two files' size).
  std::vector<ResPair> left = pairs;
  EXPECT_FLOAT_EQ(manager->GetLoadTotalSize(left), 2.4f);
  EXPECT_EQ(left.size(), 2u);
  EXPECT_FLOAT_EQ(manager->GetHotFileSize(ResourceManager::TOTAL_SIZE), 5 * 1.234567f);
  std::vector<ResPair> small{{"S", ResInfo{-1, "", 2, "x", 40000}}};
  EXPECT_FLOAT_EQ(manager->GetLoadTotalSize(small), 0.1f);
  std::vector<ResPair> none{pairs[0]};
  EXPECT_FLOAT_EQ(manager->GetLoadTotalSize(none), 0.0f);
}

TEST_F(HotUpdateTest, StoppingOnDemandLoadsDropsOnlyThatRunsEntries) {
  manager->localResLoadedInfo = std::make_shared<ResList>();
  ResInfo info;
  info.md5 = "x";
  info.len = 10;
  info.ver = 1;
  WriteFile(HostPackage() + "NetAssets/A.v_1.json", "0123456789");
  host->SetFault("/NetAssets/Packages/Android/NetAssets/A.v_1.json", tools::ContentHost::Fault::Stall);
  auto other = std::make_shared<game::LoadResource>();
  manager->prepLoad["someone else's"] = other;
  manager->localResUpdateInfo.Set("A.json", info);
  WriteFile(ResourceManager::PERSISTENT_HEADER + "ResUpdate.v.json", manager->localResUpdateInfo.Dump());
  bool started = false;
  manager->LoadNetRes({"A.json"}, CallBack<float, CallBack<>>([&](float, CallBack<> start) {
                        started = true;
                        start();
                      }),
                      {}, {});
  EXPECT_TRUE(started);
  EXPECT_EQ(manager->prepLoad.size(), 2u);
  manager->StopLoadNetRes();
  EXPECT_EQ(manager->prepLoad.size(), 1u);
  EXPECT_TRUE(manager->prepLoad.count("someone else's"));
}

TEST_F(HotUpdateTest, TheSettingsStepTakesTheLocalFileElseTheHostsEntry) {
  auto settings = GameSetting::gi();
  bool done = false;
  // The host's file: state 1 without "serverType" gives 1, an empty ip keeps the built-in one.
  settings->ip = "10.0.0.1";
  settings->serverType = 7;
  WriteFile(hostRoot + "/NetAssets/Settings/" + engine::app::Version() + "/GameSetting.cch_0.json",
            R"({"setting": {"android": {"state": 1, "gameSetting": {"ip": "", "port": 4100, "NET_ASSETS": "Other"}}}})");
  manager->LoadGameSetting(CallBack<>([&] { done = true; }));
  ASSERT_TRUE(StepUntil([&] { return done; }));
  EXPECT_EQ(settings->ip, "10.0.0.1");
  EXPECT_EQ(settings->port, 4100u);
  EXPECT_EQ(settings->serverType, 1);
  EXPECT_EQ(ResourceManager::NET_ASSETS, "Other") << "the roots were rebuilt";

  // A local override wins, key by key; "serverType": 0 counts.
  WriteFile(ResourceManager::PERSISTENT_HEADER + "GameSetting.json", R"({"port": 0, "serverType": 0, "ip": "1.2.3.4"})");
  done = false;
  manager->LoadGameSetting(CallBack<>([&] { done = true; }));
  EXPECT_TRUE(done);
  EXPECT_EQ(settings->port, 4100u);
  EXPECT_EQ(settings->serverType, 0);
  EXPECT_EQ(settings->ip, "1.2.3.4");

  // An unreadable source asks to retry instead of going on.
  WriteFile(ResourceManager::PERSISTENT_HEADER + "GameSetting.json", "");
  done = false;
  autoConfirm = false;
  manager->LoadGameSetting(CallBack<>([&] { done = true; }));
  EXPECT_FALSE(done);
  EXPECT_EQ(confirms.back(), "网络异常,是否重试");
}

// The settings are the content host's: a CDN_ADDRESS of another scheme would have the hot update read local
// files (file://) or fail every request at once, so the whole file is refused, naming the setting, and the
// step asks to retry as for any unusable file; nothing of it is applied.
TEST_F(HotUpdateTest, TheSettingsStepTakesOnlyAnHttpContentHost) {
  auto settings = GameSetting::gi();
  const std::string builtInHost = settings->CDN_ADDRESS;
  const std::string hostFile = hostRoot + "/NetAssets/Settings/" + engine::app::Version() + "/GameSetting.cch_0.json";
  const std::string localFile = ResourceManager::PERSISTENT_HEADER + "GameSetting.json";
  autoConfirm = false;
  for (const bool local : {false, true}) {
    for (const char* address : {"file:///etc", "ftp://cdn.example", "jar:file:///x.apk!/", "cdn.example", " file://x", "  "}) {
      SCOPED_TRACE(std::string(local ? "local file, " : "host's file, ") + address);
      const std::string values = R"("CDN_ADDRESS": ")" + std::string(address) + R"(", "ip": "9.9.9.9")";
      if (local)
        WriteFile(localFile, "{" + values + "}");
      else
        WriteFile(hostFile, R"({"setting": {"android": {"state": 1, "gameSetting": {)" + values + "}}}}");
      confirms.clear();
      bool done = false;
      manager->LoadGameSetting(CallBack<>([&] { done = true; }));
      ASSERT_TRUE(StepUntil([&] { return !confirms.empty(); }));
      EXPECT_EQ(confirms.back(), "网络异常,是否重试");
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                               "\"CDN_ADDRESS\" must be an http(s) address, not '" + std::string(address) + "'"));
      EXPECT_FALSE(done);
      EXPECT_EQ(settings->CDN_ADDRESS, builtInHost);
      EXPECT_NE(settings->ip, "9.9.9.9");
    }
    fs::remove(localFile);
  }
  // An https host is taken.
  WriteFile(hostFile, R"({"setting": {"android": {"state": 1, "gameSetting": {"CDN_ADDRESS": "https://cdn.example"}}}})");
  bool done = false;
  manager->LoadGameSetting(CallBack<>([&] { done = true; }));
  ASSERT_TRUE(StepUntil([&] { return done; }));
  EXPECT_EQ(ResourceManager::CDN_ADDRESS, "https://cdn.example/NetAssets/");
}

// Numbers the content host may send where the settings and the configuration hold an int: none is cast (a
// cast of 2^63 or 1e300 stopped the sanitizer build at once, and the run build read INT_MIN and turned the
// hot update off); each is refused with its file and key as an unusable file is.
constexpr const char* kNoInts[] = {"9223372036854775808", "1e300", "-1e300", "2147483648", "-2147483649",
                                   "1.5", "\"7\"", "true"};

TEST(HotUpdateConfig, AStateOrLocalFixThatIsNoIntIsRefusedWithItsKey) {
  for (const char* key : {"state", "localFix"})
    for (const char* value : kNoInts) {
      SCOPED_TRACE(std::string(key) + " " + value);
      const std::string text = fmt::format(R"({{"{}": {}, "version": "1.0.1"}})", key, value);
      try {
        HotUpdateConfig::Parse(text);
        ADD_FAILURE() << "read";
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(fmt::format("\"{}\": ", key)), std::string::npos) << e.what();
      }
    }
  EXPECT_EQ(HotUpdateConfig::Parse(R"({"state": 1.0, "localFix": 0})").state, 1) << "a whole float is an int";
  EXPECT_EQ(HotUpdateConfig::Parse(R"({"state": -2147483648})").state, INT32_MIN);
}

TEST_F(HotUpdateTest, AHostsConfigurationWithNoIntIsRefusedWithTheLineAndALocalOneIsPassedOver) {
  autoConfirm = false;
  for (const char* value : {"9223372036854775808", "1e300", "2147483648", "\"7\""}) {
    SCOPED_TRACE(value);
    WriteFile(hostRoot + "/NetAssets/AndroidConfig.json",
              std::string(R"({"state": )") + value + R"(, "version": "1.0.1", "packages": []})");
    confirms.clear();
    auto run = Start();
    ASSERT_TRUE(StepUntil([&] { return !confirms.empty(); }));
    EXPECT_EQ(confirms.back(), "网络配置异常");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "load cdn config failed. AndroidConfig.json: \"state\": "));
    EXPECT_FALSE(run->done);
  }
  // A kept copy with such a localFix is unreadable: the start asks the host, and goes on with its answer.
  autoConfirm = true;
  WriteFile(hostRoot + "/NetAssets/AndroidConfig.json", R"({"state": 0, "version": "1.0.1", "packages": []})");
  WriteFile(ResourceManager::PERSISTENT_HEADER + "AndroidConfig.json",
            R"({"state": 1, "localFix": 1e300, "version": "1.0.1", "packages": []})");
  host->ClearLog();
  auto run = Start();
  ASSERT_TRUE(StepUntil([&] { return run->done; }));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "local hotupdateconfig is unreadable: AndroidConfig.json: \"localFix\": "));
  EXPECT_FALSE(host->Log().empty()) << "the host was asked";
  EXPECT_FALSE(manager->hotUpdate);
}

TEST_F(HotUpdateTest, TheSettingsStepRefusesANumberThatIsNoIntWithItsFileAndKey) {
  auto settings = GameSetting::gi();
  const std::string hostFile = hostRoot + "/NetAssets/Settings/" + engine::app::Version() + "/GameSetting.cch_0.json";
  const std::string localFile = ResourceManager::PERSISTENT_HEADER + "GameSetting.json";
  settings->port = 4100;
  settings->serverType = 3;
  autoConfirm = false;
  std::vector<std::string> values(std::begin(kNoInts), std::end(kNoInts));
  values.push_back("65536");  // a port past 65535 names no port; as a serverType it is taken, below
  for (const bool local : {false, true})
    for (const char* key : {"state", "port", "serverType"})
      for (const std::string& value : values) {
        if (local && std::string(key) == "state") continue;  // the local file has no switch
        if (value == "65536" && std::string(key) != "port") continue;
        SCOPED_TRACE(std::string(local ? "local " : "host's ") + key + " " + value);
        const std::string member = fmt::format(R"("{}": {})", key, value);
        if (local) {
          WriteFile(localFile, "{" + member + R"(, "ip": "9.9.9.9"})");
        } else {
          const std::string state = std::string(key) == "state" ? member : R"("state": 1)";
          const std::string inner = std::string(key) == "state" ? R"("ip": "9.9.9.9")" : member + R"(, "ip": "9.9.9.9")";
          WriteFile(hostFile, R"({"setting": {"android": {)" + state + R"(, "gameSetting": {)" + inner + "}}}}");
        }
        confirms.clear();
        bool done = false;
        manager->LoadGameSetting(CallBack<>([&] { done = true; }));
        ASSERT_TRUE(StepUntil([&] { return !confirms.empty(); }));
        EXPECT_EQ(confirms.back(), "网络异常,是否重试");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string(local ? "GameSetting.json" : "GameSetting.cch_0.json") +
                                                              ": \"" + key + "\": "));
        EXPECT_FALSE(done);
        EXPECT_EQ(settings->port, 4100u);
        EXPECT_EQ(settings->serverType, 3);
        EXPECT_NE(settings->ip, "9.9.9.9") << "nothing of the file is applied";
      }
  fs::remove(localFile);
  // At the edges of their ranges both are taken.
  WriteFile(hostFile, R"({"setting": {"android": {"state": 1.0, "gameSetting": {"port": 65535, "serverType": -2147483648}}}})");
  bool done = false;
  manager->LoadGameSetting(CallBack<>([&] { done = true; }));
  ASSERT_TRUE(StepUntil([&] { return done; }));
  EXPECT_EQ(settings->port, 65535u);
  EXPECT_EQ(settings->serverType, INT32_MIN);
}

// The update list and the loaded-file list were read by inserting every entry after a search of those before
// it: a list of 300,000 entries held the main loop for minutes. They are read, gone through and written in
// linear time, the update list's new entries after the stored ones, each list in its own order.
TEST_F(HotUpdateTest, LongListsAreReadAndRecordedInLinearTimeInTheirOrder) {
  constexpr int kCount = 30000;
  auto nameOf = [](const char* folder, int i) {
    return std::string(folder) + std::to_string(static_cast<int64_t>(i) * 7919 % kCount) + ".json";
  };
  Serve("1.0.1", {});
  ResList update, stored;
  ResInfo info;
  info.ver = 1;
  info.resType = 2;  // the app package carries each (no packageVer): recorded as loaded, not downloaded
  info.md5 = "0123456789abcdef0123456789abcdef";
  for (int i = 0; i < kCount; ++i) {
    update.Set(nameOf("Config/U", i), info);
    stored.Set(nameOf("Config/S", i), info);
  }
  WriteFile(HostPackage() + "ResUpdate.v1.0.1.json", update.Dump());
  WriteFile(ResourceManager::PERSISTENT_HEADER + "ResLoadedInfo.json", stored.Dump());
  const auto start = std::chrono::steady_clock::now();
  auto run = Start();
  ASSERT_TRUE(StepUntil([&] { return run->done; }, 120));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // It ends: the reading by insertion held the loop for minutes.
  EXPECT_LT(seconds, std::chrono::duration<double>(varel::testing::kMustCome).count());
  EXPECT_EQ(run->loaded, -1) << "nothing to download";
  EXPECT_TRUE(log.Contains("没有需要加载的热更包。"));
  const ResList recorded =
      ResList::Parse(engine::files::ReadAllText(ResourceManager::PERSISTENT_HEADER + "ResLoadedInfo.json"));
  ASSERT_EQ(recorded.size(), 2u * kCount);
  for (int i : {0, 1, 777, kCount - 1}) {
    EXPECT_EQ(recorded.entries()[i].first, nameOf("Config/S", i));
    EXPECT_EQ(recorded.entries()[kCount + i].first, nameOf("Config/U", i));
  }
}

TEST_F(HotUpdateTest, TheGamePatchIsAppliedOnlyWithAGoodSignatureAndDeletedOtherwise) {
  std::array<uint8_t, 32> seed{};
  for (size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<uint8_t>(i * 3 + 5);
  std::string hex;
  for (uint8_t b : engine::crypto::Ed25519PublicKey(seed)) hex += fmt::format("{:02x}", b);
  GameSetting::gi()->patchPublicKey = hex;
  auto sign = [&](const std::string& bytes) {
    auto sig = engine::crypto::SignEd25519(seed, bytes);
    return engine::crypto::Base64Encode(std::span<const uint8_t>(sig));
  };
  const std::string key = ResourceManager::GamePatchKey();
  const struct {
    const char* name;
    std::string patch, signature;
    bool loaded;
  } cases[] = {
      {"signed for other bytes", "patch bytes", sign("other"), false},
      {"unsigned", "patch bytes", "", false},
      {"signed", "patch bytes", sign("patch bytes"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = engine::hotpatch::Loaded().size();
    manager->hotUpdate = true;
    manager->hotUpdateConfig = HotUpdateConfig{};
    manager->localResUpdateInfo.Clear();
    ResInfo info;
    info.ver = 2;
    manager->localResUpdateInfo.Set(key, info);
    const std::string path = ResourceManager::PERSISTENT_HEADER + manager->GetNeedLoadRes({key, info});
    WriteFile(path, c.patch);
    if (!c.signature.empty()) {
      manager->localResUpdateInfo.Set(key + ".sig", info);
      WriteFile(ResourceManager::PERSISTENT_HEADER + manager->GetNeedLoadRes({key + ".sig", info}), c.signature);
    }
    bool done = false;
    manager->HotFix(CallBack<>([&] { done = true; }));
    EXPECT_TRUE(done);
    EXPECT_EQ(engine::hotpatch::Loaded().size() > before, c.loaded);
    EXPECT_EQ(fs::exists(path), c.loaded) << "a refused patch is deleted";
  }
  // Hot update off: nothing is looked at.
  manager->hotUpdate = false;
  bool done = false;
  manager->HotFix(CallBack<>([&] { done = true; }));
  EXPECT_TRUE(done);
}

TEST_F(HotUpdateTest, ALaneThatMeetsAFileInFlightElsewhereGoesOnAndTheRunEnds) {
  manager->localResLoadedInfo = std::make_shared<ResList>();
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) {  // lanes of 2, 1, 1, 1, 1 files
    const std::string bytes = "on demand " + std::to_string(i);
    ResInfo info;
    info.ver = 1;
    info.md5 = Md5(bytes);
    info.len = static_cast<int64_t>(bytes.size());
    names.push_back("OnDemand/F" + std::to_string(i) + ".json");
    manager->localResUpdateInfo.Set(names.back(), info);
    WriteFile(HostPackage() + manager->GetNeedLoadRes({names.back(), info}), bytes);
  }
  WriteFile(ResourceManager::PERSISTENT_HEADER + "ResUpdate.v.json", manager->localResUpdateInfo.Dump());
  // The first file of lane 0 is being fetched by someone else.
  const ResPair first{names[0], *manager->localResUpdateInfo.Find(names[0])};
  manager->prepLoad[manager->NetResUrl(first)] = std::make_shared<game::LoadResource>();
  bool done = false;
  int loaded = -1;
  manager->LoadNetRes(names, CallBack<float, CallBack<>>([](float, CallBack<> start) { start(); }), {},
                      ResourceManager::HotCompletedHandler([&](std::shared_ptr<std::vector<ResPair>>, int n) {
                        done = true;
                        loaded = n;
                      }));
  ASSERT_TRUE(StepUntil([&] { return done; }));
  EXPECT_EQ(loaded, 5);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "同时加载了一样的更新包."));
  EXPECT_TRUE(fs::exists(ResourceManager::PERSISTENT_HEADER + "NetAssets/OnDemand/F5.v_1.json"));
}

// A disk that does not take the update's files: full (a disk of 16 KiB of the test thread's own, where the
// system lets a test mount one), or refusing a file past 64 KiB (the process's file-size limit).
class FullDiskTest : public HotUpdateTest {
 protected:
  void TearDown() override {
    if (mounted) ::umount2(mounted->c_str(), MNT_DETACH);
    ::setrlimit(RLIMIT_FSIZE, &savedLimit);
    std::signal(SIGXFSZ, SIG_DFL);
    HotUpdateTest::TearDown();
  }
  // The mount is seen by this thread alone, which is the one that writes the downloads.
  bool MountSmallDisk(const std::string& folder) {
    fs::create_directories(folder);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0)
      return false;
    mounted = folder;
    return true;
  }
  void LimitFileSize() {
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of the process
    rlimit limit = savedLimit;
    limit.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }

  // The update of two lanes' worth of files too big for either disk: one notice, naming a full disk as such,
  // whose button ends the game, and no network retry.
  void ExpectTheDiskNamed(bool full) {
    Serve("1.0.1", {{"Config/Big0.json", std::string(200000, '0')}, {"Config/Big1.json", std::string(200000, '1')}});
    if (!full) {
      LimitFileSize();
    } else if (!MountSmallDisk(ResourceManager::PERSISTENT_HEADER + "NetAssets")) {
      GTEST_SKIP() << "no disk of its own can be mounted here";
    }
    std::vector<std::string> notices;
    int quits = 0;
    varel::testing::JoinReplacements replaced;
    replaced.Replace(ResourcesJoins::Get().notice, [&](const std::string& tips, CallBack<> ok) {
      notices.push_back(tips);
      ok();
    });
    replaced.Replace(ResourcesJoins::Get().quit, [&] { ++quits; });
    auto run = Start();
    ASSERT_TRUE(StepUntil([&] { return !notices.empty(); }));
    for (int i = 0; i < 100; ++i) driver.Step();  // time for any retry the lanes would ask
    EXPECT_FALSE(run->done);
    EXPECT_EQ(notices, std::vector<std::string>{full ? "存储空间不足，无法保存游戏资源。请清理存储空间后重新启动游戏。"
                                                     : "无法保存游戏资源，请检查存储后重新启动游戏。"});
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(std::count(confirms.begin(), confirms.end(), "网络异常,是否重试"), 0);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "网络异常"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, full ? "No space left on device" : "File too large"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Config/Big"));
  }

  rlimit savedLimit = [] {
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    return r;
  }();
  std::optional<std::string> mounted;
};

TEST_F(FullDiskTest, AFullDiskIsNamedAndAsksNoNetworkRetry) { ExpectTheDiskNamed(true); }

TEST_F(FullDiskTest, AFileTheDiskRefusesAsksNoNetworkRetryEither) { ExpectTheDiskNamed(false); }

// A content host whose answer never ends costs the client at most what that file's kind may hold: the game
// settings, the hot-update configuration and the update list each fail at their cap as a broken connection
// does and ask to retry, leaving nothing half-written behind.
TEST_F(HotUpdateTest, AnAnswerThatNeverEndsFailsAtItsKindsCapAndAsksToRetry) {
  varel::testing::EndlessPeer endless;
  autoConfirm = false;
  const struct {
    const char* name;
    std::function<void()> start;
    const char* retry;
  } cases[] = {
      {"the game settings",
       [&] {
         GameSetting::gi()->CDN_ADDRESS = endless.Url("");
         manager->LoadGameSetting({});
       },
       "网络异常,是否重试"},
      {"the hot-update configuration",
       [&] {
         ResourceManager::CDN_ADDRESS = endless.Url("/NetAssets/");
         Start();
       },
       "网络配置异常"},
      {"the update list",
       [&] {
         ResourceManager::CDN_ADDRESS = endless.Url("/NetAssets/");
         manager->hotUpdate = true;
         manager->hotUpdateConfig = HotUpdateConfig{1, 0, "1.0.1", "", {{"ResUpdate.v1.0.1.json"}}};
         manager->LoadHandler("AndroidConfig.json", {}, {});
       },
       "网络异常,是否重试"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    confirms.clear();
    log.Clear();
    c.start();
    ASSERT_TRUE(StepUntil([&] { return !confirms.empty(); }));
    EXPECT_EQ(confirms, std::vector<std::string>{c.retry});
    EXPECT_TRUE(log.Contains("answer too large"));
    for (const auto& entry : fs::recursive_directory_iterator(ResourceManager::PERSISTENT_PATH))
      EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    EXPECT_FALSE(fs::exists(ResourceManager::PERSISTENT_HEADER + "ResUpdate.v1.0.1.json"));
  }
}

// The lists and settings the data folder keeps are read only up to what their kind may hold, and only when
// they are regular files: a huge file (6 GB, sparse), a FIFO (read without blocking), a folder or a link to
// nothing in their place is unreadable, said so, and the step goes on as with any unreadable file, never as
// with a missing one.
TEST_F(HotUpdateTest, AnythingButAFileOfItsSizeInPlaceOfAListOrSettingsIsUnreadable) {
  autoConfirm = false;
  auto handle = [&] {
    manager->hotUpdateConfig = HotUpdateConfig{1, 0, "1.0.1", "", {{"ResUpdate.v1.0.1.json"}}};
    manager->hotUpdate = true;
    manager->LoadHandler("AndroidConfig.json", {}, {});
  };
  const struct {
    const char* file;
    std::function<void()> read;
    const char* logged;
    uint64_t cap;
  } cases[] = {
      {"AndroidConfig.json", [&] { Start(); }, "local hotupdateconfig is unreadable", ContentCap::kSettings},
      {"GameSetting.json", [&] { manager->LoadGameSetting({}); }, "load net game setting exception",
       ContentCap::kSettings},
      {"ResUpdate.v1.0.1.json", handle, "ResUpdate.v1.0.1.json is unreadable", ContentCap::kFileList},
      {"ResLoadedInfo.json", handle, "ResLoadedInfo.json is unreadable", ContentCap::kFileList},
  };
  const struct {
    const char* kind;
    std::function<void(const std::string&)> plant;
    std::string reason;  // empty: the kind's cap
  } plants[] = {
      {"huge",
       [](const std::string& p) {
         WriteFile(p, "{}");
         ASSERT_EQ(::truncate(p.c_str(), off_t{6} << 30), 0);
       },
       ""},
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "it is a FIFO, not a regular file"},
      {"folder", [](const std::string& p) { fs::create_directories(p); }, "Is a directory"},
      {"link to nothing", [](const std::string& p) { fs::create_symlink(p + ".gone", p); },
       "No such file or directory"},
  };
  for (const auto& c : cases) {
    for (const auto& plant : plants) {
      SCOPED_TRACE(std::string(c.file) + ", " + plant.kind);
      const std::string path = ResourceManager::PERSISTENT_HEADER + c.file;
      plant.plant(path);
      const std::string reason =
          plant.reason.empty() ? "it is larger than " + std::to_string(c.cap) + " bytes" : plant.reason;
      log.Clear();
      c.read();
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, reason));
      manager->StopDownloads();
      fs::remove_all(path);
    }
  }
}

// A folder in place of a file the update replaces by a rename (the update list and a file it names, both
// downloads; the loaded-file list and the update config, which the client keeps) stops no start: it is kept
// aside as it was, said once, and the update goes on to its end; the next start finds nothing left to do.
TEST_F(HotUpdateTest, AFolderWhereTheUpdateWritesIsKeptAsideAndTheUpdateGoesOn) {
  Serve("1.0.1", Files(3));
  const std::string header = ResourceManager::PERSISTENT_HEADER;
  const char* const written[] = {"ResUpdate.v1.0.1.json", "NetAssets/Config/T1.v_1.json", "ResLoadedInfo.json",
                                 "AndroidConfig.json"};
  for (const char* file : written) {
    SCOPED_TRACE(file);
    for (const char* other : written) {
      fs::remove_all(header + other);
      fs::remove_all(header + other + ".corrupt");
    }
    const std::string path = header + file;
    WriteFile(path + "/inside", "kept");
    log.Clear();
    auto run = Start();
    ASSERT_TRUE(StepUntil([&] { return run->done; }));
    EXPECT_EQ(run->loaded, 3);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(ReadFile(path + ".corrupt/inside"), "kept");
    const std::string said = path + " was a directory, not a regular file: kept aside as " + path + ".corrupt";
    const auto entries = log.Entries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [&](const engine::LogEntry& e) { return e.text.find("kept aside") != std::string::npos; }),
              1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, said));
    EXPECT_FALSE(log.Contains("cannot be kept"));
    EXPECT_FALSE(log.Contains("not written"));
    EXPECT_EQ(ResList::Parse(ReadFile(header + "ResLoadedInfo.json")).size(), 3u);

    auto again = Start();
    ASSERT_TRUE(StepUntil([&] { return again->done; }));
    EXPECT_EQ(again->loaded, -1);
  }
}

// A repair (the login screen's) while the update list and another downloader's file stream in: both stop
// before the folder goes, so nothing fails, nothing is logged as wrong, and nothing is written back.
TEST_F(HotUpdateTest, ARepairStopsTheDownloadsUnderWayBeforeItRemovesTheirFolder) {
  varel::testing::EndlessPeer endless;
  ResourceManager::CDN_ADDRESS = endless.Url("/NetAssets/");
  manager->hotUpdate = true;
  manager->hotUpdateConfig = HotUpdateConfig{1, 0, "1.0.1", "", {{"ResUpdate.v1.0.1.json"}}};
  int called = 0;
  manager->LoadHandler(
      "AndroidConfig.json", {},
      ResourceManager::HotCompletedHandler([&](std::shared_ptr<std::vector<ResPair>>, int) { ++called; }));
  // The game manager's downloader, as the start-up's code patch uses.
  auto* gameManager = engine::GameObject::Create("GameManager", true);
  auto* other = gameManager->AddComponent<HttpDownLoad>();
  const std::string patchFolder = ResourceManager::PERSISTENT_HEADER + "NetAssets/Patch/Pre/";
  other->Load(endless.Url("/NetAssets/P.bytes"), patchFolder, true, {}, CallBack<>([&] { ++called; }),
              CallBack<>([&] { ++called; }));
  const std::string listTemp = ResourceManager::PERSISTENT_HEADER + "ResUpdate.v1.0.1.json.tmp";
  ASSERT_TRUE(StepUntil([&] { return fs::exists(listTemp) && fs::exists(patchFolder + "P.bytes.tmp"); }));
  engine::Prefs::SetInt(ResourceManager::ALL_RES_LOADED, 1);
  log.Clear();

  ResourceManager::RepairDownloadCache();
  EXPECT_FALSE(fs::exists(ResourceManager::PERSISTENT_HEADER));
  // Past the update list's retry wait and any write still on its way.
  for (int i = 0; i < 100; ++i) {
    driver.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const uint64_t sent = endless.Sent();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(endless.Sent(), sent) << "the connections were closed";
  EXPECT_FALSE(fs::exists(ResourceManager::PERSISTENT_HEADER)) << "nothing written back into the folder";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
  EXPECT_EQ(called, 0);
  EXPECT_TRUE(confirms.empty()) << confirms.front();
  EXPECT_FALSE(manager->httpLoad->IsLoading(ResourceManager::CDN_ADDRESS + "Packages/Android/ResUpdate.v1.0.1.json"));
  EXPECT_FALSE(other->IsLoading(endless.Url("/NetAssets/P.bytes")));
  EXPECT_EQ(engine::Prefs::GetInt(ResourceManager::ALL_RES_LOADED), 0);
}

TEST_F(HotUpdateTest, TheNewAppLinkOpensOnlyWebAndStoreAddresses) {
  std::vector<std::string> opened;
  varel::testing::JoinReplacements replaced;
  replaced.Replace(ResourcesJoins::Get().notice, [](const std::string&, CallBack<> ok) { ok(); });
  replaced.Replace(ResourcesJoins::Get().openUrl, [&](const std::string& url) { opened.push_back(url); });
  replaced.Replace(ResourcesJoins::Get().quit, [] {});
  for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "https://store.example/varel"}) {
    // The app (1.x) is too old for resources 2.0.0: the store popup.
    WriteFile(hostRoot + "/NetAssets/AndroidConfig.json",
              std::string(R"({"state": 1, "version": "2.0.0", "downLoadUrl": "0|)") + link + R"(", "packages": []})");
    manager->LoadCDNConfig({}, {});
    ASSERT_TRUE(StepUntil([&] { return log.Contains("open url:" + std::string(link)); }));
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/varel"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Not opened, not a web or store link: file:///etc/passwd"));
}

}  // namespace
}  // namespace varel::game
