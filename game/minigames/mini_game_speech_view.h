#pragma once
// The speech game's screen: the gauge, the line being spoken, the choice cards with their countdown, the
// timed-input panel, the result, and the speech's own countdown. Each waiting step completes when the
// player has done with its panel.
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/task.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "game/minigames/mini_game_speech_manager.h"

namespace engine {
class GameObject;
class Image;
class RawImage;
class Text;
}  // namespace engine

namespace varel::game {
class SpeechQTE;
}

namespace varel::game::ui {

class MiniGameSpeechView : public View, public SpeechScreen {
  ENGINE_REFLECT(MiniGameSpeechView)

 public:
  static constexpr int kBackTip = 2218;
  // The intro's own waits, end to end.
  static constexpr float kIntroSeconds = 8.7f;

  engine::Ref<engine::GameObject> introPanel, mainPanel, choicePanel, resultPanel, buffObj, interation;
  engine::Ref<SpeechQTE> qtePanel;
  engine::Ref<engine::Text> speakerText, dialogText, scoreText, timerText, buffText, choiceTimeText, resultText;
  engine::Ref<engine::Image> scoreFill;
  engine::Ref<engine::RawImage> backgroundImg;
  std::vector<engine::Ref<engine::Text>> choiceTexts;

  std::shared_ptr<MiniGameSpeechViewModel> model;
  int successScore = 0, maxScore = 0;
  float timerLeft = 0;
  float choiceTimer = 0, choiceCountDown = 0;
  int choiceDefault = 0;

  void SetData(std::shared_ptr<MiniGameSpeechViewModel> model) override;
  void InitScore(int sucScore, int max, int initScore) override;
  void UpdateScore(int score, int highlightType, bool needAnimation) override;
  void ShowBuff(int type, int number) override;
  void ShowInteraction(int type) override;
  void SetTimer(int second, std::function<void()> timeupCallback) override;
  engine::Task<> DoIntro(int level) override;
  engine::Task<> DoDialog(const StoryActionData& action) override;
  engine::Task<int> DoChoice(const StoryActionData& action, int defaultIndex) override;
  engine::Task<int> DoQTE(const QTEPreset& preset) override;
  engine::Task<> DoResult(int level, std::vector<PTGameElement> rewards) override;
  void ChangeBackGround(engine::Texture2D* picture) override;
  void Close() override { View::Close(); }

  // Bound to the template's controls.
  void OnDialogClick();
  void OnChoiceClick(int index);
  void OnResultConfirm();
  void HandleBackBtn();

  void OnFrame() override;

 private:
  void Panels(bool intro, bool main, bool choice, bool qte, bool result);
  std::function<void()> timeUp;
  std::vector<int> choiceNext;
  engine::TaskCompletionSource<> dialogDone, resultDone;
  engine::TaskCompletionSource<int> choiceDone;
  bool choosing = false;
};

class MiniGameSpeechViewController : public UIController<MiniGameSpeechView, MiniGameSpeechViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
