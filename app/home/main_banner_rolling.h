#pragma once
// Advances the home screen's banner carousel by one banner every few seconds while nobody drags it.
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace varel::game {

class TailorScrollRectSnap;

class MainBannerRolling : public engine::Component {
 public:
  static constexpr float kInterval = 5;

  // Seconds to the next advance.
  float countdown = kInterval;
  // The carousel on this object.
  engine::Ref<TailorScrollRectSnap> tailorScrollRectSnap;

 protected:
  void OnEnabled() override;
  void OnFrame() override;
};

}  // namespace varel::game
