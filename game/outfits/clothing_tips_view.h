#pragma once
// The one popup screen with a single outfit's details: its main panel (at level 1, with the three buying
// variants of the shop, the gacha exchange shop and the claw-machine store) and the embedded info panel.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/base/math.h"
#include "frame/items/resource.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "game/outfits/collection_clothing_tips.h"

namespace engine {
class Button;
class Image;
class Text;
class Sprite;
class Transform;
}  // namespace engine

namespace varel::game {

class SupplyItemInfo;
struct ItemModel;

class ClothingTipsViewModel : public VModel {};

class ClothingTipsView : public View, public OutfitTipParts {
  ENGINE_REFLECT(ClothingTipsView)

 public:
  engine::Ref<engine::Transform> content;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Button> btnConfirm;
  engine::Ref<engine::Image> feeIcon;
  engine::Ref<engine::Text> feeNum;
  // Set in the template: the head per character id (0 to 8).
  std::vector<engine::Ref<engine::Sprite>> blongTo;
  engine::Ref<CollectionClothingTips> tip;
  engine::Vector2 constRect;
  std::shared_ptr<SupplyItemInfo> data;
  bool forShop = false, forGachaShop = false, forJiawawaStore = false;
  Resource gachaFee;
  int gachaFeeNum = 0;
  int jiawawacost = 0;

  // The entries: the main panel for a shop offer, a gacha-shop or claw-machine purchase, or a plain outfit;
  // the info panel for an outfit, a shop offer or the outfit a pattern item makes.
  void Init(std::shared_ptr<SupplyItemInfo> offer);
  void InitGachaBuy(int equipId, Resource gachafee, int num, CallBack<> confirmCallback);
  void InitJiawawaStoreBuy(int itemid, int cost, CallBack<> ComfirmAction);
  void Init(int equipID);
  void IsTip(int equipId);
  void IsTip(std::shared_ptr<SupplyItemInfo> offer);
  void IsTipWithPaper(const ItemModel& paper);

  void Buy();
  void CloseView();

  void OnSetData(std::any value) override;

 protected:
  void Init() override;

 private:
  void Refresh();
  void PopIn(engine::Transform* panel);
  void ConfirmThenClose(CallBack<> action);
  std::shared_ptr<ClothingTipsViewModel> model;
};

class ClothingTipsViewController : public UIController<ClothingTipsView, ClothingTipsViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
