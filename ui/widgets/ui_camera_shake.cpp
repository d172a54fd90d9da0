/*
 * Copies the camera image to the destination, through the material with the scaled shake offset if
 * there is one.
 */
#include "ui/widgets/ui_camera_shake.h"

#include "engine/reflect/register.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"

void UICameraShake::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
  engine::Material* m = material.get();
  if (!m) {
    engine::Graphics::Blit(source, destination);
    return;
  }
  // Only x and y count: Delta (2, 1) with ShockAmount 0.5 gives (1, 0.5, 0, 0).
  m->SetVector("_Delta", engine::Vector4(Delta.x, Delta.y, 0, 0) * ShockAmount);
  engine::Graphics::Blit(source, destination, m);
}

ENGINE_REGISTER(UICameraShake, engine::Component) {
  t.Field("ShockAmount", &UICameraShake::ShockAmount);
  t.Field("material", &UICameraShake::material);
}
