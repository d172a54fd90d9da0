/*
 * Flattens one chat contact, official account or voice call into the title, text, time and unread
 * flag of a list entry, and orders such entries. Each constructor copies the record's own values
 * first and only then asks the tables for wording, so a missing table row leaves the text empty
 * and the entry still usable. For chats, CheckTmpSave is asked first, so that a half-played chat
 * is previewed ahead of other open ones.
 */
#include "game/messenger/wechat_item_model.h"

#include "account/account_data_service.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/text_tables.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "game/messenger/lookups.h"
#include "game/messenger/msg_detailed_model.h"

namespace varel::game {

using namespace messenger;
WechatItemModel::WechatItemModel(const WechatService::UnLockMsg& contact)
    : itemType(WechatItem::Message), isNew(contact.hasUnCompleted), Id(contact.phoneid), time(contact.timestamp) {
  if (auto service = WechatService::gi()) title = service->GetUsername(contact.phoneid, true);
  if (!isNew) return;
  int msgId = CheckTmpSave(contact.phoneid);
  if (msgId < 0) {
    const MsgChildren* firstOpen = nullptr;
    for (auto it = contact.children.rbegin(); it != contact.children.rend(); ++it) {
      if ((*it)->iscompleted) continue;
      firstOpen = it->get();  // walking backwards, the last one met is the first in list order
      // The backward walk makes this the last open chat in list order that is not a direct topic.
      // With 5, 6 and 7 open and none direct, 7 is previewed; if all three are direct, the
      // fallback below takes 5.
      if (msgId < 0 && !MsgDetailedModel::isDirectTopics((*it)->id)) msgId = (*it)->id;
    }
    if (msgId < 0 && firstOpen) msgId = firstOpen->id;
  }
  if (auto row = RowOf<WeChatMessageDB>(msgId)) text = TextOf(row->Title);
}

WechatItemModel::WechatItemModel(const WechatService::OfficialArticleServerData& account)
    : itemType(WechatItem::OfficialAccount), isNew(account.hasUnCompleted), Id(account.phoneid),
      time(account.timestamp) {
  if (auto service = WechatService::gi()) title = service->GetUsername(account.phoneid, false);
  if (account.children.empty()) return;
  auto row = RowOf<WeChatOfficialAccountsDB>(account.children.front()->Id);
  if (!row) return;
  auto players = AccountDataService::gi();
  text = engine::ReplaceAll(TextOf(row->Title), "[\\name]", players ? players->getAccountData().name : std::string());
}

WechatItemModel::WechatItemModel(const WechatService::VoiceCallItemServerData& call)
    : itemType(WechatItem::Voice), isNew(call.state == 0), Id(call.id), time(call.timestamp) {
  auto row = RowOf<WeChatVoiceDB>(call.id);
  if (!row) return;
  if (auto service = WechatService::gi()) title = service->GetUsername(row->RoleId, true);
  text = TextOf(row->Desc);
}

int WechatItemModel::CheckTmpSave(int phoneId) {
  auto save = MsgDetailedModel::ReadSave(phoneId);
  if (!save) return -1;
  auto service = WechatService::gi();
  auto contact = service ? service->GetUnlockedMsg(phoneId) : nullptr;
  // A save counts only while the contact still holds that message and it is open. A missing
  // service or contact ends in the same -1.
  if (contact)
    for (const auto& record : contact->children)
      if (record->id == save->msgid && !record->iscompleted) return save->msgid;
  engine::console::Log("本地缓存记录" + std::to_string(save->msgid) + "已经被自动完成");
  return -1;
}

int WechatItemModel::CompareTo(const WechatItemModel& x) const {
  if (isNew != x.isNew) return isNew ? -1 : 1;
  if (int c = CompareValues(time, x.time)) return c;
  if (int c = CompareValues(Id, x.Id)) return c;
  return 1;
}

// A full tie gives 1 in both directions, so Less is false both ways, which is what a sort needs to
// treat two entries as equal.
bool WechatItemModel::Less(const WechatItemModel& a, const WechatItemModel& b) { return a.CompareTo(b) < 0; }

}  // namespace varel::game
