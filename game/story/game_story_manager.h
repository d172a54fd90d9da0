#pragma once
// Runs story assets.
#include "core/singleton.h"

namespace varel::game {

class GameStoryManager : public SingleClass<GameStoryManager> {
 public:
  // Nothing to set up before a story runs.
  void Init() {}
};

}  // namespace varel::game
