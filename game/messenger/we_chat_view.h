#pragma once
// The phone screen. Its chats, calls and articles come with the messenger's screens; until then it opens
// empty over the story and its close button hands the player back.
#include "frame/view/view.h"

namespace varel::game {

class WeChatView : public View {
  ENGINE_REFLECT(WeChatView)
};

}  // namespace varel::game
