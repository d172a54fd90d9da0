#pragma once
// The controller of the running battle: the set-up, the view and its flags, the wave, the clock and the
// rounds. Each action the bar brings to the acting slot runs as one round (award, round-start buffs, the
// fighter's action, then the round end with deaths, escapes, buff ends and the end check) before it goes
// back to the action order. Round steps are tasks nobody awaits; a reset ends them at their next step.
#include <memory>
#include <utility>
#include <vector>

#include "core/singleton.h"
#include "engine/loop/task.h"
#include "engine/tween/tween.h"
#include "game/battle/battle_data.h"
#include "game/battle/battle_state_mgr.h"

namespace varel::game {

class BattleView;
class BattleViewModel;
class Role;
class Skill;
class SkillAnimeHelper;
class WaitRole;

enum class BattleBGMType { NONE = 0, DEFAULT = 1, SPECIAL = 2 };

class BattleManager : public SingleMonoBehaviour<BattleManager> {
 public:
  static constexpr float kTimeScale = 1.3f;  // the battle's normal speed; speed-up is twice that

  engine::Ref<SkillAnimeHelper> CutInHelper;
  std::vector<engine::TweenRef> delayTweens;
  std::shared_ptr<varel::game::BattleData> BattleData;  // the running battle's set-up
  engine::Ref<BattleView> View;
  std::shared_ptr<BattleViewModel> battleModel;
  std::shared_ptr<WaitRole> CurOrder;
  std::shared_ptr<WaitRole> CurAction;
  int ActionRoundCount = 0;
  float Time = 0;
  int DeltaTime = 0;
  // Fighters that fell in the running action and who felled them, in the order they fell.
  std::vector<std::pair<engine::Ref<Role>, engine::Ref<Role>>> KillRecord;
  std::vector<engine::Ref<Role>> RoundEscaper;  // in the order they were recorded
  std::vector<int> reachedConds;

  // The running battle's kind; NONE outside a battle.
  static FightType CurrentFightType() {
    auto mgr = gi();
    return mgr && mgr->BattleData ? mgr->BattleData->FightType : FightType::NONE;
  }

  int Round() const { return round_; }
  // Also announces the wave.
  void Round(int value);
  // The wave in the stage's own numbering.
  int SettingRound() const;

  // Takes a new battle's set-up and makes the battle's own managers.
  void Initialize(std::shared_ptr<varel::game::BattleData> battleData);
  void BattleStart();
  void SetupTimer();
  bool ClockRunning() const { return clock_.running; }

  void BeforeRoundStart(std::shared_ptr<WaitRole> wRole);
  engine::Task<void> RoundStart(std::shared_ptr<WaitRole> wRole);
  engine::Task<void> RoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill);
  engine::Task<void> DOATAward(std::shared_ptr<WaitRole> wRole);
  engine::Task<std::vector<int>> InvokeRoundRoleDie();
  bool PassiveSkillEnd(const std::shared_ptr<WaitRole>& curRound, const std::shared_ptr<Skill>& skill);
  bool AttackbackEnd(const std::shared_ptr<WaitRole>& curRound, const std::shared_ptr<Skill>& skill);
  bool MaleCombineSkillEnd(const std::shared_ptr<WaitRole>& curRound, const std::shared_ptr<Skill>& skill);
  void CheckBattleOverRoundOver();
  bool SetBattleOver();
  bool CheckRoundOver() const;

  void UpdateHp(Role* sender, Role* bearer, int deltaHp, float animTime);
  void UpdatePower(Role* target, int delta, bool pureAdd);
  void RecordRoundEscapeRole(Role* escaper);

  void Add2DelayMethod(engine::TweenRef tween);
  void Reset(bool destroy);
  void ResetCondition() { reachedConds.clear(); }

  BattleBGMType CurBgmType() const { return curBgmType_; }
  void CurBgmType(BattleBGMType type);
  void CheckBGMChange();
  // The music name last started; empty before any.
  const std::string& PlayingBgm() const { return playingBgm_; }

  const std::vector<int>& GetWinCondition() const { return reachedConds; }
  void Add2CompletedCondtion(int condition) { reachedConds.push_back(condition); }

  // The conditions over the battle as it stands.
  BattleStateMgr StateMgr() const;
  // The battle speed: the engine's time scale, announced as scale / 1.3.
  static void TimeScale(float value);
  static float TimeScale();
  // Counts the resets: a step that began before the last one is stale.
  int Generation() const { return generation_; }

  ~BattleManager() override { UnbindWave(); }

 protected:
  void OnCreated() override;
  void OnFrame() override;
  void OnAppPause(bool paused) override;
  void OnDestroyed() override;

 private:
  // Also from the destructor: an engine reset frees components without their destroy hook.
  void UnbindWave();
  struct Clock {
    bool exists = false;
    bool running = false;  // "BATTLE_TIME_SWITCH" said true last
    float scale = 1;       // "BATTLE_SPEED_CHANGE"
    double start = 0, end = 0, duration = 0, elapsed = 0;
  };
  void KillClock() { clock_ = Clock{}; }
  void ShowTime();
  bool Stale(int generation) const { return generation != generation_; }
  void InstallViews();

  int round_ = 0;
  Clock clock_;
  BattleBGMType curBgmType_ = BattleBGMType::NONE;
  std::string playingBgm_;
  int generation_ = 0;  // a reset ends the round steps still waiting
  bool listening_ = false;
};

}  // namespace varel::game
