#pragma once
// The tutorial guide's screen side: whether a tutorial step is running.
#include "core/messenger.h"
#include "core/notif.h"
#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/loop/routine.h"

namespace varel::game {

class PlayerGuideManager : public SingleMonoBehaviour<PlayerGuideManager> {
 public:
  bool guideRunning = false;  // a tutorial step runs
  bool guideSwitchedOff = false;
  // The battle tutorials; finished until the tutorial steps come in.
  bool isBattleStartGuideFinished = true;
  bool isBattleCombineSkllGuideFinished = true;
  bool isBattleATSystemGuideFinished = true;
  bool isBattleAttackGuideFinished = true;

  bool isInGuideProgressing() const { return guideRunning && !guideSwitchedOff; }

  static void AnimationFinishSignal(int signalIndex) {
    engine::console::Log("PLAYER_GUIDE_UI_ANIME_FINISH " + std::to_string(signalIndex));
    Messenger::DispatchEvent(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, signalIndex);
  }
  void AnimationFinishSignalAfterOneFrame(int signalIndex) { engine::StartRoutine(this, SignalNextFrame(signalIndex)); }
  static engine::Routine SignalNextFrame(int signalIndex) {
    co_await engine::NextFrame{};
    AnimationFinishSignal(signalIndex);
  }
};

}  // namespace varel::game
