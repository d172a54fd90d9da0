#pragma once
// The phone messenger.
#include <vector>

#include "core/singleton.h"
#include "engine/base/log.h"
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
  // The messenger's screens and voice downloads come with the messenger feature; until then a request is
  // kept here and logged.
  std::vector<OpenRequest> openRequests;

  void OpenWithResCheck(WechatItem itemType, int id, EnterMode mode) {
    engine::console::Warning("WeChatManager: no messenger screen for item " + std::to_string(id));
    openRequests.push_back({itemType, id, mode});
  }
};

}  // namespace varel::game
