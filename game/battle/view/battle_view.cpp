/*
 * Runs the battle screen from set-up through each wave. StartBattle prepares the manager, the
 * model, the buttons and the units, then the banner, the opening lines and the start effect lead
 * one after another to WaveStart. That starts a detached coroutine which applies the wave's buffs
 * and then lets the action order run; NextRound brings in the next enemies and comes back to
 * WaveStart. Progress is shared with BattleManager through its round, its generation and the
 * common model, while the speed and auto choices are kept in Prefs.
 */
#include "game/battle/view/battle_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/guide_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/singleton.h"
#include "engine/anim/animator.h"
#include "engine/base/math.h"
#include "engine/loop/loop.h"
#include "engine/object/transform.h"
#include "engine/platform/prefs.h"
#include "engine/render/post_processing.h"
#include "engine/render/sprite.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_joins.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_resets.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/buff_manager.h"
#include "game/battle/role.h"
#include "game/battle/skill_anime_helper.h"
#include "game/battle/skill_helper.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/battle_dialog.h"
#include "game/battle/view/battle_result_views.h"
#include "game/battle/view/battle_view_model.h"
#include "game/battle/view/battle_view_util.h"
#include "game/battle/view/effects/special_effects.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

// The open battle screen.
engine::Ref<BattleView>& OpenBattleView() {
  // Held as a Ref in one place, so gi, Create, OnDestroyed and the reset all work on the same
  // entry.
  static engine::Ref<BattleView> open;
  return open;
}

// SetBuff takes its sender and target as actions, so a bare unit is wrapped in a fresh one that
// carries nothing but the role.
std::shared_ptr<WaitRole> ViewActionOf(Role* r) {
  auto a = std::make_shared<WaitRole>();
  a->role(r);
  return a;
}

// Lines of type START for the stage's wave, then `done`; without lines (or a dialogue view) at once.
void PopupStartLines(BattleDialogView* dialog, int wave, std::function<void()> done) {
  auto mgr = BattleManager::gi();
  // Stage 0 stands for no battle and skips the lookup below, so the caller's next step still runs.
  const int stage = mgr && mgr->BattleData ? mgr->BattleData->FightStageId : 0;
  auto talks = FightTalkDB::gi();
  auto lines = dialog && talks && stage > 0 ? talks->GetCurRoundDialog(stage, wave, FightTalkType::START)
                                            : std::vector<std::shared_ptr<FightTalkModel>>{};
  if (lines.empty()) {
    if (done) done();
    return;
  }
  dialog->Popup(std::move(lines), FightTalkType::START, std::move(done));
}

// The entries of a wave's buffs run together; the step waits for all of them.
engine::Task<void> ApplyAll(std::vector<engine::Task<void>> tasks) {
  for (auto& t : tasks) co_await std::move(t);
}

// Applies the stage's configured buffs for this wave. Entries for other waves or without a buff
// are passed over.
engine::Task<void> StageWaveStartBuffs(int stageWave) {
  auto mgr = BattleManager::gi();
  auto units = BattleUnitMgr::gi();
  if (!mgr || !mgr->BattleData || !units || !mgr->BattleData->CfgData.RoundStartBuffs) co_return;
  std::vector<engine::Task<void>> tasks;
  for (const auto& b : *mgr->BattleData->CfgData.RoundStartBuffs) {
    if (b.wave != stageWave || !b.buff) continue;
    Role* target = units->GetRoleById(b.targetId);
    // A sender id of 0 means that the target gives the buff to itself.
    Role* sender = b.senderId == 0 ? target : units->GetRoleById(b.senderId);
    // Both sides must be present and in battle; otherwise the entry is dropped and the rest still
    // apply.
    if (!target || !sender || !target->InBattle() || !sender->InBattle()) continue;
    tasks.push_back(BuffManager::gi().SetBuff(ViewActionOf(sender), ViewActionOf(target), b.buff, nullptr, false, {}));
  }
  co_await ApplyAll(std::move(tasks));
}

// Layer k holds every unit's k-th entry; the unit with the most entries (the first on a tie) sounds.
engine::Task<void> SkillStartBuffs() {
  auto units = BattleUnitMgr::gi();
  auto buffs = BuffDB::gi();
  if (!units) co_return;
  std::vector<Role*> fighters;
  for (Role* r : units->GetAllRole(false, static_cast<int>(RoleCamp::FRIENDLY)))
    if (r && !r->skillStartBuffs.empty()) fighters.push_back(r);
  Role* sounding = nullptr;
  size_t layers = 0;
  // The strict comparison keeps the first unit on a tie. With 3, 1 and 3 entries, layers becomes 3
  // and the first unit sounds.
  for (Role* r : fighters)
    if (r->skillStartBuffs.size() > layers) {
      layers = r->skillStartBuffs.size();
      sounding = r;
    }
  for (size_t k = 0; k < layers; ++k) {
    std::vector<engine::Task<void>> tasks;
    for (Role* r : fighters) {
      // Units with fewer entries drop out of the later layers: with 3 and 1 entries, both act in
      // layer 0 and only the first in layers 1 and 2.
      if (k >= r->skillStartBuffs.size()) continue;
      const auto& entry = r->skillStartBuffs[k];
      auto row = buffs ? buffs->GetDataById(entry.buffId) : nullptr;
      // Together with the sounding unit this passes true for at most one SetBuff in a layer, so
      // several targets don't repeat the sound.
      bool first = true;
      for (Role* t : SkillHelper::GetTargets(*r, entry.targetType, entry.targetParam, nullptr)) {
        if (!row) {
          Logger::LogError("Error BuffID: " + std::to_string(entry.buffId));
          continue;
        }
        tasks.push_back(BuffManager::gi().SetBuff(ViewActionOf(r), ViewActionOf(t), row, nullptr,
                                                  first && r == sounding, {}));
        first = false;
      }
    }
    // A layer must finish before the next one picks its targets, so later picks see the effects of
    // earlier buffs.
    co_await ApplyAll(std::move(tasks));
  }
}

// Takes the view as a Ref by value, because the coroutine outlives the call that starts it and the
// screen may close while buffs are running.
engine::Task<void> WaveStartBuffs(engine::Ref<BattleView> self, int stageWave, int generation) {
  try {
    co_await StageWaveStartBuffs(stageWave);
    co_await SkillStartBuffs();
  } catch (const std::exception& e) {
    // A failing buff is logged and the wave goes on; without the catch the action order would not
    // be started and the battle would hang.
    Logger::LogError(std::string("WaveStartBuff Error: ") + e.what());
  }
  auto mgr = BattleManager::gi();
  // The generation was read when the wave began. A different one now means this wave belongs to a
  // battle that is no longer current, so it must not start the action order.
  if (!self || !mgr || mgr->Generation() != generation) co_return;
  auto go = [self] {
    if (!self || !self->actionOrder) return;
    self->actionOrder->Execute();
    self->BattleStarted();
  };
  // AnimeComplete has already shown the first wave's lines, before the start effect. Later waves
  // show theirs here, after the buffs.
  if (mgr->Round() > 1) PopupStartLines(self->dialogView.get(), mgr->SettingRound(), go);
  else go();
}

}  // namespace

engine::Ref<BattleView> BattleView::gi() { return OpenBattleView(); }

// Replaces whichever screen was registered before. Init and BattleInit both call it, so the screen
// that starts a battle is the one gi returns.
engine::Ref<BattleView> BattleView::Create(BattleView* view) {
  OpenBattleView() = view;
  return OpenBattleView();
}

void BattleView::Init() {
  View::Init();
  Create(this);
}

void BattleView::InitListener() {
  View::InitListener();
  AddListeners();
}

// The screen owns only its four listeners.
void BattleView::RemoveListener() {
  // Drops everything registered under this owner. The flag below is cleared with it, so that a
  // later AddListeners registers again.
  Messenger::ClearListener(this);
  listening_ = false;
  View::RemoveListener();
}

void BattleView::DataChanged(const std::any& previous) {
  View::DataChanged(previous);
  // Data of another type leaves the current model in place instead of clearing it.
  if (auto now = DataAs<BattleViewModel>(data())) model = std::move(now);
}

void BattleView::OnFirstFrame() {
  View::OnFirstFrame();
  AddListeners();
  AttachOrbPool();
  if (auto* back = backSpace.get()) {
    // The callback holds a Ref and checks it, since it may be called after the screen is gone. The
    // button handlers below do the same.
    engine::Ref<BattleView> self(this);
    back->CallBack([self] {
      if (self) self->OnBackKey();
    });
  }
  if (autoStart) StartBattle();
}

void BattleView::OnDestroyed() {
  auto mgr = BattleManager::gi();
  // Both entries are cleared only if they still point at this screen; a newer screen may already
  // have taken them over.
  if (mgr && mgr->View.get() == this) mgr->View = nullptr;
  if (OpenBattleView().get() == this) OpenBattleView().reset();
  View::OnDestroyed();
}

void BattleView::AddListeners() {
  // Reached from InitListener, the first frame and BattleInit. The flag keeps a second call from
  // registering the handlers twice, which would run each event twice.
  if (listening_) return;
  listening_ = true;
  Messenger::AddEventListener(Notif::BATTLE_ROUND_CHANGED, this, CallBack<int>([this](int w) { RoundValueChanged(w); }));
  Messenger::AddEventListener(Notif::CLOSE_BATTLE_RESULT_VIEW, this,
                              CallBack<bool>([this](bool sweep) { CloseBattleResultViewHandler(sweep); }));
  Messenger::AddEventListener(Notif::BATTLE_ISOVER, this, CallBack<>([this] { BattleIsOverHandler(); }));
  Messenger::AddEventListener(Notif::BATTLE_DIALOG_SWITCH, this, CallBack<bool>([this](bool open) {
                                // The back button is locked while a dialogue is open. The event
                                // goes on to DialogInvokeBattleOver only while dialogSubscribed_
                                // is set.
                                SwitchBackKeyBtn(open);
                                if (dialogSubscribed_) DialogInvokeBattleOver(open);
                              }));
}

// ---- set-up and waves

void BattleView::StartBattle() {
  initError = false;
  try {
    BattleInit();
  } catch (...) {
    // The flag lets the pause button work although the battle never started. The exception still
    // reaches the caller.
    initError = true;
    SyncPause();  // its menu leaves the broken battle
    throw;
  }
}

// The order matters: the manager is reset before the model and view are attached, and the units
// exist before the auto setting is passed to them.
void BattleView::BattleInit() {
  auto mgr = BattleManager::gi();
  if (!mgr || !mgr->BattleData) {
    Logger::LogError("BattleView: no battle to start");
    return;
  }
  AddListeners();
  AttachOrbPool();
  Create(this);
  engine::PostProcessing::enabled(true);
  battle_view::SwitchOn(topBeatify, false);
  mgr->Round(1);
  mgr->Reset(false);
  // Each battle starts from a model of its own.
  data(std::any(VModel::New<BattleViewModel>()));
  // Setting the data above is expected to reach DataChanged, which puts the new model into this
  // member before it is used here.
  model->isRelatedDrop = false;
  if (mgr->BattleData->FightType == FightType::Daily)
    if (auto daily = DailyStageDB::gi())
      if (auto row = daily->GetDataById(mgr->BattleData->CfgData.StageId)) model->isRelatedDrop = row->IsRelatedDrop == 1;
  mgr->View = this;
  // The manager and the screen share one model, so a change made by either is seen by both.
  mgr->battleModel = model;
  mgr->CutInHelper = cutinHelper;
  mgr->CurAction = std::make_shared<WaitRole>();
  mgr->CurAction->id = 0;
  // State of the previous battle must go. A round number left in nextIsStart would make NextRound
  // reject that round as already ended.
  nextIsStart.clear();
  verdict.reset();
  lastWinModel.reset();
  failShown = false;
  closing_ = false;
  dialogSubscribed_ = false;
  battle_view::SwitchOn(mask, true);
  if (auto* image = bg.get())
    if (auto resources = ResourceManager::gi())
      image->sprite(resources->LoadResources<engine::Sprite>("Atlas/UI/" + mgr->BattleData->CfgData.BgName + ".jpg"));
  mgr->CurBgmType(BattleBGMType::DEFAULT);
  if (auto* pause = btnPause.get()) {
    SyncPause();
    // BattleInit can run again on the same screen, so old handlers are removed first; otherwise
    // one click would be handled twice.
    pause->onClick.RemoveAllListeners();
    engine::Ref<BattleView> self(this);
    pause->onClick.AddListener(CallBack<>([self] {
      battle_view::ViewSound("sound_effect_Cancel.ogg");
      // Until the battle has started a click only makes its sound, unless set-up failed and the
      // menu is the way out.
      if (self && self->model && (self->model->battleIsStart || self->initError)) self->ShowMenu();
    }));
  }
  SetSpeedUp(engine::Prefs::GetInt(kSpeedKey, 0) == 1);
  if (auto* tgl = tglSpeedUp.get()) {
    tgl->onValueChanged.RemoveAllListeners();
    engine::Ref<BattleView> self(this);
    tgl->onValueChanged.AddListener(engine::Delegate<bool>([self](bool on) {
      battle_view::ViewSound("sound_effect_Cancel.ogg");
      if (self) self->SetSpeedUp(on);
    }));
  }
  if (auto units = BattleUnitMgr::gi()) {
    units->CreatePlayerTeam();
    units->CreateRoundEnemys(mgr->Round());
  }
  // Needs the player team created above, because the setting is handed on to its units.
  SetAutoSkill(engine::Prefs::GetInt(kAutoKey, 0) == 1);
  if (auto* tgl = tglAuto.get()) {
    tgl->onValueChanged.RemoveAllListeners();
    engine::Ref<BattleView> self(this);
    tgl->onValueChanged.AddListener(engine::Delegate<bool>([self](bool on) {
      battle_view::ViewSound("sound_effect_Cancel.ogg");
      if (self) self->SetAutoSkill(on);
    }));
  }
  // Comes after the stored choice has been applied, as a guide stage overrules it.
  SwitchAutoSkillFuncForGuide();
  mgr->BattleStart();
  // The introduction runs at normal speed, whatever the toggle shows.
  BattleViewModel::TimeScale(BattleViewModel::defaultTimeScale);
  // The banner's animation calls AnimeComplete at its end; without a banner the introduction goes on.
  engine::Animator* banner = waveStartAnim.get();
  // An animator without a controller can't play and would never report its end, so it is treated
  // like a missing banner.
  if (banner && banner->controller()) {
    banner->gameObject()->SetActive(true);
    banner->enabled(true);
  } else {
    AnimeComplete();
  }
}

void BattleView::AnimeComplete() {
  auto mgr = BattleManager::gi();
  if (!mgr) return;
  engine::Ref<BattleView> self(this);
  PopupStartLines(dialogView.get(), mgr->SettingRound(), [self] {
    if (!self) return;
    battle_view::ViewSound("BattleStart.mp3");
    // The effect leads on to StartEffectAnimComplete; without an effect object that step is called
    // directly.
    if (auto* effect = self->battleStartAnime.get()) effect->SetActive(true);
    else self->StartEffectAnimComplete();
  });
}

void BattleView::StartEffectAnimComplete() {
  battle_view::SwitchOn(battleStartAnime, false);
  // Ends the introduction's normal speed and returns to the player's stored choice.
  BattleViewModel::TimeScale(engine::Prefs::GetInt(kSpeedKey, 0) == 1 ? kSpeedUpScale : BattleViewModel::defaultTimeScale);
  WaveStart();
}

void BattleView::AnimeCompleted() { Logger::Log("completed"); }

// Entry point of every wave, the first through StartEffectAnimComplete and later ones through
// NextRoundAnimeComplete.
void BattleView::WaveStart() {
  auto mgr = BattleManager::gi();
  if (!mgr || !mgr->BattleData || !actionOrder) {
    Logger::LogError("BattleView: a wave without a battle or an action order");
    return;
  }
  if (auto* cut = cutinAnime.get()) cut->localPosition({0, 0, 0});
  Messenger::DispatchEvent(Notif::BATTLE_TIME_SWITCH, true);
  BattleViewModel::TimeScale(engine::Prefs::GetInt(kSpeedKey, 0) == 1 ? kSpeedUpScale : BattleViewModel::defaultTimeScale);
  const auto& cfg = mgr->BattleData->CfgData;
  const int stageWave = mgr->SettingRound();
  // Waves count from 1 and the list from 0. With two entries, wave 2 reads index 1, while wave 3
  // is out of range and gives 0.
  const int atType = stageWave >= 1 && static_cast<size_t>(stageWave) <= cfg.WaveATBuffType.size()
                         ? cfg.WaveATBuffType[static_cast<size_t>(stageWave - 1)]
                         : 0;
  // The order is set up before the buffs run, but Execute waits until they are done.
  actionOrder->Init(atType);
  // Detached, so this returns at once. The generation is read now, to be compared once the buffs
  // have finished.
  engine::StartDetached(WaveStartBuffs(engine::Ref<BattleView>(this), stageWave, mgr->Generation()));
}

void BattleView::NextRound(int curRound) {
  // Each round may end only once. A repeated report for the same round is logged and ignored, or
  // the round counter would skip a wave.
  if (std::find(nextIsStart.begin(), nextIsStart.end(), curRound) != nextIsStart.end()) {
    Logger::LogWarning(std::to_string(curRound) + " Over Again!");
    return;
  }
  nextIsStart.push_back(curRound);
  auto mgr = BattleManager::gi();
  if (!mgr || !mgr->BattleData) return;
  mgr->Round(mgr->Round() + 1);
  // The counter has already moved on. With MaxRound 3, ending round 2 gives 3 and brings a new
  // wave; ending round 3 gives 4 and creates no enemies.
  if (mgr->Round() <= mgr->BattleData->CfgData.MaxRound) {
    if (auto units = BattleUnitMgr::gi()) {
      // The old enemies leave before the new ones are created, so the two waves never share the
      // field.
      units->RemoveEnemyRoles();
      units->CreateRoundEnemys(mgr->Round());
    }
    battle_view::SwitchOn(b_AE, false);
    // The banner's animation calls NextRoundAnimeStart and NextRoundAnimeComplete; a banner that can't
    // play the next wave's part would hold the battle, so the wave then starts at once.
    engine::Animator* banner = waveStartAnim.get();
    if (banner && banner->HasParameter(kBannerNextWave)) {
      // Idle is switched off for the banner's run; NextRoundAnimeComplete switches it on again.
      if (banner->HasParameter(kBannerIdle)) banner->SetBool(kBannerIdle, false);
      banner->SetTrigger(kBannerNextWave);
    } else {
      NextRoundAnimeStart();
      NextRoundAnimeComplete();
    }
  } else {
    BattleStarted();
  }
}

void BattleView::BattleStarted() {
  if (model) model->battleIsStart = true;
  SyncPause();
}

// Checked each frame, so the button follows the model even when battleIsStart is changed
// elsewhere.
void BattleView::OnFrame() { SyncPause(); }

void BattleView::SyncPause() {
  // Before the buffs of the first wave are done both flags are false and the button is locked;
  // either one opens it.
  const bool open = (model && model->battleIsStart) || initError;
  if (auto* pause = btnPause.get()) pause->interactable(open);
}

void BattleView::NextRoundAnimeStart() { battle_view::SwitchOn(b_AE, true); }

void BattleView::NextRoundAnimeComplete() {
  if (auto* banner = waveStartAnim.get(); banner && banner->HasParameter(kBannerIdle)) banner->SetBool(kBannerIdle, true);
  // The round's state in the model is reset before WaveStart begins the next one.
  if (model) model->ResetRound();
  WaveStart();
}

// ---- switches, texts and keys

void BattleView::SetSpeedUp(bool on) {
  if (auto* tgl = tglSpeedUp.get()) {
    // Set without notice, because the toggle's own listener calls this method and would otherwise
    // be triggered by it.
    tgl->SetIsOnWithoutNotify(on);
    tgl->gameObject()->SetActive(true);
  }
  battle_view::SwitchOn(btnSpeedUpOn, on);
  BattleViewModel::TimeScale(on ? kSpeedUpScale : BattleViewModel::defaultTimeScale);
  // WaveStart and StartEffectAnimComplete read the speed back from this key, so it must be written
  // on every change.
  engine::Prefs::SetInt(kSpeedKey, on ? 1 : 0);
}

void BattleView::SetAutoSkill(bool on) {
  if (auto* tgl = tglAuto.get()) tgl->SetIsOnWithoutNotify(on);
  battle_view::SwitchOn(btnAutoOn, on);
  if (auto units = BattleUnitMgr::gi()) units->SwitchPlayerAutoSkill(on);
  engine::Prefs::SetInt(kAutoKey, on ? 1 : 0);
}

// Hides the auto button and turns auto off on a main stage whose id is the TriggerParm of any
// guide row. Elsewhere the stored choice applies.
void BattleView::SwitchAutoSkillFuncForGuide() {
  auto mgr = BattleManager::gi();
  bool allowed = true;
  if (mgr && mgr->BattleData && mgr->BattleData->IsMainStage())
    if (auto guides = PlayerGuideGroupDB::gi())
      for (const auto& row : guides->GetAllData())
        if (row && row->TriggerParm == mgr->BattleData->FightStageId) {
          allowed = false;
          break;
        }
  battle_view::SwitchOn(goAuto, allowed);
  SetAutoSkill(allowed && engine::Prefs::GetInt(kAutoKey, 0) == 1);
}

void BattleView::RoundValueChanged(int wave) {
  auto mgr = BattleManager::gi();
  const int max = mgr && mgr->BattleData ? mgr->BattleData->CfgData.MaxRound : 0;
  // Wave 2 of 3 reads "2/3"; without a battle the maximum is 0.
  waveText = std::to_string(wave) + "/" + std::to_string(max);
  if (auto* text = txtWave.get()) text->text(waveText);
}

void BattleView::TimeValueChanged(float time) {
  // Fractions are cut off and negative times count as 0: 125.9 becomes 125 and shows as 02:05.
  const int whole = time > 0 ? engine::mathf::TruncToInt(time) : 0;
  // Told every frame; the text changes once a second.
  if (whole != shownSeconds_ || timeText.empty()) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
    timeText = text;
    shownSeconds_ = whole;
  }
  if (auto* t = txtTime.get()) t->text(timeText);
}

void BattleView::SwitchBackKeyBtn(bool open) {
  if (BackSpace* back = backSpace.get())
    if (engine::Button* button = back->btn.get()) button->interactable(!open);
}

// A visible result view comes before the pause button, the win view before the fail view.
void BattleView::OnBackKey() {
  if (auto* win = ViewMgr::GetView<BattleWinView>(); win && win->gameObject()->activeInHierarchy()) {
    if (win->btnConfirmY && win->btnConfirmY->gameObject()->activeInHierarchy()) win->btnConfirmY->Press();
    else if (win->btnConfirmB && win->btnConfirmB->gameObject()->activeInHierarchy()) win->btnConfirmB->Press();
    // Returns even when neither confirm button is showing, so the key can't reach the pause button
    // behind the result.
    return;
  }
  if (auto* fail = ViewMgr::GetView<BattleFailView>(); fail && fail->gameObject()->activeInHierarchy()) {
    if (fail->btnConfirm) fail->btnConfirm->Press();
    return;
  }
  if (auto* pause = btnPause.get()) pause->Press();
}

// Finds the index-th child on the unit's side of the holder. Null means no screen, no holder, no
// such side or an index out of range, so callers must check.
engine::Transform* BattleView::GetRoleHolderByIndex(int index, int camp) {
  BattleView* view = gi().get();
  engine::GameObject* holder = view ? view->battleHolder.get() : nullptr;
  if (!holder) return nullptr;
  engine::Transform* side = holder->transform()->Find(static_cast<RoleCamp>(camp) == RoleCamp::FRIENDLY ? "RoleM" : "RoleE");
  if (!side || index < 0) return nullptr;
  auto children = side->children();
  return static_cast<size_t>(index) < children.size() ? children[static_cast<size_t>(index)] : nullptr;
}

// ---- orbs and the menu

// Made once, when the screen's parts are in place (its first frame, or a start before it).
void BattleView::AttachOrbPool() {
  auto& attachOrbPool = BattleJoins::Get().attachOrbPool;
  // Without a join the flag stays false, so a later call can still attach the pool.
  if (orbPoolAttached_ || !attachOrbPool) return;
  // Set before the call, so that a nested call can't attach a second pool.
  orbPoolAttached_ = true;
  attachOrbPool(*this);
}

void BattleView::GenerateEnergyOrb(Role* target, const std::vector<int>& kinds) {
  if (!target) return;
  // A join that returns true has dealt with the orbs. Otherwise their energy is dispatched
  // straight away, with no orb to show for it.
  if (auto& dropOrbKinds = BattleJoins::Get().dropOrbKinds;
      dropOrbKinds && dropOrbKinds(*this, *target, kinds))
    return;
  auto constants = ConstantDB::gi();
  for (int kind : kinds) {
    const char* key = kind == 1 ? "HugeEnergy" : kind == 2 ? "TinyEnergy" : kind == 3 ? "GuideEnergy" : nullptr;
    if (!key) {
      Logger::LogError("GenerateEnergyOrb: unknown orb kind " + std::to_string(kind));
      continue;
    }
    auto row = constants ? constants->GetDataById(key) : nullptr;
    // A missing constant still sends the event, with an energy of 0.
    Messenger::DispatchEvent(Notif::ORB_ABSORB, row ? static_cast<int>(row->Value) : 0);
  }
}

void BattleView::GenerateEnergyOrb(Role* target, const std::vector<std::vector<int>>& orbs) {
  if (!target) return;
  if (auto& dropOrbs = BattleJoins::Get().dropOrbs; dropOrbs && dropOrbs(*this, *target, orbs)) return;
  // The second number is the energy, so an entry of 5 and 30 sends 30. Entries with fewer than two
  // numbers are skipped.
  for (const auto& orb : orbs)
    if (orb.size() >= 2) Messenger::DispatchEvent(Notif::ORB_ABSORB, orb[1]);
}

bool BattleView::MenuShown() const { return battleMenu && battleMenu->activeSelf(); }

void BattleView::ShowMenu() {
  if (!battleMenu) return;
  // The menu object identifies this pause. HideMenu must resume with the same object.
  BattleViewModel::Pause(battleMenu.get());
  battleMenu->SetActive(true);
}

void BattleView::HideMenu() {
  if (!battleMenu) return;
  battleMenu->SetActive(false);
  BattleViewModel::Resume(battleMenu.get());
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BattleView, varel::game::View) {
  using V = varel::game::BattleView;
  t.Field("battleHolder", &V::battleHolder);
  t.Field("actionOrder", &V::actionOrder);
  t.Field("dialogView", &V::dialogView);
  t.Field("battleMenu", &V::battleMenu);
  t.Field("cutinHelper", &V::cutinHelper);
  t.Field("UICamera", &V::UICamera);
  t.Field("topBeatify", &V::topBeatify);
  t.Field("bg", &V::bg);
  t.Field("txtWave", &V::txtWave);
  t.Field("txtTime", &V::txtTime);
  t.Field("goAuto", &V::goAuto);
  t.Field("tglAuto", &V::tglAuto);
  t.Field("btnAutoOn", &V::btnAutoOn);
  t.Field("tglSpeedUp", &V::tglSpeedUp);
  t.Field("btnSpeedUpOn", &V::btnSpeedUpOn);
  t.Field("btnPause", &V::btnPause);
  t.Field("backSpace", &V::backSpace);
  t.Field("waveStartAnim", &V::waveStartAnim);
  t.Field("battleStartAnime", &V::battleStartAnime);
  t.Field("mask", &V::mask);
  t.Field("cutinAnime", &V::cutinAnime);
  t.Field("b_AE", &V::b_AE);
  t.Field("effectHolder", &V::effectHolder);
  t.Field("EffCamera", &V::EffCamera);
  t.Field("autoStart", &V::autoStart);
  // The banner's animation calls its steps by these names, so a renamed string would leave the
  // battle waiting for a step that never comes.
  t.Method("AnimeComplete", &V::AnimeComplete);
  t.Method("StartEffectAnimComplete", &V::StartEffectAnimComplete);
  t.Method("NextRoundAnimeStart", &V::NextRoundAnimeStart);
  t.Method("NextRoundAnimeComplete", &V::NextRoundAnimeComplete);
  t.Method("AnimeCompleted", &V::AnimeCompleted);
}
ENGINE_REGISTER(varel::game::BattleViewController, varel::game::IUIController) {}

namespace varel::game::resets {
// The open battle screen goes with the engine's reset, so that tests start clean.
void OpenBattleView() {
  // The full qualification is needed: inside this namespace the bare name would find this function
  // instead of the accessor for the open screen.
  engine::loop::AddResetHandler([] { varel::game::OpenBattleView().reset(); }, engine::loop::ResetStage::AfterObjects);
}
}  // namespace varel::game::resets
