#pragma once
// The top-up view: one cell per top-up product (Recharge rows of RechargeType 0, table order) with its
// regional price, diamonds, bonus and first-purchase double mark; a tap asks for confirmation, and a yes
// buys the product through the recharge hub.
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
}  // namespace engine

namespace varel::game {

struct PurchaseItemRendererModel {
  int id = 0;
  bool isDouble = false;
  int diamond = 0;
  int extraDiamond = 0;
  int cost = 0;
};

class PurchaseViewModel : public VModel {
 public:
  PurchaseViewModel() = default;
  explicit PurchaseViewModel(const std::vector<int>& doubles);

  std::vector<PurchaseItemRendererModel> data;

  // The doubles again from the hub: `isDouble` and `extraDiamond` of every cell.
  void UpdateModel();

 private:
  void Fill(const std::vector<int>& doubles, bool keepDiamonds);
};

class PurchaseView : public View {
  ENGINE_REFLECT(PurchaseView)

 public:
  static constexpr int kClosedTip = 234;
  static constexpr int kFunctionId = 800;

  std::shared_ptr<PurchaseViewModel> model;
  engine::Ref<engine::Transform> panel;
  engine::Ref<engine::GameObject> popup;
  engine::Ref<engine::Transform> content;
  int currentIndex = 0;

  void UpdateModel();
  void SetData();
  // The cell buttons; an index past the cells is refused.
  void TryBuy(int index);
  void ShowPopup();
  void OnPopupClick(bool isYes);
  void Close() override;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  const PurchaseItemRendererModel* Cell(int index) const;
  bool listening_ = false;
};

class PurchaseViewController : public UIController<PurchaseView, PurchaseViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
