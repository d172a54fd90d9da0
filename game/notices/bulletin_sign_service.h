#pragma once
// Bulletins and sign-in: the notices, the 7-day login reward, the monthly calendar with the month card's
// state and the sign-ins of continual-login activities. The server grants every reward by itself; the
// client shows each grant once, and keeps a grant not yet shown in the account's store until it is.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"

class NoticeInfo;
class PTGameElement;
class l2c_sign_in_upd;

namespace varel::game {

struct TcpClientEventArgs;
class ActivityInfo;

// One reward track: its day, what was granted for it, and whether that has been shown.
struct SignData {
  int TotalDay = 0;
  std::vector<std::shared_ptr<PTGameElement>> Rewards;
  bool Showed = false;
};

class BulletinSignService : public BaseService<BulletinSignService> {
 public:
  static constexpr const char* kSignDataKey = "SignData";
  static constexpr const char* kCalenderRewardsKey = "CalenderRewards";
  static constexpr const char* kActivitySignKey = "ActivitySign";
  static std::string NoticeKey(uint32_t id) { return "Notice" + std::to_string(id); }

  // Calendar day states.
  enum DayState : int32_t { kSignedEarlier = 0, kSignedToday = 1, kNotSigned = 2, kMissed = 3 };

  std::vector<std::shared_ptr<NoticeInfo>> Notices;  // arrival order; a replaced notice moves to the end
  std::map<uint32_t, bool> NoticesReadState;         // every notice added since login; never shrinks
  bool NewBulletin = false;
  game::SignData SignData;                           // the 7-day track
  std::vector<std::pair<int32_t, int32_t>> calenderList;  // (reward group, day state), day 1 first
  int32_t today = 0;
  int32_t month = 0;
  bool HasMonthCard = false;
  int64_t monthcardEndDate = -1;  // -1: no card listed
  std::vector<std::shared_ptr<PTGameElement>> signInRewards;  // calendar and month-card grants to show
  engine::OrderedMap<int32_t, game::SignData> activitySignData;
  int32_t dataCounter = 0;  // login-time replies handled

  bool HasDataCollected() const { return dataCounter > 2; }
  bool needShowActivity() const;

  void InitializeData();
  void SetNoticeRead(const NoticeInfo& notice);
  void SaveSignDataShowed();
  void ClearCalenderReward();
  void MarkActivityRead(int activId);

  // ---- handlers
  void LogicMsgL2CSevenloginReward(TcpClientEventArgs e);
  void LogicMsgL2CSevenloginRewardUpd(TcpClientEventArgs e);
  void LogicMsgL2CNoticeSend(TcpClientEventArgs e);
  void HandleCalenderInit(TcpClientEventArgs e);
  void HandleCalenderUpd(TcpClientEventArgs e);
  void HandleActivitySign(TcpClientEventArgs e);
  void HandleActivityUpdate(TcpClientEventArgs e);
  void HandleActivityClose(std::shared_ptr<ActivityInfo> info);

  void UpdateNotice(const NoticeInfo* notice, int kind);
  void SetCalender(const std::vector<int>& signedDays);

 private:
  void TakeSevenLogin(const TcpClientEventArgs& e);
  void TakeMonthCards(const l2c_sign_in_upd& info);
  std::vector<std::shared_ptr<PTGameElement>> ReadCalenderReward() const;
  void SaveCalenderReward() const;
  void SaveSignData() const;
  void SaveActivitySignData() const;
  void LoadActivitySignData();
  CallBack<TcpClientEventArgs> sevenLoginPush_;  // the 57002 push handler while registered
};

}  // namespace varel::game
