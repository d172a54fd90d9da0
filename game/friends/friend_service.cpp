/*
 * Holds the player's friends, friend applications, own profile, titles and badges in one model and
 * keeps it in step with the game server. Init has to run first: it makes the model, asks the
 * server for the starting state and registers the push handlers. After that the model changes in
 * two ways: a request method writes to it when its answer arrives, and a Handle method applies a
 * push the server sends unasked. Callers learn the outcome through Messenger events or the
 * callback they passed in. The red dot is computed from the model, so it is refreshed after the
 * data it depends on has been written.
 */
#include "game/friends/friend_service.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

#include <google/protobuf/util/json_util.h>

#include "config/tables/friend_tables.h"
#include "config/tables/text_tables.h"
#include "config/texts.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/platform/host.h"
#include "engine/render/sprite.h"
#include "frame/function/function_service.h"
#include "frame/items/resource.h"
#include "net/frame.h"
#include "net/http_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

std::string Text(int id) { return TextById(id); }

// A like counted here on top of the server's count; a count already at the top (a server's garbage) stays.
int32_t OneMoreLike(int32_t likes) { return likes < std::numeric_limits<int32_t>::max() ? likes + 1 : likes; }

// Replaces each occurrence of the mark. The search resumes behind the inserted text, so a
// replacement that itself contains the mark is not expanded again and cannot loop. The mark must
// not be empty, because an empty string is found at every position.
std::string Replaced(std::string text, const std::string& mark, const std::string& with) {
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
    text.replace(at, mark.size(), with);
  return text;
}

// Without the table or its row the cap is 0, and a collected count of 0 already reaches it, so
// both active-package checks then answer false.
int ActiveRewardMax() {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById("FriendActiveRewardMaxNum") : nullptr;
  return row ? row->Value : 0;
}

// A missing function service counts as closed, which gives no red dot and no title tip.
bool FunctionOpen() {
  auto functions = FunctionService::gi();
  return functions && functions->IsFunctionOpen(FriendService::kFunctionId);
}

// On false the message may be half filled, so callers return or skip it without reading its
// fields. The word passed as what names the message in the error log.
template <class M>
bool Parse(M& msg, const TcpClientEventArgs& e, const char* what) {
  if (msg.ParseFromString(e.msg)) return true;
  engine::console::Error(std::string("FriendService: an unreadable ") + what + " dropped");
  return false;
}

// The conversion status is dropped because the text goes to the log and nowhere else; a failed
// conversion costs a log line and no data.
template <class M>
std::string Json(const M& msg) {
  std::string text;
  (void)google::protobuf::util::MessageToJsonString(msg, &text);
  return text;
}

// Relies on the list being in ascending order already, as upper_bound searches by halves. Adding 5
// to {2, 7} gives {2, 5, 7}; adding 7 again changes nothing.
void InsertSorted(std::vector<int>& list, int value) {
  if (std::find(list.begin(), list.end(), value) != list.end()) return;
  list.insert(std::upper_bound(list.begin(), list.end(), value), value);
}

// A reply handler that runs only while the service lives and its answer parses.
template <class Reply, class F>
NetworkManager::Handler OnReply(const char* what, F&& onReply) {
  // The service is looked up when the answer comes instead of being captured, so an answer that
  // outlives it is dropped. A network error is tested before Parse, which keeps it from being
  // logged as an unreadable message. In these cases onReply does not run, so requests whose caller
  // must hear of a failure write their own handler.
  return NetworkManager::Handler([what, onReply = std::forward<F>(onReply)](TcpClientEventArgs e) {
    auto self = FriendService::gi();
    Reply reply;
    if (!self || e.hasErrors || !Parse(reply, e, what)) return;
    onReply(*self, reply);
  });
}

}  // namespace

// ---- state

void FriendService::Init() {
  BaseService<FriendService>::Init();
  // The answers below append to the title, badge and application lists. They need a new, empty
  // model on each Init, or entries from an earlier run would be doubled.
  model = VModel::New<FriendViewModel>();
  model->Init();
  // Pictures kept from before this Init are dropped too, so GetHeadSprite asks for them again.
  headDic.clear();
  auto network = NetworkManager::gi();
  if (network) {
    network->SendPktWithCallback(
        LOGIC_MSG_C2L_FRIEND_PERSONAL_DATA_INIT, c2l_friend_personal_data_init(), LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_INIT,
        OnReply<l2c_friend_personal_data_init>("own profile", [](FriendService& self, const auto& reply) {
          // The own record and the three package counters come in one answer.
          // canCollectLikePackage stays false until the record is there, hence the red dot update
          // at the end.
          auto& own = *self.model->selfData;
          own.data = std::make_shared<FriendMsgData>(reply.data());
          own.collectedActivePkgNum = reply.recved_active_num();
          own.nextLikePkgNum = reply.next_thumb_num();
          own.currentLikePkgNum = reply.recved_thumb_num();
          self.UpdateRedDot();
        }));

    // The friend lists come in pages. The last lambda reads the page number and the page total out
    // of a packet, and the callback before it receives the pages together, or a failure flag.
    network->SendPktWithMultipleCallback(
        LOGIC_MSG_C2L_FRIEND_INIT, c2l_friend_init(), LOGIC_MSG_L2C_FRIEND_INIT,
        NetworkManager::OnePagedCallback([](bool failed, NetworkManager::Pages pages) {
          auto self = FriendService::gi();
          if (!self) return;
          if (failed) {
            engine::console::Error("FriendService: the friend lists did not load");
            return;
          }
          auto& m = *self->model;
          for (const auto& [index, page] : pages) {
            l2c_friend_init msg;
            // One unreadable page costs its own entries; the remaining pages are still merged.
            if (!Parse(msg, page, "friend list page")) continue;
            for (const auto& entry : msg.friend_data()) {
              auto record = std::make_shared<Friend_FriendData>(entry);
              // An account that turns up on a second page replaces its earlier record in place, so
              // the list holds one entry per account id and GetDataFromFriendList has a single
              // match.
              auto it = std::find_if(m.friendList.begin(), m.friendList.end(), [&](const auto& held) {
                return held->data->account_id() == entry.data().account_id();
              });
              if (it != m.friendList.end()) *it = record;
              else m.friendList.push_back(record);
            }
            for (const auto& entry : msg.apply_data()) m.friendApplyList.push_back(std::make_shared<Friend_ApplyData>(entry));
            engine::console::Log("friendlist:" + std::to_string(m.friendList.size()));
            engine::console::Log("applyList" + std::to_string(m.friendApplyList.size()));
            engine::console::Log(Json(msg));
          }
          // Sorting waits until the pages are merged, since each page appends its applications at
          // the end.
          self->SortApplies();
          self->UpdateRedDot();
        }),
        [](const TcpClientEventArgs& e) -> std::pair<int, int> {
          l2c_friend_init msg;
          msg.ParseFromString(e.msg);
          return {msg.page_num(), msg.total_page()};
        });

    network->SendPktWithCallback(LOGIC_MSG_C2L_TITLE_INIT, c2l_title_init(), LOGIC_MSG_L2C_TITLE_INIT,
                                 OnReply<l2c_title_init>("title state", [](FriendService& self, const auto& reply) {
                                   auto& m = *self.model;
                                   m.ownedTitle.insert(m.ownedTitle.end(), reply.own_title_id().begin(),
                                                       reply.own_title_id().end());
                                   m.prefix = reply.prefix();
                                   m.midfix = reply.midfix();
                                   m.endfix = reply.pofix();
                                 }));

    network->SendPktWithCallback(LOGIC_MSG_C2L_BADGE_INIT, c2l_badge_init(), LOGIC_MSG_L2C_BADGE_INIT,
                                 OnReply<l2c_badge_init>("badge state", [](FriendService& self, const auto& reply) {
                                   auto& m = *self.model;
                                   m.ownedBadges.insert(m.ownedBadges.end(), reply.own_badge_ids().begin(),
                                                        reply.own_badge_ids().end());
                                   m.curBadges.insert(m.curBadges.end(), reply.cur_badge_ids().begin(),
                                                      reply.cur_badge_ids().end());
                                   // ownedBadges has to be in order before a badge push reaches
                                   // InsertSorted. curBadges is kept sorted as well, the form in
                                   // which ChangeBadge stores a new choice.
                                   std::sort(m.ownedBadges.begin(), m.ownedBadges.end());
                                   std::sort(m.curBadges.begin(), m.curBadges.end());
                                   engine::console::Log(Json(reply));
                                 }));

    // These messages arrive without a request. Each handler checks for errors first and then
    // applies its push to the model made above.
    network->RegisterMsgHandler(LOGIC_MSG_L2C_FRIEND_DATA_UPD, ENGINE_BIND(this, FriendService::HandleFriendUPD), true);
    network->RegisterMsgHandler(LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_UPD, ENGINE_BIND(this, FriendService::HandleSelfUPD), true);
    network->RegisterMsgHandler(LOGIC_MSG_L2C_FRIEND_APPLY_UPD, ENGINE_BIND(this, FriendService::HandleApplyUPD), true);
    network->RegisterMsgHandler(LOGIC_MSG_L2C_FRIEND_DEL_UPD, ENGINE_BIND(this, FriendService::HandleDeleteUPD), true);
    network->RegisterMsgHandler(LOGIC_MSG_L2C_FRIEND_THUMB_UPD, ENGINE_BIND(this, FriendService::HandleLikeUPD), true);
    network->RegisterMsgHandler(LOGIC_MSG_L2C_FRIEND_RELATION_UPD, ENGINE_BIND(this, FriendService::HandleNewFriendUPD), true);
    network->RegisterMsgHandler(LOGIC_MSG_L2C_UNLOCK_TITLE_UPD, ENGINE_BIND(this, FriendService::HandleTitleUnlock), true);
    network->RegisterMsgHandler(LOGIC_MSG_L2C_BADGE_UPD, ENGINE_BIND(this, FriendService::HandleBadgeChange), true);
  }
  // Once per login, not once per Init call's history.
  Messenger::RemoveEventListener(Notif::SETTING_AVATAR_SELECT, CallBack<int>(ENGINE_BIND(this, FriendService::ChangeHead)));
  Messenger::RemoveEventListener(Notif::SETTING_AVATAR_FRAME_SELECT,
                                 CallBack<int>(ENGINE_BIND(this, FriendService::ChangeFrame)));
  // An avatar or frame picked elsewhere is written into the own record by ChangeHead and
  // ChangeFrame, which send no request themselves and do nothing while that record has not
  // arrived.
  Messenger::AddEventListener(Notif::SETTING_AVATAR_SELECT, this, CallBack<int>(ENGINE_BIND(this, FriendService::ChangeHead)));
  Messenger::AddEventListener(Notif::SETTING_AVATAR_FRAME_SELECT, this,
                              CallBack<int>(ENGINE_BIND(this, FriendService::ChangeFrame)));
}

// Newest application first: for times 100 and 200, CompareLong(200, 100, false) is -1, which puts
// 200 in front. Equal times keep their order because the sort is stable.
void FriendService::SortApplies() {
  std::stable_sort(model->friendApplyList.begin(), model->friendApplyList.end(), [](const auto& a, const auto& b) {
    return CompareLong(a->applyTime, b->applyTime, false) < 0;
  });
}

// Does not tell the views. AddFriend and ReplyFriend dispatch APPLYREMOVE after calling it, so
// that listeners find the entry already gone.
void FriendService::RemoveApply(uint32_t uid) {
  std::erase_if(model->friendApplyList, [uid](const auto& entry) { return entry->data->account_id() == uid; });
}

// The state is a sum with one FriendRedDotType value for each reason to show the dot, and None
// while the friend function is closed.
int FriendService::GetFriendRedDot() const {
  if (!FunctionOpen()) return FriendRedDotType::None;
  int value = canCollectLikePackage() ? FriendRedDotType::Profile : FriendRedDotType::None;
  for (const auto& entry : model->friendList)
    if (canCollectActivePackage(entry->data->account_id())) {
      value += FriendRedDotType::Friends;
      // One friend with a package is enough. Going on would add the Friends value once per friend
      // and turn the sum into a different state.
      break;
    }
  // Applications count until applyViewed is set; HandleApplyUPD clears it again when a new
  // applicant appears.
  if (!applyViewed && !model->friendApplyList.empty()) value += FriendRedDotType::Apply;
  engine::console::Log("reddot state:" + std::to_string(value));
  return value;
}

// Recomputes the state from the model on each call, so call it after the model has been changed,
// not before.
void FriendService::UpdateRedDot() { Messenger::DispatchEvent(Notif::FRIENDREDDOTUPDATE, GetFriendRedDot()); }

// The cap on collected packages is checked first and holds for the whole account: with a cap of 20
// and 20 collected, no friend's package can be collected. A uid that is not in the friend list
// gives false.
bool FriendService::canCollectActivePackage(uint32_t uid) const {
  if (model->selfData->collectedActivePkgNum >= ActiveRewardMax()) return false;
  auto entry = model->GetDataFromFriendList(uid);
  return entry && !entry->RecvActivePackage && entry->data->today_active();
}

// True as soon as one friend has an uncollected package, not when each of them has one.
bool FriendService::canCollectAllActivePackage() const {
  if (model->selfData->collectedActivePkgNum >= ActiveRewardMax()) return false;
  return std::any_of(model->friendList.begin(), model->friendList.end(),
                     [](const auto& entry) { return !entry->RecvActivePackage && entry->data->today_active(); });
}

// Two conditions on top of a known own record: the likes have reached the next threshold, and that
// threshold lies above the one already collected. With 12 likes, next 10 and current 5 it is true;
// with next 10 and current 10 it is false however many likes there are.
bool FriendService::canCollectLikePackage() const {
  const auto& own = *model->selfData;
  return own.data && own.data->thumb_num() >= own.nextLikePkgNum && own.nextLikePkgNum > own.currentLikePkgNum;
}

// ---- sorting and texts

void FriendService::ChangeSortOrder(SortOrder order) {
  // Choosing the order already in use flips its direction; a different order starts in its default
  // direction. The choice is only recorded here, and the list stays as it is until SortFriendList
  // runs.
  if (order == _currentSortOrder) {
    _isSortingIncrease = !_isSortingIncrease;
    return;
  }
  _currentSortOrder = order;
  _isSortingIncrease = GetDefaultOrder(order);
}

int FriendService::CompareInt(int32_t a, int32_t b, bool isIncrease) { return CompareLong(a, b, isIncrease); }

// Compares instead of subtracting, because a difference of two 64-bit values can overflow or lose
// its sign when cut to int. The result is -1, 0 or 1, negated for descending order: 3 against 7
// gives -1 ascending and 1 descending.
int FriendService::CompareLong(int64_t a, int64_t b, bool isIncrease) {
  const int sign = a < b ? -1 : (b < a ? 1 : 0);
  return isIncrease ? sign : -sign;
}

// false counts as 0 and true as 1, so a descending order puts the true entries first.
int FriendService::CompareBool(bool a, bool b, bool isIncrease) { return CompareInt(a, b, isIncrease); }

void FriendService::SortFriendList(SortOrder order, bool isIncrease) {
  using Entry = std::shared_ptr<Friend_FriendData>;
  // Online state decides first and the last online time only between two friends of equal state.
  // Descending, this puts online friends on top and then the most recently seen. It also breaks
  // ties for level and activity: two friends of level 30, last online at 500 and 900, come out
  // with 900 first.
  const auto lastLogin = [isIncrease](const FriendMsgData& a, const FriendMsgData& b) {
    if (a.is_online() != b.is_online()) return CompareBool(a.is_online(), b.is_online(), isIncrease);
    return CompareLong(a.last_online_time(), b.last_online_time(), isIncrease);
  };
  std::function<int(const Entry&, const Entry&)> compare;
  switch (order) {
    case SortOrder::AddTime:
      compare = [isIncrease](const Entry& a, const Entry& b) { return CompareLong(a->addTime, b->addTime, isIncrease); };
      break;
    case SortOrder::LastLogin:
      compare = [lastLogin](const Entry& a, const Entry& b) { return lastLogin(*a->data, *b->data); };
      break;
    case SortOrder::Level:
      compare = [lastLogin, isIncrease](const Entry& a, const Entry& b) {
        if (a->data->level() != b->data->level()) return CompareInt(a->data->level(), b->data->level(), isIncrease);
        return lastLogin(*a->data, *b->data);
      };
      break;
    case SortOrder::activity:
      compare = [lastLogin, isIncrease](const Entry& a, const Entry& b) {
        if (a->data->today_active() != b->data->today_active())
          return CompareBool(a->data->today_active(), b->data->today_active(), isIncrease);
        return lastLogin(*a->data, *b->data);
      };
      break;
    // An order without a comparator leaves the list as it is. Going on would call an empty
    // std::function, which throws.
    default:
      return;
  }
  auto& list = model->friendList;
  // The comparator must stay a strict ordering, hence the test for below 0: equal entries give
  // false both ways and keep their present order.
  std::stable_sort(list.begin(), list.end(), [&compare](const Entry& a, const Entry& b) { return compare(a, b) < 0; });
}

std::string FriendService::BuildTimeText(int64_t onLineTime, bool isOnline) {
  // A time of 0 gets the same text as a friend who is online, so a record without a time never
  // reaches the subtraction below.
  if (onLineTime == 0 || isOnline) return Text(2264);
  const int64_t seconds =
      (DateTime::Now().ticks - Utils::ConvertIntDateTime(static_cast<double>(onLineTime)).ticks) / DateTime::TicksPerSecond;
  // Whole units, rounded down, with the largest fitting one chosen. 150 seconds is 0 hours and
  // shows 2 with text 2319; 50 hours shows 2 days with text 2263. Days run up to hour 743, which
  // is 30 days; from hour 744 the count is in units of 720 hours and starts at 1.
  const int64_t hours = seconds / 3600;
  if (hours == 0) return std::to_string(seconds / 60) + Text(2319);
  if (hours <= 23) return std::to_string(hours) + Text(2316);
  if (hours <= 743) return std::to_string(hours / 24) + Text(2263);
  return std::to_string(hours / 720) + Text(2262);
}

std::string FriendService::GetTitleFromFriendData(const FriendMsgData& data) {
  return FriendTitleText(data.title_prefix(), data.title_midfix(), data.title_postfix());
}

// ---- avatars and the clipboard

void FriendService::GetHeadSprite(uint32_t uid, CallBack<engine::Sprite*> callback, bool needUpdate) {
  // A picture already held is handed over during the call itself, otherwise the callback runs when
  // the download answers, so callers must cope with both. An empty reference in headDic counts as
  // not held, and needUpdate asks again even when a picture is there.
  auto held = headDic.find(uid);
  if (held != headDic.end() && held->second && !needUpdate) {
    if (callback) callback(held->second.get());
    return;
  }
  auto http = HttpService::gi();
  if (!http) return;
  http->ChangeSpriteTo(static_cast<int>(uid), CallBack<engine::Sprite*>([uid, callback](engine::Sprite* picture) {
                         auto self = FriendService::gi();
                         if (!self) return;
                         self->headDic[uid] = engine::Ref<engine::Sprite>(picture);
                         if (callback) callback(picture);
                         // The friend list is searched first; an application's record is changed
                         // only when the uid is not a friend's.
                         if (auto entry = self->model->GetDataFromFriendList(uid)) entry->data->set_profile(0);
                         else if (auto apply = self->model->GetDataFromApplyList(uid)) apply->data->set_profile(0);
                       }));
}

void FriendService::CopyUID(const std::string& uid) {
  engine::host::Current()->SetClipboardText(uid);
  PopupMessageManager::ShowInfo(2322);
}

void FriendService::ChangeHead(int id) {
  if (auto& own = model->selfData->data) own->set_profile(id);
}

void FriendService::ChangeFrame(int id) {
  if (auto& own = model->selfData->data) own->set_profile_circle(id);
}

// ---- requests

void FriendService::ShowLog(int32_t code) {
  // One table serves the answers of several different requests, so a code has to mean the same in
  // each of them. Code 5 shows text 2291; a code not listed, say 99, shows the bare number.
  static const std::map<int, int> kTexts = {
      {0, 2287},  {2, 2288},  {3, 2289},  {4, 2290},  {5, 2291},  {6, 2292},  {7, 2293},  {10, 2294},
      {11, 2295}, {12, 2296}, {20, 2297}, {21, 2298}, {22, 2299}, {23, 2300}, {30, 2321}, {31, 2300},
      {32, 2301}, {33, 2302}, {40, 2303}, {41, 2304}, {42, 2305}, {43, 2306}, {50, 2307}, {51, 2308},
      {52, 2309}, {53, 2310}, {54, 2311}, {70, 2312}, {71, 2313}};
  if (auto it = kTexts.find(code); it != kTexts.end()) PopupMessageManager::ShowInfo(it->second);
  else PopupMessageManager::ShowInfo(std::to_string(code));
}

void FriendService::ShowRewards(const Rewards& rewards) {
  if (rewards.empty()) return;
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(rewards)});
}

void FriendService::FindFriend(uint32_t uid) {
  engine::console::Log("find friend:" + std::to_string(uid));
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_friend_find req;
  req.set_account_id(uid);
  // A search tapped again while its answer is out asks nothing more.
  network->AskWithCallback(LOGIC_MSG_C2L_FRIEND_FIND, req, LOGIC_MSG_L2C_FRIEND_FIND,
                           OnReply<l2c_friend_find>("search result", [](FriendService& self, const auto& reply) {
                             // An answer without a record means nobody was found. The earlier
                             // result is cleared so that it cannot be taken for this search's, and
                             // FINDFRIEND is not sent.
                             if (!reply.has_friend_data()) {
                               self.model->searchData.reset();
                               PopupMessageManager::ShowInfo(2290);
                               return;
                             }
                             // Stored before the event goes out, because the event carries no data
                             // and listeners have to read the result from the model.
                             self.model->searchData = std::make_shared<FriendMsgData>(reply.friend_data());
                             Messenger::DispatchEvent(Notif::FINDFRIEND);
                           }));
}

void FriendService::AddFriend(uint32_t uid) {
  auto network = NetworkManager::gi();
  // The uid is part of the key, so a request to one account does not hold back one to another. The
  // network is tested before Enter: a key entered without a packet sent would have no answer to go
  // with it. The other keyed requests keep the same order.
  const std::string key = "add:" + std::to_string(uid);
  if (!network || !requests.Enter(key)) return;
  c2l_friend_add req;
  req.set_account_id(uid);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_FRIEND_ADD, req, LOGIC_MSG_L2C_FRIEND_ADD,
      NetworkManager::Handler(requests.Answered(
          key,
          OnReply<l2c_friend_add>("friend request answer", [uid](FriendService& self, const auto& reply) {
            ShowLog(reply.type());
            // Besides the tip, one code has an effect here: when the server knows no such
            // application, the copy held locally is out of date and is taken off the list.
            if (reply.type() != ENM_APPLY_FRIEND_ERR_NO_THIS_APPLY) return;
            self.RemoveApply(uid);
            Messenger::DispatchEvent(Notif::APPLYREMOVE, uid);
          }))));
}

void FriendService::DeleteFriend(uint32_t uid) {
  auto network = NetworkManager::gi();
  const std::string key = "delete:" + std::to_string(uid);
  if (!network || !requests.Enter(key)) return;
  c2l_friend_delete req;
  req.set_account_id(uid);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_FRIEND_DELETE, req, LOGIC_MSG_L2C_FRIEND_DELETE,
      NetworkManager::Handler(requests.Answered(
          key, OnReply<l2c_friend_delete>("delete answer", [uid](FriendService& self, const auto& reply) {
            // The entry is erased before FRIENDREMOVE is sent, so listeners rebuild from a list
            // without it. HandleDeleteUPD does the same for a push; if both arrive for one uid,
            // the second finds nothing to erase.
            if (reply.type() == ENM_DEL_FRIEND_SUCCESS) {
              std::erase_if(self.model->friendList,
                            [uid](const auto& entry) { return entry->data->account_id() == uid; });
              Messenger::DispatchEvent(Notif::FRIENDREMOVE, uid);
            }
            ShowLog(reply.type());
          }))));
}

void FriendService::ReplyFriend(bool isAccept, uint32_t uid) {
  auto network = NetworkManager::gi();
  // The key leaves out whether the answer is yes or no, so accepting and ignoring the same
  // applicant cannot both be under way.
  const std::string key = "apply:" + std::to_string(uid);
  if (!network || !requests.Enter(key)) return;
  c2l_friend_opt_apply req;
  req.set_type(isAccept ? ENM_FRIEND_APPLY_OPT_AGREE : ENM_FRIEND_APPLY_OPT_IGNORE);
  req.set_account_id(uid);
  engine::console::Log("回复申请：" + Json(req));
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_FRIEND_OPT_APPLY, req, LOGIC_MSG_L2C_FRIEND_OPT_APPLY,
      NetworkManager::Handler(requests.Answered(
          key,
          OnReply<l2c_friend_opt_apply>("application answer", [uid](FriendService& self, const auto& reply) {
            // Success only takes the application away. An accepted applicant enters friendList
            // through HandleNewFriendUPD, on a push of its own.
            if (reply.type() == ENM_APPLY_FRIEND_OPT_SUCCESS) {
              self.RemoveApply(uid);
              Messenger::DispatchEvent(Notif::APPLYREMOVE, uid);
            }
            ShowLog(reply.type());
          }))));
}

void FriendService::LikeFriend(uint32_t uid, CallBack<bool> callback) {
  auto network = NetworkManager::gi();
  const std::string key = "like:" + std::to_string(uid);
  if (!network || !requests.Enter(key)) return;
  c2l_friend_thumb req;
  req.set_account_id(uid);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_FRIEND_THUMB, req, LOGIC_MSG_L2C_FRIEND_THUMB,
      NetworkManager::Handler(requests.Answered(key, [uid, callback](TcpClientEventArgs e) {
        // OnReply is not used here because it drops failures silently, while this caller has to
        // hear false when the answer is missing or unreadable. A request turned away above by the
        // key or the missing network runs no callback.
        auto self = FriendService::gi();
        l2c_friend_thumb reply;
        if (!self || e.hasErrors || !Parse(reply, e, "like answer")) {
          if (callback) callback(false);
          return;
        }
        const bool liked = reply.type() == ENM_THUMB_FRIEND_SUCCESS;
        if (liked)
          if (auto entry = self->model->GetDataFromFriendList(uid)) {
            // The answer is read for its type alone, so the flag and the raised count are set
            // locally to match what the server has accepted.
            entry->todayLiked = true;
            entry->data->set_thumb_num(OneMoreLike(entry->data->thumb_num()));
          }
        if (callback) callback(liked);
        ShowLog(reply.type());
      })));
}

void FriendService::CollectSinglePackage(uint32_t uid, CallBack<Rewards> callback) {
  CollectPackage(ENM_FRIEND_REQ_TYPE_SINGLE, uid, std::move(callback));
}

void FriendService::CollectAllPackage(CallBack<Rewards> callback) {
  CollectPackage(ENM_FRIEND_REQ_TYPE_ALL, 0, std::move(callback));
}

void FriendService::CollectPackage(int type, uint32_t uid, CallBack<Rewards> callback) {
  auto network = NetworkManager::gi();
  // Type and uid both go into the key. Single collections for different friends can overlap, while
  // collecting from everyone uses uid 0 and so has one key.
  const std::string key = "package:" + std::to_string(type) + ":" + std::to_string(uid);
  if (!network || !requests.Enter(key)) return;
  c2l_friend_req_package req;
  req.set_type(static_cast<FriendReqType>(type));
  req.set_account_id(uid);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_FRIEND_REQ_PACKAGE, req, LOGIC_MSG_L2C_FRIEND_REQ_PACKAGE,
      NetworkManager::Handler(requests.Answered(key, [type, uid, callback](TcpClientEventArgs e) {
        auto self = FriendService::gi();
        l2c_friend_req_package reply;
        if (!self || e.hasErrors || !Parse(reply, e, "package answer")) {
          // Empty rewards stand for a failed exchange; ShowRewards opens no panel for them.
          if (callback) callback({});
          return;
        }
        // The count is the server's own figure, not one added up here, and it is what both
        // active-package checks compare with the cap.
        self->model->selfData->collectedActivePkgNum = reply.recved_active_num();
        for (const auto& entry : self->model->friendList)
          if (type == ENM_FRIEND_REQ_TYPE_ALL || entry->data->account_id() == uid)
            entry->RecvActivePackage = true;
        if (callback) callback(Rewards(reply.awards().begin(), reply.awards().end()));
        ShowLog(reply.type());
        // Comes last because the dot depends on the count and the flags written above.
        self->UpdateRedDot();
      })));
}

void FriendService::CollectLikePackage(CallBack<Rewards, bool> callback) {
  auto network = NetworkManager::gi();
  const std::string key = std::string("likes");
  if (!network || !requests.Enter(key)) return;
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_FRIEND_THUMB_PACKAGE_REQ, c2l_friend_thumb_package_req(),
      LOGIC_MSG_L2C_FRIEND_THUMB_PACKAGE_REQ,
      NetworkManager::Handler(requests.Answered(key, [callback](TcpClientEventArgs e) {
        auto self = FriendService::gi();
        l2c_friend_thumb_package_req reply;
        if (!self || e.hasErrors || !Parse(reply, e, "like package answer")) {
          if (callback) callback({}, false);
          return;
        }
        // The server names the next threshold, which canCollectLikePackage compares with the like
        // count when the red dot is recomputed below.
        self->model->selfData->nextLikePkgNum = reply.next_thumb_num();
        if (callback)
          callback(Rewards(reply.awards().begin(), reply.awards().end()),
                   reply.type() == ENM_REQ_FRIEND_THUMB_PACKAGE_SUCCESS);
        ShowLog(reply.type());
        self->UpdateRedDot();
      })));
}

void FriendService::ChangePersonalData(const std::string& signature, const std::string& background,
                                       CallBack<bool> callback) {
  auto network = NetworkManager::gi();
  const std::string key = std::string("profile");
  if (!network || !requests.Enter(key)) return;
  // The request carries both fields, so an empty argument means keep the present value and is
  // filled from the own record. A new background with an empty signature sends that background
  // with the signature already held.
  const auto& own = model->selfData->data;
  c2l_friend_personal_data_modify req;
  req.set_signature(!signature.empty() ? signature : own ? own->signature() : std::string());
  req.set_background(!background.empty() ? background : own ? own->background() : std::string());
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_FRIEND_PERSONAL_DATA_MODIFY, req, LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_MODIFY,
      NetworkManager::Handler(requests.Answered(
          key, [sent = req.signature(), bg = req.background(), callback](TcpClientEventArgs e) {
            auto self = FriendService::gi();
            l2c_friend_personal_data_modify reply;
            if (!self || e.hasErrors || !Parse(reply, e, "profile change answer")) {
              if (callback) callback(false);
              return;
            }
            ShowLog(reply.type());
            const bool changed = reply.type() == ENM_MODIFY_PERSONAL_DATA_SUCCESS;
            // Before the own record is known there is nothing to write into.
            if (auto& own = self->model->selfData->data; changed && own) {
              own->set_background(bg);
              own->set_signature(sent);
            }
            if (callback) callback(changed);
          })));
}

void FriendService::ChangeTitle(int32_t pre, int32_t mid, int32_t end, CallBack<> callback) {
  // An unchanged title sends nothing and does not run the callback, which is kept for a change the
  // server has confirmed.
  if (pre == model->prefix && mid == model->midfix && end == model->endfix) return;
  auto network = NetworkManager::gi();
  const std::string key = std::string("title");
  if (!network || !requests.Enter(key)) return;
  c2l_change_title req;
  req.set_prefix(pre);
  req.set_midfix(mid);
  req.set_pofix(end);
  engine::console::Log(Json(req));
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_CHANGE_TITLE, req, LOGIC_MSG_L2C_CHANGE_TITLE,
      NetworkManager::Handler(requests.Answered(key, [pre, mid, end, callback](TcpClientEventArgs e) {
        auto self = FriendService::gi();
        l2c_change_title reply;
        if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("change title network error");
          return;
        }
        switch (reply.ret()) {
          case TITLE_CHANGE_SUCCESS:
            PopupMessageManager::ShowInfo(2343);
            // The answer brings only a result code, so the model takes the three parts captured
            // when the request was sent.
            self->model->prefix = pre;
            self->model->midfix = mid;
            self->model->endfix = end;
            if (callback) callback();
            break;
          case TITLE_CHANGE_ERR_NO_PREFIX:
          case TITLE_CHANGE_ERR_NO_POFIX:
            PopupMessageManager::ShowInfo(2344);
            break;
          default:  // a missing midfix has no tip of its own
            break;
        }
      })));
}

void FriendService::ChangeBadge(std::vector<int32_t>* newList, CallBack<> callback) {
  if (!newList) {
    engine::console::Error("空徽章列表");
    return;
  }
  // Sorts the caller's own vector in place, so its order is changed after the call even when
  // nothing is sent.
  std::sort(newList->begin(), newList->end());
  const auto& cur = model->curBadges;
  // Equal size plus each shown badge found in the new list means the same choice. With {3, 8}
  // shown, a pick of 8 and then 3 sends nothing, and the callback runs at once.
  if (cur.size() == newList->size() &&
      std::all_of(cur.begin(), cur.end(),
                  [&](int shown) { return std::find(newList->begin(), newList->end(), shown) != newList->end(); })) {
    if (callback) callback();
    return;
  }
  auto network = NetworkManager::gi();
  const std::string key = std::string("badge");
  if (!network || !requests.Enter(key)) return;
  c2l_badge_changed req;
  for (int badge : *newList) req.add_changed_ids(badge);
  engine::console::Log(Json(req));
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_BADGE_CHANGED, req, LOGIC_MSG_L2C_BADGE_CHANGED,
      NetworkManager::Handler(requests.Answered(key, [badges = *newList, callback](TcpClientEventArgs e) {
        auto self = FriendService::gi();
        l2c_badge_changed reply;
        if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("badge change network error");
          return;
        }
        if (reply.result())
          self->model->curBadges = badges;
        else
          PopupMessageManager::ShowInfo(std::string("网络错误"));
        // Runs for a refused change as well, after the tip; curBadges then still holds the old
        // choice. An error or an unreadable answer returns earlier without it.
        if (callback) callback();
      })));
}

// ---- pushes

void FriendService::HandleFriendUPD(TcpClientEventArgs e) {
  l2c_friend_data_upd msg;
  if (e.hasErrors || !Parse(msg, e, "friend profile")) return;
  engine::console::Log(Json(msg));
  // Reading an absent protobuf submessage gives a default one, so without this test the push would
  // be applied to account 0.
  if (!msg.has_friend_data()) {
    engine::console::Error("FriendService: a friend profile push without its record skipped");
    return;
  }
  // Update works on the held entry instead of putting a new one in its place, so others sharing
  // the pointer keep seeing the current record. An unknown uid is only logged, and the events
  // still go out.
  if (auto entry = model->GetDataFromFriendList(msg.friend_data().account_id())) entry->Update(msg.friend_data());
  else engine::console::Log("找不到好友：" + std::to_string(msg.friend_data().account_id()));
  Messenger::DispatchEvent(Notif::FRIENDUPDATE);
  UpdateRedDot();
}

void FriendService::HandleSelfUPD(TcpClientEventArgs e) {
  l2c_friend_personal_data_upd msg;
  if (e.hasErrors || !Parse(msg, e, "own profile")) return;
  engine::console::Log(Json(msg));
  if (!msg.has_data()) {
    engine::console::Error("FriendService: an own-profile push without its record skipped");
    return;
  }
  // The record is replaced as a whole, so a pointer taken earlier keeps showing the old data. The
  // package counters beside it are left alone.
  model->selfData->data = std::make_shared<FriendMsgData>(msg.data());
  UpdateRedDot();
}

void FriendService::HandleApplyUPD(TcpClientEventArgs e) {
  l2c_friend_apply_upd msg;
  if (e.hasErrors || !Parse(msg, e, "application")) return;
  engine::console::Log(Json(msg));
  // Two levels are tested because the account id sits in the inner record, and that id decides
  // between updating and adding.
  if (!msg.has_data() || !msg.data().has_data()) {
    engine::console::Error("FriendService: an application push without its record skipped");
    return;
  }
  // A repeated application refreshes its entry and leaves applyViewed as it is. Only a new
  // applicant clears the flag and so can bring the red dot back.
  if (auto entry = model->GetDataFromApplyList(msg.data().data().account_id())) {
    entry->Update(msg.data().data());
  } else {
    model->friendApplyList.push_back(std::make_shared<Friend_ApplyData>(msg.data()));
    applyViewed = false;
  }
  SortApplies();
  Messenger::DispatchEvent(Notif::APPLYUPDATE);
  UpdateRedDot();
}

void FriendService::HandleDeleteUPD(TcpClientEventArgs e) {
  l2c_friend_del_upd msg;
  if (e.hasErrors || !Parse(msg, e, "friendship end")) return;
  engine::console::Log(Json(msg));
  const uint32_t uid = msg.account_id();
  // A uid not in the list changes nothing, yet the event is sent all the same.
  std::erase_if(model->friendList, [uid](const auto& entry) { return entry->data->account_id() == uid; });
  Messenger::DispatchEvent(Notif::FRIENDREMOVE, uid);
}

void FriendService::HandleLikeUPD(TcpClientEventArgs e) {
  if (e.hasErrors) return;
  engine::console::Log("{}");  // the push has no fields
  // With no fields to read, the push itself means one more like. Before the own record has arrived
  // there is no count to raise.
  if (auto& own = model->selfData->data) own->set_thumb_num(OneMoreLike(own->thumb_num()));
  UpdateRedDot();
}

void FriendService::HandleNewFriendUPD(TcpClientEventArgs e) {
  l2c_friend_relation_upd msg;
  if (e.hasErrors || !Parse(msg, e, "new friend")) return;
  engine::console::Log(Json(msg));
  if (!msg.has_data() || !msg.data().has_data()) {
    engine::console::Error("FriendService: a new-friend push without its record skipped");
    return;
  }
  // An account already in the list keeps its entry, so one friend cannot appear twice; the event
  // and the red dot update follow in both cases.
  if (model->GetDataFromFriendList(msg.data().data().account_id()))
    engine::console::Error("该好友已经存在：" + std::to_string(msg.data().data().account_id()));
  else model->friendList.push_back(std::make_shared<Friend_FriendData>(msg.data()));
  Messenger::DispatchEvent(Notif::FRIENDUPDATE);
  UpdateRedDot();
}

void FriendService::HandleTitleUnlock(TcpClientEventArgs e) {
  l2c_unlock_title_upd msg;
  if (e.hasErrors || !Parse(msg, e, "title unlock")) return;
  engine::console::Log(Json(msg));
  // Recorded before the table lookup and the function check, so the title is owned even when no
  // tip can be shown for it.
  model->ownedTitle.push_back(msg.title_id());
  auto titles = TitleDB::gi();
  auto row = titles ? titles->GetDataById(msg.title_id()) : nullptr;
  if (!row) {
    engine::console::Error("解锁了不存在的称号，id:" + std::to_string(msg.title_id()));
    return;
  }
  if (!FunctionOpen()) return;
  std::string tip = Text(2345);
  // Text ids do not follow the type order: type 2 takes 2349 and type 3 takes 2348. Any other type
  // gives 0, and the tip then keeps its first mark unfilled.
  const int kind = row->Type == 1 ? 2347 : row->Type == 2 ? 2349 : row->Type == 3 ? 2348 : 0;
  if (kind) tip = Replaced(tip, "<p1>", Text(kind));
  PopupMessageManager::ShowInfo(Replaced(tip, "<p2>", Text(row->Name)));
}

void FriendService::HandleBadgeChange(TcpClientEventArgs e) {
  l2c_badge_upd msg;
  if (e.hasErrors || !Parse(msg, e, "badge")) return;
  engine::console::Log(Json(msg));
  // A push repeated for the same badge does not double it, though its tip is shown again.
  InsertSorted(model->ownedBadges, msg.id());
  auto badges = BadgeDB::gi();
  auto row = badges ? badges->GetDataById(msg.id()) : nullptr;
  if (!row) return;  // a badge without its row has no name to tell
  PopupMessageManager::ShowInfo(Replaced(Text(2699), "<p1>", Text(row->Name)));
}

}  // namespace varel::game
