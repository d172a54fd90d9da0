#pragma once
// One rule sheet: a fixed title, then the summary and the detailed rules of a RuleInfo row. Opened with a
// model that carries the row; a tap on the dim background closes it.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace varel::game {
struct RuleInfoModel;
}

namespace varel::game::ui {

class RulesViewModel : public VModel {
 public:
  std::shared_ptr<RuleInfoModel> RuleCfg;
};

class RulesView : public View {
  ENGINE_REFLECT(RulesView)

 public:
  static constexpr const char* kTitle = "规则";

  engine::Ref<engine::Button> maskBtn;
  engine::Ref<engine::Image> maskBg;
  engine::Ref<engine::Transform> content;
  engine::Ref<engine::Text> title, enTitle, summary, rules;

  std::shared_ptr<RulesViewModel> Model() const { return model; }

  void OnCreated() override;
  void OnEnabled() override;
  void OnSetData(std::any value) override;

 private:
  std::shared_ptr<RulesViewModel> model;
};

class RulesViewController : public UIController<RulesView, RulesViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
