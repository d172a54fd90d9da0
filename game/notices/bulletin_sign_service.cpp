#include "game/notices/bulletin_sign_service.h"

#include <string>

#include "config/tables/sign_in_tables.h"
#include "core/logger.h"
#include "engine/base/log.h"
#include "core/messenger.h"
#include "core/time_service.h"
#include "game/activities/activity_state_service.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

std::vector<std::shared_ptr<PTGameElement>> Copy(const google::protobuf::RepeatedPtrField<PTGameElement>& from) {
  std::vector<std::shared_ptr<PTGameElement>> out;
  for (const auto& element : from) out.push_back(std::make_shared<PTGameElement>(element));
  return out;
}

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2) {
    auto time = TimeService::gi();
    const int year = time ? time->GetTime_DateTime().Year() : 2000;
    return LeapYear(year) ? 29 : 28;
  }
  return kDays[month - 1];
}

int BonusDays() {
  auto table = AccumulatingSignRewardDB::gi();
  return table ? static_cast<int>(table->GetAllData().size()) : 0;
}

}  // namespace

void BulletinSignService::ReplyIn() {
  if (++repliesIn > 2) HasDataCollected = true;
}

void BulletinSignService::MarkNoticeOpened(uint32_t id) {
  openedNotices.insert(id);
  if (!hasNewNotice) return;
  for (const auto& notice : notices)
    if (!openedNotices.count(notice->id())) return;
  hasNewNotice = false;
}

void BulletinSignService::ApplyNotice(const NoticeInfo& notice, int optType) {
  if (optType != 1 && optType != 2) return;
  const uint32_t id = notice.id();
  std::erase_if(notices, [id](const auto& held) { return held->id() == id; });
  if (optType == 1) {
    notices.push_back(std::make_shared<NoticeInfo>(notice));
    if (!openedNotices.count(id)) hasNewNotice = true;
    return;
  }
  if (!hasNewNotice) return;
  for (const auto& held : notices)
    if (!openedNotices.count(held->id())) return;
  hasNewNotice = false;
}

// Server values that index the calendar are checked first: a bad month drops the message, a bad day is
// skipped, so no table lookup runs off its month.
bool BulletinSignService::TakeCalendar(const l2c_sign_in_upd& info, bool push) {
  const int month = info.cur_month();
  if (month < 1 || month > 12) {
    engine::console::Error("BulletinSignService: calendar month " + std::to_string(month) + " outside 1 to 12, ignored");
    return false;
  }
  const int day = info.cur_day();
  const bool dayValid = day >= 1 && day <= DaysInMonth(month);
  if (!dayValid)
    engine::console::Error("BulletinSignService: calendar day " + std::to_string(day) + " of month " +
                     std::to_string(month) + " out of range, not marked");
  if (push) {
    if (month != curMonth) {
      signedDays.clear();
      if (dayValid) signedDays.insert(day);
    } else if (dayValid) {
      signedDays.insert(day);
      if (day > 1) signedDays.insert(day - 1);
    }
  }
  curMonth = month;
  curDay = day;
  if (info.month_cards_size() == 0) {
    hasMonthCard = false;
    monthCardEndTime = -1;
  } else {
    hasMonthCard = info.month_cards(0).month_card_end_secs() > 0;
    monthCardEndTime = info.month_cards(0).month_card_end_time();
  }
  if (push || info.eles_size() > 0 || info.month_size() > 0) {
    signRewards = Copy(info.eles());
    for (auto& element : Copy(info.month())) signRewards.push_back(std::move(element));
  }
  return true;
}

void BulletinSignService::InitializeData() {
  repliesIn = 0;
  HasDataCollected = false;
  notices.clear();
  hasNewNotice = false;
  auto network = NetworkManager::gi();
  if (!network) return;

  network->SendPktWithCallback(LOGIC_MSG_C2L_SEVENLOGIN_INIT, c2l_sevenlogin_init(), LOGIC_MSG_L2C_SEVENLOGIN_REWARD,
                               NetworkManager::Handler([](TcpClientEventArgs e) {
                                 auto self = BulletinSignService::gi();
                                 if (!self) return;
                                 if (e.hasErrors) {
                                   engine::console::Error("BulletinSignService: the login bonus did not load");
                                 } else {
                                   self->OnSevenLogin(e);
                                 }
                                 self->ReplyIn();
                                 if (self->bonusPushRegistered) return;
                                 self->bonusPushRegistered = true;
                                 if (auto net = NetworkManager::gi())
                                   net->RegisterMsgHandler(LOGIC_MSG_L2C_SEVENLOGIN_REWARD,
                                                           ENGINE_BIND(self.get(), BulletinSignService::OnSevenLogin), true);
                               }));

  network->SendPktWithMultipleCallback(
      LOGIC_MSG_C2L_NOTICE_INIT, c2l_notice_init(), LOGIC_MSG_L2C_NOTICE_INIT,
      NetworkManager::OnePagedCallback([](bool failed, NetworkManager::Pages pages) {
        auto self = BulletinSignService::gi();
        if (!self) return;
        if (failed) {
          engine::console::Error("LogicMsgL2CNoticeInit Error");
        } else {
          self->notices.clear();
          for (const auto& [index, page] : pages) {
            l2c_notice_init msg;
            if (!msg.ParseFromString(page.msg)) {
              engine::console::Error("BulletinSignService: an unreadable notice page skipped");
              continue;
            }
            if (msg.has_notice()) self->ApplyNotice(msg.notice(), 1);
          }
        }
        self->ReplyIn();
      }),
      [](const TcpClientEventArgs& e) -> std::pair<int, int> {
        l2c_notice_init msg;
        msg.ParseFromString(e.msg);
        return {msg.index(), msg.total_num()};
      });
  network->RegisterMsgHandler(LOGIC_MSG_L2C_NOTICE_SEND, ENGINE_BIND(this, BulletinSignService::OnNoticeSend), true);

  network->SendPktWithCallback(LOGIC_MSG_C2L_SIGN_IN_INIT, c2l_sign_in_init(), LOGIC_MSG_L2C_SIGN_IN_INIT,
                               NetworkManager::Handler([](TcpClientEventArgs e) {
                                 auto self = BulletinSignService::gi();
                                 if (!self) return;
                                 l2c_sign_in_init msg;
                                 if (e.hasErrors || !msg.ParseFromString(e.msg)) {
                                   engine::console::Error("BulletinSignService: the calendar did not load");
                                 } else if (self->TakeCalendar(msg.info(), false)) {
                                   self->signedDays.clear();
                                   const int days = DaysInMonth(self->curMonth);
                                   for (int day : msg.punch_days()) {
                                     if (day >= 1 && day <= days) self->signedDays.insert(day);
                                     else engine::console::Error("BulletinSignService: signed day " + std::to_string(day) +
                                                           " outside the month, skipped");
                                   }
                                 }
                                 self->ReplyIn();
                               }));

  network->SendPktWithCallback(LOGIC_MSG_C2L_ACTIVITYLOGIN_INIT, c2l_activitylogin_init(),
                               LOGIC_MSG_L2C_ACTIVITYLOGIN_INIT, NetworkManager::Handler([](TcpClientEventArgs e) {
                                 auto self = BulletinSignService::gi();
                                 if (!self) return;
                                 l2c_activitylogin_init msg;
                                 if (e.hasErrors || !msg.ParseFromString(e.msg)) {
                                   engine::console::Error("BulletinSignService: the activity sign-ins did not load");
                                 } else {
                                   engine::OrderedMap<int, SignRecord> fresh;
                                   for (const auto& info : msg.infos()) {
                                     SignRecord record;
                                     record.days = info.total_days();
                                     record.rewards = Copy(info.rewards());
                                     record.shown = info.rewards_size() == 0;
                                     // Rewards granted earlier and not seen yet stay with the same day count.
                                     if (auto* kept = self->activitySigns.Find(info.activity_id());
                                         record.rewards.empty() && kept && kept->days == record.days)
                                       record = *kept;
                                     fresh.Set(info.activity_id(), std::move(record));
                                   }
                                   self->activitySigns = std::move(fresh);
                                 }
                                 self->ReplyIn();
                               }));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_ACTIVITYLOGIN_UPD,
                              ENGINE_BIND(this, BulletinSignService::OnActivityLoginUpd), true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_SIGN_IN_UPD, ENGINE_BIND(this, BulletinSignService::OnSignInUpd), true);

  auto refresh = ENGINE_BIND(this, BulletinSignService::OnActivityRefresh);
  Messenger::RemoveEventListener("ACTIVITY_INFO_REFRESH", refresh);
  Messenger::AddEventListener("ACTIVITY_INFO_REFRESH", refresh);
}

void BulletinSignService::OnNoticeSend(TcpClientEventArgs e) {
  l2c_notice_send msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("BulletinSignService: an unreadable notice push dropped");
  } else if (msg.has_notice()) {
    ApplyNotice(msg.notice(), msg.opt_type());
  }
  Messenger::DispatchEvent("NEW_BULLETIN_DATA", 0);
}

void BulletinSignService::OnSignInUpd(TcpClientEventArgs e) {
  l2c_sign_in_upd msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("BulletinSignService: an unreadable calendar push dropped");
    return;
  }
  TakeCalendar(msg, true);
}

void BulletinSignService::OnSevenLogin(TcpClientEventArgs e) {
  l2c_sevenlogin_reward msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("BulletinSignService: an unreadable login bonus dropped");
    return;
  }
  const int days = BonusDays();
  if (msg.dayid() < 0 || (days > 0 && msg.dayid() > days)) {
    engine::console::Error("BulletinSignService: login bonus day " + std::to_string(msg.dayid()) + " outside 0 to " +
                     std::to_string(days) + ", ignored");
    return;
  }
  if (msg.rewards_size() == 0) {
    if (!loginBonus.shown) return;  // the stored record still waits to be shown
    loginBonus.days = msg.dayid();
    loginBonus.rewards.clear();
    loginBonus.shown = true;
    return;
  }
  loginBonus.days = msg.dayid();
  loginBonus.rewards = Copy(msg.rewards());
  loginBonus.shown = false;
}

void BulletinSignService::OnActivityLoginUpd(TcpClientEventArgs e) {
  l2c_activitylogin_upd msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("BulletinSignService: an unreadable activity sign-in dropped");
    return;
  }
  SignRecord record;
  record.days = msg.total_days();
  record.rewards = Copy(msg.rewards());
  record.shown = msg.rewards_size() == 0;
  activitySigns.Set(msg.activity_id(), std::move(record));
}

void BulletinSignService::OnActivityRefresh(std::shared_ptr<ActivityInfo> info) {
  if (!info || !info->Model || info->Model->ActivityType != static_cast<int>(ActivityType::ContinualLogin)) return;
  if (!info->CanEnter) activitySigns.Erase(info->Id);
}

}  // namespace varel::game
