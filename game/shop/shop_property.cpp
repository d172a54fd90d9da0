/*
 * Fills a row with one cell per resource entry and keeps the amounts in step with inventory
 * events. SetProperty builds the cells and writes each entry's type and item id into hidden-key
 * texts of its cell; Refresh and ClickAdd later read those texts back through EntriesOf to find
 * the entry again. SetResourceCallBack holds the rule for both the amount and the tap action, so
 * building and refreshing cannot drift apart. The cells in list and the entries in infos run in
 * parallel by index.
 */
#include "game/shop/shop_property.h"

#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "frame/items/materials.h"
#include "frame/view/view_mgr.h"
#include "game/shop/resource_purchase_service.h"
#include "game/shop/shop_parts.h"
#include "game/shop/shop_text.h"
#include "ui/widgets/scroll_view_util.h"

namespace varel::game {

// Items are identified by their id alone, currencies by their type. A negative id on a currency
// becomes 0: (4, -1) gives a diamond resource with id 0.
ShopPropertyInfo::ShopPropertyInfo(int resourceType, int itemId) {
  if (resourceType == ShopProperty::kItem)
    res = std::make_shared<Resource>(itemId, 0);
  else
    res = std::make_shared<Resource>(static_cast<ResourceType>(resourceType), 0, itemId > 0 ? itemId : 0);
}

// Every call makes new entries, so two bars never share a tap action. haveAdd keeps its default of
// false, which hides the add mark on these cells.
std::vector<std::shared_ptr<ShopPropertyInfo>> ShopProperty::BaseCurrencies() {
  return {std::make_shared<ShopPropertyInfo>(kGold, 0), std::make_shared<ShopPropertyInfo>(kDiamond, 0)};
}

// Adding and removing go through the same list of names, so an event added here is also removed.
// Removal builds its callback anew from the same object and method, and the two must stay alike
// for the listener to be found.
void ShopProperty::Listen(bool on) {
  for (const char* name : {"GOLD_UPDATE", "DIAMOND_UPDATE", "VITALITY_CHANGED"}) {
    if (on)
      Messenger::AddEventListener(name, this, CallBack<>(ENGINE_BIND(this, ShopProperty::Refresh)));
    else
      Messenger::RemoveEventListener(name, CallBack<>(ENGINE_BIND(this, ShopProperty::Refresh)));
  }
  using Changed = CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>;
  // This event carries two arguments and therefore needs its own callback type; ItemsChanged drops
  // both and refreshes the whole bar.
  if (on)
    Messenger::AddEventListener("ITEM_INFO_UPDATED", this,
                                Changed(ENGINE_BIND(this, ShopProperty::ItemsChanged)));
  else
    Messenger::RemoveEventListener("ITEM_INFO_UPDATED",
                                   Changed(ENGINE_BIND(this, ShopProperty::ItemsChanged)));
}

void ShopProperty::OnEnabled() {
  Listen(true);
  // infoList holds the base currencies alone; the entries being drawn are in infos, which this
  // clear does not touch.
  infoList.clear();
  if (openBaseCurrency) {
    infoList = BaseCurrencies();
    SetProperty(infoList);
  }
}

void ShopProperty::OnDisabled() { Listen(false); }

void ShopProperty::SetBaseProperty() {
  infoList = BaseCurrencies();
  SetProperty(infoList);
}

// Paid and free diamonds show the same total as plain diamonds. Gold and diamonds get a tap
// action; an item gets an amount and no action, and any other type leaves both the text and the
// action as they were.
void ShopProperty::SetResourceCallBack(ShopPropertyInfo& info, engine::Text* text) {
  if (!info.res) return;
  const int type = static_cast<int>(info.res->Type);
  if (type == kDiamond || type == kPaidDiamond || type == kFreeDiamond) {
    shop::SetText(text, std::to_string(FrameJoins::Get().Diamond()));
    info.callBack = CallBack<>([] {
      ViewMgr::ShowView("PurchaseView");
      if (auto audio = AudioManager::gi()) audio->PlayUISound(kClickSound);
    });
  } else if (type == kGold) {
    shop::SetText(text, std::to_string(FrameJoins::Get().Gold()));
    info.callBack = CallBack<>([] {
      if (auto purchase = ResourcePurchaseService::gi()) purchase->WTBGold();
      if (auto audio = AudioManager::gi()) audio->PlayUISound(kClickSound);
    });
  } else if (type == kItem) {
    shop::SetText(text, std::to_string(FrameJoins::Get().ItemNum(info.res->id)));
  }
}

void ShopProperty::SetProperty(std::vector<std::shared_ptr<ShopPropertyInfo>> entries) {
  infos = std::move(entries);
  list.clear();
  // Set before the template check; if that check fails, list is already empty and a later Refresh
  // simply finds no cells.
  everSet_ = true;
  if (!layoutGroup || !item) {
    engine::console::Error("ShopProperty: the bar has no row or cell template");
    return;
  }
  auto cells = ScrollViewUtil::CreatePrefabInHorizontalLayoutGroup<engine::Transform>(
      scrollRect.get(), layoutGroup.get(), item.get(), static_cast<int>(infos.size()));
  for (size_t i = 0; i < cells.size() && i < infos.size(); ++i) {
    engine::Transform* cell = cells[i];
    // The cell is recorded even when its entry has no resource, which keeps list and infos aligned
    // by index.
    list.emplace_back(cell);
    ShopPropertyInfo& info = *infos[i];
    if (!info.res) continue;
    if (auto* icon = shop::Part<engine::Image>(cell, "Image")) icon->sprite(info.res->IconSprite());
    shop::Show(shop::Part<engine::GameObject>(cell, "Add"), info.haveAdd);
    // Must run before the button is set up below, because it is what fills callBack, and callBack
    // decides whether the cell takes a tap.
    SetResourceCallBack(info, shop::Part<engine::Text>(cell, "Value"));
    // A cell with nothing to buy (an item's) takes no tap.
    if (auto* button = cell->GetComponent<engine::Button>()) button->interactable(static_cast<bool>(info.callBack));
    shop::SetText(shop::Part<engine::Text>(cell, "ItemType"),
                  std::to_string(static_cast<int>(info.res->Type)));
    shop::SetText(shop::Part<engine::Text>(cell, "ItemID"), std::to_string(info.res->id));
  }
}

// Compares the two numbers written into the cell with each entry, so it works for whichever cell
// is passed in, without an index. A missing text or an unreadable number gives an empty result,
// and entries sharing type and id are all returned.
std::vector<std::shared_ptr<ShopPropertyInfo>> ShopProperty::EntriesOf(engine::Transform* cell) const {
  std::vector<std::shared_ptr<ShopPropertyInfo>> found;
  auto* typeText = shop::Part<engine::Text>(cell, "ItemType");
  auto* idText = shop::Part<engine::Text>(cell, "ItemID");
  if (!typeText || !idText) return found;
  const auto type = shop::ParseInt(typeText->text(), "ShopProperty cell type");
  const auto id = shop::ParseInt(idText->text(), "ShopProperty cell item");
  if (!type || !id) return found;
  for (const auto& info : infos)
    if (info && info->res && static_cast<int>(info->res->Type) == *type && info->res->id == *id)
      found.push_back(info);
  return found;
}

void ShopProperty::Refresh() {
  // Inventory events may arrive before any entries were set; there is nothing to redraw then.
  if (!everSet_) return;
  for (size_t i = 0; i < list.size() && i < infos.size(); ++i) {
    engine::Transform* cell = list[i].get();
    if (!cell) continue;
    for (const auto& info : EntriesOf(cell))
      SetResourceCallBack(*info, shop::Part<engine::Text>(cell, "Value"));
  }
}

// Expects the cell's root transform, since the type and id texts are looked up directly below it.
void ShopProperty::ClickAdd(engine::Transform* tra) {
  if (!tra) return;
  for (const auto& info : EntriesOf(tra))
    if (info->callBack) info->callBack();
}

}  // namespace varel::game

// The strings are the names by which the fields and the method are reached from outside, so
// renaming one breaks whatever refers to it. scrollRect, layoutGroup and item have no default and
// must be filled before SetProperty can build cells.
ENGINE_REGISTER(varel::game::ShopProperty, engine::Component) {
  using varel::game::ShopProperty;
  t.Field("openBaseCurrency", &ShopProperty::openBaseCurrency);
  t.Field("scrollRect", &ShopProperty::scrollRect);
  t.Field("layoutGroup", &ShopProperty::layoutGroup);
  t.Field("item", &ShopProperty::item);
  t.Method("ClickAdd", &ShopProperty::ClickAdd);
}
