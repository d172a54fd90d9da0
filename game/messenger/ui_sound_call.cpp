#include "game/messenger/ui_sound_call.h"

#include "engine/base/log.h"
#include "engine/reflect/register.h"

namespace varel::game {

void UISoundCall::SetModel(int role, const std::string& name, int mainRole, bool autoPlay) {
  roleID = role;
  soundCallName = name;
  mainRoleID = mainRole;
  isAuto = autoPlay;
  engine::console::Warning("UISoundCall: no call screen for " + name + " of role " + std::to_string(role));
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::UISoundCall, varel::game::View) {
  t.Method("Close", static_cast<void (varel::game::BaseView::*)()>(&varel::game::BaseView::Close));
}
