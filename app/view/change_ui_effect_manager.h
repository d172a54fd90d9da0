#pragma once
// The screen wipe: a full-screen curtain closed over the screen before a screen change and opened after
// it. Callers run it through this manager; covering (isClose true) calls back once the screen is covered,
// revealing once it is uncovered.
//
// The curtain itself is a screen of scene "Story". While no curtain screen is there, covering and
// revealing have nothing to move and complete at once: the callback runs before StartEffect returns.
#include "core/callback.h"
#include "core/singleton.h"

namespace varel::game {

class ChangeUIEffectManager : public SingleMonoBehaviour<ChangeUIEffectManager> {
 public:
  void StartEffect(bool isClose, CallBack<> callBack);
  void StartEffect(bool isClose, float rate, CallBack<> callBack);

  // Through the manager when it exists; without one the wipe completes at once as well.
  static void Run(bool isClose, CallBack<> callBack);
};

}  // namespace varel::game
