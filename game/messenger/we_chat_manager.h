#pragma once
// Every way into the phone from outside: a chat or an article opens the phone on it at once; a voice call
// would first have its resources checked.
#include <vector>

#include "core/singleton.h"
#include "game/story/graph/wechat_item.h"

namespace varel::game {

class WeChatManager : public SingleMonoBehaviour<WeChatManager> {
 public:
  enum class EnterMode { Wechat = 0, Story = 1, Mainview = 2 };

  struct OpenRequest {
    WechatItem itemType = WechatItem::Voice;
    int id = 0;
    EnterMode mode = EnterMode::Wechat;
  };
  // The voice call player is not part of the phone yet: a call request is kept here and logged.
  std::vector<OpenRequest> openRequests;

  void OpenWithResCheck(WechatItem itemType, int id, EnterMode mode);
  void Open(WechatItem itemType, int id, EnterMode mode);
};

}  // namespace varel::game
