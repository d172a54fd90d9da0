#include "game/friends/friend_service.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "config/tables/friend_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "frame/function/function_service.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

constexpr int kTitleFunction = 1300;

std::string Text(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->Text : std::string();
}

std::string Replaced(std::string text, const std::string& mark, const std::string& with) {
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
    text.replace(at, mark.size(), with);
  return text;
}

int ActiveRewardMax() {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById("FriendActiveRewardMaxNum") : nullptr;
  return row ? row->Value : 0;
}

template <class M>
bool Parse(M& msg, const TcpClientEventArgs& e, const char* what) {
  if (msg.ParseFromString(e.msg)) return true;
  engine::console::Error(std::string("FriendService: an unreadable ") + what + " dropped");
  return false;
}

void InsertSorted(std::vector<int>& list, int value) {
  if (std::find(list.begin(), list.end(), value) != list.end()) return;
  list.insert(std::upper_bound(list.begin(), list.end(), value), value);
}

}  // namespace

void FriendService::ShowLog(int friendRetType) {
  static const std::map<int, int> kTexts = {
      {0, 2287},  {2, 2288},  {3, 2289},  {4, 2290},  {5, 2291},  {6, 2292},  {7, 2293},  {10, 2294},
      {11, 2295}, {12, 2296}, {20, 2297}, {21, 2298}, {22, 2299}, {23, 2300}, {30, 2321}, {31, 2300},
      {32, 2301}, {33, 2302}, {40, 2303}, {41, 2304}, {42, 2305}, {43, 2306}, {50, 2307}, {51, 2308},
      {52, 2309}, {53, 2310}, {54, 2311}, {70, 2312}, {71, 2313}};
  if (auto it = kTexts.find(friendRetType); it != kTexts.end()) {
    PopupMessageManager::ShowInfo(it->second);
    return;
  }
  const std::string name = FriendRetType_IsValid(friendRetType)
                               ? FriendRetType_Name(static_cast<FriendRetType>(friendRetType))
                               : std::to_string(friendRetType);
  PopupMessageManager::ShowInfo(name);
}

std::string FriendService::GetTitleFromFriendData(const FriendMsgData& data) {
  if (data.title_prefix() == 0 || data.title_midfix() == 0 || data.title_postfix() == 0) return {};
  auto titles = TitleDB::gi();
  std::string text;
  for (int id : {data.title_prefix(), data.title_midfix(), data.title_postfix()}) {
    auto row = titles ? titles->GetDataById(id) : nullptr;
    if (row) text += Text(row->Name);
  }
  return text;
}

FriendService::Relation FriendService::FindFriendEntry(uint32_t accountId) const {
  for (const auto& entry : friends)
    if (entry->data().account_id() == accountId) return entry;
  return nullptr;
}

FriendService::Relation FriendService::FindApplyEntry(uint32_t accountId) const {
  for (const auto& entry : applies)
    if (entry->data().account_id() == accountId) return entry;
  return nullptr;
}

void FriendService::SortApplies() {
  std::stable_sort(applies.begin(), applies.end(),
                   [](const auto& a, const auto& b) { return a->add_relation_time() > b->add_relation_time(); });
}

void FriendService::RemoveApply(uint32_t accountId) {
  std::erase_if(applies, [accountId](const auto& entry) { return entry->data().account_id() == accountId; });
}

int FriendService::GetFriendRedDot() const {
  auto functions = FunctionService::gi();
  if (!functions || !functions->IsFunctionOpen(FunctionService::FunctionType::Friends)) return FriendRedDotType::None;
  int value = canCollectLikePackage() ? FriendRedDotType::Profile : FriendRedDotType::None;
  for (const auto& entry : friends)
    if (canCollectActivePackage(entry->data().account_id())) {
      value += FriendRedDotType::Friends;
      break;
    }
  if (!applyViewed && !applies.empty()) value += FriendRedDotType::Apply;
  engine::console::Log("reddot state:" + std::to_string(value));
  return value;
}

bool FriendService::canCollectActivePackage(uint32_t uid) const {
  if (recvedActiveNum >= ActiveRewardMax()) return false;
  auto entry = FindFriendEntry(uid);
  return entry && !entry->recv_active_package() && entry->data().today_active();
}

bool FriendService::canCollectAllActivePackage() const {
  if (recvedActiveNum >= ActiveRewardMax()) return false;
  return std::any_of(friends.begin(), friends.end(), [](const auto& entry) {
    return !entry->recv_active_package() && entry->data().today_active();
  });
}

bool FriendService::canCollectLikePackage() const {
  // By sign, not by subtracting: the counters are the server's and may be anything.
  return selfData && selfData->thumb_num() >= nextThumbNum && nextThumbNum > recvedThumbNum;
}

void FriendService::ChangeSortOrder(SortOrder order) {
  if (order == _currentSortOrder) {
    IsSortingIncrease = !IsSortingIncrease;
    return;
  }
  _currentSortOrder = order;
  IsSortingIncrease = GetDefaultOrder(order);
}

int FriendService::CompareInt(int32_t a, int32_t b, bool isIncrease) { return CompareLong(a, b, isIncrease); }

int FriendService::CompareLong(int64_t a, int64_t b, bool isIncrease) {
  const int sign = a < b ? -1 : (b < a ? 1 : 0);
  return isIncrease ? sign : -sign;
}

int FriendService::CompareBool(bool a, bool b, bool isIncrease) { return CompareInt(a, b, isIncrease); }

void FriendService::SortFriendList(SortOrder order, bool isIncrease) {
  const auto lastLogin = [isIncrease](const FriendMsgData& a, const FriendMsgData& b) {
    if (a.is_online() != b.is_online()) return CompareBool(a.is_online(), b.is_online(), isIncrease);
    return CompareLong(a.last_online_time(), b.last_online_time(), isIncrease);
  };
  std::function<int(const Relation&, const Relation&)> compare;
  switch (order) {
    case SortOrder::AddTime:
      compare = [isIncrease](const Relation& a, const Relation& b) {
        return CompareLong(a->add_relation_time(), b->add_relation_time(), isIncrease);
      };
      break;
    case SortOrder::LastLogin:
      compare = [lastLogin](const Relation& a, const Relation& b) { return lastLogin(a->data(), b->data()); };
      break;
    case SortOrder::Level:
      compare = [lastLogin, isIncrease](const Relation& a, const Relation& b) {
        if (a->data().level() != b->data().level()) return CompareInt(a->data().level(), b->data().level(), isIncrease);
        return lastLogin(a->data(), b->data());
      };
      break;
    case SortOrder::activity:
      compare = [lastLogin, isIncrease](const Relation& a, const Relation& b) {
        if (a->data().today_active() != b->data().today_active())
          return CompareBool(a->data().today_active(), b->data().today_active(), isIncrease);
        return lastLogin(a->data(), b->data());
      };
      break;
    default:
      return;
  }
  std::stable_sort(friends.begin(), friends.end(), [&compare](const Relation& a, const Relation& b) {
    return compare(a, b) < 0;
  });
}

std::string FriendService::BuildTimeText(int64_t onLineTime, bool isOnline) {
  if (onLineTime == 0 || isOnline) return Text(2264);
  const int64_t seconds =
      (DateTime::Now().ticks - Utils::ConvertIntDateTime(static_cast<double>(onLineTime)).ticks) / DateTime::TicksPerSecond;
  const int64_t hours = seconds / 3600;
  if (hours == 0) return std::to_string(seconds / 60) + Text(2319);
  if (hours <= 23) return std::to_string(hours) + Text(2316);
  if (hours <= 743) return std::to_string(hours / 24) + Text(2263);
  return std::to_string(hours / 720) + Text(2262);
}

void FriendService::UpdateRedDot() { Messenger::DispatchEvent("FRIENDREDDOTUPDATE", GetFriendRedDot()); }

void FriendService::ViewApplies() {
  applyViewed = true;
  UpdateRedDot();
}

void FriendService::Init() {
  friends.clear();
  applies.clear();
  searchResult.reset();
  selfData.reset();
  recvedThumbNum = nextThumbNum = recvedActiveNum = 0;
  ownTitles.clear();
  wornPrefix = wornMidfix = wornPostfix = 0;
  curBadges.clear();
  ownBadges.clear();
  auto network = NetworkManager::gi();
  if (!network) return;

  network->SendPktWithCallback(LOGIC_MSG_C2L_FRIEND_PERSONAL_DATA_INIT, c2l_friend_personal_data_init(),
                               LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_INIT, NetworkManager::Handler([](TcpClientEventArgs e) {
                                 auto self = FriendService::gi();
                                 l2c_friend_personal_data_init reply;
                                 if (!self || e.hasErrors || !Parse(reply, e, "own profile")) return;
                                 self->selfData = std::make_shared<FriendMsgData>(reply.data());
                                 self->recvedThumbNum = reply.recved_thumb_num();
                                 self->nextThumbNum = reply.next_thumb_num();
                                 self->recvedActiveNum = reply.recved_active_num();
                                 self->UpdateRedDot();
                               }));

  network->SendPktWithMultipleCallback(
      LOGIC_MSG_C2L_FRIEND_INIT, c2l_friend_init(), LOGIC_MSG_L2C_FRIEND_INIT,
      NetworkManager::OnePagedCallback([](bool failed, NetworkManager::Pages pages) {
        auto self = FriendService::gi();
        if (!self) return;
        if (failed) {
          engine::console::Error("FriendService: the friend lists did not load");
          return;
        }
        for (const auto& [index, page] : pages) {
          l2c_friend_init msg;
          if (!Parse(msg, page, "friend list page")) continue;
          for (const auto& entry : msg.friend_data()) {
            auto relation = std::make_shared<FriendRelationMsgData>(entry);
            auto it = std::find_if(self->friends.begin(), self->friends.end(), [&](const auto& held) {
              return held->data().account_id() == entry.data().account_id();
            });
            if (it != self->friends.end()) *it = relation;
            else self->friends.push_back(relation);
          }
          for (const auto& entry : msg.apply_data()) self->applies.push_back(std::make_shared<FriendRelationMsgData>(entry));
        }
        self->SortApplies();
        self->UpdateRedDot();
      }),
      [](const TcpClientEventArgs& e) -> std::pair<int, int> {
        l2c_friend_init msg;
        msg.ParseFromString(e.msg);
        return {msg.page_num(), msg.total_page()};
      });

  network->SendPktWithCallback(LOGIC_MSG_C2L_TITLE_INIT, c2l_title_init(), LOGIC_MSG_L2C_TITLE_INIT,
                               NetworkManager::Handler([](TcpClientEventArgs e) {
                                 auto self = FriendService::gi();
                                 l2c_title_init reply;
                                 if (!self || e.hasErrors || !Parse(reply, e, "title state")) return;
                                 self->ownTitles.assign(reply.own_title_id().begin(), reply.own_title_id().end());
                                 self->wornPrefix = reply.prefix();
                                 self->wornMidfix = reply.midfix();
                                 self->wornPostfix = reply.pofix();
                               }));

  network->SendPktWithCallback(LOGIC_MSG_C2L_BADGE_INIT, c2l_badge_init(), LOGIC_MSG_L2C_BADGE_INIT,
                               NetworkManager::Handler([](TcpClientEventArgs e) {
                                 auto self = FriendService::gi();
                                 l2c_badge_init reply;
                                 if (!self || e.hasErrors || !Parse(reply, e, "badge state")) return;
                                 self->curBadges.assign(reply.cur_badge_ids().begin(), reply.cur_badge_ids().end());
                                 self->ownBadges.assign(reply.own_badge_ids().begin(), reply.own_badge_ids().end());
                                 std::sort(self->curBadges.begin(), self->curBadges.end());
                                 std::sort(self->ownBadges.begin(), self->ownBadges.end());
                               }));

  network->RegisterMsgHandler(LOGIC_MSG_L2C_BADGE_UPD, ENGINE_BIND(this, FriendService::HandleBadgeChange), true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_UNLOCK_TITLE_UPD, ENGINE_BIND(this, FriendService::HandleTitleUnlock), true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_UPD, ENGINE_BIND(this, FriendService::HandleSelfUPD), true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_FRIEND_THUMB_UPD, ENGINE_BIND(this, FriendService::HandleLikeUPD), true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_FRIEND_DATA_UPD, ENGINE_BIND(this, FriendService::HandleFriendUPD), true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_FRIEND_APPLY_UPD, ENGINE_BIND(this, FriendService::HandleApplyUPD), true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_FRIEND_DEL_UPD, ENGINE_BIND(this, FriendService::HandleDeleteUPD), true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_FRIEND_RELATION_UPD, ENGINE_BIND(this, FriendService::HandleNewFriendUPD), true);
}

void FriendService::FindFriend(const std::string& accountText) {
  searchResult.reset();
  uint32_t accountId = 0;
  const char* first = accountText.data();
  const char* last = first + accountText.size();
  auto [ptr, ec] = std::from_chars(first, last, accountId);
  if (first == last || ec != std::errc() || ptr != last) return;  // not an unsigned 32-bit number: nothing sent
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_friend_find req;
  req.set_account_id(accountId);
  network->SendPktWithCallback(LOGIC_MSG_C2L_FRIEND_FIND, req, LOGIC_MSG_L2C_FRIEND_FIND,
                               NetworkManager::Handler([](TcpClientEventArgs e) {
                                 auto self = FriendService::gi();
                                 l2c_friend_find reply;
                                 if (!self || e.hasErrors || !Parse(reply, e, "search result")) return;
                                 if (!reply.has_friend_data()) {
                                   PopupMessageManager::ShowInfo(2290);
                                   return;
                                 }
                                 self->searchResult = std::make_shared<FriendMsgData>(reply.friend_data());
                                 Messenger::DispatchEvent("FINDFRIEND");
                               }));
}

void FriendService::AddFriend(uint32_t accountId) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_friend_add req;
  req.set_account_id(accountId);
  network->SendPktWithCallback(LOGIC_MSG_C2L_FRIEND_ADD, req, LOGIC_MSG_L2C_FRIEND_ADD,
                               NetworkManager::Handler([accountId](TcpClientEventArgs e) {
                                 auto self = FriendService::gi();
                                 l2c_friend_add reply;
                                 if (!self || e.hasErrors || !Parse(reply, e, "friend request answer")) return;
                                 ShowLog(reply.type());
                                 if (reply.type() != ENM_APPLY_FRIEND_ERR_NO_THIS_APPLY) return;
                                 if (!self->FindApplyEntry(accountId)) return;
                                 self->RemoveApply(accountId);
                                 Messenger::DispatchEvent("APPLYREMOVE", accountId);
                               }));
}

void FriendService::DeleteFriend(uint32_t accountId) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_friend_delete req;
  req.set_account_id(accountId);
  network->SendPktWithCallback(LOGIC_MSG_C2L_FRIEND_DELETE, req, LOGIC_MSG_L2C_FRIEND_DELETE,
                               NetworkManager::Handler([accountId](TcpClientEventArgs e) {
                                 auto self = FriendService::gi();
                                 l2c_friend_delete reply;
                                 if (!self || e.hasErrors || !Parse(reply, e, "delete answer")) return;
                                 if (reply.type() == ENM_DEL_FRIEND_SUCCESS) {
                                   std::erase_if(self->friends, [accountId](const auto& entry) {
                                     return entry->data().account_id() == accountId;
                                   });
                                   Messenger::DispatchEvent("FRIENDREMOVE", accountId);
                                 }
                                 ShowLog(reply.type());
                               }));
}

void FriendService::ReplyFriend(uint32_t accountId, bool agree) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_friend_opt_apply req;
  req.set_type(agree ? ENM_FRIEND_APPLY_OPT_AGREE : ENM_FRIEND_APPLY_OPT_IGNORE);
  req.set_account_id(accountId);
  network->SendPktWithCallback(LOGIC_MSG_C2L_FRIEND_OPT_APPLY, req, LOGIC_MSG_L2C_FRIEND_OPT_APPLY,
                               NetworkManager::Handler([accountId](TcpClientEventArgs e) {
                                 auto self = FriendService::gi();
                                 l2c_friend_opt_apply reply;
                                 if (!self || e.hasErrors || !Parse(reply, e, "application answer")) return;
                                 if (reply.type() == ENM_APPLY_FRIEND_OPT_SUCCESS) {
                                   self->RemoveApply(accountId);
                                   Messenger::DispatchEvent("APPLYREMOVE", accountId);
                                 }
                                 ShowLog(reply.type());
                               }));
}

void FriendService::LikeFriend(uint32_t accountId, CallBack<bool> onDone) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_friend_thumb req;
  req.set_account_id(accountId);
  network->SendPktWithCallback(LOGIC_MSG_C2L_FRIEND_THUMB, req, LOGIC_MSG_L2C_FRIEND_THUMB,
                               NetworkManager::Handler([accountId, onDone](TcpClientEventArgs e) {
                                 auto self = FriendService::gi();
                                 l2c_friend_thumb reply;
                                 if (!self || e.hasErrors || !Parse(reply, e, "like answer")) {
                                   if (onDone) onDone(false);
                                   return;
                                 }
                                 ShowLog(reply.type());
                                 const bool liked = reply.type() == ENM_THUMB_FRIEND_SUCCESS;
                                 if (liked)
                                   if (auto entry = self->FindFriendEntry(accountId)) {
                                     entry->set_today_thumb(true);
                                     entry->mutable_data()->set_thumb_num(entry->data().thumb_num() + 1);
                                   }
                                 if (onDone) onDone(liked);
                               }));
}

void FriendService::CollectSinglePackage(uint32_t accountId, CallBack<Rewards> onRewards) {
  CollectPackage(ENM_FRIEND_REQ_TYPE_SINGLE, accountId, std::move(onRewards));
}

void FriendService::CollectAllPackage(CallBack<Rewards> onRewards) {
  CollectPackage(ENM_FRIEND_REQ_TYPE_ALL, 0, std::move(onRewards));
}

void FriendService::CollectPackage(int type, uint32_t accountId, CallBack<Rewards> onRewards) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_friend_req_package req;
  req.set_type(static_cast<FriendReqType>(type));
  req.set_account_id(accountId);
  network->SendPktWithCallback(LOGIC_MSG_C2L_FRIEND_REQ_PACKAGE, req, LOGIC_MSG_L2C_FRIEND_REQ_PACKAGE,
                               NetworkManager::Handler([type, accountId, onRewards](TcpClientEventArgs e) {
                                 auto self = FriendService::gi();
                                 l2c_friend_req_package reply;
                                 if (!self || e.hasErrors || !Parse(reply, e, "package answer")) {
                                   if (onRewards) onRewards({});
                                   return;
                                 }
                                 ShowLog(reply.type());
                                 self->recvedActiveNum = reply.recved_active_num();
                                 for (const auto& entry : self->friends)
                                   if (type == ENM_FRIEND_REQ_TYPE_ALL || entry->data().account_id() == accountId)
                                     entry->set_recv_active_package(true);
                                 self->UpdateRedDot();
                                 if (onRewards) onRewards(Rewards(reply.awards().begin(), reply.awards().end()));
                               }));
}

void FriendService::ChangePersonalData(const std::string& signature, const std::string& background,
                                       CallBack<bool> onDone) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_friend_personal_data_modify req;
  req.set_signature(!signature.empty() || !selfData ? signature : selfData->signature());
  req.set_background(!background.empty() || !selfData ? background : selfData->background());
  const std::string sentSignature = req.signature(), sentBackground = req.background();
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_FRIEND_PERSONAL_DATA_MODIFY, req, LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_MODIFY,
      NetworkManager::Handler([sentSignature, sentBackground, onDone](TcpClientEventArgs e) {
        auto self = FriendService::gi();
        l2c_friend_personal_data_modify reply;
        if (!self || e.hasErrors || !Parse(reply, e, "profile change answer")) {
          if (onDone) onDone(false);
          return;
        }
        ShowLog(reply.type());
        const bool changed = reply.type() == ENM_MODIFY_PERSONAL_DATA_SUCCESS;
        if (changed && self->selfData) {
          self->selfData->set_signature(sentSignature);
          self->selfData->set_background(sentBackground);
        }
        if (onDone) onDone(changed);
      }));
}

void FriendService::CollectLikePackage(CallBack<Rewards> onRewards) {
  auto network = NetworkManager::gi();
  if (!network) return;
  network->SendPktWithCallback(LOGIC_MSG_C2L_FRIEND_THUMB_PACKAGE_REQ, c2l_friend_thumb_package_req(),
                               LOGIC_MSG_L2C_FRIEND_THUMB_PACKAGE_REQ, NetworkManager::Handler([onRewards](TcpClientEventArgs e) {
                                 auto self = FriendService::gi();
                                 l2c_friend_thumb_package_req reply;
                                 if (!self || e.hasErrors || !Parse(reply, e, "like package answer")) {
                                   if (onRewards) onRewards({});
                                   return;
                                 }
                                 ShowLog(reply.type());
                                 self->nextThumbNum = reply.next_thumb_num();
                                 self->UpdateRedDot();
                                 Rewards rewards;
                                 if (reply.type() == ENM_REQ_FRIEND_THUMB_PACKAGE_SUCCESS)
                                   rewards.assign(reply.awards().begin(), reply.awards().end());
                                 if (onRewards) onRewards(std::move(rewards));
                               }));
}

void FriendService::ChangeTitle(int prefix, int midfix, int postfix, CallBack<bool> onDone) {
  if (prefix == wornPrefix && midfix == wornMidfix && postfix == wornPostfix) return;
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_change_title req;
  req.set_prefix(prefix);
  req.set_midfix(midfix);
  req.set_pofix(postfix);
  network->SendPktWithCallback(LOGIC_MSG_C2L_CHANGE_TITLE, req, LOGIC_MSG_L2C_CHANGE_TITLE,
                               NetworkManager::Handler([prefix, midfix, postfix, onDone](TcpClientEventArgs e) {
                                 auto self = FriendService::gi();
                                 l2c_change_title reply;
                                 if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) {
                                   engine::console::Error("change title network error");
                                   if (onDone) onDone(false);
                                   return;
                                 }
                                 switch (reply.ret()) {
                                   case TITLE_CHANGE_SUCCESS:
                                     PopupMessageManager::ShowInfo(2343);
                                     self->wornPrefix = prefix;
                                     self->wornMidfix = midfix;
                                     self->wornPostfix = postfix;
                                     break;
                                   case TITLE_CHANGE_ERR_NO_PREFIX:
                                   case TITLE_CHANGE_ERR_NO_POFIX:
                                   case TITLE_CHANGE_ERR_NO_MIDFIX:
                                     PopupMessageManager::ShowInfo(2344);
                                     break;
                                   default:
                                     break;
                                 }
                                 if (onDone) onDone(reply.ret() == TITLE_CHANGE_SUCCESS);
                               }));
}

void FriendService::ChangeBadge(std::vector<int> badges, CallBack<bool> onDone) {
  std::sort(badges.begin(), badges.end());
  if (badges.size() == curBadges.size() &&
      std::all_of(curBadges.begin(), curBadges.end(),
                  [&](int shown) { return std::find(badges.begin(), badges.end(), shown) != badges.end(); })) {
    if (onDone) onDone(true);
    return;
  }
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_badge_changed req;
  for (int badge : badges) req.add_changed_ids(badge);
  network->SendPktWithCallback(LOGIC_MSG_C2L_BADGE_CHANGED, req, LOGIC_MSG_L2C_BADGE_CHANGED,
                               NetworkManager::Handler([badges, onDone](TcpClientEventArgs e) {
                                 auto self = FriendService::gi();
                                 l2c_badge_changed reply;
                                 if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) {
                                   engine::console::Error("badge change network error");
                                   if (onDone) onDone(false);
                                   return;
                                 }
                                 if (reply.result()) self->curBadges = badges;
                                 else PopupMessageManager::ShowInfo(std::string("网络错误"));
                                 if (onDone) onDone(reply.result());
                               }));
}

void FriendService::HandleFriendUPD(TcpClientEventArgs e) {
  l2c_friend_data_upd msg;
  if (!Parse(msg, e, "friend profile")) return;
  if (!msg.has_friend_data()) {
    engine::console::Error("FriendService: a friend profile push without its record skipped");
    return;
  }
  if (auto entry = FindFriendEntry(msg.friend_data().account_id())) {
    *entry->mutable_data() = msg.friend_data();
  } else {
    engine::console::Log("找不到好友：" + std::to_string(msg.friend_data().account_id()));
  }
  Messenger::DispatchEvent("FRIENDUPDATE");
  UpdateRedDot();
}

void FriendService::HandleApplyUPD(TcpClientEventArgs e) {
  l2c_friend_apply_upd msg;
  if (!Parse(msg, e, "application")) return;
  if (!msg.has_data() || !msg.data().has_data()) {
    engine::console::Error("FriendService: an application push without its record skipped");
    return;
  }
  if (auto entry = FindApplyEntry(msg.data().data().account_id())) {
    *entry->mutable_data() = msg.data().data();
  } else {
    applies.push_back(std::make_shared<FriendRelationMsgData>(msg.data()));
    applyViewed = false;
  }
  SortApplies();
  Messenger::DispatchEvent("APPLYUPDATE");
  UpdateRedDot();
}

void FriendService::HandleDeleteUPD(TcpClientEventArgs e) {
  l2c_friend_del_upd msg;
  if (!Parse(msg, e, "friendship end")) return;
  const uint32_t accountId = msg.account_id();
  std::erase_if(friends, [accountId](const auto& entry) { return entry->data().account_id() == accountId; });
  Messenger::DispatchEvent("FRIENDREMOVE", accountId);
}

void FriendService::HandleNewFriendUPD(TcpClientEventArgs e) {
  l2c_friend_relation_upd msg;
  if (!Parse(msg, e, "new friend")) return;
  if (!msg.has_data() || !msg.data().has_data()) {
    engine::console::Error("FriendService: a new-friend push without its record skipped");
    return;
  }
  if (FindFriendEntry(msg.data().data().account_id())) {
    engine::console::Error("该好友已经存在：" + std::to_string(msg.data().data().account_id()));
  } else {
    friends.push_back(std::make_shared<FriendRelationMsgData>(msg.data()));
  }
  Messenger::DispatchEvent("FRIENDUPDATE");
  UpdateRedDot();
}

void FriendService::HandleBadgeChange(TcpClientEventArgs e) {
  l2c_badge_upd msg;
  if (!Parse(msg, e, "badge")) return;
  InsertSorted(ownBadges, msg.id());
  auto badges = BadgeDB::gi();
  auto row = badges ? badges->GetDataById(msg.id()) : nullptr;
  PopupMessageManager::ShowInfo(Replaced(Text(2699), "<p1>", row ? Text(row->Name) : std::string()));
}

void FriendService::HandleTitleUnlock(TcpClientEventArgs e) {
  l2c_unlock_title_upd msg;
  if (!Parse(msg, e, "title unlock")) return;
  auto titles = TitleDB::gi();
  auto row = titles ? titles->GetDataById(msg.title_id()) : nullptr;
  if (!row) {
    engine::console::Error("解锁了不存在的称号，id:" + std::to_string(msg.title_id()));
    return;
  }
  if (std::find(ownTitles.begin(), ownTitles.end(), msg.title_id()) == ownTitles.end()) ownTitles.push_back(msg.title_id());
  auto functions = FunctionService::gi();
  if (!functions || !functions->IsFunctionOpen(kTitleFunction)) return;
  const int kind = row->Type == 1 ? 2347 : row->Type == 3 ? 2348 : row->Type == 2 ? 2349 : 0;
  std::string tip = Replaced(Text(2345), "<p1>", kind ? Text(kind) : std::string());
  PopupMessageManager::ShowInfo(Replaced(tip, "<p2>", Text(row->Name)));
}

void FriendService::HandleSelfUPD(TcpClientEventArgs e) {
  l2c_friend_personal_data_upd msg;
  if (!Parse(msg, e, "own profile")) return;
  if (!msg.has_data()) {
    engine::console::Error("FriendService: an own-profile push without its record skipped");
    return;
  }
  selfData = std::make_shared<FriendMsgData>(msg.data());
  UpdateRedDot();
}

void FriendService::HandleLikeUPD(TcpClientEventArgs e) {
  (void)e;  // an empty body still counts one like
  if (selfData) selfData->set_thumb_num(selfData->thumb_num() + 1);
  UpdateRedDot();
}

}  // namespace varel::game
