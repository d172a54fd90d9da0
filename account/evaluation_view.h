#pragma once
// The store review prompt: asks the player, once per account on this device, to rate the game in the store
// or to send feedback. Offered by the main stage map when the player leaves a configured chapter.
#include <string>
#include <vector>

#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace varel::game {

class EvaluationViewModel : public VModel {};

class EvaluationView : public View {
  ENGINE_REFLECT(EvaluationView)

 public:
  static constexpr const char* kMarketPrefix = "market://details?id=";
  static constexpr float kOpenSeconds = 0.2f;
  static constexpr float kMaskAlpha = 0.85f;

  engine::Ref<engine::Transform> content;
  engine::Ref<engine::Image> maskBg;
  engine::Ref<engine::Button> btnBack, btnSuggest, btnEvaluate;

  // The next-chapter action of the main stage map, leaving `chapterId`: on an iOS build with the native SDK
  // the first time an account leaves the chapter of Constant "EvaluateChapter", the prompt opens and the
  // map stays (true); false everywhere else.
  static bool TryOffer(int chapterId);
  // "{account id}ShowedEvaluateView".
  static std::string ShownKey();

  void GotoSuggest();
  void GotoMarket();
  void GotoGooglePlay();
  void GotoSystemMarket();
  void GotoAppstore();

  void OnCreated() override;
  void OnEnabled() override;

 private:
  std::shared_ptr<EvaluationViewModel> model;
};

class EvaluationViewController : public UIController<EvaluationView, EvaluationViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
