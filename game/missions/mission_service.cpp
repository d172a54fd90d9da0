#include "game/missions/mission_service.h"

#include <algorithm>

#include "config/tables/mission_tables.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "frame/items/resource.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using Elements = std::vector<PTGameElement>;

void ShowRewards(const Elements& rewards) {
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(rewards)});
}
template <class Out, class List>
void Append(Out& out, const List& list) {
  out.insert(out.end(), list.begin(), list.end());
}

void NoNetwork(const char* what) {
  engine::console::Error(std::string("MissionService: no network manager, ") + what + " not sent");
}

// Sends one request; `onReply` gets the parsed reply, or null after an error.
template <class Reply>
void Ask(int proto, const google::protobuf::Message& request, int replyProto, const char* what,
         std::function<void(const Reply*)> onReply) {
  auto network = NetworkManager::gi();
  if (!network) {
    NoNetwork(what);
    return;
  }
  network->SendPktWithCallback(proto, request, replyProto,
                               NetworkManager::Handler([what, onReply](TcpClientEventArgs args) {
                                 if (args.hasErrors) {
                                   engine::console::Error(std::string("MissionService: ") + what + " refused");
                                   onReply(nullptr);
                                   return;
                                 }
                                 Reply reply;
                                 reply.ParseFromString(args.msg);
                                 onReply(&reply);
                               }));
}

// A claim of every task and of the activeness rewards: two replies joined in request order, shown once
// both are in, whichever order they come in.
struct Join {
  Elements tasks, active;
  bool tasksIn = false, activeIn = false;
  CallBack<> done;
  void Settle() {
    if (!tasksIn || !activeIn) return;
    Elements all = tasks;
    Append(all, active);
    ShowRewards(all);
    if (done) done();
  }
};

MissionService::Task DailyTaskOf(const l2c_daily_task_upd& m) {
  return {m.task_id(), m.complete_count(), static_cast<int>(m.status()), m.remain_time(), m.target(),
          engine::Time::unscaledTime()};
}

}  // namespace

int MissionService::Task::SecondsLeft(double now) const {
  double left = remainTime + arrival - now;
  return left < 1 ? 0 : static_cast<int>(left);
}

void MissionService::ApplyDailyTask(const l2c_daily_task_upd& msg) { dailyTasks[msg.task_id()] = DailyTaskOf(msg); }

void MissionService::ApplyActivityTask(const TaskActivityProgressInfo& m) {
  if (m.status() == TASK_ACTIVITY_STATUS_LOCK) {
    activityTasks.erase(m.task_id());
    return;
  }
  activityTasks[m.task_id()] = {m.task_id(),  m.complete_count(), static_cast<int>(m.status()),
                                m.remain_time(), m.target(),      engine::Time::unscaledTime()};
}

void MissionService::ApplyActivityActive(const TaskActivityActiveValueInfo& m) {
  auto& state = activityActive[m.active_id()];
  state.todayActiveNum = m.today_active_num();
  state.claimed = std::set<int>(m.active_value_reward().begin(), m.active_value_reward().end());
}

bool MissionService::ActiveRewardClaimable(int rewardId, int threshold) const {
  return todayActiveNum >= threshold &&
         std::find(claimedActiveRewards.begin(), claimedActiveRewards.end(), rewardId) == claimedActiveRewards.end();
}

void MissionService::DropActivity(int activityId) { activityActive.erase(activityId); }

void MissionService::InitializeData() {
  dailyTasks.clear();
  activityTasks.clear();
  activityActive.clear();
  auto network = NetworkManager::gi();
  if (!network) {
    NoNetwork("the task loads");
    return;
  }
  network->SendPktWithMultipleCallback(
      LOGIC_MSG_C2L_DAILY_TASK_INIT, c2l_daily_task_init(), LOGIC_MSG_L2C_DAILY_TASK_INIT,
      NetworkManager::OnePagedCallback([](bool failed, NetworkManager::Pages pages) {
        auto self = MissionService::gi();
        if (!self) return;
        if (failed) {
          engine::console::Error("MissionService: the daily task load failed");
          return;
        }
        self->claimedActiveRewards.clear();
        for (const auto& [index, page] : pages) {
          l2c_daily_task_init msg;
          msg.ParseFromString(page.msg);
          for (const auto& task : msg.task()) self->ApplyDailyTask(task);
          self->todayActiveNum = msg.active_num();
          Append(self->claimedActiveRewards, msg.active_value_reward());
        }
      }),
      NetworkManager::FrameFunc([](const TcpClientEventArgs& a) -> std::pair<int, int> {
        l2c_daily_task_init page;
        if (!page.ParseFromString(a.msg)) return {NetworkManager::kNotAPage, 0};
        return {page.page_num(), page.total_page()};
      }));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_DAILY_TASK_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                l2c_daily_task_upd msg;
                                auto self = MissionService::gi();
                                if (self && msg.ParseFromString(a.msg)) self->ApplyDailyTask(msg);
                              }));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_DAILY_TASK_UPD_ACTIVE_VALUE,
                              NetworkManager::Handler([](TcpClientEventArgs a) {
                                l2c_daily_task_upd_active_value msg;
                                auto self = MissionService::gi();
                                if (!self || !msg.ParseFromString(a.msg)) return;
                                self->todayActiveNum = msg.today_active_num();
                                self->claimedActiveRewards.assign(msg.active_value_reward().begin(),
                                                                  msg.active_value_reward().end());
                              }));

  Ask<l2c_task_activity_init>(LOGIC_MSG_C2L_TASK_ACTIVITY_INIT, c2l_task_activity_init(),
                              LOGIC_MSG_L2C_TASK_ACTIVITY_INIT, "the activity task load",
                              [](const l2c_task_activity_init* reply) {
                                auto self = MissionService::gi();
                                if (!self || !reply) return;
                                for (const auto& info : reply->progress_infos()) self->ApplyActivityTask(info);
                                for (const auto& info : reply->active_value_infos()) self->ApplyActivityActive(info);
                              });
  network->RegisterMsgHandler(LOGIC_MSG_L2C_TASK_ACTIVITY_UPD_PROGRESS,
                              NetworkManager::Handler([](TcpClientEventArgs a) {
                                l2c_task_activity_upd_progress msg;
                                auto self = MissionService::gi();
                                if (self && msg.ParseFromString(a.msg)) self->ApplyActivityTask(msg.progress_info());
                              }));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_TASK_ACTIVITY_UPD_ACTIVE_VALUE,
                              NetworkManager::Handler([](TcpClientEventArgs a) {
                                l2c_task_activity_upd_active_value msg;
                                auto self = MissionService::gi();
                                if (self && msg.ParseFromString(a.msg))
                                  self->ApplyActivityActive(msg.active_value_info());
                              }));
}

void MissionService::GetDailyReward(int taskId, CallBack<> done) {
  c2l_daily_task_get_reward request;
  request.set_task_id(taskId);
  Ask<l2c_daily_task_get_reward>(LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD, request, LOGIC_MSG_L2C_DAILY_TASK_GET_REWARD,
                                 "the task claim", [done](const l2c_daily_task_get_reward* reply) {
                                   if (!reply) return;
                                   ShowRewards(Elements(reply->rewards().begin(), reply->rewards().end()));
                                   if (done) done();
                                 });
}

void MissionService::GetAllDailyReward(CallBack<> done) {
  c2l_daily_task_get_all_reward request;
  auto quests = DailyQuestDB::gi();
  for (const auto& [id, task] : dailyTasks) {
    if (task.status != TASK_STATUS_UNAWARD) continue;
    auto row = quests ? quests->GetDataById(id) : nullptr;
    if (!row) {
      engine::console::Error("MissionService: task " + std::to_string(id) + " has no daily-quest row, not claimed");
      continue;
    }
    if (row->Type == 1) request.add_task_id(id);
  }
  auto join = std::make_shared<Join>();
  join->done = std::move(done);
  Ask<l2c_daily_task_get_all_reward>(LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_REWARD, request,
                                     LOGIC_MSG_L2C_DAILY_TASK_GET_ALL_REWARD, "the task claim-all",
                                     [join](const l2c_daily_task_get_all_reward* reply) {
                                       if (reply)
                                         for (const auto& entry : reply->reward()) Append(join->tasks, entry.rewards());
                                       join->tasksIn = true;
                                       join->Settle();
                                     });
  Ask<l2c_daily_task_get_all_active_value_reward>(
      LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD, c2l_daily_task_get_all_active_value_reward(),
      LOGIC_MSG_L2C_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD, "the activeness claim-all",
      [join](const l2c_daily_task_get_all_active_value_reward* reply) {
        if (reply) Append(join->active, reply->rewards());
        join->activeIn = true;
        join->Settle();
      });
}

void MissionService::GetDailyActiveReward(int rewardId, CallBack<> done) {
  c2l_daily_task_get_active_value_reward request;
  request.set_reward_id(rewardId);
  Ask<l2c_daily_task_get_active_value_reward>(LOGIC_MSG_C2L_DAILY_TASK_GET_ACTIVE_VALUE_REWARD, request,
                                              LOGIC_MSG_L2C_DAILY_TASK_GET_ACTIVE_VALUE_REWARD,
                                              "the activeness claim",
                                              [done](const l2c_daily_task_get_active_value_reward* reply) {
                                                if (!reply) return;
                                                ShowRewards(Elements(reply->rewards().begin(), reply->rewards().end()));
                                                if (done) done();
                                              });
}

void MissionService::GetActivityTaskReward(int taskId, CallBack<> done) {
  c2l_task_activity_get_reward_progress request;
  request.set_task_id(taskId);
  Ask<l2c_task_activity_get_reward_progress>(LOGIC_MSG_C2L_TASK_ACTIVITY_GET_REWARD_PROGRESS, request,
                                             LOGIC_MSG_L2C_TASK_ACTIVITY_GET_REWARD_PROGRESS,
                                             "the activity task claim",
                                             [done](const l2c_task_activity_get_reward_progress* reply) {
                                               if (!reply) return;
                                               ShowRewards(Elements(reply->rewards().begin(), reply->rewards().end()));
                                               if (done) done();
                                             });
}

void MissionService::GetAllActivityTaskReward(int activityId, CallBack<> done) {
  c2l_task_activity_get_all_reward_progress request;
  auto tasks = TaskClassActivityDB::gi();
  for (const auto& [id, task] : activityTasks) {
    if (task.status != TASK_ACTIVITY_STATUS_UNAWARD) continue;
    auto row = tasks ? tasks->GetDataById(id) : nullptr;
    if (!row) {
      engine::console::Error("MissionService: activity task " + std::to_string(id) + " has no row, not claimed");
      continue;
    }
    if (row->ActivityId == activityId) request.add_task_id(id);
  }
  auto join = std::make_shared<Join>();
  join->done = std::move(done);
  Ask<l2c_task_activity_get_all_reward_progress>(
      LOGIC_MSG_C2L_TASK_ACTIVITY_GET_ALL_REWARD_PROGRESS, request, LOGIC_MSG_L2C_TASK_ACTIVITY_GET_ALL_REWARD_PROGRESS,
      "the activity task claim-all", [join](const l2c_task_activity_get_all_reward_progress* reply) {
        if (reply)
          for (const auto& entry : reply->reward()) Append(join->tasks, entry.rewards());
        join->tasksIn = true;
        join->Settle();
      });
  Ask<l2c_task_activity_get_all_reward_active_value>(
      LOGIC_MSG_C2L_TASK_ACTIVITY_GET_ALL_REWARD_ACTIVE_VALUE, c2l_task_activity_get_all_reward_active_value(),
      LOGIC_MSG_L2C_TASK_ACTIVITY_GET_ALL_REWARD_ACTIVE_VALUE, "the activity activeness claim-all",
      [join](const l2c_task_activity_get_all_reward_active_value* reply) {
        if (reply) Append(join->active, reply->rewards());
        join->activeIn = true;
        join->Settle();
      });
}

void MissionService::GetActivityActiveReward(int rewardId, CallBack<> done) {
  c2l_task_activity_get_reward_active_value request;
  request.set_reward_id(rewardId);
  Ask<l2c_task_activity_get_reward_active_value>(LOGIC_MSG_C2L_TASK_ACTIVITY_GET_REWARD_ACTIVE_VALUE, request,
                                                 LOGIC_MSG_L2C_TASK_ACTIVITY_GET_REWARD_ACTIVE_VALUE,
                                                 "the activity activeness claim",
                                                 [done](const l2c_task_activity_get_reward_active_value* reply) {
                                                   if (!reply) return;
                                                   ShowRewards(
                                                       Elements(reply->rewards().begin(), reply->rewards().end()));
                                                   if (done) done();
                                                 });
}

}  // namespace varel::game
