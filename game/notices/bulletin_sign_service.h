#pragma once
// Bulletins and sign-in.
#include "core/singleton.h"

namespace varel::game {

class BulletinSignService : public BaseService<BulletinSignService> {
 public:
  // More than two of the bulletin and sign-in data replies have arrived.
  bool HasDataCollected = false;
};

}  // namespace varel::game
