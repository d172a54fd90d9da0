/*
 * Holds the swing's settings and running state in public fields; the short StartEffect forms pass
 * the current angles on to the full one.
 */
#pragma once
// Swings an element about one axis along a curve on the unscaled clock; never ends by itself.
#include <cstdint>

#include <utility>

#include "core/callback.h"
#include "engine/base/curve.h"
#include "engine/object/game_object.h"

namespace engine {
class RectTransform;
}

class UIAngelEffect : public engine::Component {
 public:
  // The numbers are repeated in the enum's registration, so change both together.
  enum class Direction : int32_t { Forward = 0, Up = 1, Right = 2 };

  engine::AnimationCurve curve;
  float rate = 1;
  bool isAuto = false;
  varel::game::CallBack<> effectisEnd;
  float delayTime = 0;
  Direction direction = Direction::Forward;
  float curDelayTime = 0;
  float startAngel = 0;
  float endAngel = 0;
  bool isStartEffect = false;
  // Seconds swung since the start, without the delay; multiplied by `rate` it is the curve's time.
  float curTime = 0;
  engine::Ref<engine::RectTransform> rect;

  void StartEffect() { StartEffect(startAngel, endAngel, varel::game::CallBack<>{}); }
  void StartEffect(varel::game::CallBack<> onEnd) { StartEffect(startAngel, endAngel, std::move(onEnd)); }
  // Stores the given angles in the fields, so a later start without angles reuses them.
  void StartEffect(float startAngel, float endAngel, varel::game::CallBack<> onEnd);

 protected:
  void OnEnabled() override;
  void OnFrame() override;

 private:
  void SetAngle(float degrees);
};
