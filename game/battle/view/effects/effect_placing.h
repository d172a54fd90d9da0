#pragma once
// The behaviours an effect template may carry that act by themselves, at the effect's hand-out, its first
// frame or each frame: which parts show for the hit units' rows, positions and the sender's column, where
// parts stand, face and how large they are, parts shown late, parts flown along a path, and shakes of a
// part or of the battle camera.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/curve.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "game/battle/view/effects/effect.h"
#include "ui/widgets/pos_effects.h"

class UICameraShake;

namespace varel::game {

// The front objects show while a hit unit stands in the front row, the back ones for the back row.
class EffectActiveForBehitsRow : public engine::Component {
 public:
  engine::Ref<Effect> effect;
  std::vector<engine::Ref<engine::GameObject>> FrontActives, BackActives;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
};

// Of every group, the objects of the hit units' positions show.
class EffectActiveForPosIndex : public engine::Component {
 public:
  std::vector<PosEffects> posEffsList;
  engine::Ref<Effect> effect;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
};

// Puts `effectOBJ` once at its anchor (the sender or the target point) plus `posDelta`, as soon as the anchor
// is there; at the sender it shows only while the sender fights.
class EffectBindingSender : public engine::Component {
 public:
  engine::Ref<engine::GameObject> effectOBJ;
  Effect::PosType posType = Effect::PosType::SENDER;
  engine::Vector3 posDelta;
  engine::Ref<Effect> eff;
  bool isSet = false;

 protected:
  void OnCreated() override;
  void OnEnabled() override { isSet = false; }
  void OnFrame() override;
};

// Opens the object of the sender's column and points it at the target point, once per hand-out.
class EffectColOpenAndAimTarget : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> ColEffs;  // index: column - 1
  engine::Ref<Effect> effectComp;
  bool isSet = false;

  void SetAim();

 protected:
  void OnCreated() override;
  void OnEnabled() override { isSet = false; }
  void OnFrame() override;
  void OnDisabled() override;
};

// At each hand-out the object hides, shows again after `DelayTime` (never with 0) and hides after
// `DelayDeactive`.
class EffectDelayActive : public engine::Component {
 public:
  float DelayTime = 0;
  float DelayDeactive = 0;
  engine::TweenRef activeTween, deactiveTween;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  bool activating_ = false;  // enabled by its own delayed call
};

// At a copy's first hand-out, `target` takes the world point `fixedPos` on the chosen axes.
class EffectFixedPosByAxis : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 fixedPos;
  bool fixedX = false, fixedY = false, fixedZ = false;

 protected:
  void OnFirstFrame() override;
};

// Mirrors `Target` towards the target point: its x scale follows the side, its y scale the opposite of the
// height.
class EffectMirrorWithTarget : public engine::Component {
 public:
  engine::Ref<Effect> effect;
  engine::Ref<engine::Transform> Target;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
};

// Each object starts at its start node and, after its delay, moves to its target node.
class EffectMove2FixedPos : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> moveGO;
  std::vector<engine::Ref<engine::Transform>> startPos, targetPos;
  std::vector<float> moveTime, startDelay;
  std::vector<engine::TweenRef> methods;

 protected:
  void OnEnabled() override;
};

// A bullet from the sender to the target (each point moved by its delta) over `speed` seconds, after
// `delay`; the hit object shows when it arrives.
class EffectPathAttack : public engine::Component {
 public:
  engine::Ref<engine::GameObject> bullet, hitEff;
  engine::Vector3 startPosDelta, targetPosDelta;
  float speed = 0;
  float delay = 0;
  engine::Ease ease = engine::Ease::Linear;
  std::pair<engine::Vector3, engine::Vector3> startEnd;
  engine::Ref<Effect> effectComp;
  engine::TweenRef delayTween;

  void SetStartPos();
  void StartMove();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
};

// At each hand-out: the authored scale times a random factor, the authored rotation turned about z.
class EffectRandomScaleRotation : public engine::Component {
 public:
  float ScaleMin = 0.8f, ScaleMax = 1.2f, RotateMaxZ = 180;
  engine::Vector3 oriScale{1, 1, 1};
  engine::Quaternion oriRotation = engine::Quaternion::identity();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
};

// Once per hand-out, each target is stretched by the distance to the target point over its base values.
class EffectScaleForTargetDis : public engine::Component {
 public:
  engine::Ref<Effect> effect;
  bool UseColDeltaDis = false;
  std::vector<engine::Ref<engine::Transform>> ScaleTargets;
  std::vector<float> ScaleBaseValueX, ScaleBaseValueY;
  bool setScale = false;

 protected:
  void OnCreated() override;
  void OnFrame() override;
  void OnDisabled() override { setScale = false; }
};

// At a copy's first hand-out, its objects are scaled on the chosen axes by the sender-to-target distance.
class EffectScaleWithDisFromTarget : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> ScaleObjs;
  bool ScaleX = false, ScaleY = false, ScaleZ = false;
  float ScaleFactor = 1;

 protected:
  void OnFirstFrame() override;
};

struct EffectShakeInfo {
  bool IsBattleView = false;
  engine::Ref<engine::Transform> Target;
  float Delay = 0;
  float Duration = 0;
  float ShockAmount = 0;
  engine::AnimationCurve Curve;
};

// Shakes parts (or, for the battle screen, the camera) along their curves for their durations.
class EffectShake : public engine::Component {
 public:
  std::vector<EffectShakeInfo> Shakes;
  float passedTime = 0;
  std::vector<float> curTimes;
  std::vector<engine::Vector3> originalPos;
  std::vector<bool> resetFlags;
  engine::Ref<Effect> effectComp;
  engine::Ref<::UICameraShake> uiShake;

  // (Re)starts every shake; a shake without a target shakes the battle screen.
  void Init();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  void Reset(size_t i);
};

}  // namespace varel::game
