// The mall screen's supply and gift-bag pages: their sub-tabs, goods and bag grids, countdowns, the paid
// manual refresh of a supply store, the gift-bag red dots and the offer of a bag.
#include "config/tables/store_tables.h"
#include "config/texts.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shop_parts.h"
#include "game/shop/shop_text.h"
#include "game/shop/shopping_gift_bag_item.h"
#include "game/shop/shopping_mall.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/shop/shopping_mall_service.h"
#include "game/shop/shopping_supply_item.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/count_time_ui.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/toggel_extend.h"

namespace varel::game {
namespace {

// The three text ids are looked up when shown; kDiamond is passed beside the fee to the purchase
// confirm as its currency.
constexpr int kNpcTipText = 235, kNoRefreshText = 2521, kRefreshCaption = 2522, kDiamond = 4;

// A null object, or one without a Toggle, counts as off, so the Enter overloads that take a tab do
// nothing for it, nor for a tab that has just been switched off.
bool PageToggleOn(engine::GameObject* go) {
  auto* toggle = go ? go->GetComponent<engine::Toggle>() : nullptr;
  return toggle && toggle->isOn();
}

// A sub-tab switched on: joins its group first when shown, as the screen's show hook runs before the tab's.
void PageSwitchOn(ui::ToggelExtend* toggle, bool notify) {
  if (!toggle) return;
  if (engine::ToggleGroup* group = toggle->group(); group && toggle->IsActive())
    group->RegisterToggle(toggle);
  // Callers that fill the page themselves pass false, so that no toggle listener runs in the
  // middle of the filling; true lets the listeners run as they would for a tap.
  if (notify)
    toggle->isOn(true);
  else
    toggle->SetIsOnWithoutNotify(true);
}

}  // namespace

// Looks up the parts of both pages under the screen's root. A missing page is only logged, and the
// grid filling later tests content and item before it uses them. Call it once per screen: each
// call adds another listener to the refresh button, and one tap would then run RefreshShop several
// times.
void ShoppingMall::FindPageParts() {
  engine::Transform* root = transform();
  engine::Transform* s = shop::Part<engine::Transform>(root, "Canvas/Supply/Supply");
  if (!s) engine::console::Error("ShoppingMall: no supply page parts");
  supply.scroll = shop::Part<engine::ScrollRect>(s, "Scroll View");
  supply.content = shop::Part<engine::GridLayoutGroup>(s, "Scroll View/Viewport/Content");
  supply.item = shop::Part<engine::GameObject>(s, "Scroll View/Item");
  supply.refreshTime = shop::Part<ui::CountTimeUI>(s, "Refresh/RefreshTime/Time");
  supply.refreshArea = shop::Part<engine::GameObject>(s, "Refresh/Button");
  supply.refreshButton = shop::Part<engine::GameObject>(s, "Refresh/Button/Button");
  supply.refreshFee = shop::Part<engine::Text>(s, "Refresh/Button/Button/Fee");
  supply.noRefresh = shop::Part<engine::GameObject>(s, "Refresh/Button/des");
  supply.npcTip = shop::Part<engine::GameObject>(s, "NpcTip");
  // The item is the template that the cells are made from, so it stays hidden itself;
  // RefreshSupply switches the cells on one by one.
  if (supply.item) supply.item->SetActive(false);
  if (supply.refreshButton)
    if (auto* button = supply.refreshButton->GetComponent<engine::Button>())
      button->onClick.AddListener(ENGINE_BIND(this, ShoppingMall::RefreshShop));

  engine::Transform* l = shop::Part<engine::Transform>(root, "Canvas/LiBao/LiBao");
  if (!l) engine::console::Error("ShoppingMall: no gift-bag page parts");
  libao.scroll = shop::Part<engine::ScrollRect>(l, "Scroll View");
  libao.content = shop::Part<engine::GridLayoutGroup>(l, "Scroll View/Viewport/Content");
  libao.item = shop::Part<engine::GameObject>(l, "Scroll View/Item");
  libao.refreshArea = shop::Part<engine::GameObject>(l, "RefreshTime");
  libao.refreshTime = shop::Part<ui::CountTimeUI>(l, "RefreshTime/RefreshTime/Time");
  libao.npcTip = shop::Part<engine::GameObject>(l, "NpcTip");
  if (libao.item) libao.item->SetActive(false);
  // The gift-bag tip's loop starts here, while the supply tip's is started anew by each
  // AfterGetSupplyData.
  StartNpcTip(libaoTipLoop_, libao.npcTip.get());
}

// ---- supply page

void ShoppingMall::EnterSupply(engine::GameObject* toggle) {
  if (PageToggleOn(toggle)) EnterSupply();
}

// Nothing is drawn here: the call asks for the state of the whole supply group, and the
// AfterGetSupplyData overloads show and fill the page.
void ShoppingMall::EnterSupply() {
  auto mall = ShoppingMallManager::gi();
  if (!mall) return;
  const std::vector<int> ids = mall->ShopIDs(ShoppingMallManager::SUPPLAY_GROUP);
  mall->RequestShoppingSupplyItems(ids);
}

// The sub-tab is stored before the visibility test, so a hidden screen still remembers it, but
// nothing is drawn until the screen is active.
void ShoppingMall::AfterGetSupplyData(int index) {
  shopTypeIndex = index;
  if (!gameObject()->activeInHierarchy()) return;
  if (togglesBig.size() >= 2) PageSwitchOn(togglesBig[1].get(), false);
  SetLabel_togglesBig(1);
  AfterGetSupplyData();
}

// The order matters: HideAll clears the other pages before this one is shown, and the shortcut bar
// is set up before its toggles are indexed. The toggle is switched on silently, so RefreshSupply
// is called directly to fill the grid.
void ShoppingMall::AfterGetSupplyData() {
  auto mall = ShoppingMallManager::gi();
  if (!mall) return;
  HideAll();
  for (auto* go : {&supplyPage, &playerProperty, &shorcutBar}) shop::Show(go->get(), true);
  // The bar keeps this handler and may call it after the screen is gone, so it holds a Ref and
  // tests it on each tap.
  engine::Ref<ShoppingMall> self(this);
  RefreshShorcutBar(mall->supplyTypeName(), {[self](std::string index) {
                      if (self) self->RefreshSupply(index);
                    }});
  HideALLToggelLable();
  // An index outside the bar falls back to the first sub-tab: with 3 toggles, 5 becomes 0. The
  // next test is still needed for an empty bar, where even 0 is out of range.
  if (shopTypeIndex < 0 || shopTypeIndex >= static_cast<int>(toggles.size())) shopTypeIndex = 0;
  if (shopTypeIndex < static_cast<int>(toggles.size())) PageSwitchOn(toggles[shopTypeIndex].get(), false);
  RefreshSupply(std::to_string(shopTypeIndex));
  SetLabel(shopTypeIndex);
  HideRedDot();
  shop::Show(shorcutBar.get(), true);
  StartNpcTip(supplyTipLoop_, supply.npcTip.get());
}

// The running loop is stopped first, or two loops would switch the same tip on and off against
// each other. On an inactive screen the handle is left empty and no loop starts.
void ShoppingMall::StartNpcTip(engine::RoutineHandle& loop, engine::GameObject* tip) {
  if (loop) StopRoutine(loop);
  loop = {};
  if (tip && gameObject()->activeInHierarchy()) loop = StartRoutine(NpcTipLoop(tip));
}

// Each round hides the tip for a random wait between 10 and 20 seconds, then shows it for 3. The
// tip can be destroyed during either wait, so it is tested again after each one, and the loop ends
// once it is gone.
engine::Routine ShoppingMall::NpcTipLoop(engine::Ref<engine::GameObject> tip) {
  for (;;) {
    if (!tip) co_return;
    tip->SetActive(false);
    shop::SetText(shop::Part<engine::Text>(tip->transform(), "Text"), TextById(kNpcTipText));
    co_await engine::WaitSeconds(static_cast<float>(engine::SharedRandom().Range(10, 20)));
    if (!tip) co_return;
    tip->SetActive(true);
    co_await engine::WaitSeconds(3.f);
  }
}

// Serves both the bar's taps, which pass the index as text, and AfterGetSupplyData. Text that is
// not a number leaves the page and the current index as they were.
void ShoppingMall::RefreshSupply(const std::string& shopType) {
  auto mall = ShoppingMallManager::gi();
  const auto position = shop::ParseInt(shopType, "a supply sub-tab");
  if (!mall || !position) return;
  shopTypeIndex = *position;
  SetLabel(shopTypeIndex);
  const int storeId = mall->GetSupplyShopIDWithIndex(ShoppingMallManager::SUPPLAY_GROUP, shopTypeIndex);
  const auto goods = mall->GetSupplyItemsWithIndex(ShoppingMallManager::SUPPLAY_GROUP, shopTypeIndex);
  if (supply.content && supply.item) {
    auto cells = ScrollViewUtil::CreatePrefabInGridLayoutGroup<ShoppingSupplyItem>(
        supply.scroll.get(), supply.content.get(), supply.item.get(), static_cast<int>(goods.size()));
    // Goods and cells are paired by position, so goods that are not to be shown still take a cell,
    // which is then switched off. The loop stops at the shorter of the two lists.
    for (size_t i = 0; i < cells.size() && i < goods.size(); ++i) {
      cells[i]->Data(goods[i]);
      cells[i]->gameObject()->SetActive(goods[i]->isShow());
    }
  }
  // Without goods there is nothing to refresh, so the fee, the grid's height and the countdown are
  // not worked out either.
  if (goods.empty()) {
    shop::Show(supply.refreshArea.get(), false);
  } else {
    shop::Show(supply.refreshArea.get(), ShoppingMallManager::CanRefresh(storeId));
    SetRfreshBtn(shopTypeIndex);
    StartRoutine(FitSupplyGrid());
    auto record = mall->SpplyServerItemsWithIndex(ShoppingMallManager::SUPPLAY_GROUP, shopTypeIndex);
    if (supply.refreshTime && record)
      supply.refreshTime->StartCountTime(static_cast<float>(record->resttime()));
  }
  shop::Show(npcPicture.get(), true);
}

// Sets the height from the last active cell's lower edge, as y runs negative downwards. With the
// cell's centre at y -900, height 200 and spacing 20, bottom is -900 - 100 - 20 - 150 = -1170, and
// the grid becomes 1170 high.
engine::Routine ShoppingMall::FitSupplyGrid() {
  engine::Ref<ShoppingMall> self(this);
  // The layout group places the cells in its own layout pass, so positions read in this frame
  // could still be those of the previous goods. The screen may close during the wait, hence the
  // test after it.
  co_await engine::WaitFrames(1);
  if (!self || !self->supply.content) co_return;
  // The grid grows to hold its last shown cell, so the scroll view reaches it.
  engine::Transform* grid = self->supply.content->transform();
  engine::RectTransform* last = nullptr;
  // Searching from the end skips cells that are switched off, which would otherwise add empty
  // space to scroll through. If none is active, the height stays as it is.
  for (int i = grid->childCount() - 1; i >= 0 && !last; --i)
    if (grid->GetChild(i)->gameObject()->activeSelf())
      last = grid->GetChild(i)->gameObject()->rectTransform();
  auto* content = self->supply.content->gameObject()->rectTransform();
  if (!last || !content) co_return;
  const float bottom =
      last->anchoredPosition().y - last->sizeDelta().y / 2 - self->supply.content->spacing().y - 150;
  if (bottom < 0) content->sizeDelta({content->sizeDelta().x, -bottom});
}

// Exactly one of the button and the note is shown: a fee of 1 or more gives the button, 0 or a
// negative fee gives the note.
void ShoppingMall::SetRfreshBtn(int index) {
  auto mall = ShoppingMallManager::gi();
  if (!mall) return;
  const int storeId = mall->GetSupplyShopIDWithIndex(ShoppingMallManager::SUPPLAY_GROUP, index);
  const int fee = mall->SpplyServerItems(storeId)->GetRefreshNeedFee(storeId);
  shop::Show(supply.refreshButton.get(), fee > 0);
  shop::Show(supply.noRefresh.get(), fee < 1);
  shop::SetText(supply.refreshFee.get(), std::to_string(fee));
}

void ShoppingMall::RefreshShop() {
  auto mall = ShoppingMallManager::gi();
  if (!mall) return;
  // The store is fixed at the tap and captured by the confirm, so switching the sub-tab while the
  // popup is open does not change which store is refreshed. The button is redrawn later for
  // whichever sub-tab is current then.
  const int storeId = mall->GetSupplyShopIDWithIndex(ShoppingMallManager::SUPPLAY_GROUP, shopTypeIndex);
  const int fee = mall->SpplyServerItems(storeId)->GetRefreshNeedFee(storeId);
  if (fee < 0) {
    PopupMessageManager::ShowInfo(kNoRefreshText);
    return;
  }
  Opening<ShoppingMall> self = this;
  CallBack<CallBack<>> confirm([self, storeId](CallBack<>) {
    auto service = ShoppingMallService::gi();
    if (!service) return;
    // The refreshed goods come by the store's push; the fee shown is the opening's that asked.
    service->RequestRefreshShopping(storeId, CallBack<>([self] {
                                      if (self) self->SetRfreshBtn(self->shopTypeIndex);
                                    }));
  });
  // The fee given here is for display: RequestRefreshShopping reads it again on confirming and
  // checks the diamonds itself.
  PopupMessageManager::ShowBuyComfirm(fee, kDiamond, TextById(kRefreshCaption), true, std::move(confirm),
                                      {});
}

// ---- gift-bag page

void ShoppingMall::EnterLibao(engine::GameObject* toggle) {
  if (PageToggleOn(toggle)) EnterLibao();
}

// Unlike the supply page, this one sends no request and draws what the manager already holds;
// ShoppingMallService::InitializeData asks for the gift-bag stores.
void ShoppingMall::EnterLibao() {
  auto mall = ShoppingMallManager::gi();
  EnterLibaoAfterServerData(mall ? mall->theFirstShowIndex() : 0);
}

// The bar has to be refreshed before a toggle is picked, and the red dots come last because they
// go on the toggles that are active by then.
void ShoppingMall::EnterLibaoAfterServerData(int index) {
  auto mall = ShoppingMallManager::gi();
  if (!mall) return;
  HideAll();
  for (auto* go : {&playerProperty, &libaoPage, &shorcutBar}) shop::Show(go->get(), true);
  engine::Ref<ShoppingMall> self(this);
  const std::vector<std::string> names = mall->giftTypeNames();
  RefreshShorcutBar(names, {[self](std::string flag) {
                      if (self) self->EnterGiftBag(flag);
                    }});
  HideALLToggelLable();
  if (index >= 0 && index < static_cast<int>(toggles.size())) PageSwitchOn(toggles[index].get(), false);
  EnterGiftBag(std::to_string(index));
  SetLiBaoToggelRedTip();
}

// New data redraws the page only while it is showing, and then opens the manager's first tab to
// show rather than the one the player was on.
void ShoppingMall::JugeEnterLibaoAfterServerData() {
  if (!libaoPage || !libaoPage->activeSelf()) return;
  auto mall = ShoppingMallManager::gi();
  EnterLibaoAfterServerData(mall ? mall->theFirstShowIndex() : 0);
}

void ShoppingMall::EnterGiftBag(const std::string& flag) {
  const auto position = shop::ParseInt(flag, "a gift-bag sub-tab");
  if (!position) return;
  RefreshLiBao(*position);
  SetLabel(*position);
  shop::Show(npcPicture.get(), true);
}

// A restock time of 0 or less means no countdown, so its area is hidden. That part is handled
// before the grid's parts are tested, and works even if they are missing.
void ShoppingMall::RefreshLiBao(int index) {
  auto mall = ShoppingMallManager::gi();
  if (!mall) return;
  const double restock = mall->GetGiftBagsRefreshTime(index);
  shop::Show(libao.refreshArea.get(), restock > 0);
  if (restock > 0 && libao.refreshTime) libao.refreshTime->StartCountTime(static_cast<float>(restock));
  // A copy: the manager reuses the list for its next answer.
  const ShoppingMallManager::Bags bags = mall->GetGiftBags(index);
  if (!libao.content || !libao.item) return;
  auto cells = ScrollViewUtil::CreatePrefabInGridLayoutGroup<ShoppingGiftBagItem>(
      libao.scroll.get(), libao.content.get(), libao.item.get(), static_cast<int>(bags.size()));
  for (size_t i = 0; i < cells.size() && i < bags.size(); ++i) cells[i]->data(bags[i]);
}

// A sub-tab gets its dot if at least one of its bags needs a tip. The toggle's position doubles as
// the index of its gift-bag list, and inactive toggles are skipped. The home dot is refreshed
// last, even without a manager.
void ShoppingMall::SetLiBaoToggelRedTip() {
  auto mall = ShoppingMallManager::gi();
  for (size_t i = 0; i < toggles.size(); ++i) {
    ui::ToggelExtend* toggle = toggles[i].get();
    if (!toggle || !toggle->gameObject()->activeSelf() || !mall) continue;
    const ShoppingMallManager::Bags bags = mall->GetGiftBags(static_cast<int>(i));
    bool unseen = false;
    for (const auto& bag : bags) unseen = unseen || (bag && mall->LiBaoNeedTip(*bag));
    shop::Show(shop::Part<engine::GameObject>(toggle->transform(), "RedDot"), unseen);
  }
  RefreshLiBaoHomeRedDot();
}

void ShoppingMall::GiftBagTip(std::shared_ptr<GiftBagInfo> data) {
  SetLiBaoToggelRedTip();
  BuyGiftBag(std::move(data));
}

void ShoppingMall::BuyGiftBag(std::shared_ptr<GiftBagInfo> data) {
  ShoppingMallManager::OfferGiftBag(std::move(data));
}

// Opens the gift-bag page on the tab that sells the given package, then offers that package.
// Without a matching bag the page still opens, but nothing is offered.
void ShoppingMall::RefreshLiBaoWithPackageID(int packaeID) {
  auto mall = ShoppingMallManager::gi();
  if (!mall) return;
  auto bag = mall->GetGiftBagInfo(packaeID);
  auto packages = StorePackageDB::gi();
  auto row = packages ? packages->GetDataById(packaeID) : nullptr;
  int position = 0;
  const auto& stores = mall->giftPackageModels();
  // The place of the package's store in the list is used as the tab index, so this list and the
  // tab names must keep the same order. With store ids 11, 12, 13 and a package of store 12,
  // position is 1; without a row or a match it stays 0.
  for (size_t i = 0; row && i < stores.size(); ++i)
    if (stores[i] && stores[i]->Id == row->StoreId) {
      position = static_cast<int>(i);
      break;
    }
  EnterLibaoAfterServerData(position);
  if (togglesBig.size() >= 3) PageSwitchOn(togglesBig[2].get(), false);
  SetLabel_togglesBig(2);
  SetLabel(position);
  if (position < static_cast<int>(toggles.size())) PageSwitchOn(toggles[position].get(), true);
  if (bag) GiftBagTip(bag);
}

}  // namespace varel::game
