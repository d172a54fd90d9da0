#pragma once
// Chats, calls and articles.
#include "core/singleton.h"

namespace varel::game {

class WechatService : public BaseService<WechatService> {};

}  // namespace varel::game
