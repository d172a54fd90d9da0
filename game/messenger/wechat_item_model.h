#pragma once
// One entry of the phone's lists: a contact with text chats, an official account, or a voice call.
#include <cstdint>
#include <string>

#include "game/messenger/wechat_service.h"
#include "game/story/graph/wechat_item.h"

namespace varel::game {

class WechatItemModel {
 public:
  std::string title;
  std::string text;
  WechatItem itemType = WechatItem::Message;
  bool isNew = false;
  int Id = 0;
  int64_t time = 0;

  explicit WechatItemModel(const WechatService::UnLockMsg& contact);
  explicit WechatItemModel(const WechatService::OfficialArticleServerData& account);
  explicit WechatItemModel(const WechatService::VoiceCallItemServerData& call);

  // The message of the contact's saved unfinished chat while it is still open; -1 otherwise.
  static int CheckTmpSave(int phoneId);
  // Something unfinished first, then older first, then smaller id; a full tie is 1, never 0, as the
  // list has always ordered it. Sort with Less, which is a strict weak order.
  int CompareTo(const WechatItemModel& x) const;
  static bool Less(const WechatItemModel& a, const WechatItemModel& b);
};

}  // namespace varel::game
