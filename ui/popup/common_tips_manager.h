#pragma once
// Common tip panels.
#include "core/singleton.h"

namespace varel::game {

// Created by the module manager on its own object; holds no behaviour of its own.
class CommonTipsManager : public SingleMonoBehaviour<CommonTipsManager> {
 public:
  ~CommonTipsManager() override;
};

}  // namespace varel::game
