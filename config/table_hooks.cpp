#include "config/table_hooks.h"

namespace varel::game {

TableHooks& TableHooks::Get() {
  static TableHooks hooks;
  return hooks;
}

}  // namespace varel::game
