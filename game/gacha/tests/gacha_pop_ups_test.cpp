// The shared glow tints: set at the first activation, dimmed by every popup, restored only by a cancel.
#include "game/gacha/gacha_pop_ups.h"

#include "engine/anim/particle_system.h"
#include "engine/assets/resources.h"
#include "engine/render/material.h"
#include "game/gacha/gacha_progress.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class GachaPopUpsTintTest : public testing::GameTest {};

TEST_F(GachaPopUpsTintTest, EveryPopupDimsTheGlowsAndOnlyACancelRestoresThem) {
  auto* holder = engine::GameObject::Create("PopUps");
  // The holder stays inactive until both materials are assigned, because the first activation is
  // what writes the tints into them.
  holder->SetActive(false);
  auto* popups = holder->AddComponent<GachaPopUps>();
  popups->matSR = engine::Material::Create("UI/Default");
  popups->matSSR = engine::Material::Create("UI/Default");
  holder->SetActive(true);
  // Reads the material at each call, so one lambda serves before and after every popup step.
  auto sr = [&] { return popups->matSR->GetColor(GachaPopUps::kTint); };
  auto ssr = [&] { return popups->matSSR->GetColor(GachaPopUps::kTint); };
  EXPECT_NEAR(sr().b, 0.16f, 1e-6);
  EXPECT_NEAR(ssr().r, 0.10666667f, 1e-6);
  popups->Show(3);  // kind 3 without a piece only dims
  // Dimming leaves a quarter of each channel: blue goes from 0.16 to 0.04 here, and the other
  // material's green from 0.07111111 to 0.017777778.
  EXPECT_NEAR(sr().b, 0.04f, 1e-6);
  EXPECT_NEAR(ssr().g, 0.017777778f, 1e-6);
  popups->Confirm();
  EXPECT_NEAR(sr().b, 0.04f, 1e-6) << "a confirm keeps them dimmed";
  popups->Cancel();
  EXPECT_NEAR(sr().r, 0.035555556f, 1e-6);
  EXPECT_NEAR(ssr().g, 0.07111111f, 1e-6);
  EXPECT_FLOAT_EQ(ssr().a, 1);
}


TEST_F(GachaPopUpsTintTest, TheSummaryGlowsDrawWithTheMaterialsThePopupsTint) {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  // Both prefabs are read as loaded templates, not instances, so the pointers compared below are
  // the material assets themselves.
  auto* view = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/GachaView");
  auto* panel = engine::resources::Load<engine::GameObject>(GachaProgress::kPanelTemplate);
  ASSERT_TRUE(view && panel);
  auto* popups = view->GetComponentInChildren<GachaPopUps>(true);
  ASSERT_NE(popups, nullptr);
  ASSERT_TRUE(popups->matSR && popups->matSSR);
  // Were both fields one material, tinting one glow would tint the other too.
  EXPECT_NE(popups->matSR.get(), popups->matSSR.get());
  size_t sr = 0, ssr = 0;
  for (auto* renderer : panel->GetComponentsInChildren<engine::ParticleSystemRenderer>(true)) {
    const std::string& name = renderer->gameObject()->name();
    SCOPED_TRACE(renderer->transform()->parent()->name() + "/" + name);
    if (name == "SR") {
      ++sr;
      // Compares by pointer: an equal copy of the material would not follow the popups' tint
      // changes.
      EXPECT_EQ(renderer->sharedMaterial(), popups->matSR.get());
    } else if (name == "SSR") {
      ++ssr;
      EXPECT_EQ(renderer->sharedMaterial(), popups->matSSR.get());
    }
  }
  // The counts keep the loop from passing on a panel where no renderer has these names.
  EXPECT_EQ(sr, 22u) << "front and back of eleven slots";
  EXPECT_EQ(ssr, 22u);
}

}  // namespace
}  // namespace varel::game
