/*
 * Gives the tip manager its out-of-line destructor, with nothing to release.
 */
#include "ui/popup/common_tips_manager.h"

namespace varel::game {

CommonTipsManager::~CommonTipsManager() = default;

}  // namespace varel::game
