#pragma once
// The currency bar of the shops: one cell per resource with its icon and owned amount, kept current by the
// inventory events while shown, and a tap on a cell's add control that buys more of it. Cells are matched
// to their entries by the resource type and item id written into them.
#include <memory>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"
#include "frame/items/resource.h"

namespace engine {
class HorizontalLayoutGroup;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

namespace varel::game {

class Materials;
struct ShopPropertyInfo {
  ShopPropertyInfo() = default;
  // `itemId` -1 or 0 for a currency.
  ShopPropertyInfo(int resourceType, int itemId);

  std::shared_ptr<Resource> res;
  bool haveAdd = false;
  CallBack<> callBack;
};

class ShopProperty : public engine::Component {
  ENGINE_REFLECT(ShopProperty)

 public:
  static constexpr int kItem = 1, kGold = 3, kDiamond = 4, kPaidDiamond = 5, kFreeDiamond = 6;
  static constexpr const char* kClickSound = "sound_effect_ClickLong.ogg";

  bool openBaseCurrency = false;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::HorizontalLayoutGroup> layoutGroup;
  engine::Ref<engine::GameObject> item;

  std::vector<std::shared_ptr<ShopPropertyInfo>> infoList;
  std::vector<std::shared_ptr<ShopPropertyInfo>> infos;
  std::vector<engine::Ref<engine::Transform>> list;

  void SetProperty(std::vector<std::shared_ptr<ShopPropertyInfo>> entries);
  void SetBaseProperty();
  void Refresh();
  void ClickAdd(engine::Transform* tra);
  // The amount rule: writes the owned amount of the entry's resource into `text` and sets its tap action.
  static void SetResourceCallBack(ShopPropertyInfo& info, engine::Text* text);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Listen(bool on);
  void ItemsChanged(std::shared_ptr<Materials>, std::shared_ptr<Materials>) { Refresh(); }
  static std::vector<std::shared_ptr<ShopPropertyInfo>> BaseCurrencies();
  // The shown entries of a cell's written type and item id.
  std::vector<std::shared_ptr<ShopPropertyInfo>> EntriesOf(engine::Transform* cell) const;
  bool everSet_ = false;
};

}  // namespace varel::game
