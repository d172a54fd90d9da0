#pragma once
// The notch screen adapter: lowers the top edge of its rectangle by the device's notch offset when it is
// created. The start-up measures the notch after it has begun, from the phone's helper thread.
#include <atomic>
#include <optional>

#include "engine/object/game_object.h"

namespace varel::game {

class NotchFitler : public engine::Component {
 public:
  // Holds one captured edge offset; absent until the first adjustment.
  struct FloatValueWrapper {
    float value = 0;
  };

  // -1 until the start-up's measurement sets it (90 on tall screens, else 0). Written from the helper
  // thread, read on the main thread.
  static inline std::atomic<float> offsetY{-1.0f};
  // Screen height in pixels, logged only.
  static inline std::atomic<int> safeAreaHeight{0};

  float debugTopOffsetY = 70;
  float debugBottomOffsetY = 70;
  std::optional<FloatValueWrapper> initialOffsetMaxY;
  std::optional<FloatValueWrapper> initialOffsetMinY;

  // Each works from the offset captured on first use: calls do not add up, the last value wins.
  void TopFixedOffset(float value);
  void BottomFixedOffset(float value);
  void DebugTop() { TopFixedOffset(debugTopOffsetY); }
  void DebugBottom() { BottomFixedOffset(debugBottomOffsetY); }

  void OnCreated() override;
};

// Shared by the notch adapters: moves the top (bottom) edge of `self`'s rectangle by `value` from the
// offset captured in `initial` on first use.
void FixTopEdge(engine::Component& self, std::optional<NotchFitler::FloatValueWrapper>& initial, float value);
void FixBottomEdge(engine::Component& self, std::optional<NotchFitler::FloatValueWrapper>& initial, float value);

}  // namespace varel::game
