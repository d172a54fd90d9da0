#pragma once
// Chats, calls and articles.
#include <memory>
#include <vector>

#include "core/singleton.h"

namespace varel::game {

// One voice call of the messenger.
struct WechatVoiceCall {
  int id = 0;
  int state = 0;  // 0: not yet answered
  bool unlocked = false;
  bool hidden = false;  // its voice row is missing or hidden
};

class WechatService : public BaseService<WechatService> {
 public:
  int redDotState = 0;
  bool hasEntered = false;
  // In the messenger's sorted order.
  std::vector<std::shared_ptr<WechatVoiceCall>> voiceCalls;

  bool ShouldShowRedDot() const { return redDotState > 0 && !hasEntered; }
  // The first unlocked, unanswered, shown call; null when none.
  std::shared_ptr<WechatVoiceCall> GetNewestVoiceCall() const {
    for (const auto& call : voiceCalls)
      if (call && call->unlocked && call->state == 0 && !call->hidden) return call;
    return nullptr;
  }
};

}  // namespace varel::game
