/*
 * Plays the pop-up in two ways, both starting the picture at zero scale and the particles at once;
 * either part may be absent. PlaySuccessAnime leaves the picture at scale 1, while
 * testSuccessAnime chains tweens that raise, hold and hide it.
 */
#include "ui/widgets/success_anime.h"

#include "engine/anim/particle_system.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"

namespace varel::game {
namespace {

constexpr float kPlaySeconds = 1.8f;

}  // namespace

void SuccessAnime::PlaySuccessAnime() {
  if (engine::Transform* picture = image.get()) {
    picture->localScale({0, 0, 0});
    engine::DoScale(picture, {1, 1, 1}, kPlaySeconds);
  }
  if (engine::ParticleSystem* particles = particleSystem.get()) particles->Play();
}

void SuccessAnime::testSuccessAnime() {
  engine::Transform* picture = image.get();
  if (picture) picture->localScale({0, 0, 0});
  if (engine::ParticleSystem* particles = particleSystem.get()) particles->Play();
  if (!picture) return;
  // The callbacks hold a reference and a copied duration instead of this component, and test the
  // reference because the picture may be gone by then.
  engine::Ref<engine::Transform> target(picture);
  const float hold = durationTime;
  engine::DoScale(picture, kFullScale, tanchusudu)->SetDelay(delayTime).OnComplete([target, hold] {
    if (!target) return;
    // A tween to the scale the picture already has serves as the hold timer: with the default
    // times it ends 1.9 s after the start.
    engine::DoScale(target.get(), kFullScale, hold)->OnComplete([target] {
      if (engine::Transform* t = target.get()) t->localScale({0, 0, 0});
    });
  });
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SuccessAnime, engine::Component) {
  using varel::game::SuccessAnime;
  t.Field("particleSystem", &SuccessAnime::particleSystem);
  t.Field("image", &SuccessAnime::image);
  t.Field("delayTime", &SuccessAnime::delayTime);
  t.Field("tanchusudu", &SuccessAnime::tanchusudu);
  t.Field("durationTime", &SuccessAnime::durationTime);
  t.Method("PlaySuccessAnime", &SuccessAnime::PlaySuccessAnime);
  t.Method("testSuccessAnime", &SuccessAnime::testSuccessAnime);
}
