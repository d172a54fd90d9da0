#pragma once
// The gacha's exchange counter inside the gacha screen: one tab per running exchange store, the store's
// banner, remaining time and currency bar, and one cell per goods entry; buying sends the exchange through
// the gacha service.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/gradient.h"
#include "engine/object/game_object.h"

namespace engine {
class Button;
class Image;
class ScrollRect;
class Text;
}  // namespace engine

namespace varel::game {

class Materials;
class ShopProperty;
struct BuyTipInfo;
struct GachaMallGoodsInfo;
struct GachaMallInfo;
struct GachaStoreGoodsModel;

// The lock text of a goods entry: its opening date while it counts down, else its conditions' tips.
std::string GetLockTips(const GachaMallGoodsInfo& info);
// Goods order: the higher state first, then ascending SortWeight, then ascending goods id.
bool GachaGoodsBefore(const GachaMallGoodsInfo& a, const GachaMallGoodsInfo& b);
// Whether the player holds `costNum` of a cost kind; other kinds are logged and count as affordable.
bool isAfford(int costId, int costNum, int kind);

class GachaMall : public engine::Component {
  ENGINE_REFLECT(GachaMall)

 public:
  static constexpr const char* kCellTemplate = "Prefabs/UI/Gacha/GachaGoodsItem.prefab";

  engine::Ref<engine::Transform> tabRoot;
  engine::Ref<engine::ScrollRect> goodsScroll;
  engine::Ref<engine::Image> bannder;
  engine::Ref<engine::Text> storeEndText;
  engine::Ref<ShopProperty> shopProperty;

  engine::Gradient gradient_Active, gradient_Inactive;
  std::vector<int> tabs;
  int currrentTab = -1;
  std::vector<int> couponItemIds;
  engine::Ref<engine::GameObject> itemPref;
  bool inited = false;

  // The service's running stores (read again at every showing and refresh).
  std::vector<GachaMallInfo>* infos() const;
  GachaMallInfo* currentStoreInfo() const;

  void BuildTabs();
  void SetTab(int index);
  void SetTab_storeId(int storeId);
  void Refresh();
  void MatListen(std::shared_ptr<Materials> oldMat, std::shared_ptr<Materials> newMat);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  void Init();
  void LoadData();
  void Listen(bool on);
  void SetTabLook(int index, bool active);
  engine::Transform* TabButton(int index) const;
  int currentStoreId_ = 0;
};

class GachaGoodsItem : public engine::Component {
  ENGINE_REFLECT(GachaGoodsItem)

 public:
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Image> icon, quality, head, ticket;
  engine::Ref<engine::GameObject> disableMask;
  engine::Ref<engine::Text> limit, itemName, number, cost, originalCost, discount, endTime, lockTip;

  engine::Ref<GachaMall> mall;
  // The entry, looked up in the service's store record on every use: a store push rebuilds the records.
  GachaMallGoodsInfo* info() const;
  std::shared_ptr<GachaStoreGoodsModel> m;

  void SetData(GachaMallGoodsInfo* goods, GachaMall* owner);
  void BuyOnClick();
  void DoPurcase(std::shared_ptr<BuyTipInfo> tip);

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  int storeId_ = 0, goodsId_ = 0;
};

}  // namespace varel::game
