/*
 * Expands the screen name list into one array of string literals, kept for the whole run.
 */
#include "frame/view/view_map.h"

namespace varel::game {

const std::array<const char*, 100>& ViewMap::Names() {
#define VAREL_VIEW_MAP_NAME(name) #name,
  static const std::array<const char*, 100> names{VAREL_SCREEN_NAMES(VAREL_VIEW_MAP_NAME)};
#undef VAREL_VIEW_MAP_NAME
  return names;
}

}  // namespace varel::game
