#pragma once
// The battle's energy orbs: a fixed pool of orb objects that burst out of a unit, float, and are picked up
// by a touch, a pointer or the auto toggle, fly to the player's side and give their power to every unit
// of the player's team ("ORB_ABSORB"). The battle screen owns one pool and runs its touch check.
#include <array>
#include <functional>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace engine {
class Camera;
}

namespace varel::game {

class EnergyOrbPool;

class EnergyOrb : public engine::Component {
 public:
  enum class State { Start = 0, Born = 1, Idle = 2, Follow = 3, Finish = 4 };

  engine::Ref<engine::GameObject> dropBall, singleBao, movingBall, movingBallGlowBig, movingBallGlowSmall, finalBao,
      finalBaoBig, finalBaoSmall, innerBigBall, innerSmallBall;
  bool isBig = false;
  int32_t powerValue = 20;
  float bornSphereRadius = 4.5f;
  float bornMinimumHorizontalOffset = 1.5f, bornMaximumHorizontalOffset = 3.5f;
  float bornMinimumVerticalOffset = 1.5f, bornMaximumVerticalOffset = 3.5f;
  float bornControlPositionVerticalOffset = 8;
  float bornTimeLength = 0.5f;
  float flyControlPositionHorizontalOffset = 5.2f;
  float flyControlPositionVerticalOffset = 6.6f;
  float flyTimeLength = 1.075f;
  State state = State::Start;
  float idleTimer = 0;
  float autoGetTime = 2.6f;
  EnergyOrbPool* battleView = nullptr;  // the pool of the battle screen that owns the orb
  engine::Vector3 flyingTargetPosition;
  engine::Vector3 tempVector3;
  std::array<engine::Vector3, 3> movePathPos;

  // Shows the big or the small parts.
  void Init();
  // The pick-up; only a floating orb answers.
  void HoverLogic();
  void TestMoveToFlyingTarget();

 protected:
  void OnFrame() override;
  void OnDisabled() override;

 private:
  void Born();
  void Fly();
  void Vanish();
  // Along the Catmull-Rom path through `movePathPos` over `seconds`, then `onEnd`.
  void MoveOnPath(float seconds, std::function<void()> onEnd);
  std::vector<engine::TweenRef> tweens_;
};

class EnergyOrbPool : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Prefabs/Effects/能量球";

  int32_t orbCount = 36;
  std::vector<engine::Ref<EnergyOrb>> orbs;        // free
  std::vector<engine::Ref<EnergyOrb>> orbsInUse;   // in flight
  float CheckOrbTime = 0;
  float gapTime = 0.025f;
  engine::Vector3 MousPos{0, 0, 100};
  float touchRadius = 60;  // the orb's collider, in effect-space units
  static constexpr int kHits = 5;
  engine::Ref<engine::Transform> effectHolder;  // where the orbs live; the pool's own node when unset
  engine::Ref<engine::Transform> unitHolder;    // holds "RoleM/HitPos/AllHitPos", where collected orbs fly
  std::function<bool()> autoOn;                 // the battle screen's auto toggle
  engine::Ref<engine::Camera> effCamera;        // the effect layer's camera; touches are taken as they are without

  // Copies of the orb template under the effect holder, hidden and free; a missing template is logged.
  void InitOrbs();
  EnergyOrb* CreateOrb();
  void FetchOrb(EnergyOrb* orb);
  // One orb per kind: 1 big worth "HugeEnergy", 2 small worth "TinyEnergy", 3 big worth "GuideEnergy".
  void GenerateEnergyOrb(engine::Transform* at, const std::vector<int32_t>& kinds);
  // One orb per list of at least two numbers: big when the first is 1, worth the second.
  void GenerateEnergyOrb(engine::Transform* at, const std::vector<std::vector<int32_t>>& orbLists);
  // The touch check, each frame: with exactly one touch, every `gapTime` of fixed steps, the orbs under
  // the pointer (effect-space `point`) are picked up.
  void CheckOrbTouch(int touchCount, const engine::Vector3& point, float fixedStep);

  static float SoundPitch();
  bool AutoOn() const { return autoOn && autoOn(); }

 protected:
  // The touch check on this frame's touches, after the updates.
  void OnLateFrame() override;

 private:
  EnergyOrb* Drop(engine::Transform* at, bool big, int32_t power, bool known);
  void DropSound();
};

}  // namespace varel::game
