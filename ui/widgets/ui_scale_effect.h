#pragma once
// Scales an element along a curve on the scaled clock, growing from the side or centre named by its type.
#include <cstdint>

#include <utility>

#include "core/callback.h"
#include "engine/base/curve.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"

namespace engine {
class RectTransform;
}

enum class ScaleEffectType : int32_t {
  None = 0,
  RightToLeft = 1,
  LeftToRight = 2,
  UpToBottom = 3,
  BottomToUp = 4,
  MiddleToVerticalSide = 5,
  MiddleToHorizontalSide = 6,
  MiddleToAllSide = 7,
};

class UIScaleEffect : public engine::Component {
 public:
  engine::AnimationCurve curve;
  float rate = 1;
  ScaleEffectType type = ScaleEffectType::None;
  engine::Vector3 startScale{0, 0, 0};
  engine::Vector3 endScale{1, 1, 1};
  bool isAuto = false;
  bool isStartEffect = false;
  engine::Ref<engine::RectTransform> rect;
  engine::Vector2 startPivot, startSize, startPos;
  float curTime = 0;
  varel::game::CallBack<> effectisEnd;
  varel::game::CallBack<> update;
  float delayTime = 0;
  float curDelayTime = 0;
  bool AutoReset = false;

  // Sets the pivot of the type's side; the matching position shift is made on the first call only, so the
  // element stays where it is however often the effect restarts.
  void Init();
  void StartEffect();
  void StartEffect(const engine::Vector3& startSacle, const engine::Vector3& endScale, varel::game::CallBack<> onEnd);
  void StartEffect(varel::game::CallBack<> onEnd) { StartEffect(std::move(onEnd), varel::game::CallBack<>{}); }
  void StartEffect(varel::game::CallBack<> onEnd, varel::game::CallBack<> onUpdate);
  void Reset();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  bool shifted_ = false;
};
