#pragma once
// The screen a story plays on: it plays each node the runner announces by its type, runs the operator
// buttons (auto, hide, close) and asks the runner for the next node. One advance per node play: a request
// for a node that is no longer the one playing is dropped.
#include <map>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Button;
class Camera;
class GraphicRaycaster;
class Image;
class RawImage;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class VerticalLayoutGroup;
}  // namespace engine

namespace varel::game {

struct StoryActionData;
class StoryDialogUI;

class GameStoryWindow : public engine::Component {
  ENGINE_REFLECT(GameStoryWindow)

 public:
  // Bus events.
  static constexpr const char* kNextFromDialog = "STORY_GETNEXTSTORYACTIONEVENT";  // int branch index
  static constexpr const char* kStartEffect = "STORY_STARTEFFECT";
  static constexpr const char* kUnlockChoice = "ENGAGEMENT_UNLOCKCHOICE";  // int node mark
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
  int oldLevel = 0, curLevel = 0;
  float oneLevelTime = 1.2f;

  // The widget tree, found by path when the window is created.
  std::vector<engine::Ref<engine::Transform>> otherActorModelRoots;
  engine::Ref<engine::Camera> otherActorCamera, mainActorCamer, windowCamera;
  engine::Ref<engine::Transform> mainActorRoot, failedCamera;
  engine::Ref<engine::GraphicRaycaster> raycaster;
  engine::Ref<engine::RawImage> otherActorRenderTex, backGround_1;
  engine::Ref<engine::Image> backGround, changeBlackBgm;
  engine::Ref<engine::Transform> adpterBg;
  engine::Ref<engine::Button> closeBtn;
  engine::Ref<StoryDialogUI> dialogOther, dialogManiActor, dialogAside;
  engine::Ref<engine::Transform> operatorButtonRoot, share;
  engine::Ref<engine::Button> hideDialogFrameBtn, historyBtn, jumpStoryBtn, autoBtn, autoBtnShow;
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

 private:
  void FindTree();
  void AddListeners();
  void RemoveListeners();
  void StartDialogBox(StoryDialogUI* box);
  void MoveDialog(float dx);

  const StoryActionData* curStoryActionData_ = nullptr;
  // Counts node plays; an advance is taken once per play.
  int play_ = 0;
  int advancedPlay_ = -1;
  bool listening_ = false;
};

}  // namespace varel::game
