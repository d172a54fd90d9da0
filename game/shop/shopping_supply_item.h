#pragma once
// The cell of one goods entry in the supply, activity and tower shops: item view, rarity frame, amount,
// name, price coloured by affordability, discount, limit, sold-out state and the lock mask with its
// countdown. A tap offers the goods: a count chooser while two or more purchases are left, else the
// screen's single-purchase tip.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game {

class Materials;
namespace ui {
class CountTimeUI;
}
class SupplyItemInfo;
class ShoppingSupplyItemServerDataList;

// The amount caption of a goods count: whole below 100000, else in tens of thousands with their unit.
std::string ShopAmountText(int amount);

class ShoppingSupplyItem : public engine::Component {
  ENGINE_REFLECT(ShoppingSupplyItem)

 public:
  static constexpr const char* kExpensiveColor = "#d37272";

  // Indexed by character id.
  std::vector<engine::Ref<engine::Sprite>> belongTo;

  const std::shared_ptr<SupplyItemInfo>& Data() const { return data; }
  void Data(std::shared_ptr<SupplyItemInfo> value);

  void Click();
  void ClickMask();
  void UpdatePrice();
  void SetMask();

  // Parts, found when the cell is created.
  std::vector<engine::Ref<engine::GameObject>> rarityFrames;
  engine::Ref<engine::Image> icon, feeIcon;
  engine::Ref<engine::Text> count, feeNum, nameText, discountText, price, limitNum, limitDes, tipText;
  engine::Ref<engine::Image> manHead;
  engine::Ref<engine::GameObject> sell, clickMask, discount, tipMask;
  engine::Ref<engine::Transform> fee;
  engine::Ref<ui::CountTimeUI> tipCountTime;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void FindParts();
  void Refresh();
  void Listen(bool on);
  void BoughtOne() { Refresh(); }
  void ItemsChanged(std::shared_ptr<Materials>, std::shared_ptr<Materials>) { UpdatePrice(); }
  void BuyGoods(int goodsId);
  // The goods is an outfit piece (an item whose row has type 1).
  bool IsOutfitPiece() const;
  void StartLockCount(int64_t seconds);

  std::shared_ptr<SupplyItemInfo> data;
  bool found_ = false;
};

}  // namespace varel::game
