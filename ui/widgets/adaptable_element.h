#pragma once
// Scales an element by its configured screen width over the design width (not the real screen's).
#include "engine/object/game_object.h"

class AdaptableElement : public engine::Component {
 public:
  float screenWidth = 1125;
  float screenHeight = 2436;

  void AdaptSize();
};
