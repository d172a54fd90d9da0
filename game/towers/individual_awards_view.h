#pragma once
// What one character brought home: the favour level with its bar filling by the favour gained (rolling into
// the next levels), the protagonist exp and gold, and the other items.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/tween/tween.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "proto/logic_fwd.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace varel::game::ui {

class IndividualAwardsViewModel : public VModel {
 public:
  int RoleID = 0;
  int OldLevel = 0;
  int OldExp = 0;
  std::vector<PTGameElement> Awards;
};

class IndividualAwardsView : public View {
  ENGINE_REFLECT(IndividualAwardsView)

 public:
  engine::Ref<engine::Transform> content, dropList;
  engine::Ref<engine::Button> btnOk;
  engine::Ref<engine::Image> head, expBar;
  engine::Ref<engine::Text> level, expValue, totalExp, totalGold;
  engine::TweenRef expTween;

  void Init() override;
  void OnEnabled() override;
  void OnSetData(std::any value) override;
  void StartExpAnim(int startExp, int addExp, int curLevel);

 private:
  std::shared_ptr<IndividualAwardsViewModel> model;
};

class IndividualAwardsViewController : public UIController<IndividualAwardsView, IndividualAwardsViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
