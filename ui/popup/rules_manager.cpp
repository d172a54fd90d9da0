/*
 * Defines the manager's destructor out of line, with the default behaviour.
 */
#include "ui/popup/rules_manager.h"

namespace varel::game {

RulesManager::~RulesManager() = default;

}  // namespace varel::game
