/*
 * Records the local scale of the particle systems found below it on creation, then writes those
 * scales times a screen factor on the first frame and again whenever the flag is set. Working from
 * the recorded scales keeps repeated passes from shrinking further.
 */
#include "ui/widgets/ui_particle_scale.h"

#include "engine/anim/particle_system.h"
#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/reflect/register.h"

namespace {

constexpr float kDesignAspect = 1080.0f / 1920.0f;

}  // namespace

void UIParticleScale::OnCreated() {
  for (engine::ParticleSystem* system : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
    scaleDatas.push_back({system->transform(), system->transform()->localScale()});
}

void UIParticleScale::OnFirstFrame() { Apply(); }

void UIParticleScale::OnFrame() {
  if (!update) return;
  update = false;
  Apply();
}

void UIParticleScale::Apply() {
  const float height = static_cast<float>(engine::device::ScreenHeight());
  const float aspect = height > 0 ? static_cast<float>(engine::device::ScreenWidth()) / height : kDesignAspect;
  // A 1080 by 2400 screen has aspect 0.45, and 0.45 / 0.5625 gives 0.8; a 3:4 screen exceeds the
  // design aspect and gets 1.
  const float factor = aspect < kDesignAspect ? aspect / kDesignAspect : 1.0f;
  for (const ScaleData& data : scaleDatas)
    if (engine::Transform* t = data.transform.get()) t->localScale(data.beginScale * factor);
}

ENGINE_REGISTER(UIParticleScale, engine::Component) { t.Field("update", &UIParticleScale::update); }
