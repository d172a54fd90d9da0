/*
 * Shows a set of stores as tabs with the selected store's goods below. OnSetData builds the model
 * and calls RefreshTgls, whose tabs call RefreshStoreGoods when switched on, and that fills the
 * cells. Pushes are heard while the view is enabled: a store push swaps the model's stores and
 * rebuilds the tabs, a goods push replaces the entry of one cell. Buying is left to the cells.
 */
#include "game/shop/simple_shop_view.h"

#include "config/tables/store_tables.h"
#include "config/texts.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shop_parts.h"
#include "game/shop/shop_text.h"
#include "game/shop/shopping_supply_item.h"
#include "proto/logic.pb.h"
#include "ui/widgets/scroll_view_util.h"

namespace varel::game {

namespace {
using Stores = SimpleShopViewModel::Stores;
using StoresChanged = CallBack<Stores*>;
using GoodsChanged = CallBack<const l2c_store_goods_upd*>;
}  // namespace

void SimpleShopView::Init() {
  View::Init();
  if (btnBack) btnBack->onClick.AddListener(ENGINE_BIND(this, SimpleShopView::OnBack));
  // This object and supplyItem are the templates that RefreshTgls and RefreshStoreGoods make
  // copies of, so they are hidden themselves.
  if (tglGO) tglGO->SetActive(false);
  if (supplyItem) supplyItem->SetActive(false);
}

void SimpleShopView::OnSetData(std::any value) {
  View::OnSetData(value);
  // The view's own copy: goods pushes change the service's records, not what this view was opened with.
  auto given = value.has_value() && value.type() == typeid(std::shared_ptr<SimpleShopViewModel>)
                   ? std::any_cast<std::shared_ptr<SimpleShopViewModel>>(value)
                   : nullptr;
  model = VModel::New<SimpleShopViewModel>();
  if (given) {
    model->CurStoreId = given->CurStoreId;
    // The message itself is copied, not just its pointer; a null store stays null and gets no tab.
    for (const auto& [id, store] : given->StoreInfos)
      model->StoreInfos[id] = store ? std::make_shared<l2c_store_upd>(*store) : nullptr;
  } else {
    engine::console::Error("SimpleShopView: opened without a store model");
  }
  RefreshTgls();
}

void SimpleShopView::Listen(bool on) {
  if (on) {
    Messenger::AddEventListener("SHOPPINGMALL_MULTITOWER_UPDATE", this,
                                StoresChanged(ENGINE_BIND(this, SimpleShopView::RefreshShops)));
    Messenger::AddEventListener("SHOPPINGMALL_MULTITOWER_GOODS_UPDATE", this,
                                GoodsChanged(ENGINE_BIND(this, SimpleShopView::RefreshGoods)));
  } else {
    Messenger::RemoveEventListener("SHOPPINGMALL_MULTITOWER_UPDATE",
                                   StoresChanged(ENGINE_BIND(this, SimpleShopView::RefreshShops)));
    Messenger::RemoveEventListener("SHOPPINGMALL_MULTITOWER_GOODS_UPDATE",
                                   GoodsChanged(ENGINE_BIND(this, SimpleShopView::RefreshGoods)));
  }
}

void SimpleShopView::OnEnabled() {
  View::OnEnabled();
  Listen(true);
}

void SimpleShopView::OnDisabled() {
  Listen(false);
  View::OnDisabled();
}

void SimpleShopView::OnBack() { Close(); }

void SimpleShopView::CloseCompleted() {
  View::CloseCompleted();
  // With the tabs all off, switching the first one on at the next opening is a change again, and
  // that change is what loads its goods.
  if (tglGroup) tglGroup->SetAllTogglesOff();
}

void SimpleShopView::RefreshTgls() {
  if (!model || !tglParent || !tglGO) return;
  // Tabs follow the map's rising keys, and ids skips null stores: tab i belongs to ids[i], not to
  // the map's i-th entry.
  std::vector<int> ids;
  for (const auto& [id, store] : model->StoreInfos)
    if (store) ids.push_back(store->store_id());
  auto tabs = ScrollViewUtil::CreatePrefab<engine::Toggle>(nullptr, tglParent->transform(), tglGO.get(),
                                                           static_cast<int>(ids.size()));
  auto table = StoreDB::gi();
  engine::Ref<SimpleShopView> self(this);
  for (size_t i = 0; i < tabs.size() && i < ids.size(); ++i) {
    engine::Toggle* tab = tabs[i];
    const int storeId = ids[i];
    auto row = table ? table->GetDataById(storeId) : nullptr;
    const std::string caption = row ? TextById(row->Name) : std::string();
    shop::SetText(shop::Part<engine::Text>(tab->transform(), "LabelGray"), caption);
    shop::SetText(shop::Part<engine::Text>(tab->transform(), "Label"), caption);
    shop::Show(shop::Part<engine::GameObject>(tab->transform(), "split"), i > 0);
    tab->group(tglGroup.get());
    // A tab handed out again would otherwise still carry the listener for its former store.
    tab->onValueChanged.RemoveAllListeners();
    tab->onValueChanged.AddListener(CallBack<bool>([self, storeId](bool on) {
      // Changing tabs reports off for one and on for the other; acting on both would load the
      // store being left too.
      if (on && self) self->RefreshStoreGoods(storeId);
    }));
  }
  // Comes after the listeners are in place, because the first tab's change to on is what fills the
  // goods cells.
  for (size_t i = 0; i < tabs.size(); ++i) tabs[i]->isOn(i == 0);
}

void SimpleShopView::RefreshStoreGoods(int storeId) {
  if (!model) return;
  model->CurStoreId = storeId;
  goodslist.clear();
  auto found = model->StoreInfos.find(storeId);
  if (found != model->StoreInfos.end() && found->second)
    for (const auto& goods : found->second->goods()) goodslist.push_back(SupplyItemOf(goods));
  // Emptied before the early return, so a goods push cannot reach cells kept from the former
  // store.
  goodsItems.clear();
  if (!goodsParent || !supplyItem) return;
  auto cells = ScrollViewUtil::CreatePrefab<ShoppingSupplyItem>(
      nullptr, goodsParent->transform(), supplyItem.get(), static_cast<int>(goodslist.size()));
  for (size_t i = 0; i < cells.size() && i < goodslist.size(); ++i) {
    cells[i]->Data(goodslist[i]);
    // An entry not to be shown keeps its cell, switched off, so cells and goodslist share one
    // index.
    cells[i]->gameObject()->SetActive(goodslist[i]->isShow());
    goodsItems.emplace_back(cells[i]);
  }
}

void SimpleShopView::RefreshShops(Stores* storeInfos) {
  if (!model || !storeInfos) return;
  // One shared store id is enough to accept the push, and then the map is replaced whole: with
  // stores 1 and 2 shown, a push of 2 and 3 drops the tab of 1, while a push of 3 alone changes
  // nothing.
  bool shown = false;
  for (const auto& [id, store] : model->StoreInfos) shown = shown || storeInfos->count(id) != 0;
  if (!shown) return;
  model->StoreInfos = *storeInfos;
  RefreshTgls();
}

void SimpleShopView::RefreshGoods(const l2c_store_goods_upd* updGoods) {
  if (!updGoods) return;
  const int id = updGoods->goods().good_id();
  for (auto& cell : goodsItems)
    if (cell && cell->Data() && cell->Data()->id == id) {
      // A new entry is handed over since Data is what redraws the cell; the search ends at the
      // first cell with this id.
      cell->Data(std::make_shared<SupplyItemInfo>(id, updGoods->goods().count()));
      return;
    }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SimpleShopViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::SimpleShopView, varel::game::View) {
  using V = varel::game::SimpleShopView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("btnBack", &V::btnBack);
  t.Field("titleIcon", &V::titleIcon);
  t.Field("tglGroup", &V::tglGroup);
  t.Field("tglGO", &V::tglGO);
  t.Field("tglParent", &V::tglParent);
  t.Field("supplyItem", &V::supplyItem);
  t.Field("goodsParent", &V::goodsParent);
  t.Method("OnBack", &V::OnBack);
}
ENGINE_REGISTER(varel::game::SimpleShopViewController, varel::game::IUIController) {}
