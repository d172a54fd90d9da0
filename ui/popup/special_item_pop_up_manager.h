#pragma once
// Item-info pop-ups.
#include "core/singleton.h"

namespace varel::game {

// Created by the module manager on its own object; holds no behaviour of its own.
class SpecialItemPopUpManager : public SingleMonoBehaviour<SpecialItemPopUpManager> {
 public:
  ~SpecialItemPopUpManager() override;
};

}  // namespace varel::game
