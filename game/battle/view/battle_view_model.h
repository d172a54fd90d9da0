#pragma once
// The battle screen's state flags, read and written by the battle flow: whether a wave runs, is over, the
// battle is over and won, and whether ultimates still wait after the wave ended. It also holds the
// battle's one time scale and the pauses over it.
#include <set>
#include <vector>

#include "frame/view/vmodel.h"

namespace varel::game {

class BattleViewModel : public VModel {
 public:
  static constexpr float defaultTimeScale = 1.3f;

  bool battleIsStart = false;
  bool roundIsOver = false;
  bool battleIsCompleted = false;
  bool isWin = false;
  bool hasWaitingSkill = false;
  bool resultIsSended = false;  // the battle's end was handled
  std::vector<int> diesMonster;  // ids of the monsters killed, for drops
  bool isRelatedDrop = false;

  void SetRoundCompleted() {
    battleIsStart = false;
    roundIsOver = true;
  }
  void ResetRound() {
    battleIsStart = false;
    roundIsOver = false;
  }

  // The battle speed for the whole process: engine and network clocks, sound pitch, the battle clock.
  static void TimeScale(float value);
  static float TimeScale();

  // Pauses nest: the menu, the buff panel, the tutorial and the app's pause each hold one under their own
  // key. The first saves the scale and stops time; the last to end puts the saved scale back. A speed change
  // while paused becomes the scale to return to. Holding or ending a key twice counts once.
  static void Pause(const void* who);
  static void Resume(const void* who);
  static bool Paused() { return !pauses_.empty(); }
  // Leaving the battle: open pauses are dropped, the normal speed returns.
  static void DropPauses();
  // The scale that returns when the last pause ends.
  static float ScaleAfterPauses() { return savedScale_; }
  // The battle's own speed, paused or not: while paused, the scale the last end puts back.
  static float Speed() { return Paused() ? savedScale_ : TimeScale(); }

 private:
  static inline std::set<const void*> pauses_;
  static inline float savedScale_ = defaultTimeScale;
};

}  // namespace varel::game
