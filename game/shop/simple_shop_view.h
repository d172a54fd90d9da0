#pragma once
// A small shop window outside the mall (the multi-character tower's shop): one tab per store, the goods
// cells of the selected store and a back button. It follows the tower store pushes while shown.
#include <map>
#include <memory>
#include <vector>

#include "engine/object/game_object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

class l2c_store_upd;
class l2c_store_goods_upd;

namespace engine {
class Button;
class Image;
class ToggleGroup;
}  // namespace engine

namespace varel::game {

class ShoppingSupplyItem;
class SupplyItemInfo;

class SimpleShopViewModel : public VModel {
 public:
  using Stores = std::map<int, std::shared_ptr<l2c_store_upd>>;

  int CurStoreId = 0;
  // Store id to the store's last state.
  Stores StoreInfos;
};

class SimpleShopView : public View {
  ENGINE_REFLECT(SimpleShopView)

 public:
  engine::Ref<engine::Button> btnBack;
  engine::Ref<engine::Image> titleIcon;
  engine::Ref<engine::ToggleGroup> tglGroup;
  engine::Ref<engine::GameObject> tglGO, tglParent, supplyItem, goodsParent;

  std::vector<std::shared_ptr<SupplyItemInfo>> goodslist;
  std::vector<engine::Ref<ShoppingSupplyItem>> goodsItems;

  const std::shared_ptr<SimpleShopViewModel>& Model() const { return model; }

  void OnBack();
  void RefreshTgls();
  void RefreshShops(SimpleShopViewModel::Stores* storeInfos);
  void RefreshStoreGoods(int storeId);
  void RefreshGoods(const l2c_store_goods_upd* updGoods);
  void CloseCompleted() override;

 protected:
  void Init() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnSetData(std::any value) override;

 private:
  void Listen(bool on);

  std::shared_ptr<SimpleShopViewModel> model;
};

class SimpleShopViewController : public UIController<SimpleShopView, SimpleShopViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
