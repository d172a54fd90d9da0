#pragma once
// Keeps a card's sprite renderer on the card fade shader with the template's fade value, and the card on
// its parent's world position.
#include "engine/object/game_object.h"

namespace engine {
class SpriteRenderer;
}

namespace varel::game {

class CardMaskRenderController : public engine::Component {
 public:
  static constexpr const char* kShader = "Shadero Customs/ZozaRovuCard";

  engine::Ref<engine::SpriteRenderer> rend;
  float spriteFade = 0;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace varel::game
