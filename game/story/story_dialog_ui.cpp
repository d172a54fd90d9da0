/*
 * Types a line through a chain of routines. StartSpeak resets the state and starts Show, which
 * sets the text and waits for its layout; StartDialog then maps characters to quads and lines,
 * ShowText reveals them and turns pages, and SpeakIsEnd starts Delay, which may ask for the next
 * node. routine_ holds the current link of this chain. Taps do not touch the routines: they set
 * endCurDialog, which the running routine reads at its next step. Whether a recording plays is
 * kept on GameStoryManager, not in the box.
 */
#include "game/story/story_dialog_ui.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/text.h"
#include "engine/ui/vertex_helper.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "game/models/line_mouth.h"
#include "game/models/model_mouth.h"
#include "engine/audio/audio_clip.h"
#include "engine/ui/rect_util.h"
#include "engine/base/log.h"

namespace varel::game {

// Each quad is four vertices in a row, so quad 2 owns vertices 8 to 11. The smaller count limits
// the loop because the alpha list and the mesh can differ in size.
void DialogTypingAlpha::ModifyMesh(engine::VertexHelper& vh) {
  const int quads = std::min<int>(static_cast<int>(alphas.size()), vh.currentVertCount() / 4);
  engine::UIVertex v;
  for (int q = 0; q < quads; ++q)
    for (int k = 0; k < 4; ++k) {
      vh.PopulateUIVertex(v, 4 * q + k);
      v.color.a = alphas[q];
      vh.SetUIVertex(v, 4 * q + k);
    }
}

void StoryDialogUI::OnCreated() {
  engine::Transform* root = transform();
  if (engine::Transform* name = root->Find("ActorName/ActorName")) actorName = name->GetComponent<engine::Text>();
  if (engine::Transform* tip = root->Find("NextTip/NextTip")) nextbtnTip = tip->gameObject();
  if (engine::Transform* mask = root->Find("DialogCotent/Mask")) textMask = mask->gameObject();
  if (engine::Transform* label = root->Find("DialogCotent/Mask/Dialog")) dialog = label->GetComponent<engine::Text>();
  if (engine::Transform* tip = root->Find("ActorName/VoiceTip")) voiceTip = tip->gameObject();
  if (!dialog) {
    engine::console::Error("StoryDialogUI: " + name() + " has no DialogCotent/Mask/Dialog label");
    return;
  }
  typing_ = dialog->GetComponent<DialogTypingAlpha>();
  if (!typing_) typing_ = dialog->gameObject()->AddComponent<DialogTypingAlpha>();
}

float StoryDialogUI::PauseLimit() const { return AutoOn() && !isSendGiftDiaog ? 3.0f : 9999.0f; }

bool StoryDialogUI::AutoOn() const {
  auto runner = GameStoryManager::gi();
  return runner && runner->StoryIsAuto();
}

static bool VoicePlaying() {
  auto runner = GameStoryManager::gi();
  return runner && runner->isVoice;
}

void StoryDialogUI::AskNext() {
  if (isSendGiftDiaog) return;  // a gift's reaction lines are moved on by the reaction panel's taps
  auto runner = GameStoryManager::gi();
  GameStoryWindow* window = runner && runner->storyWindow ? runner->storyWindow->GetComponent<GameStoryWindow>() : nullptr;
  // Only for the node this line belongs to: a line left behind (the box stays up under an event node) moves
  // nothing on.
  if (window && curData && window->CurStoryActionData() == curData) window->GetNextStoryAction(0);
}

void StoryDialogUI::StartSpeak(const StoryActionData& data, engine::GameObject* talkModel, bool sendGift) {
  isSendGiftDiaog = sendGift;
  const StoryDialog* first = data.dialogs.empty() ? nullptr : &data.dialogs.front();
  dialogTime = first && first->showRate != 0 ? first->showRate : kDefaultRate;
  dialogDelta = 200;
  curTextTopY = 0;
  if (dialog) dialog->rectTransform()->anchoredPosition({0, 0});
  // The node is kept by address, not copied, so it must outlive the line; AskNext compares this
  // address with the window's current node.
  curData = &data;
  // The new line is under way from here: a tap before it is laid out must not count as one on a finished line.
  state = StoryDialogState::Process;
  endCurDialog = false;
  regexInfos = DialogRegexInfos(first ? first->Dialog() : std::string());
  curTalkModel = talkModel;
  ShowEndTip(false);
  if (actorName) actorName->text(data.ShowName());
  // Stops whichever stage of the earlier line is still running; otherwise two routines would type
  // into one label.
  if (routine_) StopRoutine(routine_);
  routine_ = StartRoutine(Show());
}

engine::Routine StoryDialogUI::Show() {
  // Moved aside while the text is laid out, so the line is not seen before StartDialog sets its
  // alphas to 0. ShowText moves it back.
  if (textMask) textMask->transform()->localPosition({1000, 0, 0});
  const std::string line = curData && !curData->dialogs.empty() ? curData->dialogs.front().Dialog() : std::string();
  if (dialog) dialog->text(line);
  co_await engine::WaitEndOfFrame{};
  SetVoiceTip(true);
  StartDialog();
}

void StoryDialogUI::StartDialog() {
  quadOf_.clear();
  lineOf_.clear();
  lineTop_.clear();
  lineHeight_.clear();
  charCount_ = 0;
  if (dialog) {
    const engine::TextGenerator& layout = dialog->cachedTextGenerator();
    charCount_ = static_cast<int>(engine::Utf16Length(dialog->text()));
    quadOf_.assign(charCount_, -1);
    lineOf_.assign(charCount_, -1);
    for (const engine::TextCharInfo& c : layout.characters()) {
      if (c.sourceIndex < 0 || c.sourceIndex >= charCount_) continue;
      if (c.visible) quadOf_[c.sourceIndex] = c.visibleIndex;
      lineOf_[c.sourceIndex] = c.line;
      // A wide character outside the basic plane takes two units; its second shares the line.
      if (c.codepoint > 0xFFFF && c.sourceIndex + 1 < charCount_) lineOf_[c.sourceIndex + 1] = c.line;
    }
    // Tags have no place of their own: they go with the character before them.
    int line = -1;
    // For example -1, 0, 0, -1, 1 becomes -1, 0, 0, 0, 1: a tag at the very start stays at -1 and
    // so never opens a page.
    for (int& l : lineOf_) l = l < 0 ? line : (line = l);
    const auto& lines = layout.lines();
    for (const engine::TextLineInfo& l : lines) {
      lineTop_.push_back(l.topY - lines.front().topY);
      lineHeight_.push_back(l.height);
    }
    if (typing_) {
      typing_->alphas.assign(layout.characterCountVisible(), 0);
      typing_->Redraw();
    }
  }
  routine_ = StartRoutine(ShowText());
}

bool StoryDialogUI::IsPauseCurDialog(int i) {
  if (i < 0 || i >= static_cast<int>(lineOf_.size())) return false;
  const int line = lineOf_[i];
  if (line < 1 || line >= static_cast<int>(lineTop_.size())) return false;
  if (lineTop_[line] - lineHeight_[line] - curTextTopY < -kPageHeight) {
    curTextTopY = lineTop_[line - 1];
    return true;
  }
  return false;
}

bool StoryDialogUI::IsRichTextSymbol(int i) const {
  if (regexInfos.empty()) return false;
  for (const RegexInfo& info : regexInfos)
    if (info.JugeInSide(i)) return false;
  return true;
}

engine::Routine StoryDialogUI::ShowText() {
  if (textMask) textMask->transform()->localPosition({0, 0, 0});
  state = StoryDialogState::Process;
  auto audio = AudioManager::gi();
  if (!audio || !audio->Mute()) VoiceSound();
  if (!VoicePlaying()) VoiceMouth(true);
  endCurDialog = false;
  const int n = charCount_;
  for (int i = 0; i < n; ++i) {
    float limit = PauseLimit();
    float waited = 0;
    state = IsPauseCurDialog(i) ? StoryDialogState::Pause : StoryDialogState::Process;
    if (state == StoryDialogState::Pause) {
      if (!VoicePlaying()) VoiceMouth(false);
      endCurDialog = false;
      while (state == StoryDialogState::Pause && waited < limit && !endCurDialog) {
        // Read again on each round, so that switching auto play on during a pause cuts the limit
        // from 9999 to 3 seconds.
        limit = PauseLimit();
        co_await engine::WaitSeconds{0.1f};
        waited += 0.1f;
      }
      if (state == StoryDialogState::Pause) {
        if (dialog) dialog->rectTransform()->anchoredPosition({dialog->rectTransform()->anchoredPosition().x, -curTextTopY});
        state = StoryDialogState::Process;
        // The tap that turned the page is used up here; otherwise the new page would appear
        // without being typed.
        endCurDialog = false;
      }
    }
    // After a tap the loop runs on without waiting, so the rest of the page appears at once, while
    // the effects of those characters are still posted.
    if (!IsRichTextSymbol(i) && !endCurDialog) co_await engine::WaitSeconds{dialogTime};
    StartShowAplhaNotDelay(i);
    PostEffectEvent(i);
  }
  // The text is complete from here. While the loop below waits for the recording, this flag makes
  // a tap in EndSpeak stop the voice.
  endCurDialog = true;
  while (VoicePlaying()) co_await engine::WaitSeconds{1};
  SpeakIsEnd();
}

void StoryDialogUI::StartShowAplhaNotDelay(int i) {
  if (!typing_ || i < 0 || i >= static_cast<int>(quadOf_.size())) return;
  const int quad = quadOf_[i];
  if (quad < 0 || quad >= static_cast<int>(typing_->alphas.size())) return;  // a tag or white space
  int value = 0;
  // Both steps, 0 to 200 and 200 to 254, happen within this call, so the character reaches its
  // final alpha without a visible fade. dialogDelta must be above 0, or the loop would not end.
  while (value < kAlphaCap) {
    value = std::clamp(value + dialogDelta, 0, kAlphaCap);
    typing_->alphas[quad] = static_cast<uint8_t>(value);
  }
  typing_->Redraw();
}

// The message goes out once per matching effect and carries the character index, which counts
// UTF-16 units with tags included.
void StoryDialogUI::PostEffectEvent(int i) {
  if (!curData) return;
  for (const StoryEffect& effect : curData->storyEffects)
    if (effect.storyEffectStartDialogIndex == i) Messenger::DispatchEvent(GameStoryWindow::kStartEffect, i);
  for (const SoundEffect& effect : curData->soundEffects)
    if (effect.soundEffectStartDialogIndex == i) Messenger::DispatchEvent(GameStoryWindow::kStartEffect, i);
}

void StoryDialogUI::SpeakIsEnd() {
  state = StoryDialogState::End;
  // ShowText left this true; unless it is cleared, Delay would skip its wait.
  endCurDialog = false;
  VoiceMouth(false);
  ShowEndTip(true);
  SetVoiceTip(false);
  routine_ = StartRoutine(Delay());
}

engine::Routine StoryDialogUI::Delay() {
  int count = 0;
  while (!endCurDialog && AutoOn() && !isSendGiftDiaog) {
    co_await engine::WaitSeconds{1};
    if (++count > 2) break;
  }
  while (isStop) co_await engine::WaitSeconds{1};
  // Auto play is asked again because it may have been switched off during the wait of up to three
  // seconds or while isStop held the line.
  if (AutoOn() && !isSendGiftDiaog) AskNext();
}

// What a tap does depends on the progress: during typing it completes the page, in a pause it
// turns the page, with the text complete it stops the recording, and in the End state it asks for
// the next node.
void StoryDialogUI::EndSpeak() {
  if (endCurDialog) StopVoiceSound();
  endCurDialog = true;
  if (state == StoryDialogState::End && !VoicePlaying()) AskNext();
}

// Does nothing during a page pause, so the page is not turned.
void StoryDialogUI::EndSpeakNotNextAction() {
  if (state == StoryDialogState::Process) endCurDialog = true;
}

// Typing is completed for either value of `stop`; the hold itself acts in Delay, which waits on
// isStop before it asks for the next node.
void StoryDialogUI::StopDialog(bool stop) {
  if (state == StoryDialogState::Process) endCurDialog = true;
  isStop = stop;
}

void StoryDialogUI::ShowEndTip(bool isShow) {
  if (nextbtnTip) nextbtnTip->SetActive(isShow);
}

void StoryDialogUI::HideDialog() {
  if (dialog) dialog->text("");
}

// Goes out as a message and not through AskNext, so the checks there for gift lines and for a line
// left behind do not apply.
void StoryDialogUI::ClickNextBtn() { Messenger::DispatchEvent<int>(GameStoryWindow::kNextFromDialog, 0); }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::DialogTypingAlpha, engine::BaseMeshEffect) {}
ENGINE_REGISTER(varel::game::StoryDialogUI, engine::Component) {
  using D = varel::game::StoryDialogUI;
  t.Method("ClickNextBtn", &D::ClickNextBtn);
}

namespace varel::game {
namespace {

// The clip of the line's recording in the voice language; null when the line has none or it is missing.
engine::AudioClip* LineClip(const StoryActionData* data, std::string* path) {
  if (!data) return nullptr;
  *path = data->localDialogRecordingPath();
  // Callers tell two cases apart by the path: empty means the line has no recording, filled with a
  // null clip means the clip could not be had.
  if (path->empty()) return nullptr;
  auto audio = AudioManager::gi();
  auto runner = GameStoryManager::gi();
  if (!audio || !runner) return nullptr;
  try {
    return runner->LoadStoryResource<engine::AudioClip>(audio->CombineUniformSuffix(*path));
  } catch (const std::exception& e) {
    // A path the loader refuses counts as missing.
    engine::console::Error(std::string("StoryDialogUI: ") + e.what());
    return nullptr;
  }
}

}  // namespace

void StoryDialogUI::VoiceSound() {
  std::string path;
  engine::AudioClip* clip = LineClip(curData, &path);
  if (path.empty()) return;
  if (!clip) {
    engine::console::Error("找不到语音文件：" + path);
    return;
  }
  auto runner = GameStoryManager::gi();
  auto audio = AudioManager::gi();
  if (!runner || !audio) return;
  // Set before VoiceMouth, which passes this flag on to say whether a voice drives the mouth.
  runner->isVoice = true;
  VoiceMouth(true);
  // The box may be gone when the clip ends, so the callback checks this reference; the manager's
  // flag is cleared either way.
  engine::Ref<StoryDialogUI> self = this;
  audio->PlayVoice(clip, false, false, CallBack<>([self] {
                     if (self) self->VoiceMouth(false);
                     if (auto r = GameStoryManager::gi()) r->isVoice = false;
                   }),
                   MixerGroup::Story);
}

void StoryDialogUI::StopVoiceSound() {
  if (auto audio = AudioManager::gi()) audio->StopVoice(true);
  // Cleared here directly, so that a check of the flag right after this call sees no voice.
  if (auto runner = GameStoryManager::gi()) runner->isVoice = false;
}

void StoryDialogUI::VoiceMouth(bool isOpen) {
  engine::GameObject* model = curTalkModel.get();
  if (!model || !curData) return;
  const Actor* actor = curData->TalkActor();
  const Actor* row = actor ? StoryActors::GetActor(actor->acttorID) : nullptr;
  LineMouth speaker;
  if (actor) speaker = {true, actor->gain(), actor->smoothing, row ? &row->mouthOpenPara : nullptr};
  SetLineMouth(model, VoicePlaying(), isOpen, static_cast<int>(curData->mouthVoiceType), speaker);
}

void StoryDialogUI::SetVoiceTip(bool isShow) {
  if (!voiceTip) return;
  if (actorName) {
    engine::RectTransform* tipRect = voiceTip->rectTransform();
    engine::RectTransform* nameRect = actorName->rectTransform();
    if (tipRect && nameRect) {
      engine::Vector3 p = voiceTip->transform()->localPosition();
      // Takes the name's x as its right end and the icon's x as its centre: a name at 100 that is
      // 160 wide and an icon 40 wide give 100 - 160 - 20 = -80.
      p.x = actorName->transform()->localPosition().x - engine::RectTransformUtil::GetRect(nameRect).width - 0.5f * engine::RectTransformUtil::GetRect(tipRect).width;
      voiceTip->transform()->localPosition(p);
    }
  }
  std::string path;
  engine::AudioClip* clip = LineClip(curData, &path);
  voiceTip->SetActive(isShow && !path.empty() && clip);
  if (path.empty() || !clip) return;
  // Two animations on one icon would show and hide the same children out of step.
  if (tipRoutine_) StopRoutine(tipRoutine_);
  tipRoutine_ = StartRoutine(ValueAnimation(voiceTip));
}

static void HideChildren(engine::GameObject* root) {
  if (!root) return;
  for (int i = 0; i < root->transform()->childCount(); ++i) root->transform()->GetChild(i)->gameObject()->SetActive(false);
}

engine::Routine StoryDialogUI::ValueAnimation(engine::Ref<engine::GameObject> root) {
  HideChildren(root.get());
  int step = 0;
  while (root) {
    co_await engine::WaitSeconds{0.15f};
    // The icon can be destroyed during the wait, so the reference is tested again before use.
    if (!root) co_return;
    if (step < 3 && step < root->transform()->childCount()) root->transform()->GetChild(step)->gameObject()->SetActive(true);
    // Steps 0 to 2 each show one more child and the fourth hides them all, a cycle of 0.6 seconds.
    if (++step >= 4) {
      HideChildren(root.get());
      step = 0;
    }
  }
}

}  // namespace varel::game
