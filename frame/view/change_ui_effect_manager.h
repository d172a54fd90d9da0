#pragma once
// The screen wipe: a full-screen curtain closed over the screen before a screen change and opened after
// it. Callers run it through this manager; covering (isClose true) calls back once the screen is covered,
// revealing once it is uncovered.
//
// The curtain is a screen of scene "Story": while enabled, the manager opens it each time that scene has
// loaded under a UI root. While there is no curtain to move (outside "Story", or its screen gone or
// hidden), covering and revealing complete at once: the callback runs before StartEffect returns.
#include "core/callback.h"
#include "core/singleton.h"
#include "engine/scene/scene.h"

namespace varel::game {

class ChangeUIEffectView;

class ChangeUIEffectManager : public SingleMonoBehaviour<ChangeUIEffectManager> {
 public:
  // The wipe screen opened at the last load of "Story"; reads null once that scene is gone.
  engine::Ref<ChangeUIEffectView> view;

  // At speed 1.
  void StartEffect(bool isClose, CallBack<> callBack);
  // `rate` is the sweep's speed factor; throws std::invalid_argument unless it is a positive number.
  void StartEffect(bool isClose, float rate, CallBack<> callBack);
  // Opens the wipe screen when the loaded scene is "Story" and the view manager has a UI root.
  void SceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);

  // Through the manager when it exists; without one the wipe completes at once as well.
  static void Run(bool isClose, CallBack<> callBack);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  int sceneLoadedListener = 0;
};

}  // namespace varel::game
