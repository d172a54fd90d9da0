// The battle's end as the battle screen handles it: the verification of a won battle's log, the result
// request of the fight type, the result screens, and the way back once they close.
#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <string>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "core/audio_manager.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_service.h"
#include "game/battle/battle_state_mgr.h"
#include "game/battle/battle_joins.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/view/battle_result_views.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "game/battle/view/pool_manager.h"
#include "game/characters/character_service.h"
#include "game/items/tmp_static_data_save.h"
#include "game/stages/daily_mission_manager.h"
#include "game/stages/daily_mission_service.h"
#include "game/stages/stage_map_manager.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

// Gives the character ids of the current team in team order. Without the character service or a
// chosen team the list is empty, and a request built from it simply carries no team entries.
std::vector<int> Team() {
  auto characters = CharacterService::gi();
  if (!characters || !characters->CurTeam) return {};
  return std::vector<int>(characters->CurTeam->begin(), characters->CurTeam->end());
}

// Read when a request is filled and, for the fight types that show stars, again when the reply
// arrives. The second reading takes whatever the battle manager holds at that later moment;
// without a manager the list is empty.
std::vector<int> MetStars() {
  auto mgr = BattleManager::gi();
  return mgr ? mgr->GetWinCondition() : std::vector<int>{};
}

// Each element is copied into an object of its own, so the drops stay valid for the result screens
// after the reply message is freed.
template <class Elements>
std::vector<DropElement> CopyElements(const Elements& elements) {
  std::vector<DropElement> out;
  for (const auto& e : elements) out.push_back(std::make_shared<const PTGameElement>(e));
  return out;
}

// Those above the character's current level, in reply order.
template <class Levels>
std::vector<std::pair<int, int>> LevelUpsOf(const Levels& levels) {
  std::vector<std::pair<int, int>> out;
  auto characters = CharacterService::gi();
  // Without the character service there is no level to compare with, so every entry is kept. With
  // it, a character now at level 12 is listed for a reply of 13 but not for a reply of 12.
  for (const auto& entry : levels)
    if (!characters || entry.level() > characters->GetLevelById(entry.id())) out.emplace_back(entry.id(), entry.level());
  return out;
}

// Fills the combat part shared by the story and activity requests. `win` is the outcome as fought,
// not the verified verdict, and the wave is sent as 0 when there is no battle manager.
void FillCombat(CombatInfo& combat, bool win) {
  auto mgr = BattleManager::gi();
  combat.set_win(win);
  combat.set_wave(mgr ? mgr->SettingRound() : 0);
  for (int id : Team()) combat.add_phalanx(id);
  for (int id : MetStars()) combat.add_stars(id);
}

// Sends the story or activity result (sent won or lost) and hands its reply on, an error answer as such.
template <class Request, class Reply>
void SendStageResult(int requestId, int replyId, bool win, std::function<void(std::shared_ptr<const Reply>)> onReply) {
  auto mgr = BattleManager::gi();
  auto network = NetworkManager::gi();
  // When something needed is missing, the handler is called with null before this function
  // returns. The caller then goes through its ordinary error path to the fail screen instead of
  // waiting for an answer that was never asked for.
  if (!mgr || !mgr->BattleData || !network) {
    engine::console::Error("BattleView: no battle or network for the result request");
    onReply(nullptr);
    return;
  }
  Request req;
  req.set_settlement(1);
  req.set_stage_id(mgr->BattleData->CfgData.StageId);
  FillCombat(*req.mutable_combate_result(), win);
  // The random stage's index goes along for that fight type alone, and only when one is held.
  // Calling mutable_random_info creates the field, so it stays out of every other request.
  if (mgr->BattleData->CfgData.FightType == FightType::Random)
    if (auto battles = BattleMgr::gi(); battles && battles->randomStageIndex)
      *req.mutable_random_info() = *battles->randomStageIndex;
  // The answer comes after this function has returned, so `onReply` is captured by value. An error
  // answer is caught before its body is parsed, and both an error and an unreadable body reach the
  // caller as null.
  network->SendPktWithCallback(requestId, req, replyId, NetworkManager::Handler([onReply](TcpClientEventArgs e) {
    auto reply = std::make_shared<Reply>();
    if (e.hasErrors || !reply->ParseFromString(e.msg)) {
      engine::console::Error("BattleView: the result request was refused");
      onReply(nullptr);
      return;
    }
    onReply(reply);
  }));
}

// Loads the main scene, starts its music and only then runs `then`. Nothing runs when there is no
// transition or when it is refused. The callers capture plain values in `then` and not the battle
// screen, which need not exist any more at that point.
void LoadMainStage(std::function<void()> then) {
  auto transition = SceneTransition::gi();
  if (!transition) {
    engine::console::Error("BattleView: no scene transition to leave the battle");
    return;
  }
  const bool started = transition->ToScene("MainStage", engine::LoadSceneMode::Single, {},
                                           SceneTransition::SceneCallBack([then](engine::Scene*, std::any) {
                                             if (auto audio = AudioManager::gi())
                                               audio->PlayFolderBgm("sound_story_bgm01.mp3", true);
                                             if (then) then();
                                           }));
  if (!started) engine::console::Error("BattleView: the way home was refused");
}

void OpenPrebattle(FightType type, int stageId, bool doSweep) {
  // The pre-battle screen is reached through a function that may not be set. In that case the
  // player just stays where the scene change has led.
  if (auto& openPrebattle = BattleJoins::Get().openPrebattle) openPrebattle(type, stageId, doSweep);
  else engine::console::Warning("BattleView: no pre-battle screen to open");
}

void EnterLastStageMap() {
  if (auto maps = StageMapManager::gi()) maps->EnterLastStageMap(false);
  else engine::console::Warning("BattleView: no stage map to return to");
}

}  // namespace

// Tests each of the stage's star conditions against the battle's state and records the ids of
// those met in the battle manager; null entries are skipped. It has to run before a result request
// is filled, since the requests take their stars from the manager.
void BattleView::CheckStarConditions() {
  auto mgr = BattleManager::gi();
  if (!mgr || !mgr->BattleData) return;
  const BattleStateMgr state = mgr->StateMgr();
  for (const auto& cond : mgr->BattleData->CfgData.StarConditions)
    if (cond && state.CheckStarCondition(*cond)) mgr->Add2CompletedCondtion(cond->Id);
}

void BattleView::BattleIsOverHandler() {
  // A call during an action is dropped, so the end needs another call once the action is done.
  if (actionOrder && actionOrder->isAction) return;
  if (dialogView && dialogView->IsRunning()) {
    // The end waits for the running dialog. DialogInvokeBattleOver calls this handler again when
    // the dialog stops, and all the checks are then made afresh.
    dialogSubscribed_ = true;
    return;
  }
  dialogSubscribed_ = false;
  auto mgr = BattleManager::gi();
  if (!mgr || !mgr->BattleData || !model || !model->battleIsCompleted || model->resultIsSended) return;
  // Set before anything is sent, so a later call stops at the check above and the result of one
  // battle goes out only once.
  model->resultIsSended = true;
  // The battle may have been running at the raised speed; the result screens start from the
  // default one.
  BattleViewModel::TimeScale(BattleViewModel::defaultTimeScale);
  if (model->isWin) CheckStarConditions();
  if (Logger::Enable)
    if (auto log = BattleRuntimeMgr::gi()) {
      std::string json = "[";
      for (const auto& record : log->GetAllCombatInfos()) {
        std::string one;
        (void)google::protobuf::util::MessageToJsonString(record, &one);
        // The comma is added only when something already follows the opening bracket. The first
        // record finds a length of 1 and gets none, the second finds more and is separated.
        json += (json.size() > 1 ? "," : "") + one;
      }
      Logger::LogWarning("===RoundInfo===" + json + "]");
    }
  // A lost battle needs no verification. The true passed here does not make it a win, because
  // BattleOver combines it with `isWin` and the verdict comes out false.
  if (!model->isWin) {
    BattleOver(true);
    return;
  }
  // The verdict and the result answers reach only the battle's own screen: once it is gone (its scene left),
  // the services have kept what the server said and nothing is left to show it on.
  Opening<BattleView> self = this;
  BattleVerify([self](bool ok) {
    if (self) self->BattleOver(ok);
  });
}

// Only the end of a dialog matters; its start is ignored.
void BattleView::DialogInvokeBattleOver(bool start) {
  if (!start) BattleIsOverHandler();
}

void BattleView::BattleVerify(std::function<void(bool)> callback) {
  auto mgr = BattleManager::gi();
  auto service = BattleService::gi();
  auto log = BattleRuntimeMgr::gi();
  // Without the data to verify, the callback gets false at once. A story win then still sends its
  // result but ends on the fail screen.
  if (!mgr || !mgr->BattleData || !service || !log) {
    engine::console::Error("BattleView: nothing to verify the battle with");
    callback(false);
    return;
  }
  service->RequestVerify(static_cast<int>(mgr->BattleData->FightType), mgr->BattleData->CfgData.StageId,
                         log->GetAllCombatInfos(), CallBack<bool>([callback](bool ok) { callback(ok); }));
}

// Stores the verdict and hands over to the fight type's own ending. The handlers receive the
// verification result alone and check `isWin` themselves. Without battle data the type is NONE,
// which takes the default path; there the request cannot be built and the fail screen follows.
void BattleView::BattleOver(bool verifyResult) {
  verdict = verifyResult && model && model->isWin;
  Logger::Log(std::string("BattleOver: ") + (*verdict ? "True" : "False"));
  auto mgr = BattleManager::gi();
  const FightType type = mgr && mgr->BattleData ? mgr->BattleData->CfgData.FightType : FightType::NONE;
  switch (type) {
    case FightType::Daily: return DailyOver(verifyResult);
    case FightType::Individual: return IndividualOver(verifyResult);
    case FightType::ActivityStory:
    case FightType::ActivityCave: return ActivityStageOver(verifyResult);
    case FightType::MultiTower: return MultiTowerOver(verifyResult);
    default: return MainStageOver(verifyResult);
  }
}

void BattleView::OnResult(bool verifyResult, std::optional<std::vector<int>> stars, const BattleResultReply& reply) {
  // The win screens need all of these: a good reply, a passed verification and a won battle. A
  // story win that failed verification shows the fail screen even when its reply carries drops.
  if (reply.error || !verifyResult || !model || !model->isWin) {
    ShowFailView();
    return;
  }
  ShowBattleEndViews(std::move(stars), reply);
}

void BattleView::MainStageOver(bool verifyResult) {
  // The request reports the battle as fought. `verifyResult` is not sent; it only decides which
  // screen is shown once the reply is in.
  const bool win = model && model->isWin;
  Opening<BattleView> self = this;
  SendStageResult<c2l_story_result, l2c_story_reward>(
      LOGIC_MSG_C2L_STORY_RESULT, LOGIC_MSG_L2C_STORY_REWARD, win,
      [self, verifyResult](std::shared_ptr<const l2c_story_reward> reply) {
        if (!self) return;
        BattleResultReply result;
        result.error = !reply;
        if (reply) {
          result.drops.emplace_back(0, CopyElements(reply->elements()));
          result.levelUps = LevelUpsOf(reply->character_level());
        }
        auto mgr = BattleManager::gi();
        const bool random = mgr && mgr->BattleData && mgr->BattleData->CfgData.FightType == FightType::Random;
        // No value means a win screen without stars, while an empty list means stars are shown
        // with none met. A random stage takes the first form, other stages here the second.
        self->OnResult(verifyResult, random ? std::nullopt : std::optional<std::vector<int>>(MetStars()), result);
      });
}

// Works as MainStageOver does, with the activity's own messages; the stars are passed on for every
// stage.
void BattleView::ActivityStageOver(bool verifyResult) {
  const bool win = model && model->isWin;
  Opening<BattleView> self = this;
  SendStageResult<c2l_activity_story_result, l2c_activity_story_result>(
      LOGIC_MSG_C2L_ACTIVITY_STORY_RESULT, LOGIC_MSG_L2C_ACTIVITY_STORY_RESULT, win,
      [self, verifyResult](std::shared_ptr<const l2c_activity_story_result> reply) {
        if (!self) return;
        BattleResultReply result;
        result.error = !reply;
        if (reply) {
          result.drops.emplace_back(0, CopyElements(reply->reward()));
          result.levelUps = LevelUpsOf(reply->character_level());
        }
        self->OnResult(verifyResult, MetStars(), result);
      });
}

void BattleView::DailyOver(bool verifyResult) {
  auto mgr = BattleManager::gi();
  // Unlike the story and activity results, a daily one is sent only for a verified win. That is
  // why the reply below can be passed on with a fixed true.
  if (!model || !model->isWin || !verifyResult || !mgr || !mgr->BattleData) {
    ShowFailView();
    return;
  }
  auto daily = DailyMissionService::gi();
  if (!daily) {
    engine::console::Error("BattleView: no daily service for the result");
    ShowFailView();
    return;
  }
  Opening<BattleView> self = this;
  daily->GetMissionResult(mgr->BattleData->CfgData.StageId, MetStars(), model->diesMonster, Team(),
                          DailyMissionService::ResultCallback(
                              [self](bool error, std::shared_ptr<const l2c_daily_result> reply) {
                                if (!self) return;
                                BattleResultReply result;
                                result.error = error || !reply;
                                if (reply) {
                                  // Daily drops come grouped by enemy, so each group keeps its
                                  // enemy's id instead of the 0 used for a stage's own drops.
                                  for (const auto& npc : reply->npc_element())
                                    result.drops.emplace_back(npc.id(), CopyElements(npc.reward()));
                                  result.levelUps = LevelUpsOf(reply->character_level());
                                }
                                self->OnResult(true, MetStars(), result);
                              }));
}

void BattleView::IndividualOver(bool verifyResult) {
  auto mgr = BattleManager::gi();
  if (!model || !model->isWin || !verifyResult || !mgr || !mgr->BattleData) {
    ShowFailView();
    return;
  }
  Opening<BattleView> self = this;
  BattleJoins::Get().individualTowerResult(
      mgr->BattleData->CfgData.StageId,
      BattleJoins::IndividualResult(
          [self](bool error, std::shared_ptr<const l2c_single_combat_result> reply) {
            if (!self) return;
            BattleResultReply result;
            result.error = error || !reply;
            if (reply) result.drops.emplace_back(0, CopyElements(reply->reward()));
            // The tower's win screen has no stars, and with `levelUps` left empty it opens
            // directly, without the level-up screen before it.
            self->OnResult(true, std::nullopt, result);
          }));
}

void BattleView::MultiTowerOver(bool verifyResult) {
  auto mgr = BattleManager::gi();
  if (!model || !model->isWin || !verifyResult || !mgr || !mgr->BattleData) {
    ShowFailView();
    return;
  }
  std::vector<MultiTowerRoleInfo> roles;
  if (auto units = BattleUnitMgr::gi())
    for (Role* r : units->GetAllRolesByCamp(static_cast<int>(RoleCamp::FRIENDLY))) {
      if (!r) continue;
      MultiTowerRoleInfo& info = roles.emplace_back();
      info.set_role_id(r->Id);
      // The division is done in float, as whole numbers would give 0 for any unit below full
      // health. With 300 of 1200 left the share is 0.25; 1300 of 1200 would give about 1.08 and is
      // clamped to 1.
      const int max = r->GetAtt(UnitAtt::Hp, false);
      // A share of 0 to 1 whatever the unit's numbers say (no maximum: none left).
      const float share = max > 0 ? static_cast<float>(r->CurHp()) / static_cast<float>(max) : 0.0f;
      info.set_hp(std::clamp(share, 0.0f, 1.0f));
      info.set_is_alive(!r->isDie());
    }
  Opening<BattleView> self = this;
  BattleJoins::Get().multiTowerResult(
      mgr->BattleData->CfgData.StageId, roles,
      BattleJoins::MultiResult([self](bool error, std::shared_ptr<const l2c_multi_tower_result> reply) {
        if (!self) return;
        BattleResultReply result;
        result.error = error || !reply;
        if (reply) result.drops.emplace_back(0, CopyElements(reply->reward()));
        self->OnResult(true, std::nullopt, result);
      }));
}

void BattleView::ShowFailView() {
  // `lastWinModel` is left alone here. While it is null, CloseBattleResultViewHandler treats the
  // battle as lost.
  failShown = true;
  ViewMgr::ShowView<BattleFailView>(std::any(VModel::New<BattleFailViewModel>()), ViewMgr::vTopHolder.get());
}

void BattleView::ShowBattleEndViews(std::optional<std::vector<int>> starIds, const BattleResultReply& reply) {
  auto mgr = BattleManager::gi();
  auto win = VModel::New<BattleWinViewModel>();
  if (mgr && mgr->BattleData) {
    win->FightType = mgr->BattleData->CfgData.FightType;
    win->StageId = mgr->BattleData->CfgData.StageId;
  }
  win->ShowStars = starIds.has_value();
  win->StarIds = std::move(starIds);
  win->NpcDrops = reply.drops;
  win->LevelUps = reply.levelUps;
  // Besides serving the screens, this marks the battle as won for CloseBattleResultViewHandler.
  lastWinModel = win;
  if (auto* beautify = topBeatify.get()) beautify->SetActive(true);
  if (reply.levelUps.empty()) {
    ViewMgr::ShowView<BattleWinView>(std::any(win), ViewMgr::vTopHolder.get());
    return;
  }
  auto levelUps = VModel::New<BattleRoleLevelUpViewModel>();
  levelUps->LevelUps = reply.levelUps;
  // The win screen follows once the level-up animations are over. The callback holds the win model
  // itself and does not touch the battle screen.
  levelUps->OnAllAnimOver = [win] {
    ViewMgr::CloseView<BattleRoleLevelUpView>();
    ViewMgr::ShowView<BattleWinView>(std::any(win), ViewMgr::vTopHolder.get());
  };
  ViewMgr::ShowView<BattleRoleLevelUpView>(std::any(levelUps), ViewMgr::vTopHolder.get());
}

void BattleView::CloseBattleResultViewHandler(bool doSweep) {
  // The leave and sweep buttons and the menu's quit may all be pressed before the scene goes.
  if (closing_) return;
  // The way out is a scene change, refused while another is under way: the battle stays as it is, to be left
  // by the next press.
  if (SceneTransition::Leaving()) {
    engine::console::Warning("BattleView: not left while a scene change is under way");
    return;
  }
  // Set only after the check for a running scene change, so a refused press can be repeated. From
  // here on further presses do nothing.
  closing_ = true;
  Logger::Log("close battle scene.");
  auto mgr = BattleManager::gi();
  if (auto pools = PoolManager::gi()) pools->EffectPool.Clear();
  // Type, stage and outcome are copied before the manager is reset below, and the scene callbacks
  // work from these copies.
  const FightType type = mgr && mgr->BattleData ? mgr->BattleData->CfgData.FightType : FightType::NONE;
  const int stageId = mgr && mgr->BattleData ? mgr->BattleData->CfgData.StageId : 0;
  // The win screen was shown: a battle lost, or won but refused, goes back as lost.
  const bool won = lastWinModel != nullptr;
  if (mgr) mgr->Reset(true);
  BattleViewModel::TimeScale(BattleViewModel::defaultTimeScale);
  // Read now and captured, so the choice made after the scene change rests on the value at the
  // time of leaving.
  const bool jump = TmpStaticDataSave::needJump();
  switch (type) {
    case FightType::Story:
    case FightType::ActivityStory:
      if (won) {
        auto& continueStory = BattleJoins::Get().continueStory;
        // A won story stage first offers to continue the story. The main scene with the last stage
        // map is loaded only when no such function is set or when it returns false.
        if (!continueStory || !continueStory()) LoadMainStage(EnterLastStageMap);
        return;
      }
      // After a lost story battle exactly one of the two opens: the pre-battle screen on a jump,
      // otherwise the map. `doSweep` is merely passed along and does not open the pre-battle
      // screen by itself.
      LoadMainStage([type, stageId, doSweep, jump] {
        if (jump) OpenPrebattle(type, stageId, doSweep);
        else EnterLastStageMap();
      });
      return;
    case FightType::Random:
      LoadMainStage(EnterLastStageMap);
      return;
    case FightType::Daily: {
      auto daily = DailyMissionManager::gi();
      auto row = DailyStageDB::gi() ? DailyStageDB::gi()->GetDataById(stageId) : nullptr;
      if (!daily) {
        engine::console::Error("BattleView: no daily screen to return to");
        return;
      }
      // A stage without a table row goes back with type 0. The pre-battle screen opens on top only
      // when a sweep was asked for.
      daily->BackToMainDaily(row ? row->Type : 0, CallBack<>([type, stageId, doSweep] {
                               if (doSweep) OpenPrebattle(type, stageId, true);
                             }));
      return;
    }
    case FightType::Individual:
    case FightType::MultiTower:
      LoadMainStage([type] { BattleJoins::Get().reopenTower(type); });
      return;
    default:
      // Here a sweep opens the pre-battle screen even without a jump. A jump gives that screen
      // alone, a sweep without a jump gives the screen and then the map, and neither gives just
      // the map.
      LoadMainStage([type, stageId, doSweep, jump] {
        if (jump || doSweep) OpenPrebattle(type, stageId, doSweep);
        if (!jump) EnterLastStageMap();
      });
      return;
  }
}

}  // namespace varel::game
