#pragma once
// Rules and help panels.
#include "core/singleton.h"

namespace varel::game {

// Created by the module manager on its own object; holds no behaviour of its own.
class RulesManager : public SingleMonoBehaviour<RulesManager> {
 public:
  ~RulesManager() override;
};

}  // namespace varel::game
