#pragma once
// One fishing round: the wait for a bite, the hook (normal, or critical inside a timed window) and the
// reel-in against the fish's escape, rampage and whirlpools. The outcome goes to the server through the
// fishing service; a catch comes back as a `Fish` on the event bus.
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/base/math.h"

#include "config/tables/fishing_tables.h"
#include "core/singleton.h"
#include "frame/items/fishing_result.h"
#include "game/fishing/fish.h"
#include "game/fishing/reel_rotate.h"

class FishRecordData;

namespace engine {
class GameObject;
class Image;
class RectTransform;
class SkeletonAnimation;
class Sprite;
class Text;
class TimelinePlayer;
class Transform;
}  // namespace engine

namespace varel::game {

class FishGotPanel;
class PanelController;
class UpgradeEXPBar;

enum class FishStage : int { idle = 0, SetHook = 1, ReelIn = 2 };
enum class FishState : int { Normal = 0, Rampage = 1, Tired = 2 };

struct FishViewSingleResult {
  Fish fish;
  SingleFishingResult singleFishingResult;
};

class FishingGameController : public SingleMonoBehaviour<FishingGameController> {
 public:
  static constexpr float CLICKINGINTERVAL = 0.5f;
  static constexpr float FupiaoOutWaitTime = 0.3f;
  static constexpr float DESIGNONECIRCLELENGTH = 20.0f;
  static constexpr int kGuideFishing = 12;

  FishingGameController();

  // The fish the server chose; a fish or rod without its row plays no round and reports it quit.
  void StartFishing(int fishID);
  void QuitFishing();
  void setFishSpace(int fishingSpaceID) { m_fishingSpaceID = fishingSpaceID; }

  void NormalSetHook();
  void CriticalSetHook();
  void ReelInKeyDown();
  void ReelInKeyUp();

  float Target() const;

  int m_fish_id = 101001;
  int m_fishingSpaceID = 0;
  int m_rodID = 0, m_baitID = 0, m_accessoryID = 0;
  std::shared_ptr<FishModel> m_fishModel;
  std::shared_ptr<FishingRodModel> m_rodModel;
  float FishControlMultiDecreaser = 0, ToughnessMultiDecreaser = 0, EscapeMultiDecreaser = 0;
  std::shared_ptr<FishRecordData> preFishRecord;

  bool WaitingForBite = false;
  float BiteHookTimer = 0;
  int randomFishBiteHookTime = 0;
  FishStage fishStage = FishStage::idle;
  float SetHookStageTimer = 0;
  std::map<float, float> CriticalInterval;
  float CritialSetHookIncrease = 0;  // a template setting
  bool inCritical = false;
  int setHookState = 0;
  float CriticalReelInMultiplier = 1;
  float ReelInStageTimer = 0, ReelInValue = 0, EscapeValue = 0, FishRampageValue = 0;
  FishState fishState = FishState::Normal, LastFrameFishState = FishState::Normal;
  float FishRampageTimer = 0, FishTiredTimer = 0;
  bool ReelInBtnClicking = false;
  float KeyDownTimer = 0;
  bool escapeShown = false;
  std::map<float, int> MechanismDic;
  int TrackNum = 1;
  float m_speed = 1;
  FishingRodModel fakeRod;
  // While "FISHING_SINGLE_GAME_FAIL" is raised for a round that ended without an outcome of its own (a
  // refused catch, a fish or rod without its row): the screen goes back and reports nothing more.
  bool handingBack = false;
  bool isTestingMode = false;  // template settings for rounds without the server
  int TestingFishID = 0;
  std::mt19937 random;
  float fish_start_Sound_delay = 0;  // a template setting
  int sethookEffectSoundId = -1, MechanismSound = -1;
  bool fishwheelPlaying = false;

  // ---- display (found by name under the controller's object; a round plays without any of them)
  engine::Ref<ReelRotate> reelRotate;
  engine::Ref<PanelController> SetHookPanel, ReelInPanel;
  engine::Ref<engine::GameObject> NormalSetHookBtn, CriticalSetHookBtn, ReelInBtn;
  engine::Ref<engine::Image> ReelInBtnImage1, ReelInBtnImage2, ReelInBtnImage3, EscapeBarImage;
  engine::Ref<engine::Sprite> ReelInBtnSprite1_1, ReelInBtnSprite2_1, ReelInBtnSprite3_1, ReelInBtnSprite1_2,
      ReelInBtnSprite2_2, ReelInBtnSprite3_2, FishNormalStateBarSprite, FishRampageStateBarSprite,
      FishTiredStateBarSprite;
  engine::Ref<UpgradeEXPBar> ReelInBar, EscapeBar;
  engine::Ref<engine::GameObject> FishNormalStateBarSharkHead, FishRampageStateBarSharkHead, FishTiredStateBarSharkHead;
  engine::Ref<engine::GameObject> SlowReelInShiningParticle, FastReelInShiningParticle, _FocusNoticeParticle,
      _WarningNoticeParticle, RippleParticle, FloatImage, shuihuaPart, fupiaoInParticle, fupiaoMoveParticle,
      whirlpoolTemplate;
  engine::Ref<engine::RectTransform> FishingLineObj;
  engine::Ref<engine::SkeletonAnimation> fupiao;
  engine::Ref<engine::Transform> shanggouLoadTarget, whirlpoolLoadTarget;
  engine::Ref<engine::TimelinePlayer> FishingTrackTimeline;
  std::vector<engine::Vector3> TrackPositions;  // 16 points of one lap (a template setting)
  std::map<float, engine::Ref<engine::GameObject>> MechanismGameObjDic;
  engine::Ref<engine::Text> EscapingText, ReelInText, fishStateText, RampageText, ReelInstageTimerText, TiredTimerText,
      RampageTimerText, winlostText;
  engine::Ref<FishGotPanel> m_fishGotPanel;

  // Places the whirlpools of the current lap on the track.
  void SetMechanismPosition();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  void BindDisplay();
  void ShowFishState(FishState state);
  void SetReelSprites(bool pressed);
  void PlayTimeline();
  void Readouts();
  void ResetAllFishingFlags();
  void GetFishingEquiping();
  void Bite(float dt);
  void SetHookStep(float dt);
  void ReelInStep(float dt);
  void StateStep(float dt);
  void HoldRepeat(bool rampage, float dt);
  void Tap(bool rampage);
  void IntoMechanism(float time, int type);
  void BeginReelIn(bool critical);
  void CatchSuccess();
  void CatchFail();
  void SetHookFail();
  void AfterGotCallback(const SingleFishingResult& result);
  void GoneBack();
  void Report(int result);
  float EscapeStartTime() const;
  int roundSerial = 0;  // a later round's start cancels an earlier round's delayed step
  bool displayBound = false;
  engine::Delegate<engine::TimelinePlayer*> trackStopped;
};

}  // namespace varel::game
