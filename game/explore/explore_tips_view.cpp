/*
 * Registers the exploration rules screen's model, view and controller with the engine's
 * reflection, under their base classes.
 */
#include "game/explore/explore_tips_view.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::ui::ExploreTipsViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::ExploreTipsView, varel::game::BattleTipsView) {}
ENGINE_REGISTER(varel::game::ui::ExploreTipsViewController, varel::game::IUIController) {}
