#pragma once
// A story stage's battle entered through its start request, against the logic stand-in over a real login:
// the services, the loading overlay, the battle's managers, the 5 v 5 two-wave stage's tables and the
// battle template loaded. The casts are the fixed-damage stand-in unless a test installs others.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/start/battle_hooks.h"
#include "frame/tests/transition_support.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "config/config_manager.h"
#include "core/timer_manager.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_joins.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/battle_service.h"
#include "game/battle/fixed_damage_skill.h"
#include "game/battle/role.h"
#include "game/battle/tests/headless_battle.h"
#include "game/battle/tests/standin_battle.h"
#include "engine/ui/controls/button.h"
#include "frame/view/view_mgr.h"
#include "game/battle/view/battle_result_views.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "game/battle/view/pre_battle_manager.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/notices/tests/screen_support.h"
#include "game/battle/view/pool_manager.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_data.h"
#include "game/story/game_story_service.h"
#include "resources/resource_manager.h"
#include "tools/replace_join.h"
#include "tools/waits.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::testing {}

namespace varel::game::testing {
// Code in varel::game that names `testing::X` of varel::testing still finds it once this namespace exists.
using namespace varel::testing;

// Every table of the client's assets in place of the loaded ones, read from the files the assets' index
// names, as the game's loading step hands them over.
inline void ShippedTables() {
  const std::string root = std::string(VAREL_SOURCE_DIR) + "/assets/Resources/";
  auto read = [&](const std::string& path) {
    std::ifstream in(root + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  ConfigManager::Create();
  ConfigManager::gi()->Init();
  ConfigManager::gi()->Reset();  // which clears the accessors' singletons: fresh ones are registered next
  ConfigManager::gi()->Init();
  const auto index = nlohmann::json::parse(read("Config/DataConfig.json"));
  for (const auto& entry : index.at("config"))
    ConfigManager::gi()->DataConfigParse(entry.at("name").get<std::string>(), read(entry.at("url").get<std::string>()));
}

class BattleRoadFixture : public headless::LoggedInBattleTest {
 protected:
  void SetUp() override {
    LoggedInBattleTest::SetUp();
    GameStoryService::Create();
    WireBattleStarts();
    engine::DontDestroyOnLoad(ResourceManager::Create(false)->gameObject());
    engine::DontDestroyOnLoad(TimerManager::Create(false)->gameObject());
    overlay = varel::testing::MakeTransitionOverlay(true);
    SceneTransition::sceneName("MainStage");
    mgr = BattleMgr::Create(true);
    engine::DontDestroyOnLoad(mgr->gameObject());
    engine::DontDestroyOnLoad(BattleManager::Create(true)->gameObject());
    engine::DontDestroyOnLoad(PoolManager::Create(true)->gameObject());
    headless::FiveVersusFiveTables({}, headless::StarConditions());
    headless::StoryStageTables(101);
    InstallCasts();
    mgr->LoadBattleScenePrefab();
    ASSERT_TRUE(Pump([&] { return mgr->battleScenePrefab() != nullptr; })) << "the battle template loads";
  }
  void TearDown() override {
    Messenger::ClearListener(this);
    PopupMessageManager::needShows.clear();
    UninstallCasts();
    LoggedInBattleTest::TearDown();
  }

  // What plays the casts, after the stage's tables are in (a test may replace rows of its own there too).
  virtual void InstallCasts() {
    fixedCasts_.emplace(BattleJoins::Get().skillFactory, &FixedDamageSkill::Make);
  }
  virtual void UninstallCasts() {
    fixedCasts_.reset();
    FixedDamageSkill::Damage = 400;
  }
  std::optional<varel::testing::ReplaceJoin<decltype(BattleJoins::skillFactory)>> fixedCasts_;

  BattleView* View() const {
    // The template's own view, once the battle is built from it.
    auto view = BattleView::gi();
    return view && mgr->battle && view->gameObject() == mgr->battle.get() ? view.get() : nullptr;
  }
  // Network frames (short, with real time between them) until the battle runs, battle frames at its pace
  // while it does, network frames again until it is reported.
  bool Play() {
    for (int i = 0; i < 200000; ++i) {
      BattleView* view = View();
      if (view && view->verdict) return true;
      if (view && view->model && view->model->battleIsStart && !view->model->battleIsCompleted) {
        driver.StepDelta(0.1f);
        continue;
      }
      driver.StepDelta(0.001f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Plays the battle to its verdict with `touch` run before every battle frame (its count and the screen);
  // false when no verdict came within `frames` battle frames. `stalled` keeps the longest run of battle
  // frames without a new action.
  bool PlayTouching(const std::function<void(int, BattleView&)>& touch, int frames = 20000) {
    int battleFrames = 0, since = 0, lastRound = -1;
    for (int i = 0; i < 400000 && battleFrames < frames; ++i) {
      BattleView* view = View();
      if (view && view->verdict) return true;
      const bool running = view && view->model && view->actionOrder && !view->model->battleIsCompleted &&
                           (view->model->battleIsStart || battleFrames > 0);
      if (!running) {
        driver.StepDelta(0.001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      touch(battleFrames++, *view);
      driver.StepDelta(0.1f);
      const int round = view->actionOrder->round;
      since = round == lastRound ? since + 1 : 0;
      lastRound = round;
      stalled = std::max(stalled, since);
    }
    return false;
  }
  int stalled = 0;
  // What a battle that stopped was waiting on, for a failure's message.
  std::string Stalled() {
    BattleView* view = View();
    if (!view || !view->model) return "no battle screen";
    return std::to_string(stalled) + " battle frames without an action; paused " +
           std::to_string(BattleViewModel::Paused()) + ", started " + std::to_string(view->model->battleIsStart) +
           ", wave over " + std::to_string(view->model->roundIsOver) + ", ultimates waiting " +
           std::to_string(view->model->hasWaitingSkill) + ", wave " +
           std::to_string(BattleManager::gi() ? BattleManager::gi()->Round() : 0);
  }

  // A table's rows in place of the loaded ones (a loaded table ignores another Init).
  template <class DB>
  static void ReplaceTable(const nlohmann::json& table) {
    if (DB::gi()) DB::gi()->Reset();
    DB::Create();
    DB::gi()->Init(table);
  }
  static engine::Button* ButtonAt(engine::Component* view, const char* path) {
    engine::Transform* t = view->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
  }
  // The screens' root from the templates, kept with the pre-battle screen's manager through the switches to
  // the battle scene and back.
  // The client's scene change takes the scene's screens with its root, the pre-battle screen among them; the
  // kept root lets that one go at each switch as well, so it is not found open under the next scene's map.
  // (The battle's own screens stay: the battle scene is built into the scene just cleared.)
  static void KeepScreensAcrossScenes() {
    testing::MakeScreenRoot();
    if (!ViewMgr::uiRoot) return;
    engine::DontDestroyOnLoad(ViewMgr::uiRoot->gameObject());
    engine::DontDestroyOnLoad(PreBattleManager::Create(true)->gameObject());
    Messenger::AddEventListener(Notif::SWITCH_SCENE, ViewMgr::uiRoot.get(),
                                CallBack<std::string, std::string>([](std::string, std::string) {
                                  if (auto* screen = ViewMgr::GetView<UIPreBattle>())
                                    engine::Object::DestroyImmediate(screen->gameObject());
                                }));
  }

  // Short frames with real time between them, for answers, transitions and the screens' own timing; given
  // up after 20000 frames and the wait for what must come both.
  bool Frames(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + varel::testing::kMustCome;
    for (int i = 0; (i < 20000 || std::chrono::steady_clock::now() < end) && !done(); ++i) {
      driver.StepDelta(0.01f);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  // `count` such frames at most: to let the screens settle, or for what the game's own time brings.
  bool Frames(const std::function<bool()>& done, int count) {
    for (int i = 0; i < count && !done(); ++i) {
      driver.StepDelta(0.01f);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  // The win screen's leave button, whichever of its two the result shows; false without one to press.
  static bool LeaveTheWinScreen() {
    engine::GameObject* shown = ViewMgr::GetShownView("BattleWinView");
    auto* win = shown ? shown->GetComponent<BattleWinView>() : nullptr;
    if (!win) return false;
    for (engine::Button* b : {win->btnConfirmB.get(), win->btnConfirmY.get()})
      if (b && b->gameObject()->activeInHierarchy()) return b->Press();
    return false;
  }

  // Pumps until the chapter service holds `stage`'s record; a miss reports what was logged on the way.
  bool AwaitStageRecord(int stage) {
    const bool loaded = Pump([stage] { return ChapterService::gi()->GetMainStageData(stage) != nullptr; });
    if (!loaded)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    return loaded;
  }
  // From now on `passed` lists the stages announced as passed, in order.
  void RecordPassedStages() {
    Messenger::AddEventListener(Notif::PASSED_STAGE_NODE, this,
                                CallBack<std::shared_ptr<StageData>, bool>(
                                    [this](std::shared_ptr<StageData> s, bool) { passed.push_back(s->StageID); }));
  }
  // The server's answer to a won `stage`: `reward`, then its push of the stage's new record, opened behind
  // stage 101, with `result` as its fight record.
  void AnswerTheWin(int stage, const nlohmann::json& reward, const nlohmann::json& result) {
    standIn->logic.fixtures.Override(
        nlohmann::json{{"request", 59709},
                       {"when", {{"stageId", stage}}},
                       {"replies",
                        {{{"message", "l2c_story_reward"}, {"json", reward}},
                         {{"message", "l2c_story_upd"},
                          {"push", true},
                          {"json",
                           {{"stageId", stage},
                            {"frontIds", {101}},
                            {"state", "STAGE_STATE_FINISH"},
                            {"combateResult", result}}}}}}}
            .dump());
  }

  engine::Ref<SceneTransition> overlay;
  engine::Ref<BattleMgr> mgr;
  std::vector<int> passed;
};

}  // namespace varel::game::testing
