#pragma once
// The action panel's screen entry: a registered screen with no behaviour of its own beyond the view
// framework's; it keeps a private copy of the model it is given.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace varel::game::ui {

class ActionPanelModel : public VModel {};

class ActionPanel : public View {
  ENGINE_REFLECT(ActionPanel)

 public:
  std::shared_ptr<ActionPanelModel> Model() const { return model; }

  void OnSetData(std::any value) override;
  void InitListener() override;
  void RemoveListener() override;

 private:
  std::shared_ptr<ActionPanelModel> model;
};

class ActionPanelController : public UIController<ActionPanel, ActionPanelModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
