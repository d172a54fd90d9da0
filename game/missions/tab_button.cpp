/*
 * Draws a tab's selected and unselected looks. When created, the tab finds the gradient component
 * on its label, sets its four colours and builds both gradients from them; a later selection
 * change only picks a sprite and one of those gradients.
 */
#include "game/missions/tab_button.h"

#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/widgets/mesh_gradients.h"

namespace varel::game {

void AchievementTap::OnCreated() {
  if (text)
    gra = text->gameObject()->GetComponent<ui::Gradient>();
  else
    engine::console::Error("AchievementTap: the tab has no label");
  // The tab colours are the same on every screen; what a template authored is replaced.
  activeColor_A = engine::Color(engine::Color32(255, 255, 255));
  activeColor_B = engine::Color(engine::Color32(181, 178, 226));
  inActiveColor_A = engine::Color(engine::Color32(181, 178, 226));
  inActiveColor_B = engine::Color(engine::Color32(111, 112, 156));
  BuildGradient();
}

void AchievementTap::BuildGradient() {
  // A changed colour shows only after this runs again, since SetActive reads the gradients and not
  // the colours.
  gradient_Active.SetKeys({{activeColor_A, 0.f}, {activeColor_B, 1.f}}, {});
  gradient_Inactive.SetKeys({{inActiveColor_A, 0.f}, {inActiveColor_B, 1.f}}, {});
}

void AchievementTap::SetActive(bool status) {
  if (displayImage) displayImage->sprite(status ? activeSp.get() : inactiveSp.get());
  // A tab without a label gradient still switches its sprite.
  if (!gra) return;
  gra->EffectGradient(status ? gradient_Active : gradient_Inactive);
  // The mesh takes a new gradient only when rebuilt.
  gra->enabled(false);
  gra->enabled(true);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::AchievementTap, engine::Component) {
  using varel::game::AchievementTap;
  t.Field("displayImage", &AchievementTap::displayImage);
  t.Field("activeSp", &AchievementTap::activeSp);
  t.Field("inactiveSp", &AchievementTap::inactiveSp);
  t.Field("text", &AchievementTap::text);
  // gra has no field here because OnCreated finds it through text.
  t.Field("redDot", &AchievementTap::redDot);
}
