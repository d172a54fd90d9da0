/*
 * Plays a voice call from a branching story script, from ringing to the closing curtain. SetModel
 * loads the script and must run after the view is enabled, since enabling resets its flags;
 * answering then hands over to ProcessCurrentAction. Taps, choice buttons and the auto routine
 * pick the next action with GoTo and process it, while OnFrame drives the curtain and the typing.
 * Choices and node marks collect on the way until InternalClose reports them. From then on
 * shouldCurtainClose blocks input while the curtain runs backwards and closes the view.
 */
#include "game/messenger/ui_sound_call.h"

#include <algorithm>

#include "config/tables/chapter_tables.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/wiki_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/timer_manager.h"
#include "core/utils/cells.h"
#include "account/account_data_service.h"
#include "engine/anim/timeline.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/loop/routine.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/collection/encyclopedia_service.h"
#include "game/messenger/lookups.h"
#include "game/messenger/node_rewards.h"
#include "game/messenger/wechat_service.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_types.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/text_animation.h"

namespace varel::game {

using namespace messenger;
namespace {

constexpr const char* kGray = "Materials/ShaderGray_m";
constexpr float kAutoWait = 3;
constexpr float kLockSlide = -30;
constexpr float kLockY = 34;

// Reads the scale from the timer manager when there is one, otherwise from the engine. The setter
// below chooses in the same way, so a value saved by one can be put back by the other.
float GameTimeScale() {
  auto timers = TimerManager::gi();
  return timers ? timers->TimeScale() : engine::Time::timeScale();
}

void GameTimeScale(float value) {
  if (auto timers = TimerManager::gi())
    timers->TimeScale(value);
  else
    engine::Time::timeScale(value);
}

// Fills a text row's parameters; a missing row gives an empty string, so a tip can be blank but
// the call goes on.
std::string Filled(int id, const std::vector<std::string>& parms) {
  auto row = RowOf<TextDB>(id);
  return row ? row->ReplaceParms(parms) : std::string();
}

// Turns 0 to 255 channels into the engine's 0 to 1 range; 128 becomes about 0.5.
engine::Color Rgba8(int r, int g, int b, int a) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

// Curtain calls this with 41 once the call is open and with 0 when it closes. Without the mask or
// its adapter nothing happens.
void ScreenBottomMask(int sorting) {
  if (engine::Transform* mask = ViewMgr::oversizeMask.get())
    if (auto* adapter = mask->gameObject()->GetComponent<IScreenAdapter>()) adapter->SetBtmMaskType(1, sorting);
}

void ReleaseTexture(const engine::Ref<engine::RawImage>& image) {
  if (!image) return;
  if (engine::RenderTexture* texture = image->renderTexture()) texture->Release();
}

}  // namespace

// ---- Frame

void SoundCallFrameAni::OnCreated() { MarkPosition(); }

// Records where the four edges stand before they slide in, only along the axis each one moves on.
// It must run before Play, because after it the edges stand at 0 and Close would have nowhere to
// return to.
void SoundCallFrameAni::MarkPosition() {
  if (top) topP = top->anchoredPosition().y;
  if (btm) btmP = btm->anchoredPosition().y;
  if (left) leftP = left->anchoredPosition().x;
  if (right) rightP = right->anchoredPosition().x;
}

namespace {
// The tween takes both coordinates, so the current x is passed along to leave it unchanged.
void SlideY(engine::RectTransform* edge, float y, float duration) {
  if (edge) engine::DoAnchorPos(edge, {edge->anchoredPosition().x, y}, duration);
}
void SlideX(engine::RectTransform* edge, float x, float duration) {
  if (edge) engine::DoAnchorPos(edge, {x, edge->anchoredPosition().y}, duration);
}
}  // namespace

// All edges slide to 0 on their own axis. Close sends them back to the positions recorded at
// creation.
void SoundCallFrameAni::Play() {
  SlideY(top.get(), 0, duration);
  SlideY(btm.get(), 0, duration);
  SlideX(left.get(), 0, duration);
  SlideX(right.get(), 0, duration);
}

void SoundCallFrameAni::Close() {
  SlideY(top.get(), topP, duration);
  SlideY(btm.get(), btmP, duration);
  SlideX(left.get(), leftP, duration);
  SlideX(right.get(), rightP, duration);
}

// ---- Set-up

void UISoundCall::OnCreated() {
  View::OnCreated();
  // Ringing has a single frame and so stands still, while talking cycles through four. SetState
  // swaps the lists.
  callingSubTitleFrames = {TextOf(2561)};
  talkingSubTitleFrames = {TextOf(2562), TextOf(2563), TextOf(2564), TextOf(2565)};
  // The tap area is found by name and may be absent, so OnFrame checks it before use.
  if (engine::Transform* tap = transform()->Find("TapArea")) tapArea_ = tap->gameObject()->GetComponent<engine::Button>();
}

// Opens a call from the phone, where the player is role 1. The contact role and story id are
// settled first, because loading the script looks up the actors by role and the rewards are read
// by story id.
void UISoundCall::SetModel(int callId) {
  isStartFromStory = false;
  mainRoleId = 1;
  soundcallId = callId;
  if (auto voice = RowOf<WeChatVoiceDB>(callId)) {
    auto contact = RowOf<WeChatListDB>(voice->RoleId);
    // The contact's role is text such as "2". A missing contact or unreadable role is logged and
    // becomes 0, and the call still opens.
    auto role = contact ? Utils::TryParseInt(contact->Role) : std::nullopt;
    if (!role) engine::console::Error("UISoundCall: call " + std::to_string(callId) + " names no contact role");
    otherRoleId = role.value_or(0);
    storyid = voice->StoryId;
  }
  ClearHistory();
  LoadStoryData(callId);
  InternalSetModel();
  // The same button is turned gray for story calls, so the phone call has to clear that material.
  if (btnTalkingCancel)
    if (auto* image = btnTalkingCancel->gameObject()->GetComponent<engine::Image>()) image->material(nullptr);
}

// Opens a call from a story, by script name instead of call id. The history is kept here, unlike
// in the phone's version.
void UISoundCall::SetModel(int roleId, const std::string& levelName, int mainRole, bool autoPlay) {
  isStartFromStory = true;
  // SetAuto flips the flag, so it is first set to the opposite: for autoPlay true, false becomes
  // true. Going through SetAuto also updates the button picture and tells the story runner, which
  // it does only when isStartFromStory is already set.
  isAuto = !autoPlay;
  SetAuto();
  mainRoleId = mainRole;
  otherRoleId = roleId;
  LoadStoryData(PATH_HEADER + levelName);
  auto stories = StoryDB::gi();
  auto story = stories ? stories->GetDataByProperty("StoryFile", levelName) : nullptr;
  storyid = story ? story->Id : 0;
  auto voices = WeChatVoiceDB::gi();
  // Story id 0 is ruled out before the search, because call rows without a story also carry 0 and
  // one of them would match.
  auto voice = voices && storyid != 0 ? voices->GetDataByProperty("StoryId", storyid) : nullptr;
  // An id of 0 marks a script that is no call of the phone, and InternalClose skips the report for
  // it.
  soundcallId = voice ? voice->Id : 0;
  if (!voice) engine::console::Warning("UISoundCall: " + levelName + " is no call of the phone; it is not reported");
  InternalSetModel();
  // The hang-up button is grayed because in a story it only shows a tip.
  if (btnTalkingCancel)
    if (auto* image = btnTalkingCancel->gameObject()->GetComponent<engine::Image>())
      image->material(ResourceManager::LoadByResources<engine::Material>(kGray));
}

// Goes from call row to story row to script path; the overload below does the loading.
void UISoundCall::LoadStoryData(int levelId) {
  auto voice = RowOf<WeChatVoiceDB>(levelId);
  const int storyId = voice ? voice->StoryId : 0;
  engine::console::Log("Voice Call STORY Id is" + std::to_string(storyId));
  auto story = RowOf<StoryDB>(storyId);
  if (!story) {
    engine::console::Error("UISoundCall: call " + std::to_string(levelId) + " has no story row");
    return;
  }
  const std::string path = PATH_HEADER + story->StoryFile;
  engine::console::Log("尝试读取路径为" + path);
  LoadStoryData(path);
}

void UISoundCall::LoadStoryData(const std::string& path) {
  // currentAction points at an action of this script, so the script has to stay loaded for as long
  // as a line is current.
  storyActions = varel::game::LoadStoryData<StoryActions>(path + ".asset");
  currentAction = storyActions ? storyActions->GetStartStoryActionData() : nullptr;
  // The call can still ring without a script. Answering then finds no current action and ends up
  // in Stuck.
  if (!currentAction) {
    engine::console::Error("UISoundCall: no script or start action at " + path);
    return;
  }
  mainActor = StoryActors::GetActor(mainRoleId);
  otherActor = StoryActors::GetActor(otherRoleId);
  InitOtherLive2DModel();
  InitMainLive2DModel();
  InitBackground();
  engine::console::Log(std::string(44, '-'));
}

void UISoundCall::InternalSetModel() {
  SetState(CallState::Calling);
  if (textTitle) textTitle->text(StoryActors::GetActorName(otherRoleId));
  if (auto audio = AudioManager::gi()) {
    audio->PauseBgm();
    // The ringing sound goes on until answering or declining stops all sounds.
    audio->PlayUISound("WeChat/sound_effect_OPSAT_Call.ogg", true);
  }
  SetNodeReward();
}

// Maps node marks to rewards for the story. A repeated mark gives one entry: "5_1|5_2" yields only
// mark 5. ProcessEventAction looks rewards up here, so storyid must be set before.
void UISoundCall::SetNodeReward() { ResourceDic = NodeRewards(storyid); }

// ---- Call states and boxes

void UISoundCall::SetState(CallState state) {
  callState = state;
  // Everything is hidden first and then one row of buttons is shown, so no box of the previous
  // state remains.
  for (auto* go : {goCallingButtons.get(), goTalkingButtons.get(), goMiniDialog.get(), goMiniDialogOther.get(),
                   goChoices.get()})
    Show(go, false);
  const bool talking = state == CallState::Talking;
  Show(talking ? goTalkingButtons.get() : goCallingButtons.get(), true);
  if (talking)
    ResumeLive2D();
  else
    PauseLive2D();
  if (textSubTitle) {
    textSubTitle->textFrames = talking ? talkingSubTitleFrames : callingSubTitleFrames;
    // The ringing list has one frame and the talking list four, so an index of 3 kept from before
    // would lie outside the shorter list. The first frame is written at once instead of waiting
    // for the animation.
    textSubTitle->currentIndex = 0;
    if (textSubTitle->text && !textSubTitle->textFrames.empty()) textSubTitle->text->text(textSubTitle->textFrames.front());
  }
  if (imgFade) {
    engine::Image* fade = imgFade.get();
    // A fade still running would overwrite the alpha set below, so it is stopped first.
    engine::Tweens::Kill(fade);
    if (talking) {
      engine::DoFade(fade, 0.0f, 0.5f);
    } else {
      engine::Color c = fade->color();
      c.a = 0.7f;
      fade->color(c);
    }
  }
  // This comes last because the action shows its own box, which the hiding at the top of this
  // method would remove again.
  if (talking) ProcessCurrentAction();
}

void UISoundCall::SetDialogSelfText(const std::string& text) {
  if (textSelfDialog) textSelfDialog->text(text);
}
void UISoundCall::SetDialogOtherText(const std::string& text) {
  if (textOtherDialog) textOtherDialog->text(text);
}
void UISoundCall::SetAsideVoiceText(const std::string& text) {
  if (textAsideVoice) textAsideVoice->text(text);
}

// Called before each action is shown, so an action only has to switch on the box it needs.
void UISoundCall::UIReset() {
  for (auto* go : {goMiniDialog.get(), goMiniDialogOther.get(), goChoices.get(), goAsideVoiceDialog.get()})
    Show(go, false);
}

// ---- Playing

std::string UISoundCall::PlayerName() const {
  auto account = AccountDataService::gi();
  return account ? account->getAccountData().name : std::string();
}

// Replaces the name placeholder in lines and choice labels. It runs before typing starts, so the
// typed length counts the real name.
std::string UISoundCall::WithName(const std::string& text) const {
  return engine::ReplaceAll(text, nameWhichShouldBeReplaced, PlayerName());
}

// Handles a script that leads nowhere. On the phone the player can still hang up, so the call
// stays open; in a story that button only shows a tip, so the call closes itself as left early.
void UISoundCall::Stuck(const std::string& why) {
  engine::console::Error("UISoundCall: call " + std::to_string(soundcallId) + " cannot go on: " + why);
  if (isStartFromStory) InternalClose(true);
}

// On failure currentAction is unchanged and the call may already be closing, so callers process
// the next action only when this returns true.
bool UISoundCall::GoTo(int id) {
  StoryActionData* next = storyActions ? storyActions->GetStoryActionData(id) : nullptr;
  if (!next) {
    Stuck("no action " + std::to_string(id));
    return false;
  }
  currentAction = next;
  return true;
}

void UISoundCall::ProcessCurrentAction() {
  UIReset();
  if (!currentAction) {
    Stuck("no script");
    return;
  }
  switch (currentAction->actionType) {
    case StoryActionType::Dialog: ProcessDialogAction(); return;
    case StoryActionType::ClickChoice: ProcessChoiceAction(); return;
    case StoryActionType::VoiceAside: ProcessVoiceAsideAction(); return;
    case StoryActionType::Event: ProcessEventAction(); return;
    // Any other action type has no way to be shown in a call and is treated as a dead end.
    default:
      Stuck("action " + std::to_string(currentAction->actionID) + " of type " +
            std::to_string(static_cast<int>(currentAction->actionType)));
  }
}

namespace {
// Only the first dialog of an action is spoken. Without one the line is empty, and typing ends on
// its first step.
std::string FirstDialog(const StoryActionData& action) {
  return action.dialogs.empty() ? std::string() : action.dialogs.front().dialog();
}
}  // namespace

// Starts a spoken line: the typing counters go back to zero and Typing reveals the text over the
// next frames. Processing the same action again therefore restarts the line.
void UISoundCall::ProcessDialogAction() {
  isPlayingText = true;
  targetedText = WithName(FirstDialog(*currentAction));
  rawTextLength = 0;
  timer = 0;
  SetDialogSelfText("");
  SetDialogOtherText("");
  SetAsideVoiceText("");
  const Actor* talker = currentAction->TalkActor();
  std::string name;
  // The speaker decides the box and, through dialogState, which label ShowTyped writes to. A line
  // without a known speaker goes to the other side with an empty name.
  if (talker && talker->acttorID == mainRoleId) {
    Show(goMiniDialog.get(), true);
    dialogState = DialogState::Self;
    name = PlayerName();
  } else {
    Show(goMiniDialogOther.get(), true);
    dialogState = DialogState::Other;
    name = talker ? talker->actorName : std::string();
  }
  // The history gets the whole line at once, before it has been typed out.
  AddHistory(name, targetedText);
  if (auto runner = GameStoryManager::gi()) runner->RecordReadedActionData(*currentAction, StoryType::Voice);
  VoiceSound();
  if (mainRoleId <= 9) PlayDialogMotion();
  AddNodes();
}

// Works like a spoken line but wraps the text in a header and suffix, as in 【Fireworks crackle.】.
// An aside starts no voice and adds no history entry.
void UISoundCall::ProcessVoiceAsideAction() {
  isPlayingText = true;
  targetedText = WithName(std::string(ASIDE_VOICE_HEADER) + FirstDialog(*currentAction) + ASIDE_VOICE_SUFFIX);
  rawTextLength = 0;
  timer = 0;
  SetDialogSelfText("");
  SetDialogOtherText("");
  SetAsideVoiceText("");
  Show(goAsideVoiceDialog.get(), true);
  dialogState = DialogState::Aside;
  AddNodes();
}

// Offers at most two branches and rebinds both buttons for this action. The view then waits, since
// neither a tap nor auto play passes a choice.
void UISoundCall::ProcessChoiceAction() {
  StoryActionData* action = currentAction;
  if (action->choices.empty()) {
    Stuck("choice " + std::to_string(action->actionID) + " has no choices");
    return;
  }
  engine::Button* buttons[2] = {btnChoice1.get(), btnChoice2.get()};
  engine::Text* labels[2] = {textChoice1.get(), textChoice2.get()};
  const size_t count = std::min<size_t>(2, action->choices.size());
  bool chosen[2] = {false, false};
  auto service = WechatService::gi();
  for (size_t i = 0; i < count; ++i) {
    // A choice is known by the action it leads to, the same id that ChooseBranch stores for the
    // report. Choices already taken in an earlier call are grayed but can still be pressed.
    chosen[i] = service && service->VoiceCallCheckIsChosenChoice(soundcallId, action->choices[i].nextActionID);
    if (buttons[i]) SetGray(buttons[i]->gameObject(), chosen[i]);
  }
  Show(goChoices.get(), true);
  for (size_t i = 0; i < 2; ++i) {
    if (buttons[i]) buttons[i]->gameObject()->SetActive(i < count);  // a single choice hides the other
    if (i < count && labels[i]) labels[i]->text(WithName(action->choices[i].choiceText()));
  }
  AddNodes();
  for (size_t i = 0; i < count; ++i) {
    std::string tip;
    const StoryChoice& choice = action->choices[i];
    const bool unlocked = CheckChoiceUnlock(choice.storyChoiceUnlock, tip);
    if (!buttons[i]) continue;
    // The buttons serve every choice of the script, so an old listener left in place would also
    // fire for this one.
    buttons[i]->onClick.RemoveAllListeners();
    // A choice taken before shows no lock, even if it has conditions.
    const bool haslock = !chosen[i] && !choice.storyChoiceUnlock.empty();
    SetLock(buttons[i]->gameObject(), unlocked, haslock, unlocked && !chosen[i]);
    if (unlocked)
      buttons[i]->onClick.AddListener([this, i] { ChooseBranch(static_cast<int>(i)); });
    else
      buttons[i]->onClick.AddListener([tip] { PopupMessageManager::ShowInfo(tip); });
  }
}

// The listeners stay on the buttons after the script has moved on, so the press is checked against
// the current action. A late press, or one during the closing curtain, changes nothing.
void UISoundCall::ChooseBranch(int index) {
  if (shouldCurtainClose || !currentAction || currentAction->actionType != StoryActionType::ClickChoice ||
      index >= static_cast<int>(currentAction->choices.size()))
    return;
  engine::Text* label = index == 0 ? textChoice1.get() : textChoice2.get();
  // The label is read before moving on, because the next action may be another choice that
  // relabels the buttons.
  const std::string said = label ? label->text() : std::string();
  const int next = currentAction->choices[index].nextActionID;
  if (!GoTo(next)) return;
  tempChoices.push_back(next);
  // Counts the mark of the action the choice lands on. If that is an event with mark 5 and two
  // entries, ProcessEventAction adds 5 twice more, giving 5, 5, 5.
  AddNodes();
  ProcessCurrentAction();
  // The player's words enter the history after the action they lead to has been processed, so they
  // follow its first line.
  AddHistory(PlayerName(), said);
  if (auto runner = GameStoryManager::gi())
    if (currentAction) runner->RecordReadedActionData(*currentAction, StoryType::Voice);
}

// Returns false at the first condition that holds the choice back and leaves its tip in unlockTip.
// An empty list is open, and the tip stays empty whenever the result is true.
bool UISoundCall::CheckChoiceUnlock(const std::vector<StoryChoiceUnlock>& list, std::string& unlockTip) const {
  unlockTip.clear();
  for (const StoryChoiceUnlock& unlock : list) {
    switch (unlock.LockType()) {
      case StoryUnlockType::NodeID: {
        auto runner = GameStoryManager::gi();
        const int stage = runner ? runner->GetStageIDFromOnlyID(unlock.needUnlockID) : 0;
        auto row = stage > 0 ? RowOf<StageDataDB>(stage) : nullptr;
        // This break leaves only the switch, so the loop goes on to the next condition; a stage
        // that cannot be found does not lock the choice.
        if (!row) break;
        unlockTip = Filled(2166, {TextOf(row->Title)});
        return false;
      }
      case StoryUnlockType::LikeValue:
        unlockTip = Filled(2165, {std::to_string(unlock.needLikeValue)});
        return false;
      case StoryUnlockType::Wiki: {
        // An id of 0 or less, an entry already unlocked and missing rows all let the choice
        // through here.
        if (unlock.wikiID <= 0) break;
        auto wiki = EncyclopediaService::gi();
        if (wiki && wiki->IsUnlocked(unlock.wikiID)) break;
        auto info = RowOf<WikiInfoDB>(unlock.wikiID);
        auto title = info ? RowOf<WikiTitleDB>(info->TitleId) : nullptr;
        if (!title) break;
        unlockTip = Filled(2167, {TextOf(title->ShortName)});
        return false;
      }
      case StoryUnlockType::None:
        break;
    }
  }
  return true;
}

// Expects the label as the button's first child. Both looks are set in full each time, because the
// same button may have been gray for an earlier choice.
void UISoundCall::SetGray(engine::GameObject* choice, bool isToGray) {
  if (!choice) return;
  if (choice->transform()->childCount() > 0) {
    engine::GameObject* label = choice->transform()->GetChild(0)->gameObject();
    if (auto* text = label->GetComponent<engine::Text>()) text->color({1, 1, 1, 1});
    if (auto* outline = label->GetComponent<engine::Outline>())
      outline->effectColor(isToGray ? Rgba8(75, 75, 75, 255) : Rgba8(84, 81, 143, 128));
  }
  if (auto* image = choice->GetComponent<engine::Image>())
    image->material(isToGray ? ResourceManager::LoadByResources<engine::Material>(kGray) : nullptr);
}

void UISoundCall::SetLock(engine::GameObject* choice, bool isUnlocked, bool haslock, bool isFirstUnlock) {
  engine::GameObject* lockRoot = Child(choice, "LockRoot");
  Show(lockRoot, haslock);
  // The cover lies only over a choice that is still locked; an unlocked one keeps just the
  // padlock.
  Show(Child(choice, "cover"), haslock && !isUnlocked);
  if (!lockRoot || lockRoot->transform()->childCount() == 0) return;
  auto* padlock = dynamic_cast<engine::RectTransform*>(lockRoot->transform()->GetChild(0));
  if (!padlock) return;
  // A slide still running from the previous choice would pull the padlock away from the position
  // set next.
  engine::Tweens::Kill(padlock);
  // The padlock stands at x 0 when closed and at -30 when open. For a first unlock it starts at 0
  // and slides to -30 within a second; an already opened one is placed at -30 directly.
  padlock->anchoredPosition({isUnlocked && !isFirstUnlock ? kLockSlide : 0, kLockY});
  if (!isFirstUnlock) return;
  engine::DoAnchorPos(padlock, {kLockSlide, kLockY}, 1.f);
  if (auto audio = AudioManager::gi()) audio->PlayUISound(UISoundName::Result);
}

// Runs all events of the action at once and goes straight on to the next action, without waiting
// for a tap.
void UISoundCall::ProcessEventAction() {
  StoryActionData* action = currentAction;
  auto audio = AudioManager::gi();
  for (const StoryActionEvent& event : action->storyActionEvents) {
    switch (event.actionEventType) {
      case StoryActionEventType::ChangeBackground:
        ShowBackground(event.bgPath);
        break;
      case StoryActionEventType::GetResource: {
        // The reward tip appears only if an earlier call has not reached this mark, so replaying a
        // call does not announce it again.
        if (!CheckNeedExecu(action->nodeMark)) break;
        auto reward = ResourceDic.find(action->nodeMark);
        if (reward != ResourceDic.end() && reward->second)
          ShowRewardTip(static_cast<int>(event.resource), *reward->second);
        break;
      }
      case StoryActionEventType::ChangeBGM:
        for (const StoryActionEvent& music : action->storyActionEvents) {
          if (music.actionEventType != StoryActionEventType::ChangeBGM || !audio) continue;
          lastBGM = audio->GetCurrentBGM();
          audio->StopBgm();
          audio->PlayBgm(music.bgmPath + ".mp3", true, true);
        }
        break;
      default:
        break;
    }
    // Runs once per event, so an action with two events adds its mark twice.
    AddNodes();
  }
  // If something during the events has already changed the current action, going on from the old
  // one would pull the script back.
  if (action != currentAction || action->nextIDs.empty()) return;
  if (GoTo(action->nextIDs.front())) ProcessCurrentAction();
}

// Mark 0 means the action has none. Marks known from earlier calls are left out, while repeats
// within this call are kept for the report.
void UISoundCall::AddNodes() {
  if (!currentAction || currentAction->nodeMark == 0) return;
  auto service = WechatService::gi();
  if (service && service->VoiceCallCheckIsChosenNodes(soundcallId, currentAction->nodeMark)) return;
  tempEventNodes.push_back(currentAction->nodeMark);
}

// Looks for the mark among the nodes stored for this call. Without a service, data or an entry for
// the call, the mark counts as new.
bool UISoundCall::CheckNeedExecu(int node) const {
  auto service = WechatService::gi();
  if (!service || !service->unlockedMessageData) return true;
  for (const auto& call : service->unlockedMessageData->unlockedvoicecalls)
    if (call && call->id == soundcallId) return std::find(call->nodes.begin(), call->nodes.end(), node) == call->nodes.end();
  return true;
}

// ---- Per frame

void UISoundCall::OnFrame() {
  View::OnFrame();
  // Curtain can close the view and destroy it, so this reference is checked before any member is
  // touched again.
  engine::Ref<UISoundCall> self(this);
  Curtain();
  if (!self) return;
  Typing();
  if (tapArea_) tapArea_->interactable(TapMovesOn());
}

// Follows the rules of OnClick. With auto on, a tap counts even at a choice or while ringing,
// because it switches auto off; otherwise only a line or an aside reacts.
bool UISoundCall::TapMovesOn() const {
  if (shouldCurtainClose) return false;
  if (isAuto) return true;
  if (callState != CallState::Talking || !currentAction) return false;
  return currentAction->actionType == StoryActionType::Dialog || currentAction->actionType == StoryActionType::VoiceAside;
}

// Moves the timeline by hand, forwards to open and backwards to close. With a 0.5 s timeline and
// frames of 0.1 s, the end is passed on about the sixth frame.
void UISoundCall::Curtain() {
  if (!shouldCurtainPlay) return;
  engine::TimelinePlayer* timeline = playableDirector.get();
  const double duration = timeline ? timeline->duration() : 0;
  const float dt = engine::Time::deltaTime();
  if (!shouldCurtainClose) {
    double time = (timeline ? timeline->time() : 0) + dt;
    if (time > duration) {
      time = duration;
      // The mask catches taps until the curtain is fully open and lets them through from here on.
      if (imgRealMask) imgRealMask->raycastTarget(false);
      shouldCurtainPlay = false;
      Messenger::DispatchEvent(Notif::VOICE_CALL_OPEN);
      // The callback is taken out of its member before it runs, so it is called once and may
      // itself set a new one.
      if (auto callback = std::move(OpenCallback)) {
        OpenCallback = nullptr;
        callback();
      }
      ScreenBottomMask(41);
    }
    if (timeline) {
      timeline->time(time);
      timeline->Evaluate();
    }
    return;
  }
  // Closing starts from wherever the timeline stands, so a call ended while still opening has less
  // to play back. Without a timeline it closes on this frame.
  double time = (timeline ? timeline->time() : 0) - dt;
  if (frameAni) frameAni->Close();
  if (time < 0 || !timeline) {
    Messenger::DispatchEvent(Notif::VOICE_CALL_CLOSE);
    shouldCurtainPlay = false;
    ScreenBottomMask(0);
    if (timeline) {
      timeline->time(0);
      timeline->Evaluate();
    }
    // Tells OnDisabled that this close is the view's own, so it does not run the close handlers
    // itself.
    closing_ = true;
    Close();  // the view may be gone after this
    return;
  }
  timeline->time(time);
  timeline->Evaluate();
}

// Shows the first rawTextLength UTF-16 units in the label of the current speaker. text16_ must
// already belong to the current line, which both callers make sure of.
void UISoundCall::ShowTyped() {
  const std::u16string shown = text16_.substr(0, static_cast<size_t>(rawTextLength));
  const std::string text = engine::FromUtf16(shown);
  switch (dialogState) {
    case DialogState::Self: SetDialogSelfText(text); break;
    case DialogState::Other: SetDialogOtherText(text); break;
    case DialogState::Aside: SetAsideVoiceText(text); break;
  }
}

void UISoundCall::Typing() {
  if (callState != CallState::Talking || !isPlayingText) return;
  // The conversion is kept and done again only when the line changes, not on every frame.
  if (typed_ != targetedText) {
    typed_ = targetedText;
    text16_ = engine::ToUtf16(targetedText);
  }
  timer += engine::Time::deltaTime();
  if (timer < textSpeed) return;
  timer = 0;
  const int length = static_cast<int>(text16_.size());
  // Typing ends one step after the last character appeared. Only then may auto play start its
  // wait, and the mouth closes unless the voice is still speaking.
  if (rawTextLength >= length) {
    isPlayingText = false;
    CheckAuto(true);
    if (!isPlayingVoice) VoiceMouth(false);
    return;
  }
  // Once an opening bracket is the last unit shown, the rest of the line follows in one step, so a
  // tag is not spelled out: "ab<color=red>c</color>" goes 1, 2, 3, 22. For "é😀x" the count goes 1,
  // 3, 4, because 2 would split the emoji.
  if (rawTextLength == 0)
    rawTextLength = 1;
  else if (text16_[rawTextLength - 1] == u'<')
    rawTextLength = length;
  else
    ++rawTextLength;
  // Never half of a surrogate pair.
  if (rawTextLength < length && rawTextLength > 0 && text16_[rawTextLength - 1] >= 0xD800 &&
      text16_[rawTextLength - 1] <= 0xDBFF)
    ++rawTextLength;
  ShowTyped();
}

// ---- Auto

void UISoundCall::SetAuto() {
  isAuto = !isAuto;
  if (btnAuto)
    if (auto* image = btnAuto->gameObject()->GetComponent<engine::Image>())
      image->sprite(SpriteAt(std::string("Atlas/UI/WeChat/NewUI/soundcall/Buttons/自动") + (isAuto ? "3" : "1") +
                             ".png"));
  // Switching on at a finished line moves on without the wait; while a line is still typing,
  // CheckAuto does nothing and the end of the typing starts it.
  if (isAuto) CheckAuto(false);
  if (isStartFromStory)
    if (auto runner = GameStoryManager::gi()) runner->StoryIsAuto(isAuto);
}

// Holds a reference rather than a plain pointer because the view may be gone after the wait. If
// several waits run for one line, the first changes currentAction and the others stop at the
// comparison.
engine::Routine UISoundCall::AutoAfter(engine::Ref<UISoundCall> self, StoryActionData* action, bool needDelay) {
  if (needDelay) co_await engine::WaitSeconds(kAutoWait);
  UISoundCall* call = self.get();
  // Woken: only while auto is still on, the same line is current and the call is not closing.
  if (!call || !call->isAuto || call->currentAction != action || call->shouldCurtainClose || !call->storyActions)
    co_return;
  // The last line has no next action, so auto play ends the call as finished, just as a tap would.
  if (action->nextIDs.empty()) {
    call->InternalClose(false);
    co_return;
  }
  if (call->GoTo(action->nextIDs.front())) call->ProcessCurrentAction();
}

// Typing and voice can end in either order. Whichever ends last finds both flags clear and starts
// the routine; the earlier one returns here.
void UISoundCall::CheckAuto(bool needDelay) {
  if (!isAuto || isPlayingText || isPlayingVoice) return;
  // A call hung up moves on no more: its voice stopped by the hang-up still reports its end.
  if (shouldCurtainClose || !gameObject()->activeInHierarchy()) return;
  if (!storyActions || !currentAction || callState != CallState::Talking) return;
  // Choices wait for the player; only a finished line or aside moves on by itself.
  const StoryActionType type = currentAction->actionType;
  if (type != StoryActionType::Dialog && type != StoryActionType::VoiceAside) return;
  StartRoutine(AutoAfter(engine::Ref<UISoundCall>(this), currentAction, needDelay));
}

// ---- History

void UISoundCall::AddHistory(const std::string& name, const std::string& content) {
  // Each entry carries its own colors and ends with an empty line, so ShowHistory can simply join
  // them.
  record.push_back("<color=#7A849F>" + name + "</color>\n<color=#4B557B>" + content + "</color>\n\n");
}

void UISoundCall::ShowHistory() {
  std::string all;
  for (const std::string& entry : record) all += entry;
  if (historyPanel)
    if (engine::GameObject* content = Child(historyPanel.get(), "Scroll View/Viewport/Content"))
      if (auto* text = content->GetComponent<engine::Text>()) text->text(all);
  Show(historyPanel.get(), true);
  // The scale is saved only on the first opening. A second call while the panel is up would save
  // 0, and closing would leave the game frozen.
  if (!historyShown_) pausedTimeScale_ = GameTimeScale();
  historyShown_ = true;
  GameTimeScale(0);
}

// Puts back the scale that was found, not a fixed 1. If the history is not open, the time is left
// alone.
void UISoundCall::CloseHistory() {
  Show(historyPanel.get(), false);
  if (!historyShown_) return;
  historyShown_ = false;
  GameTimeScale(pausedTimeScale_);
}

void UISoundCall::ClearHistory() { record.clear(); }

// ---- Input and closing

void UISoundCall::OnClick() {
  if (shouldCurtainClose) return;
  // The tap that turns auto off is not used up by that; it goes on to complete or pass the line.
  if (isAuto) SetAuto();
  if (callState != CallState::Talking || !currentAction) return;
  const StoryActionType type = currentAction->actionType;
  if (type != StoryActionType::Dialog && type != StoryActionType::VoiceAside) return;
  // A tap can come before Typing has seen a new line. Without this, the length below would still
  // be that of the previous line.
  if (typed_ != targetedText) {
    typed_ = targetedText;
    text16_ = engine::ToUtf16(targetedText);
  }
  const int length = static_cast<int>(text16_.size());
  // A whole line moves on, or ends the call if nothing follows; otherwise the tap only completes
  // the text.
  if (rawTextLength >= length) {
    if (!currentAction->nextIDs.empty()) {
      StopVoiceSound();
      if (GoTo(currentAction->nextIDs.front())) ProcessCurrentAction();
    } else {
      engine::console::Log("视频通话结束");
      InternalClose(false);
    }
    return;
  }
  rawTextLength = length;
  ShowTyped();
  // With the flag cleared Typing stops at once and does not reach its own end step, so the mouth
  // has to be closed here.
  isPlayingText = false;
  if (!isPlayingVoice) VoiceMouth(false);
}

void UISoundCall::OnCallingConfirm() {
  // Only a ringing call can be answered; a second press would otherwise process the first action
  // again.
  if (shouldCurtainClose || callState != CallState::Calling) return;
  SetState(CallState::Talking);
  if (frameAni) frameAni->Play();
  if (auto audio = AudioManager::gi()) {
    audio->StopAllSounds();
    audio->PlayUISound("WeChat/sound_effect_OPSAT_Start.ogg");
  }
}

void UISoundCall::OnCallingCancel() {
  if (shouldCurtainClose) return;
  if (auto audio = AudioManager::gi()) audio->StopAllSounds();
  // A story call cannot be declined: the player gets a tip and the state stays Calling.
  if (isStartFromStory)
    PopupMessageManager::ShowInfo(TextOf(2613));
  else
    InternalClose(true);
}

void UISoundCall::OnTalkingCancel() {
  if (shouldCurtainClose) return;
  if (isStartFromStory)
    PopupMessageManager::ShowInfo(TextOf(2613));
  else
    InternalClose(true);
}

// Ends the call once; isAbort tells the service whether it was left early or played to its end.
// The report has to go out before CommonStep, which empties the lists of choices and marks.
void UISoundCall::InternalClose(bool isAbort) {
  if (shouldCurtainClose) return;  // already closing
  // A story's script without a call row has nothing to report.
  if (soundcallId != 0)
    if (auto service = WechatService::gi()) service->VoiceCallFinish(soundcallId, tempChoices, tempEventNodes, !isAbort);
  CommonStep();
  if (auto audio = AudioManager::gi()) {
    // lastBGM is filled only when an event of the script changed the music.
    if (!lastBGM.empty()) audio->PlayFolderBgm(lastBGM + ".mp3");
    audio->PlayUISound("WeChat/sound_effect_OPSAT_Fish.ogg");
  }
}

void UISoundCall::CommonStep() {
  tempChoices.clear();
  tempEventNodes.clear();
  if (imgRealMask) imgRealMask->raycastTarget(true);
  // The play flag was cleared when the curtain finished opening, so it must be set again or
  // Curtain would return at once and the view would stay.
  shouldCurtainClose = shouldCurtainPlay = true;
  Show(goMiniDialog.get(), false);
  Show(goAsideVoiceDialog.get(), false);
}

// Old listeners go first, so enabling the view again does not make one press count twice. The two
// choice buttons are bound in ProcessChoiceAction instead.
void UISoundCall::BindButtons(bool on) {
  for (engine::Button* button : {btnCallingConfirm.get(), btnCallingCancel.get(), btnTalkingCancel.get(), btnAuto.get()})
    if (button) button->onClick.RemoveAllListeners();
  if (!on) return;
  if (btnCallingConfirm) btnCallingConfirm->onClick.AddListener([this] { OnCallingConfirm(); });
  if (btnCallingCancel) btnCallingCancel->onClick.AddListener([this] { OnCallingCancel(); });
  if (btnTalkingCancel) btnTalkingCancel->onClick.AddListener([this] { OnTalkingCancel(); });
  if (btnAuto) btnAuto->onClick.AddListener([this] { SetAuto(); });
}

// ---- Lifecycle

void UISoundCall::OnEnabled() {
  View::OnEnabled();
  if (playableDirector) {
    // The timeline is stopped and rewound because Curtain sets its time itself, starting from 0.
    playableDirector->Stop();
    playableDirector->time(0);
    playableDirector->Evaluate();
  }
  // The flags are reset on every enable, since the view may be shown again after a close. Auto is
  // cleared too, so a caller that wants it must call SetModel afterwards.
  shouldCurtainClose = false;
  shouldCurtainPlay = true;
  closing_ = false;
  isPlayingText = isPlayingVoice = isAuto = false;
  if (imgRealMask) imgRealMask->raycastTarget(true);
  BindButtons(true);
}

void UISoundCall::OnDisabled() {
  View::OnDisabled();
  BindButtons(false);
  // Time must run again before the view goes, because nobody could close the panel once it is
  // hidden.
  if (historyShown_) CloseHistory();
  StopVoiceSound();
  ReturnModels();
  ReleaseTexture(rawImageLive2D);
  ReleaseTexture(rawImageOtherLive2D);
  engine::resources::UnloadUnusedAssets();
  // Hidden by anything but its own curtain: still closed the framework's way, so its close handlers run.
  if (!closing_) {
    // The flag is set before the handlers run, so a handler that leads back here does not start
    // them again. A copy is called because a handler may change the member or destroy the view.
    closing_ = true;
    auto handler = allCloseHandler;
    handler(gameObject());
  }
}

void UISoundCall::OnDestroyed() {
  // Does nothing if OnDisabled has already closed the history; otherwise it puts the time scale
  // back.
  if (historyShown_) CloseHistory();
  View::OnDestroyed();
}

}  // namespace varel::game

// The strings are the registered names and do not follow the C++ members, so renaming a member
// leaves them as they are.
ENGINE_REGISTER(varel::game::SoundCallFrameAni, engine::Component) {
  using F = varel::game::SoundCallFrameAni;
  t.Field("top", &F::top);
  t.Field("btm", &F::btm);
  t.Field("left", &F::left);
  t.Field("right", &F::right);
  t.Field("duration", &F::duration);
}

ENGINE_REGISTER(varel::game::UISoundCall, varel::game::View) {
  using C = varel::game::UISoundCall;
  t.Field("goMainActorRoot", &C::goMainActorRoot);
  t.Field("goModelRoot", &C::goModelRoot);
  t.Field("imgRealMask", &C::imgRealMask);
  t.Field("playableDirector", &C::playableDirector);
  t.Field("rawImageLive2D", &C::rawImageLive2D);
  t.Field("rawImageOtherLive2D", &C::rawImageOtherLive2D);
  t.Field("textTitle", &C::textTitle);
  t.Field("textSubTitle", &C::textSubTitle);
  t.Field("goCallingButtons", &C::goCallingButtons);
  t.Field("goTalkingButtons", &C::goTalkingButtons);
  t.Field("goChoices", &C::goChoices);
  t.Field("goMiniDialog", &C::goMiniDialog);
  t.Field("goMiniDialogOther", &C::goMiniDialogOther);
  t.Field("goAsideVoiceDialog", &C::goAsideVoiceDialog);
  t.Field("btnCallingConfirm", &C::btnCallingConfirm);
  t.Field("btnCallingCancel", &C::btnCallingCancel);
  t.Field("btnTalkingCancel", &C::btnTalkingCancel);
  t.Field("btnAuto", &C::btnAuto);
  t.Field("imgFade", &C::imgFade);
  t.Field("textAsideVoice", &C::textAsideVoice);
  t.Field("textSelfDialog", &C::textSelfDialog);
  t.Field("textOtherDialog", &C::textOtherDialog);
  t.Field("textChoice1", &C::textChoice1);
  t.Field("textChoice2", &C::textChoice2);
  t.Field("btnChoice1", &C::btnChoice1);
  t.Field("btnChoice2", &C::btnChoice2);
  t.Field("historyPanel", &C::historyPanel);
  t.Field("imgBackground", &C::imgBackground);
  t.Field("frameAni", &C::frameAni);
  // These three are registered by name because BindButtons covers only the answer, decline,
  // hang-up and auto buttons.
  t.Method("OnClick", &C::OnClick);
  t.Method("ShowHistory", &C::ShowHistory);
  t.Method("CloseHistory", &C::CloseHistory);
}
