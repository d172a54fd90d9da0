#pragma once
// The tutorial guide's screen side: whether a tutorial step is running.
#include "core/singleton.h"

namespace varel::game {

class PlayerGuideManager : public SingleMonoBehaviour<PlayerGuideManager> {
 public:
  bool guideRunning = false;  // a tutorial step runs
  bool guideSwitchedOff = false;

  bool isInGuideProgressing() const { return guideRunning && !guideSwitchedOff; }
};

}  // namespace varel::game
