/*
 * Runs the claw machine screen: the coin slot, the purchase of a missing ticket, leaving, and the
 * doll store with its countdown. Init resets the panels and reads the item ids from ConstantDB,
 * while SetMachineID names the machine, asks the server for the store's goods and readies the game
 * controller. A store reply raises DOLL_STORE_REFRESHED, which redraws the cells, and a click on a
 * cell returns through Messenger with its goods id. Ticket purchases, purchases of goods other
 * than clothes and leaving during a game share one confirm window, whose pending step is kept in
 * ComfirmAction.
 */
#include "game/minigames/jia_wawa_view.h"

#include <algorithm>

#include "config/constant_db.h"
#include "config/item_db.h"
#include "config/resource_enum_db.h"
#include "config/tables/store_tables.h"
#include "config/text_db.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/ugui_tools.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/items/materials.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/items/inventory_service.h"
#include "game/minigames/jia_wawa_game_controller.h"
#include "game/minigames/jia_wawa_service.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_texts.h"
#include "game/outfits/clothing_tips_view.h"
#include "game/shop/shop_entries.h"
#include "ui/widgets/view_parts.h"

namespace varel::game::ui {

using parts::Show;

namespace {

// Null when either the table or the row is missing, so callers need one check for both.
std::shared_ptr<StoreGoodsModel> GoodsRow(int id) {
  auto table = StoreGoodsDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}
std::shared_ptr<ItemModel> ItemRow(int id) {
  auto table = ItemDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}
// Pads the clock text: 7 gives "07", 24 stays "24".
std::string TwoDigits(int64_t n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

}  // namespace

// ---- Store cell

void StoreItemPrefab::Init(int storeGoodsID, int dollcount) {
  m_storeGoodsID = storeGoodsID;
  m_dollCount = dollcount;
  // Cells are reused between redraws, so both looks are set in full each time: a count of 0 dims
  // the ball and swaps the price for the sold-out tag, another count undoes that.
  const bool left = dollcount != 0;
  if (ballpart) ballpart->alpha(left ? 1.f : 0.3f);
  Show(pricePart.get(), left);
  Show(SoldOutTag.get(), !left);
  m_storeGoodsModel = GoodsRow(storeGoodsID);
  if (!m_storeGoodsModel) return;
  const auto& row = *m_storeGoodsModel;
  // With 3 left and a PurchaseTimes of 5, the text is the prefix followed by "3/5".
  if (BallCountText)
    BallCountText->text(TextById(JiaWawaView::kLeftPrefix) + std::to_string(dollcount) + "/" + std::to_string(row.PurchaseTimes));
  if (ItemCountText) ItemCountText->text(std::to_string(row.GoodsNum));
  if (PriceText) PriceText->text(std::to_string(row.CostNum));
  if (ItemIcon) {
    // The icon loader takes a game element, so the row's goods are wrapped in a local one.
    PTGameElement element;
    element.set_etype(static_cast<GameElementType>(row.GoodsType));
    element.set_nid(row.GoodsId);
    element.set_ncount(row.GoodsNum);
    ItemIcon->sprite(SpriteLoader::LoadPTGameElementIcon(element));
  }
}

void StoreItemPrefab::OnThisClick() {
  // A sold-out cell stays visible, so its click is dropped here. The event carries the goods id,
  // which stays right even though a redraw can give the cell other goods.
  if (m_dollCount > 0) Messenger::DispatchEvent("DOLL_STORE_ITEMCLICKED", m_storeGoodsID);
}

// ---- Screen

int64_t JiaWawaView::Now() { return static_cast<int64_t>(Utils::ConvertDateTimeInt(DateTime::Now())); }

// An item with no inventory entry counts as 0.
int JiaWawaView::Owned(int itemId) {
  const int* count = InventoryService::MaterialInventory.Find(itemId);
  return count ? *count : 0;
}

std::string JiaWawaView::TimeLeftText(int64_t left, const std::string& prefix, const std::string& day) {
  // The test is strict: exactly 86400 still shows as a clock reading 24:00:00, and 86401 shows one
  // day. Days round down, so 172799 is still 1.
  if (left > 86400) return prefix + std::to_string(left / 86400) + day;
  if (left <= 0) return {};
  // For 3725 the parts are 3725 / 3600 = 1, 125 / 60 = 2 and a rest of 5, which gives the prefix
  // and ":01:02:05".
  return prefix + ":" + TwoDigits(left / 3600) + ":" + TwoDigits(left % 3600 / 60) + ":" + TwoDigits(left % 60);
}

void JiaWawaView::Init() {
  View::Init();
  // This also clears storeCountDown, so OnFrame stays idle until ShowStore.
  HideStore();
  if (ToubiControlPanel) {
    ToubiControlPanel->SetActive(true);
    ToubiControlPanel->transform()->localPosition({0, 0, 0});
  }
  Show(GamingControlPanel.get(), false);
  Show(StoreEntranceButton.get(), true);
  Show(TicketCountText.get(), true);
  Show(CountDownText.get(), false);
  Show(ComfirmObj.get(), false);
  // Must come before the price and the counts below, which look up these two ids. A missing table
  // or row leaves the id at its present value.
  if (auto constants = ConstantDB::gi()) {
    if (auto row = constants->GetDataById("ClawMachineCostItemId")) TicketItemID = row->Value;
    if (auto row = constants->GetDataById("ClawMachineMedalId")) ExchangeTID = row->Value;
  }
  // A ticket without an Item row costs nothing to show; the server still judges the purchase.
  auto ticket = ItemRow(TicketItemID);
  TicketPrice = ticket ? ticket->Parm1 : 0;
  if (TicketPriceText) TicketPriceText->text(std::to_string(TicketPrice));
  // One coin takes one ticket, hence the fixed "/1"; refreshTicketCount writes the same form.
  if (TicketCountText) TicketCountText->text(std::to_string(Owned(TicketItemID)) + "/1");
  if (ExchangeTkText) ExchangeTkText->text(std::to_string(Owned(ExchangeTID)));
}

void JiaWawaView::InitListener() {
  // The listeners are registered with this screen as owner, which lets RemoveListener drop them
  // all in one call.
  Messenger::AddEventListener("DOLL_STORE_REFRESHED", this, CallBack<>(ENGINE_BIND(this, JiaWawaView::RefreshStore)));
  Messenger::AddEventListener("DOLL_STORE_ITEMCLICKED", this,
                              CallBack<int>(ENGINE_BIND(this, JiaWawaView::ShowBuyItemComfirmWindow)));
  Messenger::AddEventListener(
      "ITEM_INFO_UPDATED", this,
      CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(ENGINE_BIND(this, JiaWawaView::refreshTicketCount)));
}

void JiaWawaView::RemoveListener() { Messenger::ClearListener(this); }

void JiaWawaView::OnEnabled() {
  View::OnEnabled();
  Messenger::DispatchEvent("SHOW_VIEW", std::string("JiaWawaView"));
}

void JiaWawaView::SetMachineID(int aamachineID) {
  if (auto audio = AudioManager::gi()) audio->PlayFolderBgm("BgmMiniGameClaw.ogg", true);
  machineID = aamachineID;
  // A new visit may ask for goods again on expiry, even if an earlier visit already did.
  storeRefreshNoticeSend = false;
  // Asks before the store is opened. A reply that comes while the store is hidden still fills the
  // cells, and ShowStore can then draw from the service's list.
  if (auto service = JiaWawaService::gi()) service->DollStoreInit();
  // Both words are kept because OnFrame builds the countdown text from them each second.
  DAY = TextById(kDay);
  TimeLeftPREFIX = TextById(kTimeLeftPrefix);
  if (m_JiaWawaGameController) m_JiaWawaGameController->GameInit();
}

// The amounts come from the event's new record, so the texts do not depend on whether the
// inventory has already been updated.
void JiaWawaView::refreshTicketCount(std::shared_ptr<Materials>, std::shared_ptr<Materials> now) {
  if (!now) return;
  if (now->id == TicketItemID && TicketCountText) TicketCountText->text(std::to_string(now->amount) + "/1");
  if (now->id == ExchangeTID && ExchangeTkText) ExchangeTkText->text(std::to_string(now->amount));
}

bool JiaWawaView::GameUnderWay() const { return m_JiaWawaGameController && m_JiaWawaGameController->GameUnderWay(); }

void JiaWawaView::OnTouBiKowClick() {
  // The coin slot shows through the coin and end timelines: a coin then would start a second game.
  if (GameUnderWay()) return;
  if (Owned(TicketItemID) > 0)
    TouBi();
  else
    ShowBuyTicketWindow();
}

void JiaWawaView::TouBi() {
  // The store entrance is hidden only once the controller accepts the start; a refused start
  // leaves the button in place.
  if (m_JiaWawaGameController && m_JiaWawaGameController->GameStart()) Show(StoreEntranceButton.get(), false);
}

// Opens the one confirm window for one of its three messages. Showing just `body` hides the
// message of an earlier use, and `action` replaces the stored step, including one that was
// cancelled.
void JiaWawaView::ShowConfirm(engine::GameObject* body, std::function<void()> action) {
  Show(ComfirmObj.get(), true);
  for (engine::GameObject* each : {BuyTicketText.get(), BuyItemText.get(), QuitConfirmText.get()}) Show(each, each == body);
  ComfirmAction = std::move(action);
  if (ComfirmBlackBg && ComfirmWindow) UGUITools::BgFadeWindowPopUpEffect(ComfirmBlackBg.get(), ComfirmWindow.get());
}

void JiaWawaView::ShowBuyTicketWindow() {
  engine::Ref<JiaWawaView> self(this);
  ShowConfirm(BuyTicketText.get(), [self] {
    // A window opened before a game began buys nothing during it.
    if (!self || self->GameUnderWay()) return;
    // Gold is compared at the moment of confirming, since it may have changed while the window was
    // open. With a price of 300 and 299 gold, the notice appears and nothing is sent.
    if (InventoryService::Gold() < self->TicketPrice) {
      PopupMessageManager::ShowInfo(kNoGold);
      return;
    }
    // A ticket bought after the player left (or opened the machine anew) stays held for the next game.
    Opening<JiaWawaView> shown = self.get();
    if (auto service = JiaWawaService::gi())
      service->BuyJiaWawaTicket({}, CallBack<>([shown] {
                                  if (shown) shown->TouBi();
                                }));
  });
}

void JiaWawaView::QuitJiaWawa() {
  // Both ways out use this: the screen closes, then the music started by SetMachineID is replaced.
  auto leave = [](JiaWawaView* view) {
    view->Close();
    if (auto audio = AudioManager::gi()) audio->PlayFolderBgm("sound_story_bgm01.mp3", true);
  };
  if (m_JiaWawaGameController && m_JiaWawaGameController->InGame()) {
    engine::Ref<JiaWawaView> self(this);
    ShowConfirm(QuitConfirmText.get(), [self, leave] {
      if (!self) return;
      // The game is ended before the screen closes. The controller is tested again because the
      // player may confirm long after the window opened.
      if (self->m_JiaWawaGameController) self->m_JiaWawaGameController->GameEnd();
      leave(self.get());
    });
    return;
  }
  leave(this);
}

void JiaWawaView::ComfirmWindowComfirm() {
  // Hidden before the action runs, so a window that the action itself opens would stay open.
  Show(ComfirmObj.get(), false);
  if (!ComfirmAction) return;
  // Runs a copy: an action that calls ShowConfirm replaces ComfirmAction, which would otherwise
  // destroy the function while it is running.
  auto action = ComfirmAction;
  action();
}

void JiaWawaView::ComfirmWindowCancel() { Show(ComfirmObj.get(), false); }

void JiaWawaView::ShowStore() {
  Show(Store.get(), true);
  storeCountDown = true;
  auto service = JiaWawaService::gi();
  _expireTimeStamp = service ? service->StoreItemExpireTime : 0;
  // Less than one second left counts as expired, and so does the 0 held before the first reply.
  // New goods are then asked for and drawn when the reply comes; otherwise the goods already held
  // are drawn at once.
  if (_expireTimeStamp - Now() < 1) {
    if (service) service->DollStoreInit();
    // Marks the request as sent, or the next OnFrame tick would send another.
    storeRefreshNoticeSend = true;
  } else {
    RefreshStore();
  }
  if (StoreBlackBg && StoreWindow) UGUITools::BgFadeWindowPopUpEffect(StoreBlackBg.get(), StoreWindow.get());
}

void JiaWawaView::HideStore() {
  Show(Store.get(), false);
  storeCountDown = false;
}

void JiaWawaView::RefreshStore() {
  auto service = JiaWawaService::gi();
  if (!service) return;
  _expireTimeStamp = service->StoreItemExpireTime;
  engine::Transform* content = StoreItemListSVContent.get();
  if (!content) return;
  // Counted before cells are added: with 3 cells and 5 goods, the first 3 are refilled and 2 are
  // created.
  const int cells = content->childCount();
  auto& goods = service->StoreItems;
  auto weight = [](const std::shared_ptr<StoreGoods>& g) {
    auto row = g ? GoodsRow(g->good_id()) : nullptr;
    return row ? row->SortWeight : 0;
  };
  // Sorts the service's own list, so StoreItems keeps this order afterwards. Goods of equal weight
  // keep their relative order and do not swap places between redraws; goods without a row weigh 0.
  std::stable_sort(goods.begin(), goods.end(), [&](const auto& a, const auto& b) { return weight(a) < weight(b); });
  int shown = 0;
  for (const auto& entry : goods) {
    // Goods without a row cannot be priced or shown.
    if (!entry || !GoodsRow(entry->good_id())) {
      engine::console::Error("JiaWawaView: store goods " + std::to_string(entry ? entry->good_id() : 0) + " has no row");
      continue;
    }
    engine::GameObject* cell = nullptr;
    // `shown` counts filled cells, not goods, so a skipped entry leaves no gap in the list.
    if (shown < cells) {
      cell = content->GetChild(shown)->gameObject();
      cell->SetActive(true);
    } else if (StoreItemPrefab) {
      cell = engine::Instantiate(StoreItemPrefab.get(), content);
      cell->SetActive(true);
    }
    // With no spare cell and no template to copy, the remaining goods cannot be shown either.
    if (!cell) break;
    ++shown;
    cell->name(entry->ShortDebugString());
    // The qualifier picks the component class; inside JiaWawaView the bare name means the template
    // field.
    if (auto* item = cell->GetComponent<ui::StoreItemPrefab>()) item->Init(entry->good_id(), entry->count());
  }
  // Surplus cells are hidden rather than destroyed, and a later, longer list refills them.
  for (int i = shown; i < content->childCount(); ++i) content->GetChild(i)->gameObject()->SetActive(false);
  // Goods that are already out of time are not asked for again until the store is opened again.
  storeRefreshNoticeSend = _expireTimeStamp - Now() <= 0;
}

void JiaWawaView::OnFrame() {
  if (!storeCountDown) return;
  const int64_t now = Now();
  // Frames come many times a second, but the text and the expiry check need only one pass per
  // second.
  if (now == lastTime) return;
  const int64_t left = _expireTimeStamp - now;
  if (left > 0) {
    if (StoreTimeLeftText) StoreTimeLeftText->text(TimeLeftText(left, TimeLeftPREFIX, DAY));
  } else if (!storeRefreshNoticeSend) {
    if (auto service = JiaWawaService::gi()) service->DollStoreInit();
    // One request per expiry: later ticks send nothing until a reply with time left, or a new
    // SetMachineID, clears the flag.
    storeRefreshNoticeSend = true;
  }
  lastTime = now;
}

void JiaWawaView::ShowBuyItemComfirmWindow(int storegoodsID) {
  auto row = GoodsRow(storegoodsID);
  if (!row) {
    engine::console::Error("JiaWawaView: no store goods " + std::to_string(storegoodsID));
    return;
  }
  engine::Ref<JiaWawaView> self(this);
  const int cost = row->CostNum;
  // The store's goods cost medals, but the server charges what the row names: a row priced in another
  // item must not be sent for when the player lacks that item.
  auto buy = [self, storegoodsID, cost, costType = row->CostType, costId = row->CostId] {
    // The clothing view may still hold this step after the screen is gone; then nothing is bought.
    if (!self) return;
    if (Affords(costType, costId, cost)) {
      if (auto service = JiaWawaService::gi()) service->DollStoreBuy(storegoodsID, 1);
    } else {
      PopupMessageManager::ShowInfo(kNoMedals);
    }
  };
  auto item = ItemRow(row->GoodsId);
  if (item && item->Type == 1) {
    // An item of Type 1 is confirmed in the clothing view instead of the confirm window. It gets
    // the same `buy` step, so the price check applies on both paths.
    if (auto* tip = ViewMgr::ShowView<ClothingTipsView>()) tip->InitJiawawaStoreBuy(row->GoodsId, cost, CallBack<>(buy));
    return;
  }
  ShowConfirm(BuyItemText.get(), buy);
  if (BuyItemCostText) BuyItemCostText->text(std::to_string(cost));
  std::string name;
  // Goods of type 1 carry their own name in the item table; other kinds take the name of their
  // resource type. Without a row the name stays empty and just the count shows, as in "X5".
  if (row->GoodsType == 1) {
    if (item) name = TextById(item->Name);
  } else if (auto kinds = ResourceEnumDB::gi()) {
    if (auto kind = kinds->GetDataById(row->GoodsType)) name = TextById(kind->Name);
  }
  if (BuyItemNameAndCountText) {
    BuyItemNameAndCountText->text(name + "X" + std::to_string(row->GoodsNum));
    if (auto* rect = BuyItemNameAndCountText->gameObject()->rectTransform())
      engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
  }
}

}  // namespace varel::game::ui

// Makes the members reachable by these strings, so a renamed string no longer matches a layout
// that uses the old one.
ENGINE_REGISTER(varel::game::ui::StoreItemPrefab, engine::Component) {
  using S = varel::game::ui::StoreItemPrefab;
  t.Field("ballpart", &S::ballpart);
  t.Field("pricePart", &S::pricePart);
  t.Field("SoldOutTag", &S::SoldOutTag);
  t.Field("ItemIcon", &S::ItemIcon);
  t.Field("ItemCountText", &S::ItemCountText);
  t.Field("PriceText", &S::PriceText);
  t.Field("BallCountText", &S::BallCountText);
  t.Method("OnThisClick", &S::OnThisClick);
}
ENGINE_REGISTER(varel::game::ui::JiaWawaViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::JiaWawaView, varel::game::View) {
  using V = varel::game::ui::JiaWawaView;
  t.Field("m_JiaWawaGameController", &V::m_JiaWawaGameController);
  t.Field("ToubiControlPanel", &V::ToubiControlPanel);
  t.Field("GamingControlPanel", &V::GamingControlPanel);
  t.Field("TicketCountText", &V::TicketCountText);
  t.Field("CountDownText", &V::CountDownText);
  t.Field("ExchangeTkText", &V::ExchangeTkText);
  t.Field("Store", &V::Store);
  t.Field("StoreEntranceButton", &V::StoreEntranceButton);
  // This string names the template field of the screen, not the cell component registered above.
  t.Field("StoreItemPrefab", &V::StoreItemPrefab);
  t.Field("StoreItemListSVContent", &V::StoreItemListSVContent);
  t.Field("StoreWindow", &V::StoreWindow);
  t.Field("ComfirmWindow", &V::ComfirmWindow);
  t.Field("StoreTimeLeftText", &V::StoreTimeLeftText);
  t.Field("StoreBlackBg", &V::StoreBlackBg);
  t.Field("ComfirmBlackBg", &V::ComfirmBlackBg);
  t.Field("ComfirmObj", &V::ComfirmObj);
  t.Field("BuyTicketText", &V::BuyTicketText);
  t.Field("BuyItemText", &V::BuyItemText);
  t.Field("QuitConfirmText", &V::QuitConfirmText);
  t.Field("TicketPriceText", &V::TicketPriceText);
  t.Field("BuyItemCostText", &V::BuyItemCostText);
  t.Field("BuyItemNameAndCountText", &V::BuyItemNameAndCountText);
  // The methods from here on can be called by name, which is how a layout can reach them without
  // C++ code.
  t.Method("OnTouBiKowClick", &V::OnTouBiKowClick);
  t.Method("QuitJiaWawa", &V::QuitJiaWawa);
  t.Method("ShowStore", &V::ShowStore);
  t.Method("HideStore", &V::HideStore);
  t.Method("ComfirmWindowComfirm", &V::ComfirmWindowComfirm);
  t.Method("ComfirmWindowCancel", &V::ComfirmWindowCancel);
}
ENGINE_REGISTER(varel::game::ui::JiaWawaViewController, varel::game::IUIController) {}
