#pragma once
// Mail: the mailbox loaded in pages at login, the read, take, favourite operations and the server's own
// additions and withdrawals while the player is logged in.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"

class MailInfo;
class PTGameElement;
enum MailOptType : int;

namespace varel::game {

struct TcpClientEventArgs;

class MailData {
 public:
  std::shared_ptr<MailInfo> info;
  int64_t expireTime = 0;  // Unix seconds: arrival plus `counter_tick`
};

class MailService : public BaseService<MailService> {
 public:
  // Some mail that has not expired is unread or still holds items.
  bool hasValidMail = false;
  // Mail id to mail, in the order the mails were taken in.
  engine::OrderedMap<int, std::shared_ptr<MailData>> mails;

  // A login's start: reports "MODULE_INIT_FINISHED" once the mailbox is in, and also, logged, when its load
  // fails, so the login never stalls on it.
  void InitializeData();
  // One operation on mail `id`; `onDone` runs when the reply names the mail. A refused favourite calls
  // `onRefused`. An error answer runs neither.
  void MailOperate(MailOptType opt, int id, CallBack<> onDone = {}, CallBack<> onRefused = {});
  // Takes every mail's attachments; `onDone` gets the rewards of the mails the reply names.
  void HoldAll(CallBack<std::vector<PTGameElement>> onDone = {});
  // Waiting: not expired (at least a second ahead), and unread or holding untaken attachments.
  bool IsWaiting(const MailData& mail) const;
  void RefreshValidMail();

 private:
  void TakeIn(const MailInfo& info);
  void OnMailSend(TcpClientEventArgs e);
  void OnMailWithdraw(TcpClientEventArgs e);
};

}  // namespace varel::game
