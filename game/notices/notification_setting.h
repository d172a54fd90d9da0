#pragma once
// The settings screen's two reminder switches: vitality full and the timed-vitality periods. A flip is
// stored at once and registered at the next pause or resume.
#include "engine/object/game_object.h"

namespace engine {
class Button;
}

namespace varel::game {

class NotificationSetting : public engine::Component {
 public:
  engine::Ref<engine::Button> btnFull, btnCollect;  // each with its knob, child "Block"
  bool _Full = true;
  bool _Collect = true;

  void FullOnClick();
  void CollectOnClick();
  void OnCreated() override;

 private:
  static void PlaceKnob(engine::Button* button, bool on);
};

}  // namespace varel::game
