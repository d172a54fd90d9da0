/*
 * Defines the manager's destructor out of line, with the default behaviour.
 */
#include "ui/popup/special_item_pop_up_manager.h"

namespace varel::game {

SpecialItemPopUpManager::~SpecialItemPopUpManager() = default;

}  // namespace varel::game
