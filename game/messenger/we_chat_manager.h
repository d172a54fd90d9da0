#pragma once
// The phone messenger.
#include "core/singleton.h"

namespace varel::game {

class WeChatManager : public SingleMonoBehaviour<WeChatManager> {};

}  // namespace varel::game
