#pragma once
// Marketing milestones of the overseas edition, reported through the SDK's attribution and social events.
#include <string>

#include "core/singleton.h"

namespace varel::game {

class StageTrackingManager : public SingleClass<StageTrackingManager> {
 public:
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

 private:
  void PlatformEvent(const char* androidToken, const char* iosToken);
};

}  // namespace varel::game
