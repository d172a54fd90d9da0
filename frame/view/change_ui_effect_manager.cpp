/*
 * Decides whether a screen change plays the wipe or goes straight through. A scene listener, held
 * while the component is enabled, opens the curtain, and StartEffect passes work to it if it can
 * move. In the other cases the callback runs at once, so callers need no second path.
 */
#include "frame/view/change_ui_effect_manager.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/reflect/register.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/change_ui_effect_view.h"
#include "frame/view/view_mgr.h"

namespace varel::game {

void ChangeUIEffectManager::OnEnabled() {
  engine::Ref<ChangeUIEffectManager> self(this);
  // Captures a reference instead of this, so a call after the manager is gone does nothing.
  sceneLoadedListener = engine::scenes::AddSceneLoadedListener([self](engine::Scene& scene, engine::LoadSceneMode mode) {
    if (ChangeUIEffectManager* manager = self.get()) manager->SceneLoaded(scene, mode);
  });
}

void ChangeUIEffectManager::OnDisabled() {
  engine::scenes::RemoveSceneLoadedListener(sceneLoadedListener);
  sceneLoadedListener = 0;
}

void ChangeUIEffectManager::SceneLoaded(engine::Scene& scene, engine::LoadSceneMode /*mode*/) {
  if (ViewMgr::uiRoot && scene.name() == SceneMgr::STORY) view = ViewMgr::ShowView<ChangeUIEffectView>();
}

void ChangeUIEffectManager::StartEffect(bool isClose, CallBack<> callBack) { StartEffect(isClose, 1.0f, std::move(callBack)); }

void ChangeUIEffectManager::StartEffect(bool isClose, float rate, CallBack<> callBack) {
  // Written as a negation so that NaN fails too; 0, -1 and infinity are also refused. The check
  // comes before the curtain is looked at, so a bad rate throws even when no wipe would play.
  if (!(rate > 0) || !std::isfinite(rate))
    throw std::invalid_argument("ChangeUIEffectManager: rate must be a positive number, not " + std::to_string(rate));
  // A hidden screen gets no frames: its sweep would never end and the callback never run.
  ChangeUIEffectView* curtain = view.get();
  if (curtain && curtain->gameObject()->activeInHierarchy() && curtain->CanRun()) {
    curtain->StartEffect(isClose, rate, std::move(callBack));
    return;
  }
  if (callBack) callBack();
}

void ChangeUIEffectManager::Run(bool isClose, CallBack<> callBack) {
  if (auto manager = gi()) {
    manager->StartEffect(isClose, std::move(callBack));
    return;
  }
  if (callBack) callBack();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ChangeUIEffectManager, engine::Component) {}
