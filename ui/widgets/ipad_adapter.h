#pragma once
// A screen with nothing of its own: kept in the view-name table for the layouts that name it.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace varel::game::ui {

class IpadAdapterModel : public VModel {};

class IpadAdapter : public View {
  ENGINE_REFLECT(IpadAdapter)

 public:
  std::shared_ptr<IpadAdapterModel> model;

  void OnSetData(std::any value) override;
};

class IpadAdapterController : public UIController<IpadAdapter, IpadAdapterModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
