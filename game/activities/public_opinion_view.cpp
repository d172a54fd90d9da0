#include "game/activities/public_opinion_view.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::PublicOpinionView, varel::game::View) {
  t.Method("Close", static_cast<void (varel::game::BaseView::*)()>(&varel::game::BaseView::Close));
}
