#pragma once
// The notch screen adapter: lowers the top edge of its rectangle by the device's notch offset when it is
// created. The start-up measures the notch after it has begun, from the phone's helper thread.
#include <atomic>

#include "engine/object/game_object.h"

namespace varel::game {

class NotchFitler : public engine::Component {
 public:
  // -1 until the start-up's measurement sets it (90 on tall screens, else 0). Written from the helper
  // thread, read on the main thread.
  static inline std::atomic<float> offsetY{-1.0f};

  void OnCreated() override;
};

}  // namespace varel::game
