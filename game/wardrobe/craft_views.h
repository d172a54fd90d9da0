#pragma once
// The workshop's entrance hall, with its dial to the four workshop screens, the wardrobe's and the workshop's
// help pages, and the star-up screen's shell.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "ui/widgets/battle_tips_view.h"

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

// The help pages of the wardrobe and of the workshop: the battle screens' paged tip view with pages of their
// own templates. Each keeps its own typed model; the base's reflected "model" stays the base's.
class ClothingChangeTipsViewModel : public VModel {};

class ClothingChangeTipsView : public BattleTipsView {
  ENGINE_REFLECT(ClothingChangeTipsView)

 public:
  void OnSetData(std::any value) override;

 private:
  std::shared_ptr<ClothingChangeTipsViewModel> model;
};

class ClothingChangeTipsViewController
    : public UIController<ClothingChangeTipsView, ClothingChangeTipsViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

class UpgradeTipsViewModel : public VModel {};

class UpgradeTipsView : public BattleTipsView {
  ENGINE_REFLECT(UpgradeTipsView)

 public:
  void OnSetData(std::any value) override;

 private:
  std::shared_ptr<UpgradeTipsViewModel> model;
};

class UpgradeTipsViewController : public UIController<UpgradeTipsView, UpgradeTipsViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

// The star-up screen's module shell: no screen opens it, the star panel lives in the workshop screen.
class StarViewModel : public VModel {};

class StarView : public View {
  ENGINE_REFLECT(StarView)

 public:
  void OnSetData(std::any value) override;

 private:
  std::shared_ptr<StarViewModel> model;
};

class StarViewController : public UIController<StarView, StarViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
