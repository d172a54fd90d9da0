/*
 * Plays one speech game as steps that SpeechScreen's caller awaits: SetData prepares the screen
 * and the character, then intro, dialogue, choice, timed input and result each return a task that
 * a panel's callback completes. Callbacks that touch the view hold an engine::Ref and test it
 * first, since the view may be gone when they run. The character is role 1 of the shared
 * Live2DCapture stage, which the result panel uses as well. Back and history pause the game
 * through the global time scale, so every way out of them has to set it to 1 again.
 */
#include "game/minigames/mini_game_speech_view.h"

#include <cmath>

#include "account/account_data_service.h"
#include "config/constant_db.h"
#include "config/tables/nation_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "game/characters/magic_positions.h"
#include "game/minigames/speech_panels.h"
#include "game/minigames/speech_qte.h"
#include "game/models/custom_animation_player.h"
#include "game/models/line_mouth.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_changing.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/story_types.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/view_parts.h"

namespace varel::game::ui {

using parts::Show;

namespace {

// Gives a step with nothing to wait for a task that is already finished, so the awaiting caller
// goes straight on.
engine::Task<> Completed() {
  engine::TaskCompletionSource<> done;
  done.SetResult();
  return done.task();
}

// Where the background waits before the intro brings it forward.
void BackgroundToStart(engine::RawImage* background) {
  engine::RectTransform* rect = background ? background->rectTransform() : nullptr;
  if (!rect) return;
  rect->anchoredPosition({0, -250});
  // Read only after anchoredPosition is set, so x and y already hold the new place and just z is
  // replaced. Read earlier, the write below would put the old place back.
  engine::Vector3 local = rect->localPosition();
  local.z = -700;
  rect->localPosition(local);
}

}  // namespace

// Sets all five panels on every call, so a step names what it shows and nothing stays over from
// the step before. The history panel is not among them and is switched separately.
void MiniGameSpeechView::Panels(bool intro, bool main, bool choice, bool qte, bool result) {
  Show(introPanel.get(), intro);
  Show(mainPanel.get(), main);
  Show(choicePanel.get(), choice);
  Show(qtePanel.get(), qte);
  Show(resultPanel.get(), result);
}

// Undoes what a finished game leaves behind: DoResult hid live2DRaw, the intro moved the
// background, and PlayEnterAni slid the stage's parts in. Without this the next intro would start
// from the end positions.
void MiniGameSpeechView::OnDisabled() {
  Show(resultPanel.get(), false);
  Show(live2DRaw.get(), true);
  BackgroundToStart(backgroundImg.get());
  if (mainPanel) mainPanel->Reset();
  View::OnDisabled();
}

// Hides everything, the history panel included, so that nothing but the character and background
// is prepared when DoIntro opens the first panels.
void MiniGameSpeechView::SetData(std::shared_ptr<MiniGameSpeechViewModel> given) {
  model = std::move(given);
  Panels(false, false, false, false, false);
  Show(historyPanel.get(), false);
  BackgroundToStart(backgroundImg.get());
  SetUpLive2D();
}

void MiniGameSpeechView::SetUpLive2D() {
  auto stage = Live2DCapture::gi();
  if (!stage) return;
  stage->OpenTheOnlyLive2D(1, Live2DCapture::BGType::empty, 1);
  live2DModel = stage->GetRoleObject(1);
  if (live2DModel) {
    // The outfit is applied before takeOffCloth. In the other order the outfit could put back what
    // that call removes.
    ClothChanging::UpdateRoleDressToMiniGame(live2DModel.get());
    ClothChanging::takeOffCloth(1, 6);
  }
  stage->SetLive2DHolderWithRenderTexture(1, MagicPositions::PositionForMainV4[0], true);
  if (live2DRaw) live2DRaw->texture(stage->GetRenderTexture(1));
  PlayLive2DAnimation(kIdleAnimation);
}

// Looks the role up on the stage each time instead of using live2DModel. A missing stage, role or
// player ends the call quietly, so callers need no checks of their own.
void MiniGameSpeechView::PlayLive2DAnimation(const std::string& name) {
  auto stage = Live2DCapture::gi();
  engine::GameObject* model = stage ? stage->GetRoleObject(1) : nullptr;
  auto* player = model ? model->GetComponent<CustomAnimationPlayer>() : nullptr;
  if (!player) return;
  auto animation = CAT2SO::Load(name);
  if (!animation) return;  // a missing animation leaves the character as she is
  player->m_CAT2SO = animation;
  player->PlayACustomAnimation(animation->customAnimation);
}

// DoDialog opens the mouth as a line starts and closes it when the typing ends or the player taps
// on. A line without a talking actor moves no mouth. The actor's table row supplies just
// mouthOpenPara, and a missing row passes null for it.
void MiniGameSpeechView::VoiceMouth(bool isOpen, const StoryActionData& curData) {
  const Actor* actor = curData.TalkActor();
  if (!actor || !live2DModel) return;
  const Actor* row = StoryActors::GetActor(actor->acttorID);
  LineMouth speaker{true, actor->gain(), actor->smoothing, row ? &row->mouthOpenPara : nullptr};
  SetLineMouth(live2DModel.get(), false, isOpen, static_cast<int>(curData.mouthVoiceType), speaker);
}

void MiniGameSpeechView::InitScore(int sucScore, int max, int initScore) {
  engine::console::Log("init score:" + std::to_string(initScore));
  if (mainPanel) mainPanel->InitScore(sucScore, max, initScore);
}

void MiniGameSpeechView::UpdateScore(int score, int highlightType, bool needAnimation) {
  engine::console::Log("Set score:" + std::to_string(score));
  if (mainPanel) mainPanel->SetScore(score, highlightType, needAnimation);
}

void MiniGameSpeechView::ShowBuff(int type, int number) {
  if (mainPanel) mainPanel->SetBuff(type, number);
}

// Type 1 plays the success reaction and type 3 the failure; other values are logged and ignored.
// The object is switched on first, so the routine starts on an active object.
void MiniGameSpeechView::ShowInteraction(int type) {
  engine::console::Log("Show:" + std::to_string(type));
  SpeechInteraction* interaction = mainPanel ? mainPanel->interation.get() : nullptr;
  if (!interaction || (type != 1 && type != 3)) return;
  interaction->gameObject()->SetActive(true);
  interaction->StartRoutine(type == 1 ? interaction->PlaySuccess() : interaction->PlayFail());
}

// With second at 0 or below the callback is dropped without being run, so time never ends such a
// speech.
void MiniGameSpeechView::SetTimer(int second, std::function<void()> timeupCallback) {
  SpeechAudience* audience = mainPanel ? mainPanel->audienceControl.get() : nullptr;
  // A row without a countdown has none: counted down, it would end the speech on its first frame.
  if (second <= 0) {
    engine::console::Warning("MiniGameSpeechView: the speech has no countdown");
    return;
  }
  if (audience) audience->StartTimer(second, std::move(timeupCallback));
}

engine::Task<> MiniGameSpeechView::DoIntro(int) {
  // The stage is shown under the intro from the start, because its frame, buttons and gauge move
  // in while the intro is still playing.
  Panels(true, true, false, false, false);
  if (introPanel && model && model->speechModel)
    introPanel->SetData(model->speechModel->TitleType, model->speechModel->CountryId, model->speechModel->BodyDesc);
  engine::TaskCompletionSource<> done;
  // The routine gets a copy of the completion source. Copies share one state, so the result set at
  // the end of Intro completes the task returned here.
  StartRoutine(Intro(done));
  return done.task();
}

// The fixed waits before the background moves add up to 0.3 + 5 + 0.8 + 2 = 8.1 seconds. After
// that the routine follows the real end of the move and of the cover's slide, and sets the result
// last.
engine::Routine MiniGameSpeechView::Intro(engine::TaskCompletionSource<> done) {
  co_await engine::WaitSeconds{0.3f};
  if (auto audio = AudioManager::gi()) {
    audio->PlayUISound("sound_effect_SpeechIntro.ogg");
    // The opening tune's callback starts the second tune. It asks for the AudioManager again
    // because it runs later, when the one found here may be gone.
    audio->PlayBgm("AudioClip/Bgm/BgmSpeech_start.ogg", false, false, CallBack<>([] {
                     if (auto music = AudioManager::gi()) music->PlayBgm("AudioClip/Bgm/BgmSpeech_loop.ogg", true, false);
                   }));
  }
  if (introPanel) introPanel->PlayTimeline();
  // A fixed wait, not tied to the timeline's own length: a timeline longer than 5 seconds would
  // still be playing when it fades out.
  co_await engine::WaitSeconds{5};
  Show(backgroundImg.get(), true);
  if (introPanel) introPanel->TimelineFadeOut();
  co_await engine::WaitSeconds{0.8f};
  PlayLive2DAnimation(kNodAnimation);
  co_await engine::WaitSeconds{2};
  if (mainPanel) mainPanel->PlayFrameZoomIn();
  if (introPanel) {
    // Brings the background from the place set by BackgroundToStart to the origin. With no
    // background the task is already complete and the intro goes on.
    engine::Task<> moved = introPanel->PlayAnimation(backgroundImg ? backgroundImg->rectTransform() : nullptr);
    co_await moved;
  }
  // PlayIntro may call back before it returns, when there is no cover, or some frames later. A
  // shared flag handles both and stays valid for a late callback. It is polled after PlayEnterAni,
  // so the stage slides in while the cover is still moving.
  auto introDone = std::make_shared<bool>(false);
  if (introPanel)
    introPanel->PlayIntro([introDone] { *introDone = true; });
  else
    *introDone = true;
  co_await engine::WaitSeconds{0.3f};
  if (mainPanel) mainPanel->PlayEnterAni();
  while (!*introDone) co_await engine::NextFrame{};
  co_await engine::WaitSeconds{0.3f};
  done.TrySetResult();
}

// A non-zero showRate of the first dialogue is taken as the whole line's duration in seconds, not
// as a time per character.
float MiniGameSpeechView::DialogDuration(const StoryActionData& action) {
  if (!action.dialogs.empty() && !engine::mathf::Approximately(action.dialogs[0].showRate, 0))
    return action.dialogs[0].showRate;
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById("SpeechDialogLastTime") : nullptr;
  const float perCharacter = row ? row->ValueFloat : 0.f;
  // At 0.05 a character, a line of 20 UTF-16 units takes 1 second. A character outside the basic
  // plane counts as two units. Without the table row the duration is 0.
  return perCharacter * static_cast<float>(engine::Utf16Length(action.CurDialogText()));
}

// The talking actor comes before the action's showName, and for other actors a non-empty location
// name comes before actorName. The type picks the frames in SpeechMain::PlayText. If the account
// service is missing, the player's name is empty and PlayText shows the line as narration in spite
// of type 1.
MiniGameSpeechView::Speaker MiniGameSpeechView::SpeakerOf(const StoryActionData& action) {
  if (const Actor* actor = action.TalkActor()) {
    if (actor->acttorID == StoryActors::mainRoleID) {
      auto account = AccountDataService::gi();
      return {account ? account->getAccountData().name : std::string(), 1};
    }
    const std::string shown = actor->locationActorName ? actor->locationActorName->locationStr() : std::string();
    return {shown.empty() ? actor->actorName : shown, 2};
  }
  const std::string place = action.showName();
  if (!place.empty()) return {place, 2};
  return {};
}

engine::Task<> MiniGameSpeechView::DoDialog(const StoryActionData& action) {
  Panels(false, true, false, false, false);
  const std::string line = action.CurDialogText();
  // A line without text shows no box to tap: it ends at once.
  if (line.empty() || !mainPanel) return Completed();
  const float duration = DialogDuration(action);
  const Speaker speaker = SpeakerOf(action);
  if (historyPanel) historyPanel->RecordText(speaker.name, line);
  // Just the click callback completes this source; the end of the typing merely closes the mouth.
  // The step therefore waits for a tap even after the whole line is shown. TrySetResult lets
  // further taps pass without effect.
  auto done = std::make_shared<engine::TaskCompletionSource<>>();
  engine::Ref<MiniGameSpeechView> self(this);
  // The action outlives the step: the manager's script holds it.
  const StoryActionData* data = &action;
  mainPanel->PlayText(
      line, duration, speaker.name,
      [self, data] {
        if (self) self->VoiceMouth(false, *data);
      },
      [self, data, done] {
        if (self) self->VoiceMouth(false, *data);
        done->TrySetResult();
      },
      speaker.type);
  // Opened once the callbacks that close it again are in place.
  VoiceMouth(true, action);
  if (!action.dialogs.empty()) {
    const std::string clip = action.dialogs[0].localclipPath();
    // A line without a clip leaves the character in the animation she is already playing.
    if (!clip.empty()) PlayLive2DAnimation(clip);
  }
  return done->task();
}

engine::Task<int> MiniGameSpeechView::DoChoice(const StoryActionData& action, int defaultIndex) {
  Panels(false, true, true, false, false);
  // The stage stays visible behind the cards, so the last line's box has to be closed explicitly.
  if (mainPanel) mainPanel->CloseDialog();
  engine::TaskCompletionSource<int> done;
  if (!choicePanel) {
    engine::console::Error("MiniGameSpeechView: no choice panel");
    done.SetResult(-1);
    return done.task();
  }
  std::vector<std::string> texts;
  for (const StoryChoice& choice : action.choices) texts.push_back(choice.ChoiceText());
  // Copied, so the callback does not depend on the action still existing when the player picks.
  // With next ids {12, 15}, index 1 gives 15 and index 2 gives -1.
  const std::vector<int> next = action.nextIDs;
  choicePanel->GoChoice(texts, defaultIndex, [done, next](int index) mutable {
    // An option past the next ids leads nowhere: -1 loads nothing.
    done.TrySetResult(index >= 0 && static_cast<size_t>(index) < next.size() ? next[static_cast<size_t>(index)] : -1);
  });
  return done.task();
}

engine::Task<int> MiniGameSpeechView::DoQTE(const QTEPreset& preset) {
  Panels(false, false, false, true, false);
  engine::TaskCompletionSource<int> done;
  if (!qtePanel) {
    engine::console::Error("MiniGameSpeechView: no sequence panel");
    // Completes at once with 3, so the caller is not left waiting for a panel that is not there.
    done.SetResult(3);
    return done.task();
  }
  qtePanel->PlayQTE(preset, [done](int result) mutable { done.TrySetResult(result); });
  return done.task();
}

engine::Task<> MiniGameSpeechView::DoResult(int level, std::vector<PTGameElement> rewards) {
  Panels(false, false, false, false, true);
  // The result panel shows the same stage role in its own image, so this one is hidden to avoid a
  // second character.
  Show(live2DRaw.get(), false);
  if (auto audio = AudioManager::gi()) {
    audio->StopBgm();
    // Any level but 0 counts as a win, as in ShowResult, which stops all sounds and plays the same
    // one itself.
    audio->PlayUISound(level != 0 ? "sound_effect_BattleWin.ogg" : "sound_effect_BattleFail.ogg");
  }
  engine::TaskCompletionSource<> done;
  if (!resultPanel) {
    engine::console::Error("MiniGameSpeechView: no result panel");
    done.SetResult();
    return done.task();
  }
  resultPanel->ShowResult(level, rewards, [done]() mutable { done.TrySetResult(); });
  return done.task();
}

void MiniGameSpeechView::ChangeBackGround(engine::Texture2D* picture) {
  if (backgroundImg) backgroundImg->texture(picture);
}

void MiniGameSpeechView::ShowHistory() {
  if (!historyPanel) return;
  // Paused after the panel check, because just the panel's callback resumes the game. The audience
  // countdown adds up deltaTime, so it stands still meanwhile.
  engine::Time::timeScale(0);
  Show(historyPanel.get(), true);
  engine::Ref<SpeechHistory> panel = historyPanel;
  historyPanel->ShowHistory([panel] {
    engine::Time::timeScale(1);
    Show(panel.get(), false);
  });
}

void MiniGameSpeechView::HandleBackBtn() {
  // The two popup callbacks are the ways back to a running game: the first resumes the speech, the
  // second leaves it.
  engine::Time::timeScale(0);
  engine::Ref<MiniGameSpeechView> self(this);
  // Asked by its text, shown even without the row: by id a missing row showed nothing and left the game paused.
  PopupMessageManager::ShowSmallTip(TextById(kBackTip), CallBack<>([] { engine::Time::timeScale(1); }), CallBack<>([self] {
                                      // Comes before the view check, so the time scale is restored
                                      // even if the view was destroyed while the popup was open.
                                      engine::Time::timeScale(1);
                                      if (!self) return;
                                      self->Close();
                                      // A failed outcome, and the play routine stops: nothing goes to the server.
                                      if (auto speech = MiniGameSpeechManager::gi()) speech->Quit();
                                      if (auto story = GameStoryManager::gi()) story->ExitStoryAction(nullptr, false);
                                    }));
}

}  // namespace varel::game::ui

// The strings are the names by which templates reach these fields and button methods, so changing
// one also means changing the template.
ENGINE_REGISTER(varel::game::ui::MiniGameSpeechView, varel::game::View) {
  using V = varel::game::ui::MiniGameSpeechView;
  t.Field("introPanel", &V::introPanel);
  t.Field("mainPanel", &V::mainPanel);
  t.Field("choicePanel", &V::choicePanel);
  t.Field("qtePanel", &V::qtePanel);
  t.Field("historyPanel", &V::historyPanel);
  t.Field("resultPanel", &V::resultPanel);
  t.Field("live2DRaw", &V::live2DRaw);
  t.Field("backgroundImg", &V::backgroundImg);
  t.Method("ShowHistory", &V::ShowHistory);
  t.Method("HandleBackBtn", &V::HandleBackBtn);
}
ENGINE_REGISTER(varel::game::ui::MiniGameSpeechViewController, varel::game::IUIController) {}
