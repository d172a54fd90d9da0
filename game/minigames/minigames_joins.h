#pragma once
// What the mini-games ask of the features above them; the start-up fills them.
#include "engine/base/join.h"

namespace varel::game {

struct MinigamesJoins {
  static MinigamesJoins& Get();

  // Told as the dress-up challenge's screen closes: true when left by the back button, false after the
  // result's confirmation.
  engine::RequiredJoin<void(bool byBack)> clothChangeClosing{"MinigamesJoins::clothChangeClosing"};
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireMinigamesJoins();
}  // namespace varel::game
