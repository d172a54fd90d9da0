/*
 * Keeps the player's notices and sign-in grants in memory, filled by server messages and backed by
 * the local store. InitializeData empties the state and sends four requests; their replies and the
 * later pushes go through handlers that rebuild one part each. A grant is written to the store
 * before its event goes out, so it outlasts a restart until the screen reports it shown. That
 * report arrives through SaveSignDataShowed, ClearCalenderReward or MarkActivityRead, which
 * rewrite the store. An empty server answer makes the login handlers look in the store for a grant
 * still waiting to be shown.
 */
#include "game/notices/bulletin_sign_service.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "account/account_data_service.h"
#include "config/tables/sign_in_tables.h"
#include "core/messenger.h"
#include "core/time_service.h"
#include "engine/base/json_int.h"
#include "engine/base/log.h"
#include "frame/local/native_data_manager.h"
#include "game/activities/activity_state_service.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

using Rewards = std::vector<std::shared_ptr<PTGameElement>>;

// Each element is copied into its own shared object, so the rewards outlive the message they came
// in.
Rewards Copy(const google::protobuf::RepeatedPtrField<PTGameElement>& from) {
  Rewards out;
  for (const auto& element : from) out.push_back(std::make_shared<PTGameElement>(element));
  return out;
}

// Full Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

nlohmann::json RewardsJson(const Rewards& rewards) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& element : rewards)
    if (element) list.push_back({{"etype", element->etype()}, {"nid", element->nid()}, {"ncount", element->ncount()}});
  return list;
}

// Reads what RewardsJson wrote. Anything but an array gives an empty list, and a bad entry is left
// out without losing its neighbours, so the result can be shorter than the stored list.
Rewards RewardsOf(const nlohmann::json& list) {
  Rewards out;
  if (!list.is_array()) return out;
  for (const auto& entry : list) {
    if (!entry.is_object()) continue;
    // prefs.json is hand-editable: a reward whose numbers are no int32 is skipped, as one of an unknown type is.
    const auto type = engine::JsonMemberInt(entry, "etype", 0);
    const auto nid = engine::JsonMemberInt(entry, "nid", 0);
    const auto count = engine::JsonMemberInt(entry, "ncount", 0);
    if (!type || !nid || !count || !GameElementType_IsValid(*type)) continue;
    auto element = std::make_shared<PTGameElement>();
    element->set_etype(static_cast<GameElementType>(*type));
    element->set_nid(*nid);
    element->set_ncount(*count);
    out.push_back(std::move(element));
  }
  return out;
}

nlohmann::json SignJson(const SignData& data) {
  return {{"TotalDay", data.TotalDay}, {"Rewards", RewardsJson(data.Rewards)}, {"Showed", data.Showed}};
}

// Writes to out only after both checks pass, so on false the caller's record is untouched. A
// missing Showed reads as false, which makes the grant count as still to be shown; missing Rewards
// read as an empty list.
bool SignOf(const nlohmann::json& json, SignData& out) {
  if (!json.is_object()) return false;
  // A day that is no int or a flag that is no bool drops the record, as an unreadable text does.
  const auto day = engine::JsonMemberInt(json, "TotalDay", 0);
  const auto showed = json.find("Showed");
  if (!day || (showed != json.end() && !showed->is_boolean())) return false;
  out.TotalDay = *day;
  out.Rewards = RewardsOf(json.value("Rewards", nlohmann::json::array()));
  out.Showed = showed != json.end() && showed->get<bool>();
  return true;
}

// The stored text as JSON; an absent key or unreadable text reads as no record.
nlohmann::json Stored(const char* key) {
  auto native = NativeDataManager::gi();
  if (!native || !native->HasKey(key)) return nullptr;
  // With exceptions switched off, parse returns a discarded value for bad text instead of
  // throwing. It is turned into null here, so callers need only test for an object or an array.
  auto json = nlohmann::json::parse(native->GetString(key, ""), nullptr, false);
  return json.is_discarded() ? nlohmann::json(nullptr) : json;
}

void Store(const std::string& key, const nlohmann::json& json) {
  if (auto native = NativeDataManager::gi()) native->SetString(key, json.dump());
}

// A track without rewards starts as shown, since there is nothing to present. needShowActivity
// therefore reports only tracks that carry a grant, and LoadActivitySignData uses the same flag to
// tell which tracks may take a stored one.
SignData NewTrack(int days, const google::protobuf::RepeatedPtrField<PTGameElement>& rewards) {
  SignData data;
  data.TotalDay = days;
  data.Rewards = Copy(rewards);
  data.Showed = rewards.empty();
  return data;
}

}  // namespace

bool BulletinSignService::needShowActivity() const {
  for (const auto& [id, data] : activitySignData)
    if (!data.Showed) return true;
  return false;
}

// Runs at login. Memory is emptied before any request goes out, because HandleCalenderInit appends
// to signInRewards and dataCounter must start from zero. The local store is not touched, so grants
// still waiting there can be picked up by the replies. Without a network the service stays empty.
void BulletinSignService::InitializeData() {
  Notices.clear();
  NoticesReadState.clear();
  signInRewards.clear();
  calenderList.clear();
  activitySignData = {};
  // Inside the class the member SignData hides the type of the same name, hence the game::
  // qualifier here and in the methods below.
  SignData = game::SignData{};
  dataCounter = 0;
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("BulletinSignService: no network, no bulletins");
    return;
  }
  // The 57002 push handler of an earlier login would take this login's reply a second time.
  if (sevenLoginPush_) {
    network->RemoveMsgHandler(LOGIC_MSG_L2C_SEVENLOGIN_REWARD, sevenLoginPush_);
    sevenLoginPush_ = {};
  }
  network->SendPktWithCallback(LOGIC_MSG_C2L_SEVENLOGIN_INIT, c2l_sevenlogin_init(), LOGIC_MSG_L2C_SEVENLOGIN_REWARD,
                               ENGINE_BIND(this, BulletinSignService::LogicMsgL2CSevenloginReward));
  network->SendPktWithMultipleCallback(
      LOGIC_MSG_C2L_NOTICE_INIT, c2l_notice_init(), LOGIC_MSG_L2C_NOTICE_INIT,
      NetworkManager::OnePagedCallback([](bool failed, NetworkManager::Pages pages) {
        // The service is looked up again when the pages arrive instead of being captured, so a
        // reply that comes after it has gone does nothing.
        auto self = BulletinSignService::gi();
        if (!self) return;
        if (failed) {
          engine::console::Error("LogicMsgL2CNoticeInit Error");
          return;
        }
        // The pages together are the whole list, so they replace whatever is held. An unreadable
        // page costs only its own notice.
        self->Notices.clear();
        for (const auto& [index, page] : pages) {
          l2c_notice_init msg;
          if (!msg.ParseFromString(page.msg)) {
            engine::console::Error("BulletinSignService: an unreadable notice page skipped");
            continue;
          }
          self->UpdateNotice(msg.has_notice() ? &msg.notice() : nullptr, 1);
        }
        // Counted once for the whole list, however many pages it came in.
        ++self->dataCounter;
      }),
      [](const TcpClientEventArgs& e) -> std::pair<int, int> {
        // Tells the pager which page this is and how many belong to the reply.
        l2c_notice_init msg;
        msg.ParseFromString(e.msg);
        return {msg.index(), msg.total_num()};
      });
  network->RegisterMsgHandler(LOGIC_MSG_L2C_NOTICE_SEND, ENGINE_BIND(this, BulletinSignService::LogicMsgL2CNoticeSend),
                              true);
  network->SendPktWithCallback(LOGIC_MSG_C2L_SIGN_IN_INIT, c2l_sign_in_init(), LOGIC_MSG_L2C_SIGN_IN_INIT,
                               ENGINE_BIND(this, BulletinSignService::HandleCalenderInit));
  network->SendPktWithCallback(LOGIC_MSG_C2L_ACTIVITYLOGIN_INIT, c2l_activitylogin_init(),
                               LOGIC_MSG_L2C_ACTIVITYLOGIN_INIT, ENGINE_BIND(this, BulletinSignService::HandleActivitySign));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_ACTIVITYLOGIN_UPD, ENGINE_BIND(this, BulletinSignService::HandleActivityUpdate),
                              true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_SIGN_IN_UPD, ENGINE_BIND(this, BulletinSignService::HandleCalenderUpd), true);
  auto close = ENGINE_BIND(this, BulletinSignService::HandleActivityClose);
  // InitializeData can run again on a later login, so the listener is taken off before it is
  // added.
  Messenger::RemoveEventListener("ACTIVITY_INFO_REFRESH", close);
  Messenger::AddEventListener("ACTIVITY_INFO_REFRESH", close);
}

// ---- 7-day reward

void BulletinSignService::LogicMsgL2CSevenloginReward(TcpClientEventArgs e) {
  // The reply and the later pushes share one message id. The push handler is therefore registered
  // only after the first reply has been taken; registered earlier, it would handle and count that
  // reply as well. The check on sevenLoginPush_ keeps it to one registration.
  TakeSevenLogin(e);
  if (sevenLoginPush_) return;
  if (auto network = NetworkManager::gi())
    sevenLoginPush_ = network->RegisterMsgHandler(
        LOGIC_MSG_L2C_SEVENLOGIN_REWARD, ENGINE_BIND(this, BulletinSignService::LogicMsgL2CSevenloginRewardUpd), true);
}

void BulletinSignService::LogicMsgL2CSevenloginRewardUpd(TcpClientEventArgs e) { TakeSevenLogin(e); }

void BulletinSignService::TakeSevenLogin(const TcpClientEventArgs& e) {
  // Counted in every case: the home screen waits for three counted replies.
  ++dataCounter;
  l2c_sevenlogin_reward msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    // An error answer says nothing about the track: it stays as it is.
    engine::console::Error("BulletinSignService: the 7-day reward did not load");
    return;
  }
  // Day 0 is accepted; a negative day leaves the track unchanged.
  if (msg.dayid() < 0) {
    engine::console::Error("BulletinSignService: 7-day reward day " + std::to_string(msg.dayid()) + " ignored");
    return;
  }
  game::SignData stored;
  const bool hasStored = SignOf(Stored(kSignDataKey), stored);
  // No new grant in this message. If the store holds day 3 with Showed false, that whole record
  // comes back, its day included, even when the message names day 4. If the stored record was
  // shown, or there is none, only the day is taken and the track counts as shown.
  if (msg.rewards_size() == 0) {
    if (!hasStored || stored.Showed) {
      SignData.TotalDay = msg.dayid();
      SignData.Showed = true;
    } else {
      SignData = stored;  // an earlier grant that was never shown
    }
    return;
  }
  SignData.TotalDay = msg.dayid();
  SignData.Rewards = Copy(msg.rewards());
  SignData.Showed = false;
  // Saved before the event, so the grant is already in the store if the client ends before it is
  // shown.
  SaveSignData();
  Messenger::DispatchEvent("NEW_BULLETIN_DATA", 2);
}

// Writing the flag to the store matters as much as setting it: otherwise the next empty reply
// would bring the same grant back.
void BulletinSignService::SaveSignDataShowed() {
  SignData.Showed = true;
  SaveSignData();
}

void BulletinSignService::SaveSignData() const { Store(kSignDataKey, SignJson(SignData)); }

// ---- notices

void BulletinSignService::UpdateNotice(const NoticeInfo* notice, int kind) {
  // Kind 1 adds or replaces a notice, kind 2 withdraws it; other kinds are ignored, as is a
  // message without a notice.
  if (!notice || (kind != 1 && kind != 2)) return;
  const uint32_t id = notice->id();
  auto found = std::find_if(Notices.begin(), Notices.end(), [id](const auto& held) { return held->id() == id; });
  if (kind == 2) {
    if (found != Notices.end()) Notices.erase(found);
    if (NewBulletin &&
        std::none_of(NoticesReadState.begin(), NoticesReadState.end(), [](const auto& entry) { return !entry.second; }))
      NewBulletin = false;
    return;
  }
  if (found != Notices.end()) Notices.erase(found);
  // Copied because the notice belongs to a message local to the caller. A replacement is a new
  // object, so a list entry still holding the old one keeps its old text.
  Notices.push_back(std::make_shared<NoticeInfo>(*notice));
  auto native = NativeDataManager::gi();
  // The read flag is stored by id, so a notice replaced under the same id stays read. Without a
  // store it counts as unread.
  const bool read = native && native->GetBool(NoticeKey(id), false);
  NoticesReadState[id] = read;
  if (!read) NewBulletin = true;
}

void BulletinSignService::LogicMsgL2CNoticeSend(TcpClientEventArgs e) {
  l2c_notice_send msg;
  if (!msg.ParseFromString(e.msg)) engine::console::Error("BulletinSignService: an unreadable notice push dropped");
  else if (msg.has_notice()) UpdateNotice(&msg.notice(), msg.opt_type());
  Messenger::DispatchEvent("NEW_BULLETIN_DATA", 0);
}

// The flag goes to the store for later logins and to the map for this one. The map is searched,
// not indexed, so an unknown id adds no entry.
void BulletinSignService::SetNoticeRead(const NoticeInfo& notice) {
  if (auto native = NativeDataManager::gi()) native->SetBool(NoticeKey(notice.id()), true);
  if (auto it = NoticesReadState.find(notice.id()); it != NoticesReadState.end()) it->second = true;
}

// ---- calendar

void BulletinSignService::TakeMonthCards(const l2c_sign_in_upd& info) {
  // Only the first card is looked at. A card whose remaining seconds are 0 gives HasMonthCard
  // false but still sets its end time; -1 is set when no card is listed.
  if (info.month_cards_size() == 0) {
    HasMonthCard = false;
    monthcardEndDate = -1;
    return;
  }
  HasMonthCard = info.month_cards(0).month_card_end_secs() > 0;
  monthcardEndDate = info.month_cards(0).month_card_end_time();
}

// Reads month and today, so callers set both first. With today 10 and signed days 8 and 10, day 8
// becomes kSignedEarlier, 9 kMissed, 10 kSignedToday and 11 kNotSigned. Today without a signature
// is kNotSigned, not kMissed.
void BulletinSignService::SetCalender(const std::vector<int>& signedDays) {
  calenderList.clear();
  auto table = DailySignInDB::gi();
  if (!table) return;
  for (const auto& row : table->GetDatasByProperty("Month", month)) {
    if (!row) continue;
    const bool isSigned = std::find(signedDays.begin(), signedDays.end(), row->Day) != signedDays.end();
    const int32_t state = isSigned ? (row->Day == today ? kSignedToday : kSignedEarlier)
                                   : (row->Day < today ? kMissed : kNotSigned);
    calenderList.emplace_back(row->Reward, state);
  }
  // Outside leap years the last February entry is dropped, so 29 table rows give a list of 28.
  // Without a time service the list stays as the table has it.
  if (month == 2 && !calenderList.empty()) {
    auto time = TimeService::gi();
    if (time && !LeapYear(time->GetTime_DateTime().Year())) calenderList.pop_back();
  }
}

// The server's month and day name table rows and list entries: checked before they are used.
static bool CalendarDateValid(const l2c_sign_in_upd& info) {
  // The day is checked against 31 whatever the month, so 30 February passes; code that indexes
  // calenderList by day must still check the list's size.
  if (info.cur_month() < 1 || info.cur_month() > 12 || info.cur_day() < 1 || info.cur_day() > 31) {
    engine::console::Error("BulletinSignService: calendar date " + std::to_string(info.cur_month()) + "/" +
                           std::to_string(info.cur_day()) + " outside the calendar, ignored");
    return false;
  }
  return true;
}

void BulletinSignService::HandleCalenderInit(TcpClientEventArgs e) {
  l2c_sign_in_init msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("拉取每日签到错误");
    return;
  }
  // Counted before the date check, so a reply with an impossible date still counts as handled.
  ++dataCounter;
  const auto& info = msg.info();
  if (!CalendarDateValid(info)) return;
  // SetCalender below works from these two fields, so they must be set first.
  today = info.cur_day();
  month = info.cur_month();
  TakeMonthCards(info);
  std::vector<int> signedDays;
  for (int day : msg.punch_days()) {
    if (day >= 1 && day <= 31) signedDays.push_back(day);
    else engine::console::Error("BulletinSignService: signed day " + std::to_string(day) + " outside the month, skipped");
  }
  SetCalender(signedDays);
  for (auto& element : Copy(info.eles())) signInRewards.push_back(std::move(element));
  for (auto& element : Copy(info.month())) signInRewards.push_back(std::move(element));
  // If the server sent nothing, grants saved earlier and not yet shown are taken from the store;
  // otherwise the new ones overwrite what was stored.
  if (signInRewards.empty()) signInRewards = ReadCalenderReward();
  else SaveCalenderReward();
}

void BulletinSignService::HandleCalenderUpd(TcpClientEventArgs e) {
  l2c_sign_in_upd info;
  if (e.hasErrors || !info.ParseFromString(e.msg)) {
    engine::console::Error("每日签到更新错误");
    return;
  }
  if (!CalendarDateValid(info)) return;
  if (info.cur_month() == month) {
    today = info.cur_day();
    // List positions are days minus one. On day 5, t is 4 and y is 3. On day 1 both clamp to 0, so
    // the entry is first marked kSignedEarlier and then kSignedToday; the order of the two writes
    // makes today win.
    const int t = std::clamp(info.cur_day() - 1, 0, 30);
    const int y = std::clamp(t - 1, 0, 30);
    // A month shorter than the day names no entry: nothing is marked past the list.
    if (y < static_cast<int>(calenderList.size())) calenderList[static_cast<size_t>(y)].second = kSignedEarlier;
    if (t < static_cast<int>(calenderList.size())) calenderList[static_cast<size_t>(t)].second = kSignedToday;
  } else {
    month = info.cur_month();
    today = info.cur_day();
    // In a new month the list is built afresh with today as its only signed day, so any earlier
    // days come out as kMissed.
    SetCalender({today});
  }
  TakeMonthCards(info);
  // A push replaces the grants held so far; without this the new ones would be added to them.
  ClearCalenderReward();
  for (auto& element : Copy(info.eles())) signInRewards.push_back(std::move(element));
  for (auto& element : Copy(info.month())) signInRewards.push_back(std::move(element));
  SaveCalenderReward();
  Messenger::DispatchEvent("NEW_BULLETIN_DATA", 3);
  Messenger::DispatchEvent("MONTHCARDUPD");
}

// Calendar grants carry no shown flag: being in the list means still to be shown. Emptying the
// list and storing it empty is what marks them as shown.
void BulletinSignService::ClearCalenderReward() {
  signInRewards.clear();
  SaveCalenderReward();
}

std::vector<std::shared_ptr<PTGameElement>> BulletinSignService::ReadCalenderReward() const {
  return RewardsOf(Stored(kCalenderRewardsKey));
}

void BulletinSignService::SaveCalenderReward() const { Store(kCalenderRewardsKey, RewardsJson(signInRewards)); }

// ---- activity sign-ins

void BulletinSignService::HandleActivitySign(TcpClientEventArgs e) {
  l2c_activitylogin_init msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("拉取活动签到错误");
    return;
  }
  activitySignData = {};
  for (const auto& info : msg.infos()) activitySignData.Set(info.activity_id(), NewTrack(info.total_days(), info.rewards()));
  // With nothing new to show, the store is left alone: saving now would overwrite an earlier
  // unshown grant that LoadActivitySignData is about to read.
  if (needShowActivity()) SaveActivitySignData();
  LoadActivitySignData();
}

// Gives back grants received earlier but never shown. Only tracks without a new grant are
// considered, and the stored day must match: a track at day 4 takes a stored day 4 with its
// rewards and flag, but ignores a stored day 3.
void BulletinSignService::LoadActivitySignData() {
  const auto stored = Stored(kActivitySignKey);
  if (!stored.is_object()) return;
  for (auto& [id, data] : activitySignData) {
    if (!data.Showed) continue;
    auto it = stored.find(std::to_string(id));
    game::SignData kept;
    if (it != stored.end() && SignOf(*it, kept) && kept.TotalDay == data.TotalDay) data = kept;
  }
}

// The whole map is written as one record, with ids as text because JSON object keys are strings.
void BulletinSignService::SaveActivitySignData() const {
  nlohmann::json map = nlohmann::json::object();
  for (const auto& [id, data] : activitySignData) map[std::to_string(id)] = SignJson(data);
  Store(kActivitySignKey, map);
}

void BulletinSignService::HandleActivityUpdate(TcpClientEventArgs e) {
  l2c_activitylogin_upd msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("活动更新错误");
    return;
  }
  activitySignData.Set(msg.activity_id(), NewTrack(msg.total_days(), msg.rewards()));
  SaveActivitySignData();
  Messenger::DispatchEvent("NEW_BULLETIN_DATA", 1);
}

// Reacts only to a continual-login activity that can no longer be entered. The store is not
// rewritten here; a leftover entry has no effect, since loading looks up only ids present in
// memory.
void BulletinSignService::HandleActivityClose(std::shared_ptr<ActivityInfo> info) {
  if (!info || !info->Model || info->Model->ActivityType != static_cast<int>(ActivityType::ContinualLogin)) return;
  if (info->CanEnter()) return;
  activitySignData.Erase(info->Id);
  Messenger::DispatchEvent("NEW_BULLETIN_DATA", -1);
}

void BulletinSignService::MarkActivityRead(int activId) {
  if (auto* data = activitySignData.Find(activId)) data->Showed = true;
  SaveActivitySignData();
}

}  // namespace varel::game
