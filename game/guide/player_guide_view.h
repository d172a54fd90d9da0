#pragma once
// The screen a tutorial section plays on, over whatever screen is open: a mask that swallows input, a dim
// background with a hole over the step's target, glow rings and a text box. A forced step lets only the
// target be clicked (a relay on the target tells the overlay); a hint step goes on with a click on the
// background. A step may first wait for the screen below to signal the end of an animation. An
// interrupted section resumes from its last key step; a target that cannot be shown ends the section
// with a coded record.
#include <any>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Canvas;
class GraphicRaycaster;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace varel::game {

struct PlayerGuideGroupModel;
struct PlayerGuideModel;

class PlayerGuideViewModel : public VModel {};

class PlayerGuideView : public View {
  ENGINE_REFLECT(PlayerGuideView)

 public:
  // Give-up codes recorded as step id × 1000 + code.
  static constexpr int kInactiveTarget = 555;
  static constexpr int kNoSignal = 666;
  static constexpr int kNoTarget = 777;
  static constexpr int kOffScreen = 888;

  // Parts of the template.
  engine::Ref<engine::Image> Mask, BlackBGImage, Hole;
  engine::Ref<engine::RectTransform> HoleOffset, glow, glow01, TextContainer;
  engine::Ref<engine::GameObject> glowParticle, blockText;
  engine::Ref<engine::Text> GuideText;
  engine::Ref<engine::Canvas> TutorilCanvas, TextCanvas;
  engine::Ref<engine::GraphicRaycaster> m_graphicRaycaster;

  int currPlayingSection = 0;
  std::shared_ptr<PlayerGuideGroupModel> currPlayingSectionModel;
  int currPlayingStep = 0;
  bool isCurrStepForce = false;
  int savedFinishedStep = 0;
  std::array<std::shared_ptr<PlayerGuideModel>, 6> PlayerGuideModelToSetAfterAnime;
  bool isWaitingForAnAnimeEnd = false;
  int isWaitingForNum = 0;
  engine::RoutineHandle DeadLineRoutine;
  std::vector<int> recoveryListSteps;
  bool isRecovering = false;
  float UIRootWidth = 1080;
  float UIRootHeight = 1920;

  void StartTutorSection(int sectionNum);
  void preStartBlockClick();
  void PlayStep(int stepID);
  void CheckNextTutor();
  void StopTutorial();
  int SearchForLastKeyStep(int section, int curstep) const;
  void SetUpForceClickGuide(const PlayerGuideModel& row);
  void SetUpHintGuide(const PlayerGuideModel& row);
  void SetUpForceClickGuide(const std::string& path, int effect, const std::string& effectPos,
                            const std::string& effectSize, const std::string& text, const std::string& textPos,
                            int textWidth);
  void SetUpHintGuide(const std::string& path, int effect, const std::string& effectPos,
                      const std::string& effectSize, const std::string& text, const std::string& textPos,
                      int textWidth);
  void AfterAnimeComplete(int animeIndex);
  void OnHintTutorialBlackBGClick();
  void C2lTutorialRecord(int section, int step);
  bool Playing() const { return currPlayingSection != 0; }

  void OnCreated() override;
  void OnEnabled() override;
  void InitListener() override;
  void RemoveListener() override;
  void OnSetData(std::any value) override;

 private:
  void SetBgAndTextContainerActive(bool on);
  void SetUp(bool force, const std::string& path, const std::string& effectPos, const std::string& effectSize,
             const std::string& text, const std::string& textPos, int textWidth);
  void GiveUp(int code);
  void StopDeadline();
  static engine::Routine DeadLine(engine::Ref<PlayerGuideView> self, int section, int step);
  bool listeningSignals_ = false;
  std::shared_ptr<PlayerGuideViewModel> model;
};

class PlayerGuideViewController : public UIController<PlayerGuideView, PlayerGuideViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
