#pragma once
// Looks of a whole subtree: UIGray greys it out (and makes it untouchable) while its flag is set, UIToBlack
// darkens and fades it to one level.
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class Graphic;
class Material;
}  // namespace engine

namespace varel::game {

class UIGray : public engine::Component {
 public:
  static constexpr const char* kGrayMaterial = "Materials/ShaderGray_m.mat";

  // Fixed when created: graphics added to the subtree later are not greyed.
  std::vector<engine::Ref<engine::Graphic>> graphics;
  engine::Ref<engine::Material> grayMat;
  bool isGray = false;
  // Leaves the touch flags alone.
  bool isClick = false;

  // Images take the grey material, texts a mid grey; both back to normal (texts white) when not grey.
  void SetGray();

  void OnCreated() override;
  void OnFrame() override { SetGray(); }
};

class UIToBlack : public engine::Component {
 public:
  // Appended to on every enable, never cleared.
  std::vector<engine::Ref<engine::GameObject>> childs;
  float temp = 0;

  // Level clamped to 0..1: texts get it as alpha, other graphics the colour (level, level, level, level).
  void SetToBlack(float value);

  void OnEnabled() override;
};

}  // namespace varel::game
