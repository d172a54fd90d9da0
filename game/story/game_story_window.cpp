/*
 * Plays a story in its window: it takes one node at a time from the GameStoryManager, dresses the
 * scene for it, and shows its dialogue, choice, voice-over or event. Nodes come in through
 * StartCurAction and leave through GetNextStoryAction, which asks the manager for the next one.
 * The counter play_ rises with each start, so a late tap or callback can tell that its node is
 * over. FindTree must run before AddListeners, since the choice buttons are wired from what it
 * found. The rest of the code serves the player's controls: auto play, hiding the box, history,
 * outfits and leaving.
 */
#include "game/story/game_story_window.h"

#include "core/audio_manager.h"
#include "core/extend.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/guide/player_guide_manager.h"
#include "game/story/camera_filter.h"
#include "game/outfits/role_clothing_data.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_dialog_ui.h"
#include "game/story/story_history_dialog.h"
#include "game/story/story_records.h"
#include "proto/logic.pb.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/scale_bg_with_screen.h"
#include "ui/widgets/ui_position_effect.h"
#include "ui/widgets/ui_scale_effect.h"

namespace varel::game {
namespace {

// The text that tells the player what leaving the story loses.
constexpr int kCloseTipText = 2049;

// A null parent is logged like a missing child and gives null, so lookups can be chained without a
// test in between.
engine::Transform* Path(engine::Transform* under, const std::string& path) {
  engine::Transform* found = under ? under->Find(path) : nullptr;
  if (!found) engine::console::Error("GameStoryWindow: the template has no " + path);
  return found;
}

// The log tells a missing object from an object without the component. Both give a null Ref, which
// users of the part have to expect.
template <class T>
engine::Ref<T> Part(engine::Transform* under, const std::string& path) {
  engine::Transform* found = Path(under, path);
  if (!found) return {};
  T* part = found->GetComponent<T>();
  if (!part) engine::console::Error("GameStoryWindow: " + path + " lacks its component");
  return part;
}

// Switches the whole object that carries the component, not just the component. A null part is
// ignored.
void Show(engine::Component* part, bool on) {
  if (part) part->gameObject()->SetActive(on);
}

// Fetched anew for each use and possibly null, which is why the callers test it.
GameStoryManager* Runner() { return GameStoryManager::gi().get(); }

// While this holds, the hide, skip and history buttons do nothing. Without a manager no voice
// counts as playing.
bool VoicePlaying() {
  GameStoryManager* runner = Runner();
  return runner && runner->isVoice;
}

}  // namespace

// ---- Creation and lifetime

void GameStoryWindow::FindTree() {
  engine::Transform* root = transform();
  // Filled in the order left 0, middle 1, right 2, and EnterDialog relies on index 1 being the
  // middle. A missing root is still pushed, as null, so the other indexes do not shift. Clearing
  // first keeps a repeated search from doubling the list.
  otherActorModelRoots.clear();
  for (const char* path : {"PersonPositonLeft", "PersonPositonMiddle", "PersonPositonRight"})
    otherActorModelRoots.push_back(Path(root, path));
  otherActorCamera = Part<engine::Camera>(root, "OtherActor");
  mainActorCamer = Part<engine::Camera>(root, "MainActor/Camera");
  mainActorRoot = Path(root, "MainRoleRoot");
  failedCamera = Path(root, "MainActorFailed");
  raycaster = Part<engine::GraphicRaycaster>(root, "SceneWindow");
  windowCamera = Part<engine::Camera>(root, "SceneWindow/Camera");
  cameraFilter_Test = Part<CameraFilter_Test>(root, "SceneWindow/Camera");
  engine::Transform* scene = Path(root, "SceneWindow");
  // Without the scene each lookup below would only log an error of its own, so the search ends
  // here.
  if (!scene) return;
  otherActorRenderTex = Part<engine::RawImage>(scene, "OtherActorRender");
  backGround = Part<engine::Image>(scene, "backGround");
  backGround_1 = Part<engine::RawImage>(scene, "backGround_1");
  adpterBg = Path(scene, "backGround_1 (1)");
  closeBtn = Part<engine::Button>(scene, "Close/Close");
  dialogOther = Part<StoryDialogUI>(scene, "DialogOther");
  dialogManiActor = Part<StoryDialogUI>(scene, "DialogManiActor");
  dialogAside = Part<StoryDialogUI>(scene, "DialogAside");
  operatorButtonRoot = Path(scene, "OperatorButton");
  hideDialogFrameBtn = Part<engine::Button>(scene, "OperatorButton/HideDialogFrame");
  historyBtn = Part<engine::Button>(scene, "OperatorButton/History");
  jumpStoryBtn = Part<engine::Button>(scene, "OperatorButton/JumpStory");
  clickBackgroundBtn = Part<engine::Button>(scene, "ClickBackground");
  autoBtn = Part<engine::Button>(scene, "OperatorButton/Auto");
  autoBtnShow = Part<engine::Button>(scene, "OperatorButton/AutoShow");
  share = Path(scene, "OperatorButton/Share");
  clothingSysBtn = Part<engine::Button>(scene, "ClothingBtn/ClothingSys");
  clothingFreeBtn = Part<engine::Button>(scene, "ClothingBtn/ClothingFree");
  clothingGrayBtn = Part<engine::Button>(scene, "ClothingBtn/ClothingGray");
  clothingTip = Path(scene, "ClothingTip");
  clickChoiceRoot = Path(scene, "ClickChoice");
  if (clickChoiceRoot) {
    choiceTimeSlider = Part<engine::Slider>(clickChoiceRoot.get(), "TimeCount");
    choice = Path(clickChoiceRoot.get(), "Choice");
    choiceTip = Part<engine::Text>(clickChoiceRoot.get(), "TextTip/AdvanceDialog");
    choiceGear = Path(clickChoiceRoot.get(), "Gear");
    keyChiceTip = Path(clickChoiceRoot.get(), "Tip");
    if (keyChiceTip) keyChiceTipText = keyChiceTip->GetComponent<engine::Text>();
  }
  // Rebuilt in child order. Children without a Button are left out, so an index in this list can
  // be lower than the child's own index.
  choiceBtn.clear();
  if (choice)
    for (int i = 0; i < choice->childCount(); ++i)
      if (auto* button = choice->GetChild(i)->GetComponent<engine::Button>()) choiceBtn.push_back(button);
  likingReward = Path(scene, "RewardTip/LikingReward");
  reputationReward = Path(scene, "RewardTip/ReputationReward");
  infoReward = Path(scene, "RewardTip/InfoReward");
  tempReward = Path(scene, "RewardTip/TempReward");
  infoRewardBig = Path(scene, "RewardTip/InfoRewardBig");
  historyRoot = Path(scene, "HistoryDialog");
  histroyBackground = Path(scene, "HistoryDialog/CloseHistoryDialog");
  historyDialogView = Part<engine::ScrollRect>(scene, "HistoryDialog/Scroll View");
  historyDialogRoot = Part<engine::VerticalLayoutGroup>(scene, "HistoryDialog/Scroll View/Viewport/Content");
  historyDialogPrefab = Path(scene, "HistoryDialog/Prefab");
  sendGiftTip = Path(scene, "SendGift");
  sendGiftList = Path(scene, "GivePresent");
  account = Path(scene, "Acount");
  sendGiftFeel = Path(scene, "SendGiftRoleFeel");
  sendGiftDialog = Part<StoryDialogUI>(scene, "SendGiftRoleFeel/DialogOther");
  storyFailedRoot = Path(scene, "StoryFailed");
  vcrRoot = Path(scene, "VCR");
  changeBlackBgm = Part<engine::Image>(scene, "ChangeBlackBgm");
  storyEffectRoot = Path(scene, "StoryEffectRoot");
  skeletonGraphic = Path(scene, "Spine");
  wordScreen = Path(scene, "WordScreen");
  gotItemAnim = Path(scene, "StoryGotItemAnim");
  stopClickMask = Path(scene, "StopClick");
  storyUnlockTip = Path(scene, "StoryUnlockTip");
}

void GameStoryWindow::OnCreated() {
  FindTree();
  if (auto audio = AudioManager::gi()) audio->StopAll();
  startGotItemAnim = false;
}

void GameStoryWindow::OnEnabled() {
  AddListeners();
  if (changeBlackBgm) {
    // Only the alpha changes and the colour itself stays. Besides being hidden the image is made
    // clear, so switching its object on again does not black out the scene by itself.
    engine::Color c = changeBlackBgm->color();
    c.a = 0;
    changeBlackBgm->color(c);
    Show(changeBlackBgm.get(), false);
  }
  if (stopClickMask) stopClickMask->gameObject()->SetActive(false);
  // May move the story on: with auto play set, ClickBtnAuto asks for the next node if the current
  // line has already ended.
  SetBtnAuto();
}

void GameStoryWindow::OnDisabled() {
  RemoveListeners();
  StopMusicReplay();
  ++musicPlay_;
  // An id of 0 means that no countdown sound is held. It is reset below so that a second disable
  // does not stop a sound by a stale id.
  if (countTimeId != 0)
    if (auto audio = AudioManager::gi()) audio->StopSound(countTimeId);
  countTimeId = 0;
  if (curTalkingModel) {
    engine::Object::Destroy(curTalkingModel->gameObject());
    if (otherActorRenderTex) engine::Object::Destroy(otherActorRenderTex->gameObject());
  }
}

// If OnDisabled has already run, listening_ is false and this does nothing.
void GameStoryWindow::OnDestroyed() { RemoveListeners(); }

void GameStoryWindow::AddListeners() {
  // Enabling twice would otherwise register each listener twice and handle each event two times.
  if (listening_) return;
  listening_ = true;
  // All Messenger listeners are added under this window as owner, which lets RemoveListeners drop
  // them with one ClearListener call.
  Messenger::AddEventListener(GameStoryManager::kStartCurAction, this,
                              CallBack<StoryActionData*>([this](StoryActionData* data) { StartCurAction(data); }));
  Messenger::AddEventListener(GameStoryManager::kContinue, this, CallBack<>([this] { ContinueCurAction(); }));
  Messenger::AddEventListener(kNextFromDialog, this, CallBack<int>([this](int index) { GetNextStoryAction(index); }));
  // The index concerns the sound alone; the story effect is set without it.
  Messenger::AddEventListener(kStartEffect, this, CallBack<int>([this](int index) {
                                SetStoryEffect();
                                SetSoundEffect(index);
                              }));
  WireChoices();
  Messenger::AddEventListener(kUnlockChoice, this, CallBack<int>([this](int nodeID) { SetChoiceUnlockState(nodeID); }));
  // The dates turn their end report into the settlement (or the saved favour when none came).
  Messenger::AddEventListener(kAccountReward, this,
                              CallBack<std::shared_ptr<StoryAccountReward>>([this](std::shared_ptr<StoryAccountReward> info) {
                                if (info) EnterAccout(info);
                              }));
  GiftListeners();
}

void GameStoryWindow::OnFrame() {
  // A story on its way out goes on no further: its scene and its skip take no tap while the window stays up.
  if (GameStoryManager* runner = Runner()) {
    // Set on each frame, so both buttons answer again by themselves once isExiting is false.
    // Without a manager they keep the state they had.
    const bool open = !runner->isExiting;
    for (engine::Button* button : {clickBackgroundBtn.get(), jumpStoryBtn.get()})
      if (button) button->interactable(open);
  }
  ShowReward();
  CountTime();
  StartSliderAnimation();
}

void GameStoryWindow::RemoveListeners() {
  if (!listening_) return;
  listening_ = false;
  Messenger::ClearListener(this);
  // The click triggers of the choice buttons are not Messenger listeners, so ClearListener does
  // not reach them and they are taken off button by button.
  for (engine::Button* button : std::vector<engine::Button*>(choiceBtn.begin(), choiceBtn.end())) {
    if (!button) continue;
    ExtendMethod::RemoveAllTriggerEventListener(button->transform(), engine::EventTriggerType::PointerClick);
    // The second trigger sits on a child numbered like its button: for a button named Choice_3 the
    // text behind the last underscore is 3 and the child is Button_3. In a name without an
    // underscore rfind gives npos, which plus one wraps to 0, so the whole name is used.
    const std::string name = button->gameObject()->name();
    if (engine::Transform* second = button->transform()->Find("Button_" + name.substr(name.rfind('_') + 1)))
      ExtendMethod::RemoveAllTriggerEventListener(second, engine::EventTriggerType::PointerClick);
  }
}

// ---- Playing

void GameStoryWindow::StartCurAction(StoryActionData* data) {
  // No node to play leads to the leave prompt, not straight out of the story. ContinueCurAction
  // ends here too when there is no manager.
  if (!data) {
    CloseStoryWindow();
    return;
  }
  if (unlockRoutine_) StopRoutine(unlockRoutine_);
  curStoryActionData_ = data;
  // A restart of the same node counts as a new play as well. Marks left in advancedPlay_ and
  // fadingOut_ by the earlier play no longer match, so the node can be left again.
  ++play_;
  soundsRun_.assign(data->soundEffects.size(), false);
  SetClothingBtn();
  ShowActor(true);
  if (backGround) {
    // The order matters: the previous position effect is stopped before the node's own position is
    // set, or it could go on moving the image, and the new effect starts last, from that position.
    backGround->SetNativeSize();
    if (auto* effect = backGround->GetComponent<UIPositionEffect>()) effect->StopEffect();
    if (auto* fit = backGround->GetComponent<ui::ScaleBgWithScreen>()) fit->Refresh();
    // A position of (0, 0, 0) stands for none given and leaves the background where it is.
    if (data->bgInitPosition != engine::Vector3{0, 0, 0}) backGround->transform()->localPosition(data->bgInitPosition);
    StartBgPositionEffect(0);
  }
  SpineAnimation();
  GameStoryManager* runner = Runner();
  if (runner && runner->CurStoryActions && runner->CurStoryActions->CanChangeFreeClothing(runner->StoryID))
    Messenger::DispatchEvent<std::string>(Notif::PLAYER_GUIDE_LZR, "PLAYER_GUIDE_STORY_CLOTH");
  AddInfo();
  // SetLikingReward stands ahead of the other tests, so it runs on each start that has a manager,
  // whatever they say. The panel is queued only if the node was not finished before, is the one
  // that carries the reward, and likingQueued_ does not show it as queued already.
  if (runner && SetLikingReward(nullptr) && !runner->StoryNodeIsFinishInTheStory(data->actionID) &&
      runner->GetNodeRewardID() == data->nodeMark && !likingQueued_) {
    likingQueued_ = true;
    QueueReward(likingReward.get());
  }
  SetBloomParam(storyBloomParam.x, storyBloomParam.y);
  const int play = play_;
  // This stays the last step. A condition or pass-through node asks for the next node from inside
  // the switch, and that node may start before the call returns, so code placed after the switch
  // could act on the wrong node.
  switch (data->actionType) {
    case StoryActionType::Dialog:
      EnterDialog();
      break;
    case StoryActionType::ClickChoice:
      EnterChoice();
      break;
    case StoryActionType::VoiceAside:
      EnterAside();
      break;
    case StoryActionType::Event:
      EnterEvent();
      break;
    case StoryActionType::Condition:
      EnterConditon();
      break;
    default:
      // None and MiniGame nodes enter nothing; nothing would ever move them on, so they pass at once.
      if (play == play_) GetNextStoryAction(0);
      break;
  }
}

// Plays the manager's current node again from the start, under a new play number.
void GameStoryWindow::ContinueCurAction() {
  GameStoryManager* runner = Runner();
  StartCurAction(runner ? runner->CurStoryActionData : nullptr);
}

// Leaves the current play at most once, whether a tap, auto play or the dialogue box asks first.
// With play_ at 7 the first request sets advancedPlay_ to 7 and a second one returns; the next
// start makes play_ 8 and requests count again. The index goes to the manager unchanged.
void GameStoryWindow::GetNextStoryAction(int index) {
  if (advancedPlay_ == play_ || fadingOut_ == play_) return;  // this play has moved on (or is on its way)
  const StoryActionData* node = curStoryActionData_;
  // Only these two fade types delay the step until the model has faded; with others the story
  // moves on at once.
  const bool fade = node && (node->actorFade == ActorFadeType::FadeOut || node->actorFade == ActorFadeType::AllFade);
  if (fade && curTalkingModel) {
    const int play = play_;
    // A fade that cannot start (one already running) drops this request; the running one's own
    // request, if any, moves on when it ends.
    if (SetModelShowFade(false, CallBack<>([this, play, index] {
          // The captured number is compared because a node may have started, or this one
          // restarted, while the fade ran. The old request must not push that new play on.
          if (play != play_ || advancedPlay_ == play_) return;
          fadingOut_ = -1;
          // Marked before the manager is called, here and in the direct step below. The manager
          // may start the next node within the call and raise play_, and marking afterwards would
          // then block the new node.
          advancedPlay_ = play_;
          if (GameStoryManager* runner = Runner()) runner->GetNextStoryAction(index);
        })))
      fadingOut_ = play;
    return;
  }
  // Without a talking model there is nothing to fade: the step is taken at once.
  advancedPlay_ = play_;
  if (GameStoryManager* runner = Runner()) runner->GetNextStoryAction(index);
}

void GameStoryWindow::StartDialogBox(StoryDialogUI* box) {
  // From here on the tap, hide, auto and history handlers work on this box, found again through
  // CurDialog.
  curShowDialogUI = box->transform();
  box->StartSpeak(*curStoryActionData_, curTalkingModel ? curTalkingModel->gameObject() : nullptr, false);
  // A line that carries on from the one before appears at full size without popping in again. Each
  // path has to bring the scale back, since SetSelectDialogShow may have shrunk this box to zero
  // during an earlier node.
  if (curStoryActionData_->CurDialogIsSameToAdvance()) {
    box->transform()->localScale({1, 1, 1});
  } else if (auto* pop = box->GetComponent<UIScaleEffect>()) {
    pop->StartEffect(CallBack<>{});
  } else {
    box->transform()->localScale({1, 1, 1});
  }
}

void GameStoryWindow::EnterDialog() {
  // All boxes go off first, so a box left from the previous node cannot stay beside the chosen
  // one.
  SetDialog(false);
  StoryDialogUI* box = curStoryActionData_->IsMainActor() ? dialogManiActor.get() : dialogOther.get();
  if (!box) {
    engine::console::Error("GameStoryWindow: no dialogue box for node " + std::to_string(curStoryActionData_->actionID));
    return;
  }
  const int play = play_;
  box->gameObject()->SetActive(true);
  SetSelectDialogShow(box->name());
  StartDialogBox(box);
  // Starting the line may already have moved the story on. The steps below would then act on the
  // next node's scene, for instance hiding the choices it has just opened.
  if (play != play_) return;
  SetChoice(false);
  if (curStoryActionData_->isShake) ShakeEffect();
  if (curStoryActionData_->isCameraShake) StartCameraShake();
  if (!curStoryActionData_->IsMainActor())
    if (otherActorModelRoots.size() > 1 && otherActorModelRoots[1]) {
      // Index 1 is the middle root. Position and scale left by an earlier line are put back before
      // each effect starts, so the effects do not add up from line to line. Lines of the main
      // actor leave the root alone.
      otherActorModelRoots[1]->localPosition({0, 0, 0});
      StartActorPositionEffect(0);
      otherActorModelRoots[1]->localScale({1, 1, 1});
      StartActorScaleEffect(0);
    }
}

void GameStoryWindow::EnterAside() {
  SetChoice(false);
  SetDialog(false);
  StoryDialogUI* box = dialogAside.get();
  if (!box) {
    engine::console::Error("GameStoryWindow: no voice-over box for node " + std::to_string(curStoryActionData_->actionID));
    return;
  }
  SetSelectDialogShow(box->name());
  box->gameObject()->SetActive(true);
  StartDialogBox(box);
  if (curStoryActionData_->isShake) ShakeEffect();
  if (curStoryActionData_->isCameraShake) StartCameraShake();
}

// A condition node shows nothing of its own. The verdict serves as the index of the next step,
// which follows at once or after the actor's fade-out.
void GameStoryWindow::EnterConditon() {
  GameStoryManager* runner = Runner();
  GetNextStoryAction(runner ? runner->JugeCondition(*curStoryActionData_) : 0);
}

// ---- Shell

void GameStoryWindow::SetDialog(bool isShow) {
  for (StoryDialogUI* box : {dialogOther.get(), dialogManiActor.get(), dialogAside.get()}) Show(box, isShow);
}

// Shrinks the boxes other than the named one to zero scale. A name that fits none of them changes
// nothing, so it cannot blank all three. The named box gets its own scale in StartDialogBox.
void GameStoryWindow::SetSelectDialogShow(const std::string& name) {
  StoryDialogUI* boxes[] = {dialogOther.get(), dialogManiActor.get(), dialogAside.get()};
  bool known = false;
  for (StoryDialogUI* box : boxes) known = known || (box && box->name() == name);
  if (!known) return;
  for (StoryDialogUI* box : boxes)
    if (box && box->name() != name) box->transform()->localScale({0, 0, 0});
}

void GameStoryWindow::SetChoice(bool isShow) {
  if (clickChoiceRoot) clickChoiceRoot->gameObject()->SetActive(isShow);
}

void GameStoryWindow::SetShow(bool isShow) {
  Show(closeBtn.get(), isShow);
  if (operatorButtonRoot) operatorButtonRoot->gameObject()->SetActive(isShow);
  if (share) share->gameObject()->SetActive(isShow);
  SetClothingBtn();
  // SetClothingBtn leaves one of the three buttons switched on, so hiding them has to come after
  // it.
  if (!isShow)
    for (engine::Button* button : {clothingSysBtn.get(), clothingFreeBtn.get(), clothingGrayBtn.get()})
      Show(button, false);
}

// Exactly one button shows: grey when changing is not allowed, otherwise the one for the current
// mode. Without a manager or a running story it is the grey one.
void GameStoryWindow::SetClothingBtn() {
  GameStoryManager* runner = Runner();
  const bool allowed = runner && runner->CurStoryActions && runner->CurStoryActions->CanChangeFreeClothing(runner->StoryID);
  const bool system = runner && runner->isSystemClothing;
  Show(clothingFreeBtn.get(), allowed && !system);
  Show(clothingSysBtn.get(), allowed && system);
  Show(clothingGrayBtn.get(), !allowed);
}

void GameStoryWindow::SetStoryOutfitMode(bool system) {
  Show(clothingSysBtn.get(), system);
  Show(clothingFreeBtn.get(), !system);
  GameStoryManager* runner = Runner();
  if (!runner) return;
  // Kept in the manager, so SetClothingBtn shows the same mode again when the next node starts.
  runner->isSystemClothing = system;
  // Only the male lead's outfit follows the mode.
  for (auto& [id, model] : runner->actorDic) {
    const Actor* actor = StoryActors::GetActor(id);
    if (!model || !actor || actor->actorType != ActorType::MainActorMan) continue;
    // System mode lets the manager dress the actor by id, while free mode puts the equipped
    // clothing on the model itself.
    if (system)
      runner->ChangeToRoleSystemClothing(id);
    else
      RoleClothingData::ChangeToEquipingClothing(id, model.get());
  }
}

// The visible button names the mode in force, not the one a tap leads to. Tapping the system
// button therefore turns system mode off, and the free button below turns it on.
void GameStoryWindow::ClickClothingSystem() { SetStoryOutfitMode(false); }

void GameStoryWindow::ClickClothingFree() { SetStoryOutfitMode(true); }

// Goes through the click handlers, so the buttons and the manager's flag are brought in line the
// same way as by a tap.
void GameStoryWindow::SetBtnAuto() {
  GameStoryManager* runner = Runner();
  if (runner && runner->StoryIsAuto())
    ClickBtnAuto();
  else
    ClickBtnAutoShow();
  if (autoBtnShow)
    if (engine::RectTransform* rect = autoBtnShow->gameObject()->rectTransform()) rect->anchoredPosition({577, 74});
}

// Null until a first line has been shown.
StoryDialogUI* GameStoryWindow::CurDialog() const {
  return curShowDialogUI ? curShowDialogUI->GetComponent<StoryDialogUI>() : nullptr;
}

// Hidden is read from the position, by exact comparison. MoveDialog adds kHiddenX to the current
// x, so this holds only for a box that rests at x 0: 0 plus kHiddenX matches, 5 plus kHiddenX does
// not.
bool GameStoryWindow::DialogHidden() const { return curShowDialogUI && curShowDialogUI->localPosition().x == kHiddenX; }

// The move is relative, so each shift out needs exactly one shift back.
void GameStoryWindow::MoveDialog(float dx) {
  if (!curShowDialogUI) return;
  engine::Vector3 p = curShowDialogUI->localPosition();
  p.x += dx;
  curShowDialogUI->localPosition(p);
}

void GameStoryWindow::ClickBtnAuto() {
  if (GameStoryManager* runner = Runner()) runner->StoryIsAuto(true);
  // autoBtnShow is the button seen while auto play is on, and autoBtn the one seen while it is
  // off.
  Show(autoBtnShow.get(), true);
  Show(autoBtn.get(), false);
  StoryDialogUI* box = CurDialog();
  // The current line may have ended before auto play was switched on, so the step is taken here.
  // The curData test passes over a box that still holds an earlier node's line.
  if (box && box->state == StoryDialogState::End && box->curData == curStoryActionData_) GetNextStoryAction(0);
}

void GameStoryWindow::ClickBtnAutoShow() {
  Show(autoBtnShow.get(), false);
  Show(autoBtn.get(), true);
  if (GameStoryManager* runner = Runner()) runner->StoryIsAuto(false);
}

void GameStoryWindow::ClickBtnHideDialogFrame() {
  StoryDialogUI* box = CurDialog();
  // Hiding twice would put the box at two times kHiddenX. DialogHidden would no longer recognise
  // it, and a tap would not bring it back.
  if (VoicePlaying() || !box || DialogHidden()) return;
  box->StopDialog(true);
  MoveDialog(kHiddenX);
  SetShow(false);
}

void GameStoryWindow::ClickBackground() {
  StoryDialogUI* box = CurDialog();
  if (!box) return;  // no line shown yet
  // Tested first, so the tap that brings the box back does not also end the line or move the story
  // on.
  if (DialogHidden()) {
    MoveDialog(-kHiddenX);
    box->StopDialog(false);
    SetShow(true);
    return;
  }
  if (!box->gameObject()->activeInHierarchy()) return;
  if (box->state == StoryDialogState::End) {
    // A box left over from an earlier node (under an event) moves nothing on.
    if (box->curData == curStoryActionData_) GetNextStoryAction(0);
  } else {
    // A tap during a line only ends that line; going on takes another request.
    box->EndSpeak();
  }
}

void GameStoryWindow::ClickBtnSkip() {
  if (VoicePlaying()) return;
  if (GameStoryManager* runner = Runner()) runner->Skip(runner->CurStoryActionData, 0);
}

void GameStoryWindow::ClickBtnHistory() {
  if (VoicePlaying()) return;
  if (StoryDialogUI* box = CurDialog()) box->StopDialog(true);
  // A shift other than 0 means the history has already moved the box, so opening it again adds
  // nothing. From x 0 the box goes to kHiddenX and ExitHistory takes it back to 0.
  if (historyShift_ == 0 && curShowDialogUI) {
    historyShift_ = kHiddenX;
    MoveDialog(kHiddenX);
  }
  EnterHistory();
}

void GameStoryWindow::EnterHistory() {
  SetModelShow(false, curTalkingModel.get());
  SetSpineAnimation(false);
  // Shown before the tests below, so the panel opens even when no rows can be made.
  SetHistoryShow(true);
  GameStoryManager* runner = Runner();
  if (!runner || !historyDialogRoot || !historyDialogPrefab) return;
  // Kept for the rows' life: each row points into it.
  historyNodes_ = runner->historyActionData();
  auto rows = ScrollViewUtil::CreatePrefabInVerticalLayoutGroup<StoryHistoryDialog>(
      historyDialogView.get(), historyDialogRoot.get(), historyDialogPrefab->gameObject(),
      static_cast<int>(historyNodes_.size()));
  // The content height is the sum of the row heights plus 25 for each row: rows of 100 and 140
  // give 125 + 165 = 290. Each row gets its data before it is measured.
  float height = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i]->CurData(&historyNodes_[i]);
    if (engine::RectTransform* rect = rows[i]->Rect()) height += rect->sizeDelta().y + 25;
  }
  ScrollViewUtil::SetLayoutGroupHeidth(height, historyDialogRoot.get());
  // Set after the height, because a normalized position is relative to the size of the content.
  if (historyDialogView) historyDialogView->verticalNormalizedPosition(0);
}

void GameStoryWindow::ExitHistory() {
  if (StoryDialogUI* box = CurDialog()) box->StopDialog(false);
  SetModelShow(true, curTalkingModel.get());
  SetSpineAnimation(true);
  // Only what the opening moved comes back, once.
  MoveDialog(-historyShift_);
  // Left as it was, the shift would make the next opening skip moving the box away.
  historyShift_ = 0;
  SetHistoryShow(false);
}

void GameStoryWindow::SetHistoryShow(bool isShow) {
  if (historyRoot) historyRoot->gameObject()->SetActive(isShow);
}

void GameStoryWindow::CloseStoryWindow() {
  // The first callback is empty and only the second leaves the story. It captures nothing and
  // looks the manager up when it runs, so it does not depend on this window still existing.
  PopupMessageManager::ShowSmallTip(kCloseTipText, CallBack<>(), CallBack<>([] {
                                      if (GameStoryManager* runner = Runner()) runner->ExitStoryAction(nullptr, false);
                                    }));
}

// The same exit as behind the prompt, taken without asking.
void GameStoryWindow::CloseStoryWindowWithoutTip() {
  if (GameStoryManager* runner = Runner()) runner->ExitStoryAction(nullptr, false);
}

void GameStoryWindow::ChoiceEffectEnd() {
  // The number tells the guide which animation has ended: 1 here, 2 in ClothBtnEffectEnd.
  PlayerGuideManager::AnimationFinishSignal(1);
  engine::console::Log("ChoiceEffectEnd1");
}
void GameStoryWindow::ClothBtnEffectEnd() {
  PlayerGuideManager::AnimationFinishSignal(2);
  engine::console::Log("ChoiceEffectEnd2");
}

}  // namespace varel::game

// The strings are the names by which the engine knows these members. A C++ member can be renamed
// freely, but changing its string cuts off whatever refers to it by that name.
ENGINE_REGISTER(varel::game::GameStoryWindow, engine::Component) {
  using W = varel::game::GameStoryWindow;
  t.Field("isJumpBattle", &W::isJumpBattle);
  t.Field("oneLevelTime", &W::oneLevelTime);
  t.Method("ClickBackground", &W::ClickBackground);
  t.Method("ClickBtnHideDialogFrame", &W::ClickBtnHideDialogFrame);
  t.Method("ClickBtnAuto", &W::ClickBtnAuto);
  t.Method("ClickBtnAutoShow", &W::ClickBtnAutoShow);
  t.Method("ClickBtnSkip", &W::ClickBtnSkip);
  t.Method("ClickBtnHistory", &W::ClickBtnHistory);
  t.Method("ExitHistory", &W::ExitHistory);
  t.Method("HideBtns", &W::HideBtns);
  // The four lock fields are not looked up in FindTree; this registration is what makes them known
  // by name.
  t.Field("blueLockUp", &W::blueLockUp);
  t.Field("blueLock", &W::blueLock);
  t.Field("yellowLockUp", &W::yellowLockUp);
  t.Field("yellowLock", &W::yellowLock);
  t.Method("CloseStoryWindow", &W::CloseStoryWindow);
  t.Method("ChoiceEffectEnd", &W::ChoiceEffectEnd);
  t.Method("ClickClothingSystem", &W::ClickClothingSystem);
  t.Method("ClickClothingFree", &W::ClickClothingFree);
  t.Method("ClickClothingGray", &W::ClickClothingGray);
  t.Method("ClothBtnEffectEnd", &W::ClothBtnEffectEnd);
  t.Method("ClickFailedConfirmButton", &W::ClickFailedConfirmButton);
  t.Method("AccountConfirm", &W::AccountConfirm);
  t.Method("CancelSend", &W::CancelSend);
  t.Method("ConfirmSend", &W::ConfirmSend);
  t.Method("SendSelectedGift", &W::SendSelectedGift);
  t.Method("CancelSelectedGift", &W::CancelSelectedGift);
}
