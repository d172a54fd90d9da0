#pragma once
// The behaviours an effect template may carry that the skill code drives. Until the battle presentation
// comes they keep their state only: the segment timer calls back once per play time; the fixed position,
// the rotation and the combined-skill timeline record what they were given.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/game_object.h"

namespace varel::game {

class Role;

struct SegmentEffect {
  float playeTime = 0;  // seconds of game time after the timer's start
};

class SegmentAttack : public engine::Component {
 public:
  std::vector<SegmentEffect> segmentEffect;
  std::vector<engine::Ref<Role>> targets;
  std::function<void(engine::GameObject*, int32_t, const std::vector<engine::Ref<Role>>&)> callBack;
  int32_t index = 0;

  // One call of `DoAttack` per segment at its play time; the calls run even if the effect is released.
  void StartDelayCall();
  void DoAttack();
  void Shock() {}
};

class EffectFixedPos : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 fixedPos;
  float fixedLocalZ = 0;
  engine::Vector3 newPos;
  int32_t setCount = 0;
  void Set() { ++setCount; }
};

class EffectRotation : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  float offset = 0;
  int32_t direction = 1;
  float angle = 0;  // the last angle set
  void SetAngle(float value) { angle = value; }
};

class EffOrderSkillSet : public engine::Component {
 public:
  std::vector<std::pair<int32_t, int32_t>> combineInfo;  // (combinePos, role id) of the members, in order
  void SetTimeLine(std::vector<std::pair<int32_t, int32_t>> info) { combineInfo = std::move(info); }
};

}  // namespace varel::game
