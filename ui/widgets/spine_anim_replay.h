#pragma once
// Replays the skeletal animation its object was set to, from the start and once, each time it is enabled.
#include <string>

#include "engine/object/game_object.h"

namespace engine {
class SkeletonAnimation;
}

namespace varel::game {

class SpineAnimReplay : public engine::Component {
 public:
  engine::Ref<engine::SkeletonAnimation> spineAnim;
  std::string defaulAnimName;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
};

}  // namespace varel::game
