#pragma once
// The home view's panel hook, run at every showing.
#include "engine/object/game_object.h"

namespace varel::game {

class MainPanelInit : public engine::Component {
 public:
  // Nothing to set up yet.
  void InilMainPanel() {}
};

}  // namespace varel::game
