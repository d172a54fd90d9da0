#pragma once
// The two-state look of a tab: selected and unselected sprites and label gradients. The owning screen
// decides which tab is selected and shows the red dot; the tab only draws.
#include "engine/base/color.h"
#include "engine/base/gradient.h"
#include "engine/object/game_object.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game {

namespace ui {
class Gradient;
}

class AchievementTap : public engine::Component {
  ENGINE_REFLECT(AchievementTap)

 public:
  engine::Ref<engine::Image> displayImage;
  engine::Ref<engine::Sprite> activeSp, inactiveSp;
  engine::Ref<engine::Text> text;
  engine::Ref<ui::Gradient> gra;
  engine::Ref<engine::GameObject> redDot;

  engine::Color activeColor_A, activeColor_B, inActiveColor_A, inActiveColor_B;
  engine::Gradient gradient_Active, gradient_Inactive;

  void SetActive(bool status);
  void BuildGradient();

 protected:
  void OnCreated() override;
};

}  // namespace varel::game
