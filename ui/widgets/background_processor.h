#pragma once
// When started, sizes a full-screen picture to cover the screen, overflowing on one axis.
#include "engine/object/game_object.h"

namespace engine {
class Image;
}

class BackgroundProcessor : public engine::Component {
 public:
  engine::Ref<engine::Image> image;
  float screenWidth = 1125;
  float screenHeight = 2436;

  void AdaptImageSizeByScreenSize();

 protected:
  void OnFirstFrame() override { AdaptImageSizeByScreenSize(); }
};
