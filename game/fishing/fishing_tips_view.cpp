/*
 * Registers the paged help view, its model and its controller with the engine's reflection, each
 * under its base.
 */
#include "game/fishing/fishing_tips_view.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::FishingTipsViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::FishingTipsView, varel::game::BattleTipsView) {}
ENGINE_REGISTER(varel::game::FishingTipsViewController, varel::game::IUIController) {}
