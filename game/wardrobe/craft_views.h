#pragma once
// The workshop's entrance hall, with its dial to the four workshop screens, and the wardrobe's help pages.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class TimelinePlayer;
}

namespace varel::game {

class ClothingCraftViewModel : public VModel {};

class ClothingCraftView : public View {
  ENGINE_REFLECT(ClothingCraftView)

 public:
  engine::Ref<engine::TimelinePlayer> initTimeline;

  void OnBackBtnClick();

  void Init() override;
  void OnSetData(std::any value) override;

 private:
  std::shared_ptr<ClothingCraftViewModel> model;
};

class ClothingCraftViewController : public UIController<ClothingCraftView, ClothingCraftViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

class ClothingChangeTipsViewModel : public VModel {};

// The help pages' paging is the battle screens' paged tip view's; until that view exists here, it is
// reached through `paging`, given the shown view. Unset, the pages stay as the template has them.
class ClothingChangeTipsView : public View {
  ENGINE_REFLECT(ClothingChangeTipsView)

 public:
  static inline std::function<void(ClothingChangeTipsView&)> paging;

  // Closes the pages.
  void OnBackBtnClick();
  void OnEnabled() override;

 private:
  std::shared_ptr<ClothingChangeTipsViewModel> model;
};

class ClothingChangeTipsViewController
    : public UIController<ClothingChangeTipsView, ClothingChangeTipsViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
