#pragma once
// Keeps the platform's text line above the on-screen keyboard visible for the input field on its object.
#include "engine/object/game_object.h"

namespace varel::game {

class InputFieldAdapter : public engine::Component {
 protected:
  void OnCreated() override;
};

}  // namespace varel::game
