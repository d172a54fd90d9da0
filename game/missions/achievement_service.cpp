#include "game/missions/achievement_service.h"

#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "frame/items/resource.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

void ShowRewards(const google::protobuf::RepeatedPtrField<PTGameElement>& rewards) {
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(rewards)});
}

AchievementService::Status StatusOf(const l2c_achievement_stage_upd& m) {
  return {m.stage_id(), m.complete_count(), static_cast<int>(m.status()), m.complete_time(), m.complete_proportion(),
          m.progress_target()};
}

}  // namespace

void AchievementService::CheckRefreshTimer() {
  double now = engine::Time::unscaledTime();
  if (lastFetchTime >= 0 && now - lastFetchTime <= kRefreshSeconds) return;
  lastFetchTime = now;
  Load();
}

void AchievementService::Load() {
  ++fetchRequests;
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("AchievementService: no network manager, achievements not loaded");
    return;
  }
  // The request's op id, known once it is sent: a frame of a reply id under another op id (a level push
  // overtaking the answer) is no page of it.
  auto opId = std::make_shared<std::string>();
  auto own = [opId](const TcpClientEventArgs& a) { return !opId->empty() && a.wrap.opId == *opId; };
  NetworkManager::FrameFunc stagePage = [own](const TcpClientEventArgs& a) -> std::pair<int, int> {
    if (!own(a)) return {NetworkManager::kNotAPage, 0};
    l2c_achievement_stage_init page;
    if (!page.ParseFromString(a.msg)) return {NetworkManager::kNotAPage, 0};
    return {page.page_num(), page.total_page()};
  };
  NetworkManager::FrameFunc levelPage = [own](const TcpClientEventArgs& a) -> std::pair<int, int> {
    if (!own(a)) return {NetworkManager::kNotAPage, 0};
    return {0, 1};
  };
  network->SendPktWithMultipleCallback(
      LOGIC_MSG_C2L_ACHIEVEMENT_INIT, c2l_achievement_init(),
      std::vector<int>{LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT, LOGIC_MSG_L2C_ACHIEVEMENT_UPD},
      NetworkManager::PagedCallback([](bool failed, NetworkManager::PagedResult result) {
        auto self = AchievementService::gi();
        if (!self) return;
        if (failed) {
          engine::console::Error("AchievementService: the achievement load failed; the state held stays");
          return;
        }
        self->statuses.Clear();
        for (const auto& [index, page] : result[LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT]) {
          l2c_achievement_stage_init msg;
          msg.ParseFromString(page.msg);
          for (const auto& stage : msg.stage()) self->statuses.Set(stage.stage_id(), StatusOf(stage));
        }
        for (const auto& [index, page] : result[LOGIC_MSG_L2C_ACHIEVEMENT_UPD]) self->ApplyLevel(page.msg);
        ++self->loads;
        self->RegisterPushes();
      }),
      {{LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT, stagePage}, {LOGIC_MSG_L2C_ACHIEVEMENT_UPD, levelPage}});
  if (!network->sentPackets.empty() && network->sentPackets.back().proto == LOGIC_MSG_C2L_ACHIEVEMENT_INIT)
    *opId = network->sentPackets.back().guid;
}

void AchievementService::RegisterPushes() {
  auto network = NetworkManager::gi();
  if (!network) return;
  network->RegisterMsgHandler(LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                if (auto self = AchievementService::gi()) self->ApplyStatus(a.msg);
                              }));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_ACHIEVEMENT_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                if (auto self = AchievementService::gi()) self->ApplyLevel(a.msg);
                              }));
}

void AchievementService::ApplyStatus(const std::string& bytes) {
  l2c_achievement_stage_upd msg;
  if (!msg.ParseFromString(bytes)) {
    engine::console::Error("AchievementService: an achievement update that does not parse, dropped");
    return;
  }
  statuses.Set(msg.stage_id(), StatusOf(msg));
}

void AchievementService::ApplyLevel(const std::string& bytes) {
  l2c_achievement_upd msg;
  if (!msg.ParseFromString(bytes)) {
    engine::console::Error("AchievementService: a level update that does not parse, dropped");
    return;
  }
  level = msg.now_level();
  exp = msg.exp();
}

namespace {

template <class Reply>
void Claim(int proto, const google::protobuf::Message& request, int replyProto, const char* what,
           std::function<void(const Reply&)> onReply) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error(std::string("AchievementService: no network manager, ") + what + " not sent");
    return;
  }
  network->SendPktWithCallback(proto, request, replyProto,
                               NetworkManager::Handler([what, onReply](TcpClientEventArgs args) {
                                 if (args.hasErrors) {
                                   engine::console::Error(std::string("AchievementService: ") + what + " refused");
                                   return;
                                 }
                                 Reply reply;
                                 reply.ParseFromString(args.msg);
                                 onReply(reply);
                               }));
}

}  // namespace

void AchievementService::GetReward(int stageId, CallBack<> done) {
  c2l_achievement_get_reward request;
  request.set_stage_id(stageId);
  Claim<l2c_achievement_get_reward>(LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD, request, LOGIC_MSG_L2C_ACHIEVEMENT_GET_REWARD,
                                    "the achievement claim", [done](const l2c_achievement_get_reward& reply) {
                                      ShowRewards(reply.rewards());
                                      if (done) done();
                                    });
}

void AchievementService::GetAllReward(int type, CallBack<> done) {
  c2l_achievement_get_all_reward request;
  request.set_type(type);
  Claim<l2c_achievement_get_all_reward>(LOGIC_MSG_C2L_ACHIEVEMENT_GET_ALL_REWARD, request,
                                        LOGIC_MSG_L2C_ACHIEVEMENT_GET_ALL_REWARD, "the achievement claim-all",
                                        [done](const l2c_achievement_get_all_reward& reply) {
                                          ShowRewards(reply.rewards());
                                          if (done) done();
                                        });
}

void AchievementService::LevelUp(CallBack<> done) {
  Claim<l2c_achievement_level_up>(LOGIC_MSG_C2L_ACHIEVEMENT_LEVEL_UP, c2l_achievement_level_up(),
                                  LOGIC_MSG_L2C_ACHIEVEMENT_LEVEL_UP, "the achievement level-up",
                                  [done](const l2c_achievement_level_up& reply) {
                                    if (auto self = AchievementService::gi()) self->level = reply.new_level();
                                    ShowRewards(reply.rewards());
                                    if (done) done();
                                  });
}

}  // namespace varel::game
