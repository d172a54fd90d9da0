// Every template the battle's and the stage maps' screens open builds: a reference that names no object
// fails the whole screen, which then never opens.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/tables/battle_talk_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_bar.h"
#include "game/battle/role.h"
#include "game/battle/skill_anime_helper.h"
#include "game/battle/view/battle_dialog.h"
#include "game/battle/view/battle_menu.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "game/battle/view/effects/special_effects.h"
#include "gtest/gtest.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Loads the shipped templates of the battle and stage map screens, then builds the battle scene
// itself and uses it. The first test only asks that each template loads; the later ones share a
// fixture that instantiates the scene, takes its BattleView and runs one step. On that scene they
// check the bound parts first, and then the paths between them: a spoken line, the speed toggle,
// the back key, the pause menu and the animations that report back to the view.
class ScreenTemplatesTest : public testing::GameTest {};

TEST_F(ScreenTemplatesTest, EveryBattleAndStageScreenTemplateBuilds) {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  for (const char* name :
       {"BattleWinView", "BattleFailView", "BattleRoleLevelUpView", "BattleBuffPanel", "BattleCutInShowView",
        "BattleTipsView", "UIPreBattle", "UITeamPopup", "UIEnemyInfoView", "SweepView", "StageMapView",
        "StageRoleMapView", "StageRoleChooseView", "ActivityMapView", "ActivityRoleMapView", "DailyMissionView",
        "RandomStage", "StageBuffPanel", "ZhixianView"}) {
    const std::string path = std::string("Prefabs/UI/MVCUI/") + name;
    // A failed load is recorded and the loop goes on, so one run names all the templates that do
    // not build.
    EXPECT_NE(engine::resources::Load<engine::GameObject>(path), nullptr) << path;
  }
  // These paths are written out in full because they lie outside the folder that the first list
  // shares.
  for (const char* path : {"Prefabs/UI/StageMap/StageNodeItem", "Prefabs/UI/StageMap/StageIntro",
                           "Prefabs/UI/StageMap/StageTreasure", "Prefabs/UI/StageMap/StageBuffItem",
                           "Prefabs/UI/StageMap/MapBg1", "Prefabs/UI/StageMap/MapBg2", "Prefabs/UI/StageMap/MapBg3",
                           "Prefabs/UI/ActivityStageMap/30/MapBg1", "Prefabs/UI/Zhixian/ActivityMapBtn"})
    EXPECT_NE(engine::resources::Load<engine::GameObject>(path), nullptr) << path;
}

// The battle scene's template is the one every fight is built from: a part it lacks is a part no player sees.
class ShippedBattleSceneTest : public ScreenTemplatesTest {
 protected:
  void SetUp() override {
    ScreenTemplatesTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/Battle/BattleScene");
    // A fatal failure in SetUp keeps the test body from running, so the tests can use scene and
    // view without checking them again.
    ASSERT_NE(prefab, nullptr);
    // The tests work on an instance, so what they switch on or off is not done to the loaded
    // template.
    scene = engine::Instantiate(prefab);
    view = scene->GetComponent<BattleView>();
    ASSERT_NE(view, nullptr);
    // One frame passes before a test looks at the scene, so that start-up work is behind it.
    driver.Step();
  }

  engine::GameObject* scene = nullptr;
  engine::Ref<BattleView> view;
};

TEST_F(ShippedBattleSceneTest, BindsEveryPartTheScreenNames) {
  // Each reference is turned into a bool next to its name, so the loop can report all unbound
  // parts in one run and say which they are.
  const std::vector<std::pair<const char*, bool>> parts = {
      {"battleHolder", bool(view->battleHolder)}, {"actionOrder", bool(view->actionOrder)},
      {"dialogView", bool(view->dialogView)},     {"battleMenu", bool(view->battleMenu)},
      {"cutinHelper", bool(view->cutinHelper)},   {"UICamera", bool(view->UICamera)},
      {"topBeatify", bool(view->topBeatify)},     {"bg", bool(view->bg)},
      {"txtWave", bool(view->txtWave)},           {"txtTime", bool(view->txtTime)},
      {"goAuto", bool(view->goAuto)},             {"tglAuto", bool(view->tglAuto)},
      {"btnAutoOn", bool(view->btnAutoOn)},       {"tglSpeedUp", bool(view->tglSpeedUp)},
      {"btnSpeedUpOn", bool(view->btnSpeedUpOn)}, {"btnPause", bool(view->btnPause)},
      {"backSpace", bool(view->backSpace)},       {"waveStartAnim", bool(view->waveStartAnim)},
      {"battleStartAnime", bool(view->battleStartAnime)}, {"mask", bool(view->mask)},
      {"b_AE", bool(view->b_AE)},                 {"cutinAnime", bool(view->cutinAnime)},
      {"effectHolder", bool(view->effectHolder)}, {"EffCamera", bool(view->EffCamera)}};
  for (const auto& [name, bound] : parts) EXPECT_TRUE(bound) << name;
  ASSERT_TRUE(view->battleHolder);
  for (const char* side : {"RoleM", "RoleE"})
    for (int n = 1; n <= 6; ++n) {
      // Both sides need slots 1 to 6, from RoleM/Role_1 to RoleE/Role_6, twelve in all. They are
      // found by name, so renaming one in the template breaks this.
      const std::string slot = std::string(side) + "/Role_" + std::to_string(n);
      EXPECT_NE(view->battleHolder->transform()->Find(slot), nullptr) << slot;
    }
  EXPECT_TRUE(view->actionOrder && view->actionOrder->BattleBar);

  // The banner sits on the screen's object, so its events reach the screen, and drives both wave parts.
  ASSERT_TRUE(view->waveStartAnim);
  EXPECT_EQ(view->waveStartAnim->gameObject(), scene);
  ASSERT_NE(view->waveStartAnim->controller(), nullptr);
  // The code sets these parameters by name; the controller in the template must declare the same
  // names.
  EXPECT_TRUE(view->waveStartAnim->HasParameter(BattleView::kBannerIdle));
  EXPECT_TRUE(view->waveStartAnim->HasParameter(BattleView::kBannerNextWave));
  EXPECT_FALSE(view->waveStartAnim->enabled()) << "the banner waits for the battle";

  ASSERT_TRUE(view->battleStartAnime);
  auto* start = view->battleStartAnime->GetComponent<BattleStartAnime>();
  ASSERT_NE(start, nullptr);
  // This reference is the effect's way back to the view when it ends, so it has to point at this
  // very instance.
  EXPECT_EQ(start->battleView.get(), view.get());
  EXPECT_FALSE(view->battleStartAnime->activeSelf());

  ASSERT_TRUE(view->battleMenu);
  auto* menu = view->battleMenu->GetComponent<ui::UIBattleMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->content && menu->btnQuit && menu->btnContinue && menu->btnBlack);
  EXPECT_FALSE(view->battleMenu->activeSelf());

  ASSERT_TRUE(view->backSpace);
  // The back key's button has to be the one on its own object.
  EXPECT_EQ(view->backSpace->btn.get(), view->backSpace->gameObject()->GetComponent<engine::Button>());

  ASSERT_TRUE(view->dialogView);
  ASSERT_TRUE(view->dialogView->selfDialog && view->dialogView->enemyDialog);
  // The flag must agree with the field that holds the bubble; swapped flags would leave both
  // references bound and still mix up the two sides.
  EXPECT_TRUE(view->dialogView->selfDialog->isSelf);
  EXPECT_FALSE(view->dialogView->enemyDialog->isSelf);
  for (BattleDialog* bubble : {view->dialogView->selfDialog.get(), view->dialogView->enemyDialog.get()}) {
    EXPECT_TRUE(bubble->txtName) << bubble->gameObject()->name();
    EXPECT_TRUE(bubble->txtDialog) << bubble->gameObject()->name();
    EXPECT_TRUE(bubble->img) << bubble->gameObject()->name();
    EXPECT_TRUE(bubble->live2dImg) << bubble->gameObject()->name();
  }

  ASSERT_TRUE(view->cutinHelper);
  EXPECT_TRUE(view->cutinHelper->selfActiveSkillCutIn);
  EXPECT_TRUE(view->cutinHelper->enemyActiveSkillCutIn);
  ASSERT_EQ(view->cutinHelper->cutinList.size(), 2u);
  for (const auto& cut : view->cutinHelper->cutinList) EXPECT_TRUE(cut);
}

TEST_F(ShippedBattleSceneTest, ALineShowsInItsBubbleAndTheSpeedToggleSwitchesTheScale) {
  TextDB::Create();
  TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 1}, {"Text", "hold the line"}}}}});
  auto line = std::make_shared<FightTalkModel>();
  line->Id = 1;
  line->RoleId = 2;
  // Content holds a text id, not the words: "1" is looked up in the table above and gives "hold
  // the line".
  line->Content = "1";
  int done = 0;
  // The callback counts its calls, so the check for 1 fails both when the line never ends and when
  // its end is reported twice.
  view->dialogView->Popup({line}, FightTalkType::START, [&] { ++done; });
  driver.Step();
  EXPECT_EQ(view->dialogView->selfDialog->txtDialog->text(), "hold the line");
  // Nobody taps here: the line has to end by itself within these five seconds.
  driver.StepSeconds(5);
  EXPECT_EQ(done, 1);

  // The scale, the marker object and the toggle must change together, in both directions.
  view->SetSpeedUp(true);
  EXPECT_FLOAT_EQ(BattleViewModel::TimeScale(), BattleView::kSpeedUpScale);
  EXPECT_TRUE(view->btnSpeedUpOn->activeSelf());
  EXPECT_TRUE(view->tglSpeedUp->isOn());
  view->SetSpeedUp(false);
  EXPECT_FLOAT_EQ(BattleViewModel::TimeScale(), BattleViewModel::defaultTimeScale);
  EXPECT_FALSE(view->btnSpeedUpOn->activeSelf());
  EXPECT_FALSE(view->tglSpeedUp->isOn());
}

// The back key stands for the pause button in a fight, and rests while a battle line is open.
TEST_F(ShippedBattleSceneTest, TheBackKeyPausesAndRestsWhileALineIsOpen) {
  // No fight is loaded, so the view gets an empty model before it is told that the battle started.
  view->model = std::make_shared<BattleViewModel>();
  view->BattleStarted();  // before, the pause does nothing and takes no press
  int paused = 0;
  // This listener sits on the pause button itself, so the count proves that the back key goes
  // through that button.
  view->btnPause->onClick.AddListener([&] { ++paused; });
  engine::Button* back = view->backSpace->btn.get();
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->Press());
  EXPECT_EQ(paused, 1);

  Messenger::DispatchEvent<bool>(Notif::BATTLE_DIALOG_SWITCH, true);
  // Press returns false when the press is not taken. The final count of 2 after three presses
  // shows that this one never reached the pause button.
  EXPECT_FALSE(back->Press());
  Messenger::DispatchEvent<bool>(Notif::BATTLE_DIALOG_SWITCH, false);
  EXPECT_TRUE(back->Press());
  EXPECT_EQ(paused, 2);
}

// The pause menu's own Continue hides it: the battle's clock runs again, at the speed it had.
TEST_F(ShippedBattleSceneTest, TheMenusContinueLetsTheBattleGoOn) {
  view->model = std::make_shared<BattleViewModel>();
  view->BattleStarted();
  // Sped up before the pause, so that going on at the default scale instead of the earlier one
  // would fail the last check.
  view->SetSpeedUp(true);
  view->ShowMenu();  // what the pause and the back key open
  ASSERT_TRUE(view->MenuShown());
  EXPECT_EQ(BattleViewModel::TimeScale(), 0.0f);
  view->battleMenu->GetComponent<ui::UIBattleMenu>()->btnContinue->Press();
  EXPECT_FALSE(view->MenuShown());
  EXPECT_FLOAT_EQ(BattleViewModel::TimeScale(), BattleView::kSpeedUpScale);
}

// The shipped animations end in the screen's own steps: a start effect or a banner that never reported would
// hold every battle.
TEST_F(ShippedBattleSceneTest, TheStartEffectAndTheBannerHandBackToTheScreen) {
  // Activating the object starts the effect, and its end must switch the object off again within
  // the 1.5 seconds.
  view->battleStartAnime->SetActive(true);
  driver.StepSeconds(1.5f);
  EXPECT_FALSE(view->battleStartAnime->activeSelf()) << "the effect's end reached the screen";

  engine::Animator* banner = view->waveStartAnim.get();
  // Hidden first, so that finding it shown later can only come from the banner's run.
  view->b_AE->SetActive(false);
  // The template ships with this animator disabled, so it has to be enabled before the trigger can
  // play anything.
  banner->enabled(true);
  // Idle is cleared before the trigger is set; the banner's end has to set it again, which is what
  // the last checks wait for.
  banner->SetBool(BattleView::kBannerIdle, false);
  banner->SetTrigger(BattleView::kBannerNextWave);
  driver.StepSeconds(0.5f);
  EXPECT_TRUE(view->b_AE->activeSelf()) << "the next wave's enemies show as the banner starts";
  EXPECT_FALSE(banner->GetBool(BattleView::kBannerIdle));
  driver.StepSeconds(1.0f);
  EXPECT_TRUE(banner->GetBool(BattleView::kBannerIdle)) << "the banner's end reached the screen";
  // The same constant names both the parameter and the state, so the animator must have returned
  // to rest and not just had its flag set.
  EXPECT_EQ(banner->GetCurrentAnimatorStateInfo(0).name, BattleView::kBannerIdle);
}

}  // namespace
}  // namespace varel::game
