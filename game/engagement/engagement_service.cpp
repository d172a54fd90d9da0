/*
 * Carries the dating system's traffic with the server: requests go out through the network
 * manager, and answers are written into the dates manager, passed to callbacks or announced as
 * messenger events. InitializeData starts a login's loading, in which each role's answer triggers
 * the request for the next role. A date's run goes from its start, which saves the favourability
 * values and empties the per-date gift lists, through its gifts to the end report. The claim gate
 * holds back repeated starts, choice unlocks and fate claims. Callbacks that need the service or
 * the manager fetch them again when the answer arrives, as either may be gone by then.
 */
#include "game/engagement/engagement_service.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "config/tables/character_tables.h"
#include "config/tables/engagement_tables.h"
#include "core/messenger.h"
#include "frame/items/resource.h"
#include "engine/base/log.h"
#include "game/characters/character_service.h"
#include "game/engagement/engagement_fate_info.h"
#include "game/engagement/engagement_joins.h"
#include "game/engagement/engagement_manager.h"
#include "game/items/inventory_service.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

// The key carries no date, so while one start awaits its answer a start of any other date is held
// back too.
constexpr const char* kStartKey = "start";

// Whole numbers of a table text, split at any of the separators; pieces that are no number are skipped.
std::vector<int> Numbers(const std::string& text, const char* separators) {
  std::vector<int> out;
  size_t start = 0;
  // The bound includes text.size() so that the piece after the last separator is read; the step to
  // end + 1 then ends the loop. With "_", the text "4_120_7" gives {4, 120, 7}.
  while (start <= text.size()) {
    size_t end = text.find_first_of(separators, start);
    if (end == std::string::npos) end = text.size();
    int value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // A piece counts only if it is not empty, fits an int and is consumed to its end: "4__7" gives
    // {4, 7}, and "12a" gives nothing. Skipped pieces leave no gap, so positions in the result
    // count readable numbers only.
    if (first != last && ec == std::errc() && ptr == last) out.push_back(value);
    start = end + 1;
  }
  return out;
}

// Keeps the first occurrence of each value and the order they came in: {3, 1, 3} becomes {3, 1}.
// The search is linear for each value, which suits short node lists.
template <class Repeated>
std::vector<int> Distinct(const Repeated& values) {
  std::vector<int> out;
  for (int value : values)
    if (std::find(out.begin(), out.end(), value) == out.end()) out.push_back(value);
  return out;
}

}  // namespace

// The manager is cleared and set up before anything is requested, since the answers below write
// into it.
void EngagementService::InitializeData() {
  if (auto manager = EngagementManager::gi()) {
    manager->ClearData();
    manager->InitData();
  }
  fateReardIds.clear();
  rolesLoaded = 0;
  auto network = NetworkManager::gi();
  if (!network) return;
  // Registered before the requests go out, so a date pushed during loading already finds its
  // handler.
  network->RegisterMsgHandler(LOGIC_MSG_L2C_ENGAGEMENT_UPD, ENGINE_BIND(this, EngagementService::UnlockNewEngagement), true);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_DESTINY_REWARD_STATUS, c2l_destiny_reward_status(), LOGIC_MSG_L2C_DESTINY_REWARD_STATUS,
      NetworkManager::Handler([](TcpClientEventArgs e) {
        auto self = EngagementService::gi();
        if (!self) return;
        auto manager = EngagementManager::gi();
        l2c_destiny_reward_status reply;
        // An error's body must not be read as claimed fates.
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("EngagementService: the fate status did not load");
          // Without a known claim list no fate can be given a correct reward state, so the map is
          // left empty instead of being built from a guess.
          if (manager) manager->fates = {};
          return;
        }
        engine::console::Log("LogicMsgC2LDestinyReward:" + reply.ShortDebugString());
        self->fateReardIds.assign(reply.id().begin(), reply.id().end());
        // The fates are built here and not at the start, because each one is constructed with the
        // list of claimed ids.
        if (manager) manager->InitEnagementFateInfos(self->fateReardIds);
      }));
  if (auto manager = EngagementManager::gi()) manager->UpdateCgLists();
  // The callee asks for the role after its argument, so passing one less makes kFirstRole the
  // first one requested.
  RequestAllEngagentData(kFirstRole - 1);
}

// Each call requests one role, and that request's callback calls again with the role just done.
// Starting from 1 it asks for roles 2 to 8; the call with 8 finds 9 equal to ROLE_MAX and only
// announces. Sending the roles one by one rests on RequesRoleEngagement running its callback after
// a failure as well, or the chain would stop there.
void EngagementService::RequestAllEngagentData(int roleID) {
  const int next = roleID + 1;
  if (next < ROLE_MAX)
    RequesRoleEngagement(next, CallBack<>([next] {
                           if (auto self = EngagementService::gi()) self->RequestAllEngagentData(next);
                         }));
  Messenger::DispatchEvent("ENGAGEMENT_UPDATE");
}

// The callback runs once all pages have been handled, or at once on failure. It does not run
// without a network or when the service is gone by the time of the answer.
void EngagementService::RequesRoleEngagement(int role, CallBack<> callBack) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_engagement_init req;
  req.set_role(role);
  network->SendPktWithMultipleCallback(
      LOGIC_MSG_C2L_ENGAGEMENT_INIT, req, LOGIC_MSG_L2C_ENGAGEMENT_INIT,
      NetworkManager::OnePagedCallback([role, callBack](bool failed, NetworkManager::Pages pages) {
        auto self = EngagementService::gi();
        if (!self) return;
        if (failed) {
          // One role's failure must not leave the roles after it unloaded for the whole session.
          engine::console::Error("EngagementService: the dates of role " + std::to_string(role) + " did not load");
          if (callBack) callBack();
          return;
        }
        for (const auto& [index, page] : pages) {
          l2c_engagement_init msg;
          if (!msg.ParseFromString(page.msg)) {
            engine::console::Error("EngagementService: an unreadable date page skipped");
            // Only this page is lost; the role's other pages are still written and the role counts
            // as loaded.
            continue;
          }
          UpdateEngagements(msg.engagement());
        }
        self->rolesLoaded = role;
        if (callBack) callBack();
      }),
      [](const TcpClientEventArgs& e) -> std::pair<int, int> {
        // Gives the network manager this page's number and the total, both read from the page's
        // own body.
        l2c_engagement_init msg;
        msg.ParseFromString(e.msg);
        return {msg.page_num(), msg.total_page()};
      });
}

UnLocksEngagement EngagementService::UpdateEngagements(const l2c_engagement_upd& record) {
  UnLocksEngagement converted;
  converted.ID = record.id();
  converted.state = record.state();
  converted.unLockTime = record.unlock_time();
  // The server may repeat a node within a record; keeping each value once holds the manager's
  // lists free of duplicates.
  converted.finishNodes = Distinct(record.nodes());
  converted.unlocknodes = Distinct(record.unlock_nodes());
  return converted;
}

// The whole page is converted first and then handed to the manager in a single SetEngagement call.
void EngagementService::UpdateEngagements(const google::protobuf::RepeatedPtrField<l2c_engagement_upd>& list) {
  std::vector<UnLocksEngagement> records;
  for (const auto& record : list) records.push_back(UpdateEngagements(record));
  if (auto manager = EngagementManager::gi()) manager->SetEngagement(records);
}

// Handles the server's push for a single date, which is also how the answer to AskUnlockFromItem
// arrives. The manager is updated before the events go out, so listeners that read it see the new
// state.
void EngagementService::UnlockNewEngagement(TcpClientEventArgs e) {
  l2c_engagement_upd msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("EngagementService: an unreadable date push dropped");
    return;
  }
  engine::console::Log("UnlockNewEngagement:" + msg.ShortDebugString());
  auto manager = EngagementManager::gi();
  // The manager's entry of the date is the one place its server state is kept.
  if (manager) manager->SetEngagement({UpdateEngagements(msg)});
  // A date the tables do not know is announced to nobody.
  auto table = EngagementDB::gi();
  // Only a record in state ENGA_NULL counts as newly unlocked. Any other state has been stored
  // above and is not announced.
  if (msg.state() != ENGA_NULL || !table || !table->GetDataById(msg.id())) return;
  Messenger::DispatchEvent("ENGAGEMENT_UPDATEUNLOCK", msg.id());
  Messenger::DispatchEvent("ENGAGEMENT_UPDATE");
}

// Only sends the request. Nothing changes locally until the server pushes the date to
// UnlockNewEngagement.
void EngagementService::AskUnlockFromItem(int dateId) {
  auto table = EngagementDB::gi();
  auto row = table ? table->GetDataById(dateId) : nullptr;
  if (!row) {
    engine::console::Error("找不到ID为" + std::to_string(dateId) + "的配置");
    return;
  }
  // The second number is the item and the third its count: a cost of "1_5001_3" asks to spend 3 of
  // item 5001. The first number is required but not sent, as the element type is set to item
  // below.
  const auto cost = Numbers(row->ItemCost, "_");
  if (cost.size() < 3) {
    engine::console::Error("EngagementService: date " + std::to_string(dateId) + " has no readable unlock cost \"" +
                           row->ItemCost + "\"");
    return;
  }
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_engagement_unlock msg;
  msg.set_id(dateId);
  msg.mutable_ele()->set_etype(GAME_ELE_T_ITEM);
  msg.mutable_ele()->set_nid(cost[1]);
  msg.mutable_ele()->set_ncount(cost[2]);
  network->SendPkt(LOGIC_MSG_C2L_ENGAGEMENT_UNLOCK, msg);
}

void EngagementService::StartEngagement(int dateId, CallBack<> onStart) {
  auto network = NetworkManager::gi();
  // The network is tested first on purpose: a key entered without a request going out would have
  // no answer to release it, and later starts would be held back.
  if (!network || !requests.Enter(kStartKey)) return;
  engine::console::Log("StartEngagement:" + std::to_string(dateId));
  auto table = EngagementDB::gi();
  if (auto row = table ? table->GetDataById(dateId) : nullptr)
    if (auto characters = CharacterService::gi()) {
      // Taken before the request, while the values are still those from before the date; the
      // settlement window is later given them as its starting point.
      oldFavorabilityLevel = characters->GetFavorabilityLevelByCharacterId(row->RoleId);
      oldFavorabilityExp = characters->GetFavorabilityExpByCharacterId(row->RoleId);
    }
  // Forces the next RequesSendGiftsList to build the list anew from the inventory as it is then.
  curStorySendGiftsList = nullptr;
  curStoryRecieveGiftsList.clear();
  c2l_start_engagement req;
  req.set_engagement_id(dateId);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_START_ENGAGEMENT, req, LOGIC_MSG_L2C_START_ENGAGEMENT,
      NetworkManager::Handler(requests.Answered(kStartKey, [onStart](TcpClientEventArgs e) {
        engine::console::Log("LogicMsgID.LogicMsgC2LStartEngagement");
        // onStart runs only for an answer that is free of errors, parses and carries a true
        // result; otherwise the story does not begin.
        if (e.hasErrors) return;
        l2c_start_engagement reply;
        if (!reply.ParseFromString(e.msg) || !reply.result()) {
          engine::console::Error("非法操作");
          return;
        }
        if (onStart) onStart();
      })));
}

// Builds the end report from three sources: the nodes reached, the choices excluded by them and
// the gifts sent. Then it forwards the answer to exactly one of the two callbacks. Without a
// network neither runs.
void EngagementService::RequesStoryAccountReward(int dateId, int finishCount, const std::vector<PlayedNode>& played,
                                                 CallBack<std::shared_ptr<l2c_ends_engagement>> onSettled,
                                                 CallBack<> onFailed) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_ends_engagement req;
  req.set_engagement_id(dateId);
  req.set_finish_count(finishCount);
  // The nodes already stored for the date come first, then those read in this run that are not yet
  // among them. Stored {1, 2} and played 2, 0, 3 give {1, 2, 3}; marks of 0 or less are left out.
  std::vector<uint32_t> chosen;
  if (auto manager = EngagementManager::gi())
    if (auto info = manager->GetInfo(dateId))
      for (int mark : info->SerData->nodeList) chosen.push_back(static_cast<uint32_t>(mark));
  for (const auto& node : played) {
    if (node.mark <= 0) continue;
    const auto mark = static_cast<uint32_t>(node.mark);
    if (std::find(chosen.begin(), chosen.end(), mark) == chosen.end()) chosen.push_back(mark);
  }
  for (uint32_t mark : chosen) req.add_choosed_nodes(mark);
  // Exclusions are grouped by the date they belong to, each mark once per group. The pairs (10,
  // 4), (10, 5), (11, 4), (10, 4) become a group for 10 with {4, 5} and one for 11 with {4}.
  for (const auto& node : played)
    for (const auto& excluded : node.excluded) {
      MutexNode* group = nullptr;
      for (auto& existing : *req.mutable_mutex_nodes())
        if (existing.id() == excluded.dateId) group = &existing;
      if (!group) {
        group = req.add_mutex_nodes();
        group->set_type(MUTEX_NODE_TYPE_ENGAGEMENT);
        group->set_id(excluded.dateId);
      }
      if (std::find(group->nodes().begin(), group->nodes().end(), excluded.mark) == group->nodes().end())
        group->add_nodes(excluded.mark);
    }
  if (auto manager = EngagementManager::gi(); manager && manager->curSendGiftResource) {
    // One entry per gift given. No frame holds more entries than its body has bytes, so the walk stops past
    // that whatever count was given: the network manager then refuses the message as too large.
    int entries = 0;
    // A record with Amount 3 becomes three entries of count 1. The entry counter runs on across
    // all records, so the limit applies to the whole message and not to each item.
    for (const auto& res : *manager->curSendGiftResource)
      for (int i = 0; res && i < res->Amount && entries <= GameMessage::max_body_length; ++i, ++entries) {
        auto* gift = req.add_gifts();
        gift->set_id(res->id);
        gift->set_count(1);
      }
    // The gifts are in the request by now; clearing the record keeps a later report from counting
    // them again.
    manager->curSendGiftResource->clear();
  }
  // A message whose envelope would pass the frame limit is refused by the network manager before it goes
  // out; it answers with the error flag, which lands on the failure path below.
  network->SendPktWithCallback(LOGIC_MSG_C2L_ENDS_ENGAGEMENT, req, LOGIC_MSG_L2C_ENDS_ENGAGEMENT,
                               NetworkManager::Handler([onSettled, onFailed](TcpClientEventArgs e) {
                                 auto reply = std::make_shared<l2c_ends_engagement>();
                                 if (e.hasErrors || !reply->ParseFromString(e.msg)) {
                                   engine::console::Error("EngagementService: the date's settlement did not come");
                                   if (onFailed) onFailed();
                                   return;
                                 }
                                 if (onSettled) onSettled(reply);
                               }));
}

// Answers directly, before this method returns, from a list cached for the current date. The list
// passed on is null when there is none cached and no giftsList join to build it.
void EngagementService::RequesSendGiftsList(CallBack<std::shared_ptr<StorySendGiftsList>> data) {
  if (!curStorySendGiftsList && EngagementJoins::Get().giftsList)
    curStorySendGiftsList = EngagementJoins::Get().giftsList(InventoryService::GetItemWithType(8));
  if (data) data(curStorySendGiftsList);
}

// Role and date are taken from the manager's current selection at the moment of sending.
void EngagementService::RequesRecieveGift(std::shared_ptr<Resource> res, int amount) {
  auto network = NetworkManager::gi();
  auto manager = EngagementManager::gi();
  if (!network || !manager || !res || amount <= 0) return;
  c2l_engagement_present req;
  req.set_engagement_id(manager->SelectEngagementID);
  req.set_charater_id(manager->SelectRoleID);
  req.set_item_id(res->id);
  req.set_item_cnts(amount);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_ENGAGEMENT_PRESENT, req, LOGIC_MSG_L2C_RETURN_PRESENT,
      NetworkManager::Handler([res, amount](TcpClientEventArgs e) {
        auto self = EngagementService::gi();
        if (!self) return;
        auto reply = std::make_shared<l2c_return_present>();
        if (e.hasErrors || !reply->ParseFromString(e.msg)) {
          // The server kept nothing: the end report must not claim it, and the window still moves on to
          // the settlement.
          engine::console::Error("非法操作");
          if (auto manager = EngagementManager::gi(); manager && manager->curSendGiftResource) {
            auto& sent = *manager->curSendGiftResource;
            // Takes back only this gift's amount, so earlier gifts of the same item stay in the
            // record: after two gifts of 2, a failure of the second leaves 2, while a failed
            // single gift brings it to 0 and removes it. The entry is matched by pointer, so one
            // no longer in the list is simply not found.
            res->Amount -= amount;
            if (res->Amount < 1) sent.erase(std::remove(sent.begin(), sent.end(), res), sent.end());
          }
          // The empty values keep the argument types of the success event below, so the same
          // listeners receive both; a null reply marks the failure.
          Messenger::DispatchEvent("ENGAGEMENT_SENDGIFT", std::shared_ptr<Resource>(),
                                   std::shared_ptr<l2c_return_present>(), std::vector<std::shared_ptr<Resource>>());
          return;
        }
        engine::console::Log("RequesRecieveGift" + reply->ShortDebugString());
        std::vector<std::shared_ptr<Resource>> received;
        for (auto& gift : Resource::GetResource(reply->rewards())) {
          if (!gift) continue;
          received.push_back(gift);
          // The date's running list gets its own copy, so whatever a listener does to the objects
          // in the event does not alter it.
          self->curStoryRecieveGiftsList.push_back(std::make_shared<Resource>(gift->Type, gift->Amount, gift->id));
        }
        Messenger::DispatchEvent("ENGAGEMENT_SENDGIFT", res, reply, received);
      }));
}

void EngagementService::AskUnlockStoryChoice(int dateId, int nodeMark, CallBack<> onUnlocked) {
  auto network = NetworkManager::gi();
  // Date and node are both in the key, so different choices can be asked for at the same time
  // while a repeat of the same one is held back.
  const std::string key = "choice:" + std::to_string(dateId) + ":" + std::to_string(nodeMark);
  if (!network || !requests.Enter(key)) return;
  engine::console::Log(std::to_string(dateId) + ":" + std::to_string(nodeMark));
  c2l_unlock_engagement_node req;
  req.set_engagement_id(dateId);
  req.set_node_id(nodeMark);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_UNLOCK_ENGAGEMENT_NODE, req, LOGIC_MSG_L2C_UNLOCK_ENGAGEMENT_NODE,
      NetworkManager::Handler(requests.Answered(key, [dateId, nodeMark, onUnlocked](TcpClientEventArgs e) {
        auto self = EngagementService::gi();
        if (!self || e.hasErrors) return;
        l2c_unlock_engagement_node reply;
        if (!reply.ParseFromString(e.msg)) {
          engine::console::Error("非法操作");
          return;
        }
        engine::console::Log("AskUnlockStoryChoice" + reply.ShortDebugString());
        // Codes 0 and 1 both go on as unlocked; anything higher stops here without a callback or
        // event.
        if (reply.retcode() > 1) return;
        // The manager is updated first, so that the join, the callback and the event's listeners
        // all find the node unlocked when they look.
        if (auto manager = EngagementManager::gi()) manager->UpdateUnlockNodeList(nodeMark, dateId);
        if (auto& choiceUnlocked = EngagementJoins::Get().choiceUnlocked) choiceUnlocked(nodeMark);
        if (onUnlocked) onUnlocked();
        Messenger::DispatchEvent("ENGAGEMENT_UNLOCKCHOICE", nodeMark);
      })));
}

// A claim needs the fate to be in the CanGet state and no claim for the same fate to be waiting
// for its answer.
void EngagementService::AskGetDateFateReward(std::shared_ptr<EngagementFateInfo> info, CallBack<> callBack) {
  if (!info) return;
  if (info->rewardStage() != EngagementFateInfo::RewardState::CanGet) {
    engine::console::Error("EngagementService: fate " + std::to_string(info->id) + " cannot be claimed now");
    return;
  }
  auto network = NetworkManager::gi();
  const std::string key = "fate:" + std::to_string(info->id);
  if (!network || !requests.Enter(key)) return;
  engine::console::Log("fateID:" + std::to_string(info->id));
  c2l_destiny_reward req;
  req.set_id(info->id);
  network->SendPktWithCallback(LOGIC_MSG_C2L_DESTINY_REWARD, req, LOGIC_MSG_L2C_DESTINY_REWARD,
                               NetworkManager::Handler(requests.Answered(key, [info, callBack](TcpClientEventArgs e) {
                                 l2c_destiny_reward reply;
                                 // The error flag first: an error's body may read as a granted claim.
                                 if (e.hasErrors || !reply.ParseFromString(e.msg)) {
                                   engine::console::Error("错误的协议数据");
                                   return;
                                 }
                                 engine::console::Log("AskGetDateFateReward" + reply.ShortDebugString());
                                 if (!reply.result()) {
                                   engine::console::Error("领取失败");
                                   return;
                                 }
                                 // Set before the popup and the callback, so anything they refresh
                                 // shows the reward as taken, and another claim of this fate is
                                 // turned away by the state check.
                                 info->rewardStage(EngagementFateInfo::RewardState::HaveGot);
                                 std::vector<std::shared_ptr<Resource>> granted;
                                 for (const auto& ele : reply.reward())
                                   granted.push_back(std::make_shared<Resource>(static_cast<ResourceType>(ele.etype()),
                                                                                ele.ncount(), ele.nid()));
                                 // A granted claim without rewards shows no popup but still runs
                                 // the callback.
                                 if (!granted.empty()) PopupMessageManager::ShowInfo(PanelType::RewardPanel, {granted});
                                 if (callBack) callBack();
                               })));
}

// Subtracts whole levels from the total until the rest no longer fills one. With levels needing
// 100, 200 and 300, a total of 250 gives 150, and a total of exactly 100 gives 0 because the first
// level is just full.
int EngagementService::ExpWithinLevel(int totalExp) {
  auto table = FavorabilityExpDB::gi();
  if (!table) return 0;
  // Works on a copy of the row pointers, so sorting by level leaves the table's own order alone.
  std::vector<std::shared_ptr<FavorabilityExpModel>> rows(table->GetAllData().begin(), table->GetAllData().end());
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->Level < b->Level; });
  // The running sum is 64 bits wide so that adding up many levels cannot overflow an int.
  int64_t before = 0;
  for (const auto& row : rows) {
    if (before + row->Exp > totalExp) return static_cast<int>(totalExp - before);
    before += row->Exp;
  }
  // The total reaches or passes the sum of all levels, so there is no unfinished level to show
  // progress in.
  return 0;
}

}  // namespace varel::game
