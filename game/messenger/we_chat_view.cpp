#include "game/messenger/we_chat_view.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::WeChatView, varel::game::View) {
  t.Method("Close", static_cast<void (varel::game::BaseView::*)()>(&varel::game::BaseView::Close));
}
