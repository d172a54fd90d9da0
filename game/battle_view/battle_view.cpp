/*
 * Drives a battle through singleton managers. StartBattle prepares the manager, model and teams
 * and starts the first wave; WaveStart sets up the action order, applies the wave's buffs and runs
 * it; NextRound replaces the enemies and returns to WaveStart until the rounds run out. The end
 * arrives as a BATTLE_ISOVER message, and a win passes through the star conditions and
 * verification before BattleOver stores the verdict. StartBattle has to come first, since it
 * creates the model and makes this view known to the manager.
 */
#include "game/battle_view/battle_view.h"

#include <cmath>
#include <cstdio>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/reflect/register.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_service.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/buff_manager.h"
#include "game/battle/role.h"
#include "game/battle/skill_anime_helper.h"
#include "game/battle/skill_helper.h"
#include "game/battle/wait_role.h"
#include "game/battle_view/battle_dialog.h"
#include "game/battle_view/battle_view_model.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

// SetBuff takes actions rather than fighters, so each fighter is wrapped in a new one. It draws an
// id from the bound counter but is not queued here.
std::shared_ptr<WaitRole> ViewActionOf(Role* r) {
  auto a = std::make_shared<WaitRole>();
  a->role(r);
  return a;
}

// Null arguments are ignored, which lets WaveStart pass on role lookups without checking them.
void ViewApplyBuff(Role* sender, Role* target, const std::shared_ptr<BuffModel>& buff) {
  if (!sender || !target || !buff) return;
  engine::StartDetached(BuffManager::gi().SetBuff(ViewActionOf(sender), ViewActionOf(target), buff, nullptr, false, {}));
}

void ViewApplySkillStartBuffs() {
  auto units = BattleUnitMgr::gi();
  auto buffs = BuffDB::gi();
  if (!units || !buffs) return;
  for (Role* r : units->GetAllAliveRole(true))
    for (const auto& entry : r->skillStartBuffs) {
      auto buff = buffs->GetDataById(entry.buffId);
      if (!buff) {
        Logger::LogError("skill start buff " + std::to_string(entry.buffId) + " is not in the buff table");
        // A missing buff skips only this entry; the fighter's other start buffs still apply.
        continue;
      }
      for (Role* t : SkillHelper::GetTargets(*r, entry.targetType, entry.targetParam, nullptr)) ViewApplyBuff(r, t, buff);
    }
}

}  // namespace

void BattleView::OnFirstFrame() {
  // StartBattle makes the same check, so whichever runs first registers the handler and the other
  // does not add it again.
  if (!listening_) {
    listening_ = true;
    Messenger::AddEventListener(Notif::BATTLE_ISOVER, this, CallBack<>([this] { BattleIsOverHandler(); }));
  }
  if (autoStart) StartBattle();
}

void BattleView::OnDestroyed() {
  Messenger::ClearListener(this);
  auto mgr = BattleManager::gi();
  // The manager's view is cleared only while it is still this one, so a view that has since taken
  // its place stays registered.
  if (mgr && mgr->View.get() == this) mgr->View = nullptr;
}

void BattleView::StartBattle() {
  auto mgr = BattleManager::gi();
  if (!mgr || !mgr->BattleData) {
    Logger::LogError("BattleView: no battle to start");
    return;
  }
  if (!listening_) {
    listening_ = true;
    Messenger::AddEventListener(Notif::BATTLE_ISOVER, this, CallBack<>([this] { BattleIsOverHandler(); }));
  }
  Set(this);
  // The round is set before the teams are made, because the enemies are created for the manager's
  // current round.
  mgr->Round(1);
  mgr->Reset(false);
  model = std::make_shared<BattleViewModel>();
  mgr->View = this;
  mgr->battleModel = model;
  mgr->CutInHelper = cutinHelper;
  mgr->CurAction = std::make_shared<WaitRole>();
  // The constructor may have drawn an id from the bound counter; this placeholder is put back to
  // 0.
  mgr->CurAction->id = 0;
  mgr->CurBgmType(BattleBGMType::DEFAULT);
  // Without this, NextRound would refuse the round numbers already handled in an earlier battle.
  roundsHandled_.clear();
  verdict.reset();
  auto units = BattleUnitMgr::gi();
  if (units) {
    units->CreatePlayerTeam();
    units->CreateRoundEnemys(mgr->Round());
  }
  mgr->BattleStart();
  BattleManager::TimeScale(BattleManager::kTimeScale);
  ViewApplySkillStartBuffs();
  WaveStart();
}

void BattleView::WaveStart() {
  auto mgr = BattleManager::gi();
  if (!mgr || !mgr->BattleData || !actionOrder) {
    Logger::LogError("BattleView: a wave without a battle or an action order");
    return;
  }
  const auto& cfg = mgr->BattleData->CfgData;
  const int stageWave = mgr->SettingRound();
  // Waves count from 1 and the list from 0, so wave 2 reads element 1. A wave outside the list
  // gets type 0, which means no action-time buffs.
  const int atType = stageWave >= 1 && static_cast<size_t>(stageWave) <= cfg.WaveATBuffType.size()
                         ? cfg.WaveATBuffType[static_cast<size_t>(stageWave - 1)]
                         : 0;
  Messenger::DispatchEvent(Notif::BATTLE_TIME_SWITCH, true);
  actionOrder->Init(atType);
  if (cfg.RoundStartBuffs) {
    auto units = BattleUnitMgr::gi();
    for (const auto& b : *cfg.RoundStartBuffs) {
      // Buff entries are matched against the setting round, not against the manager's own round
      // count.
      if (b.wave != stageWave || !units) continue;
      Role* target = units->GetRoleById(b.targetId);
      // Sender id 0 makes the target its own sender.
      Role* sender = b.senderId == 0 ? target : units->GetRoleById(b.senderId);
      ViewApplyBuff(sender, target, b.buff);
    }
  }
  // StartBattle has already applied these for round 1; repeating them there would apply them
  // twice.
  if (mgr->Round() > 1) ViewApplySkillStartBuffs();
  actionOrder->Execute();
  if (model) model->battleIsStart = true;
}

void BattleView::NextRound(int curRound) {
  // A round's end counts once: if round 1 is reported twice, the second insert fails and the
  // battle does not skip a wave.
  if (!roundsHandled_.insert(curRound).second) {
    Logger::Log(std::to_string(curRound) + " Over Again!");
    return;
  }
  auto mgr = BattleManager::gi();
  if (!mgr || !mgr->BattleData) return;
  mgr->Round(mgr->Round() + 1);
  if (model) model->roundIsOver = false;
  // With MaxRound 3, the end of round 3 raises the count to 4 and no further wave starts.
  if (mgr->Round() <= mgr->BattleData->CfgData.MaxRound) {
    if (auto units = BattleUnitMgr::gi()) {
      units->RemoveEnemyRoles();
      units->CreateRoundEnemys(mgr->Round());
    }
    WaveStart();
  } else if (model) {
    model->battleIsStart = true;
  }
}

void BattleView::CheckStarConditions() {
  auto mgr = BattleManager::gi();
  if (!mgr || !mgr->BattleData) return;
  const BattleStateMgr state = mgr->StateMgr();
  for (const auto& cond : mgr->BattleData->CfgData.StarConditions)
    if (cond && state.CheckStarCondition(*cond)) mgr->Add2CompletedCondtion(cond->Id);
}

void BattleView::BattleIsOverHandler() {
  // A message that comes while an action is running is left unhandled, so no verdict is recorded
  // from it.
  if (actionOrder && actionOrder->isAction) return;
  auto mgr = BattleManager::gi();
  if (!mgr || !mgr->BattleData || !model) return;
  // A lost battle needs neither stars nor verification and is settled at once.
  if (!model->isWin) {
    BattleOver(false);
    return;
  }
  CheckStarConditions();
  auto service = BattleService::gi();
  auto log = BattleRuntimeMgr::gi();
  // A win that cannot be sent for verification is recorded as not won.
  if (!service || !log) {
    BattleOver(false);
    return;
  }
  // The answer may come after the view is gone, so the callback holds a reference it can test
  // rather than a bare `this`.
  engine::Ref<BattleView> self = this;
  service->RequestVerify(static_cast<int>(mgr->BattleData->FightType), mgr->BattleData->CfgData.StageId,
                         log->GetAllCombatInfos(), CallBack<bool>([self](bool ok) {
                           if (self) self->BattleOver(ok);
                         }));
}

void BattleView::BattleOver(bool verified) {
  // Both must hold: a positive answer does not turn a battle the model counts as lost into a win.
  verdict = verified && model && model->isWin;
  Logger::Log(std::string("BattleOver: ") + (*verdict ? "True" : "False"));
}

void BattleView::TimeValueChanged(float time) {
  // Negative times show as zero and fractions are dropped: 75.9 becomes 75 and reads 01:15.
  // Minutes do not roll over into hours, so 3725 reads 62:05.
  const int whole = static_cast<int>(std::floor(std::max(0.0f, time)));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
  timeText = text;
}

void BattleView::GenerateEnergyOrb(Role* target, const std::vector<int>& kinds) {
  if (!target) return;
  auto constants = ConstantDB::gi();
  for (int kind : kinds) {
    // For kinds 1, 9, 2 the 9 is logged and skipped, and the other two are still absorbed.
    const char* key = kind == 1 ? "HugeEnergy" : kind == 2 ? "TinyEnergy" : kind == 3 ? "GuideEnergy" : nullptr;
    if (!key) {
      Logger::LogError("GenerateEnergyOrb: unknown orb kind " + std::to_string(kind));
      continue;
    }
    auto row = constants ? constants->GetDataById(key) : nullptr;
    // A missing constant still sends the event, with power 0.
    Messenger::DispatchEvent(Notif::ORB_ABSORB, row ? static_cast<int>(row->Value) : 0);
  }
}

bool BattleView::MenuShown() const { return battleMenu && battleMenu->activeSelf(); }

void BattleView::ShowMenu() {
  // Without a menu object the battle is not stopped either, since HideMenu would also return early
  // and never bring the scale back.
  if (!battleMenu) return;
  menuSavedScale_ = BattleManager::TimeScale();
  BattleManager::TimeScale(0);
  battleMenu->SetActive(true);
}

void BattleView::HideMenu() {
  if (!battleMenu) return;
  battleMenu->SetActive(false);
  BattleManager::TimeScale(menuSavedScale_);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BattleView, engine::Component) {
  using V = varel::game::BattleView;
  t.Field("battleHolder", &V::battleHolder);
  t.Field("actionOrder", &V::actionOrder);
  t.Field("battleMenu", &V::battleMenu);
  t.Field("autoStart", &V::autoStart);
}
