#pragma once
// The floating texts above fighters. Headless nothing is drawn; the misses shown are counted.
#include "core/singleton.h"

namespace varel::game {

class Role;

class BattleFloatTextMgr : public SingleMonoBehaviour<BattleFloatTextMgr> {
 public:
  int missesShown = 0;
  void ShowMiss(Role* target) {
    if (target) ++missesShown;
  }
};

}  // namespace varel::game
