#pragma once
// Pans a picture with one finger and zooms it with two, between 1 and 1.5, keeping it over its frame.
#include "engine/base/math.h"
#include "engine/object/game_object.h"

namespace varel::game {

class GestureScaler : public engine::Component {
 public:
  static constexpr float MINSCALE = 1.0f;
  static constexpr float MAXSCALE = 1.5f;

  engine::Ref<engine::RectTransform> ScaleTarget;
  bool IsZoom = false;
  // Finger distances in pixels.
  float DoubleTouchCurrDis = 0;
  float DoubleTouchLastDis = 0;
  // Pan extent: the picture's size, at most the screen's.
  float scaleWidth = 0;
  float scaleHeight = 0;

  // Held within the pan extent at zoom `scale`; at zoom 1 the picture stays at the origin.
  engine::Vector2 Clamp(engine::Vector2 position, float scale) const;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace varel::game
