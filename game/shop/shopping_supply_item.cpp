/*
 * Draws one goods entry of a shop and turns a tap on it into an offer. Data stores the entry and
 * Refresh redraws the cell from it, calling UpdatePrice for the fee and SetMask for the lock.
 * While enabled, the cell also listens to messages: a purchase redraws it whole, a change of
 * diamonds or items updates just the fee, and a goods id sent by message acts as a tap. Click
 * picks the offer by the purchases left, and the count chooser's answer goes on to
 * ShoppingMallManager.
 */
#include "game/shop/shopping_supply_item.h"

#include "config/item_db.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/store_tables.h"
#include "config/texts.h"
#include "core/messenger.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/materials.h"
#include "frame/view/view.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shop_parts.h"
#include "game/shop/shop_text.h"
#include "game/shop/shopping_mall_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_view.h"
#include "ui/widgets/count_time_ui.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {
namespace {

constexpr int kTenThousandText = 2041, kSoldOutText = 2520;
// Both are 1 but on different scales: kItem is compared with the resource's type, kOutfitPiece
// with the type in the item's own row.
constexpr int kItem = 1, kOutfitPiece = 1;
constexpr size_t kNameCut = 6, kNameKeep = 5;

// Lengths are in UTF-16 units. A name of 6 units stays whole; one of 7 or more is cut to its first
// 5 plus three dots, so Sapphire becomes Sapph...
std::string CellName(const std::string& name) {
  if (engine::Utf16Length(name) <= kNameCut) return name;
  return engine::Utf16Substring(name, 0, kNameKeep) + "...";
}

}  // namespace

// Integer division drops the rest: 99999 is written out, 100000 gives 10 and the unit, 129999
// gives 12 and the unit.
std::string ShopAmountText(int amount) {
  if (amount < 100000) return std::to_string(amount);
  return std::to_string(amount / 10000) + TextById(kTenThousandText);
}

void ShoppingSupplyItem::OnCreated() { FindParts(); }

void ShoppingSupplyItem::FindParts() {
  // The flag keeps a second call from adding the click listeners again. Refresh, UpdatePrice and
  // SetMask call this too, so an entry may be set before OnCreated has run.
  if (found_) return;
  found_ = true;
  engine::Transform* t = transform();
  rarityFrames.clear();
  for (const char* frame : {"N", "R", "SR", "SSR"})
    rarityFrames.emplace_back(shop::Part<engine::GameObject>(t, frame));
  icon = shop::Part<engine::Image>(t, "Mask/ItemIcon");
  count = shop::Part<engine::Text>(t, "Count");
  fee = shop::Part<engine::Transform>(t, "Fee");
  feeIcon = shop::Part<engine::Image>(t, "Fee/FeeIcon");
  feeNum = shop::Part<engine::Text>(t, "Fee/FeeNum");
  nameText = shop::Part<engine::Text>(t, "Name");
  manHead = shop::Part<engine::Image>(t, "manHead");
  sell = shop::Part<engine::GameObject>(t, "Sell");
  clickMask = shop::Part<engine::GameObject>(t, "ClickMask");
  discount = shop::Part<engine::GameObject>(t, "Discount");
  discountText = shop::Part<engine::Text>(t, "Discount/Text");
  price = shop::Part<engine::Text>(t, "Price");
  limitNum = shop::Part<engine::Text>(t, "LimitBuy/Num");
  limitDes = shop::Part<engine::Text>(t, "LimitBuy/Limit");
  tipMask = shop::Part<engine::GameObject>(t, "TipMask");
  tipText = shop::Part<engine::Text>(t, "TipMask/Tip");
  tipCountTime = shop::Part<ui::CountTimeUI>(t, "TipCountTime");
  if (auto* button = gameObject()->GetComponent<engine::Button>())
    button->onClick.AddListener(ENGINE_BIND(this, ShoppingSupplyItem::Click));
  if (tipMask)
    if (auto* button = tipMask->GetComponent<engine::Button>())
      button->onClick.AddListener(ENGINE_BIND(this, ShoppingSupplyItem::ClickMask));
}

// Each removal builds its callback with the same signature, target and method as the addition, so
// the two halves must be changed together.
void ShoppingSupplyItem::Listen(bool on) {
  using Changed = CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>;
  if (on) {
    Messenger::AddEventListener("SHOPPINGMALL_BUYONESUPPLYITEM_SUCCESS", this,
                                CallBack<>(ENGINE_BIND(this, ShoppingSupplyItem::BoughtOne)));
    Messenger::AddEventListener("DIAMOND_UPDATE", this,
                                CallBack<>(ENGINE_BIND(this, ShoppingSupplyItem::UpdatePrice)));
    Messenger::AddEventListener("ITEM_INFO_UPDATED", this,
                                Changed(ENGINE_BIND(this, ShoppingSupplyItem::ItemsChanged)));
    Messenger::AddEventListener("SHOPPINGMALL_BUYONEGOODS", this,
                                CallBack<int>(ENGINE_BIND(this, ShoppingSupplyItem::BuyGoods)));
  } else {
    Messenger::RemoveEventListener("SHOPPINGMALL_BUYONESUPPLYITEM_SUCCESS",
                                   CallBack<>(ENGINE_BIND(this, ShoppingSupplyItem::BoughtOne)));
    Messenger::RemoveEventListener("DIAMOND_UPDATE",
                                   CallBack<>(ENGINE_BIND(this, ShoppingSupplyItem::UpdatePrice)));
    Messenger::RemoveEventListener("ITEM_INFO_UPDATED",
                                   Changed(ENGINE_BIND(this, ShoppingSupplyItem::ItemsChanged)));
    Messenger::RemoveEventListener("SHOPPINGMALL_BUYONEGOODS",
                                   CallBack<int>(ENGINE_BIND(this, ShoppingSupplyItem::BuyGoods)));
  }
}

void ShoppingSupplyItem::OnEnabled() { Listen(true); }
void ShoppingSupplyItem::OnDisabled() { Listen(false); }

void ShoppingSupplyItem::Data(std::shared_ptr<SupplyItemInfo> value) {
  data = std::move(value);
  Refresh();
}

bool ShoppingSupplyItem::IsOutfitPiece() const {
  auto res = data ? data->ResData() : nullptr;
  if (!res || static_cast<int>(res->Type) != kItem) return false;
  auto row = res->ToolLocalData();
  return row && row->Type == kOutfitPiece;
}

void ShoppingSupplyItem::Refresh() {
  FindParts();
  if (!data) return;
  auto row = data->Model();
  auto res = data->ResData();
  auto cost = data->CostData();
  if (!row || !res || !cost) return;

  // Frames stand in the order N, R, SR, SSR and quality counts from 1: quality 3 shows index 2,
  // the SR frame. A quality outside 1 to 4 shows none.
  const int quality = res->Quality();
  for (size_t i = 0; i < rarityFrames.size(); ++i)
    shop::Show(rarityFrames[i].get(), static_cast<int>(i) + 1 == quality);

  if (icon) {
    auto* itemView = icon->gameObject()->GetComponentInChildren<ui::UIGameItem>(true);
    if (itemView)
      itemView->WithResourceType(res->Type, row->GoodsId)
          ->WithoutAmount()
          ->WithoutName()
          ->WithoutClothinTipsView()
          ->WithoutRarity()
          ->WithoutButtonToItemView()
          ->WithOutRoundMask();
    // The item view under the icon draws the goods, so the icon's own image is made transparent.
    icon->sprite(SpriteLoader::loadEmptyTransparentSprite());
  }

  shop::SetText(count.get(), ShopAmountText(res->Amount));
  if (count) count->gameObject()->SetActive(res->Amount > 1);
  shop::SetText(feeNum.get(), std::to_string(cost->Amount));
  UpdatePrice();
  shop::SetText(nameText.get(), CellName(res->Name()));

  const bool outfit = IsOutfitPiece();
  if (manHead) manHead->gameObject()->SetActive(outfit);
  if (outfit && manHead) {
    auto equips = ItemEquipDB::gi();
    auto equip = equips ? equips->GetDataById(res->id) : nullptr;
    // The role id indexes belongTo, so it is checked at both ends: with four heads, 3 is the last
    // valid id, and 4 logs a warning and leaves the sprite unchanged.
    if (equip && equip->RoleId >= 0 && equip->RoleId < static_cast<int>(belongTo.size()))
      manHead->sprite(belongTo[equip->RoleId].get());
    else if (equip)
      engine::console::Warning("ShoppingSupplyItem: no character head for role " +
                               std::to_string(equip->RoleId));
  }

  const bool soldOut = data->restcount < 1;
  shop::Show(sell.get(), soldOut);
  shop::Show(clickMask.get(), soldOut);

  shop::SetText(limitDes.get(), data->limitBuyDes());
  shop::SetText(limitNum.get(), std::to_string(data->restcount) + "/" + std::to_string(row->PurchaseTimes));

  const std::string discountPersent = data->discountPersent();
  // The badge needs both a discount and something left to buy; the price label depends on the
  // discount text alone and stays on a sold-out cell.
  shop::Show(discount.get(), !discountPersent.empty() && data->restcount > 0);
  shop::SetText(discountText.get(), discountPersent);
  if (price) price->gameObject()->SetActive(!discountPersent.empty());
  if (!discountPersent.empty()) shop::SetText(price.get(), std::to_string(data->discoutPrice()));

  shop::Relayout(fee.get());
  SetMask();
}

void ShoppingSupplyItem::UpdatePrice() {
  FindParts();
  if (!data) return;
  if (feeNum) {
    // Starting from white takes the warning colour off again once the cost can be paid.
    engine::Color colour = engine::Color::white();
    if (!data->CostItemIsEnough()) engine::ParseHtmlColor(kExpensiveColor, colour);
    feeNum->color(colour);
  }
  if (auto cost = data->CostData(); cost && feeIcon) feeIcon->sprite(cost->IconSprite());
}

void ShoppingSupplyItem::StartLockCount(int64_t seconds) {
  // SetMask calls this and the countdown's end calls SetMask, so a time of zero or less must start
  // nothing, or the two could go round without end.
  if (seconds <= 0 || !tipCountTime) return;
  // The countdown can outlast the cell, so the callback tests its reference first. SetMask then
  // works from whatever entry the cell holds by that time.
  engine::Ref<ShoppingSupplyItem> self(this);
  tipCountTime->StartCountTime(static_cast<float>(seconds), CallBack<>([self] {
                                 if (self) self->SetMask();
                               }));
}

// Two locks are weighed, the store's before the goods' own. In an open store, locked goods show
// the mask with their tip and count down to their own unlocking. In a closed store the mask shows
// whatever the goods' state, the tip stays hidden and the store's time is counted. A null store
// counts as closed, with no countdown.
void ShoppingSupplyItem::SetMask() {
  FindParts();
  if (!data) return;
  auto row = data->Model();
  auto mall = ShoppingMallManager::gi();
  if (!row || !mall) return;
  auto store = mall->SpplyServerItems(row->StoreId);
  if (store && store->IsOpen()) {
    const bool locked = !data->IsOpen();
    shop::Show(tipMask.get(), locked);
    if (tipText) tipText->gameObject()->SetActive(locked);
    shop::SetText(tipText.get(), data->UnLockTip());
    StartLockCount(data->unlockCountTime());
  } else {
    if (tipText) tipText->gameObject()->SetActive(false);
    shop::SetText(tipText.get(), data->UnLockTip());
    shop::Show(tipMask.get(), true);
    if (store) StartLockCount(store->UnlockCountTime());
  }
}

// Speaks only for a closed store, where SetMask hides the tip; for goods locked in an open store
// the tip is already on the mask.
void ShoppingSupplyItem::ClickMask() {
  if (!data) return;
  auto row = data->Model();
  auto mall = ShoppingMallManager::gi();
  if (!row || !mall) return;
  auto store = mall->SpplyServerItems(row->StoreId);
  if (store && !store->IsOpen()) PopupMessageManager::ShowInfo(store->UnLockTip());
}

// Several cells may hear the same message, so the id picks the one meant; going through Click
// keeps its choices by purchases left.
void ShoppingSupplyItem::BuyGoods(int goodsId) {
  if (data && data->id == goodsId) Click();
}

void ShoppingSupplyItem::Click() {
  if (!data) return;
  // The sold-out mark's click mask passes its tap on to the cell: there is nothing left to offer.
  if (data->restcount < 1) {
    PopupMessageManager::ShowInfo(kSoldOutText);
    return;
  }
  if (data->restcount < 2) {
    Messenger::DispatchEvent(IsOutfitPiece() ? "SHOPPINGMALL_CLOTHINGTIP" : "SHOPPINGMALL_COMMONTIP", data);
    return;
  }
  // Held apart from data, since the cell may be given another entry before the player confirms,
  // and the purchase must be for the goods that was tapped.
  std::shared_ptr<SupplyItemInfo> entry = data;
  const Opening<engine::Component> screen = GetComponentInParent<View>();
  // The named type matters: std::any keeps exactly the type put in, and a bare lambda could not be
  // taken out as a BuyTipAction.
  ui::PopupView::BuyTipAction buy([entry, screen](std::shared_ptr<BuyTipInfo> info) {
    if (!info) return;
    if (auto mall = ShoppingMallManager::gi()) mall->BuyOneSupplyItem(entry, info->buyNum, screen);
  });
  PopupMessageManager::ShowInfoImmediately(PanelType::BuyTip,
                                           {std::any(BuyTipOf(*entry)), entry->restcount, std::any(buy)});
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ShoppingSupplyItem, engine::Component) {
  using varel::game::ShoppingSupplyItem;
  t.Field("belongTo", &ShoppingSupplyItem::belongTo);
  t.Method("Click", &ShoppingSupplyItem::Click);
  t.Method("ClickMask", &ShoppingSupplyItem::ClickMask);
}
