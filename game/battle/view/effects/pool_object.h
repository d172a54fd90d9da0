#pragma once
// What a pool holds: a component that knows whether it is handed out, whether it goes back to its pool on
// release (else it is destroyed) and whether copies of its template may be made in advance.
#include "engine/object/game_object.h"

namespace varel::game {

class PoolObject : public engine::Component {
 public:
  bool isEnabled = false;
  bool isPool = true;
  bool isPreLoad = true;

  virtual bool IsEnabled() const { return isEnabled; }
  virtual void IsEnabled(bool value) { isEnabled = value; }
  virtual bool IsPool() const { return isPool; }
  virtual void IsPool(bool value) { isPool = value; }
  virtual bool IsPreLoad() const { return isPreLoad; }
  virtual void IsPreLoad(bool value) { isPreLoad = value; }
};

}  // namespace varel::game
