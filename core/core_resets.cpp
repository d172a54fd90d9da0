#include "core/core_resets.h"

#include <algorithm>
#include <vector>

namespace varel::game {

void AddResetHandlersOnce(std::initializer_list<ResetAdder> adders) {
  static std::vector<ResetAdder> ran;
  for (ResetAdder adder : adders) {
    if (std::find(ran.begin(), ran.end(), adder) != ran.end()) continue;
    ran.push_back(adder);
    adder();
  }
}

void AddCoreResetHandlers() {
  resets::Logger();
  resets::Textures();
  resets::SharedUtils();
  resets::MainThreadQueue();
  resets::TestClock();
  resets::Bus();
  resets::Singletons();
}

}  // namespace varel::game
