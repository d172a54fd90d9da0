#pragma once
// The timed-vitality screen: a character's line against a morning or afternoon backdrop, the amount that
// can be collected now and the collect button. It reads the service each time it is shown.
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class Image;
class Material;
class Outline;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game {

class DailyVitalityViewModel : public VModel {};

class DailyVitalityView : public View {
  ENGINE_REFLECT(DailyVitalityView)

 public:
  // Lines wider than this wrap inside a box of this width.
  static constexpr float kLineWidth = 450;

  engine::Ref<engine::Image> DailyTextBGImage, BreakfastTimeImage, AfternoonTeaTimeImage;
  engine::Ref<engine::Outline> BreakfastText, AfternoonTeaText, time1, time2, time3, time4;
  engine::Ref<engine::Text> VitalityAmountText, FeiHuaText, ReceiveBtnText;
  engine::Ref<engine::Button> ReceiveBtn;
  engine::Ref<engine::GameObject> ReceiveBtnGlow;
  engine::Ref<engine::Sprite> MorningDailyTextBGSP, AfternoonDailyTextBGSP, MorningTimeBGSP, AfternoonTimeBGSP;
  engine::Ref<engine::Material> GrayScale;

  void OnReceiveBtnClicked();
  void OnBackBtnClick();

  void OnCreated() override;
  void OnEnabled() override;

 private:
  void Fill();
  void ShowCharacter(int role, const std::string& action);
  // The button greyed and the amount cleared: nothing (more) to collect.
  void SetCollected();
  void OnCollected();
  // The collection's tip and sound, which the player gets even once the screen is closed.
  static void TellCollected();
  static engine::Routine FitLine(engine::Ref<DailyVitalityView> self);

  std::shared_ptr<DailyVitalityViewModel> model;
};

class DailyVitalityViewController : public UIController<DailyVitalityView, DailyVitalityViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
