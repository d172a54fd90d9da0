#pragma once
// The picture-guide screen: shows a guide's pages still to be seen, one after another, over the other
// screens. It never closes: it hides by switching its canvas off and moving to the back, and keeps
// listening for the next guide.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "game/guide/new_bird.h"

namespace engine {
class Image;
}

class UIPositionEffect;

namespace varel::game {

// One page's images with left and right arrows and an end control.
class NewBirdGuideUI : public engine::Component {
 public:
  GuideShowType type = GuideShowType::ThreeDays;
  NewBirdGuide* data = nullptr;
  engine::Ref<::UIPositionEffect> leftBtn, rightBtn;
  engine::Ref<engine::Image> threeDaysImage;
  engine::Ref<engine::GameObject> bomtom;
  int spriteIndex = 0;
  int recordIndex = 0;  // the furthest image reached on this page

  void Data(NewBirdGuide* page);
  void InitThreeDays();
  void RefreshThreeDays();
  void ClickeLfetBtn();
  void ClickeRightBtn();
  void EndGuideShow();

  void OnCreated() override { InitThreeDays(); }

 private:
  int Count() const { return data ? static_cast<int>(data->showImage.size()) : 0; }
};

class NewBirdModel : public VModel {};

class NewBird : public View {
  ENGINE_REFLECT(NewBird)

 public:
  engine::Ref<NewBirdGuideUI> threeDaysGuideUI;
  NewBirdWholeGuide* curShowGuide = nullptr;
  int index = 0;
  int guideID = 0;

  void StartWholeGuide(int id);
  void ShowGuide();
  void SetLayout(bool show);
  void CloseView();

  void Init() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override { ShowGuide(); }
  void OnSetData(std::any value) override;

 private:
  std::shared_ptr<NewBirdModel> model;
};

class NewBirdController : public UIController<NewBird, NewBirdModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
