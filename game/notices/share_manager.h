/*
 * Declares an empty singleton component that adds nothing to its base.
 */
#pragma once
// Sharing.
#include "core/singleton.h"

namespace varel::game {

class ShareManager : public SingleMonoBehaviour<ShareManager> {};

}  // namespace varel::game
