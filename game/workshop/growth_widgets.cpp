// The growth panels' small parts, shared with the character and memory-card level-up panels.
#include "engine/reflect/register.h"
#include "game/workshop/upgrade_exp_bar.h"

// ExpPercentage is a share, not a value out of 100: the level-up panel writes 0 for empty and
// tweens it to 1 for full.
ENGINE_REGISTER(varel::game::UpgradeEXPBar, engine::Component) {
  using varel::game::UpgradeEXPBar;
  t.Field("ExpPercentage", &UpgradeEXPBar::ExpPercentage);
  t.Field("shining", &UpgradeEXPBar::shining);
  t.Field("bar", &UpgradeEXPBar::bar);
  t.Field("Width", &UpgradeEXPBar::Width);
  t.Field("HalfHeight", &UpgradeEXPBar::HalfHeight);
  t.Method("SetToZero", &UpgradeEXPBar::SetToZero);
}
// The level-up panel clones a template with this component for each attribute and fills the clone
// through Init.
ENGINE_REGISTER(varel::game::UpgradeStatsChangingBar, engine::Component) {
  using varel::game::UpgradeStatsChangingBar;
  t.Field("Icon", &UpgradeStatsChangingBar::Icon);
  t.Field("OriginNum", &UpgradeStatsChangingBar::OriginNum);
  t.Field("Sign", &UpgradeStatsChangingBar::Sign);
  t.Field("NumChanged", &UpgradeStatsChangingBar::NumChanged);
}
// SetUpgradeBtnActive overwrites LogText with the reason at hand, so a template's text lasts until
// its first call.
ENGINE_REGISTER(varel::game::MatsNotEnough, engine::Component) {
  using varel::game::MatsNotEnough;
  t.Field("LogText", &MatsNotEnough::LogText);
  t.Method("LogMatNotEnough", &MatsNotEnough::LogMatNotEnough);
}
