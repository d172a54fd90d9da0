#pragma once
// The speech game's screen: the speaking character in the dress-up outfit before the stage background, and
// the speech panels (intro, stage with gauge and audience, answer cards, timed-input sequence, history,
// result). Each waiting step shows its panels, hands the work to a panel and completes when it reports back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/task.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "game/minigames/mini_game_speech_manager.h"

namespace engine {
class GameObject;
class RawImage;
}  // namespace engine

namespace varel::game {
class SpeechQTE;
}

namespace varel::game::ui {

class SpeechChoice;
class SpeechHistory;
class SpeechIntro;
class SpeechMain;
class SpeechResult;

class MiniGameSpeechView : public View, public SpeechScreen {
  ENGINE_REFLECT(MiniGameSpeechView)

 public:
  static constexpr int kBackTip = 2218;
  static constexpr const char* kIdleAnimation = "CATs/R1 chixu";
  static constexpr const char* kNodAnimation = "CATs/R1 diantou";

  engine::Ref<SpeechIntro> introPanel;
  engine::Ref<SpeechMain> mainPanel;
  engine::Ref<SpeechChoice> choicePanel;
  engine::Ref<SpeechQTE> qtePanel;
  engine::Ref<SpeechHistory> historyPanel;
  engine::Ref<SpeechResult> resultPanel;
  std::shared_ptr<MiniGameSpeechViewModel> model;
  engine::Ref<engine::RawImage> live2DRaw, backgroundImg;
  engine::Ref<engine::GameObject> live2DModel;

  // Seconds over which a line is typed: its own rate when set, else "SpeechDialogLastTime" per character.
  static float DialogDuration(const StoryActionData& action);
  struct Speaker {
    std::string name;
    int type = 0;  // 1 the player, 2 another speaker, 0 none
  };
  static Speaker SpeakerOf(const StoryActionData& action);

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

  // Bound to the template's buttons.
  void ShowHistory();
  void HandleBackBtn();

  void SetUpLive2D();
  void PlayLive2DAnimation(const std::string& name);
  void VoiceMouth(bool isOpen, const StoryActionData& curData);

 protected:
  // The screen hidden: set back for the next game.
  void OnDisabled() override;

 private:
  void Panels(bool intro, bool main, bool choice, bool qte, bool result);
  engine::Routine Intro(engine::TaskCompletionSource<> done);
};

class MiniGameSpeechViewController : public UIController<MiniGameSpeechView, MiniGameSpeechViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
