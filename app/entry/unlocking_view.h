#pragma once
// The requirement screen of a locked stage: one row per resource still missing, each with the places
// where it can be obtained.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

class PTGameElement;

namespace varel::game::ui {

class UnlockingViewModel : public VModel {};

class UnlockingView : public View {
  ENGINE_REFLECT(UnlockingView)

 public:
  // Parent of the rows, the row template and the source row template (both kept hidden).
  engine::Ref<engine::Transform> RootContent;
  engine::Ref<engine::GameObject> BigItem;
  engine::Ref<engine::GameObject> SmallItem;
  std::vector<engine::Ref<engine::GameObject>> Items;

  // One row per entry: its name, "owned/needed" and, for an item, where to get it.
  void OpenView(const std::vector<PTGameElement>& elements);

  void Init() override;
  void OnSetData(std::any value) override;
  void OnDisabled() override;

 private:
  std::shared_ptr<UnlockingViewModel> model;
};

class UnlockingViewController : public UIController<UnlockingView, UnlockingViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
