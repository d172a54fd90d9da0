#pragma once
// The shopping mall's screen: big tabs at the side, one sub-tab row that each page fills with its own
// captions, the currency bar, the NPC picture, the goods purchase tips and the recommendation page it
// opens on. Everything shown comes from ShoppingMallManager and is rebuilt when a page is entered.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class GridLayoutGroup;
class HorizontalLayoutGroup;
class ScrollRect;
class Sprite;
class Text;
class ToggleGroup;
class VerticalLayoutGroup;
}  // namespace engine

class UICenterOnChild;

namespace varel::game {

class ShopProperty;
struct ShopPropertyInfo;

namespace ui {
class CountTimeUI;
class ToggelExtend;
}
class GiftBagInfo;
class SupplyItemInfo;
struct StoreActivityDisplayModel;

class ShoppingMallModel : public VModel {};

class ShoppingMall : public View {
  ENGINE_REFLECT(ShoppingMall)

 public:
  // A picture list of the recommendation page: its scroll view, layout and picture template.
  struct PictureList {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::ScrollRect> scroll;
    engine::Ref<engine::VerticalLayoutGroup> content;
    engine::Ref<engine::GameObject> item;
  };

  std::vector<engine::Ref<ui::ToggelExtend>> toggles;
  std::vector<engine::Ref<ui::ToggelExtend>> togglesBig;
  std::vector<std::string> recommendName;
  // Our own copy: the manager reuses the list it returns.
  std::vector<std::shared_ptr<GiftBagInfo>> recommendMonthGiftBagList;
  int shopTypeIndex = 0;
  int activityShoppingTypeIndex = 0;
  std::vector<int> curStoreIDs;
  std::vector<int> activityStoreIDs;
  // Pressed sprite of a sub-tab: [0] while it is on, [1] while it is off.
  std::vector<engine::Ref<engine::Sprite>> pressSprite;

  // Parts, found by path when the screen is created.
  engine::Ref<engine::GameObject> npcPicture, commonTip, playerProperty;
  engine::Ref<engine::ToggleGroup> bigTabGroup;
  engine::Ref<engine::GameObject> shorcutBar;
  engine::Ref<engine::ScrollRect> shorcutScroll;
  engine::Ref<engine::HorizontalLayoutGroup> shorcutContent;
  engine::Ref<engine::ToggleGroup> shorcutGroup;
  engine::Ref<engine::GameObject> shorcutItem;
  engine::Ref<engine::GameObject> recommendPage, supplyPage, libaoPage, activityPage, rmbPage, exchangePage,
      recoveryPage;
  PictureList current, activity;
  engine::Ref<engine::GameObject> monthPanel, monthBagPanel, fundPanel;
  engine::Ref<engine::GridLayoutGroup> monthBagContent;

  // The supply page's parts (below "Canvas/Supply/Supply") and the gift-bag page's ("Canvas/LiBao/LiBao").
  struct SupplyParts {
    engine::Ref<engine::ScrollRect> scroll;
    engine::Ref<engine::GridLayoutGroup> content;
    engine::Ref<engine::GameObject> item, refreshArea, refreshButton, noRefresh, npcTip;
    engine::Ref<engine::Text> refreshFee;
    engine::Ref<ui::CountTimeUI> refreshTime;
  };
  struct LiBaoParts {
    engine::Ref<engine::ScrollRect> scroll;
    engine::Ref<engine::GridLayoutGroup> content;
    engine::Ref<engine::GameObject> item, refreshArea, npcTip;
    engine::Ref<ui::CountTimeUI> refreshTime;
  };
  // The activity area's parts (below "Canvas/Activity").
  struct ActivityParts {
    engine::Ref<ShopProperty> property;
    engine::Ref<engine::GameObject> home, shopping, homeItem, goodsItem, mask, titleItem, dotItem, left, right;
    engine::Ref<engine::ScrollRect> homeScroll, goodsScroll, titleScroll, dotScroll;
    engine::Ref<engine::GridLayoutGroup> homeContent, goodsContent, titleContent, dotContent;
    engine::Ref<engine::Text> lockText;
    engine::Ref<::UICenterOnChild> center;
  };
  SupplyParts supply;
  LiBaoParts libao;
  ActivityParts activityArea;
  int maxPage = 0;
  std::vector<std::shared_ptr<ShopPropertyInfo>> shopPropertyInfo;

  // Entry points of the mall manager.
  // Records the supply sub-shop and, while the screen is shown, opens the supply page on it, so that a
  // goods id asked for next reaches its cell.
  void AfterGetSupplyData(int index);
  void EnterActivityShopping(int storID);

  // Frame operations the pages use.
  void HideAll();
  void RefreshShorcutBar(const std::vector<std::string>& names, const std::vector<std::function<void(std::string)>>& actions);
  void SetLabel(int index);
  void HideALLToggelLable();
  void HideRedDot();
  void SetLabel_togglesBig(int index);
  void SetLabel_togglesBig(ui::ToggelExtend* toggle);
  void InitTogglesBigStage();
  void Back();
  // The goods the open purchase tip is for.
  std::shared_ptr<SupplyItemInfo> tipGoods;
  void CommonTip(std::shared_ptr<SupplyItemInfo> data);
  void ClothingTip(std::shared_ptr<SupplyItemInfo> data);
  void AfterBuyOneSupplyItem();

  // Supply page.
  void EnterSupply(engine::GameObject* toggle);
  void EnterSupply();
  // "SHOPPINGMALL_REQUESTSHOPPINGSUPPLYITEMS": the page on the store at shopTypeIndex.
  void AfterGetSupplyData();
  void RefreshSupply(const std::string& shopType);
  void SetRfreshBtn(int index);
  void RefreshShop();

  // Gift-bag page.
  void EnterLibao(engine::GameObject* toggle);
  void EnterLibao();
  void EnterLibaoAfterServerData(int index);
  void JugeEnterLibaoAfterServerData();
  void EnterGiftBag(const std::string& flag);
  void RefreshLiBao(int index);
  void SetLiBaoToggelRedTip();
  void GiftBagTip(std::shared_ptr<GiftBagInfo> data);
  void BuyGiftBag(std::shared_ptr<GiftBagInfo> data);
  void RefreshLiBaoWithPackageID(int packaeID);

  // Handlers the layout binds.
  void EnterRecommendToggle(engine::GameObject* toggle);
  void EnterRmbToggle(engine::GameObject* toggle);
  void EnterExchangeToggle(engine::GameObject* toggle);
  void EnterRecoveryToggle(engine::GameObject* toggle);
  void NotBuyTip();
  void ClickButtonDown(engine::GameObject* button);
  void ClickButtonUp(engine::GameObject* button);
  void RecoveryEffectEnd();
  void OpenOtherFunction(engine::GameObject* button);

  // Recommendation page.
  void EnterRecommendFirst();
  void EnterRecommend();
  void SelectRecommend(const std::string& index);
  void RefreshRecommendRedDot();
  void SetRecommendToggelRedTip();
  void SetRecommendToggelMonthCardRedTip();
  // The gift-bag big tab's red dot.
  void RefreshLiBaoHomeRedDot();
  void AfterGetActivityItems();

  // Activity area.
  void RefreshHome();
  void EnterActivityToggle(engine::GameObject* toggle);
  void ClickEnterActivity();
  void EnterActivityHome();
  // A home cell's button: the store id is the text of `shoppingBtn`.
  void EnterActivityShopping(engine::Transform* shoppingBtn);
  void RefreshActivityShoppingTitle(const std::vector<int>& sotreIDs);
  void RefreshActivityShoppingDot(const std::vector<int>& sotreIDs);
  void SetActivityShoppingDot(int shopType);
  void SetTitle(int shopType);
  void EnterActivityShoppingWithIndex(int index);
  void RefreshActivityShopping(const std::string& shopType);
  void RefreshActivityShoppingContainTitle(const std::string& shopType);
  void UICenterIsCenter();
  void RefreshWithBtn();
  void ClickActivityShoppingLeftBtn();
  void ClickActivityShoppingRightBtn();
  void SetProperty(int shopTypeIndex);
  void ExitActivityShopping();
  void ExitActivityHome();

  // Names a recommendation picture "-1" (no jump) or "<id>_<jump>".
  static std::string PictureName(const StoreActivityDisplayModel& row);
  // The shown sub-tabs' red dots, for tests and pages.
  bool SubTabRedDot(int index) const;

 protected:
  // Once, when the screen is created: finds the parts.
  void Init() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnSetData(std::any data) override;

 private:
  friend class ShoppingMallController;
  void HideAllRecommend();
  void RefreshCommendPic(const std::vector<std::shared_ptr<StoreActivityDisplayModel>>& rows, PictureList& list);
  void RefreshToggelPressSprite(ui::ToggelExtend* toggle, bool isOn);
  void RefreshToggelCheckMark(ui::ToggelExtend* toggle);
  void Listen(bool on);
  void FindPageParts();
  void FindActivityParts();
  // The running activities (one entry each) and the first of them.
  int RunningActivities(int& first);
  void ShowActivityShops(int storID);
  engine::Routine FitSupplyGrid();
  // The NPC's speech tip of a page: hidden for 10 to 19 whole seconds, then shown for 3, forever.
  engine::Routine NpcTipLoop(engine::Ref<engine::GameObject> tip);
  void StartNpcTip(engine::RoutineHandle& loop, engine::GameObject* tip);
  engine::RoutineHandle supplyTipLoop_, libaoTipLoop_;

  std::shared_ptr<ShoppingMallModel> model;
};

class ShoppingMallController : public UIController<ShoppingMall, ShoppingMallModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
