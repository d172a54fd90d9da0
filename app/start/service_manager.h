#pragma once
// Creates the feature services once, in a fixed order; each fetches its own data after login.
#include "core/singleton.h"

namespace varel::game {

class ServiceManager : public SingleClass<ServiceManager> {
 public:
  void Init();
};

}  // namespace varel::game
