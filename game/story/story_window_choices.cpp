// The story window's choice panel: one button per choice in the node's look, read choices greyed, locks and
// the key animation, the countdown, and the tap that follows, explains or opens the unlock panel.
#include <algorithm>
#include <charconv>

#include "core/audio_manager.h"
#include "core/extend.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/extension_transform.h"
#include "config/texts.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/guide/player_guide_manager.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_unlock_tip.h"
#include "resources/resource_manager.h"
#include "ui/widgets/ui_position_effect.h"

namespace varel::game {
namespace {

constexpr const char* kCountDownSound = "Claw/sound_effect_CountDown_Loop.ogg";
constexpr const char* kUnlockSound = "sound_effect_Result.ogg";

// The pointer may be null, so the methods below test it before they use it.
GameStoryManager* Runner() { return GameStoryManager::gi().get(); }

// A null transform is accepted, so a button that lacks one of the looked-up children is passed
// over.
void Show(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}

engine::Transform* Child(engine::Transform* under, const std::string& path) {
  return under ? under->Find(path) : nullptr;
}

void SetText(engine::Transform* t, const std::string& text) {
  if (auto* label = t ? t->GetComponent<engine::Text>() : nullptr) label->text(text);
}

void SetSprite(engine::Transform* t, engine::Sprite* sprite) {
  if (auto* image = t ? t->GetComponent<engine::Image>() : nullptr) image->sprite(sprite);
}

// Switches the fill part alone and leaves the slider object as it is, since EnterChoice decides
// whether the slider itself is shown.
void ShowFill(engine::Slider* slider, bool on) {
  if (slider && slider->fillRect()) slider->fillRect()->gameObject()->SetActive(on);
}

}  // namespace

// A choice counts as read once the node it leads to is finished in this story. Without a runner, a
// current node or a choice at that index the answer is false, so the button keeps its unread look.
// The index must not be negative, as only the upper bound is tested.
bool GameStoryWindow::ChoiceRead(int index) const {
  GameStoryManager* runner = Runner();
  if (!runner || !curStoryActionData_ || index >= static_cast<int>(curStoryActionData_->choices.size())) return false;
  return runner->StoryNodeIsFinishInTheStory(curStoryActionData_->choices[index].nextActionID);
}

// Gives each button, and its nested second button if it has one, a listener that hands its own
// object to ClickChoice. ClickChoice reads the choice number back from the object's name, so
// renaming a button changes what a tap picks.
void GameStoryWindow::WireChoices() {
  for (engine::Button* button : std::vector<engine::Button*>(choiceBtn.begin(), choiceBtn.end())) {
    if (!button) continue;
    std::vector<engine::Transform*> clickables{button->transform()};
    const std::string name = button->gameObject()->name();
    // Takes what follows the last underscore: Button_2 gives 2, and the child looked for is again
    // Button_2. A name without an underscore is used whole, because npos plus one wraps to zero.
    const std::string index = name.substr(name.rfind('_') + 1);
    if (engine::Transform* second = button->transform()->Find("Button_" + index)) clickables.push_back(second);
    for (engine::Transform* t : clickables) {
      engine::Ref<engine::GameObject> object = t->gameObject();
      ExtendMethod::AddTriggerEventListener(t, engine::EventTriggerType::PointerClick,
                              EventListener::TriggerAction([this, object](engine::BaseEventData&) {
                                // The object is held by Ref and tested when the tap arrives, since
                                // it may be gone by then.
                                if (object) ClickChoice(object.get());
                              }));
    }
  }
}

// Needs curStoryActionData_ to be set to the choice node. SetChoiceType must run before the button
// loop: it switches the buttons on or off and hides both lock pictures, and the loop then shows
// the right one on the buttons left active.
void GameStoryWindow::EnterChoice() {
  Messenger::DispatchEvent<std::string>(Notif::PLAYER_GUIDE_LZR, "PLAYER_GUIDE_STORY_CHOICE");
  GameStoryManager* runner = Runner();
  if (runner && runner->CurStoryActions && runner->CurStoryActions->resName == "1_3")
    Messenger::DispatchEvent<std::string>(Notif::PLAYER_GUIDE_LZR, "PLAYER_GUIDE_STORY_BRANCH");
  ResetChoicePositionEffect();
  SetDialog(false);
  SetSpineAnimation(false);
  SetChoice(true);
  SetChoiceType();
  StoryActionData* node = const_cast<StoryActionData*>(curStoryActionData_);
  // A selectTime of 0 means no time limit: the slider is hidden, and CountTime returns at once
  // because isCounting is false.
  const bool timed = node->selectTime > 0;
  if (choiceTimeSlider) choiceTimeSlider->gameObject()->SetActive(timed);
  isCounting = timed;
  curTime = 0;
  if (choiceTip) choiceTip->text(node->choiceTip());
  if (keyChiceTipText) keyChiceTipText->text(TextById(2036));
  for (size_t i = 0; i < choiceBtn.size() && i < node->choices.size(); ++i) {
    engine::Button* button = choiceBtn[i].get();
    if (!button || !button->gameObject()->activeSelf()) continue;
    StoryChoice& choice = node->choices[i];
    // This refresh comes before the lock state is read for drawing, so a choice it has just opened
    // is not drawn as locked.
    if (choice.NeedUnLock() && !choice.UnLocked() && runner) runner->UpdateChoiceUnlock(*node);
    engine::Transform* t = button->transform();
    Show(Child(t, "Button_" + std::to_string(i)), false);
    const bool open = choice.UnLocked();
    const bool read = ChoiceRead(static_cast<int>(i));
    Show(Child(t, "LockModel"), !open);
    // The opened lock is for a choice that needed unlocking, is open and has not been read. An
    // open choice that needed no unlocking, or is already read, shows neither lock picture.
    Show(Child(t, "UnLockModel"), open && choice.NeedUnLock() && !read);
    // An unread choice has its key put at the start so the animation begun below can play; a read
    // one shows the key where that animation would end.
    if (engine::Transform* key = Child(t, "UnLockModel/Key"))
      if (auto* effect = key->GetComponent<UIPositionEffect>()) read ? effect->SetEndPostion() : effect->SetStartPostion();
  }
  // -1 names no particular choice, so the animation runs on each button whose opened lock is
  // showing.
  UnLockEffect(-1);
}

// The same button objects serve one choice node after another, so whatever an earlier node left on
// them, such as a grey material, a label or a lock picture, is set anew here.
void GameStoryWindow::SetChoiceType() {
  const StoryActionData* node = curStoryActionData_;
  if (!node) return;
  const bool key = node->isKeyChoice;
  auto resources = ResourceManager::gi();
  auto face = [&](const char* name) { return resources ? resources->GetImgByResources(name, GameStoryManager::atlasPath) : nullptr; };
  engine::Sprite* normal = face(key ? "关键选项按钮1" : "选项按钮1");
  engine::Sprite* pressed = face(key ? "关键选项按钮2" : "选项按钮2");
  for (size_t i = 0; i < choiceBtn.size(); ++i) {
    engine::Button* button = choiceBtn[i].get();
    if (!button) continue;
    const bool active = i < node->choices.size();
    button->gameObject()->SetActive(active);
    auto* image = button->GetComponent<engine::Image>();
    // Cleared before the active test, so a button hidden now does not keep its grey for a later
    // node.
    if (image) image->material(nullptr);
    if (!active) continue;
    if (image) image->sprite(normal);
    engine::SpriteState state;
    state.pressedSprite = pressed;
    button->spriteState(state);
    const bool read = ChoiceRead(static_cast<int>(i));
    engine::Transform* t = button->transform();
    const std::string text = node->choices[i].ChoiceText();
    engine::Transform* keyText = Child(t, "Text");
    engine::Transform* comText = Child(t, "Text_com");
    engine::Transform* grayText = Child(t, "Text_gray");
    Show(keyText, key && !read);
    Show(comText, !key && !read);
    Show(grayText, read);
    // Read wins over key: a read choice writes Text_gray, an unread one Text on a key node and
    // Text_com on a plain node. That is the label the three lines above have just switched on.
    SetText(read ? grayText : key ? keyText : comText, text);
    // Both lock pictures start hidden here; EnterChoice shows one of them once the lock state is
    // up to date.
    Show(Child(t, "LockModel"), false);
    SetSprite(Child(t, "LockModel"), key ? yellowLock.get() : blueLock.get());
    SetSprite(Child(t, "LockModel/Key"), key ? yellowLockUp.get() : blueLockUp.get());
    SetSprite(Child(t, "UnLockModel"), key ? yellowLock.get() : blueLock.get());
    SetSprite(Child(t, "UnLockModel/Key"), key ? yellowLockUp.get() : blueLockUp.get());
    Show(Child(t, "UnLockModel"), false);
    if (read && image) image->material(ResourceManager::LoadByResources<engine::Material>("Materials/ShaderGray_m"));
  }
  Show(choiceGear.get(), key);
  Show(keyChiceTip.get(), key);
}

void GameStoryWindow::ResetChoicePositionEffect() {
  if (auto* effect = choice ? choice->GetComponent<UIPositionEffect>() : nullptr) effect->Reset();
}

// Adds one frame's deltaTime per call, so it has to run once a frame. With a selectTime of 10,
// curTime 4 gives a slider value of 0.6, the sound starts at 5, and at 10 the choice is made for
// the player.
void GameStoryWindow::CountTime() {
  if (!isCounting || !curStoryActionData_) return;
  // The clock stands still while a guide is in progress, because curTime is not advanced.
  if (auto guide = PlayerGuideManager::gi(); guide && guide->isInGuideProgressing()) return;
  curTime += engine::Time::deltaTime();
  ShowFill(choiceTimeSlider.get(), true);
  const float selectTime = curStoryActionData_->selectTime;
  // The test on selectTime avoids dividing by zero, and the clamp keeps a long last frame from
  // giving a negative value.
  const float remaining = std::clamp(selectTime > 0 ? 1 - curTime / selectTime : 0.f, 0.f, 1.f);
  auto audio = AudioManager::gi();
  // countTimeId doubles as the mark that the sound is playing, so later frames do not start it
  // again.
  if (remaining <= 0.5f && countTimeId == 0 && audio) countTimeId = audio->PlayUISound(kCountDownSound, true);
  if (remaining > 0) {
    if (choiceTimeSlider) choiceTimeSlider->value(remaining);
    return;
  }
  // The countdown is cleared before the story moves on, because the next node may be a timed
  // choice that sets these same fields for itself.
  isCounting = false;
  if (audio && countTimeId != 0) audio->StopSound(countTimeId);
  countTimeId = 0;
  curTime = 0;
  ShowFill(choiceTimeSlider.get(), false);
  const auto& choices = curStoryActionData_->choices;
  // The first open choice is taken: if choice 0 is locked and 1 and 2 are open, it is 1. If none
  // is open, nothing is picked and the node stays until a tap.
  for (size_t i = 0; i < choices.size() && i < choiceBtn.size(); ++i)
    if (choices[i].UnLocked()) {
      GetNextStoryAction(static_cast<int>(i));
      return;
    }
}

void GameStoryWindow::ClickChoice(engine::GameObject* selected) {
  if (!selected || !curStoryActionData_ || curStoryActionData_->actionType != StoryActionType::ClickChoice) return;
  // A tap on a locked choice leaves isCounting set, so CountTime goes on and shows the fill again
  // on its next counted frame.
  ShowFill(choiceTimeSlider.get(), false);
  const std::string name = selected->name();
  const size_t underscore = name.rfind('_');
  int index = -1;
  if (underscore == std::string::npos) return;
  const char* first = name.data() + underscore + 1;
  const char* last = name.data() + name.size();
  auto [end, error] = std::from_chars(first, last, index);
  // The whole suffix must be a number within the choices: Button_2 gives 2, while Button_2x stops
  // before the end and is ignored.
  if (error != std::errc() || end != last || index < 0 ||
      index >= static_cast<int>(curStoryActionData_->choices.size()))
    return;
  const StoryChoice& picked = curStoryActionData_->choices[index];
  if (picked.UnLocked()) {
    isCounting = false;
    if (auto audio = AudioManager::gi(); audio && countTimeId != 0) audio->StopSound(countTimeId);
    countTimeId = 0;
    curTime = 0;
    GetNextStoryAction(index);
  } else if (picked.ConfigureUnlock) {
    picked.LockTip();
  } else {
    GameStoryManager* runner = Runner();
    // The choice holds only the action ID of its target; the panel is opened with that node's
    // nodeMark, so the node has to be looked up.
    const StoryActionData* target =
        runner && runner->CurStoryActions ? runner->CurStoryActions->GetStoryActionData(picked.nextActionID) : nullptr;
    auto* panel = storyUnlockTip ? storyUnlockTip->GetComponent<StoryUnlockTip>() : nullptr;
    if (!panel || !picked.engagementChoiceModel || !target) {
      engine::console::Error("GameStoryWindow: no unlock panel for choice " + std::to_string(index));
      return;
    }
    panel->OpenView(target->nodeMark, *picked.engagementChoiceModel);
  }
}

// Redraws the locks of the choices that lead to the node with this nodeMark, then starts the key
// animation. If several choices lead there, each is redrawn and the last one's index is passed on.
void GameStoryWindow::SetChoiceUnlockState(int nodeID) {
  const StoryActionData* node = curStoryActionData_;
  GameStoryManager* runner = Runner();
  if (!node || !runner || !runner->CurStoryActions) return;
  int index = 0;
  for (size_t i = 0; i < choiceBtn.size() && i < node->choices.size(); ++i) {
    engine::Button* button = choiceBtn[i].get();
    if (!button || !button->gameObject()->activeSelf()) continue;
    const StoryChoice& choice = node->choices[i];
    const StoryActionData* target = runner->CurStoryActions->GetStoryActionData(choice.nextActionID);
    if (target && target->nodeMark == nodeID) {
      Show(Child(button->transform(), "LockModel"), !choice.UnLocked());
      Show(Child(button->transform(), "UnLockModel"),
           choice.UnLocked() && choice.NeedUnLock() && !ChoiceRead(static_cast<int>(i)));
      index = static_cast<int>(i);
    }
  }
  for (size_t i = 0; i < choiceBtn.size() && i < node->choices.size(); ++i) {
    engine::Button* button = choiceBtn[i].get();
    if (!button || !button->gameObject()->activeSelf()) continue;
    SetText(Child(button->transform(), node->isKeyChoice ? "Text" : "Text_com"), node->choices[i].ChoiceText());
  }
  UnLockEffect(index);
}

void GameStoryWindow::UnLockEffect(int index) {
  // The earlier routine is stopped first, so two calls close together do not play the sound and
  // the key twice.
  if (unlockRoutine_) StopRoutine(unlockRoutine_);
  unlockRoutine_ = StartRoutine(UnLockEffectRoutine(index));
}

engine::Routine GameStoryWindow::UnLockEffectRoutine(int index) {
  co_await engine::WaitSeconds{0.5f};
  // The node is read after the wait, not before it, since the story may have moved on in that half
  // second.
  const StoryActionData* node = curStoryActionData_;
  GameStoryManager* runner = Runner();
  if (!node || !runner) co_return;
  for (size_t i = 0; i < choiceBtn.size() && i < node->choices.size(); ++i) {
    engine::Button* button = choiceBtn[i].get();
    if (!button || !button->gameObject()->activeSelf()) continue;
    engine::Transform* unlocked = Child(button->transform(), "UnLockModel");
    // The visible opened lock is the condition, so the callers must have set the lock pictures
    // before starting this routine.
    if (!unlocked || !unlocked->gameObject()->activeSelf()) continue;
    // With -1 each button passes; with 2 only the third one does.
    if (!(index < 1 || static_cast<int>(i) == index)) continue;
    if (runner->StoryNodeIsFinishWithNodeID(node->choices[i].nextActionID)) continue;
    if (auto audio = AudioManager::gi()) audio->PlayUISound(kUnlockSound);
    if (engine::Transform* key = Child(unlocked, "Key"))
      if (auto* effect = key->GetComponent<UIPositionEffect>()) effect->StartEffect();
  }
}

void GameStoryWindow::HideBtns() {
  // Only the alpha goes to 0; the buttons stay active, so checks on activeSelf still count them as
  // shown.
  for (engine::Button* button : std::vector<engine::Button*>(choiceBtn.begin(), choiceBtn.end()))
    if (button) ExtensionTransform::SetAllChildAlpha(button->transform(), 0.f);
}

}  // namespace varel::game
