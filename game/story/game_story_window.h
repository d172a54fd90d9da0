#pragma once
// The screen a story plays on: it plays each node the runner announces by its type, runs the operator
// buttons (auto, hide, close) and asks the runner for the next node. One advance per node play: a request
// for a node that is no longer the one playing is dropped.
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/loop/routine.h"

#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

class l2c_return_present;

namespace engine {
class AudioClip;
class BaseEventData;
class Toggle;
class Tween;
class Button;
class Camera;
class Sprite;
class GraphicRaycaster;
class Image;
class RawImage;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class VerticalLayoutGroup;
}  // namespace engine

class UIAlphaEffect;

namespace varel::game {

struct StoryActionData;
struct StoryActionEvent;
struct StoryEffect;
struct SoundEffect;
class CameraFilter_Test;
class CustomAnimationPlayer;
class Resource;
class StoryAccountReward;
class StorySendGiftsList;
class ListOneItemUI;
class StoryDialogUI;
class StoryGotItemAnim;
class StoryUnlockTip;

class GameStoryWindow : public engine::Component {
  ENGINE_REFLECT(GameStoryWindow)

 public:
  // Bus events.
  static constexpr const char* kNextFromDialog = "STORY_GETNEXTSTORYACTIONEVENT";  // int branch index
  static constexpr const char* kStartEffect = "STORY_STARTEFFECT";  // int line index reached
  static constexpr const char* kUnlockChoice = "ENGAGEMENT_UNLOCKCHOICE";  // int node mark
  // The date's settlement, made by the dates (shared_ptr<StoryAccountReward>).
  static constexpr const char* kAccountReward = "ENGAGEMENT_REQUESSTORYACCOUNTREWARD";
  static constexpr float kHiddenX = 5000;  // a dialogue box moved this far right is hidden

  // The node last given to StartCurAction.
  const StoryActionData* CurStoryActionData() const { return curStoryActionData_; }
  void CurStoryActionData(const StoryActionData* data) { curStoryActionData_ = data; }

  engine::Ref<engine::Transform> curShowDialogUI;
  engine::Ref<engine::Transform> curTalkingModel;
  engine::Vector2 bloomParam{0.2f, 1.06f};
  engine::Vector2 storyBloomParam{0.8f, 1.11f};
  bool startGotItemAnim = false;
  bool isJumpBattle = false;
  // The music chosen last, its clip and the pending replay after it ended.
  std::string audioPath;
  engine::Ref<engine::AudioClip> curAudio;
  std::shared_ptr<engine::Tween> delayTween;
  // By sound path: the id of the sound the entry that last used the path started.
  std::map<std::string, int> soundEffect;
  // The settlement's favour bar: the level counting up from the date's start to its end.
  int oldLevel = 0, curLevel = 0;
  float oldExp = 0, curExp = 0;
  bool startSliderAnimation = false;
  float oneLevelTime = 1.2f;

  // The widget tree, found by path when the window is created.
  std::vector<engine::Ref<engine::Transform>> otherActorModelRoots;
  engine::Ref<engine::Camera> otherActorCamera, mainActorCamer, windowCamera;
  engine::Ref<CameraFilter_Test> cameraFilter_Test;
  engine::Ref<engine::Transform> mainActorRoot, failedCamera;
  engine::Ref<engine::GraphicRaycaster> raycaster;
  engine::Ref<engine::RawImage> otherActorRenderTex, backGround_1;
  engine::Ref<engine::Image> backGround, changeBlackBgm;
  engine::Ref<engine::Transform> adpterBg;
  engine::Ref<engine::Button> closeBtn;
  engine::Ref<StoryDialogUI> dialogOther, dialogManiActor, dialogAside;
  engine::Ref<engine::Transform> operatorButtonRoot, share;
  engine::Ref<engine::Button> hideDialogFrameBtn, historyBtn, jumpStoryBtn, autoBtn, autoBtnShow;
  engine::Ref<engine::Button> clickBackgroundBtn;  // the scene: a tap moves the story on
  engine::Ref<engine::Button> clothingSysBtn, clothingFreeBtn, clothingGrayBtn;
  engine::Ref<engine::Transform> clothingTip, clickChoiceRoot, choice, choiceGear, keyChiceTip;
  engine::Ref<engine::Slider> choiceTimeSlider;
  std::vector<engine::Ref<engine::Button>> choiceBtn;
  engine::Ref<engine::Text> choiceTip, keyChiceTipText;
  engine::Ref<engine::Transform> likingReward, reputationReward, infoReward, tempReward, infoRewardBig;
  engine::Ref<engine::Transform> historyRoot, histroyBackground, historyDialogPrefab;
  engine::Ref<engine::ScrollRect> historyDialogView;
  engine::Ref<engine::VerticalLayoutGroup> historyDialogRoot;
  engine::Ref<engine::Transform> sendGiftTip, sendGiftList, account, sendGiftFeel, storyFailedRoot, vcrRoot;
  engine::Ref<engine::Transform> storyEffectRoot, skeletonGraphic, wordScreen, gotItemAnim, stopClickMask;
  engine::Ref<engine::Transform> storyUnlockTip;

  // ---- Actors and effects
  // Actor ids whose models have been placed.
  std::map<int, engine::Ref<engine::Transform>> actors;
  engine::Ref<CustomAnimationPlayer> animationPlayer;
  // Screen effects made so far, by asset path; the first record of a path holds the instance.
  std::map<std::string, std::shared_ptr<StoryEffect>> storyEffect;

  void ShowActor(bool isShow);
  // The placed model of an actor; null when the runner has none for it.
  engine::Transform* GetPeopleModel(int roleID);
  void HideOtherModel(int roleID, bool isOnlyRender);
  void SetModelShow(bool isShow, engine::Transform* actor);
  void SetEffectObj(engine::Transform* actor, bool isShow);
  // False when no fade could start (no talking model, or one running): the callback is then dropped.
  bool SetModelShowFade(bool isShow, CallBack<> callBack);
  void PlayAnimation();
  void PlayAnimationDelay();
  void PlayAniamtoin(engine::Transform* actor, const std::string& clipPath);
  void SpineAnimation();
  void SetSpineAnimation(bool show);
  void StartBgPositionEffect(int index);
  void StartActorPositionEffect(int index);
  void StartActorScaleEffect(int index);
  void ShakeEffect();
  void StartCameraShake();
  void SetBloomParam(float bloomParam_x, float bloomParam_y);
  void SetStoryEffect();
  void SetOneStoryEffect(const StoryEffect& effect);
  void SetEffectLayer(engine::Transform* effect, int layerValue);

  // ---- Choices
  engine::Ref<engine::Sprite> blueLockUp, blueLock, yellowLockUp, yellowLock;
  int countTimeId = 0;
  bool isCounting = false;
  float curTime = 0;
  void SetChoiceType();
  void ResetChoicePositionEffect();
  void CountTime();
  // The tap on a choice button or its "Button_" child: the index is the number after the object's last "_".
  void ClickChoice(engine::GameObject* selected);
  void SetChoiceUnlockState(int nodeID);
  void UnLockEffect(int index);
  void HideBtns();

  // ---- Events and reward tips
  std::queue<engine::Ref<engine::Transform>> rewardTrasforms;
  bool isShowingOneReward = false;
  engine::Ref<engine::Transform> curShowTransform;
  void PostStoryEvent(StoryActionEvent& actionEvent);
  void AddInfo();
  bool SetLikingReward(const StoryActionEvent* actionEvent);
  void ShowReward();
  engine::Routine ShowDelay(engine::Ref<UIAlphaEffect> alpha);
  // A waiting event of the node played as `play` has ended; the node moves on after the last one.
  void EventDone(int play);

  // ---- Handlers of the rewards, scene changes, jumps and word screen: they apply what they can at once
  // and let the story go on.
  bool SetLikingReward(const std::vector<Resource>& rewards);
  void SetNationExp(const StoryActionEvent& event, const Resource& entry, engine::Transform* tip);
  void SetOhterRewaard(const StoryActionEvent& event, const Resource& entry, engine::Transform* tip);
  void EnterStoryFailed(StoryActionEvent& event);
  void ClickFailedConfirmButton();
  // The arrows of a tip's value lighting one by one, upwards for a gain; one routine per root.
  void StartValueAnimation(engine::Transform* root, bool add);
  engine::Routine ValueAnimation(engine::Ref<engine::Transform> root, bool add);

  // ---- Gifts of a date, after its last node
  static constexpr const char* kEnterSendGift = "ENGAGEMENT_ENTERSENDGIFT";
  static constexpr const char* kSendGiftsList = "ENGAGEMENT_REQUESSENDGIFTSLIST";  // StorySendGiftsList
  static constexpr const char* kSendGift = "ENGAGEMENT_SENDGIFT";  // gift, reply, items given back
  std::vector<engine::Ref<ListOneItemUI>> giftList;
  std::shared_ptr<Resource> curSelect;
  std::vector<std::shared_ptr<Resource>> recieveGifts;
  int returnPresentId = 0;
  bool isStagePresent = false;
  std::vector<std::string> clipPath, feelDialog, voicePath;
  int feelIndex = 0;
  engine::Ref<StoryDialogUI> sendGiftDialog;
  void EnterSendGift();
  void CancelSend();
  void ConfirmSend();
  void UpdateConfirmSendUI(const std::shared_ptr<StorySendGiftsList>& gifts);
  void ClickGiftToggle(engine::Toggle* toggle);
  void SendSelectedGift();
  void CancelSelectedGift();
  void AfterSendSelectedGift(const std::shared_ptr<Resource>& res, const std::shared_ptr<l2c_return_present>& returnPresent,
                             const std::vector<std::shared_ptr<Resource>>& recieveGifts);
  void EndterSendGiftGoodFeel(const std::shared_ptr<Resource>& res);
  void SendGiftTip(const std::shared_ptr<Resource>& res);
  engine::Routine SetHeartEffectDelay(int favorLevel);
  void SetFeel(int index);
  // A tap on the reaction panel passes its event; the story's own advances pass none.
  void ClickEnterAccount(engine::BaseEventData* data);
  void ClickEnterAccount() { ClickEnterAccount(nullptr); }
  void EnterSendGiftAgain();
  // The one-off node of the reaction line on show.
  const StoryActionData* FeelNode() const { return feelNode_.get(); }

  // ---- Settlement of a date
  void EnterAccout(const std::shared_ptr<StoryAccountReward>& info);
  void ShowAccout(const StoryAccountReward& info);
  engine::Routine DelayStartSliderAnimation();
  // One frame of the bar running from the old experience to the new.
  void StartSliderAnimation();
  void AccountConfirm();
  // The bar's value before the slider clamps it.
  float SliderValue() const { return sliderValue_; }
  void JumpOtherSystem(StoryActionEvent& event);
  // The second run of a jump's node: what the other screen changed is shown on the story's models.
  void ReturnFromOtherSystem(const StoryActionEvent& event);
  void ChangeBackground(const StoryActionEvent& event);
  // Type 0: through black; waits (not on the story's start node).
  void ChangeBackgroundFade(StoryActionEvent& event);
  // Types 1 to 5 and unknown ones: the old picture wiped off over the new one.
  void ChangeBackgroundLToM(const StoryActionEvent& event);
  // Types 8 to 15: the camera filter's effects; the node never waits on them.
  void StartCameraFilter(const StoryActionEvent& event);
  void ChangeSound(const std::string& bgmPath);
  void ChangeClothing(const StoryActionEvent& event);
  // The clothing buttons (bound in the template): player's outfits, story's outfits, not allowed here.
  void ClickClothingSystem();
  void ClickClothingFree();
  void ClickClothingGray();
  // The story's outfits (system) or the player's own on the male lead, and the button that switches back.
  void SetStoryOutfitMode(bool system);
  void EnterSpeechStartBgm();
  void ChangeBackgroundWhenSkip(const StoryActionEvent* event);
  void ChangeBgmWhenSkip(const StoryActionEvent* event);
  void ChangeVCRWhenSkip(const StoryActionEvent* event);
  // The node's sound entries that start at line `index`, each once per node play.
  void SetSoundEffect(int index);
  void SetOneSoundEffect(SoundEffect& effect);
  void ClickBtnSkip();
  void ClickBtnHistory();
  void EnterHistory();
  void ExitHistory();
  void SetHistoryShow(bool isShow);

  // ---- Playing
  void StartCurAction(StoryActionData* data);
  void ContinueCurAction();
  // Leaves the current node along branch `index` (once per node play).
  void GetNextStoryAction(int index);
  void EnterDialog();
  void EnterAside();
  void EnterConditon();
  void EnterChoice();
  void EnterEvent();

  // ---- Shell
  void SetDialog(bool isShow);
  void SetSelectDialogShow(const std::string& name);
  void SetChoice(bool isShow);
  void SetShow(bool isShow);
  void SetClothingBtn();
  void SetBtnAuto();
  // A hand-off that opened no screen: the runner hears of the close at the end of this frame, for this play.
  void HandOffClosedAtOnce();
  void ClickBackground();
  void ClickBtnHideDialogFrame();
  void ClickBtnAuto();
  void ClickBtnAutoShow();
  void CloseStoryWindow();
  void CloseStoryWindowWithoutTip();
  void ChoiceEffectEnd();
  void ClothBtnEffectEnd();
  std::vector<std::string> textures() const { return {"Atlas/UI/Story/Story"}; }
  // The box in use is moved out of sight by the hide button.
  bool DialogHidden() const;
  StoryDialogUI* CurDialog() const;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnFrame() override;

 private:
  void FindTree();
  void AddListeners();
  void RemoveListeners();
  void StartDialogBox(StoryDialogUI* box);
  void MoveDialog(float dx);
  void WireChoices();
  bool ChoiceRead(int index) const;
  engine::Routine UnLockEffectRoutine(int index);
  engine::Routine ContinueNextFrame(int play);
  engine::Routine HandOffClosedNextFrame(int play);
  engine::Routine DoneNextFrame(int play);
  void QueueReward(engine::Transform* tip);
  engine::Transform* CopyTip(engine::Transform* tip);
  void StartTipHold(engine::Ref<engine::Transform> tip);

  const StoryActionData* curStoryActionData_ = nullptr;
  // Counts node plays; an advance is taken once per play.
  int play_ = 0;
  int advancedPlay_ = -1;
  int fadingOut_ = -1;  // the play whose fade-out is running
  float historyShift_ = 0;  // how far opening the history moved the dialogue box
  bool listening_ = false;
  engine::RoutineHandle unlockRoutine_;
  // Waiting events of the current node still to end; completions met while the events are posted are
  // counted apart, as the count is only known once all are posted.
  int waitingLeft_ = 0;
  int finishedEarly_ = 0;
  bool posting_ = false;
  bool likingQueued_ = false;
  bool wired_ = false;
  std::vector<StoryActionData> historyNodes_;
  // Bumped whenever the music changes or stops: an older clip's end or replay plays nothing.
  int musicPlay_ = 0;
  // The sound entries of the current node play already run.
  std::vector<bool> soundsRun_;
  void PlayCurAudio(int musicPlay);
  int failedPlay_ = -1;
  std::shared_ptr<StoryActionData> feelNode_;
  bool askingAgain_ = false;  // the give-again question is open; taps on the reaction wait for it
  void GiftListeners();  // the play whose failure panel is up
  static int DateRoleID();  // the current date's character; 0 without the dates manager
  std::map<engine::Transform*, engine::RoutineHandle> valueRoutines_;
  float sliderValue_ = 0;
  void SetSlider(float value);
  void ShowAccountFinal();
  void StopSlider(const std::string& why);
  void StopMusicReplay();
};

}  // namespace varel::game
