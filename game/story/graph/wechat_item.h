#pragma once
// The messenger's item kinds a story node can open: a voice call, an official-account article, a chat. Its
// own header, so that the messenger reads it without the graph records.
#include <cstdint>

namespace varel::game {

enum class WechatItem : int32_t { Voice = 0, OfficialAccount = 1, Message = 2 };

}  // namespace varel::game
