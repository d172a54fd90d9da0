#pragma once
// Brightens the particle effects shown in a UI screen: their tint colours are recorded when enabled,
// scaled by 2 to the power of the glow exponent on request, and given back when disabled.
#include <vector>

#include "engine/base/color.h"
#include "engine/object/game_object.h"

namespace engine {
class Material;
}

namespace varel::game {

class UIParticalHD : public engine::Component {
 public:
  static constexpr const char* kTintColor = "_TintColor";

  // The last exponent applied.
  float intensity = -2;
  // The particle objects to brighten.
  std::vector<engine::Ref<engine::GameObject>> tras;
  // Recorded materials and the tint each had when recorded (same index).
  std::vector<engine::Ref<engine::Material>> materials;
  std::vector<engine::Color> colors;

  // Every recorded tint times 2^value in red, green and blue; alpha becomes 1.
  void SetHdrValue(float value);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Record(engine::Material* m);
};

}  // namespace varel::game
