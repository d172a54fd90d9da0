#pragma once
// The illustrated help: tabs, each a sequence of picture pages paged by arrows, page dots or a swipe.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

namespace varel::game::ui {

class CommonTipsViewModel : public VModel {};

class CommonTipsView : public View {
  ENGINE_REFLECT(CommonTipsView)

 public:
  engine::Ref<engine::Button> btnBack;
  engine::Ref<engine::GameObject> slidePanel;
  engine::Ref<engine::Button> btnLast, btnNext;
  std::vector<engine::Ref<engine::Toggle>> pageTgls;
  engine::Ref<engine::GameObject> contentPrefab, contentTglPrefab, imagePrefab;
  engine::Ref<engine::Transform> contentsloadTarget, contentsTglloadTarget;

  std::vector<engine::Ref<engine::GameObject>> contents;
  std::vector<engine::Ref<engine::Toggle>> contentTgls;
  engine::Ref<engine::Transform> curContentTrans;
  int curPageIdx = 0;

  // The help of a Help row's two cells: `pic` lists the tabs separated by "|", each tab its picture names
  // separated by ";"; `tabText` one title text id per tab. Rebuilds every tab and page.
  void BuildTips(const std::string& pic, const std::string& tabText);
  // The help of Help row id; an id without a row is logged and leaves the view as it was.
  void InitTipsView(int id);
  void SwitchPage(bool toNext);
  void SetContentTgls();
  void SetPageTgls();
  void SetSwitchBtns();

  void OnSetData(std::any value) override;
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  int PageCount() const;
  void OnTab(int tab, bool on);
  void OnPage(int page, bool on);
  void SelectPage(int page);

  std::vector<engine::TweenRef> pulses_;
  std::shared_ptr<CommonTipsViewModel> model;
};

class CommonTipsViewController : public UIController<CommonTipsView, CommonTipsViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
