/*
 * Keeps two parallel lists, a material and its tint at the same index, filled from the main and
 * trail materials of the listed particle objects on enable. Setting the exponent and disabling
 * both walk these lists, so an exponent set before the first enable is stored without touching a
 * material.
 */
#include "ui/widgets/ui_partical_hd.h"

#include <cmath>

#include "engine/anim/particle_system.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"

namespace varel::game {

void UIParticalHD::Record(engine::Material* m) {
  materials.emplace_back(m);
  colors.push_back(m->GetColor(kTintColor));
}

// Records are not cleared: disabling gave every material its recorded tint back, so a second enable
// records the same colours again.
void UIParticalHD::OnEnabled() {
  for (const auto& ref : tras) {
    engine::GameObject* go = ref.get();
    if (!go) continue;
    auto* renderer = go->GetComponent<engine::ParticleSystemRenderer>();
    if (!renderer) continue;
    if (engine::Material* m = renderer->material()) Record(m);
    if (engine::Material* trail = renderer->trailMaterial()) Record(trail);
  }
}

void UIParticalHD::OnDisabled() {
  for (size_t i = 0; i < materials.size() && i < colors.size(); ++i)
    if (engine::Material* m = materials[i].get()) m->SetColor(kTintColor, colors[i]);
}

void UIParticalHD::SetHdrValue(float value) {
  intensity = value;
  // The factor multiplies the recorded tint, not the current one, so repeated calls do not build
  // up. An exponent of -2 gives 0.25, 0 gives 1 and 1 gives 2.
  const float f = std::pow(2.0f, intensity);
  for (size_t i = 0; i < materials.size() && i < colors.size(); ++i)
    if (engine::Material* m = materials[i].get()) {
      const engine::Color& c = colors[i];
      m->SetColor(kTintColor, engine::Color{f * c.r, f * c.g, f * c.b, 1});
    }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::UIParticalHD, engine::Component) {
  using varel::game::UIParticalHD;
  t.Field("intensity", &UIParticalHD::intensity);
  t.Field("tras", &UIParticalHD::tras);
  t.Method("SetHdrValue", &UIParticalHD::SetHdrValue);
}
