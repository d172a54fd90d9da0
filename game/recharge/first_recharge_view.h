#pragma once
// The first-recharge offer: its reward set, a character wearing the set's outfit pieces, and one button
// that leads to the top-up view before the first payment and claims the reward after it.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Transform;
class GameObject;
class Button;
class RectTransform;
}  // namespace engine

namespace varel::game {

struct RewardModel;

class FirstRechargeViewModel : public VModel {};

class FirstRechargeView : public View {
  ENGINE_REFLECT(FirstRechargeView)

 public:
  static constexpr const char* PATH = "Atlas/UI/FirstRecharge/";
  static constexpr const char* PATH_QUA = "Atlas/UI/FirstRecharge/quality/";

  std::shared_ptr<FirstRechargeViewModel> model;
  engine::Ref<engine::Button> collectBtn;
  engine::Ref<engine::GameObject> live2dRaw;
  std::vector<engine::Ref<engine::Transform>> items;
  std::vector<std::shared_ptr<RewardModel>> rewards;
  engine::Ref<engine::Transform> panel;
  engine::Ref<engine::RectTransform> title;
  bool isCost = false;

  void SetData();
  void TryCollect();
  void ShowItemDetail(int index);
  void ShowLive2D();
  void Close() override;

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  bool listening_ = false;
};

class FirstRechargeViewController : public UIController<FirstRechargeView, FirstRechargeViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
