/*
 * Calls back exactly once on each path, with or without a manager, and skips an empty callback.
 */
#include "app/view/change_ui_effect_manager.h"

#include "engine/reflect/register.h"

namespace varel::game {

void ChangeUIEffectManager::StartEffect(bool isClose, CallBack<> callBack) { StartEffect(isClose, 1.0f, std::move(callBack)); }

void ChangeUIEffectManager::StartEffect(bool /*isClose*/, float /*rate*/, CallBack<> callBack) {
  // No curtain screen: nothing to sweep.
  if (callBack) callBack();
}

void ChangeUIEffectManager::Run(bool isClose, CallBack<> callBack) {
  if (auto manager = gi()) {
    manager->StartEffect(isClose, std::move(callBack));
    // The callback was moved into StartEffect, so falling through to the call below would use a
    // moved-from object.
    return;
  }
  if (callBack) callBack();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ChangeUIEffectManager, engine::Component) {}
