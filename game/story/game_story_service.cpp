/*
 * Sends the requests that start a story stage and the reports of how a story ended, and turns each
 * reply into a callback, a log line or a queued reward panel. The start calls share one key of the
 * gate in starts, so a second start of whatever kind returns without sending while the first is
 * awaited. Plain and activity starts run through the template Start, both result reports run
 * through Report, and the random-stage start does its own sending because it hands refused replies
 * on to its caller.
 */
#include "game/story/game_story_service.h"

#include <google/protobuf/util/json_util.h>

#include "config/tables/stage_tables.h"
#include "engine/base/log.h"
#include "frame/items/resource.h"
#include "game/stages/random_stage_client_info.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "proto/message_util.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

// The conversion status is dropped, so a message that cannot be converted gives an empty or
// partial string. The result goes into log lines only.
std::string Json(const google::protobuf::Message& message) {
  std::string json;
  (void)google::protobuf::util::MessageToJsonString(message, &json);
  return json;
}

// Replaces the first {0} with the stage and the first {1} with the result: "开始关卡 {0} 失败,{1}" with
// 12 and X becomes "开始关卡 12 失败,X". A text without a placeholder is returned as it is.
std::string Fill(std::string text, int stageID, const std::string& result = "") {
  auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(stageID));
  at = text.find("{1}");
  if (at != std::string::npos) text.replace(at, 3, result);
  return text;
}

// The single key for plain, random and activity starts. With a key for each kind they would no
// longer exclude one another.
constexpr const char* kStart = "start";

// The handler keeps failed and refused as bare pointers and reads them when the reply arrives, so
// callers must pass text that lives that long, as string literals do.
template <class Reply>
void Start(ClaimGate& starts, int requestID, const google::protobuf::Message& request, int replyID, int stageID,
           const char* failed, const char* refused, std::function<void(const Reply&)> onStart) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error(Fill(failed, stageID));
    return;
  }
  // Entered only after the network test, so a return for want of a network never leaves the key
  // taken.
  if (!starts.Enter(kStart)) return;
  network->SendPktWithCallback(
      requestID, request, replyID, NetworkManager::Handler(starts.Answered(kStart, [=](TcpClientEventArgs e) {
        Reply reply;
        // The error flag is tested first, so the bytes of a failed request are not parsed. A reply
        // that does not parse counts as a failed request too.
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error(Fill(failed, stageID));
          return;
        }
        engine::console::Log("RequesStoryNode" + Json(reply));
        if (reply.result() != STAGE_START_OK) {
          engine::console::Error(Fill(refused, stageID, StageStartResult_Name(reply.result())));
          return;
        }
        if (onStart) onStart(reply);
      })));
}

// The reward panel of a finished story: every element but favour, which shows elsewhere.
void QueueRewards(const google::protobuf::RepeatedPtrField<PTGameElement>& elements) {
  // Null entries are dropped along with the favour. The panel is queued even when nothing is left
  // to list.
  std::vector<std::shared_ptr<Resource>> rewards;
  for (auto& resource : Resource::GetResource(elements))
    if (resource && resource->Type != ResourceType::GOODFEELING) rewards.push_back(resource);
  PopupMessageManager::ShowInfoDelayAtFirst(PanelType::RewardPanel, true, {rewards});
}

// Unlike the starts, reports pass no gate, so a second one is sent even while the first is
// awaited. An empty callBack is allowed.
template <class Reply>
void Report(int requestID, const google::protobuf::Message& request, int replyID, const char* sentLog,
            const char* backLog, std::function<void(bool)> callBack) {
  engine::console::Log(sentLog + Json(request));
  auto network = NetworkManager::gi();
  if (!network) {
    if (callBack) callBack(false);
    return;
  }
  network->SendPktWithCallback(requestID, request, replyID, NetworkManager::Handler([=](TcpClientEventArgs e) {
                                 Reply reply;
                                 if (e.hasErrors || !reply.ParseFromString(e.msg)) {
                                   if (callBack) callBack(false);
                                   return;
                                 }
                                 // The caller hears of the success before the panel is queued, so
                                 // what it does in the callback comes ahead of the rewards.
                                 if (callBack) callBack(true);
                                 engine::console::Log(backLog + Json(reply));
                                 // The two reply types name their reward list differently. The
                                 // compile-time test keeps the branch that does not fit out of
                                 // each instantiation; with a plain if neither would compile.
                                 if constexpr (std::is_same_v<Reply, l2c_story_reward>)
                                   QueueRewards(reply.elements());
                                 else
                                   QueueRewards(reply.reward());
                               }));
}

}  // namespace

void GameStoryService::RequesStoryNode(int stageID, std::function<void(const l2c_story_start&)> onStart) {
  engine::console::Log("StageId:" + std::to_string(stageID));
  c2l_story_start request;
  request.set_stage_id(stageID);
  Start<l2c_story_start>(starts, LOGIC_MSG_C2L_STORY_START, request, LOGIC_MSG_L2C_STORY_START, stageID, "开始关卡 {0} 错误",
                         "开始关卡 {0} 失败,{1}", std::move(onStart));
}

void GameStoryService::RequesStoryNode(RandomStageClientInfo& info,
                                       std::function<void(const l2c_story_start&)> onStart) {
  // The row supplies the stage id that is sent, so an offer without a row ends here, before the
  // gate is touched.
  auto row = info.stageDataModel();
  if (!row) {
    engine::console::Error("RequesStoryNode: random stage " + std::to_string(info.id()) + " has no stage row");
    return;
  }
  engine::console::Log("StageId:" + std::to_string(row->Id));
  // The offer is read only while the request is built. The handler captures onStart alone, so info
  // need not outlive this call.
  c2l_story_start request;
  request.set_stage_id(row->Id);
  *request.mutable_random_info() = info.randomStageIndex();
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("有未处理的错误消息");
    return;
  }
  if (!starts.Enter(kStart)) return;
  // The battle's entry weighs the result: a refusal is shown there.
  network->SendPktWithCallback(LOGIC_MSG_C2L_STORY_START, request, LOGIC_MSG_L2C_STORY_START,
                               NetworkManager::Handler(starts.Answered(kStart, [onStart](TcpClientEventArgs e) {
                                 l2c_story_start reply;
                                 if (e.hasErrors || !reply.ParseFromString(e.msg)) {
                                   engine::console::Error("有未处理的错误消息");
                                   return;
                                 }
                                 engine::console::Log("RequesStoryNode" + Json(reply));
                                 if (onStart) onStart(reply);
                               })));
}

void GameStoryService::RequesActivityStoryNode(int stageID,
                                               std::function<void(const l2c_activity_story_start&)> onStart) {
  engine::console::Log("Activity StageId:" + std::to_string(stageID));
  c2l_activity_story_start request;
  request.set_stage_id(stageID);
  Start<l2c_activity_story_start>(starts, LOGIC_MSG_C2L_ACTIVITY_STORY_START, request, LOGIC_MSG_L2C_ACTIVITY_STORY_START,
                                  stageID, "开始活动关卡 {0} 错误", "开始活动关卡 {0} 失败,{1}", std::move(onStart));
}

void GameStoryService::SendStoryNode(const c2l_story_result& storyResult, std::function<void(bool)> callBack) {
  Report<l2c_story_reward>(LOGIC_MSG_C2L_STORY_RESULT, storyResult, LOGIC_MSG_L2C_STORY_REWARD, "SendStoryNode:",
                           "SendStoryNodeBacke", std::move(callBack));
}

void GameStoryService::SendActivityStoryNode(const c2l_activity_story_result& storyResult,
                                             std::function<void(bool)> callBack) {
  Report<l2c_activity_story_result>(LOGIC_MSG_C2L_ACTIVITY_STORY_RESULT, storyResult,
                                    LOGIC_MSG_L2C_ACTIVITY_STORY_RESULT, "SendActivityStoryNode:",
                                    "SendActivityStoryNode Backe", std::move(callBack));
}

}  // namespace varel::game
