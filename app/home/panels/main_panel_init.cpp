/*
 * Makes the panel's hook reachable by name through the engine's reflection.
 */
#include "app/home/panels/main_panel_init.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::MainPanelInit, engine::Component) {
  t.Method("InilMainPanel", &varel::game::MainPanelInit::InilMainPanel);
}
