// The battle tutorial through the real login and a real headless battle on the stand-in: stage 5 stops for
// section 26, forced taps clear it with one step report each, and the battle gets its speed and its waiting
// unit back. The server keeps the reported steps, so the next login on a new device does not stop the battle
// again, and a section left half done resumes after its key step.
#include <chrono>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "game/battle/battle_joins.h"
#include "tests/standin_roads/bulletin_standin_support.h"
#include "config/tables/guide_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/object/transform.h"
#include "engine/platform/prefs.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_bar.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_service.h"
#include "game/battle/fixed_damage_skill.h"
#include "game/battle/role.h"
#include "game/battle/tests/headless_battle.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "game/guide/player_guide_manager.h"
#include "game/guide/player_guide_view.h"
#include "game/notices/tests/screen_support.h"
#include "tests/standin_roads/guide_standin_support.h"
#include "tools/replace_join.h"
#include "tools/waits.h"

namespace varel::game {
namespace {

using nlohmann::json;

class GuideBattleStandInTest : public testing::NoticesStandInTest {
 protected:
  void SetUp() override {
    NoticesStandInTest::SetUp();
    NativeDataManager::Create();
    FreshDevice();
    // Section 26 on stage 5's first action: two forced steps as the shipped table counts them (the stand-in
    // keeps no step past them), the first a key step a resume goes on from. Each step has a target of its
    // own: a tap is meant for one step.
    auto step = [](int id, const char* target, json more = json::object()) {
      json row = {{"Id", id}, {"UiElement", std::string("UIRoot/") + target}, {"Text", std::to_string(id)},
                  {"EffectSize", "100_100"}, {"IsForce", 1}};
      row.update(more);
      return row;
    };
    PlayerGuideGroupDB::Create();
    PlayerGuideGroupDB::gi()->Init(json{{"PlayerGuideGroup",
                                         {{{"Id", 26},
                                           {"StepCount", 2},
                                           {"TriggerType", 5},
                                           {"TriggerParm", 5},
                                           {"StringParm", "GUIDE_BATTLE_START"}}}}});
    PlayerGuideDB::Create();
    PlayerGuideDB::gi()->Init(
        json{{"PlayerGuide", {step(26001, "Skill", {{"IsKeyStep", 1}}), step(26002, "Target")}}});
    guide = PlayerGuideManager::Create(false);
    Messenger::AddEventListener(Notif::GUIDE_BATTLE_START, this,
                                CallBack<std::shared_ptr<WaitRole>>([this](std::shared_ptr<WaitRole> w) {
                                  held.push_back(w);
                                  speedHeld = BattleViewModel::Speed();
                                }));
    Messenger::AddEventListener(Notif::MOVE_COMPLETED, this,
                                CallBack<std::shared_ptr<WaitRole>>([this](std::shared_ptr<WaitRole> w) { moved.push_back(w); }));
    fixedCasts_.emplace(BattleJoins::Get().skillFactory, &FixedDamageSkill::Make);
  }
  // Every cast a fixed-damage one while the test runs.
  std::optional<varel::testing::ReplaceJoin<decltype(BattleJoins::skillFactory)>> fixedCasts_;
  void TearDown() override {
    fixedCasts_.reset();
    BattleViewModel::DropPauses();
    guide = nullptr;
    NoticesStandInTest::TearDown();
  }

  // Logged on as a new player, then the screens' root with the steps' two targets.
  [[nodiscard]] bool Enter(const std::string& name) {
    if (!LogInNew(name)) return false;
    testing::MakeScreenRoot();
    if (!ViewMgr::uiRoot) return false;
    ViewMgr::uiRoot->gameObject()->rectTransform()->sizeDelta({1080, 1920});
    for (const char* target : {"Skill", "Target"}) {
      auto* go = engine::GameObject::Create(target, true);
      go->transform()->SetParent(ViewMgr::uiRoot.get(), false);
      go->rectTransform()->sizeDelta({100, 100});
      buttons[target] = go->AddComponent<engine::Button>();
    }
    return true;
  }
  // A new device: no local copy of the progress.
  static void FreshDevice(const std::string& name = "") {
    if (!name.empty()) engine::Prefs::DeleteKey(NativeDataManager::StoreKey(name));
    NativeDataManager::gi()->Data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
  }
  // Back at the login as after a disconnect, then logged on again from a new device.
  [[nodiscard]] bool LogInAgain(const std::string& name) {
    guide->ResetPlayerGuide();
    FreshDevice(name);
    const int before = completed;
    return LogIn(name, [&] { return completed == before + 1; });
  }
  // A battle of main stage 5 with its action bar.
  BattleView* StartStage5() {
    if (view) {
      BattleViewModel::DropPauses();
      engine::Object::Destroy(view->battleHolder.get());
      engine::Object::Destroy(view->gameObject());
      engine::Object::Destroy(manager->gameObject());
      driver.Step();
    }
    headless::FiveVersusFiveTables({}, headless::StarConditions());
    BattleService::Create();
    manager = engine::GameObject::Create("Manager", true)->AddComponent<BattleManager>();
    BattleManager::Create(manager);
    manager->Initialize(headless::TwoWaveStage(FightType::Story, 5));
    view = headless::HeadlessView();
    auto* bar = engine::GameObject::Create("Bar", true)->AddComponent<BattleBar>();
    view->actionOrder->BattleBar = bar;
    view->StartBattle();
    return view;
  }
  // Battle frames (0.1 s each) until `done`; once the battle is over, the short frames of a network wait, as
  // long as what must come may take.
  bool Run(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::time_point::max();  // set once the battle is over
    for (int i = 0; i < 200000 && !done() && std::chrono::steady_clock::now() < end; ++i) {
      if (!view->model || !view->model->battleIsCompleted) {
        driver.StepDelta(0.1f);
        if (i % 50 == 49) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      if (end == std::chrono::steady_clock::time_point::max())
        end = std::chrono::steady_clock::now() + varel::testing::kMustCome;
      driver.StepDelta(0.001f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  PlayerGuideView* Overlay() const {
    return ViewMgr::GetView<PlayerGuideView>(std::string(ViewMap::PlayerGuideView));
  }
  // The step the overlay shows (its text is the step id); empty when it shows none.
  std::string Shown() const {
    auto* overlay = Overlay();
    return overlay && overlay->Playing() && overlay->GuideText && overlay->TextContainer->gameObject()->activeSelf()
               ? overlay->GuideText->text()
               : "";
  }
  bool ShowsSoon(const std::string& step) {
    return Pump([&] { return Shown() == step; });
  }
  // A tap of its own frame, as a player's is.
  void Tap(const char* name) {
    driver.Step();
    buttons.at(name)->onClick.Invoke();
  }
  bool KeptBecomes(const std::string& name, const std::map<int, int>& steps) {
    return Pump([&] { return testing::KeptGuideSteps(standIn->accounts, name) == steps; });
  }

  engine::Ref<PlayerGuideManager> guide;
  std::map<std::string, engine::Button*> buttons;
  BattleManager* manager = nullptr;
  BattleView* view = nullptr;
  std::vector<std::shared_ptr<WaitRole>> held, moved;
  float speedHeld = 0;  // the battle's speed when its unit was held
};

TEST_F(GuideBattleStandInTest, Stage5StopsForItsSectionUntilTheTapsAndNotAgainAfterTheNextLogin) {
  ASSERT_TRUE(Enter("gbt"));
  ASSERT_FALSE(guide->IsFinished(26));
  StartStage5();
  ASSERT_TRUE(Run([&] { return Shown() == "26001"; })) << "the battle stops for the section";
  ASSERT_EQ(held.size(), 1u);
  EXPECT_TRUE(BattleViewModel::Paused());
  EXPECT_EQ(BattleViewModel::TimeScale(), 0);
  const size_t movedBefore = moved.size();
  Seconds(2);  // the battle stands still while the section runs
  EXPECT_EQ(moved.size(), movedBefore);

  Tap("Skill");
  EXPECT_TRUE(KeptBecomes("gbt", {{26, 26001}}));
  ASSERT_TRUE(ShowsSoon("26002"));
  Tap("Target");
  EXPECT_TRUE(KeptBecomes("gbt", {{26, 26002}}));
  EXPECT_FALSE(guide->isInGuideProgressing());
  EXPECT_FALSE(BattleViewModel::Paused());
  EXPECT_GT(speedHeld, 0);
  EXPECT_FLOAT_EQ(BattleViewModel::TimeScale(), speedHeld);
  ASSERT_GT(moved.size(), movedBefore);
  EXPECT_EQ(moved[movedBefore], held.front()) << "the held unit acts first";
  ASSERT_TRUE(Run([&] { return view->verdict.has_value(); })) << "the battle goes on to its end";
  EXPECT_EQ(held.size(), 1u);

  // The server's copy alone finishes the section on a new device: the next stage 5 does not stop.
  ASSERT_TRUE(LogInAgain("gbt"));
  EXPECT_TRUE(guide->IsFinished(26));
  StartStage5();
  ASSERT_TRUE(Run([&] { return view->verdict.has_value(); }));
  EXPECT_EQ(held.size(), 1u);
  EXPECT_EQ(Shown(), "");
}

TEST_F(GuideBattleStandInTest, ASectionLeftHalfDoneResumesAtItsKeyStepAfterTheNextLogin) {
  ASSERT_TRUE(Enter("gbr"));
  StartStage5();
  ASSERT_TRUE(Run([&] { return Shown() == "26001"; }));
  Tap("Skill");
  ASSERT_TRUE(KeptBecomes("gbr", {{26, 26001}}));
  ASSERT_TRUE(ShowsSoon("26002"));

  // Left mid-section: on a new device the server's copy resumes it after its key step, without showing or
  // reporting the key step again (a fresh start would show 26001 first).
  ASSERT_TRUE(LogInAgain("gbr"));
  EXPECT_FALSE(guide->IsFinished(26));
  StartStage5();
  ASSERT_TRUE(Run([&] { return !Shown().empty(); })) << "the next stage 5 stops again";
  EXPECT_EQ(Shown(), "26002");
  EXPECT_EQ(BattleViewModel::TimeScale(), 0);
  EXPECT_EQ(testing::KeptGuideSteps(standIn->accounts, "gbr"), (std::map<int, int>{{26, 26001}}))
      << "not reported again";
  Tap("Target");
  EXPECT_TRUE(KeptBecomes("gbr", {{26, 26002}}));
  EXPECT_FLOAT_EQ(BattleViewModel::TimeScale(), speedHeld);
  ASSERT_TRUE(Run([&] { return view->verdict.has_value(); }));
}

}  // namespace
}  // namespace varel::game
