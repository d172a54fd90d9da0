#pragma once
// A component that runs what a test hands it from its frame and late hooks.
#include <functional>

#include "engine/object/game_object.h"

namespace varel::testing {

class Hooks : public engine::Component {
 public:
  std::function<void()> onFrame, onLate;
  void OnFrame() override {
    if (onFrame) onFrame();
  }
  void OnLateFrame() override {
    if (onLate) onLate();
  }
};

}  // namespace varel::testing
