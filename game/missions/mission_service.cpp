/*
 * Keeps the player's tasks in step with the server, works out the red dots and sends the reward
 * claims. Load replies and pushed updates land in the view model's statusList,
 * collectedActiveRewards and activeValueDic; in the last two, key 0 is the daily activeness and
 * other keys are activity ids. UpdateModel is a separate step that turns the records into three
 * sorted cell lists, and the claim-all methods pick their task ids from those lists. Claim replies
 * show rewards but do not touch the records; the pushed updates do. Init loads the texts used by
 * the count-down strings, so it has to run before they are built.
 */
#include "game/missions/mission_service.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "config/level_walk.h"
#include "config/tables/mission_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "frame/items/resource.h"
#include "game/missions/reward_rows.h"
#include "game/activities/activity_state_service.h"
#include "game/missions/achievement_service.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using Elements = std::vector<PTGameElement>;
// Reward row types whose amounts go into a cell's reward_1 and reward_2 instead of its item slot.
constexpr int kCoin = 3, kProtagonistExp = 11;
// Text table ids of the day suffix and the count-down prefix, read once in MissionService::Init.
constexpr int kDayText = 278, kPrefixText = 279;

// A missing table or row gives an empty string, so a gap in the text config leaves a blank label
// instead of a crash.
std::string Text(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->Text : std::string();
}


// Null when either the table or the row is missing; callers test for both with one check.
std::shared_ptr<DailyQuestModel> QuestRow(int id) {
  auto table = DailyQuestDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

// Rounded down to whole seconds, so that the difference of two readings in the count-down is a
// whole number too.
int64_t WholeSeconds() { return static_cast<int64_t>(std::floor(engine::Time::unscaledTime())); }

void ShowRewards(const Elements& rewards) {
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(rewards)});
}
// Needs no more than begin and end from the source, so it takes protobuf repeated fields as well
// as vectors.
template <class Out, class List>
void Append(Out& out, const List& list) {
  out.insert(out.end(), list.begin(), list.end());
}

// Sends one request; `onReply` gets the parsed reply, or null after an error.
template <class Reply>
void Ask(int proto, const google::protobuf::Message& request, int replyProto, const char* refused,
         std::function<void(const Reply*)> onReply) {
  auto network = NetworkManager::gi();
  // Here the null answer comes before Ask returns, not later from the network. Whatever onReply
  // uses must therefore be complete before the call; the claim-all methods fill in join->done
  // first for this reason.
  if (!network) {
    engine::console::Error(std::string("MissionService: no network manager; ") + refused);
    onReply(nullptr);
    return;
  }
  // The handler keeps `refused` as a bare pointer until the reply comes, so callers must pass text
  // that lives that long, such as a string literal.
  network->SendPktWithCallback(proto, request, replyProto,
                               NetworkManager::Handler([refused, onReply](TcpClientEventArgs args) {
                                 Reply reply;
                                 // A transport error and a body that does not parse are treated
                                 // alike: one log line, then null to the caller.
                                 if (args.hasErrors || !reply.ParseFromString(args.msg)) {
                                   engine::console::Error(refused);
                                   onReply(nullptr);
                                   return;
                                 }
                                 onReply(&reply);
                               }));
}

// The two replies of a claim-all, shown as one panel once both are in, in request order whichever comes
// first. The panel needs at least one reply without error.
struct Join {
  // The two lists stay apart until Settle joins them; appending straight to one list would put the
  // rewards in order of arrival.
  Elements tasks, active;
  bool tasksIn = false, activeIn = false, anyReply = false;
  CallBack<> done;
  // Runs after each reply and returns early on the first. If the activeness reply brings B and the
  // task reply then brings A, the second call shows A, B. `done` runs after failures as well, so
  // the claim key and the caller's callback get their answer even when no panel opens.
  void Settle() {
    if (!tasksIn || !activeIn) return;
    Elements all = tasks;
    Append(all, active);
    if (anyReply) ShowRewards(all);
    if (done) done();
  }
};

}  // namespace

namespace ui {

// Update has to come first because it sets Id, by which the config row is looked up. The record's
// own type picks the table; the `type` argument is just the list number, 1 to 3.
MissionItemRendererModel::MissionItemRendererModel(const MissionStatus& status, int type) {
  Update(status, type);
  if (status.type == MissionStatus::kActivity) SetActivityBaseData(Id);
  else SetMissionBaseData(Id);
}

// Copies the server-driven fields only. Title, icon, rewards and sort key come from config and
// stay as the constructor set them, which lets UpdateModel refresh an existing cell cheaply.
void MissionItemRendererModel::Update(const MissionStatus& s, int type) {
  Id = s.Id;
  progress = s.progress;
  total = s.total;
  missionType = type;
  time = s.remainTime;
  status = s.status;
}

// Splits the reward group over the cell's slots. Rows of coin 100, experience 20, item A and item
// B give reward_1 = 100, reward_2 = 20, reward = B and isNeedRewardDetail = true, as one item slot
// cannot show both items.
void MissionItemRendererModel::SetMissionBaseData(int id) {
  // The loop reads a non-null reward as "an item was already found", so a leftover value would
  // switch on the detail flag for a single item.
  reward = nullptr;
  auto row = QuestRow(id);
  if (!row) return;  // the rebuild lists no task without a row
  title = Text(row->Name);
  desc = Text(row->Desc);
  iconId = row->Icon;
  guide = row->Guide;
  sort = row->Id;
  auto rewards = RewardRowsOfGroup(row->Reward);
  for (const auto& r : rewards) {
    if (r->Type == kCoin) {
      reward_1 = r->Num;
    } else if (r->Type == kProtagonistExp) {
      reward_2 = r->Num;
    } else {
      // Reached with a second item: the later row takes the slot and the flag tells the cell that
      // there is more to list.
      if (reward) isNeedRewardDetail = true;
      reward = r;
    }
  }
  // With nothing but coin or experience in the group, the first row fills the item slot, so it
  // stays empty only for an empty group.
  if (!reward && !rewards.empty()) reward = rewards.front();
  activityValue = row->ActiveValue;
}

// Unlike a daily or weekly task, an activity task shows its first two reward rows as they stand,
// without sorting them by type. Either slot is null when the group is too short.
void MissionItemRendererModel::SetActivityBaseData(int id) {
  auto table = TaskClassActivityDB::gi();
  auto row = table ? table->GetDataById(id) : nullptr;
  if (!row) return;
  title = Text(row->Desc);
  iconId = row->Icon;
  guide = row->Guide;
  sort = row->Sort;
  activityId = row->ActivityId;
  // Tasks with another refresh type show no activeness points, whatever their row holds.
  activityValue = row->RefreshType == 1 ? row->ActiveValue : 0;
  auto rewards = RewardRowsOfGroup(row->Reward);
  reward = rewards.empty() ? nullptr : rewards[0];
  activityReward_2 = rewards.size() >= 2 ? rewards[1] : nullptr;
}

// Negative puts left first. Equal statuses go by ascending sort key, so 10 comes before 20.
// Otherwise the higher rank comes first, and a finished task counts as rank 0 whatever its status
// number is: against a task of rank 2 it yields 1 and goes behind.
int MissionItemComparer::Compare(const MissionItemRendererModel& left, const MissionItemRendererModel& right) {
  // The subtraction is done in 64 bits, since the difference of two ints of opposite sign may not
  // fit in an int.
  if (left.status == right.status) return level_walk::ToInt(int64_t{left.sort} - right.sort);
  auto rank = [](int status) { return status == TASK_STATUS_END ? 0 : status; };
  return rank(left.status) < rank(right.status) ? 1 : -1;
}

// Drops lists, records and activeness together; a leftover record would bring its cell back at the
// next UpdateModel.
void MissionModel::Init() {
  modelList_1.clear();
  modelList_2.clear();
  modelList_3.clear();
  statusList.Clear();
  collectedActiveRewards.clear();
  activeValueDic.clear();
}

// Daily and activity tasks share one map keyed by task id, so the type stored last in the record
// is what tells them apart later. The values are in the field order of MissionStatus.
void MissionModel::UpdateStatus(const l2c_daily_task_upd& m) {
  statusList[m.task_id()] = {m.task_id(), m.complete_count(), m.target(), static_cast<int>(m.status()),
                             m.remain_time(), MissionStatus::kDailyQuest};
}

void MissionModel::UpdateStatus(const TaskActivityProgressInfo& m) {
  statusList[m.task_id()] = {m.task_id(), m.complete_count(), m.target(), static_cast<int>(m.status()),
                             m.remain_time(), MissionStatus::kActivity};
}

// Tells whether a reached activeness box is still unclaimed. With 60 points, boxes at 20, 40 and
// 80 and the 20 box claimed, the 40 box gives true; once that is claimed too, the 80 box is out of
// reach and the result is false.
bool MissionModel::hasActiveCollect(int activityId) const {
  auto boxes = DailyActiveValueRewardDB::gi();
  if (!boxes) return false;
  auto value = activeValueDic.find(activityId);
  // An activity without an entry counts as 0 points, which is also the state after ActivityEnd has
  // erased it.
  const int active = value == activeValueDic.end() ? 0 : value->second;
  auto claimed = collectedActiveRewards.find(activityId);
  for (const auto& box : boxes->GetAllData()) {
    // Id 0 stands for the daily boxes, which are found by Type 1; an activity's boxes are found by
    // their ActiveId.
    if (activityId == 0 ? box->Type != 1 : box->ActiveId != activityId) continue;
    if (box->ActiveValue > active) continue;
    // No entry in collectedActiveRewards means nothing was claimed, so a reached box counts at
    // once.
    if (claimed == collectedActiveRewards.end() ||
        std::find(claimed->second.begin(), claimed->second.end(), box->Id) == claimed->second.end())
      return true;
  }
  return false;
}

// Merges the records into the existing lists instead of rebuilding them. A known task keeps its
// model object, so a cell that holds the pointer sees the new progress; a locked task is left out,
// or removed if it was listed. Run it after the records change, or the lists keep the former
// state.
void MissionModel::UpdateModel() {
  for (const auto& [id, record] : statusList) {
    // Preset for activity tasks; the branch below changes both values for daily-quest rows, where
    // Type 1 goes to list 1 and any other type to list 2.
    int type = 3;
    auto* list = &modelList_3;
    if (record.type != MissionStatus::kActivity) {
      auto row = QuestRow(id);
      if (!row) {
        engine::console::Error("MissionService: task " + std::to_string(id) + " has no daily-quest row, not listed");
        continue;
      }
      type = row->Type == 1 ? 1 : 2;
      // This branch only checks that the activity row exists, because the cell's constructor would
      // otherwise leave title, icon and rewards unset.
      list = type == 1 ? &modelList_1 : &modelList_2;
    } else if (auto table = TaskClassActivityDB::gi(); !table || !table->GetDataById(id)) {
      engine::console::Error("MissionService: activity task " + std::to_string(id) + " has no row, not listed");
      continue;
    }
    auto entry = std::find_if(list->begin(), list->end(), [id](const auto& e) { return e->Id == id; });
    if (entry == list->end()) {
      if (record.status != TASK_STATUS_LOCK) list->push_back(std::make_shared<MissionItemRendererModel>(record, type));
    } else if (record.status != TASK_STATUS_LOCK) {
      (*entry)->Update(record, type);
    } else {
      list->erase(entry);
    }
  }
  auto before = [](const auto& a, const auto& b) { return MissionItemComparer::Compare(*a, *b) < 0; };
  // Sorted on each run, since a status change alone can move a cell. The stable sort keeps tasks
  // with equal status and sort key in place, so they do not swap between refreshes.
  for (auto* list : {&modelList_1, &modelList_2, &modelList_3}) std::stable_sort(list->begin(), list->end(), before);
}

}  // namespace ui

MissionService::MissionService() : viewModel(VModel::New<ui::MissionModel>()) {}

void MissionService::Init() {
  viewModel->Init();
  DAY = Text(kDayText);
  PREFIX = Text(kPrefixText);
}

// Notes when the server's remain_time was received; GetTimeStringByID counts down from this
// moment.
void MissionService::UpdateTimeRecord(int id) { timeSaver[id] = WholeSeconds(); }

// Record and timestamp are stored together: a new remain_time measured from an old timestamp would
// make the count-down run short.
void MissionService::Store(const l2c_daily_task_upd& msg) {
  viewModel->UpdateStatus(msg);
  UpdateTimeRecord(msg.task_id());
}

void MissionService::Store(const TaskActivityProgressInfo& msg) {
  viewModel->UpdateStatus(msg);
  UpdateTimeRecord(msg.task_id());
}

// Recomputes the flags from scratch out of the records, not the cell lists, so it is right even
// before UpdateModel has run. Call it after each change to records, points or claimed boxes.
void MissionService::CheckRedDot() {
  dayRedDot = weekRedDot = activityRedDot = false;
  for (const auto& [id, record] : viewModel->statusList) {
    if (record.status != TASK_STATUS_UNAWARD) continue;
    if (record.type == MissionStatus::kActivity) {
      activityRedDot = true;
      continue;
    }
    auto row = QuestRow(id);
    if (!row) continue;  // unlisted, so nothing to claim on screen
    (row->Type == 1 ? dayRedDot : weekRedDot) = true;
  }
  // The box search is needed only when no activity task has lit the dot already. It covers just
  // the activities that can be entered now, so a box of a closed one does not count.
  if (!activityRedDot) {
    if (auto activities = ActivityStateService::gi()) {
      if (const auto* list = activities->ActivityStates.Find(static_cast<int>(ActivityType::ActivityQuest))) {
        for (const auto& info : *list)
          if (info && info->CanEnter() && viewModel->hasActiveCollect(info->Id)) {
            activityRedDot = true;
            break;
          }
      }
    }
  }
  // A reached daily activeness box lights the daily dot as well, even with no daily task to claim.
  if (!dayRedDot) dayRedDot = viewModel->hasActiveCollect(0);
  auto achievements = AchievementService::gi();
  const bool stage = achievements && achievements->stageHasReward;
  // Sent on each check, also when nothing changed. One value covers all sources, including the
  // achievement flag, which is read here but not kept in this class.
  Messenger::DispatchEvent("MISSION_RED_DOT", dayRedDot || weekRedDot || stage || activityRedDot);
}

// Sends the two load requests and hooks up the pushed updates. The replies are independent: each
// stores its part, checks the dots and fires MISSION_UPDATE, so listeners may see one half before
// the other.
void MissionService::InitData() {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("MissionService: no network manager, tasks not loaded");
    return;
  }
  network->SendPktWithMultipleCallback(
      LOGIC_MSG_C2L_DAILY_TASK_INIT, c2l_daily_task_init(), LOGIC_MSG_L2C_DAILY_TASK_INIT,
      NetworkManager::OnePagedCallback([](bool failed, NetworkManager::Pages pages) {
        // Looked up again when the reply arrives, because the service may be gone by then.
        auto self = MissionService::gi();
        if (!self) return;
        if (failed) {
          engine::console::Error("任务系统接收初始化数据失败");
          return;
        }
        auto& model = *self->viewModel;
        // Cleared once before the loop because the pages below append to it. Without this a second
        // load would list each claimed box twice; clearing inside the loop would keep only the
        // last page.
        model.collectedActiveRewards[0].clear();
        for (const auto& [index, page] : pages) {
          l2c_daily_task_init msg;
          if (!msg.ParseFromString(page.msg)) {
            engine::console::Error("MissionService: an unreadable task page skipped");
            // One bad page costs only its own tasks; the others are still stored.
            continue;
          }
          for (const auto& task : msg.task()) self->Store(task);
          // Overwritten by each page, so the last one read decides, whereas the claimed boxes add
          // up over the pages.
          model.activeValueDic[0] = msg.active_num();
          Append(model.collectedActiveRewards[0], msg.active_value_reward());
        }
        self->CheckRedDot();
        Messenger::DispatchEvent("MISSION_UPDATE");
      }),
      NetworkManager::FrameFunc([](const TcpClientEventArgs& a) -> std::pair<int, int> {
        l2c_daily_task_init page;
        if (!page.ParseFromString(a.msg)) return {NetworkManager::kNotAPage, 0};
        return {page.page_num(), page.total_page()};
      }));

  Ask<l2c_task_activity_init>(LOGIC_MSG_C2L_TASK_ACTIVITY_INIT, c2l_task_activity_init(),
                              LOGIC_MSG_L2C_TASK_ACTIVITY_INIT, "任务系统接收初始化数据失败",
                              [](const l2c_task_activity_init* reply) {
                                auto self = MissionService::gi();
                                if (!self || !reply) return;
                                auto& model = *self->viewModel;
                                for (const auto& info : reply->progress_infos()) self->Store(info);
                                for (const auto& info : reply->active_value_infos()) {
                                  // Replaces the activity's claimed boxes as a whole, so loading
                                  // again leaves no duplicates.
                                  model.collectedActiveRewards[info.active_id()].assign(
                                      info.active_value_reward().begin(), info.active_value_reward().end());
                                  model.activeValueDic[info.active_id()] = info.today_active_num();
                                }
                                self->CheckRedDot();
                                Messenger::DispatchEvent("MISSION_UPDATE");
                              });

  network->RegisterMsgHandler(LOGIC_MSG_L2C_DAILY_TASK_UPD, ENGINE_BIND(this, MissionService::HandleUpdate));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_TASK_ACTIVITY_UPD_PROGRESS,
                              ENGINE_BIND(this, MissionService::HandleActivityUpdate));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_DAILY_TASK_UPD_ACTIVE_VALUE,
                              ENGINE_BIND(this, MissionService::ActiveValueUPD_Daily));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_TASK_ACTIVITY_UPD_ACTIVE_VALUE,
                              ENGINE_BIND(this, MissionService::ActiveValueUPD_Activity));
  auto ended = ENGINE_BIND(this, MissionService::ActivityEnd);
  // Taken off before it is added, so that a repeated InitData does not leave two listeners. Both
  // calls use the same bound handler.
  Messenger::RemoveEventListener("ACTIVITY_INFOS_UPDATE", ended);
  Messenger::AddEventListener("ACTIVITY_INFOS_UPDATE", ended);
}

// The push carries one task. The record is stored before the dot check and the event, because both
// lead to code that reads it.
void MissionService::HandleUpdate(TcpClientEventArgs e) {
  l2c_daily_task_upd msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("任务系统更新错误");
    return;
  }
  Store(msg);
  CheckRedDot();
  Messenger::DispatchEvent("MISSION_UPDATE");
}

void MissionService::HandleActivityUpdate(TcpClientEventArgs e) {
  l2c_task_activity_upd_progress msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("任务系统更新错误");
    return;
  }
  Store(msg.progress_info());
  CheckRedDot();
  Messenger::DispatchEvent("MISSION_UPDATE");
}

// Points and claimed boxes come together and replace the old ones under key 0. This also brings in
// the result of a claimed daily box, since that claim's reply fires no event.
void MissionService::ActiveValueUPD_Daily(TcpClientEventArgs e) {
  l2c_daily_task_upd_active_value msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("任务系统活跃度更新失败");
    return;
  }
  viewModel->activeValueDic[0] = msg.today_active_num();
  viewModel->collectedActiveRewards[0].assign(msg.active_value_reward().begin(), msg.active_value_reward().end());
  CheckRedDot();
  Messenger::DispatchEvent("MISSION_UPDATE");
}

// Same as the daily update, but stored under the activity's own id, so several activities can run
// side by side.
void MissionService::ActiveValueUPD_Activity(TcpClientEventArgs e) {
  l2c_task_activity_upd_active_value msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("任务系统活跃度更新失败");
    return;
  }
  const auto& info = msg.active_value_info();
  viewModel->activeValueDic[info.active_id()] = info.today_active_num();
  viewModel->collectedActiveRewards[info.active_id()].assign(info.active_value_reward().begin(),
                                                             info.active_value_reward().end());
  CheckRedDot();
  Messenger::DispatchEvent("MISSION_UPDATE");
}

// Forgets points and claimed boxes of quest activities that can no longer be entered. Entries that
// are null, still open, without a model or of another type are passed over. The dot is checked
// once after the loop, not per activity.
void MissionService::ActivityEnd(std::vector<std::shared_ptr<ActivityInfo>> list) {
  for (const auto& info : list) {
    if (!info || info->CanEnter() || !info->Model ||
        info->Model->ActivityType != static_cast<int>(ActivityType::ActivityQuest))
      continue;
    viewModel->activeValueDic.erase(info->Id);
    viewModel->collectedActiveRewards.erase(info->Id);
  }
  CheckRedDot();
}

// Nothing is sent when Enter turns the key down. After that, Ask hands a null reply to the wrapped
// callback on errors too, so Answered's wrapper also runs for a failed claim.
void MissionService::GetDailyReward(int id) {
  const std::string key = "task:" + std::to_string(id);
  if (!claims.Enter(key)) return;
  c2l_daily_task_get_reward request;
  request.set_task_id(id);
  Ask<l2c_daily_task_get_reward>(LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD, request, LOGIC_MSG_L2C_DAILY_TASK_GET_REWARD,
                                 "任务系统领取奖励失败", claims.Answered(key, [](const l2c_daily_task_get_reward* reply) {
                                   if (!reply) return;
                                   ShowRewards(Elements(reply->rewards().begin(), reply->rewards().end()));
                                   Messenger::DispatchEvent("MISSION_UPDATE");
                                 }));
}

void MissionService::GetActivityReward(int id) {
  // The prefix keeps this key apart from a daily task with the same number: "activity task:5" and
  // "task:5" are separate claims.
  const std::string key = "activity task:" + std::to_string(id);
  if (!claims.Enter(key)) return;
  c2l_task_activity_get_reward_progress request;
  request.set_task_id(id);
  Ask<l2c_task_activity_get_reward_progress>(LOGIC_MSG_C2L_TASK_ACTIVITY_GET_REWARD_PROGRESS, request,
                                             LOGIC_MSG_L2C_TASK_ACTIVITY_GET_REWARD_PROGRESS, "任务系统领取奖励失败",
                                             claims.Answered(key, [](const l2c_task_activity_get_reward_progress* reply) {
                                               if (!reply) return;
                                               ShowRewards(Elements(reply->rewards().begin(), reply->rewards().end()));
                                               Messenger::DispatchEvent("MISSION_UPDATE");
                                             }));
}

// `id` is the box's row id, not a task id. The reply only opens the reward panel; the pushed
// activeness update refreshes points, dots and screen.
void MissionService::GetActiveValueReward_Daily(int id) {
  const std::string key = "box:" + std::to_string(id);
  if (!claims.Enter(key)) return;
  c2l_daily_task_get_active_value_reward request;
  request.set_reward_id(id);
  Ask<l2c_daily_task_get_active_value_reward>(LOGIC_MSG_C2L_DAILY_TASK_GET_ACTIVE_VALUE_REWARD, request,
                                              LOGIC_MSG_L2C_DAILY_TASK_GET_ACTIVE_VALUE_REWARD,
                                              "MissionService: the activeness claim was refused",
                                              claims.Answered(key, [](const l2c_daily_task_get_active_value_reward* reply) {
                                                if (reply)
                                                  ShowRewards(Elements(reply->rewards().begin(), reply->rewards().end()));
                                              }));
}

// The activity counterpart, with its own key prefix, since a daily box may have the same number.
void MissionService::GetActiveValueReward_Activity(int id) {
  const std::string key = "activity box:" + std::to_string(id);
  if (!claims.Enter(key)) return;
  c2l_task_activity_get_reward_active_value request;
  request.set_reward_id(id);
  Ask<l2c_task_activity_get_reward_active_value>(LOGIC_MSG_C2L_TASK_ACTIVITY_GET_REWARD_ACTIVE_VALUE, request,
                                                 LOGIC_MSG_L2C_TASK_ACTIVITY_GET_REWARD_ACTIVE_VALUE,
                                                 "MissionService: the activity activeness claim was refused",
                                                 claims.Answered(key, [](const l2c_task_activity_get_reward_active_value* reply) {
                                                   if (reply)
                                                     ShowRewards(
                                                         Elements(reply->rewards().begin(), reply->rewards().end()));
                                                 }));
}

// Claims the tasks of list 1 and the activeness boxes with two requests that share one Join and
// one claim key. The callback runs once, after both answers, whether they succeeded or not.
void MissionService::GetAllReward_Daily(CallBack<> callback) {
  const std::string key = "all";
  if (!claims.Enter(key)) return;
  c2l_daily_task_get_all_reward request;
  for (const auto& entry : viewModel->modelList_1)
    if (entry->status == TASK_STATUS_UNAWARD) request.add_task_id(entry->Id);
  // Shared by both reply handlers, so it lives until the later one is finished.
  auto join = std::make_shared<Join>();
  join->done = CallBack<>(claims.Answered(key, [callback] {
    if (callback) callback();
  }));
  Ask<l2c_daily_task_get_all_reward>(LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_REWARD, request,
                                     LOGIC_MSG_L2C_DAILY_TASK_GET_ALL_REWARD, "任务系统领取奖励失败",
                                     [join](const l2c_daily_task_get_all_reward* reply) {
                                       if (reply) {
                                         join->anyReply = true;
                                         for (const auto& entry : reply->reward()) Append(join->tasks, entry.rewards());
                                       }
                                       // Set for a failed reply too; otherwise Settle would wait
                                       // forever and the claim would never be answered.
                                       join->tasksIn = true;
                                       join->Settle();
                                     });
  Ask<l2c_daily_task_get_all_active_value_reward>(
      LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD, c2l_daily_task_get_all_active_value_reward(),
      LOGIC_MSG_L2C_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD, "MissionService: the activeness claim-all was refused",
      [join](const l2c_daily_task_get_all_active_value_reward* reply) {
        if (reply) {
          join->anyReply = true;
          Append(join->active, reply->rewards());
        }
        join->activeIn = true;
        join->Settle();
      });
}

// Like the daily claim-all, but list 3 mixes the tasks of all activities, so they are filtered by
// activity. The id in the key lets "all:7" and "all:8" be claimed independently.
void MissionService::GetAllReward_Activity(CallBack<> callback, int activityId) {
  const std::string key = "all:" + std::to_string(activityId);
  if (!claims.Enter(key)) return;
  c2l_task_activity_get_all_reward_progress request;
  for (const auto& entry : viewModel->modelList_3)
    if (entry->activityId == activityId && entry->status == TASK_ACTIVITY_STATUS_UNAWARD) request.add_task_id(entry->Id);
  auto join = std::make_shared<Join>();
  join->done = CallBack<>(claims.Answered(key, [callback] {
    if (callback) callback();
  }));
  Ask<l2c_task_activity_get_all_reward_progress>(
      LOGIC_MSG_C2L_TASK_ACTIVITY_GET_ALL_REWARD_PROGRESS, request, LOGIC_MSG_L2C_TASK_ACTIVITY_GET_ALL_REWARD_PROGRESS,
      "任务系统领取奖励失败", [join](const l2c_task_activity_get_all_reward_progress* reply) {
        if (reply) {
          join->anyReply = true;
          for (const auto& entry : reply->reward()) Append(join->tasks, entry.rewards());
        }
        join->tasksIn = true;
        join->Settle();
      });
  Ask<l2c_task_activity_get_all_reward_active_value>(
      LOGIC_MSG_C2L_TASK_ACTIVITY_GET_ALL_REWARD_ACTIVE_VALUE, c2l_task_activity_get_all_reward_active_value(),
      LOGIC_MSG_L2C_TASK_ACTIVITY_GET_ALL_REWARD_ACTIVE_VALUE,
      "MissionService: the activity activeness claim-all was refused",
      [join](const l2c_task_activity_get_all_reward_active_value* reply) {
        if (reply) {
          join->anyReply = true;
          Append(join->active, reply->rewards());
        }
        join->activeIn = true;
        join->Settle();
      });
}

// `totalTime` is the remaining time the server gave, counted from the stored arrival. With 100
// seconds received at 500 and the clock at 530, 100 + 500 - 530 leaves 70. An unknown task or an
// expired time gives the prefix with dashes.
std::string MissionService::GetTimeStringByID(int id, int totalTime) const {
  auto it = timeSaver.find(id);
  if (it == timeSaver.end()) {
    engine::console::Error("任务倒计时系统出错！！！");
    return PREFIX + "---";
  }
  const int64_t remaining = totalTime + it->second - WholeSeconds();
  if (remaining < 1) return PREFIX + "---";
  // Capped before the cast, so that a very long time does not wrap to a negative number.
  return TimeToString(static_cast<int>(std::min<int64_t>(remaining, INT32_MAX)));
}

// Above one day only whole days are shown: 200000 seconds give 2. Up to and including 86400 it is
// hours, minutes and seconds without leading zeros, so 3661 gives ":1:1:1" after the prefix and
// 86400 gives ":24:0:0".
std::string MissionService::TimeToString(int time) const {
  if (time > 86400) return PREFIX + std::to_string(time / 86400) + DAY;
  return PREFIX + ":" + std::to_string(time / 3600) + ":" + std::to_string(time % 3600 / 60) + ":" +
         std::to_string(time % 60);
}

}  // namespace varel::game
