#pragma once
// A voice call with one contact: it rings, and once answered plays its script (typed lines with voice and
// moving mouths, asides, two-way choices behind locks, background, music and reward-tip events); at the
// end the messenger service learns which choices and reward nodes were reached and whether the call was
// finished or left. Opened from the phone for a call row, or by a story step for a script file.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "frame/view/view.h"

namespace engine {
class Button;
class Routine;
class Sprite;
class Image;
class RawImage;
class RectTransform;
class Text;
class TimelinePlayer;
}  // namespace engine

namespace varel::game {

struct Actor;
struct RewardModel;
struct StoryActionData;
struct StoryChoiceUnlock;
class StoryActions;
class TextAnimation;

// The frame around the call picture: its four edges slide in when the call is answered and back out as
// the curtain closes.
class SoundCallFrameAni : public engine::Component {
  ENGINE_REFLECT(SoundCallFrameAni)

 public:
  engine::Ref<engine::RectTransform> top, btm, left, right;
  float topP = 0, btmP = 0, leftP = 0, rightP = 0;
  float duration = 0.3f;

  void MarkPosition();
  void Play();
  void Close();

 protected:
  void OnCreated() override;
};

class UISoundCall : public View {
  ENGINE_REFLECT(UISoundCall)

 public:
  enum class CallState { Calling = 0, Talking = 1 };
  enum class DialogState { Self = 0, Other = 1, Aside = 2 };

  static constexpr const char* PATH_HEADER = "WechatData/SoundCalls/";
  static constexpr const char* nameWhichShouldBeReplaced = "瓦蕾尔";
  static constexpr float textSpeed = 0.08f;
  static constexpr const char* ASIDE_VOICE_HEADER = "【";
  static constexpr const char* ASIDE_VOICE_SUFFIX = "】";

  // ---- From the view's template.
  engine::Ref<engine::Transform> goMainActorRoot;
  engine::Ref<engine::Transform> goModelRoot;
  engine::Ref<engine::Image> imgRealMask;
  engine::Ref<engine::TimelinePlayer> playableDirector;
  engine::Ref<engine::RawImage> rawImageLive2D, rawImageOtherLive2D;
  engine::Ref<engine::Text> textTitle;
  engine::Ref<TextAnimation> textSubTitle;
  engine::Ref<engine::GameObject> goCallingButtons, goTalkingButtons;
  engine::Ref<engine::GameObject> goChoices, goMiniDialog, goMiniDialogOther, goAsideVoiceDialog;
  engine::Ref<engine::Button> btnCallingConfirm, btnCallingCancel, btnTalkingCancel, btnAuto;
  engine::Ref<engine::Image> imgFade;
  engine::Ref<engine::Text> textAsideVoice, textSelfDialog, textOtherDialog;
  engine::Ref<engine::Text> textChoice1, textChoice2;
  engine::Ref<engine::Button> btnChoice1, btnChoice2;
  engine::Ref<engine::GameObject> historyPanel;
  engine::Ref<engine::Image> imgBackground;
  engine::Ref<SoundCallFrameAni> frameAni;

  // ---- The call.
  int soundcallId = 0;  // the WeChatVoice row; 0 for a story's script without one (then nothing is reported)
  int storyid = 0;
  int mainRoleId = 0;
  int otherRoleId = 0;
  std::shared_ptr<StoryActions> storyActions;
  StoryActionData* currentAction = nullptr;
  bool isStartFromStory = false;
  std::map<int, std::shared_ptr<RewardModel>> ResourceDic;

  // ---- Progress.
  CallState callState = CallState::Calling;
  DialogState dialogState = DialogState::Self;
  bool isAuto = false;
  bool isPlayingText = false;
  bool isPlayingVoice = false;
  bool shouldCurtainPlay = false;
  bool shouldCurtainClose = false;
  float timer = 0;
  int rawTextLength = 0;
  std::string targetedText;
  std::vector<int> tempChoices;
  std::vector<int> tempEventNodes;
  std::string lastBGM;
  std::vector<std::string> record;
  std::function<void()> OpenCallback;
  std::vector<std::string> callingSubTitleFrames, talkingSubTitleFrames;

  // ---- Set-up.
  // From the phone: a WeChatVoice row.
  void SetModel(int callId);
  // From a story step: the contact, the script's file name, the player's character and the story's auto
  // flag.
  void SetModel(int roleId, const std::string& levelName, int mainRoleId, bool isAuto);
  // The script of a `WeChatVoice` row, or at a path (without ".asset"); then the contact, the player's
  // character and the background. A missing row or script is logged and loads nothing.
  void LoadStoryData(int levelId);
  void LoadStoryData(const std::string& path);
  // Rings.
  void InternalSetModel();
  // Node mark -> reward row from the story row's `Reward`; malformed entries are logged and skipped, a
  // repeated mark keeps the first.
  void SetNodeReward();

  // ---- Playing.
  void ProcessCurrentAction();
  void ProcessDialogAction();
  void ProcessVoiceAsideAction();
  void ProcessChoiceAction();
  void ProcessEventAction();
  // The first condition that holds the choice back gives the tip; none: unlocked, empty tip.
  bool CheckChoiceUnlock(const std::vector<StoryChoiceUnlock>& list, std::string& unlockTip) const;
  void SetGray(engine::GameObject* choice, bool isToGray);
  void SetLock(engine::GameObject* choice, bool isUnlocked, bool haslock, bool isFirstUnlock);
  void AddNodes();
  // Whether a reward node's tip is still due: the server's record of the call lacks it.
  bool CheckNeedExecu(int node) const;

  void SetState(CallState state);
  void SetDialogSelfText(const std::string& text);
  void SetDialogOtherText(const std::string& text);
  void SetAsideVoiceText(const std::string& text);
  void UIReset();

  // ---- Auto play.
  void SetAuto();
  // After the line and its voice are done (checked now), and after 3 s of game time when `needDelay`,
  // goes on, if auto is still on and the line is still the current one.
  void CheckAuto(bool needDelay);

  // ---- History: the time scale is frozen while it shows and put back as it was.
  void AddHistory(const std::string& name, const std::string& content);
  void ShowHistory();
  void CloseHistory();
  void ClearHistory();

  // ---- Input and closing.
  void OnClick();
  void OnCallingConfirm();
  void OnCallingCancel();
  void OnTalkingCancel();
  // Reports the call (left when `isAbort`) and starts the closing curtain.
  void InternalClose(bool isAbort);
  void CommonStep();

  // ---- Speakers
  // Entries of the story actor table, which stays loaded once read.
  const Actor* mainActor = nullptr;
  const Actor* otherActor = nullptr;

  engine::Ref<engine::GameObject> mainActorL2dModel;
  engine::Ref<engine::GameObject> l2dModel;
  // The borrowed models' active flags as the stage had them, put back on return.
  bool mainRoleModelIsActive = false;
  bool otherRoleModelIsActive = false;

  // Below 10 the contact is the stage's own model, below 100 the player's character is; others are made
  // from the actor's template. The contact is dressed up to 99, the player's character always.
  void InitOtherLive2DModel();
  void InitMainLive2DModel();
  // The first background change along the script's first branches.
  void InitBackground();
  // Plays the current line's voice, if any, and opens the mouth.
  void VoiceSound();
  void StopVoiceSound();
  void VoiceMouth(bool isOpen);
  // The contact holds still, eyes open, while the call rings; answered, it moves again.
  void PauseLive2D();
  void ResumeLive2D();
  // The current line's custom motion, for the player's own characters' calls.
  void PlayDialogMotion();
  // Gives borrowed models back to the stage and drops made ones.
  void ReturnModels();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnFrame() override;
  // Hidden: the voice stops, the models go back, the pictures are let go and the view closes itself.
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  void OnVoiceEnd();
  // A missing picture leaves the background without one.
  void ShowBackground(const std::string& bgPath);
  engine::GameObject* TalkingModel(const Actor& talker) const;

  void BindButtons(bool on);
  void Curtain();
  void Typing();
  void ShowTyped();
  // Moves to the action `id` names; false (logged, and a story's call closes as left) when none does.
  bool GoTo(int id);
  // The first next action, or the end of the call when there is none.
  void Advance();
  // The call cannot go on: logged; a story's call closes as left, a phone call waits for hang-up.
  void Stuck(const std::string& why);
  void ChooseBranch(int index);
  std::string WithName(const std::string& text) const;
  std::string PlayerName() const;
  // A picture by resource path; null (logged) when it does not load.
  static engine::Sprite* SpriteAt(const std::string& path);
  static engine::Routine AutoAfter(engine::Ref<UISoundCall> self, StoryActionData* action, bool needDelay);
  std::string typed_;        // targetedText as last measured
  std::u16string text16_;    // ... in UTF-16, which the typing counts in
  bool closing_ = false;     // the close handlers have run or are about to
  float pausedTimeScale_ = 1;
  bool historyShown_ = false;
  // The tap anywhere: pressable only while a tap moves the call on (a line to finish or pass, auto to stop).
  engine::Ref<engine::Button> tapArea_;
  bool TapMovesOn() const;
};

}  // namespace varel::game
