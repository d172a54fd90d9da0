#pragma once
// When started, grows a background to a root taller than the tallest layout, keeping its aspect.
#include "engine/object/game_object.h"

namespace engine {
class RectTransform;
}

namespace varel::game::ui {

class BackGroundSizeCheck : public engine::Component {
 public:
  // The root used when there is no UI root.
  engine::Ref<engine::RectTransform> target;

 protected:
  void OnFirstFrame() override;
};

}  // namespace varel::game::ui
