#pragma once
// A paged help screen: topic toggles pick a content, a content's children are its pages, and the pages
// turn with the previous and next buttons, the page dots or a swipe. The pages are laid-out content; the
// view holds no text of its own. Other help screens derive from it and differ only in model and layout.
#include <vector>

#include "engine/tween/tween.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class Toggle;
class Transform;
}  // namespace engine

namespace varel::game {

class BattleTipsViewModel : public VModel {};

class BattleTipsView : public View {
  ENGINE_REFLECT(BattleTipsView)

 public:
  engine::Ref<engine::Button> btnBack;
  engine::Ref<engine::GameObject> slidePanel;
  engine::Ref<engine::Button> btnLast, btnNext;
  std::vector<engine::Ref<engine::Transform>> contents;
  std::vector<engine::Ref<engine::Toggle>> contentTgls;
  std::vector<engine::Ref<engine::Toggle>> pageTgls;
  engine::Ref<engine::Transform> curContentTrans;
  int curPageIdx = 0;

  void SwitchPage(bool toNext);
  int PageCount() const;

  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;

 protected:
  void Init() override;

 private:
  void SetContentTgls();
  void SetPageTgls();
  void SetSwitchBtns();
  void OnContent(int index, bool on);
  void OnPage(int index, bool on);
  void SetPageOn(int index);

  std::shared_ptr<BattleTipsViewModel> model;
  std::vector<engine::TweenRef> fades_;
};

class BattleTipsViewController : public UIController<BattleTipsView, BattleTipsViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
