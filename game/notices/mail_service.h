#pragma once
// Mail: the mailbox loaded in pages at login, the read, take and favourite operations, the server's own
// additions and withdrawals, questionnaire markers turned into signed links, and the red-dot flag.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "ui/widgets/claim_gate.h"

class MailInfo;
class PTGameElement;

namespace varel::game {

struct TcpClientEventArgs;

class MailObject {
 public:
  int32_t mailid = 0;
  std::string sender;
  std::string title;
  std::string content;  // after questionnaire-link substitution
  int32_t date = 0;     // creation, Unix seconds
  // Expiry by the device clock, Unix seconds; saturated, never wrapped into the past.
  int64_t expiretime = 0;
  bool is_read = false;
  bool is_hold = false;
  bool read_delete = false;
  bool is_collect = false;
  std::shared_ptr<std::vector<PTGameElement>> items;

  MailObject() = default;
  explicit MailObject(const MailInfo& info);
  // Copies every field; the attachment list is shared.
  MailObject(const MailObject& other) = default;
  bool HasItems() const;
};

class MailService : public BaseService<MailService> {
 public:
  static constexpr const char* splitStr = "||";

  // Some mail that has not expired is unread or still holds attachments.
  bool hasValidMail = false;
  engine::OrderedMap<int, std::shared_ptr<MailObject>> My_MailDic;
  // One operation of a kind on a mail at a time: a second tap while the first is awaited sends nothing.
  ClaimGate operations;

  // A login's start. Reports "MODULE_INIT_FINISHED" once the mailbox is in, and also, logged, when its load
  // fails, so that the login never stalls on it.
  void InitializeData();
  // Stores one mail; true when its id was new.
  bool UpdateMail(const MailInfo& info);
  void CancelMail(int id);
  void ReadSelecteMail(int id, CallBack<> successCallBack = {});
  void CollectSelectMail(int id, CallBack<> successCallBack = {}, CallBack<> failCallBack = {});
  void UnCollectSelectMail(int id, CallBack<> successCallBack = {});
  void GetSelectMailItems(int id, CallBack<> successCallBack = {});
  // Sends nothing, with a tip, when no mail holds an attachment not yet taken.
  void GetAllMailItems(CallBack<std::vector<PTGameElement>> successCallBack = {});
  bool HasItemsToTake() const;
  void UpdateValidMail() { calculateNeedToShowRedDot(); }

  void calculateNeedToShowRedDot();
  void updateLocalMailAfterGetItem(int id);
  void updateLocalMailListRemoveAll();
  // The body with the questionnaire marker of its first tag replaced by the signed link.
  static std::string ReplaceQALink(const std::string& content);
  static std::string GetQuestionMailURL(int number);
  // The signature of the questionnaire link over its values (sorted by name, joined, MD5).
  static std::string Signature(const std::string& time, const std::string& account, uint32_t uid, int zone,
                               const std::string& key);

 private:
  void OnMailSend(TcpClientEventArgs e);
  void OnMailWithdraw(TcpClientEventArgs e);
};

}  // namespace varel::game
