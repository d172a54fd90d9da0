#pragma once
// The home character's speech bubble: a tap shows a line of the character's tips for its favour stage and
// the player's progress, shaking the phone shows a shake line; each line has its motion, voice and lip sync,
// is held for its clip's length plus 2 s (5 s without one) and fades out over 2 s.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

namespace engine {
class CanvasGroup;
class DataAsset;
class RectTransform;
class Text;
}  // namespace engine

namespace varel::game {
class CAT2SO;
class PanelController;
}  // namespace varel::game

// One line of a character's tips.
struct SayAndAction {
  std::string say;
  engine::Ref<engine::DataAsset> action;  // a motion asset (CAT2SO)
  float length = 0;
  std::string VoicePath;
  int mouthVoiceType = 0;  // the story data's MouthVoiceType
  engine::Ref<engine::DataAsset> CNAction;
  bool HideWhileCN = false;

  // The motion held by `action` or `CNAction`; null when unset.
  static std::shared_ptr<varel::game::CAT2SO> Motion(const engine::Ref<engine::DataAsset>& asset);
  bool HasVoice() const { return !VoicePath.empty() && VoicePath != " "; }
};

// Lines added while the player's furthest normal stage lies in [StartLevelID, EndLevelID].
struct StageUnlockTips {
  int StartLevelID = 0;
  int EndLevelID = 0;
  std::vector<SayAndAction> Tips;
};

// A character's tips asset ("Tips/Role" + id + "Tips.asset").
class Tips : public engine::Reflected {
  ENGINE_REFLECT(Tips)

 public:
  int RoleID = 0;
  std::vector<SayAndAction> FavorStage0Tips, FavorStage1Tips, FavorStage2Tips, FavorStage3Tips, FavorStage4Tips,
      FavorStage5Tips;
  std::vector<StageUnlockTips> stageUnlockTips;
  SayAndAction ShakingAction;
  std::vector<SayAndAction> ShakeActionTips;

  const std::vector<SayAndAction>* FavorStageTips(int stage) const;
};

namespace varel::game {

class TipTalker : public engine::Component {
  ENGINE_REFLECT(TipTalker)

 public:
  static constexpr float ShowTimer = 5.0f;
  static constexpr float HidingDuration = 2.0f;
  static inline const std::vector<int> roles = {1, 2, 3, 4, 5, 6, 8};

  engine::Ref<engine::Text> _TipsText;
  engine::Ref<engine::RectTransform> rect;
  int roleID = 0;
  int mainRolefavorStage = 0;
  std::shared_ptr<::Tips> tips;
  std::vector<SayAndAction> sayAndActions;
  std::vector<int> m_pool;
  bool inCoolDown = false;
  float old_y = 0, new_y = 0, currentDistance = 0;
  float distance = 1.1f;
  bool shaking = false;
  float shakeCountDown = 0;

  void ShowATip();
  void Shock();
  void testShock() { Shock(); }
  void startShake();
  void playShakingAnime();
  int getAnIndexFromPool();
  void ResetPool();
  void removeHide();
  engine::Routine SetCoolDownBack(float timer);
  engine::Routine backToZhengchang();
  void runAnAnime(int roleID, const std::string& act);
  static std::string logTips();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  engine::GameObject* Model() const;
  void PlayMotion(const std::shared_ptr<CAT2SO>& motion);
  // Shows the line's text at full alpha, cutting a fade under way; the motion is the caller's.
  void ShowText(const SayAndAction& line);
  // Voice and lip sync of the line; returns how long the line is held.
  float Voice(const SayAndAction& line);
  void HoldAndFade(float hold);
  engine::CanvasGroup* Group() const;
};

}  // namespace varel::game
