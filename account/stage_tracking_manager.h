#pragma once
// Marketing milestones of the overseas edition, reported through the SDK's attribution and social events.
#include <memory>
#include <string>

#include "core/singleton.h"

namespace varel::game {

class StageData;

class StageTrackingManager : public SingleClass<StageTrackingManager> {
 public:
  static constexpr const char* kPassedStageNode = "PASSED_STAGE_NODE";

  // Follows the first passes of stages when active now; otherwise nothing for the run.
  StageTrackingManager();

  // Inactive (true) in the editor and on every build but the overseas edition; each report checks again.
  static bool Check();

  void ADCommonEvent(const std::string& eventToken);
  // The login-time events, each with its token for the running platform (none off the phones).
  void ADLogin1Event();
  void ADLogin2Event();
  void ADHotfixCompletedEvent();
  void ADNotifcationCompletedEvent();
  void ADNameCompletedEvent();

  void FBAchieveLevelEvent(const std::string& level);
  void FBCompleteTutorialEvent(const std::string& contentData, const std::string& contentId,
                               const std::string& success);

  // A stage passed: on its first pass the stage's attribution token, then the social events of stages 13
  // and 2.
  void OnChapterFinished(std::shared_ptr<StageData> stageData, bool isFirst);
  void OnStagePassed(int stageId, bool isFirst);
  // At every login, once the game data is in: the web payment channel's open orders, and from then on each
  // order it pushes, as attribution purchases.
  void Init();
  // One open order of the web payment channel, as its attribution purchase event.
  void ReportOrder(float price, const std::string& currency, const std::string& productId,
                   const std::string& orderId);

 private:
  void PlatformEvent(const char* androidToken, const char* iosToken);
  // The bus outlives no manager safely: its listener checks this token instead of being removed.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace varel::game
