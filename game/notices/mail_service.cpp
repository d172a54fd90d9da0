#include "game/notices/mail_service.h"

#include "core/logger.h"
#include "engine/base/log.h"
#include "core/messenger.h"
#include "core/time_service.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

int64_t Now() {
  auto time = TimeService::gi();
  return time ? time->GetTime_UnixLong() : 0;
}

}  // namespace

void MailService::TakeIn(const MailInfo& info) {
  auto mail = std::make_shared<MailData>();
  mail->info = std::make_shared<MailInfo>(info);
  mail->expireTime = Now() + info.counter_tick();
  mails.Set(info.id(), mail);
}

bool MailService::IsWaiting(const MailData& mail) const {
  if (!mail.info || mail.expireTime - Now() < 1) return false;
  return !mail.info->is_read() || (mail.info->attachment_size() > 0 && !mail.info->is_hold());
}

void MailService::RefreshValidMail() {
  hasValidMail = false;
  for (const auto& [id, mail] : mails)
    if (mail && IsWaiting(*mail)) hasValidMail = true;
}

void MailService::InitializeData() {
  mails = {};
  hasValidMail = false;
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
        if (self && !failed) {
          for (const auto& [index, page] : pages) {
            l2c_mail_init msg;
            if (!msg.ParseFromString(page.msg)) {
              engine::console::Error("MailService: an unreadable mail page " + std::to_string(index) + " skipped");
              continue;
            }
            for (const auto& mail : msg.mails()) self->TakeIn(mail);
          }
          self->RefreshValidMail();
        } else {
          engine::console::Error("MailService: the mailbox did not load");
        }
        Messenger::DispatchEvent("MODULE_INIT_FINISHED");
      }),
      [](const TcpClientEventArgs& e) -> std::pair<int, int> {
        l2c_mail_init msg;
        msg.ParseFromString(e.msg);
        return {msg.page_num(), msg.total_page()};
      });
  network->RegisterMsgHandler(LOGIC_MSG_L2C_MAIL_SEND, ENGINE_BIND(this, MailService::OnMailSend), true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_MAIL_WITHDRAW,
                              ENGINE_BIND(this, MailService::OnMailWithdraw), true);
}

void MailService::MailOperate(MailOptType opt, int id, CallBack<> onDone, CallBack<> onRefused) {
  auto network = NetworkManager::gi();
  if (!network) return;
  if (opt == MAIL_OPT_HOLD_ALL || opt == MAIL_OPT_NULL) {
    engine::console::Error("MailService: operation " + std::to_string(opt) + " is not one for a single mail");
    return;
  }
  auto* held = mails.Find(id);
  if (opt == MAIL_OPT_READ_ONE && (!held || !*held || (*held)->info->is_read())) return;
  c2l_mail_read req;
  req.set_opt_type(opt);
  req.set_id(id);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_MAIL_READ, req, LOGIC_MSG_L2C_MAIL_READ,
      NetworkManager::Handler([opt, id, onDone, onRefused](const TcpClientEventArgs& e) {
        auto self = MailService::gi();
        if (!self || e.hasErrors) return;
        l2c_mail_read reply;
        if (!reply.ParseFromString(e.msg)) {
          engine::console::Error("MailService: an unreadable reply to a mail operation");
          return;
        }
        if (reply.opt_type() != opt) return;
        bool named = false;
        for (int mailId : reply.id()) named = named || mailId == id;
        auto* found = self->mails.Find(id);
        if (!named || !found || !*found) {
          if (opt == MAIL_OPT_COLLECT && onRefused) onRefused();
          return;
        }
        MailInfo& mail = *(*found)->info;
        switch (opt) {
          case MAIL_OPT_READ_ONE:
            mail.set_is_read(true);
            break;
          case MAIL_OPT_HOLD_ONE:
            if (mail.read_delete() && !mail.is_collect()) {
              self->mails.Erase(id);
            } else {
              mail.set_is_read(true);
              mail.set_is_hold(true);
            }
            break;
          case MAIL_OPT_COLLECT:
            mail.set_is_collect(true);
            break;
          case MAIL_OPT_UNCOLLECT:
            mail.set_is_collect(false);
            break;
          default:
            break;
        }
        self->RefreshValidMail();
        if (onDone) onDone();
      }));
}

void MailService::HoldAll(CallBack<std::vector<PTGameElement>> onDone) {
  auto network = NetworkManager::gi();
  if (!network || mails.empty()) return;
  c2l_mail_read req;
  req.set_opt_type(MAIL_OPT_HOLD_ALL);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_MAIL_READ, req, LOGIC_MSG_L2C_MAIL_READ,
      NetworkManager::Handler([onDone](const TcpClientEventArgs& e) {
        auto self = MailService::gi();
        if (!self || e.hasErrors) return;
        l2c_mail_read reply;
        if (!reply.ParseFromString(e.msg)) {
          engine::console::Error("MailService: an unreadable reply to taking all attachments");
          return;
        }
        std::vector<PTGameElement> rewards;
        for (int id : reply.id()) {
          auto* mail = self->mails.Find(id);
          if (!mail || !*mail) continue;
          for (const auto& element : (*mail)->info->attachment()) rewards.push_back(element);
        }
        std::vector<int> gone;
        for (auto& [id, mail] : self->mails) {
          if (!mail) continue;
          if (mail->info->read_delete() && !mail->info->is_collect()) {
            gone.push_back(id);
          } else if (mail->info->attachment_size() > 0) {
            mail->info->set_is_read(true);
            mail->info->set_is_hold(true);
          }
        }
        for (int id : gone) self->mails.Erase(id);
        self->RefreshValidMail();
        if (onDone) onDone(std::move(rewards));
      }));
}

void MailService::OnMailSend(TcpClientEventArgs e) {
  l2c_mail_send msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("MailService: an unreadable mail push dropped");
    return;
  }
  if (!msg.has_mail()) {
    engine::console::Error("MailService: a mail push without its mail skipped");
    return;
  }
  const bool isNew = !mails.Find(msg.mail().id());
  TakeIn(msg.mail());
  if (isNew) hasValidMail = true;
}

void MailService::OnMailWithdraw(TcpClientEventArgs e) {
  l2c_mail_withdraw msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("MailService: an unreadable mail withdrawal dropped");
    return;
  }
  mails.Erase(msg.id());
  RefreshValidMail();
}

}  // namespace varel::game
