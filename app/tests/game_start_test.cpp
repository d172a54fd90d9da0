#include "app/start/game_start.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <set>
#include <thread>

#include "account/sdk_manager.h"
#include "app/module/module_manager.h"
#include "app/start/battle_hooks.h"
#include "app/start/crash_report_manager.h"
#include "app/start/service_manager.h"
#include "core/timer_manager.h"
#include "core/utils/helpers.h"
#include "engine/assets/assets.h"
#include "engine/assets/files.h"
#include "engine/base/join.h"
#include "engine/crypto/crypto.h"
#include "engine/platform/device.h"
#include "engine/platform/hot_patch.h"
#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "frame/local/native_data_manager.h"
#include "frame/prefs/game_prefs.h"
#include "frame/scene/scene_transition.h"
#include "game/battle/battle_service.h"
#include "net/game_tcp_client.h"
#include "resources/game_setting.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/loopback.h"
#include "tools/replace_join.h"
#include "tools/waits.h"
#include "ui/widgets/notch_fitler.h"

namespace varel::game {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class GameStartTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    host = engine::host::InstallTestHost();
    const std::string assets = std::string(VAREL_SOURCE_DIR) + "/assets";
    engine::templates::SetAssetsRoot(assets);
    engine::resources::SetRoot(assets + "/Resources");
    engine::templates::InstallSceneFiles();
    cdnRoot = DataPath() + "/cdn";
    fs::create_directories(cdnRoot);
    Configure();
  }
  // The shipped settings, pointed at this test's content host.
  virtual void Configure() {
    Settings()->CDN_ADDRESS = "file://" + cdnRoot;
    Settings()->copyrightWaitSeconds = 1;
    Settings()->downloadTimeoutSeconds = 2;
  }
  void TearDown() override {
    Utils::FlushAndroidUiThread();
    GameTest::TearDown();
  }

  static std::shared_ptr<GameSetting> Settings() {
    auto settings = GameSetting::gi();
    EXPECT_NE(settings, nullptr) << "the shipped game settings asset";
    return settings;
  }

  // Loads the entry scene and lets its first frame run the start-up.
  void Start() {
    engine::scenes::LoadScene("GameStart");
    driver.Step();
  }
  // What a new process on the same data folder would see.
  void Restart() {
    Utils::FlushAndroidUiThread();
    engine::ResetEngine();
    ResetSingletons();
    engine::InstallEngineHooks();
    host = engine::host::InstallTestHost();
    Configure();
  }
  // Downloads finish on worker threads: frames are stepped until the condition holds or the wait for what
  // must come has passed.
  bool StepUntilArrived(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + varel::testing::kMustCome;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      driver.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  std::string Content() const { return ResourceManager::LocalDataFolder() + "/NetAssets/"; }
  // Whether the last start-up ran every step.
  static bool StartedUp() {
    engine::GameObject* manager = engine::GameObject::Find("GameManager");
    return manager && manager->GetComponent<GameStart>() && manager->GetComponent<GameStart>()->startedUp;
  }
  // A new start-up, which stops at the check after `lastStep` with `error` logged.
  void ExpectStartStopsAfter(const std::string& lastStep, const std::string& error) {
    Restart();
    log.Clear();
    Start();
    EXPECT_FALSE(StartedUp());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, error));
    ASSERT_FALSE(GameStart::startupTrace.empty());
    EXPECT_EQ(GameStart::startupTrace.back(), lastStep) << "stopped at the check";
  }

  // A content host path of the start-up patch.
  std::string PatchName() const { return std::string("VarelGameAndroid.v") + engine::app::Version() + ".bytes"; }
  std::string LocalPatchFolder() const { return Content() + "NetAssets/Patch/Pre/"; }

  std::shared_ptr<engine::TestHost> host;
  std::string cdnRoot;
};

TEST_F(GameStartTest, StartUpCreatesEverythingInOrderThenWalksSplashToLogin) {
  Start();
  // What the order must give: the crash agent first, so that start-up errors are reported; every manager
  // made before the first step uses any; the resource manager's paths set before the steps that read files
  // through them; the game's own preferences read before the first-run check, the last step, uses them.
  const std::vector<std::string>& trace = GameStart::startupTrace;
  auto at = [&](const std::string& step) {
    auto it = std::find(trace.begin(), trace.end(), step);
    EXPECT_NE(it, trace.end()) << step;
    return it - trace.begin();
  };
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front(), "CrashReportManager");
  const auto firstStep = std::find_if(trace.begin(), trace.end(), [](auto& t) { return t.rfind("Init:", 0) == 0; });
  EXPECT_TRUE(std::all_of(firstStep, trace.end(), [](auto& t) { return t.rfind("Init:", 0) == 0; }))
      << "a manager made after the steps began";
  EXPECT_EQ(std::set<std::string>(trace.begin(), trace.end()).size(), trace.size()) << "something made twice";
  for (const char* made : {"TimerManager", "ResourceManager", "SceneTransition", "ConfigManager", "AudioManager"})
    EXPECT_LT(at(made), firstStep - trace.begin()) << made;
  for (const char* reader : {"Init:ConfigManager", "Init:GamePrefs", "Init:StreamingAssetsInfo"})
    EXPECT_LT(at("Init:ResourceManager"), at(reader)) << reader;
  EXPECT_LT(at("Init:GamePrefs"), at("Init:FirstEnter"));
  EXPECT_EQ(trace.back(), "Init:FirstEnter");
  EXPECT_LT(at("Wire:Joins"), at("TimerManager")) << "the joins are filled before anything uses them";
  EXPECT_EQ(at("Check:Joins"), at("Wire:Joins") + 1) << "the required joins are checked right after the wiring";
  EXPECT_EQ(engine::joins::MissingRequired(), std::vector<std::string>{}) << "the shipped client fills every required join";

  engine::GameObject* manager = engine::GameObject::Find("GameManager");
  ASSERT_NE(manager, nullptr);
  EXPECT_NE(manager->GetComponent<GameStart>(), nullptr);
  // The overlay of the template was adopted, not made anew, and goes along with the kept manager.
  ASSERT_TRUE(SceneTransition::gi());
  EXPECT_EQ(SceneTransition::gi()->transform()->root()->gameObject(), manager);
  EXPECT_EQ(engine::GameObject::Find("SceneTransition")->transform()->root()->gameObject(), manager);
  EXPECT_TRUE(TimerManager::gi() && ResourceManager::gi() && ModuleManager::gi() && CrashReportManager::gi());
  EXPECT_TRUE(ServiceManager::gi());
  EXPECT_EQ(engine::app::SleepTimeout(), engine::app::kNeverSleep);
  EXPECT_EQ(host->CallCount("CrashAgentStart"), 1u);
  EXPECT_EQ(SceneTransition::sceneName(), "Splash");
  ASSERT_TRUE(SDKManager::gi());
  EXPECT_FALSE(log.Contains("no settings asset")) << "the shipped SDK settings were found";
  EXPECT_EQ(SDKManager::gi()->SDKParams.DeviceID, engine::device::UniqueIdentifier()) << "development defaults";

  ASSERT_TRUE(driver.StepUntil([] { return engine::scenes::GetActiveScene()->name() == "Splash"; }, 5));
  EXPECT_NE(engine::GameObject::Find("GameManager"), nullptr) << "kept across the scene load";
  ASSERT_TRUE(driver.StepUntil([] { return engine::scenes::GetActiveScene()->name() == "Login"; }, 60));
  EXPECT_EQ(SceneTransition::sceneName(), "Splash") << "the splash loads Login directly";
  Utils::FlushAndroidUiThread();
  EXPECT_EQ(host->CallsNamed("SetState"), (std::vector<engine::HostCallRecord>{{"SetState", {"true"}}}));
}

// The client as shipped starts every fight type's battles; with one start missing it does not start, and
// says which (the client's main then exits with a failure).
TEST_F(GameStartTest, AFightTypeWithoutItsBattleStartStopsTheStartUp) {
  Start();
  EXPECT_TRUE(StartedUp());
  EXPECT_EQ(BattleService::MissingStarts(), std::vector<FightType>{});

  struct Restore {
    ~Restore() { WireBattleStarts(); }
  } restore;
  BattleService::RegisterStart(FightType::Daily, nullptr);
  EXPECT_EQ(BattleService::MissingStarts(), std::vector<FightType>{FightType::Daily});
  ExpectStartStopsAfter("Init:ServiceManager", "no battle start registered for: Daily");
}

// A required join the client leaves empty stops the start-up at its check, naming the join (the client's main
// then exits with a failure and the message); the start-up's own wiring does not fill it behind the test.
TEST_F(GameStartTest, ARequiredJoinLeftEmptyStopsTheStartUpNamingIt) {
  // Stands for any library's join, filled as the wiring fills one.
  engine::RequiredJoin<int(int)> probe{"GameStartTest::probe"};
  probe = [](int n) { return n; };
  Start();
  EXPECT_TRUE(StartedUp());

  {
    varel::testing::ReplaceJoin emptied(probe, nullptr);
    ExpectStartStopsAfter("Wire:Joins", "required joins left empty: GameStartTest::probe");
  }
  EXPECT_TRUE(probe) << "put back";
  Restart();
  Start();
  EXPECT_TRUE(StartedUp());
}

TEST_F(GameStartTest, FirstRunOfAVersionCreatesItsListsOnceAndRecordsTheVersion) {
  const std::string version = engine::app::Version();
  const std::string key = "ver_" + version;
  Start();
  EXPECT_EQ(ReadFile(Content() + "ResUpdate.v" + version + ".json"), "{}\n");
  EXPECT_EQ(ReadFile(Content() + "ResLoadedInfo.json"), "{}\n");
  EXPECT_EQ(GamePrefs::GetInt(key), 1);
  EXPECT_TRUE(log.Contains("第一次进入此版本, 版本为: " + version));

  // The lists fill up during play; a second start of the same version leaves them and only logs.
  WriteFile(Content() + "ResLoadedInfo.json", "{\"a\": 1}");
  Restart();
  log.Clear();
  Start();
  EXPECT_TRUE(log.Contains("不是第一次进入此版本, 版本为: " + version));
  EXPECT_EQ(ReadFile(Content() + "ResLoadedInfo.json"), "{\"a\": 1}");

  // A new app version runs the step again; an existing list is kept, a missing one made.
  Restart();
  engine::AppSettings next = engine::app::Settings();
  next.version = "9.9.9";
  engine::app::Configure(next);
  fs::remove(Content() + "ResUpdate.v" + version + ".json");
  Start();
  EXPECT_EQ(ReadFile(Content() + "ResUpdate.v9.9.9.json"), "{}\n");
  EXPECT_EQ(ReadFile(Content() + "ResLoadedInfo.json"), "{\"a\": 1}");
  EXPECT_FALSE(fs::exists(Content() + "ResUpdate.v" + version + ".json")) << "the old version's files stay as they are";
  EXPECT_EQ(GamePrefs::GetInt("ver_9.9.9"), 1);
  EXPECT_EQ(GamePrefs::GetInt(key), 1);
}

TEST_F(GameStartTest, NotchOffsetFollowsTheApiLevelAndTheScreenRatio) {
  struct Case {
    const char* name;
    bool helper;
    int level;
    int width, height;
    float offset;
  };
  const Case cases[] = {
      {"ratio exactly 2", true, 30, 1080, 2160, 90.0f},
      {"just below 2", true, 30, 1080, 2159, 0.0f},
      {"API level 16", true, 16, 1080, 2400, 0.0f},
      {"API level 17", true, 17, 1080, 2400, 90.0f},
      {"no resolution answer", true, 30, 0, 0, 0.0f},
      {"no helper", false, 30, 1080, 2400, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    host->SetHasAndroidHelper(c.helper);
    host->QueueAnswer("GetAndroidVersion", engine::HostResult::FromInt(c.level));
    if (c.width > 0) host->QueueAnswer("GetResolution", engine::HostResult::FromFields({{"width", c.width}, {"height", c.height}}));
    Start();
    Utils::FlushAndroidUiThread();
    EXPECT_FLOAT_EQ(NotchFitler::offsetY.load(), c.offset);
  }
  EXPECT_TRUE(log.Contains("Notch exception:"));
}

TEST_F(GameStartTest, CrashAgentStartsWithTheIdOfTheSdkTypeOrTheDefault) {
  const std::string root = DataPath() + "/BuiltIn";
  WriteFile(root + "/ScriptableObjects/CrashReportSetting.asset",
            R"({"$type": "CrashReportSetting", "nativeAppId": "00000000aa", "varelOverseaAppId": "00000000bb"})");
  engine::resources::SetRoot(root);
  const std::pair<const char*, const char*> cases[] = {
      {"None", "00000000bb"},         {"Native", "00000000aa"}, {"NativeOstrin", "00000000bb"},
      {"Oversea", "00000000bb"}, {"VarelOversea", "00000000bb"}};
  for (auto [type, id] : cases) {
    SCOPED_TRACE(type);
    WriteFile(root + "/SDKParams.asset", std::string(R"({"$type": "SDKParams", "SDKType": ")") + type + "\"}");
    engine::resources::UnloadUnusedAssets();  // the asset is read anew at each call
    host->ClearCalls();
    CrashReportManager::Clear();
    CrashReportManager::Create();
    CrashReportManager::gi()->Init(false);
    EXPECT_EQ(host->CallsNamed("CrashAgentStart"), (std::vector<engine::HostCallRecord>{{"CrashAgentStart", {id}}}));
  }
  // Error lines reach the agent on their own; reports carry the device facts.
  host->ClearCalls();
  engine::console::Error("boom");
  EXPECT_EQ(host->CallCount("CrashAgentReport"), 1u);
  auto extras = CrashReportManager::gi()->MyLogCallbackExtrasHandler();
  EXPECT_EQ(extras["ScreenSolution"], "1080x1920");
  EXPECT_EQ(extras["systemMemorySize"], "8192");
  EXPECT_EQ(extras.count("deviceUId"), 1u);
}

// The agent's listener makes a report's extras (the device facts) while the code whose failure it reports
// may still be running: a data folder that cannot be made must give reports, not a hang.
TEST_F(GameStartTest, DataFolderFailuresReachTheCrashAgentWithoutAHang) {
  CrashReportManager::Create();
  CrashReportManager::gi()->Init(false);
  ASSERT_TRUE(CrashReportManager::gi()->started);
  const std::string id = CrashReportManager::gi()->deviceUId;
  WriteFile(DataPath() + "/a-file", "x");
  engine::AppSettings s = engine::app::Settings();
  s.dataRoot = DataPath() + "/a-file/data";
  engine::app::Configure(s);
  engine::device::Reset();
  host->ClearCalls();

  std::promise<void> done;
  auto finished = done.get_future();
  std::thread worker([&] {
    engine::device::UniqueIdentifier();
    engine::app::PersistentDataPath();
    done.set_value();
  });
  if (finished.wait_for(varel::testing::kMustCome) != std::future_status::ready) {
    std::fprintf(stderr, "the crash agent's listener deadlocked\n");
    std::_Exit(1);
  }
  worker.join();
  auto reports = host->CallsNamed("CrashAgentReport");
  ASSERT_GE(reports.size(), 1u);
  EXPECT_NE(std::find(reports[0].args.begin(), reports[0].args.end(), "deviceUId=" + id), reports[0].args.end())
      << "the identifier read when the agent started";
}

TEST_F(GameStartTest, LowMemoryKeepsClothAndCutInTexturesCached) {
  const std::string root = DataPath() + "/BuiltIn";
  WriteFile(root + "/ClothesTexture/a.txt", "cloth");
  WriteFile(root + "/CutInTexture/b.txt", "cut-in");
  WriteFile(root + "/Icons/c.txt", "icon");
  engine::resources::SetRoot(root);
  auto resources = ResourceManager::Create(true);
  engine::Ref<engine::Object> cloth(resources->LoadResources<engine::TextAsset>("ClothesTexture/a.txt"));
  engine::Ref<engine::Object> cutIn(resources->LoadResources<engine::TextAsset>("CutInTexture/b.txt"));
  engine::Ref<engine::Object> icon(resources->LoadResources<engine::TextAsset>("Icons/c.txt"));
  auto* holder = engine::GameObject::Create("holder");
  holder->SetActive(false);  // not created: only its handler is wanted here
  holder->AddComponent<GameStart>()->ApplicationLowMemory();

  engine::app::RaiseLowMemory();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Low Memory Alert!!!"));
  EXPECT_TRUE(cloth && engine::resources::IsLoaded(cloth.get()));
  EXPECT_TRUE(cutIn && engine::resources::IsLoaded(cutIn.get()));
  EXPECT_FALSE(icon && engine::resources::IsLoaded(icon.get())) << "dropped from the cache and unloaded";
  EXPECT_EQ(resources->LoadResources<engine::TextAsset>("ClothesTexture/a.txt"), cloth.get()) << "still the cached one";
}

TEST_F(GameStartTest, PauseAndQuitReachTheStoreAndTheClientOnlyOnceTheStoreExists) {
  auto* holder = engine::GameObject::Create("holder");
  holder->SetActive(false);
  auto* start = holder->AddComponent<GameStart>();
  GameTcpClient::Create();
  start->OnAppPause(true);
  start->OnAppQuit();
  EXPECT_FALSE(log.Contains("native data manager 没有数据"));
  EXPECT_FALSE(GameTcpClient::gi()->destroyed);

  Start();  // the real hooks now, through the engine
  log.Clear();
  engine::app::RaisePause(true);
  engine::app::RaisePause(false);
  size_t saves = 0;
  for (auto& e : log.Entries()) saves += e.text == "native data manager 没有数据";
  EXPECT_EQ(saves, 2u) << "pause and resume both run the store's pause handling";
  engine::app::RaiseQuit();
  EXPECT_TRUE(GameTcpClient::gi()->destroyed);
}

class PatchTest : public GameStartTest {
 protected:
  void SetUp() override {
    GameStartTest::SetUp();
    std::array<uint8_t, 32> seed{};
    for (size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<uint8_t>(i * 7 + 1);
    privateKey.assign(seed.begin(), seed.end());
    auto pub = engine::crypto::Ed25519PublicKey(privateKey);
    std::string hex;
    for (uint8_t b : pub) hex += fmt::format("{:02x}", b);
    publicKeyHex = hex;
    Configure();
  }
  void Configure() override {
    GameStartTest::Configure();
    Settings()->patchPublicKey = publicKeyHex;
  }
  std::string publicKeyHex;
  std::string Sign(const std::string& bytes) {
    auto sig = engine::crypto::SignEd25519(privateKey, bytes);
    return engine::crypto::Base64Encode(std::span<const uint8_t>(sig));
  }
  // A game manager whose GameStart is made but not run, for the patch steps alone.
  GameStart* Idle() {
    auto* holder = engine::GameObject::Create("holder");
    holder->SetActive(false);
    return holder->AddComponent<GameStart>();
  }
  std::vector<uint8_t> privateKey;
};

TEST_F(PatchTest, WaitingPatchIsHandedOverOnlyWithAGoodSignature) {
  const std::string patch = std::string("patch\0bytes", 11);
  struct Case {
    const char* name;
    std::optional<std::string> signature;
    bool loaded;
  };
  const Case cases[] = {
      {"good signature", Sign(patch), true},
      {"signature of other bytes", Sign("other"), false},
      {"unsigned", std::nullopt, false},
      {"not Base64", std::string("%%%"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    fs::remove_all(LocalPatchFolder());
    WriteFile(LocalPatchFolder() + PatchName(), patch);
    if (c.signature) WriteFile(LocalPatchFolder() + PatchName() + ".sig", *c.signature + "\n");
    Idle()->PreparePatch();
    auto loaded = engine::hotpatch::Loaded();
    if (c.loaded) {
      ASSERT_EQ(loaded.size(), 1u);
      EXPECT_EQ(loaded[0].name, PatchName());
      EXPECT_EQ(loaded[0].sha256, engine::crypto::Sha256Hex(patch)) << "the verified bytes are the ones handed over";
      EXPECT_TRUE(fs::exists(LocalPatchFolder() + PatchName()));
    } else {
      EXPECT_TRUE(loaded.empty());
      EXPECT_FALSE(fs::exists(LocalPatchFolder() + PatchName())) << "a refused patch is deleted";
      EXPECT_FALSE(fs::exists(LocalPatchFolder() + PatchName() + ".sig"));
    }
  }
}

TEST_F(PatchTest, WithoutAKeyInTheBuildEveryPatchIsRefused) {
  Settings()->patchPublicKey = "";
  WriteFile(LocalPatchFolder() + PatchName(), "patch");
  WriteFile(LocalPatchFolder() + PatchName() + ".sig", Sign("patch"));
  Idle()->PreparePatch();
  EXPECT_TRUE(engine::hotpatch::Loaded().empty());
  EXPECT_FALSE(fs::exists(LocalPatchFolder() + PatchName()));
}

TEST_F(PatchTest, StartUpDownloadsAMissingPatchAndVerifiesItOnArrival) {
  const std::string remote = cdnRoot + "/NetAssets/Packages/Android/NetAssets/Patch/Pre/" + PatchName();
  WriteFile(remote, "downloaded patch");
  WriteFile(remote + ".sig", Sign("downloaded patch"));
  Start();
  ASSERT_TRUE(StepUntilArrived([] { return !engine::hotpatch::Loaded().empty(); }));
  EXPECT_EQ(engine::hotpatch::Loaded()[0].sha256, engine::crypto::Sha256Hex(std::string("downloaded patch")));

  // A tampered download never reaches the layer and does not stay on disk.
  Restart();
  fs::remove_all(LocalPatchFolder());
  WriteFile(remote, "tampered patch");
  Start();
  EXPECT_TRUE(StepUntilArrived([&] { return log.Contains("refused (bad signature)"); }));
  EXPECT_TRUE(engine::hotpatch::Loaded().empty());
  EXPECT_FALSE(fs::exists(LocalPatchFolder() + PatchName()));
  ASSERT_TRUE(driver.StepUntil([] { return engine::scenes::GetActiveScene()->name() == "Splash"; }, 5))
      << "start-up went on";
}

TEST_F(GameStartTest, LegalNoticeIsKeptWhenTheHostAnswersAndGivenUpOnWhenItIsSilent) {
  WriteFile(cdnRoot + "/NetAssets/Copyright.txt", "版号 123");
  auto resources = ResourceManager::Create(true);
  resources->Init();
  resources->LoadCopyright();
  EXPECT_EQ(ResourceManager::copyRightInfo, "版号 123");
  EXPECT_TRUE(log.Contains("版号信息:版号 123"));

  varel::testing::LoopbackListener silent;  // takes connections, never answers
  ResourceManager::copyRightInfo.clear();
  Settings()->CDN_ADDRESS = silent.Url();
  Settings()->copyrightWaitSeconds = 0.3f;
  resources->Init();
  auto began = std::chrono::steady_clock::now();
  resources->LoadCopyright();
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  EXPECT_EQ(ResourceManager::copyRightInfo, "");
  EXPECT_LT(waited, 2.0) << "the start-up goes on without the text";
  EXPECT_GE(waited, 0.25);

  // The whole start-up against the silent host still reaches the splash.
  Restart();
  Settings()->CDN_ADDRESS = silent.Url();
  Settings()->copyrightWaitSeconds = 0.3f;
  Start();
  ASSERT_TRUE(driver.StepUntil([] { return engine::scenes::GetActiveScene()->name() == "Splash"; }, 5));
  EXPECT_EQ(ResourceManager::copyRightInfo, "");
}

}  // namespace
}  // namespace varel::game
