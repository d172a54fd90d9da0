#pragma once
// Restarts an animator state from its beginning; bound to an animation event.
#include <string>

#include "engine/object/game_object.h"

class LoopAnimation : public engine::Component {
 public:
  std::string stateName;

  void Loop();
};
