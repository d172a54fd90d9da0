#include "tests/touch_audit/client_screens.h"

#include <cstdlib>
#include <stdexcept>

#include "app/start/game_start.h"
#include "config/data_config.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/platform/device.h"
#include "engine/platform/host.h"
#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "engine/ui/canvas.h"
#include "frame/quality/quality_manager.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_mgr.h"
#include "game/story/game_story_manager.h"
#include "resources/game_setting.h"
#include "resources/resource_manager.h"

namespace varel::testing {
namespace {

engine::ManualDriver* frames = nullptr;
engine::Ref<engine::GameObject> battle;

// The shipped content, or the folder VAREL_ASSETS names (an earlier state of it, to compare).
std::string Assets() {
  if (const char* env = std::getenv("VAREL_ASSETS"); env && *env) return env;
  return std::string(VAREL_SOURCE_DIR) + "/assets";
}

}  // namespace

const char* SceneName(SceneKind kind) {
  switch (kind) {
    case SceneKind::GameStart: return game::SceneMgr::GAME_START;
    case SceneKind::Splash: return game::SceneMgr::SPLASH;
    case SceneKind::Login: return game::SceneMgr::LOGIN;
    case SceneKind::MainStage: return game::SceneMgr::MAIN_STAGE;
    case SceneKind::Story: return game::SceneMgr::STORY;
    case SceneKind::Battle: return game::SceneMgr::BATTLE;
  }
  return "?";
}

const char* QualityName(Quality quality) { return quality == Quality::High ? "1080x1920" : "450x800"; }

engine::ManualDriver& ClientScreens::Frames() { return *frames; }

void ClientScreens::Boot(engine::ManualDriver& driver, const std::string& dataPath) {
  frames = &driver;
  battle.reset();
  // VAREL_TOUCH_AUDIT_LOG shows the client's whole log; else only its warnings and errors are kept.
  const bool echo = std::getenv("VAREL_TOUCH_AUDIT_LOG") != nullptr;
  engine::console::SetEcho(echo);
  engine::console::SetMinLevel(echo ? engine::LogLevel::Info : engine::LogLevel::Warning);
  engine::host::InstallTestHost();
  const std::string assets = Assets();
  engine::templates::SetAssetsRoot(assets);
  engine::resources::SetRoot(assets + "/Resources");
  engine::templates::InstallSceneFiles();
  engine::device::SetFacts(engine::DeviceFacts{});

  // No servers: the content host is an empty folder of the test's own and the web API a local port nothing
  // listens on, so every fetch fails at once, as without a network.
  auto settings = game::GameSetting::gi();
  if (!settings) throw std::runtime_error("no game settings");
  settings->CDN_ADDRESS = "file://" + dataPath + "/offline";
  settings->openApiHostNative = settings->openApiHostOversea = settings->openApiHostVarelOversea = "127.0.0.1:1";

  // The start-up's managers and services and its initialisation steps, without its scene change.
  auto* manager = engine::GameObject::Create("GameManager");
  manager->SetActive(false);
  engine::DontDestroyOnLoad(manager);
  manager->AddComponent<game::GameStart>()->Init();
  // The start-up turns the log off without the device's marker file; the audit reads it.
  engine::console::SetEnabled(true);

  std::string failure;
  game::DataConfig::Start({}, [&](const std::string& reason) { failure = reason; });
  frames->StepUntil([&] { return game::DataConfig::IsParseCompleted() || !failure.empty(); }, 3000);
  game::DataConfig::JoinWorker();
  if (!game::DataConfig::IsParseCompleted()) throw std::runtime_error("the shipped tables did not load: " + failure);
  if (auto quality = game::QualityManager::gi()) quality->Init();
}

void ClientScreens::Enter(SceneKind kind) {
  SetQuality(Quality::High);
  if (auto resources = game::ResourceManager::gi()) resources->ClearScene();
  battle.reset();
  if (kind == SceneKind::Battle) {
    // The battle's way in: the transition clears the scene (and gives it its event system); the battle's
    // entry then instantiates its template there and ends the transition.
    auto transition = game::SceneTransition::gi();
    if (!transition) throw std::runtime_error("no scene transition");
    bool entered = false;
    if (!transition->ToScene(
            game::SceneMgr::BATTLE, engine::LoadSceneMode::Single, {},
            game::SceneTransition::SceneCallBack([&](engine::Scene*, std::any) { entered = true; })))
      throw std::runtime_error("the battle's scene change was refused");
    frames->StepUntil([&] { return entered; }, 300);
    if (!entered) throw std::runtime_error("the battle was not entered");
    auto resources = game::ResourceManager::gi();
    auto* prefab = resources ? resources->LoadResources<engine::GameObject>("Prefabs/Battle/BattleScene.prefab") : nullptr;
    if (!prefab) throw std::runtime_error("no battle template");
    battle = engine::Instantiate(prefab);
    battle->name("BattleView");
    transition->Completed();
    // The screen uncovers and game time comes back a few frames on.
    frames->StepUntil([] { return engine::Time::timeScale() > 0; }, 300);
  } else {
    engine::scenes::LoadScene(SceneName(kind), engine::LoadSceneMode::Single);
    frames->Step();
    game::SceneTransition::sceneName(SceneName(kind));
  }
  Settle();
}

engine::GameObject* ClientScreens::Battle() { return battle.get(); }

engine::GameObject* ClientScreens::Show(const std::string& view, engine::Transform* holder) {
  engine::GameObject* go = game::ViewMgr::ShowView(view, {}, holder);
  engine::Ref<engine::GameObject> keep(go);
  Settle();
  return keep.get();
}

engine::GameObject* ClientScreens::ShowStoryWindow() {
  auto resources = game::ResourceManager::gi();
  auto* source = resources ? resources->LoadResources<engine::GameObject>(game::GameStoryManager::windowPath) : nullptr;
  if (!source) return nullptr;
  engine::GameObject* parent = engine::GameObject::Find("EventSystem");
  engine::Ref<engine::GameObject> window(engine::Instantiate(source, parent ? parent->transform() : nullptr));
  Settle();
  return window.get();
}

void ClientScreens::SetQuality(Quality quality) {
  auto manager = game::QualityManager::gi();
  if (!manager) throw std::runtime_error("no quality manager");
  manager->SetQuality(quality == Quality::Low ? game::QualityManager::ModelLevel::LOW
                                              : game::QualityManager::ModelLevel::HIGHT);
  Settle();
}

void ClientScreens::Settle(int count) {
  frames->Step(count);
  engine::Canvas::ForceUpdateCanvases();
}

}  // namespace varel::testing
