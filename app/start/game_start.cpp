/*
 * Brings the client from an empty first scene to the splash scene. GameLoader instantiates the
 * manager prefab; GameStart's creation hook then does the rest in one pass: local patch, screen
 * settings, creation of the singletons, their initialisation, patch download and scene load.
 * Creation and initialisation are two separate rounds, so an Init can reach singletons that were
 * created after its own. Finished steps are noted in startupTrace, which shows how far a broken
 * start got.
 */
#include "app/start/game_start.h"
#include "app/start/wiring.h"

#include <fmt/format.h>

#include "account/open_api_manager.h"
#include "account/sdk_manager.h"
#include "account/stage_tracking_manager.h"
#include "app/app_resets.h"
#include "app/entry/unlock_manager.h"
#include "app/module/module_manager.h"
#include "app/start/crash_report_manager.h"
#include "app/start/service_manager.h"
#include "config/config_manager.h"
#include "core/audio_manager.h"
#include "core/extend.h"
#include "core/logger.h"
#include "core/main_thread_dispatcher.h"
#include "core/timer_manager.h"
#include "core/utils/helpers.h"
#include "engine/assets/files.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "engine/reflect/register.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "frame/local/native_data_manager.h"
#include "frame/prefs/game_prefs.h"
#include "frame/quality/quality_manager.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/facade.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/battle_service.h"
#include "game/battle/view/pool_manager.h"
#include "game/characters/role_attr.h"
#include "game/models/live2_d_manager.h"
#include "game/notices/schedule_manager.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_special_effect_manager.h"
#include "game/recharge/apple_purchase_proxy.h"
#include "game/skills/skill_action_manager.h"
#include "game/battle/skill_helper.h"
#include "game/story/game_story_manager.h"
#include "net/auth_processor.h"
#include "net/game_tcp_client.h"
#include "net/http_service.h"
#include "net/logic_processor.h"
#include "net/network_manager.h"
#include "resources/file_helper.h"
#include "resources/http_down_load.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/notch_fitler.h"

namespace varel::game {
namespace {

const auto kResetTrace = [] { GameStart::startupTrace.clear(); };

void Trace(std::string step) { GameStart::startupTrace.push_back(std::move(step)); }

// The name is noted after Create has returned, so a singleton whose creation throws does not
// appear in the trace.
template <class T>
void CreateComponent(const char* name) {
  T::Create(true);
  Trace(name);
}

template <class T>
void CreateObject(const char* name) {
  T::Create();
  Trace(name);
}

// Runs on the Android UI thread: only the helper, the log and the offset.
void MeasureNotch(const Utils::AndroidHelper& helper) {
  // Nothing derived from std::exception leaves the function: a failed helper call or a bad answer
  // ends in the log with an offset of 0.
  try {
    engine::console::Log("Set Outside Area");
    int level = helper.Call("GetAndroidVersion").AsInt(0);
    engine::console::Log("Notch system version: " + std::to_string(level));
    if (level < 17) {
      NotchFitler::offsetY = 0.0f;
      return;
    }
    engine::HostResult resolution = helper.Call("GetResolution");
    if (!resolution.HasField("width") || !resolution.HasField("height"))
      throw std::runtime_error("GetResolution gave no width and height");
    int width = resolution.Field("width", 0);
    int height = resolution.Field("height", 0);
    engine::console::Log(fmt::format("Notch 屏幕系统分辨率:{0}_{1}", height, width));
    // Without this check a width of 0 would make the ratio infinite, which passes the test below
    // and would set an offset of 90.
    if (width <= 0) throw std::runtime_error("GetResolution gave a width of " + std::to_string(width));
    float ratio = static_cast<float>(height) / static_cast<float>(width);
    engine::console::Log("Notch screen rate: " + engine::FormatNumber(ratio));
    // A tall screen counts as notched: 2400 by 1080 gives 2.22 and an offset of 90, 1920 by 1080
    // gives 1.78 and 0. Exactly 2.0 still gets 90.
    NotchFitler::offsetY = ratio >= 2.0f ? 90.0f : 0.0f;
  } catch (const std::exception& e) {
    engine::console::Log(std::string("Notch exception:") + e.what());
    NotchFitler::offsetY = 0.0f;
  }
}

}  // namespace

// ---- GameLoader

void GameLoader::OnCreated() {
  auto* prefab = engine::resources::Load<engine::GameObject>(kTemplate);
  if (!prefab) {
    engine::console::Error(std::string("GameLoader: no template ") + kTemplate + ", the game cannot start");
    return;
  }
  engine::GameObject* manager = engine::Instantiate(prefab);
  if (manager) manager->name("GameManager");
}

// ---- GameStart

void GameStart::OnCreated() {
  // A patch already on disk is handed over before Init makes the managers. It also runs ahead of
  // SetEnabled, so its own messages do not depend on logEnabled.
  PreparePatch();
  engine::console::SetEnabled(logEnabled);
  // LoginGame loads the splash scene in Single mode, which would otherwise take this object away
  // with the first scene.
  engine::DontDestroyOnLoad(gameObject());
  ApplicationLowMemory();
  engine::app::SetSleepTimeout(engine::app::kNeverSleep);
  engine::console::Log("Notch GameStart SafeArea H:" + std::to_string(engine::device::CurrentResolution().height));
  // The measurement runs on another thread, so the steps below can't count on offsetY being set
  // yet.
  Utils::DoAndroidHelperAsync(&MeasureNotch);
  Init();
  LoadCopyRightInfo();
  // Fetches only a patch that is not on disk. One that PreparePatch refused was deleted there, so
  // it is asked for again in the same start.
  DownloadPatch();
  LoginGame();
  // Must stay the last statement: an exception in a step above skips it.
  startedUp = true;
}

// The crash agent is created and initialised before the other singletons, so that it is there
// while they start. InitSingleClass must come before the steps, because they call gi() on what it
// creates and use the result unchecked.
void GameStart::Init() {
  CreateObject<CrashReportManager>("CrashReportManager");
  engine::Tweens::SetLogBehaviour(engine::LogBehaviour::ErrorsOnly);
  CrashReportManager::gi()->Init(false);
  engine::Tweens::SetCapacity(200, 125);
  Utils::DoAndroidHelperAsync([](const Utils::AndroidHelper& helper) {
    engine::console::Log("Android Set Full Screen.");
    helper.Call("SetState", {"true"});
  });
  InitSingleClass();

  // Runs one step and notes it once it has returned. If ConfigManager's Init threw, the last entry
  // in the trace would be "Init:ResourceManager".
  auto step = [](const char* name, auto&& fn) {
    fn();
    Trace(std::string("Init:") + name);
  };
  step("Facade", [] { Facade::gi()->InitController(); });
  step("ResourceManager", [] { ResourceManager::gi()->Init(); });
  step("ConfigManager", [] { ConfigManager::gi()->Init(); });
  step("ModuleManager", [] { ModuleManager::gi()->Init(); });
  step("ServiceManager", [] { ServiceManager::gi()->Init(); });
  // A fight type nobody starts would leave its stages unplayable: the client does not start without all.
  step("BattleStarts", [] { BattleService::RequireStarts(); });
  step("TimerManager", [] { TimerManager::gi()->Init(); });
  step("GameStoryManager", [] { GameStoryManager::gi()->Init(); });
  step("SDKManager", [] { SDKManager::gi()->Init(); });
  step("AuthProcessor", [] { AuthProcessor::Init(); });
  step("LogicProcessor", [] { LogicProcessor::Init(); });
  step("UnLockManager", [] { UnLockManager::gi()->Init(); });
  step("OpenApiManager", [] { OpenApiManager::gi()->Init(); });
  step("GamePrefs", [] { GamePrefs::Init(); });
  step("Logger", [] { Logger::Init(); });
  step("StreamingAssetsInfo", [] { ResourceManager::gi()->SetStreamingAssetsInfo(); });
  // Needs the GamePrefs step before it, since it reads and writes a preference key, and the
  // ResourceManager step, since it builds its file paths from that class.
  step("FirstEnter", [this] { FirstEnter(); });
}

// Creates the singletons without calling their Init. The order is fixed: code that runs during a
// creation can only find the singletons listed above it, besides the crash agent made in Init. A
// new manager that needs an Init also gets a step there.
void GameStart::InitSingleClass() {
  WireJoins();
  Trace("Wire:Joins");
  // Before anything is made: what a constructor filled "in time" would look wired when it is not.
  RequireJoins();
  Trace("Check:Joins");
  CreateComponent<TimerManager>("TimerManager");
  CreateComponent<MainThreadDispatcher>("MainThreadDispatcher");
  CreateObject<NativeDataManager>("NativeDataManager");
  CreateComponent<NetworkManager>("NetworkManager");
  CreateComponent<ResourceManager>("ResourceManager");
  CreateComponent<SceneTransition>("SceneTransition");
  CreateObject<ConfigManager>("ConfigManager");
  CreateComponent<Live2DManager>("Live2DManager");
  CreateComponent<PoolManager>("PoolManager");
  CreateObject<GameStoryManager>("GameStoryManager");
  CreateObject<ClothEquipping>("ClothEquipping");
  CreateObject<Facade>("Facade");
  CreateComponent<RoleAttr>("RoleAttr");
  CreateComponent<ModuleManager>("ModuleManager");
  CreateComponent<SkillHelper>("SkillHelper");
  CreateObject<SKillActionManager>("SKillActionManager");
  CreateObject<ServiceManager>("ServiceManager");
  CreateObject<SceneMgr>("SceneMgr");
  CreateComponent<AudioManager>("AudioManager");
  CreateObject<UnLockManager>("UnLockManager");
  CreateComponent<PopupMessageManager>("PopupMessageManager");
  CreateComponent<ScheduleManager>("ScheduleManager");
  CreateComponent<SDKManager>("SDKManager");
  CreateComponent<ClothSpecialEffectManager>("ClothSpecialEffectManager");
  CreateComponent<QualityManager>("QualityManager");
  CreateComponent<OpenApiManager>("OpenApiManager");
  CreateObject<StageTrackingManager>("StageTrackingManager");
  CreateObject<ApplePurchaseProxy>("ApplePurchaseProxy");
  CreateComponent<BattleMgr>("BattleMgr");
  CreateComponent<HttpService>("HttpService");
  CreateObject<ExtendManager>("ExtendManager");
}

void GameStart::ApplicationLowMemory() {
  // 0 stands for not registered, so a repeated call does not add a second handler.
  if (!lowMemoryHandler) lowMemoryHandler = engine::app::AddLowMemoryHandler(&GameStart::OnLowMemory);
}

// Clears the resource manager first, so that assets it lets go of already count as unused when the
// engine unloads.
void GameStart::OnLowMemory() {
  engine::console::Error("Low Memory Alert!!!");
  if (auto resources = ResourceManager::gi()) resources->ClearResource();
  // Freed memory is returned as objects go; there is no collector to run beyond unloading.
  engine::resources::UnloadUnusedAssets();
}

void GameStart::LoadCopyRightInfo() {
  if (auto resources = ResourceManager::gi()) resources->LoadCopyright();
}

// Runs its work once per app version, keyed for example "ver_1.2.0", and makes the two JSON lists
// the resource code keeps on disk.
void GameStart::FirstEnter() {
  const std::string version = engine::app::Version();
  const std::string key = "ver_" + version;
  if (GamePrefs::HasKey(key)) {
    engine::console::Log("不是第一次进入此版本, 版本为: " + version);
    return;
  }
  engine::console::Log("第一次进入此版本, 版本为: " + version);
  const std::string folder = ResourceManager::PERSISTENT_HEADER;
  const std::string updateList = ResourceManager::GetResUpdateByVer(version);
  // Only a list that is missing is created, as an empty JSON object; an existing one keeps its
  // content. The second file's name does not depend on the version, so it can be there from an
  // earlier one.
  if (!engine::files::Exists(folder + updateList)) FileHelper::CreateTxtFile(folder, updateList, "{}");
  if (!engine::files::Exists(folder + ResourceManager::LOCAL_RES_LOADED_INFO))
    FileHelper::CreateTxtFile(folder, ResourceManager::LOCAL_RES_LOADED_INFO, "{}");
  // Set after the files, so that an exception while writing them leaves the key unset and the next
  // start tries again.
  GamePrefs::SetInfo(key, 1);
}

void GameStart::LoginGame() {
  // The scene is loaded directly through the engine and not through SceneTransition, so the
  // current scene's name has to be told to it by hand.
  engine::scenes::LoadScene(SceneMgr::SPLASH, engine::LoadSceneMode::Single);
  SceneTransition::sceneName(SceneMgr::SPLASH);
}

void GameStart::OnAppPause(bool /*paused*/) {
  // The flag is not read: a call with false does the same as one with true.
  if (auto store = NativeDataManager::gi()) store->OnApplicationPause();
}

void GameStart::OnAppQuit() {
  auto store = NativeDataManager::gi();
  if (!store) return;
  store->OnApplicationQuit();
  if (auto client = GameTcpClient::gi()) client->OnDestroy();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::GameLoader, engine::Component) {}

ENGINE_REGISTER(varel::game::GameStart, engine::Component) {
  t.Field("logEnabled", &varel::game::GameStart::logEnabled);
  // May stay unset in the prefab: DownloadPatch then looks for the component on the same object.
  t.Field("httpLoad", &varel::game::GameStart::httpLoad);
}

namespace varel::game::resets {
// Empties the static trace on a loop reset, so that entries of an earlier start don't mix with the
// next one's.
void StartupTrace() { engine::loop::AddResetHandler(kResetTrace); }
}  // namespace varel::game::resets
