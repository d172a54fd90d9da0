#pragma once
// The purchase tip of a goods entry with one purchase left: details, price, limit and a confirm that buys
// one. The reputation shop fills it with a locked entry, which shows its lock text in place of the buy row.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class Image;
class ScrollRect;
class Text;
}  // namespace engine

class UIScaleEffect;

namespace varel::game {

class Resource;
class SupplyItemInfo;
struct PublicOpinionShoppingInfo;
struct StoreGoodsModel;

class ShoppingCommonTip : public engine::Component {
  ENGINE_REFLECT(ShoppingCommonTip)

 public:
  const std::shared_ptr<SupplyItemInfo>& Data() const { return data; }
  void Data(std::shared_ptr<SupplyItemInfo> value);
  void PulblicShopData(const PublicOpinionShoppingInfo& value);

  std::shared_ptr<Resource> ResData;
  std::shared_ptr<Resource> CostData;
  std::shared_ptr<StoreGoodsModel> goodsModel;
  int restCount = 0;
  std::string unlockTip;

  void Buy();
  void OpenClothingTip();
  void Close();

  // Parts, found when the tip is created.
  engine::Ref<engine::Transform> holder, itemHolder, descriptionParent;
  engine::Ref<::UIScaleEffect> scaleEffect;
  engine::Ref<engine::Image> background, feeIcon;
  std::vector<engine::Ref<engine::GameObject>> rarityFrames;
  engine::Ref<engine::GameObject> itemClick, confirmBtn, publicUnlockTip;
  engine::Ref<engine::Text> nameText, description, count, itemTip, fee, limitNum, limitDes, unlockText;
  engine::Ref<engine::ScrollRect> scrollView;

 protected:
  void OnCreated() override;

 private:
  void FindParts();
  void Refresh();

  std::shared_ptr<SupplyItemInfo> data;
  bool found_ = false;
};

}  // namespace varel::game
