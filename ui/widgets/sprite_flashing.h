#pragma once
// Flashes the image on its object between two sprites every `swapTime` seconds while enabled.
#include "engine/object/game_object.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace varel::game {

class SpriteFlashing : public engine::Component {
 public:
  engine::Ref<engine::Sprite> OrgSprite;
  engine::Ref<engine::Sprite> PressedSprite;
  float swapTime = 0.25f;
  // Showing OrgSprite.
  bool currentState = true;
  float Timer = 0;
  engine::Ref<engine::Image> thisImg;

 protected:
  void OnEnabled() override;
  void OnFrame() override;
};

}  // namespace varel::game
