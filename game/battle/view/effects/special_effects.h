#pragma once
// Effect parts written for one skill or one screen: a charging effect that loops until its unit's charge
// stops, a kill shot's finishing effect on its signal, a beam stretched from caster to target, and the
// battle screen's back-key button.
#include <functional>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"
#include "game/battle/view/effects/effect.h"

namespace engine {
class Button;
class ParticleSystem;
}  // namespace engine

namespace varel::game {

class Role;
class WaitRole;

class BaseSingSkill : public engine::Component {
 public:
  engine::Ref<Role> role;  // the charging unit; whoever drives the charge sets it
  engine::Ref<engine::GameObject> boom;
  float callBackDelay = 0;
  std::vector<engine::Ref<engine::Transform>> psTransform;
  std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
  Effect::Action<Effect> handler;
  bool isStart = false;
  bool efClose = false;
  float time = 0;

  void SingStartHandler(const std::shared_ptr<WaitRole>& waitRole, Effect::Action<Effect> onSing);
  void PSActionStopHandler(Role* unit, engine::ParticleSystem* ps);
  void RoleDieHandler(Role* unit);
  void SingOverHandler(Role* unit);
  void StopLoop();
  void DoCallBack();

 protected:
  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;
  virtual void SingStartHandler() { StopLoop(); }
  virtual void SingPSActionStopHandler() {}

 private:
  bool Mine(const Role* unit) const;
  CallBack<std::shared_ptr<WaitRole>, Effect::Action<Effect>> onStart_;
  CallBack<Role*, engine::ParticleSystem*> onPsStop_;
  CallBack<Role*> onDie_, onOver_;
  bool listening_ = false;
};

class M5SSRCutBullet : public engine::Component {
 public:
  engine::Ref<engine::GameObject> dieEF;
  engine::Ref<engine::GameObject> whiteMask;

  void ShowEF();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDestroyed() override;

 private:
  CallBack<> onCut_;
};

class Master6RAttack : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> ps;
  float lightLenghtRatio = 1;
  float beHitPosRatio = 1;
  engine::Ref<engine::Transform> beHitEffect;
  engine::Ref<engine::Transform> RotateTarget, pos1, pos2;

 protected:
  void OnEnabled() override;
};

class BackSpace : public engine::Component {
 public:
  engine::Ref<engine::Button> btn;

  // Makes the button call `callBack`, in place of any earlier one.
  void CallBack(std::function<void()> callBack);

 protected:
  void OnCreated() override { FindButton(); }

 private:
  void FindButton();
};

}  // namespace varel::game
