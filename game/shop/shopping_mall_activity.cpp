// The mall screen's activity area: the home with one picture per running activity, and one activity's shop
// page with its title carousel, page dots, arrows, sub-tabs, own currency bar, goods and lock mask.
#include "config/tables/store_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shop_parts.h"
#include "game/shop/shop_property.h"
#include "game/shop/shop_text.h"
#include "game/shop/shopping_mall.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/shop/shopping_supply_item.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/count_time_ui.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/toggel_extend.h"
#include "ui/widgets/ui_center_on_child.h"

namespace varel::game {
namespace {

constexpr int kActivityDataTip = 2664;
constexpr const char* kClickSound = "sound_effect_ClickLong.ogg";

// The result is null when the store table is absent, and callers also treat a null row as a store
// with no configuration, so each of them tests the pointer before reading a field from it.
std::shared_ptr<StoreModel> ActivityRow(int storeID) {
  auto stores = StoreDB::gi();
  return stores ? stores->GetDataById(storeID) : nullptr;
}

// A picture cell of the home or the carousel: its store id, countdown and picture.
void FillActivityCell(engine::Transform* cell, int storeID, double secondsLeft) {
  // This text is data as well as display: a home cell's button parses the store id back out of it
  // when clicked, so it must stay a plain decimal number.
  shop::SetText(shop::Part<engine::Text>(cell, "StoreID"), std::to_string(storeID));
  if (auto* time = shop::Part<ui::CountTimeUI>(cell, "Time"))
    time->StartCountTime(static_cast<float>(secondsLeft));
}

}  // namespace

// Looks up every part by its path below "Canvas/Activity", so renaming or moving a node in the
// layout means changing its path here too. The four item templates are hidden at the end: they
// serve only as sources for the cells the lists create and must not show up as cells themselves.
void ShoppingMall::FindActivityParts() {
  engine::Transform* a = shop::Part<engine::Transform>(transform(), "Canvas/Activity");
  if (!a) engine::console::Error("ShoppingMall: no activity page parts");
  auto& p = activityArea;
  p.property = shop::Part<ShopProperty>(a, "Top/ShopProperty");
  p.home = shop::Part<engine::GameObject>(a, "Home");
  p.homeScroll = shop::Part<engine::ScrollRect>(a, "Home/Scroll View");
  p.homeContent = shop::Part<engine::GridLayoutGroup>(a, "Home/Scroll View/Viewport/Content");
  p.homeItem = shop::Part<engine::GameObject>(a, "Home/Scroll View/Item");
  p.shopping = shop::Part<engine::GameObject>(a, "Shopping");
  p.goodsScroll = shop::Part<engine::ScrollRect>(a, "Shopping/Scroll View");
  p.goodsContent = shop::Part<engine::GridLayoutGroup>(a, "Shopping/Scroll View/Viewport/Content");
  p.goodsItem = shop::Part<engine::GameObject>(a, "Shopping/Scroll View/Item");
  p.mask = shop::Part<engine::GameObject>(a, "Shopping/Scroll View/Viewport/Mask");
  p.lockText = shop::Part<engine::Text>(a, "Shopping/Scroll View/Viewport/Mask/InfoPanel/Holder/Info");
  p.titleScroll = shop::Part<engine::ScrollRect>(a, "Shopping/Scroll View_Title");
  p.center = shop::Part<::UICenterOnChild>(a, "Shopping/Scroll View_Title");
  p.titleContent = shop::Part<engine::GridLayoutGroup>(a, "Shopping/Scroll View_Title/Viewport/Content");
  p.titleItem = shop::Part<engine::GameObject>(a, "Shopping/Scroll View_Title/Item");
  p.dotScroll = shop::Part<engine::ScrollRect>(a, "Shopping/Scroll View_Dot");
  p.dotContent = shop::Part<engine::GridLayoutGroup>(a, "Shopping/Scroll View_Dot/Viewport/Content");
  p.dotItem = shop::Part<engine::GameObject>(a, "Shopping/Scroll View_Dot/Item");
  p.left = shop::Part<engine::GameObject>(a, "Shopping/Btn/Left");
  p.right = shop::Part<engine::GameObject>(a, "Shopping/Btn/Right");
  for (auto* item : {p.homeItem.get(), p.goodsItem.get(), p.titleItem.get(), p.dotItem.get()})
    shop::Show(item, false);
}

// Updates the big tab first. If the player is on the activity page at that moment, a small tip
// follows, and its last callback leads back to the recommendation page; on another page nothing
// more happens.
void ShoppingMall::AfterGetActivityItems() {
  RefreshHome();
  if (!activityPage || !activityPage->activeSelf()) return;
  // The callback runs later, when the screen may already be gone, so it holds a Ref and tests it
  // instead of capturing a bare `this`.
  engine::Ref<ShoppingMall> self(this);
  CallBack<> back([self] {
    if (self) self->EnterRecommendFirst();
  });
  PopupMessageManager::ShowInfoContainOnlyPara(
      PanelType::SmallTip, true, {TextById(kActivityDataTip), CallBack<>(), CallBack<>(), back});
}

// Entry 3 of togglesBig is the activity tab. It is shown only while the manager reports an
// activity shop, and is hidden when there is no manager.
void ShoppingMall::RefreshHome() {
  auto mall = ShoppingMallManager::gi();
  if (togglesBig.size() >= 4 && togglesBig[3])
    togglesBig[3]->gameObject()->SetActive(mall && mall->HaveActivityShop());
}

// Counts one entry per activity, skipping those without a store row or whose record cannot be
// entered. `first` gets the earliest that passes, in list order: if 11 is closed while 12 and 13
// can be entered, `first` is 12 and the result is 2. With none running, both are 0.
int ShoppingMall::RunningActivities(int& first) {
  first = 0;
  auto mall = ShoppingMallManager::gi();
  if (!mall) return 0;
  const std::vector<int> all = mall->ShopIDs(ShoppingMallManager::ACTIVITY_GROUP);
  int count = 0;
  for (int id : mall->ShopIDsAtFirst(all))
    if (ActivityRow(id) && mall->SpplyServerItems(id)->CanEnter()) {
      if (count == 0) first = id;
      ++count;
    }
  return count;
}

void ShoppingMall::EnterActivityToggle(engine::GameObject* toggle) {
  // The handler reads the toggle's state and acts only when it is on, so switching the tab off
  // does not open the page.
  auto* on = toggle ? toggle->GetComponent<engine::Toggle>() : nullptr;
  if (on && on->isOn()) ClickEnterActivity();
}

void ShoppingMall::ClickEnterActivity() {
  HideAll();
  shop::Show(activityPage.get(), true);
  int first = 0;
  // The home is only worth showing when there is a choice: two or more running activities open it,
  // while a single one goes straight to its shop. ExitActivityShopping makes the same test on the
  // way out.
  if (RunningActivities(first) > 1)
    EnterActivityHome();
  else
    EnterActivityShopping(first);
}

void ShoppingMall::EnterActivityHome() {
  auto& p = activityArea;
  shop::Show(p.home.get(), true);
  shop::Show(p.shopping.get(), false);
  if (p.property) p.property->gameObject()->SetActive(true);
  shop::Show(shorcutBar.get(), false);
  // A negative index stands for no particular shop, which makes SetProperty show the base
  // currencies.
  SetProperty(-1);
  HideRedDot();
  auto mall = ShoppingMallManager::gi();
  if (!mall || !p.homeContent || !p.homeItem) return;
  const std::vector<int> ids = mall->ShopIDsAtFirst(mall->ShopIDs(ShoppingMallManager::ACTIVITY_GROUP));
  auto cells = ScrollViewUtil::CreatePrefabInGridLayoutGroup<engine::Transform>(
      p.homeScroll.get(), p.homeContent.get(), p.homeItem.get(), static_cast<int>(ids.size()));
  engine::Ref<ShoppingMall> self(this);
  for (size_t i = 0; i < cells.size() && i < ids.size(); ++i) {
    engine::Transform* cell = cells[i];
    // Each cell starts hidden and is shown only after its record and row have passed the checks
    // below. Skipped stores keep their hidden cell, so cell i always belongs to ids[i].
    cell->gameObject()->SetActive(false);
    auto record = mall->SpplyServerItems(ids[i]);
    if (!record->CanEnter()) continue;
    FillActivityCell(cell, ids[i], record->resttime());
    auto row = ActivityRow(ids[i]);
    if (!row) continue;
    if (auto* picture = shop::Part<engine::Image>(cell, "Mask/Button"))
      picture->sprite(engine::resources::Load<engine::Sprite>(row->ActivityPic));
    if (auto* button = shop::Part<engine::Button>(cell, "Mask/Button")) {
      engine::Ref<engine::Transform> storeText(shop::Part<engine::Transform>(cell, "StoreID"));
      // Old listeners go first, so that a cell filled again does not open the shop twice on one
      // click. The new one reads the store id from the cell's text at click time instead of
      // capturing a number.
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener(CallBack<>([self, storeText] {
        if (self && storeText) self->EnterActivityShopping(storeText.get());
      }));
    }
    cell->gameObject()->SetActive(true);
  }
}

// Common part of both ways into a shop page. The order matters: curStoreIDs and
// activityShoppingTypeIndex come first because the later steps read them, and the title carousel
// comes before the goods. For shops {31, 32, 33} and storID 32, the page opens at position 1.
void ShoppingMall::ShowActivityShops(int storID) {
  auto mall = ShoppingMallManager::gi();
  curStoreIDs = mall ? mall->GetActivityShopsWithActivityGroup(storID) : std::vector<int>{};
  auto it = std::find(curStoreIDs.begin(), curStoreIDs.end(), storID);
  // A store that is not in its own group list falls back to the first position instead of leaving
  // the index past the end.
  activityShoppingTypeIndex = it == curStoreIDs.end() ? 0 : static_cast<int>(it - curStoreIDs.begin());
  engine::Ref<ShoppingMall> self(this);
  RefreshShorcutBar(mall ? mall->GetActivityShoppingTypeName(curStoreIDs) : std::vector<std::string>{},
                    {[self](std::string shopType) {
                      if (self) self->RefreshActivityShoppingContainTitle(shopType);
                    }});
  RefreshActivityShoppingTitle(curStoreIDs);
  EnterActivityShoppingWithIndex(activityShoppingTypeIndex);
  RefreshActivityShoppingDot(curStoreIDs);
}

void ShoppingMall::EnterActivityShopping(int storID) {
  engine::console::Log("EnterActivityShopping");
  HideAll();
  shop::Show(activityPage.get(), true);
  shop::Show(activityArea.shopping.get(), true);
  shop::Show(activityArea.home.get(), false);
  ShowActivityShops(storID);
}

// Comes from a home cell, so the activity page is already open and HideAll is not needed; only
// home and shop are swapped. Text that is not a number returns before anything on the screen has
// changed.
void ShoppingMall::EnterActivityShopping(engine::Transform* shoppingBtn) {
  auto* label = shoppingBtn ? shoppingBtn->GetComponent<engine::Text>() : nullptr;
  const auto storID = label ? shop::ParseInt(label->text(), "a home cell's store") : std::nullopt;
  if (!storID) return;
  shop::Show(activityArea.home.get(), false);
  shop::Show(activityArea.shopping.get(), true);
  shop::Show(shorcutBar.get(), true);
  shop::Show(npcPicture.get(), false);
  ShowActivityShops(*storID);
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kClickSound);
}

void ShoppingMall::RefreshActivityShoppingTitle(const std::vector<int>& sotreIDs) {
  auto& p = activityArea;
  // Reset before the early return, so a failed refresh does not keep the page count of the
  // previous activity. Below, it grows by one for each cell shown.
  maxPage = 0;
  auto mall = ShoppingMallManager::gi();
  if (!mall || !p.titleContent || !p.titleItem) return;
  auto cells = ScrollViewUtil::CreatePrefabInGridLayoutGroup<engine::Transform>(
      p.titleScroll.get(), p.titleContent.get(), p.titleItem.get(), static_cast<int>(sotreIDs.size()));
  engine::Sprite* picture = nullptr;
  for (size_t i = 0; i < cells.size() && i < sotreIDs.size(); ++i) {
    engine::Transform* cell = cells[i];
    cell->gameObject()->SetActive(false);
    auto record = mall->SpplyServerItems(sotreIDs[i]);
    if (!record->CanEnter()) continue;
    cell->gameObject()->SetActive(true);
    FillActivityCell(cell, sotreIDs[i], record->resttime());
    auto row = ActivityRow(sotreIDs[i]);
    if (row && !row->ActivityPic.empty()) picture = engine::resources::Load<engine::Sprite>(row->ActivityPic);
    if (auto* image = shop::Part<engine::Image>(cell, "Mask/Button"); image && picture)
      image->sprite(picture);
    ++maxPage;
  }
  // The carousel collects its pages only after the loop has settled which cells are active, and
  // before SetTitle asks it for the page total.
  if (p.center) p.center->InitPageArray();
  SetTitle(activityShoppingTypeIndex);
}

// Moves the carousel when shopType is a valid page and otherwise leaves it where it is. The arrows
// then follow the page the carousel reports, not the argument. With maxPage 3, page 0 shows only
// the right arrow, page 1 both and page 2 only the left; with a single page neither shows.
void ShoppingMall::SetTitle(int shopType) {
  auto& p = activityArea;
  if (p.center && shopType >= 0 && shopType < p.center->GetTotalPages())
    p.center->SetCurrentPageIndex(shopType);
  const int page = p.center ? p.center->GetCurrentPageIndex() : shopType;
  shop::Show(p.left.get(), page > 0);
  shop::Show(p.right.get(), page < maxPage - 1);
}

void ShoppingMall::RefreshActivityShoppingDot(const std::vector<int>& sotreIDs) {
  auto& p = activityArea;
  if (!p.dotContent || !p.dotItem) return;
  auto dots = ScrollViewUtil::CreatePrefabInGridLayoutGroup<engine::Transform>(
      p.dotScroll.get(), p.dotContent.get(), p.dotItem.get(), static_cast<int>(sotreIDs.size()));
  for (auto* dot : dots) dot->gameObject()->SetActive(true);
  SetActivityShoppingDot(0);
}

void ShoppingMall::SetActivityShoppingDot(int shopType) {
  auto& p = activityArea;
  if (!p.dotContent) return;
  engine::Transform* row = p.dotContent->transform();
  const int n = static_cast<int>(curStoreIDs.size());
  for (int j = 0; j < n; ++j) {
    // Dots are addressed from the last child backwards. With three shops, position 0 lights child
    // 2 and position 2 lights child 0. The check on childCount covers a row that holds fewer dots
    // than there are shops.
    const int child = n - 1 - j;
    if (child >= row->childCount()) continue;
    shop::Show(shop::Part<engine::GameObject>(row->GetChild(child), "Light"), j == shopType);
  }
}

// Opens a position from code rather than from a tap: refreshes the goods, then makes the sub-tab
// row match.
void ShoppingMall::EnterActivityShoppingWithIndex(int index) {
  activityShoppingTypeIndex = index;
  shop::Show(shorcutBar.get(), true);
  RefreshActivityShopping(std::to_string(index));
  if (index >= 0 && index < static_cast<int>(toggles.size()) && toggles[index]) {
    // An active toggle is registered with its group before it is switched on, so the group already
    // knows the tab that becomes the selected one.
    if (engine::ToggleGroup* group = toggles[index]->group(); group && toggles[index]->IsActive())
      group->RegisterToggle(toggles[index].get());
    // Without notification, because the tab's handler would refresh the goods a second time and
    // move the carousel, which may be what led here.
    toggles[index]->SetIsOnWithoutNotify(true);
  }
  HideRedDot();
}

// Takes the position as text, since sub-tab callbacks deliver it that way. Text that is not a
// number changes nothing. A position outside curStoreIDs still updates the currency bar and label,
// then logs a warning and leaves the goods list as it was.
void ShoppingMall::RefreshActivityShopping(const std::string& shopType) {
  auto& p = activityArea;
  const auto position = shop::ParseInt(shopType, "an activity sub-tab");
  if (!position) return;
  activityShoppingTypeIndex = *position;
  if (p.property) p.property->gameObject()->SetActive(true);
  SetProperty(*position);
  SetLabel(*position);
  auto mall = ShoppingMallManager::gi();
  if (!mall || *position < 0 || *position >= static_cast<int>(curStoreIDs.size())) {
    engine::console::Warning("ShoppingMall: no activity shop at " + shopType);
    return;
  }
  const int store = curStoreIDs[static_cast<size_t>(*position)];
  const auto goods = mall->GetActivityItems(store);
  auto record = mall->SpplyServerItems(store);
  // A shop can be entered before it is open. Its goods are still listed below, with the mask and
  // the unlock text over them.
  shop::Show(p.mask.get(), !record->IsOpen());
  shop::SetText(p.lockText.get(), record->UnLockTip());
  if (!p.goodsContent || !p.goodsItem) return;
  auto cells = ScrollViewUtil::CreatePrefabInGridLayoutGroup<ShoppingSupplyItem>(
      p.goodsScroll.get(), p.goodsContent.get(), p.goodsItem.get(), static_cast<int>(goods.size()));
  for (size_t i = 0; i < cells.size() && i < goods.size(); ++i) {
    cells[i]->Data(goods[i]);
    // Goods that should not show keep their cell but hide it, so cells and goods stay matched by
    // index.
    cells[i]->gameObject()->SetActive(goods[i]->isShow());
  }
}

// Sub-tab taps arrive here: the goods change first, then the carousel follows. The dots use the
// page the carousel ended on, which differs from the tapped position if SetTitle did not accept
// it.
void ShoppingMall::RefreshActivityShoppingContainTitle(const std::string& shopType) {
  RefreshActivityShopping(shopType);
  const auto position = shop::ParseInt(shopType, "an activity sub-tab");
  if (!position) return;
  SetTitle(*position);
  SetActivityShoppingDot(activityArea.center ? activityArea.center->GetCurrentPageIndex() : *position);
}

void ShoppingMall::UICenterIsCenter() { RefreshWithBtn(); }

// The opposite direction to a sub-tab tap: the carousel has already moved, so its page decides the
// arrows, goods, sub-tab and dots. SetTitle is not called, as it would only set the page just
// read. Without a carousel, the current position is shown again.
void ShoppingMall::RefreshWithBtn() {
  auto& p = activityArea;
  const int page = p.center ? p.center->GetCurrentPageIndex() : activityShoppingTypeIndex;
  shop::Show(p.left.get(), page > 0);
  shop::Show(p.right.get(), page < maxPage - 1);
  EnterActivityShoppingWithIndex(page);
  SetActivityShoppingDot(page);
}

void ShoppingMall::ClickActivityShoppingLeftBtn() {
  // The carousel must move before RefreshWithBtn, which reads the page from it.
  if (activityArea.center) activityArea.center->ToLeft();
  RefreshWithBtn();
}

void ShoppingMall::ClickActivityShoppingRightBtn() {
  if (activityArea.center) activityArea.center->ToRight();
  RefreshWithBtn();
}

// Picks the currencies for the bar. The parameter hides the member of the same name, which belongs
// to the supply page, so that member is neither read nor changed here. A negative index, an empty
// shop list, a missing row or an empty MoneyDisplay all end at the base currencies.
void ShoppingMall::SetProperty(int shopTypeIndex) {
  auto* bar = activityArea.property.get();
  if (!bar) return;
  if (shopTypeIndex >= 0 && !curStoreIDs.empty()) {
    activityStoreIDs = curStoreIDs;
    // An index past the end uses the first shop's currencies.
    const size_t at =
        static_cast<size_t>(shopTypeIndex) < curStoreIDs.size() ? static_cast<size_t>(shopTypeIndex) : 0;
    shopPropertyInfo.clear();
    auto row = ActivityRow(curStoreIDs[at]);
    if (row && !row->MoneyDisplay.empty()) {
      // MoneyDisplay holds "type_item" pairs joined by '|'. For example, "1_20||3" yields one
      // entry, type 1 with item 20: the empty piece is passed over silently, and "3" has no second
      // half, so it is logged and skipped without losing the rest.
      for (const std::string& piece : engine::Split(row->MoneyDisplay, '|')) {
        if (piece.empty()) continue;
        const auto pair = engine::Split(piece, '_');
        const auto type = pair.size() == 2 ? shop::ParseInt(pair[0], "a MoneyDisplay type") : std::nullopt;
        const auto item = pair.size() == 2 ? shop::ParseInt(pair[1], "a MoneyDisplay item") : std::nullopt;
        if (!type || !item) {
          engine::console::Error("ShoppingMall: MoneyDisplay \"" + row->MoneyDisplay +
                                 "\" has a bad entry \"" + piece + "\", skipped");
          continue;
        }
        shopPropertyInfo.push_back(std::make_shared<ShopPropertyInfo>(*type, *item));
      }
      bar->SetProperty(shopPropertyInfo);
      return;
    }
  }
  bar->SetBaseProperty();
}

void ShoppingMall::ExitActivityShopping() {
  shop::Show(npcPicture.get(), true);
  auto mall = ShoppingMallManager::gi();
  // When advanceView names the activity map, the page is closed directly and the home is passed
  // over, even if several activities are running.
  if (mall && mall->advanceView == "ActivityMapView") {
    shop::Show(activityPage.get(), false);
    if (activityArea.property) activityArea.property->gameObject()->SetActive(false);
    shop::Show(activityArea.shopping.get(), false);
    Back();
    return;
  }
  int first = 0;
  // Activities are counted again at this point, so one that ended while the shop was open no
  // longer counts. With at most one left there is no list to return to, and the area is left
  // altogether.
  if (RunningActivities(first) > 1)
    EnterActivityHome();
  else
    ExitActivityHome();
}

void ShoppingMall::ExitActivityHome() {
  // The activity area has its own currency bar, which is hidden before Back takes the player out
  // of the area.
  if (activityArea.property) activityArea.property->gameObject()->SetActive(false);
  Back();
}

}  // namespace varel::game
