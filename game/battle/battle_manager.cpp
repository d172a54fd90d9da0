/*
 * Runs a battle action by action. MOVE_COMPLETED brings an action to BeforeRoundStart, RoundStart
 * applies its opening buffs and hands it to the fighter's unit, and RoundEnd settles buffs,
 * deaths, escapes and victory before telling the action order that the round is complete. UpdateHp
 * and RecordRoundEscapeRole fill KillRecord and RoundEscaper during an action, and RoundEnd
 * consumes them. The coroutines remember generation_ and give up after a wait once Reset has moved
 * it on, so a left battle cannot go on acting. A clock, advanced in OnFrame, drives the shown time
 * and the time conditions.
 */
#include "game/battle/battle_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/buff_handler.h"
#include "game/battle/buff_manager.h"
#include "game/battle/role.h"
#include "game/battle/skill.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/at_buff_bar.h"
#include "game/battle/view/battle_dialog.h"
#include "game/battle/view/battle_rt_mgr.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "game/battle/view/battle_float_text_mgr.h"
#include "game/battle/view/effects/effect_helper.h"
#include "game/battle/view/pool_manager.h"

namespace varel::game {
namespace {

std::string ManagerConstantText(const char* key) {
  auto db = ConstantDB::gi();
  auto row = db ? db->GetDataById(key) : nullptr;
  return row ? row->ValueStr : std::string();
}

// Null without a manager, a view or an order; callers then leave out the step that needs the
// order.
ActionOrder* ManagerOrder() {
  auto mgr = BattleManager::gi();
  return mgr && mgr->View ? mgr->View->actionOrder.get() : nullptr;
}

FighterState ManagerStateOf(const Role& r) {
  return FighterState{r.Id, static_cast<double>(r.CurHp()), static_cast<double>(r.attributes[UnitAtt::Hp]),
                      r.isEscaped};
}

// A copy for the round log, so later changes to the role don't alter it. Buffs marked destroyed
// are left out, and a buff without a sender or a row is logged with id 0.
RoundFighter ManagerLogOf(const Role& r) {
  RoundFighter f{r.Id, r.CurHp(), r.attributes[UnitAtt::Hp], {}};
  if (r.BattleUnit)
    for (const auto& buff : r.BattleUnit->showingBuffs)
      if (buff && !buff->isDestroy)
        f.buffs.push_back(BattleBuffRet{buff->senderRole ? buff->senderRole->Id : 0,
                                        buff->buffModel ? buff->buffModel->Id : 0, buff->remainRound, 0, {}, {}, {}});
  return f;
}

// The cast RoundEnd works with when an action was skipped or came without one. It carries the wave
// because RoundCompletedHandler is given skill->curRound.
std::shared_ptr<Skill> ManagerPassedSkill(int wave) {
  auto skill = std::make_shared<Skill>();
  skill->curRound = wave;
  skill->passCurRound = true;
  return skill;
}

}  // namespace

// The event goes out on every call, even when the value stays the same.
void BattleManager::Round(int value) {
  round_ = value;
  Messenger::DispatchEvent(Notif::BATTLE_ROUND_CHANGED, value);
}

// The wave counted with the setup's CutRound: wave 2 with a CutRound of 3 gives 5. Without battle
// data it is the plain wave.
int BattleManager::SettingRound() const { return round_ + (BattleData ? BattleData->CfgData.CutRound : 0); }

void BattleManager::TimeScale(float value) { BattleViewModel::TimeScale(value); }

float BattleManager::TimeScale() { return engine::Time::timeScale(); }

void BattleManager::OnCreated() {
  // Casts carry the wave they were made in: a wave's end is told from the one before by it, so an unbound
  // wave (0 for every cast) would take the second wave's end for the first's again and hold the third.
  WaitRole::bound.wave = &round_;
  // The wave is bound on every call, but the handlers are added once, until listening_ is cleared.
  if (listening_) return;
  listening_ = true;
  Messenger::AddEventListener(Notif::MOVE_COMPLETED, this,
                              CallBack<std::shared_ptr<WaitRole>>([this](std::shared_ptr<WaitRole> w) { BeforeRoundStart(w); }));
  Messenger::AddEventListener(Notif::BATTLE_SPEED_CHANGED, this, CallBack<float>([this](float s) { clock_.scale = s; }));
  Messenger::AddEventListener(Notif::BATTLE_TIME_SWITCH, this, CallBack<bool>([this](bool on) { clock_.running = on; }));
  Messenger::AddEventListener(Notif::BATTLE_ISOVER, this, CallBack<>([this] { KillClock(); }));
  Messenger::AddEventListener(Notif::CLOSE_BATTLE_RESULT_VIEW, this, CallBack<bool>([this](bool) { KillClock(); }));
  // Only leaving the scene named "Battle" counts, and it resets with destroy, so the models go
  // too.
  Messenger::AddEventListener(Notif::SWITCH_SCENE, this, CallBack<std::string, std::string>([this](const std::string& from, const std::string&) {
                                if (from == "Battle") Reset(true);
                              }));
}

// The handlers capture this, so they must be off the messenger before the object is gone.
void BattleManager::OnDestroyed() {
  UnbindWave();
  Messenger::ClearListener(this);
}

// Clears the binding only while it still points at this manager's wave; one that another manager
// has since made stays.
void BattleManager::UnbindWave() {
  if (WaitRole::bound.wave == &round_) WaitRole::bound.wave = nullptr;
}

// BattleData must be set first, since the unit ids for the models and heads are read from it. It
// must not be null.
void BattleManager::Initialize(std::shared_ptr<varel::game::BattleData> battleData) {
  BattleData = std::move(battleData);
  // Objects of the battle scene: each battle gets its own.
  BattleRuntimeMgr::Create(false);
  BattleUnitMgr::Create(false);
  // The numbers over the units are the scene's; the effect helper (the scene's own when it has one) parents
  // the effect copies, so it comes before the pool makes them.
  BattleFloatTextMgr::Create(false);
  EffectHelper::Create(true);
  auto pools = PoolManager::Create(true);
  pools->EffectPool.Init(pools->transform());
  // The units' models and head pictures, ready before the units are made.
  std::vector<int> ids = BattleData->GetCampUnitIds(RoleCamp::FRIENDLY);
  for (int id : BattleData->GetCampUnitIds(RoleCamp::ENEMY)) ids.push_back(id);
  BattleLive2DMgr::Create(false)->InitRolesL2D(ids);
  BattleRTMgr::Create(false)->CreateRolesHead(ids);
  InstallViews();
}

// Gives the log two lookups that fetch the unit manager anew at each call, so they see the units
// of that moment. aliveFighters leaves out the dead and the escaped; findFighter returns them too.
void BattleManager::InstallViews() {
  auto log = BattleRuntimeMgr::gi();
  if (!log) return;
  log->aliveFighters = [] {
    std::vector<RoundFighter> out;
    if (auto units = BattleUnitMgr::gi())
      for (const auto& r : units->Roles)
        if (r && !r->isDied && !r->isEscaped) out.push_back(ManagerLogOf(*r));
    return out;
  };
  log->findFighter = [](int id) -> std::optional<RoundFighter> {
    auto units = BattleUnitMgr::gi();
    Role* r = units ? units->GetRoleById(id) : nullptr;
    if (!r) return std::nullopt;
    return ManagerLogOf(*r);
  };
}

// Builds a fresh view for each question. The numbers are copied now, while the fighters are looked
// up when asked for, so keep the result no longer than the question. view.data is a bare pointer
// and doesn't keep BattleData alive.
BattleStateMgr BattleManager::StateMgr() const {
  BattleStateView view;
  view.data = BattleData.get();
  view.Round = round_;
  view.SettingRound = SettingRound();
  view.DeltaTime = static_cast<float>(DeltaTime);
  view.ActionRoundCount = ActionRoundCount;
  view.isWin = battleModel && battleModel->isWin;
  view.CampFighters = [](RoleCamp camp) {
    std::vector<FighterState> out;
    if (auto units = BattleUnitMgr::gi())
      for (Role* r : units->GetAllRolesByCamp(static_cast<int>(camp))) out.push_back(ManagerStateOf(*r));
    return out;
  };
  view.FindFighter = [](int id) -> std::optional<FighterState> {
    auto units = BattleUnitMgr::gi();
    Role* r = units ? units->GetRoleById(id) : nullptr;
    if (!r) return std::nullopt;
    return ManagerStateOf(*r);
  };
  return BattleStateMgr(std::move(view));
}

void BattleManager::BattleStart() {
  ActionRoundCount = 0;
  SetupTimer();
}

// With a time condition the clock counts down, otherwise up. A Parm1 of "90" gives start 90, end 0
// and duration 90, so after 30 seconds Time is 60.
void BattleManager::SetupTimer() {
  KillClock();
  auto cond = BattleData ? BattleData->GetSmallestTimeCondition() : nullptr;
  clock_.exists = true;
  if (cond) {
    int seconds = 0;
    // std::stoi throws on text that doesn't start with a number or is out of range. The limit then
    // stays 0, and OnFrame doesn't advance a clock whose duration is 0.
    try {
      seconds = std::stoi(cond->Parm1);
    } catch (...) {
      Logger::LogError("SetupTimer: bad time limit \"" + cond->Parm1 + "\"");
    }
    clock_.start = seconds;
    clock_.end = 0;
    clock_.duration = seconds;
  } else {
    clock_.start = 0;
    // With end equal to duration and start 0, the interpolation in OnFrame gives back the elapsed
    // seconds themselves.
    clock_.end = clock_.duration = std::numeric_limits<float>::max();
  }
  Time = static_cast<float>(clock_.start);
  DeltaTime = 0;
  ShowTime();
}

void BattleManager::ShowTime() {
  if (View) View->TimeValueChanged(Time);
}

void BattleManager::OnFrame() {
  // The duration test also guards the division below.
  if (!clock_.exists || !clock_.running || clock_.duration <= 0 || clock_.elapsed >= clock_.duration) return;
  // Unscaled time is used, so the battle's speed enters only through clock_.scale, set by
  // BATTLE_SPEED_CHANGED. The cap makes the last step land on the end value.
  clock_.elapsed = std::min(clock_.duration, clock_.elapsed + double{engine::Time::unscaledDeltaTime()} * clock_.scale);
  const double t = clock_.elapsed / clock_.duration;
  Time = static_cast<float>(clock_.start + (clock_.end - clock_.start) * t);
  ShowTime();
  // Whole seconds passed, whichever way the clock runs: start 90 and Time 59.5 give 30.
  DeltaTime = static_cast<int>(std::floor(std::abs(static_cast<double>(Time) - clock_.start)));
}

// Opens an action unless the battle is completed. The kill and escape records cover one action, so
// they are emptied here, before any buff or skill of the new one can add to them.
void BattleManager::BeforeRoundStart(std::shared_ptr<WaitRole> wRole) {
  if (!wRole || (battleModel && battleModel->battleIsCompleted)) return;
  CurOrder = wRole;
  ++ActionRoundCount;
  KillRecord.clear();
  RoundEscaper.clear();
  const int generation = generation_;
  // The dialog may call start much later. The Ref tells whether the manager still exists by then,
  // the generation whether it is still in the same battle.
  engine::Ref<BattleManager> self = this;
  auto start = [self, wRole, generation] {
    if (self && !self->Stale(generation)) engine::StartDetached(self->RoundStart(wRole));
  };
  BattleDialogView* dialog = View ? View->dialogView.get() : nullptr;
  if (dialog) dialog->StartDoActionDialog(wRole, start);
  else start();
}

// The three buff steps run strictly one after another, each finished before the next begins, and
// only then does the fighter act. After each wait the generation is checked before any state is
// touched.
engine::Task<void> BattleManager::RoundStart(std::shared_ptr<WaitRole> wRole) {
  const int generation = generation_;
  CurAction = wRole;
  ActionOrder* order = ManagerOrder();
  Role* fighter = wRole->role();
  const int skillId = wRole->skillModel() ? wRole->skillModel()->Id : 0;
  if (auto log = BattleRuntimeMgr::gi())
    log->InitRecordRoundRet(order ? order->round : 0,
                            RoundAction{wRole->id, fighter ? fighter->Id : 0, (wRole->Type & ActionType::Stable) != 0},
                            skillId);
  if (Logger::Enable) {
    ATBuffBar* bar = View && View->actionOrder ? View->actionOrder->ATBuffBar.get() : nullptr;
    auto atBuff = bar ? bar->GetCurRoundBuffModel() : nullptr;
    Logger::Log("==RoundStart== RoleId:" + std::to_string(fighter ? fighter->Id : 0) +
                " SkillType:" + std::to_string(wRole->skillType) + " SkillId:" + std::to_string(skillId) +
                " Pos:" + std::to_string(fighter ? fighter->PosIndex : 0) +
                " ATBuff:" + (atBuff ? std::to_string(atBuff->Id) : std::string("none")) +
                " Control:" + std::to_string(wRole->ControlInfo));
  }
  co_await DOATAward(wRole);
  if (Stale(generation)) co_return;
  co_await BuffManager::gi().OnRoundStartTogether(wRole);
  if (Stale(generation)) co_return;
  co_await BuffManager::gi().OnRoundStart(wRole);
  if (Stale(generation)) co_return;
  // Fetched again because the buff steps above waited, and the earlier pointer may no longer be
  // right.
  fighter = wRole->role();
  // An escaped fighter's card no longer plays anything, so its inserted actions are skipped too; so is an
  // action whose skill row is missing.
  const bool skip = !fighter || !fighter->BattleUnit || (fighter->isDie() && !(wRole->Type & ActionType::Stable)) ||
                    fighter->isEscaped || !wRole->skillModel();
  // A skipped action still goes through RoundEnd, so its deaths are settled and the order hears of
  // its completion; otherwise the battle would stand still here. A dead fighter is not skipped for
  // being dead when the action is Stable.
  if (skip) {
    if (fighter && !wRole->skillModel()) Logger::LogError("RoundStart: no skill for " + std::to_string(fighter->Id));
    co_await RoundEnd(wRole, ManagerPassedSkill(round_));
    co_return;
  }
  // The skill is not waited for; this coroutine ends here, and the action is closed by a separate
  // call of RoundEnd.
  fighter->BattleUnit->DoAction(wRole);
}

// Applies the buff that the order's bar holds for the current round, if there is one. RoundStart
// goes on once all the SetBuff tasks have finished.
engine::Task<void> BattleManager::DOATAward(std::shared_ptr<WaitRole> wRole) {
  ATBuffBar* bar = View && View->actionOrder ? View->actionOrder->ATBuffBar.get() : nullptr;
  auto buff = bar ? bar->GetCurRoundBuffModel() : nullptr;
  if (!buff) co_return;
  Role* fighter = wRole->role();
  // A fighter out of battle gets the buff only if the action is Stable and the row's DeadEffective
  // is 1.
  if (!fighter || !fighter->InBattle())
    if (!(wRole->Type & ActionType::Stable) || buff->DeadEffective != 1) co_return;
  wRole->started = true;
  bar->DoGetATAnim(*wRole);
  std::vector<engine::Task<void>> sets;
  auto& buffs = BuffManager::gi();
  if (!wRole->members.empty()) {
    // For a combined action, type 0 gives the buff to the action itself and to each member still
    // alive as an object, type 2 to the action alone, and any other type to nobody.
    if (buff->ATCombinedType == 0) {
      sets.push_back(buffs.SetBuff(wRole, wRole, buff, nullptr, true, {}));
      bool first = true;
      for (const auto& m : wRole->members)
        if (auto member = m.lock()) {
          // The flag is true for the first member reached, not for index 0: if the first of three
          // has expired, the second gets true and the third false.
          sets.push_back(buffs.SetBuff(wRole, member, buff, nullptr, first, {}));
          first = false;
        }
    } else if (buff->ATCombinedType == 2) {
      sets.push_back(buffs.SetBuff(wRole, wRole, buff, nullptr, true, {}));
    }
  } else {
    sets.push_back(buffs.SetBuff(wRole, wRole, buff, nullptr, true, {}));
  }
  co_await engine::WhenAll(std::move(sets));
}

// True means the cast was a passive one and is fully dealt with: RoundEnd then stops, with no
// round-end buffs, deaths or victory check. The waiter is taken off the order before
// AUTO_SKILL_COMPLETED is sent, so listeners find it gone.
bool BattleManager::PassiveSkillEnd(const std::shared_ptr<WaitRole>& curRound, const std::shared_ptr<Skill>& skill) {
  if (!skill || !skill->model || skill->model->SkillType != SkillType::PASSIVE) return false;
  if (ActionOrder* order = ManagerOrder()) order->RemoveWaiter(curRound, true);
  Messenger::DispatchEvent(Notif::AUTO_SKILL_COMPLETED);
  return true;
}

// A counterattack reports to its OnEnd instead of the action order. The handler passed is null
// when the fighter has no unit or no AttackBackBuff.
bool BattleManager::AttackbackEnd(const std::shared_ptr<WaitRole>& curRound, const std::shared_ptr<Skill>& skill) {
  if (!skill || !skill->model || skill->model->SkillType != SkillType::ATTACK_BACK) return false;
  Role* fighter = curRound->role();
  engine::Component* handler = nullptr;
  if (fighter && fighter->BattleUnit) handler = FirstBuffOn<AttackBackBuff>(*fighter->BattleUnit->gameObject());
  if (curRound->OnEnd) curRound->OnEnd(handler);
  return true;
}

// A combined action whose fighter has an Id other than 1 completes in the order at once. The one
// with Id 1 falls through to the full RoundEnd, so the shared settling isn't repeated for the
// partner.
bool BattleManager::MaleCombineSkillEnd(const std::shared_ptr<WaitRole>& curRound, const std::shared_ptr<Skill>& skill) {
  Role* fighter = curRound->role();
  if (curRound->skillType != SkillType::COMBINED || !fighter || fighter->Id == 1) return false;
  if (ActionOrder* order = ManagerOrder()) order->RoundCompletedHandler(curRound, skill ? skill->curRound : round_);
  return true;
}

// The order of steps matters: round-end buffs may still kill, so deaths come after them, and the
// victory check comes after the dead and escaped have been entered in BattleData.
// RoundCompletedHandler is last, as it lets the order move on.
engine::Task<void> BattleManager::RoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) {
  const int generation = generation_;
  if (!curRound) co_return;
  if (!skill) skill = ManagerPassedSkill(round_);
  if (PassiveSkillEnd(curRound, skill) || AttackbackEnd(curRound, skill) || MaleCombineSkillEnd(curRound, skill))
    co_return;
  co_await BuffManager::gi().OnRoundEnd(curRound, skill);
  if (Stale(generation)) co_return;
  const std::vector<int> dead = co_await InvokeRoundRoleDie();
  if (Stale(generation)) co_return;
  std::vector<int> escaped;
  for (const auto& r : RoundEscaper) {
    // A fighter that both escaped and died in this action counts as dead only.
    if (!r || std::find(dead.begin(), dead.end(), r->Id) != dead.end()) continue;
    escaped.push_back(r->Id);
    if (r->BattleUnit) r->BattleUnit->StartRoleEscape();
    if (BattleData) BattleData->Add2DeadRoleIds(r->Id, r->IsSummon, r->Camp);
  }
  co_await BuffManager::gi().BuffTryDoEndEffect(curRound, skill);
  if (Stale(generation)) co_return;
  BuffManager::gi().BuffLifeUpdate(curRound, skill);
  CheckBattleOverRoundOver();
  const int stageId = BattleData ? BattleData->CfgData.StageId : 0;
  // The death lines come 1.5 seconds later, the escape lines below at once. Going through
  // Add2DelayMethod lets Reset cancel the call if the battle is left meanwhile.
  Add2DelayMethod(engine::Tweens::DelayedCall(1.5f, [dead, stageId] {
    Messenger::DispatchEvent(Notif::BATTLE_DIALOG_DIE, BattleDialog::DialogModel{stageId, dead, FightTalkType::DIE});
  }));
  Messenger::DispatchEvent(Notif::BATTLE_DIALOG_DIE, BattleDialog::DialogModel{stageId, escaped, FightTalkType::ESCAPE});
  if (battleModel && battleModel->battleIsCompleted && View && View->dialogView)
    View->dialogView->StartBattleCompleteDialog();
  // Room for the lines to show: 1.5 seconds for deaths or escapes alone, 3 for both, and no wait
  // at all for neither.
  const float wait = (dead.empty() ? 0.0f : 1.5f) + (escaped.empty() ? 0.0f : 1.5f);
  if (wait > 0) {
    co_await engine::Delay(wait);
    if (Stale(generation)) co_return;
  }
  if (ActionOrder* order = ManagerOrder()) order->RoundCompletedHandler(curRound, skill->curRound);
}

// Settles the recorded deaths in passes, because a buff hook can cause more. If the hook for A
// kills B, UpdateHp adds B to KillRecord, the next pass takes B alone, and the loop ends when a
// pass brings nobody new. It iterates over a copy, as KillRecord may grow during the waits.
engine::Task<std::vector<int>> BattleManager::InvokeRoundRoleDie() {
  const int generation = generation_;
  std::vector<int> deadIds;
  std::vector<engine::Ref<Role>> deadRoles;
  auto working = KillRecord;
  auto done = KillRecord;
  auto& buffs = BuffManager::gi();
  while (!working.empty()) {
    for (auto& [dead, killer] : working) {
      if (!dead) continue;
      // Already marked as died, so it is reported without running the hooks or the death again.
      if (dead->isDied) {
        deadIds.push_back(dead->Id);
        deadRoles.push_back(dead);
        continue;
      }
      co_await buffs.OnBeforeRoleDead(killer, dead);
      if (Stale(generation)) co_return deadIds;
      // The hook may have brought the fighter back above death, or the role may be gone, so both
      // are tested again before the death is played.
      if (dead && dead->isDie()) {
        deadIds.push_back(dead->Id);
        deadRoles.push_back(dead);
        if (dead->BattleUnit) dead->BattleUnit->StartRoleDie(true);
        co_await buffs.OnAfterRoleDead(killer, dead);
        if (Stale(generation)) co_return deadIds;
      }
    }
    working.clear();
    // `done` holds every entry taken so far, matched by role, which keeps later passes from
    // repeating one.
    for (const auto& entry : KillRecord)
      if (std::none_of(done.begin(), done.end(), [&](const auto& d) { return d.first == entry.first; })) {
        working.push_back(entry);
        done.push_back(entry);
      }
  }
  if (BattleData)
    for (const auto& r : deadRoles)
      if (r) BattleData->Add2DeadRoleIds(r->Id, r->IsSummon, r->Camp);
  co_return deadIds;
}

// Stores the verdict in the screen model, which RoundEnd, BeforeRoundStart and OnAppPause read.
// Without a model the result is still returned.
bool BattleManager::SetBattleOver() {
  const auto [over, won] = StateMgr().CheckBattleOver();
  if (battleModel) {
    battleModel->battleIsCompleted = over;
    battleModel->isWin = won;
  }
  return over;
}

// The wave is over when the enemy camp has nobody left, or when there is no unit manager.
bool BattleManager::CheckRoundOver() const {
  auto units = BattleUnitMgr::gi();
  if (!units) return true;
  return units->GetRoleByCamp(static_cast<int>(RoleCamp::ENEMY), false).empty();
}

void BattleManager::CheckBattleOverRoundOver() {
  const bool over = SetBattleOver();
  const bool waveOver = CheckRoundOver();
  if (!over && !waveOver) return;
  if (battleModel) battleModel->SetRoundCompleted();
  ActionOrder* order = ManagerOrder();
  if (!order) return;
  // Skills still waiting in the order are left to be played out; the order is reset only when
  // there are none.
  if (order->HasWaitingSkill()) Logger::Log("<color=#ff0000>1.处理未释放的大招...</color>");
  else order->Reset();
}

// With a unit, the unit changes the HP; without one it is written directly, summed in 64 bits and
// clamped, so INT32_MAX plus 5 stays INT32_MAX. A fighter is entered in KillRecord once per
// action, so the first sender to bring it down remains its killer.
void BattleManager::UpdateHp(Role* sender, Role* bearer, int deltaHp, float animTime) {
  if (!bearer) return;
  if (bearer->Camp == RoleCamp::FRIENDLY) CheckBGMChange();
  if (bearer->BattleUnit) bearer->BattleUnit->UpdateHP(deltaHp, animTime);
  else bearer->CurHp(static_cast<int32_t>(std::clamp<int64_t>(int64_t{bearer->CurHp()} + deltaHp, INT32_MIN, INT32_MAX)));
  if (bearer->isDie() &&
      std::none_of(KillRecord.begin(), KillRecord.end(), [bearer](const auto& k) { return k.first.get() == bearer; }))
    KillRecord.emplace_back(bearer, sender);
}

void BattleManager::UpdatePower(Role* target, int delta, bool pureAdd) {
  if (target && target->BattleUnit) target->BattleUnit->UpdatePower(delta, pureAdd);
}

// Only notes the escape, once per role; RoundEnd plays it and enters it in BattleData.
void BattleManager::RecordRoundEscapeRole(Role* escaper) {
  if (escaper && std::find(RoundEscaper.begin(), RoundEscaper.end(), escaper) == RoundEscaper.end())
    RoundEscaper.emplace_back(escaper);
}

// Tweens kept here are killed by Reset, so a delayed call cannot fire into the next battle.
void BattleManager::Add2DelayMethod(engine::TweenRef tween) {
  if (tween && std::find(delayTweens.begin(), delayTweens.end(), tween) == delayTweens.end())
    delayTweens.push_back(std::move(tween));
}

// Setting the current type again does nothing, so the track isn't restarted. NONE only forgets the
// type, which lets the next battle start its music even if it is of the same kind.
void BattleManager::CurBgmType(BattleBGMType type) {
  if (type == curBgmType_) return;
  curBgmType_ = type;
  if (type == BattleBGMType::NONE) return;
  // BgmNames holds the default track at 0 and the heated one at 1; a missing or empty entry falls
  // back to the constants table.
  const size_t entry = type == BattleBGMType::DEFAULT ? 0 : 1;
  std::string name;
  if (BattleData && entry < BattleData->CfgData.BgmNames.size()) name = BattleData->CfgData.BgmNames[entry];
  if (name.empty()) name = ManagerConstantText(type == BattleBGMType::DEFAULT ? "DefaultFightMusic" : "HeatedFightMusic");
  playingBgm_ = name;
  if (auto audio = AudioManager::gi()) audio->PlayFolderBgm(name + ".mp3");
}

// One way only: once SPECIAL plays, this check doesn't go back to the default track.
void BattleManager::CheckBGMChange() {
  if (curBgmType_ != BattleBGMType::SPECIAL && StateMgr().CheckBgmChangeCondition())
    CurBgmType(BattleBGMType::SPECIAL);
}

void BattleManager::Reset(bool destroy) {
  // Raised first, so every coroutine still waiting finds itself stale when it resumes.
  ++generation_;
  if (auto units = BattleUnitMgr::gi()) units->ResetRoles();
  ResetCondition();
  CurBgmType(BattleBGMType::NONE);
  CurOrder.reset();
  KillClock();
  BattleViewModel::DropPauses();
  // Moved out before killing, so a change to delayTweens during a Kill cannot upset the loop.
  const auto tweens = std::move(delayTweens);
  delayTweens.clear();
  for (const auto& t : tweens)
    if (t) t->Kill();
  // Without destroy the screen model, the last time and the loaded models are kept.
  if (destroy) {
    battleModel.reset();
    Time = 0;
    // Rigs first: they give their mounted models back before the models are released.
    if (auto rigs = BattleRTMgr::gi()) rigs->ClearRT();
    if (auto models = BattleLive2DMgr::gi()) models->ResetL2D();
  }
}

void BattleManager::OnAppPause(bool paused) {
  if (!View || !battleModel || battleModel->battleIsCompleted) return;
  // Its address is the key that ties Resume to the matching Pause; the value is not used.
  static const char kAppPause = 0;
  if (paused) {
    BattleViewModel::Pause(&kAppPause);
  } else {
    // Back in the app the menu holds the battle until the player returns to it.
    View->ShowMenu();
    BattleViewModel::Resume(&kAppPause);
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BattleManager, engine::Component) {}
