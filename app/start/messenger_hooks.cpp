// What the phone reaches of the home screen, which sits above it: the movable layer it hides while it
// shows over the home screen, and the home character set up again after a call from the phone.
#include "app/home/main_view.h"
#include "app/home/widgets/target_move.h"
#include "app/start/top_wiring.h"
#include "engine/base/join.h"
#include "frame/view/view_mgr.h"
#include "game/characters/role_show_at_main.h"
#include "game/messenger/messenger_joins.h"
#include "game/messenger/we_chat_manager.h"

namespace varel::game {
namespace {

ui::MainView* HomeView() { return ViewMgr::GetView<ui::MainView>(); }

}  // namespace

void top::WireMessenger() {
  const engine::joins::WiringStep step("top::WireMessenger");
  auto& home = MessengerJoins::Get();
  home.homeTouchLayer = []() -> engine::GameObject* {
    ui::MainView* view = HomeView();
    if (!view || !view->targetMove) return nullptr;
    engine::Transform* parent = view->targetMove->transform()->parent();
    return parent ? parent->gameObject() : nullptr;
  };
  home.initHomeRole = [] {
    ui::MainView* view = HomeView();
    if (view && view->roleShowAtMain) view->roleShowAtMain->InitRoleAtMain(true);
  };
}

}  // namespace varel::game
