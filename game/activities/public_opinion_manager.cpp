#include "game/activities/public_opinion_manager.h"

#include <string>

#include "config/tables/nation_tables.h"
#include "core/logger.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

bool LevelConfigured(int nation, int level) {
  auto table = CountryExpDB::gi();
  if (!table) return false;
  for (const auto& row : table->GetAllData())
    if (row->CountryId == nation && row->Level == level) return true;
  return false;
}

}  // namespace

void PublicOpinionManager::TakeActivity(const SpeechActivity& activity, bool keepHeld) {
  if (keepHeld && activities.Contains(activity.id())) return;
  ReputationActivity& held = activities[activity.id()];
  held.id = activity.id();
  held.endRealtime = engine::Time::realtimeSinceStartup() + activity.counter_tick();
  held.remainCount = activity.remain_cnts();
}

void PublicOpinionManager::InitializeData() {
  lastWeekLevels = {};
  isAwardThisWeek = false;
  weeklyAwards.clear();
  weeklyRefreshAt = 0;
  activities = {};
  auto network = NetworkManager::gi();
  if (!network) return;
  network->SendPktWithCallback(LOGIC_MSG_C2L_REPUTATION_ACTIVITY_INIT, c2l_reputation_activity_init(),
                               LOGIC_MSG_L2C_REPUTATION_ACTIVITY_INIT, NetworkManager::Handler([](TcpClientEventArgs e) {
                                 auto self = PublicOpinionManager::gi();
                                 l2c_reputation_activity_init reply;
                                 if (!self || e.hasErrors) return;
                                 if (!reply.ParseFromString(e.msg)) {
                                   engine::console::Error("PublicOpinionManager: unreadable reputation activities dropped");
                                   return;
                                 }
                                 for (const auto& activity : reply.activity_info()) self->TakeActivity(activity, true);
                               }));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_UPD,
                              ENGINE_BIND(this, PublicOpinionManager::OnActivityUpd), true);
}

void PublicOpinionManager::RefreshActivities() {
  auto network = NetworkManager::gi();
  if (!network) return;
  network->SendPktWithCallback(LOGIC_MSG_C2L_REPUTATION_ACTIVITY_INIT, c2l_reputation_activity_init(),
                               LOGIC_MSG_L2C_REPUTATION_ACTIVITY_INIT, NetworkManager::Handler([](TcpClientEventArgs e) {
                                 auto self = PublicOpinionManager::gi();
                                 l2c_reputation_activity_init reply;
                                 if (!self || e.hasErrors) return;
                                 if (!reply.ParseFromString(e.msg)) {
                                   engine::console::Error("PublicOpinionManager: unreadable reputation activities dropped");
                                   return;
                                 }
                                 for (const auto& activity : reply.activity_info()) self->TakeActivity(activity, false);
                               }));
}

void PublicOpinionManager::RequestWeeklyReward(CallBack<std::vector<PTGameElement>> showAwards) {
  if (engine::Time::realtimeSinceStartup() < weeklyRefreshAt) return;
  auto network = NetworkManager::gi();
  if (!network) return;
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_REPUTATION_INIT, c2l_reputation_init(), LOGIC_MSG_L2C_REPUTATION_INIT,
      NetworkManager::Handler([showAwards](TcpClientEventArgs e) {
        auto self = PublicOpinionManager::gi();
        l2c_reputation_init reply;
        if (!self || e.hasErrors) return;
        if (!reply.ParseFromString(e.msg)) {
          engine::console::Error("PublicOpinionManager: an unreadable weekly reward dropped");
          return;
        }
        for (const auto& nation : reply.last_week_reputation()) {
          if (!LevelConfigured(nation.id(), nation.level())) {
            engine::console::Error("PublicOpinionManager: nation " + std::to_string(nation.id()) + " level " +
                             std::to_string(nation.level()) + " matches no reputation level, skipped");
            continue;
          }
          self->lastWeekLevels.Set(nation.id(), nation.level());
        }
        self->isAwardThisWeek = reply.is_award_this_week();
        self->weeklyAwards.clear();
        for (const auto& award : reply.awards()) self->weeklyAwards.push_back(std::make_shared<PTGameElement>(award));
        self->weeklyRefreshAt = engine::Time::realtimeSinceStartup() + reply.counter_tick();
        if (reply.is_award_this_week() && showAwards)
          showAwards(std::vector<PTGameElement>(reply.awards().begin(), reply.awards().end()));
      }));
}

void PublicOpinionManager::OnActivityUpd(TcpClientEventArgs e) {
  l2c_reputation_activity_upd msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("PublicOpinionManager: an unreadable reputation push dropped");
    return;
  }
  if (msg.is_init()) activities = {};
  for (const auto& activity : msg.activity_info()) TakeActivity(activity, false);
}

}  // namespace varel::game
