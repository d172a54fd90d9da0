#pragma once
// Public opinion's login entry: the manager starts over with each login's initial state.
#include "core/singleton.h"

class l2c_initialize;

namespace varel::game {

class PublicOpinionService : public BaseService<PublicOpinionService> {
 public:
  void InitializeData(const l2c_initialize& data);
};

}  // namespace varel::game
