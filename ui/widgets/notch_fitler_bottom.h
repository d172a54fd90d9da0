#pragma once
// Keeps a panel clear of the bottom edge: lifts its bottom edge by a fixed 100 units when created.
#include <optional>

#include "engine/object/game_object.h"
#include "ui/widgets/notch_fitler.h"

namespace varel::game {

class NotchFitlerBottom : public engine::Component {
 public:
  using FloatValueWrapper = NotchFitler::FloatValueWrapper;

  // This class's own copies of the shared values; nothing measures them.
  static inline float offsetY = -1;
  static inline int safeAreaHeight = 0;

  float debugTopOffsetY = 70;
  float debugBottomOffsetY = 70;
  std::optional<FloatValueWrapper> initialOffsetMaxY;
  std::optional<FloatValueWrapper> initialOffsetMinY;

  void TopFixedOffset(float value);
  void BottomFixedOffset(float value);
  void DebugTop() { TopFixedOffset(debugTopOffsetY); }
  void DebugBottom() { BottomFixedOffset(debugBottomOffsetY); }

  void OnCreated() override { BottomFixedOffset(100); }
};

}  // namespace varel::game
