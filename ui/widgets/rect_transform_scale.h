#pragma once
// Enlarges an element on screens narrower than its design aspect, so it keeps filling the width.
#include "engine/base/math.h"
#include "engine/object/game_object.h"

class RectTransformScale : public engine::Component {
 public:
  bool isDevelopMode = false;
  // A request to measure again on the next frame.
  bool update = false;
  engine::Vector3 beginScale{1, 1, 1};
  engine::Vector2 developScreen{1080, 1920};

  void Refresh();

 protected:
  void OnCreated() override;
  void OnFirstFrame() override { Refresh(); }
  void OnFrame() override;
};
