// The stage maps enter stages through the features above them: the battle files' key, the story player,
// the pre-battle screen, the fishing screen, the speech story, the unlock tips and the story's dress-up
// question, each entrance first asking whether the screens open now let it. The claw machine answers once its
// screen is built.
#include "app/start/stage_map_hooks.h"

#include <string>

#include "app/entry/enter_manager.h"
#include "app/home/main_view.h"
#include "engine/base/join.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_res_analysis.h"
#include "game/battle/view/pre_battle_manager.h"
#include "game/battle/view/pre_battle_model.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/activities/public_opinion_manager.h"
#include "game/activities/public_opinion_view.h"
#include "game/characters/magic_positions.h"
#include "game/characters/role_show_at_main.h"
#include "game/fishing/fishing_manager.h"
#include "game/minigames/jia_wawa_view.h"
#include "game/models/custom_animation_player.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_changing.h"
#include "game/recharge/chapter_gift_bag_manager.h"
#include "game/stages/random_stage_client_info.h"
#include "game/stages/stage_data.h"
#include "game/stages/stages_joins.h"
#include "game/story/game_story_manager.h"
#include "game/story/story_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

// Whether a screen can be opened for `what` now. One that an answer opens after the player has gone on into
// another scene (a story, a battle), or while that scene loads, is not: what the answer brought stays as the
// player will find it (an accepted random stage waits on its map), said in the log, not taken for an error.
bool SceneReadyFor(const std::string& what) {
  auto overlay = SceneTransition::gi();
  const bool changing = overlay && overlay->loadType == LoadType::SCENE && !overlay->key.empty();
  const std::string scene = SceneTransition::sceneName();
  const bool elsewhere = scene == SceneMgr::STORY || scene == SceneMgr::BATTLE;
  if (ViewMgr::uiRoot && !changing && !elsewhere) return true;
  engine::console::Log("stage map: " + what + " is not shown: the scene " + scene +
                       (changing ? " is loading" : elsewhere ? " holds no stage map" : " has no screens yet"));
  return false;
}

// The screens the maps' entrances open over them: while one of them is open the map is not the player's to
// enter from, and a second one would open over it (the fishing screen over a pre-battle screen that a random
// stage's node brought under the random stage's own panel) or under it.
const std::string* const kMapTakers[] = {&ViewMap::UIPreBattle, &ViewMap::FishingView, &ViewMap::JiaWawaView,
                                         &ViewMap::PublicOpinionView, &ViewMap::GiftBagCollectionView};

// The view manager keeps a closed screen in its records, hidden: only one on the screen counts.
bool ShownNow(const std::string& view) {
  engine::GameObject* go = ViewMgr::GetShownView(view);
  return go && go->activeInHierarchy();
}

// The one check of every entrance of the maps, asked by the maps before they show anything and again by each
// join below that opens a screen or enters a scene: an entrance refuses while another screen is on its way
// (ViewMgr::ClaimOpening) or while one that takes the map is open; one tap's worth of input, one screen.
bool EntranceRefused(const std::string& what) {
  if (ViewMgr::OpeningUnderWay()) {
    engine::console::Log("stage map: " + what + " waits for the screen on its way");
    return true;
  }
  for (const std::string* taker : kMapTakers) {
    if (!ShownNow(*taker)) continue;
    engine::console::Log("stage map: " + what + " is not opened over the open " + *taker);
    return true;
  }
  return false;
}

}  // namespace

void WireStageMapHooks() {
  const engine::joins::WiringStep step("WireStageMapHooks");
  auto& hooks = StagesJoins::Get();
  hooks.entranceRefused = EntranceRefused;
  hooks.battleResourceKey = [](const StageData& stage) { return BattleResAnalysis::GetKey(stage); };
  hooks.enterMainMapStory = [](int stageID, Opening<engine::Component> asker) {
    if (EntranceRefused("the story of stage " + std::to_string(stageID))) return;
    if (auto story = StoryManager::gi()) story->EnterMainMapStory(stageID, false, asker);
  };
  hooks.enterActivityMapStory = [](std::shared_ptr<StageData> stage, Opening<engine::Component> asker) {
    if (EntranceRefused("an activity stage's story")) return;
    if (auto story = StoryManager::gi()) story->EnterActivityMapStory(std::move(stage), false, asker);
  };
  hooks.openPreBattle = [](std::shared_ptr<StageData> stage) {
    auto preBattle = PreBattleManager::gi();
    if (!stage || !preBattle) {
      engine::console::Error("stage map: no pre-battle screen to open");
      return;
    }
    if (EntranceRefused("the pre-battle screen of stage " + std::to_string(stage->StageID))) return;
    // The screen's model takes the fight type from the stage's row; this only says which map holds it.
    const bool activity = stage->MapType == StageMapType::Activity;
    preBattle->OpenPrebattle(activity ? FightType::ActivityCave : FightType::Cave, stage->StageID, false);
  };
  hooks.openFishSpace = [](int fishSpaceID) {
    if (EntranceRefused("fishing space " + std::to_string(fishSpaceID))) return;
    FishingManager::ShowFishingSpace(fishSpaceID);
  };
  hooks.openClawMachine = [](int machineId) {
    if (EntranceRefused("the claw machine")) return;
    if (auto* claw = ViewMgr::ShowView<ui::JiaWawaView>()) claw->SetMachineID(machineId);
    else engine::console::Error("stage map: the claw machine screen could not be shown");
  };
  hooks.openRandomPreBattle = [](std::shared_ptr<RandomStageClientInfo> stage) {
    if (!stage) return;
    const std::string what = "the pre-battle screen of random stage " + std::to_string(stage->id());
    if (!SceneReadyFor(what) || EntranceRefused(what)) return;
    auto* screen = ViewMgr::ShowView<UIPreBattle>(std::any(VModel::New<UIPreBattleModel>(stage)));
    if (screen) screen->OpenImmediate();
    else engine::console::Error("stage map: the pre-battle screen could not be shown for random stage " +
                                std::to_string(stage->id()));
  };
  hooks.dailyBattleResourceKey = [](int dailyId) { return BattleResAnalysis::GetKey(FightType::Daily, dailyId); };
  hooks.openDailyPreBattle = [](int dailyId, std::vector<bool> stars, int maxCount, int restCount) {
    const std::string what = "the pre-battle screen of daily stage " + std::to_string(dailyId);
    if (!SceneReadyFor(what) || EntranceRefused(what)) return;
    auto model = VModel::New<UIPreBattleModel>(dailyId, std::move(stars), maxCount, restCount);
    if (!ViewMgr::ShowView<UIPreBattle>(std::any(model)))
      engine::console::Error("daily stages: the pre-battle screen could not be shown for stage " + std::to_string(dailyId));
  };
  hooks.openRandomFishSpace = [](int fishSpaceID, std::shared_ptr<RandomStageClientInfo> stage) {
    if (EntranceRefused("fishing space " + std::to_string(fishSpaceID))) return;
    // The fishing game reports a random task's catch against the offer it was opened for.
    if (auto fishing = FishingManager::gi(); fishing && stage)
      fishing->LoadTargetFishingSpace(fishSpaceID, std::make_shared<RandomStageInfo>(stage->serviceData()));
    else FishingManager::ShowFishingSpace(fishSpaceID);
  };
  hooks.enterSpeechGame = [](int storyID, Opening<engine::Component> asker) {
    if (EntranceRefused("speech story " + std::to_string(storyID))) return;
    if (auto story = GameStoryManager::gi()) story->EnterStoryContainSpeechGame(storyID, true, asker);
  };
  hooks.showUnlockTips = [](std::shared_ptr<StageData> stage) {
    if (EntranceRefused("a locked stage's tips")) return;
    if (auto enter = EnterManager::gi()) enter->NeedUnLock(std::move(stage));
  };
  hooks.hasClothingGame = [](const StageData& stage, std::function<void(bool)> answer) {
    constexpr int kDressUpWindow = 2;  // the dress-up mini-game's story window
    if (auto story = GameStoryManager::gi()) story->HaveTheTypeNode(stage, kDressUpWindow, answer);
  };
  hooks.showMapRole = [](int roleId) {
    auto capture = Live2DCapture::gi();
    if (!capture) return;
    if (roleId < 1 || roleId > MagicPositions::CurrentMaxRoleID) {
      engine::console::Error("stage map: role " + std::to_string(roleId) + " has no model");
      return;
    }
    constexpr int kSpecialPart = 6;
    capture->OpenTheOnlyLive2D(roleId, Live2DCapture::BGType::empty, 1);
    ClothChanging::UpdateRoleDress(roleId, ClothChanging::ClothingMode::AVG, true);
    ClothChanging::takeOffCloth(roleId, kSpecialPart);
    capture->SetLive2DHolderWithRenderTexture(roleId, MagicPositions::PositionForMainV4[roleId - 1], true);
  };
  hooks.showHubRole = [](int roleId) {
    auto capture = Live2DCapture::gi();
    if (!capture || roleId < 1 || roleId > MagicPositions::CurrentMaxRoleID) return;
    capture->OpenTheOnlyLive2D(roleId, Live2DCapture::BGType::Main, 1);
    capture->SetLive2DHolderWithoutRenderTexture(roleId, MagicPositions::PositionForMainV4[roleId - 1], false);
    ClothChanging::UpdateRoleDress(roleId, ClothChanging::ClothingMode::AVG, false);
  };
  hooks.openPublicOpinionFromHub = [] {
    // The mark lets the screen return to the hub; it clears it when it is left.
    if (EntranceRefused("the public-opinion screen")) return;
    if (auto opinion = PublicOpinionManager::gi()) opinion->isFromPublic = true;
    if (!ViewMgr::ShowView<PublicOpinionView>()) engine::console::Error("side-stage hub: no public-opinion screen");
  };
  hooks.chapterGiftBagOnSale = [](int chapter) {
    auto bags = ChapterGiftBagManager::gi();
    return bags && bags->GetOneChapterGiftBagInfoInTime(chapter) != nullptr;
  };
  hooks.openGiftBagList = [] {
    if (EntranceRefused("the gift-bag list")) return;
    if (engine::GameObject* bags = ViewMgr::ShowView(ViewMap::GiftBagCollectionView)) bags->SendMessage("EnterGiftBagList");
    else engine::console::Error("stage map: no gift-bag list to open");
  };
  hooks.enterFishActivity = [](int activityId, CallBack<> onEntered, Opening<engine::Component> asker) {
    if (EntranceRefused("fishing activity " + std::to_string(activityId))) return;
    if (auto fishing = FishingManager::gi()) fishing->EnterFishActivity(activityId, onEntered, {}, asker);
    else engine::console::Error("side-stage hub: no fishing to enter activity " + std::to_string(activityId));
  };
  hooks.resetHomeRole = [] {
    engine::GameObject* home = ViewMgr::GetView("MainView");
    auto* view = home ? home->GetComponent<ui::MainView>() : nullptr;
    if (view && view->roleShowAtMain) view->roleShowAtMain->InitRoleAtMain(true);
  };
  hooks.playMapRoleExpression = [](int roleId, const std::string& expression) {
    auto capture = Live2DCapture::gi();
    engine::GameObject* model = capture ? capture->GetRoleObject(roleId) : nullptr;
    auto* player = model ? model->GetComponent<CustomAnimationPlayer>() : nullptr;
    if (!player) {
      engine::console::Error("stage map: role " + std::to_string(roleId) + " has no model to play " + expression);
      return;
    }
    auto animation = CAT2SO::Load("CATs/" + expression);
    if (!animation) return;
    player->m_CAT2SO = animation;
    player->PlayACustomAnimation(animation->customAnimation);
  };
}

}  // namespace varel::game
