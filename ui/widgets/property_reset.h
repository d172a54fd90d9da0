#pragma once
// Puts back the flagged local position, rotation and scale an object had when created, each time it is
// disabled.
#include "engine/base/math.h"
#include "engine/object/game_object.h"

class PropertyReset : public engine::Component {
 public:
  bool position = false;
  bool rotation = false;
  bool scale = false;
  engine::Vector3 posBak{0, 0, 0};
  engine::Vector3 eulerAnglesBak{0, 0, 0};
  engine::Vector3 scaleBak{1, 1, 1};

 protected:
  void OnCreated() override;
  void OnDisabled() override;
};
