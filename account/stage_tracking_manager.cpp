/*
 * Turns first passes of stages, login milestones and web payment orders into event calls on
 * SDKManager. Stage passes arrive over Messenger and orders through the two network handlers that
 * Init sets; they end in ADEvent, FBEvent or Purchase3rdEvent. The Check gate stands before each
 * of those calls, and since it also covers a missing SDKManager, the code behind it uses
 * SDKManager::gi() without a null test. The stage listener exists only if the gate was open when
 * the manager was built.
 */
#include "account/stage_tracking_manager.h"

#include <nlohmann/json.hpp>

#include "account/account_joins.h"
#include "account/sdk_manager.h"
#include "config/stage_data_db.h"
#include "config/tables/profile_tables.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/app.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

constexpr int kLevelStage = 13;
constexpr int kTutorialStage = 2;

// The stage row's Title is itself an id into the text table. If either table or either row is
// absent the result is an empty string, so the social event still goes out, only without a title.
std::string TrackedStageTitle(int stageId) {
  auto stages = StageDataDB::gi();
  auto stage = stages ? stages->GetDataById(stageId) : nullptr;
  auto texts = TextDB::gi();
  auto text = stage && texts ? texts->GetDataById(stage->Title) : nullptr;
  return text ? text->Text : "";
}

// Looks the manager up when the order comes in, because the network handlers capture nothing. With
// no manager at that moment the order is dropped.
void Report(const l2c_recharge_mycard_info& order) {
  if (auto self = StageTrackingManager::gi())
    self->ReportOrder(order.price(), order.currency(), order.product_id(), order.plat_order_no());
}

}  // namespace

StageTrackingManager::StageTrackingManager() {
  if (Check()) return;
  // Held weakly: a shared copy inside the listener would keep the token alive after the manager,
  // and the test would then pass with a dangling this.
  std::weak_ptr<bool> token = alive_;
  Messenger::AddEventListener(kPassedStageNode,
                              CallBack<std::shared_ptr<StageData>, bool>(
                                  [token, this](std::shared_ptr<StageData> stage, bool isFirst) {
                                    if (token.lock()) OnChapterFinished(std::move(stage), isFirst);
                                  }));
}

void StageTrackingManager::OnChapterFinished(std::shared_ptr<StageData> stageData, bool isFirst) {
  // The join may be unfilled. Without it, or with a null stage, the id becomes 0 and goes through
  // the same table lookup as a real one.
  auto& idOf = AccountJoins::Get().stageIdOf;
  OnStagePassed(stageData && idOf ? idOf(stageData.get()) : 0, isFirst);
}

void StageTrackingManager::OnStagePassed(int stageId, bool isFirst) {
  // Tested before the lookup, so neither a repeated pass nor an inactive build logs the missing
  // row below.
  if (!isFirst || Check()) return;
  auto table = StageTrackingDB::gi();
  auto row = table ? table->GetDataById(stageId) : nullptr;
  // A stage without a row ends here, which also skips the social events: stages 13 and 2 need a
  // row in this table to send theirs.
  if (!row) {
    engine::console::Error("---StageTrackingDB-chapterID--error");
    return;
  }
  const std::string platform = engine::app::Platform();
  if (platform == "Android") ADCommonEvent(row->ADGP);
  else if (platform == "iOS") ADCommonEvent(row->ADios);
  if (stageId == kLevelStage) FBAchieveLevelEvent(TrackedStageTitle(kLevelStage));
  if (stageId == kTutorialStage) FBCompleteTutorialEvent("CompletedTutorial", TrackedStageTitle(kTutorialStage), "1");
}

// True means "do not report". A missing SDKManager counts as inactive, and callers rely on that
// when they dereference SDKManager::gi() straight after a false result.
bool StageTrackingManager::Check() {
  const std::string platform = engine::app::Platform();
  if (platform == "WindowsEditor" || platform == "OSXEditor") return true;
  auto sdk = SDKManager::gi();
  return !sdk || sdk->SDKParams.SDKType != SDKType::VarelOversea;
}

void StageTrackingManager::ADCommonEvent(const std::string& eventToken) {
  if (Check()) return;
  SDKManager::gi()->ADEvent(eventToken);
}

// Has no gate of its own; ADCommonEvent applies it.
void StageTrackingManager::PlatformEvent(const char* androidToken, const char* iosToken) {
  const std::string platform = engine::app::Platform();
  if (platform == "Android") ADCommonEvent(androidToken);
  else if (platform == "iOS") ADCommonEvent(iosToken);
}

void StageTrackingManager::ADLogin1Event() { PlatformEvent("k7tw3m", "h2vds8"); }
void StageTrackingManager::ADLogin2Event() { PlatformEvent("x4lqzc", "w8njtu"); }
void StageTrackingManager::ADHotfixCompletedEvent() { PlatformEvent("e3fsrv", "m9gxpl"); }
void StageTrackingManager::ADNotifcationCompletedEvent() { PlatformEvent("t6hcwz", "y2kqde"); }
void StageTrackingManager::ADNameCompletedEvent() { PlatformEvent("u5vbnx", "s8dmqh"); }

void StageTrackingManager::FBAchieveLevelEvent(const std::string& level) {
  if (Check()) return;
  // The ordered type keeps the keys as written here, where plain json would sort them. The type is
  // sent as a string, not a number.
  nlohmann::ordered_json param{{"level", level}, {"type", "1"}};
  // An indent of -1 writes one line. The replace handler substitutes invalid UTF-8 in the title;
  // the default handler would throw out of dump.
  SDKManager::gi()->FBEvent(param.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void StageTrackingManager::FBCompleteTutorialEvent(const std::string& contentData, const std::string& contentId,
                                                   const std::string& success) {
  if (Check()) return;
  nlohmann::ordered_json param{
      {"contentData", contentData}, {"contentId", contentId}, {"success", success}, {"type", "2"}};
  SDKManager::gi()->FBEvent(param.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void StageTrackingManager::Init() {
  if (Check()) return;
  auto network = NetworkManager::gi();
  if (!network) return;
  network->SendPktWithCallback(LOGIC_MSG_C2L_RECHARGE_MYCARD_INIT, c2l_recharge_mycard_init(),
                               LOGIC_MSG_L2C_RECHARGE_MYCARD_INIT, NetworkManager::Handler([](TcpClientEventArgs args) {
                                 l2c_recharge_mycard_init reply;
                                 // The error flag is tested first, so the body of a failed answer
                                 // is never parsed.
                                 if (args.hasErrors || !reply.ParseFromString(args.msg)) {
                                   engine::console::Error("StageTrackingManager: no open web payment orders");
                                   return;
                                 }
                                 for (const auto& order : reply.orders()) Report(order);
                               }));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_RECHARGE_MYCARD_INFO, NetworkManager::Handler([](TcpClientEventArgs args) {
                                l2c_recharge_mycard_info order;
                                if (args.hasErrors || !order.ParseFromString(args.msg)) {
                                  engine::console::Error("StageTrackingManager: unreadable web payment order");
                                  return;
                                }
                                // A push carries one order, the reply above a list of them; both
                                // go through Report and so through the gate in ReportOrder.
                                Report(order);
                              }),
                              true);
}

void StageTrackingManager::ReportOrder(float price, const std::string& currency, const std::string& productId,
                                       const std::string& orderId) {
  if (Check()) return;
  SDKManager::gi()->Purchase3rdEvent(engine::FormatNumber(price), currency, productId, orderId);
}

}  // namespace varel::game
