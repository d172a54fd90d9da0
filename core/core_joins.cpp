#include "core/core_joins.h"

namespace varel::game {

CoreJoins& CoreJoins::Get() {
  static CoreJoins joins;
  return joins;
}

}  // namespace varel::game
