#pragma once
// A battle effect: a pooled copy of a template from the effect folder. It stands at its sender or its
// target point, lives `time` seconds of game time unless it loops, calls its owner back at its finished
// and round-over moments, and goes back to the effect pool by itself when it does not loop. Its delay
// behaviour (`EffectDelay`, always present) calls its own callback at a fixed age and shows child objects
// one after another.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "game/battle/view/effects/pool_object.h"

namespace engine {
class SpriteRenderer;
}

namespace varel::game {

class Role;
class EffectDelay;

// The skill row's effect-type column.
enum class EffectType : int32_t { None = 0, CUT_BULLET = 1 };

class Effect : public PoolObject {
 public:
  enum class PosType : int32_t { SENDER = 0, TARGET = 1 };
  enum class Aim : int32_t { None = 0, Up = 1, Down = 2 };
  template <class T>
  using Action = std::function<void(T&)>;

  engine::Ref<Role> role;
  std::vector<engine::Ref<Role>> beHits;
  engine::Ref<engine::Transform> targetPoint;
  PosType posType = PosType::TARGET;
  bool randomDeltaPos = false;
  float time = 1.5f;
  float roundOverTime = -1;
  float callBackTime = -1;
  float notAddupTime = 0;
  Action<Effect> callBack;
  std::function<void()> onAnimOver;
  engine::Ref<EffectDelay> effectDelay;
  bool loop = false;
  bool controlReplay = false;
  engine::Ref<engine::GameObject> startAndLoopGo;
  engine::Ref<engine::GameObject> endLoopGo;
  float loopEndCrossTime = 0;
  float buffEndTime = 0;
  int32_t sortingOrder = 3;
  Aim aimType = Aim::None;
  bool needRotate = false;
  bool playSounds = true;
  float curDuration = 0;
  std::vector<std::pair<engine::Ref<engine::SpriteRenderer>, int32_t>> rendersDeltaOrder;

  // Preview mode: the effect runs in a scene that was not started through the game (no table manager).
  static bool IsDebugMode();

  // The node of the sender, set with `role` when the effect is handed out.
  engine::Ref<engine::Transform> senderNode;

  void ReturnBack();
  void Set2TargetUIOrder(int32_t uiOrder);
  void SwitchLoopShowState(bool toEnd);
  void SetPos();
  void TryGetLoopGo();
  // Restarts the shakes the effect carries.
  void InitEffectShake();
  void SwitcBattleTimeUpdate(float effectTime);
  void CheckDoCallBack(float duration);
  void CheckDoRoundOver(float duration);
  void CheckComplete(float duration);
  void NotLoopEffUpdate();
  std::pair<engine::Vector3, engine::Vector3> GetStartEndPos() const;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  uint32_t handOuts_ = 0;  // a delayed switch of an earlier hand-out leaves this one alone
};

struct DelayObj {
  engine::Ref<engine::GameObject> obj;
  float time = 0;
  bool done = false;
};

class EffectDelay : public engine::Component {
 public:
  float callBackDelay = -1;
  std::function<void()> callBack;
  float delayNext = -1;
  std::vector<float> delayTimes;
  std::vector<engine::Ref<engine::GameObject>> objs;
  std::vector<float> times;
  float startTime = -1;
  bool callBackDone = false;
  bool allDelayShowDone = false;
  std::vector<DelayObj> delays;

  void InitDelayShow();
  void DelayShowObjs(float lastTime);
  void DelayInvokeCallback(float lastTime);
  // The delay of the unit at `index` of a list of targets; the last entry stands for the positions past
  // the list's end, and an empty list gives `callBackDelay`.
  float DelayTimeAt(size_t index) const;

 protected:
  void OnEnabled() override { InitDelayShow(); }
  void OnFrame() override;
  void OnDisabled() override { callBack = nullptr; }
};

}  // namespace varel::game
