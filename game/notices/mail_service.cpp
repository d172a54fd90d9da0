/*
 * Keeps the player's mailbox in memory, as a map from mail id to mail, in step with the server. A
 * paged request at login fills the map, pushes then add, replace or withdraw single mails, and the
 * player's own operations go out through one shared sender. Read, taken and favourite flags change
 * when an answer confirms the operation, not at the tap. After a change the red-dot flag is worked
 * out again, and events tell the screens to look their mail up anew. A mail's text gets its
 * questionnaire link once, while the mail object is built.
 */
#include "game/notices/mail_service.h"

#include <cctype>
#include <charconv>

#include "account/sdk_manager.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/time_service.h"
#include "core/utils/hash_random.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/base/saturate.h"
#include "net/auth_processor.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/game_setting.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

constexpr int kQuestionnaireCommand = 101025;
constexpr int kNativeLinkText = 239, kOverseaLinkText = 240, kNoMailTip = 2579, kNothingToTakeTip = 2556;

// Gives 0 without a time service, so callers need no check of their own.
int64_t Now() {
  auto time = TimeService::gi();
  return time ? time->GetTime_UnixLong() : 0;
}

// Characters outside the unreserved set, written as %XX, so the value fits an address and its markup.
std::string PercentEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: isalnum is undefined for negative values, and a negative shift
  // result would index outside kHex. Multi-byte characters are written byte by byte.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high half of the byte comes first. A bar is 0x7C, so 7 and 12 give "%7C", and an
      // account name holding bars cannot be mistaken for the "||" separator of the link.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string TextOf(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->Text : std::string();
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would be found at every position and
// the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Common entry for answers to mail operations. The service is looked up when the answer arrives,
// as it may be gone by then. A failed or unreadable answer stops here, so local mails stay
// unchanged and neither the success nor the failure callback of the operation runs.
template <class Reply>
void WithReply(const TcpClientEventArgs& e, const char* what, const std::function<void(MailService&, const Reply&)>& f) {
  auto self = MailService::gi();
  if (!self || e.hasErrors) return;
  Reply reply;
  if (!reply.ParseFromString(e.msg)) {
    engine::console::Error(std::string("MailService: an unreadable reply to ") + what);
    return;
  }
  f(*self, reply);
}

// An operation counts as done for a mail when the reply lists its id.
bool Names(const l2c_mail_read& reply, int id) {
  for (int named : reply.id())
    if (named == id) return true;
  return false;
}

}  // namespace

// The message carries the time left, not a date, so the expiry is fixed against the clock at the
// moment of building: at 1000 with 300 left it becomes 1300. The item list is allocated even when
// the mail has no attachment.
MailObject::MailObject(const MailInfo& info)
    : mailid(info.id()),
      sender(info.sender()),
      title(info.title()),
      content(MailService::ReplaceQALink(info.content())),
      date(engine::saturate::ToInt(info.create_time())),
      expiretime(Now() + info.counter_tick()),
      is_read(info.is_read()),
      is_hold(info.is_hold()),
      read_delete(info.read_delete()),
      is_collect(info.is_collect()),
      items(std::make_shared<std::vector<PTGameElement>>(info.attachment().begin(), info.attachment().end())) {}

// Covers both a default-built mail, whose list is null, and one from a message, whose list may be
// empty.
bool MailObject::HasItems() const { return items && !items->empty(); }

bool MailService::UpdateMail(const MailInfo& info) {
  // Asked before Set, since afterwards the id is present in either case.
  const bool isNew = !My_MailDic.Contains(info.id());
  // A known id gets a new object instead of changes to the old one. Whoever still holds the old
  // pointer sees the old state until it looks the id up again, which the event below prompts. The
  // red dot is left to the callers, so a whole load computes it once.
  My_MailDic.Set(info.id(), std::make_shared<MailObject>(info));
  engine::console::Log("邮件更新 " + std::to_string(info.id()));
  Messenger::DispatchEvent("MAIL_SINGLE_UPDATE", info.id());
  return isNew;
}

void MailService::CancelMail(int id) {
  // An unknown id ends without an event. For a known one the erase comes before the event, so a
  // listener looking the id up finds nothing and can drop its row.
  if (!My_MailDic.Erase(id)) return;
  calculateNeedToShowRedDot();
  Messenger::DispatchEvent("MAIL_SINGLE_UPDATE", id);
}

// Clears the flag, scans the whole box and sends the event only if the result differs from before.
void MailService::calculateNeedToShowRedDot() {
  const bool before = hasValidMail;
  const int64_t now = Now();
  hasValidMail = false;
  // A mail counts while at least one second is left and it is either unread or has attachments not
  // yet taken. A read text mail does not count, a read mail with an untaken item does.
  for (const auto& [id, mail] : My_MailDic)
    if (mail && mail->expiretime - now >= 1 && (!mail->is_read || (mail->HasItems() && !mail->is_hold)))
      hasValidMail = true;
  if (hasValidMail != before) Messenger::DispatchEvent("MAIL_REDDOT_STATE_CHANGE");
}

void MailService::InitializeData() {
  // Emptied first, so that mails of an earlier load do not mix with the new ones.
  My_MailDic = {};
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("MailService: no network, nothing loaded");
    Messenger::DispatchEvent("MODULE_INIT_FINISHED");
    return;
  }
  network->SendPktWithMultipleCallback(
      LOGIC_MSG_C2L_MAIL_INIT, c2l_mail_init(), LOGIC_MSG_L2C_MAIL_INIT,
      NetworkManager::OnePagedCallback([](bool failed, NetworkManager::Pages pages) {
        auto self = MailService::gi();
        if (!self) return;
        if (failed) {
          // Reported all the same: the login waits for every required module.
          engine::console::Error("邮件初始化出错辣！！！！！！！！！！！！！！！！救！！");
          Messenger::DispatchEvent("MODULE_INIT_FINISHED");
          return;
        }
        // A page that cannot be read costs only its own mails; the others are still stored.
        for (const auto& [index, page] : pages) {
          l2c_mail_init msg;
          if (!msg.ParseFromString(page.msg)) {
            engine::console::Error("MailService: an unreadable mail page " + std::to_string(index) + " skipped");
            continue;
          }
          for (const auto& mail : msg.mails()) self->UpdateMail(mail);
        }
        // Runs once after the last page and before the finish event, so listeners to that event
        // find the full box and a current flag.
        self->calculateNeedToShowRedDot();
        engine::console::Warning("邮箱初始化完成");
        Messenger::DispatchEvent("MODULE_INIT_FINISHED");
      }),
      [](const TcpClientEventArgs& e) -> std::pair<int, int> {
        l2c_mail_init msg;
        if (!msg.ParseFromString(e.msg)) return {NetworkManager::kNotAPage, 0};
        return {msg.page_num(), msg.total_page()};
      });
  network->RegisterMsgHandler(LOGIC_MSG_L2C_MAIL_SEND, ENGINE_BIND(this, MailService::OnMailSend), true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_MAIL_WITHDRAW, ENGINE_BIND(this, MailService::OnMailWithdraw), true);
}

namespace {

// Shared way out for all mail operations. The success handler runs later, from the answer, and not
// at all when nothing is sent.
void Send(MailOptType opt, int id, std::function<void(MailService&, const l2c_mail_read&)> onReply) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("MailService: no network, the mail operation is not sent");
    return;
  }
  auto self = MailService::gi();
  // Kind and id together: kind 2 on mail 57 gives "2:57". Reading and taking the same mail may
  // thus overlap, while a repeat of either is dropped. Taking everything uses id 0 and so has one
  // key of its own.
  const std::string key = std::to_string(static_cast<int>(opt)) + ":" + std::to_string(id);
  if (self && !self->operations.Enter(key)) return;
  c2l_mail_read req;
  req.set_opt_type(opt);
  req.set_id(id);
  auto answered = [onReply](const TcpClientEventArgs& e) {
    WithReply<l2c_mail_read>(e, "a mail operation", onReply);
  };
  // The handler passes through the gate under the key that was entered. Without a service nothing
  // was entered, so the plain handler is given.
  network->SendPktWithCallback(LOGIC_MSG_C2L_MAIL_READ, req, LOGIC_MSG_L2C_MAIL_READ,
                               self ? NetworkManager::Handler(self->operations.Answered(key, answered))
                                    : NetworkManager::Handler(answered));
}

}  // namespace

void MailService::ReadSelecteMail(int id, CallBack<> successCallBack) {
  auto* held = My_MailDic.Find(id);
  // Unknown and already read mails send nothing, and their callback does not run.
  if (!held || !*held || (*held)->is_read) return;
  Send(MAIL_OPT_READ_ONE, id, [id, successCallBack](MailService& self, const l2c_mail_read& reply) {
    // The operations share one reply message, so its kind is compared before the ids mean
    // anything.
    if (reply.opt_type() != MAIL_OPT_READ_ONE || !Names(reply, id)) return;
    // Looked up again, because the mail may have been withdrawn or replaced during the wait.
    if (auto* mail = self.My_MailDic.Find(id); mail && *mail) (*mail)->is_read = true;
    self.calculateNeedToShowRedDot();
    if (successCallBack) successCallBack();
  });
}

void MailService::CollectSelectMail(int id, CallBack<> successCallBack, CallBack<> failCallBack) {
  Send(MAIL_OPT_COLLECT, id, [id, successCallBack, failCallBack](MailService& self, const l2c_mail_read& reply) {
    if (reply.opt_type() != MAIL_OPT_COLLECT) return;
    // A reply of the right kind without the id is a refusal, the one case that runs the failure
    // callback.
    if (!Names(reply, id)) {
      if (failCallBack) failCallBack();
      return;
    }
    if (auto* mail = self.My_MailDic.Find(id); mail && *mail) (*mail)->is_collect = true;
    self.calculateNeedToShowRedDot();
    if (successCallBack) successCallBack();
  });
}

// Without the favourite mark, a mail flagged read_delete is again removed once its attachments are
// taken.
void MailService::UnCollectSelectMail(int id, CallBack<> successCallBack) {
  Send(MAIL_OPT_UNCOLLECT, id, [id, successCallBack](MailService& self, const l2c_mail_read& reply) {
    if (reply.opt_type() != MAIL_OPT_UNCOLLECT || !Names(reply, id)) return;
    if (auto* mail = self.My_MailDic.Find(id); mail && *mail) (*mail)->is_collect = false;
    self.calculateNeedToShowRedDot();
    if (successCallBack) successCallBack();
  });
}

void MailService::GetSelectMailItems(int id, CallBack<> successCallBack) {
  // Attachments already taken are not asked for again.
  if (auto* held = My_MailDic.Find(id); held && *held && (*held)->is_hold) return;
  Send(MAIL_OPT_HOLD_ONE, id, [id, successCallBack](MailService& self, const l2c_mail_read& reply) {
    if (reply.opt_type() != MAIL_OPT_HOLD_ONE || !Names(reply, id)) return;
    // The callback runs even if the mail has left the box meanwhile, as the server has confirmed
    // the taking.
    if (self.My_MailDic.Contains(id)) self.updateLocalMailAfterGetItem(id);
    if (successCallBack) successCallBack();
  });
}

void MailService::updateLocalMailAfterGetItem(int id) {
  auto* held = My_MailDic.Find(id);
  if (held && *held) {
    // A favourite outlives the taking and is only marked. No event for the id is sent here, so the
    // caller refreshes its own row.
    if ((*held)->read_delete && !(*held)->is_collect) {
      // The pointer found above leads into the map and must not be used after this.
      My_MailDic.Erase(id);
    } else {
      (*held)->is_read = true;
      (*held)->is_hold = true;
    }
  }
  calculateNeedToShowRedDot();
}

bool MailService::HasItemsToTake() const {
  for (const auto& [id, mail] : My_MailDic)
    if (mail && mail->HasItems() && !mail->is_hold) return true;
  return false;
}

void MailService::GetAllMailItems(CallBack<std::vector<PTGameElement>> successCallBack) {
  if (My_MailDic.empty()) {
    PopupMessageManager::ShowInfo(kNoMailTip);
    return;
  }
  // An answer that came before a second tap has taken everything: the tap asks for nothing.
  if (!HasItemsToTake()) {
    PopupMessageManager::ShowInfo(kNothingToTakeTip);
    return;
  }
  // No id is needed, since the reply lists the mails that were taken.
  Send(MAIL_OPT_HOLD_ALL, 0, [successCallBack](MailService& self, const l2c_mail_read& reply) {
    // The attachments are gathered before the local update, which erases some of the mails holding
    // them.
    std::vector<PTGameElement> received;
    for (int id : reply.id()) {
      auto* mail = self.My_MailDic.Find(id);
      if (mail && *mail && (*mail)->HasItems()) received.insert(received.end(), (*mail)->items->begin(), (*mail)->items->end());
    }
    self.updateLocalMailListRemoveAll();
    if (successCallBack) successCallBack(std::move(received));
  });
}

void MailService::updateLocalMailListRemoveAll() {
  // Ids are noted first and erased after the loop, because erasing while iterating could
  // invalidate the iteration.
  std::vector<int> gone;
  for (auto& [id, mail] : My_MailDic) {
    if (!mail) continue;
    if (mail->read_delete && !mail->is_collect) {
      gone.push_back(id);
    } else if (mail->HasItems()) {
      // Only mails with attachments are marked, so a text mail that stays keeps its unread state.
      mail->is_read = true;
      mail->is_hold = true;
    }
  }
  for (int id : gone) My_MailDic.Erase(id);
  calculateNeedToShowRedDot();
}

void MailService::OnMailSend(TcpClientEventArgs e) {
  l2c_mail_send msg;
  if (!msg.ParseFromString(e.msg) || !msg.has_mail()) {
    engine::console::Error("MailService: an unreadable mail push dropped");
    return;
  }
  // A new mail sets the flag directly, without a scan.
  if (UpdateMail(msg.mail())) hasValidMail = true;
  Messenger::DispatchEvent("MAIL_REDDOT_STATE_CHANGE");
}

void MailService::OnMailWithdraw(TcpClientEventArgs e) {
  l2c_mail_withdraw msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("MailService: an unreadable mail withdrawal dropped");
    return;
  }
  engine::console::Log("收到邮件撤回消息,撤回ID" + std::to_string(msg.id()));
  CancelMail(msg.id());
}

// Takes the number from the first tag and replaces each marker with that number. In "Go <link3>"
// the inner text "link3" shrinks to "3", and "<link3>" is replaced. Markers with other numbers
// stay.
std::string MailService::ReplaceQALink(const std::string& content) {
  const size_t open = content.find('<');
  const size_t close = content.find('>');
  if (open == std::string::npos || close == std::string::npos || close < open) return content;
  std::string inner = content.substr(open + 1, close - open - 1);
  ReplaceAll(inner, "link", "");
  int number = 0;
  const auto [end, ec] = std::from_chars(inner.data(), inner.data() + inner.size(), number);
  // The digits must fill the whole tag: "3a", an empty rest, a number too large for int or one
  // below 1 returns the text untouched.
  if (ec != std::errc() || end != inner.data() + inner.size() || inner.empty() || number < 1) return content;
  std::string body = content;
  // When no link can be built the result is empty, and the marker simply disappears from the text.
  ReplaceAll(body, "<link" + std::to_string(number) + ">", GetQuestionMailURL(number));
  return body;
}

// The account is signed as it is, while the link carries it percent-encoded, so a check has to use
// the decoded value. The key is signed as one more value but does not appear in the link.
std::string MailService::Signature(const std::string& time, const std::string& account, uint32_t uid, int zone,
                                   const std::string& key) {
  std::vector<std::pair<std::string, std::string>> values = {{"cmd", std::to_string(kQuestionnaireCommand)},
                                                             {"time", time},
                                                             {"userid", account},
                                                             {"uid", std::to_string(uid)},
                                                             {"zoneid", std::to_string(zone)},
                                                             {"zzz", key}};
  return Utils::GetApiMD5Key(values);
}

std::string MailService::GetQuestionMailURL(int number) {
  auto settings = GameSetting::gi();
  if (!settings || settings->questionnaireKey.empty()) {
    engine::console::Error("MailService: no questionnaire signing key is set; the link is left out");
    return {};
  }
  auto sdk = SDKManager::gi();
  const SDKType type = sdk ? sdk->SDKParams.SDKType : SDKType::None;
  const bool native = type == SDKType::Native || type == SDKType::NativeOstrin;
  auto constants = ConstantDB::gi();
  // Number 3 selects "Questionnaire3" for the native kinds and "QuestionnaireOversea3" for others,
  // including a missing SDK manager.
  auto row = constants ? constants->GetDataById((native ? "Questionnaire" : "QuestionnaireOversea") +
                                                std::to_string(number))
                       : nullptr;
  if (!row) return {};
  // Read once, because the signature and the link must carry the same time.
  const std::string time = std::to_string(Utils::TimeStamp());
  const std::string sign =
      Signature(time, AuthProcessor::Account, AuthProcessor::ID, settings->serverType, settings->questionnaireKey);
  const std::string sep = splitStr;
  // The values follow the parameter in a fixed order: command, signature, time, account, user id,
  // zone. The first of the three ">" closes the tag and the other two are shown before the
  // caption. A raw ">" in the account would close it too early, hence the encoding.
  return "<a href=" + row->ValueStr + "?sojumpparm=" + std::to_string(kQuestionnaireCommand) + sep + sign + sep +
         time + sep + PercentEncode(AuthProcessor::Account) + sep + std::to_string(AuthProcessor::ID) + sep +
         std::to_string(settings->serverType) + ">>>" + TextOf(native ? kNativeLinkText : kOverseaLinkText) +
         "<<</a>";
}

}  // namespace varel::game
