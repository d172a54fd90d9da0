// The shared glow tints: set at the first activation, dimmed by every popup, restored only by a cancel.
#include "game/gacha/gacha_pop_ups.h"

#include "engine/render/material.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class GachaPopUpsTintTest : public testing::GameTest {};

TEST_F(GachaPopUpsTintTest, EveryPopupDimsTheGlowsAndOnlyACancelRestoresThem) {
  auto* holder = engine::GameObject::Create("PopUps");
  holder->SetActive(false);
  auto* popups = holder->AddComponent<GachaPopUps>();
  popups->matSR = engine::Material::Create("UI/Default");
  popups->matSSR = engine::Material::Create("UI/Default");
  holder->SetActive(true);
  auto sr = [&] { return popups->matSR->GetColor(GachaPopUps::kTint); };
  auto ssr = [&] { return popups->matSSR->GetColor(GachaPopUps::kTint); };
  EXPECT_NEAR(sr().b, 0.16f, 1e-6);
  EXPECT_NEAR(ssr().r, 0.10666667f, 1e-6);
  popups->Show(3);  // kind 3 without a piece only dims
  EXPECT_NEAR(sr().b, 0.04f, 1e-6);
  EXPECT_NEAR(ssr().g, 0.017777778f, 1e-6);
  popups->Confirm();
  EXPECT_NEAR(sr().b, 0.04f, 1e-6) << "a confirm keeps them dimmed";
  popups->Cancel();
  EXPECT_NEAR(sr().r, 0.035555556f, 1e-6);
  EXPECT_NEAR(ssr().g, 0.07111111f, 1e-6);
  EXPECT_FLOAT_EQ(ssr().a, 1);
}

}  // namespace
}  // namespace varel::game
