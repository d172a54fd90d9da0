#pragma once
// Bulletins and sign-in: the bulletin board's notices, the monthly calendar with the month card's state, the
// accumulating login bonus and the sign-ins of continual-login activities, loaded at login and kept current.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"

class NoticeInfo;
class PTGameElement;
class l2c_sign_in_upd;

namespace varel::game {

struct TcpClientEventArgs;
class ActivityInfo;

// A login-bonus or activity sign-in record; `shown` once the player has seen its rewards.
class SignRecord {
 public:
  int days = 0;
  std::vector<std::shared_ptr<PTGameElement>> rewards;
  bool shown = true;
};

class BulletinSignService : public BaseService<BulletinSignService> {
 public:
  // More than two of the bulletin and sign-in data replies have arrived.
  bool HasDataCollected = false;

  // Notices in the order the bulletin list shows them.
  std::vector<std::shared_ptr<NoticeInfo>> notices;
  std::set<uint32_t> openedNotices;  // notice ids the player has opened
  bool hasNewNotice = false;

  // The calendar: month 1..12 (0 before any), today, the signed days of the month.
  int curMonth = 0;
  int curDay = 0;
  std::set<int> signedDays;
  // Today's calendar and month-card rewards still to be shown.
  std::vector<std::shared_ptr<PTGameElement>> signRewards;
  bool hasMonthCard = false;
  int64_t monthCardEndTime = -1;  // -1: no card, no end shown

  SignRecord loginBonus;  // `days`: the bonus day reached
  // Continual-login activity id to its record; kept from one login to the next so unseen rewards stay.
  engine::OrderedMap<int, SignRecord> activitySigns;

  // The login's requests and push handlers, in their order.
  void InitializeData();
  void MarkNoticeOpened(uint32_t id);

 private:
  int repliesIn = 0;
  bool bonusPushRegistered = false;
  void ReplyIn();
  void ApplyNotice(const NoticeInfo& notice, int optType);
  bool TakeCalendar(const l2c_sign_in_upd& info, bool push);
  void OnNoticeSend(TcpClientEventArgs e);
  void OnSignInUpd(TcpClientEventArgs e);
  void OnSevenLogin(TcpClientEventArgs e);
  void OnActivityLoginUpd(TcpClientEventArgs e);
  void OnActivityRefresh(std::shared_ptr<ActivityInfo> info);
};

}  // namespace varel::game
