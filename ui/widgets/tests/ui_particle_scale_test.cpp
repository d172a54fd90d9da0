// Particle effects shrink on screens narrower than 9:16 and keep their recorded scale otherwise, again
// whenever `update` is set.
#include "ui/widgets/ui_particle_scale.h"

#include "engine/anim/particle_system.h"
#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "tests/support/game_fixture.h"

namespace varel::testing {
namespace {

// Adds nothing to the fixture; it gives the tests below their own suite name.
class UIParticleScaleTest : public GameTest {};

TEST_F(UIParticleScaleTest, NarrowScreensScaleEffectsDownInProportion) {
  engine::device::SetResolution(1080, 2400, true);
  engine::GameObject* root = engine::GameObject::Create("Effects");
  root->AddComponent<engine::ParticleSystem>();
  engine::GameObject* hidden = engine::GameObject::Create("Hidden");
  hidden->transform()->SetParent(root->transform(), false);
  // A recorded scale other than 1 shows that the factor multiplies it: 2 * 0.8 = 1.6.
  hidden->transform()->localScale({2, 2, 2});
  hidden->AddComponent<engine::ParticleSystem>();
  hidden->SetActive(false);
  // Added last, because `scaleDatas` is already checked before the first step; both effects must
  // exist by then, the inactive one included.
  auto* scale = root->AddComponent<UIParticleScale>();
  ASSERT_EQ(scale->scaleDatas.size(), 2u);
  driver.Step();
  // 0.45 / 0.5625 = 0.8
  EXPECT_NEAR(root->transform()->localScale().x, 0.8f, 1e-5f);
  EXPECT_NEAR(hidden->transform()->localScale().y, 1.6f, 1e-5f);

  // 1080 / 1920 is exactly 0.5625, so the factor is 1, yet nothing changes until `update` is set.
  engine::device::SetResolution(1080, 1920, true);
  driver.Step();
  EXPECT_NEAR(root->transform()->localScale().x, 0.8f, 1e-5f) << "applied again only when asked";
  scale->update = true;
  driver.Step();
  EXPECT_FALSE(scale->update);
  EXPECT_FLOAT_EQ(root->transform()->localScale().x, 1);
  // Back to the recorded 2, so the earlier 0.8 has not been multiplied in for good.
  EXPECT_FLOAT_EQ(hidden->transform()->localScale().z, 2);
}

}  // namespace
}  // namespace varel::testing
