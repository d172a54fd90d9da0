#include "game/minigames/mini_game_speech_view.h"

#include <algorithm>

#include "config/constant_db.h"
#include "config/tables/nation_tables.h"
#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/minigames/speech_qte.h"
#include "game/story/graph/story_types.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/view_parts.h"

namespace varel::game::ui {

using parts::Show;

namespace {
engine::Task<> Completed() {
  engine::TaskCompletionSource<> done;
  done.SetResult();
  return done.task();
}
}  // namespace

void MiniGameSpeechView::Panels(bool intro, bool main, bool choice, bool qte, bool result) {
  Show(introPanel.get(), intro);
  Show(mainPanel.get(), main);
  Show(choicePanel.get(), choice);
  Show(qtePanel.get(), qte);
  Show(resultPanel.get(), result);
}

void MiniGameSpeechView::SetData(std::shared_ptr<MiniGameSpeechViewModel> given) {
  model = std::move(given);
  Panels(false, false, false, false, false);
}

void MiniGameSpeechView::InitScore(int sucScore, int max, int initScore) {
  engine::console::Log("init score:" + std::to_string(initScore));
  successScore = sucScore;
  maxScore = max;
  UpdateScore(initScore, 0, false);
}

void MiniGameSpeechView::UpdateScore(int score, int, bool) {
  engine::console::Log("Set score:" + std::to_string(score));
  if (scoreText) scoreText->text(std::to_string(score));
  // A speech without a top score has nothing to fill towards.
  const float fill = maxScore > 0 ? std::clamp(static_cast<float>(score) / static_cast<float>(maxScore), 0.f, 1.f) : 0.f;
  if (scoreFill) scoreFill->fillAmount(fill);
}

void MiniGameSpeechView::ShowBuff(int type, int number) {
  Show(buffObj.get(), type != 0);
  if (buffText) buffText->text(type == 0 ? std::string() : std::to_string(number));
}

void MiniGameSpeechView::ShowInteraction(int type) {
  engine::console::Log("Show:" + std::to_string(type));
  if (type == 1 || type == 3) Show(interation.get(), true);
}

void MiniGameSpeechView::SetTimer(int second, std::function<void()> timeupCallback) {
  timerLeft = static_cast<float>(second);
  timeUp = second > 0 ? std::move(timeupCallback) : nullptr;
}

engine::Task<> MiniGameSpeechView::DoIntro(int) {
  Panels(true, true, false, false, false);
  engine::TaskCompletionSource<> done;
  StartRoutine([](engine::TaskCompletionSource<> source, MiniGameSpeechView* self) -> engine::Routine {
    co_await engine::WaitSeconds{kIntroSeconds};
    Show(self->introPanel.get(), false);
    source.TrySetResult();
  }(done, this));
  return done.task();
}

engine::Task<> MiniGameSpeechView::DoDialog(const StoryActionData& action) {
  Panels(false, true, false, false, false);
  if (speakerText) speakerText->text(action.ShowName());
  const std::string line = action.CurDialogText();
  if (dialogText) dialogText->text(line);
  if (line.empty()) return Completed();  // nothing to read: no tap awaited
  dialogDone = engine::TaskCompletionSource<>();
  return dialogDone.task();
}

void MiniGameSpeechView::OnDialogClick() { dialogDone.TrySetResult(); }

engine::Task<int> MiniGameSpeechView::DoChoice(const StoryActionData& action, int defaultIndex) {
  Panels(false, true, true, false, false);
  choiceNext.clear();
  for (size_t i = 0; i < choiceTexts.size(); ++i) {
    const bool used = i < action.choices.size();
    Show(choiceTexts[i].get(), used);
    if (used && choiceTexts[i]) choiceTexts[i]->text(action.choices[i].ChoiceText());
  }
  for (size_t i = 0; i < action.choices.size(); ++i)
    choiceNext.push_back(i < action.nextIDs.size() ? action.nextIDs[i] : -1);
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById("SpeechChoiceLastTime") : nullptr;
  choiceCountDown = row ? static_cast<float>(row->Value) : 0.f;
  choiceTimer = 0;
  choiceDefault = defaultIndex;
  choosing = true;
  choiceDone = engine::TaskCompletionSource<int>();
  return choiceDone.task();
}

void MiniGameSpeechView::OnChoiceClick(int index) {
  if (!choosing) return;
  choosing = false;
  Show(choicePanel.get(), false);
  // A card without a next action answers -1: nothing is loaded from it.
  const int next = index >= 0 && index < static_cast<int>(choiceNext.size()) ? choiceNext[static_cast<size_t>(index)] : -1;
  choiceDone.TrySetResult(next);
}

engine::Task<int> MiniGameSpeechView::DoQTE(const QTEPreset& preset) {
  Panels(false, false, false, true, false);
  engine::TaskCompletionSource<int> done;
  if (!qtePanel) {
    engine::console::Error("MiniGameSpeechView: no sequence panel");
    done.SetResult(3);
    return done.task();
  }
  qtePanel->PlayQTE(preset, [done](int result) mutable { done.TrySetResult(result); });
  return done.task();
}

engine::Task<> MiniGameSpeechView::DoResult(int level, std::vector<PTGameElement> rewards) {
  Panels(false, false, false, false, true);
  if (auto audio = AudioManager::gi()) {
    audio->StopBgm();
    audio->PlayUISound(level != 0 ? "sound_effect_BattleWin.ogg" : "sound_effect_BattleFail.ogg");
  }
  if (resultText) resultText->text(std::to_string(level) + "/" + std::to_string(rewards.size()));
  resultDone = engine::TaskCompletionSource<>();
  return resultDone.task();
}

void MiniGameSpeechView::OnResultConfirm() { resultDone.TrySetResult(); }

void MiniGameSpeechView::ChangeBackGround(engine::Texture2D* picture) {
  if (backgroundImg) backgroundImg->texture(picture);
}

void MiniGameSpeechView::HandleBackBtn() {
  engine::Time::timeScale(0);
  engine::Ref<MiniGameSpeechView> self(this);
  PopupMessageManager::ShowSmallTip(kBackTip, CallBack<>([] { engine::Time::timeScale(1); }), CallBack<>([self] {
                                      engine::Time::timeScale(1);
                                      if (auto speech = MiniGameSpeechManager::gi()) speech->Quit();
                                      if (self) self->Close();
                                    }));
}

void MiniGameSpeechView::OnFrame() {
  const float dt = engine::Time::deltaTime();
  if (choosing) {
    choiceTimer += dt;
    if (choiceTimeText) choiceTimeText->text(std::to_string(static_cast<int>(std::max(0.f, choiceCountDown - choiceTimer))));
    if (choiceTimer >= choiceCountDown) OnChoiceClick(choiceDefault);
  }
  if (timeUp) {
    timerLeft -= dt;
    if (timerText) timerText->text(std::to_string(static_cast<int>(std::max(0.f, timerLeft))));
    if (timerLeft <= 0) {
      auto up = std::move(timeUp);
      timeUp = nullptr;
      up();
    }
  }
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::MiniGameSpeechView, varel::game::View) {
  using V = varel::game::ui::MiniGameSpeechView;
  t.Field("introPanel", &V::introPanel);
  t.Field("mainPanel", &V::mainPanel);
  t.Field("choicePanel", &V::choicePanel);
  t.Field("resultPanel", &V::resultPanel);
  t.Field("buffObj", &V::buffObj);
  t.Field("interation", &V::interation);
  t.Field("qtePanel", &V::qtePanel);
  t.Field("speakerText", &V::speakerText);
  t.Field("dialogText", &V::dialogText);
  t.Field("scoreText", &V::scoreText);
  t.Field("timerText", &V::timerText);
  t.Field("buffText", &V::buffText);
  t.Field("choiceTimeText", &V::choiceTimeText);
  t.Field("resultText", &V::resultText);
  t.Field("scoreFill", &V::scoreFill);
  t.Field("backgroundImg", &V::backgroundImg);
  t.Field("choiceTexts", &V::choiceTexts);
  t.Method("OnDialogClick", &V::OnDialogClick);
  t.Method("OnChoiceClick", &V::OnChoiceClick);
  t.Method("OnResultConfirm", &V::OnResultConfirm);
  t.Method("HandleBackBtn", &V::HandleBackBtn);
}
ENGINE_REGISTER(varel::game::ui::MiniGameSpeechViewController, varel::game::IUIController) {}
