/*
 * Runs the exchange counter: it mirrors the service's running stores as a strip of tabs, binds the
 * chosen store's goods to cells and starts purchases. Opening the panel loads the store ids,
 * builds the strip and then selects a tab; a store, goods or shown-currency event repeats that
 * sequence through Refresh. The store records belong to the gacha service, so panel and cells keep
 * ids and look the records up again. A tap on a cell fills a purchase tip, and its confirmation
 * hands the exchange to the service.
 */
#include "game/gacha/gacha_mall.h"

#include <algorithm>

#include "config/item_db.h"
#include "config/tables/gacha_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/store_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "core/utils/time_text.h"
#include "engine/assets/resources.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/base/saturate.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "frame/items/materials.h"
#include "frame/items/resource.h"
#include "frame/view/view_mgr.h"
#include "game/gacha/gacha_mall_info.h"
#include "game/gacha/gacha_service.h"
#include "game/gacha/gacha_view_model.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shop_property.h"
#include "game/shop/shop_text.h"
#include "game/shop/shop_unlock_info.h"
#include "resources/sprite_loader.h"
#include "ui/popup/buy_tip_info.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_view.h"
#include "game/outfits/clothing_tips_view.h"
#include "ui/widgets/mesh_gradients.h"

namespace varel::game {
namespace {

// The first constant is compared with cost and goods kinds, the other two with the Type of an item
// row. The two values of 1 therefore belong to different scales and must not be merged.
constexpr int kGmItem = 1, kGmOutfitPiece = 1, kGmPattern = 6;
constexpr int kGmDiscountText = 2250, kGmLimitAnyText = 2738;
constexpr const char* kGmTabSound = "sound_effect_FlipTab.ogg";

// The cast drops the fraction, so 12.9 seconds since the mark count as 12 and a countdown loses a
// second once it has fully passed.
int GmWholeSecondsSince(double mark) { return static_cast<int>(engine::Time::realtimeSinceStartup() - mark); }

// The colours sit at positions 0 and 1, so the result blends from the first to the second; no
// separate alpha keys are given.
engine::Gradient GmTwoColours(const char* a, const char* b) {
  engine::Color first, second;
  engine::ParseHtmlColor(a, first);
  engine::ParseHtmlColor(b, second);
  engine::Gradient gradient;
  gradient.SetKeys({{first, 0.f}, {second, 1.f}}, {});
  return gradient;
}

// A resource of a cost or goods kind: an item by its id, else the kind itself.
Resource GmKindResource(int kind, int id) {
  // The id matters for items alone. Kind 1 with id 500 gives Resource(500, 1), while kind 3 with
  // id 500 drops the id and gives the bare kind 3.
  if (kind == kGmItem) return Resource(id, 1);
  return Resource(static_cast<ResourceType>(kind), 0);
}

// Null means that either the item table or the row is absent, so callers test the one result for
// both.
std::shared_ptr<ItemModel> GmItemRow(int id) {
  auto items = ItemDB::gi();
  return items ? items->GetDataById(id) : nullptr;
}

}  // namespace

std::string GetLockTips(const GachaMallGoodsInfo& info) {
  // A running countdown hides the conditions even when there are some. Without it, the tips are
  // joined in list order with no separator, and an empty list gives an empty text.
  if (info.timeToOpen > 0) return Utils::ConvertLong2CN(info.cfg ? info.cfg->UnlockTime : 0);
  std::string tips;
  for (const auto& [type, param] : info.locks)
    tips += ShopUnlockInfo(static_cast<UnlockType>(type), param).UnlockTip(false, false);
  return tips;
}

// By the enum's values the order of states is end (2), open (1), locked (0), soldout (-1). An open
// entry of weight 9 thus precedes a locked one of weight 1. Goods without a row weigh 0. The final
// comparison by id keeps this a strict ordering, as the sort requires.
bool GachaGoodsBefore(const GachaMallGoodsInfo& a, const GachaMallGoodsInfo& b) {
  if (a.state != b.state) return static_cast<int>(a.state) > static_cast<int>(b.state);
  const int wa = a.cfg ? a.cfg->SortWeight : 0, wb = b.cfg ? b.cfg->SortWeight : 0;
  if (wa != wb) return wa < wb;
  return a.goodsId < b.goodsId;
}

bool isAfford(int costId, int costNum, int kind) {
  // Kinds 1 and 3 to 6 pass without a message. The log does not end the call: the answer still
  // comes from Affords.
  if (kind != kGmItem && (kind < 3 || kind > 6)) engine::console::Error("不支持的商品货币类型");
  return Affords(kind, costId, costNum);
}

// ---- panel

std::vector<GachaMallInfo>* GachaMall::infos() const {
  // The pointer leads into the service's own list, not a copy. SetTab sorts goods through it, so
  // the new order is seen by other readers of the records too.
  auto gacha = GachaService::gi();
  return gacha && gacha->viewModel ? &gacha->viewModel->ActiveMalls : nullptr;
}

GachaMallInfo* GachaMall::currentStoreInfo() const {
  // Store id 0 stands for no selection yet, which holds until the first successful SetTab.
  auto gacha = GachaService::gi();
  return gacha && currentStoreId_ != 0 ? gacha->FindExchangeStore(currentStoreId_) : nullptr;
}

void GachaMall::Init() {
  // Gradients and the cell template are prepared once per component, while the store ids below are
  // read again at each call.
  if (!inited) {
    inited = true;
    gradient_Active = GmTwoColours("#6F709C", "#B5B2E2");
    gradient_Inactive = GmTwoColours("#393C55", "#51536F");
    std::string path(kCellTemplate);
    // The template path is loaded without its extension: "Prefabs/UI/Gacha/GachaGoodsItem.prefab"
    // becomes "Prefabs/UI/Gacha/GachaGoodsItem". The constant must keep ending in ".prefab" for
    // this cut to be right.
    path.resize(path.size() - std::string_view(".prefab").size());
    itemPref = engine::resources::Load<engine::GameObject>(path);
    if (!itemPref)
      engine::console::Error(std::string("GachaMall: no goods cell template \"") + kCellTemplate + "\"");
  }
  LoadData();
}

// The ids are copied in list order, so position i here and in infos() means the same store.
// BuildTabs labels by this copy and SetTab selects from the list, hence the reload before a
// rebuild.
void GachaMall::LoadData() {
  tabs.clear();
  if (auto* list = infos())
    for (const auto& store : *list) tabs.push_back(store.id);
}

// Adding and removing share one method so that names and bindings stay paired. The removal binds
// its callbacks afresh, so both branches have to name the same object and method.
void GachaMall::Listen(bool on) {
  for (const char* name : {"SHOPPINGMALL_GACHAUPDATE", "SHOPPINGMALL_GACHAGOODSUPDATE"}) {
    if (on)
      Messenger::AddEventListener(name, this, CallBack<>(ENGINE_BIND(this, GachaMall::Refresh)));
    else
      Messenger::RemoveEventListener(name, CallBack<>(ENGINE_BIND(this, GachaMall::Refresh)));
  }
  using Changed = CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>;
  // This event carries the old and the new material, so its callback type differs from the
  // parameterless store events above.
  if (on)
    Messenger::AddEventListener("ITEM_INFO_UPDATED", this, Changed(ENGINE_BIND(this, GachaMall::MatListen)));
  else
    Messenger::RemoveEventListener("ITEM_INFO_UPDATED", Changed(ENGINE_BIND(this, GachaMall::MatListen)));
}

// Init comes first because BuildTabs needs the store ids. Resetting the index to -1 makes SetTab
// skip the step that dims a previous tab. Listening starts last, once the strip and first
// selection are in place.
void GachaMall::OnEnabled() {
  Init();
  BuildTabs();
  currrentTab = -1;
  SetTab(0);
  Listen(true);
}

void GachaMall::OnDisabled() { Listen(false); }

void GachaMall::OnFrame() {
  GachaMallInfo* store = currentStoreInfo();
  if (!storeEndText || !store) return;
  // The time left is worked out from the received value, not counted down in place: 3600 seconds
  // received 10.7 seconds ago show as 3590. Subtracting in 64 bits and then saturating keeps an
  // extreme value from wrapping round.
  storeEndText->text(
      Utils::SecondsToCN(engine::saturate::ToInt(int64_t{store->endtime} - GmWholeSecondsSince(store->timeMark))));
}

// The strip's children alternate separator, button, separator, button, so tab i is child 2i + 1.
// With six children, index 2 gives child 5 and index 3 gives null.
engine::Transform* GachaMall::TabButton(int index) const {
  if (!tabRoot || index < 0 || 2 * index + 1 >= tabRoot->childCount()) return nullptr;
  return tabRoot->GetChild(2 * index + 1);
}

void GachaMall::SetTabLook(int index, bool active) {
  engine::Transform* tab = TabButton(index);
  if (!tab) return;
  if (auto* gradient = tab->gameObject()->GetComponentInChildren<ui::Gradient>(true)) {
    gradient->EffectGradient(active ? gradient_Active : gradient_Inactive);
    // Switched off and on after the new gradient is set, so the component goes through its
    // enabling with the new colours.
    gradient->enabled(false);
    gradient->enabled(true);
  }
  // The button's first child is the marker of the selected tab, so its place in the hierarchy
  // matters.
  if (tab->childCount() > 0) tab->GetChild(0)->gameObject()->SetActive(active);
}

// Grows the strip by cloning its first separator and button, and hides surplus pairs instead of
// destroying them. It leaves the tabs in their inactive look, so a SetTab has to follow, as in
// OnEnabled and Refresh.
void GachaMall::BuildTabs() {
  if (!tabRoot || tabRoot->childCount() < 2) {
    engine::console::Error("GachaMall: the tab strip needs a separator and a tab button");
    return;
  }
  if (engine::Transform* strip = transform()->Find("Btm/Scroll View"))
    if (auto* scroll = strip->GetComponent<engine::ScrollRect>()) scroll->horizontal = tabs.size() > 3;
  // With one pair present and three stores, the loop runs for i = 1 and 2 and leaves six children.
  // With more pairs than stores it does nothing. Appending whole pairs preserves the alternation
  // TabButton relies on.
  const int pairs = tabRoot->childCount() / 2;
  for (int i = pairs; i < static_cast<int>(tabs.size()); ++i) {
    engine::GameObject* separator = engine::Instantiate(tabRoot->GetChild(0)->gameObject(), tabRoot.get());
    engine::GameObject* button = engine::Instantiate(tabRoot->GetChild(1)->gameObject(), tabRoot.get());
    separator->SetActive(true);
    button->SetActive(true);
  }
  auto stores = StoreDB::gi();
  // The listeners hold this reference and test it, so a tap that arrives after the panel is gone
  // does nothing.
  engine::Ref<GachaMall> self(this);
  for (int i = 0; 2 * i + 1 < tabRoot->childCount(); ++i) {
    engine::Transform* separator = tabRoot->GetChild(2 * i);
    engine::Transform* tab = tabRoot->GetChild(2 * i + 1);
    // The separator before the first tab stays hidden because nothing lies to its left; three
    // stores show separators 1 and 2.
    separator->gameObject()->SetActive(i > 0 && i < static_cast<int>(tabs.size()));
    const bool used = i < static_cast<int>(tabs.size());
    tab->gameObject()->SetActive(used);
    if (!used) continue;
    auto row = stores ? stores->GetDataById(tabs[static_cast<size_t>(i)]) : nullptr;
    if (auto* label = tab->gameObject()->GetComponentInChildren<engine::Text>(true))
      label->text(row ? TextById(row->Name) : std::string());
    SetTabLook(i, false);
    if (auto* button = tab->GetComponent<engine::Button>()) {
      // One listener per rebuild: a tap selects its tab once, however often the strip was built.
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener(CallBack<>([self, i] {
        if (self) self->SetTab(i);
      }));
    }
  }
}

// An index outside the list changes nothing, not even the current selection. Selecting the current
// tab again is not short-circuited, because Refresh uses that to bind new records to the cells.
void GachaMall::SetTab(int index) {
  std::vector<GachaMallInfo>* list = infos();
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return;
  // Dim first, then light: when the old and the new index are equal, the tab ends up active.
  if (currrentTab >= 0) SetTabLook(currrentTab, false);
  SetTabLook(index, true);
  currrentTab = index;
  GachaMallInfo& store = (*list)[static_cast<size_t>(index)];
  currentStoreId_ = store.id;
  // The sort moves records within the service's vector, so a pointer to an entry taken earlier may
  // now show another one. Cells are unaffected because they find their goods by id.
  std::stable_sort(store.goodsInMall.begin(), store.goodsInMall.end(), GachaGoodsBefore);

  // Rebuilt for the selected store, since MatListen uses these ids to decide whether an item
  // change concerns the panel.
  couponItemIds.clear();
  std::vector<std::shared_ptr<ShopPropertyInfo>> currencies;
  const std::string money = store.cfg ? store.cfg->MoneyDisplay : std::string();
  // Entries are kind_id pairs: "1_200|1_201" gives two currencies and the coupon ids 200 and 201.
  // An entry such as "7" has one part and is logged and skipped, while an empty entry is skipped
  // silently.
  for (const std::string& entry : engine::Split(money, '|')) {
    const auto pair = engine::Split(entry, '_');
    const auto kind = pair.size() == 2 ? Utils::TryParseInt(pair[0]) : std::nullopt;
    const auto id = pair.size() == 2 ? Utils::TryParseInt(pair[1]) : std::nullopt;
    if (!kind || !id) {
      if (!entry.empty()) engine::console::Error("GachaMall: MoneyDisplay entry \"" + entry + "\" skipped");
      continue;
    }
    currencies.push_back(std::make_shared<ShopPropertyInfo>(*kind, *id));
    couponItemIds.push_back(*id);
  }
  if (shopProperty) {
    shopProperty->gameObject()->SetActive(!money.empty());
    if (!money.empty()) shopProperty->SetProperty(currencies);
  }
  // Without a store row the banner keeps the picture it had.
  if (bannder && store.cfg) bannder->sprite(engine::resources::Load<engine::Sprite>(store.cfg->ActivityPic));
  if (storeEndText && storeEndText->transform()->parent())
    storeEndText->transform()->parent()->gameObject()->SetActive(store.endtime >= 0);

  engine::Transform* content = goodsScroll && goodsScroll->content() ? goodsScroll->content() : nullptr;
  if (content) {
    // Existing children are used first. Four children and six goods fill four cells and create
    // two; four children and two goods fill two and hide the rest. "filled" therefore ends as the
    // smaller of both counts, where the creating loop continues.
    const int goods = static_cast<int>(store.goodsInMall.size());
    int filled = 0;
    for (int i = 0; i < content->childCount(); ++i) {
      engine::GameObject* cell = content->GetChild(i)->gameObject();
      if (i >= goods) {
        cell->SetActive(false);
        continue;
      }
      if (auto* item = cell->GetComponent<GachaGoodsItem>())
        item->SetData(&store.goodsInMall[static_cast<size_t>(i)], this);
      cell->SetActive(true);
      ++filled;
    }
    for (int i = filled; i < goods && itemPref; ++i) {
      engine::GameObject* cell = engine::Instantiate(itemPref.get(), content);
      cell->SetActive(true);
      auto* item = cell->GetComponent<GachaGoodsItem>();
      // A component added here has no references from the template. SetData tests its images and
      // texts before use, so unset ones are passed over.
      if (!item) item = cell->AddComponent<GachaGoodsItem>();
      // The address serves for the duration of this call; the cell keeps the ids and the shared
      // row, not the pointer.
      item->SetData(&store.goodsInMall[static_cast<size_t>(i)], this);
    }
  }
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kGmTabSound);
}

// The id is turned into a position in the strip: with tabs 11, 12, 13, store 12 selects index 1.
// An id that is not running falls back to the first tab.
void GachaMall::SetTab_storeId(int storeId) {
  auto found = std::find(tabs.begin(), tabs.end(), storeId);
  SetTab(found == tabs.end() ? 0 : static_cast<int>(found - tabs.begin()));
}

void GachaMall::Refresh() {
  LoadData();
  BuildTabs();
  const int count = static_cast<int>(tabs.size());
  // The selection is kept by position. If five stores shrink to two, index 4 becomes 1. With no
  // stores the upper bound is held at 0, because clamp needs its bounds in order, and SetTab then
  // rejects the index.
  SetTab(std::clamp(currrentTab, 0, std::max(count - 1, 0)));
}

void GachaMall::MatListen(std::shared_ptr<Materials>, std::shared_ptr<Materials> newMat) {
  // A change of one of the currencies displayed can alter what is affordable, so the cells are
  // bound again; other items and a null material are ignored.
  if (newMat && std::find(couponItemIds.begin(), couponItemIds.end(), newMat->id) != couponItemIds.end())
    Refresh();
}

// ---- goods cell

void GachaGoodsItem::OnCreated() {
  if (!button) button = gameObject()->GetComponent<engine::Button>();
  // Attached once at creation and not in SetData, which runs again whenever the cell is reused.
  if (button) button->onClick.AddListener(ENGINE_BIND(this, GachaGoodsItem::BuyOnClick));
}

// Null covers a missing service, a store no longer listed and goods no longer in it; the frame and
// tap handlers then simply return.
GachaMallGoodsInfo* GachaGoodsItem::info() const {
  auto gacha = GachaService::gi();
  GachaMallInfo* store = gacha ? gacha->FindExchangeStore(storeId_) : nullptr;
  return store ? store->FindGoods(goodsId_) : nullptr;
}

// Binds the cell to one entry. Cells are reused for different goods, so visibility set for the
// previous entry has to be set again here.
void GachaGoodsItem::SetData(GachaMallGoodsInfo* goods, GachaMall* owner) {
  mall = owner;
  if (!goods || !goods->cfg) {
    engine::console::Error("GachaGoodsItem: goods without a row");
    gameObject()->SetActive(false);
    return;
  }
  m = goods->cfg;
  // The store id comes from the goods row and not from the panel, so the later lookup and the
  // purchase use the same store.
  storeId_ = m->StoreId;
  goodsId_ = goods->goodsId;
  // buyCount is the number still available: CheckState treats zero or less as sold out. The text
  // thus reads as remaining over the row's limit.
  const std::string count = std::to_string(goods->buyCount), times = std::to_string(m->PurchaseTimes);
  if (limit) {
    // Types 1 to 3 take the texts 2523 to 2525 as a prefix. Type 2 with 1 left of 5 gives text
    // 2524 followed by "1/5". Other types fill the placeholders of one common text.
    if (m->RefreshType >= 1 && m->RefreshType <= 3) {
      limit->text(TextById(2522 + m->RefreshType) + count + "/" + times);
    } else {
      std::string text = TextById(kGmLimitAnyText);
      text = engine::ReplaceAll(text, "<p1>", count);
      limit->text(engine::ReplaceAll(text, "<p2>", times));
    }
  }
  // The closing time needs both a configured end and an open state, the state in which OnFrame
  // writes this text.
  if (endTime && endTime->transform()->parent())
    endTime->transform()->parent()->gameObject()->SetActive(m->EndTime >= 1 &&
                                                            goods->state == GachaMallGoodsInfo::State::open);
  if (discount) discount->text(std::to_string(m->Discount) + TextById(kGmDiscountText));
  if (originalCost) originalCost->text(std::to_string(m->OriginalCostNum));
  if (cost) cost->text(std::to_string(m->CostNum));
  if (number) number->text(std::to_string(m->GoodsNum));
  // The old price and the discount badge appear together and only for a discount above zero; their
  // texts are filled either way.
  if (originalCost) originalCost->gameObject()->SetActive(m->Discount > 0);
  if (discount && discount->transform()->parent())
    discount->transform()->parent()->gameObject()->SetActive(m->Discount > 0);

  // Hidden first, so a reused cell does not keep the portrait of earlier goods. It returns below
  // once an outfit row has been found.
  if (head) head->gameObject()->SetActive(false);
  if (m->GoodsType == kGmItem) {
    auto item = GmItemRow(m->GoodsId);
    if (item) {
      if (quality) {
        quality->sprite(engine::resources::Load<engine::Sprite>("Atlas/UI/Gacha/popups/quality/" +
                                                                std::to_string(item->Quality)));
        quality->SetNativeSize();
      }
      if (itemName) itemName->text(TextById(item->Name));
      if (icon) icon->sprite(Resource(m->GoodsId, 1).IconSprite());
      // An outfit piece is its own outfit id, while a pattern names the outfit in Parm1. A pattern
      // with Parm1 41 shows the role of outfit row 41. Zero means no outfit and skips the lookup.
      int equipId = 0;
      if (item->Type == kGmOutfitPiece)
        equipId = m->GoodsId;
      else if (item->Type == kGmPattern)
        equipId = item->Parm1;
      auto equips = ItemEquipDB::gi();
      auto equip = equipId && equips ? equips->GetDataById(equipId) : nullptr;
      if (head && equip) {
        head->sprite(SpriteLoader::LoadRoleBelongSprite(equip->RoleId));
        head->gameObject()->SetActive(true);
      }
    } else {
      engine::console::Error("GachaGoodsItem: goods " + std::to_string(m->Id) + " name item " +
                             std::to_string(m->GoodsId) + " without a row");
    }
  } else {
    Resource kind(static_cast<ResourceType>(m->GoodsType), 0);
    if (icon) icon->sprite(kind.IconSprite());
    if (itemName) itemName->text(kind.Name());
  }
  if (ticket) ticket->sprite(GmKindResource(m->CostType, m->CostId).IconSprite());

  // Affordability affects the price's look alone; whether the button responds depends on the
  // goods' state below.
  const bool affordable = isAfford(m->CostId, m->CostNum, m->CostType);
  if (cost) {
    cost->color(affordable ? engine::Color::white() : engine::Color(engine::Color32(211, 114, 114)));
    // The gradient is turned off for a price out of reach so that the plain reddish colour shows.
    if (auto* gradient = cost->gameObject()->GetComponent<ui::Gradient>()) gradient->enabled(affordable);
  }
  const bool soldout = goods->state == GachaMallGoodsInfo::State::soldout;
  const bool locked = goods->state == GachaMallGoodsInfo::State::locked;
  // Sold-out and locked goods share the mask; the "soldout" child and the lock text then tell them
  // apart.
  if (disableMask) disableMask->SetActive(soldout || locked);
  if (engine::Transform* mark = transform()->Find("soldout")) mark->gameObject()->SetActive(soldout);
  if (button) button->interactable(goods->state == GachaMallGoodsInfo::State::open);
  if (lockTip) {
    lockTip->text(GetLockTips(*goods));
    lockTip->gameObject()->SetActive(locked);
  }
}

void GachaGoodsItem::OnFrame() {
  GachaMallGoodsInfo* goods = info();
  if (!goods) return;
  // The times are recomputed from the server's values, so running this each frame, or from several
  // readers, does not shorten them twice.
  goods->UpdateTime();
  if (goods->state == GachaMallGoodsInfo::State::end) {
    gameObject()->SetActive(false);
  } else if (goods->state == GachaMallGoodsInfo::State::open && endTime) {
    endTime->text(Utils::SecondsToCN(static_cast<int64_t>(goods->timeToEnd)));
  }
}

// Builds one tip object and offers it through one of two routes, the outfit view or the count
// chooser. Both end in DoPurcase.
void GachaGoodsItem::BuyOnClick() {
  GachaMallGoodsInfo* goods = info();
  if (!goods || !m) return;
  const Resource costRes = GmKindResource(m->CostType, m->CostId);
  const Resource bought = GmKindResource(m->GoodsType, m->GoodsId);
  auto tip = std::make_shared<BuyTipInfo>();
  tip->buyRes = bought;
  tip->costRes = costRes;
  // This is the price of a single unit; the quantity is settled later as buyNum.
  tip->feeOneBuyRes = m->CostNum;
  engine::Ref<GachaGoodsItem> self(this);
  // The confirmation may arrive after the cell is destroyed, so the reference is tested before
  // use.
  ui::PopupView::BuyTipAction confirm([self](std::shared_ptr<BuyTipInfo> chosen) {
    if (self) self->DoPurcase(std::move(chosen));
  });
  // An outfit piece is bought one at a time from its own tip.
  if (m->GoodsType == kGmItem) {
    auto items = ItemDB::gi();
    auto row = items ? items->GetDataById(m->GoodsId) : nullptr;
    if (row && row->Type == kGmOutfitPiece) {
      if (auto* tips = ViewMgr::ShowView<ClothingTipsView>()) {
        tips->InitGachaBuy(m->GoodsId, costRes, m->CostNum, CallBack<>([self, tip] {
                             if (!self) return;
                             // The outfit view asks for no quantity, so it is fixed here before
                             // DoPurcase copies it into the bought amount.
                             tip->buyNum = 1;
                             self->DoPurcase(tip);
                           }));
        return;
      }
      engine::console::Error("GachaGoodsItem: no outfit tip view; the piece goes through the count chooser");
    }
  }
  // The arguments travel as std::any, so the receiver has to unwrap exactly these types: the
  // shared tip, an int and a BuyTipAction.
  PopupMessageManager::ShowInfoImmediately(PanelType::BuyTip,
                                           {std::any(tip), goods->buyCount, std::any(confirm)});
}

void GachaGoodsItem::DoPurcase(std::shared_ptr<BuyTipInfo> tip) {
  if (!tip || !m) return;
  // The chosen quantity has to be in the resource before the tip is passed on: a buyNum of 3 makes
  // the amount 3.
  tip->buyRes.Amount = tip->buyNum;
  if (auto gacha = GachaService::gi()) gacha->UseGachaCoupon(m->StoreId, m->Id, tip);
  // The popup is closed right after the call, without waiting for a result, and also when the
  // service is absent.
  if (auto* popup = ViewMgr::GetView<ui::PopupView>()) popup->CloseBuyTip();
}

}  // namespace varel::game

// No method of the class assigns these references; they are filled from outside under the
// registered names. A name, odd spelling included, has to stay in step with the data that uses it.
ENGINE_REGISTER(varel::game::GachaMall, engine::Component) {
  using T = varel::game::GachaMall;
  t.Field("tabRoot", &T::tabRoot);
  t.Field("goodsScroll", &T::goodsScroll);
  t.Field("bannder", &T::bannder);
  t.Field("storeEndText", &T::storeEndText);
  t.Field("shopProperty", &T::shopProperty);
}
// SetData skips a reference left unset, and OnCreated looks for a missing button on the cell's own
// object.
ENGINE_REGISTER(varel::game::GachaGoodsItem, engine::Component) {
  using T = varel::game::GachaGoodsItem;
  t.Field("button", &T::button);
  t.Field("icon", &T::icon);
  t.Field("quality", &T::quality);
  t.Field("head", &T::head);
  t.Field("ticket", &T::ticket);
  t.Field("disableMask", &T::disableMask);
  t.Field("limit", &T::limit);
  t.Field("itemName", &T::itemName);
  t.Field("number", &T::number);
  t.Field("cost", &T::cost);
  t.Field("originalCost", &T::originalCost);
  t.Field("discount", &T::discount);
  t.Field("endTime", &T::endTime);
  t.Field("lockTip", &T::lockTip);
  t.Method("BuyOnClick", &T::BuyOnClick);
}
