/*
 * Shows gold, diamonds, vitality and item counts, and starts the purchase of more. The amounts are
 * not cached: each refresh reads them again from the inventory or account service, and the bus
 * events merely say when to do so. GoldText, DiamondText and PlayerProperty listen while enabled
 * and refresh on enabling, which covers changes made while they were off. UIInfoBar instead
 * subscribes once at creation, according to its type, and lets go when destroyed.
 */
#include "app/home/widgets/currency_texts.h"

#include "account/account_data_service.h"
#include "config/constant_db.h"
#include "core/audio_manager.h"
#include "core/callback.h"
#include "core/messenger.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/items/inventory_service.h"
#include "frame/items/materials.h"
#include "game/shop/resource_purchase_service.h"

namespace varel::game {

namespace {

// Listeners are matched to senders by these strings, so a changed spelling would leave a text
// silently out of date.
constexpr const char* kGoldUpdate = "GOLD_UPDATE";
constexpr const char* kDiamondUpdate = "DIAMOND_UPDATE";
constexpr const char* kVitalityChanged = "VITALITY_CHANGED";
// Carries two Materials records, unlike the three events above, so its listeners must be wrapped
// in ItemHandler and not in CallBack<>.
constexpr const char* kItemInfoUpdated = "ITEM_INFO_UPDATED";
// A key into the constants table, not an item id: the id is the Value of the row found under it.
constexpr const char* kTowerCoinConstant = "DeepDreamItemId";
constexpr const char* kClickSound = "sound_effect_ClickLong.ogg";

// A missing service reads as 0, here and in the helpers below, so a text can be refreshed before
// the inventory exists.
int64_t Gold() {
  auto inventory = InventoryService::gi();
  return inventory ? inventory->Gold() : 0;
}
int64_t Diamond() {
  auto inventory = InventoryService::gi();
  return inventory ? inventory->Diamond() : 0;
}
using ItemHandler = CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>;

int64_t ItemNum(int id) {
  auto inventory = InventoryService::gi();
  return inventory ? inventory->GetItemNum(id) : 0;
}
// Without an account the text is still well formed: "0/ 0" spaced, "0/0" not.
std::string Vitality(bool spaced) {
  auto account = AccountDataService::gi();
  return account ? VitalityText(account->getAccountData().vitality, account->GetMaxVitality(), spaced) : VitalityText(0, 0, spaced);
}

// For a text held by reference, which may be null when the layout lacks it.
void SetText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}
// For a component that sits on the same object as its text. The Text is looked up on each call,
// and without one nothing is written.
void SetText(engine::Component* self, const std::string& value) {
  if (auto* text = self->GetComponent<engine::Text>()) text->text(value);
}

void ClickSound() {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kClickSound);
}
void BuyVitality() {
  if (auto purchase = ResourcePurchaseService::gi()) purchase->WTAddVitality();
}
void BuyGold() {
  if (auto purchase = ResourcePurchaseService::gi()) purchase->WTBGold();
}
// Diamonds are not sold through ResourcePurchaseService as vitality and gold are; their button
// opens the purchase view by name.
void Recharge() { ViewMgr::ShowView("PurchaseView"); }

}  // namespace

// Does not clamp: a current value above the maximum is shown as it is, such as "130/120".
std::string VitalityText(int64_t current, int64_t max, bool spaced) {
  return std::to_string(current) + (spaced ? "/ " : "/") + std::to_string(max);
}

// ---- GoldText, DiamondText

void GoldText::UpdateGoldText() { SetText(this, std::to_string(Gold())); }
// The first refresh cannot be left to the event, which may not come for a long time after the text
// appears.
void GoldText::OnEnabled() {
  UpdateGoldText();
  Messenger::AddEventListener(kGoldUpdate, this, CallBack<>(ENGINE_BIND(this, GoldText::UpdateGoldText)));
}
// The callback given here is newly built, so it has to name the same object and method as the one
// in OnEnabled for the bus to find the entry.
void GoldText::OnDisabled() {
  Messenger::RemoveEventListener(kGoldUpdate, CallBack<>(ENGINE_BIND(this, GoldText::UpdateGoldText)));
}

void DiamondText::UpdateDiamondText() { SetText(this, std::to_string(Diamond())); }
void DiamondText::OnEnabled() {
  UpdateDiamondText();
  Messenger::AddEventListener(kDiamondUpdate, this, CallBack<>(ENGINE_BIND(this, DiamondText::UpdateDiamondText)));
}
// Pairs with OnEnabled; without it each new enabling would add one more listener for the same
// text.
void DiamondText::OnDisabled() {
  Messenger::RemoveEventListener(kDiamondUpdate, CallBack<>(ENGINE_BIND(this, DiamondText::UpdateDiamondText)));
}

// ---- PlayerProperty

void PlayerProperty::OnCreated() {
  // Finds the entries by path instead of taking them from registered fields. An entry that is not
  // found leaves its references null, and the later steps skip it.
  const std::string content = "Canvas/Scroll View/Viewport/Content/";
  auto item = [&](const char* name, engine::Ref<engine::GameObject>& go, engine::Ref<engine::Text>& value) {
    engine::Transform* t = transform()->Find(content + name);
    if (!t) return;
    // Set before "Value" is looked up, so an entry without a value text can still be shown and
    // hidden.
    go = t->gameObject();
    if (engine::Transform* v = t->Find("Value")) value = v->gameObject()->GetComponent<engine::Text>();
  };
  item("rmb", rmb, rmbValue);
  item("money", money, moneyValue);
  item("Power", power, powerValue);
  item("publicOpinion", publicOpinion, publicOpinionValue);
  // AddPublilcOpinionItem has an empty body, so this entry's add button would do nothing and is
  // hidden.
  if (publicOpinion)
    if (engine::Transform* add = publicOpinion->transform()->Find("Add")) add->gameObject()->SetActive(false);
}

// The four flags are applied again on each enabling, so a flag changed in between takes effect the
// next time the panel is shown. Hidden entries are subscribed and refreshed as well, which keeps
// their texts right without a case for each flag.
void PlayerProperty::OnEnabled() {
  if (rmb) rmb->SetActive(isRmb);
  if (money) money->SetActive(isMoney);
  if (power) power->SetActive(isPower);
  if (publicOpinion) publicOpinion->SetActive(isPublicOpinionItem);
  Messenger::AddEventListener(kGoldUpdate, this, CallBack<>(ENGINE_BIND(this, PlayerProperty::RefreshMoney)));
  Messenger::AddEventListener(kDiamondUpdate, this, CallBack<>(ENGINE_BIND(this, PlayerProperty::RefreshRmb)));
  Messenger::AddEventListener(kVitalityChanged, this, CallBack<>(ENGINE_BIND(this, PlayerProperty::RefreshPower)));
  Messenger::AddEventListener(kItemInfoUpdated, this, ItemHandler(ENGINE_BIND(this, PlayerProperty::RefreshPublilcOpinionItem)));
  RefreshMoney();
  RefreshRmb();
  RefreshPower();
  // Null records will do, as the handler ignores both and asks the inventory for the count.
  RefreshPublilcOpinionItem(nullptr, nullptr);
}

// Each removal must mirror an entry in OnEnabled, wrapper type included: a listener added there
// needs its line here.
void PlayerProperty::OnDisabled() {
  Messenger::RemoveEventListener(kGoldUpdate, CallBack<>(ENGINE_BIND(this, PlayerProperty::RefreshMoney)));
  Messenger::RemoveEventListener(kDiamondUpdate, CallBack<>(ENGINE_BIND(this, PlayerProperty::RefreshRmb)));
  Messenger::RemoveEventListener(kVitalityChanged, CallBack<>(ENGINE_BIND(this, PlayerProperty::RefreshPower)));
  Messenger::RemoveEventListener(kItemInfoUpdated, ItemHandler(ENGINE_BIND(this, PlayerProperty::RefreshPublilcOpinionItem)));
}

void PlayerProperty::RefreshMoney() { SetText(moneyValue.get(), std::to_string(Gold())); }
void PlayerProperty::RefreshRmb() { SetText(rmbValue.get(), std::to_string(Diamond())); }
// The panel uses the spaced form, "12/ 120"; UIInfoBar passes false for "12/120".
void PlayerProperty::RefreshPower() { SetText(powerValue.get(), Vitality(true)); }
void PlayerProperty::RefreshPublilcOpinionItem(std::shared_ptr<Materials>, std::shared_ptr<Materials>) {
  // Without the entry there is no text to fill, so the inventory is not asked.
  if (!publicOpinion) return;
  SetText(publicOpinionValue.get(), std::to_string(ItemNum(InventoryService::publicOpinionItemId)));
}

// The three add handlers share one shape: start the purchase, then play the click sound. The
// amounts are not touched here; they change when the matching event arrives.
void PlayerProperty::AddPower() {
  BuyVitality();
  ClickSound();
}
void PlayerProperty::AddMoney() {
  BuyGold();
  ClickSound();
}
void PlayerProperty::AddRmb() {
  Recharge();
  ClickSound();
}

// ---- UIInfoBar

void UIInfoBar::SetIcon(engine::Sprite* sprite) {
  if (infoIcon) infoIcon->sprite(sprite);
}

// infoBarType has to be set before creation, as the icon and the subscription are chosen here
// once. With a later change the bar would keep its old icon and event, while OnEnabled and
// AddVitality would follow the new type.
void UIInfoBar::OnCreated() {
  // Shown for each type first, so that a type that cannot be bought, such as the tower coin, has
  // to hide it again below.
  if (addBtn) addBtn->gameObject()->SetActive(true);
  switch (infoBarType) {
    case InfoBarType::Strength:
      SetIcon(sprStrength.get());
      // Subscribed until destruction, so a disabled bar goes on receiving updates.
      Messenger::AddEventListener(kVitalityChanged, this, CallBack<>(ENGINE_BIND(this, UIInfoBar::UpdateVitality)));
      break;
    case InfoBarType::Gold:
      SetIcon(sprGold.get());  // its amount is kept by a GoldText
      break;
    case InfoBarType::Diamond:
      SetIcon(sprDiamond.get());
      Messenger::AddEventListener(kDiamondUpdate, this, CallBack<>(ENGINE_BIND(this, UIInfoBar::UpdateDiamondText)));
      break;
    case InfoBarType::MultiTowerCoin:
      SetIcon(sprMultiTowerCoin.get());
      // AddVitality has nothing to do for this type, so the button is taken away.
      if (addBtn) addBtn->gameObject()->SetActive(false);
      Messenger::AddEventListener(kItemInfoUpdated, this, ItemHandler(ENGINE_BIND(this, UIInfoBar::UpdateMultiTowerCoinText)));
      break;
  }
}

// OnCreated subscribes but writes no amount; the first one comes from here. Gold has no line,
// since this class never writes a gold amount.
void UIInfoBar::OnEnabled() {
  if (infoBarType == InfoBarType::Strength) UpdateVitality();
  if (infoBarType == InfoBarType::Diamond) UpdateDiamondText();
  if (infoBarType == InfoBarType::MultiTowerCoin) UpdateMultiTowerCoinText(nullptr, nullptr);
}

// The listeners were added with this bar as their owner, so one call serves whichever event its
// type chose, and a Gold bar that has none.
void UIInfoBar::OnDestroyed() { Messenger::ClearListener(this); }

void UIInfoBar::UpdateVitality() { SetText(infoText.get(), Vitality(false)); }
void UIInfoBar::UpdateDiamondText() { SetText(infoText.get(), std::to_string(Diamond())); }
// Goes from the constant's key to the item id and from there to the owned count. If the table or
// the row is missing the text reads "0".
void UIInfoBar::UpdateMultiTowerCoinText(std::shared_ptr<Materials>, std::shared_ptr<Materials>) {
  auto constants = ConstantDB::gi();
  auto coin = constants ? constants->GetDataById(kTowerCoinConstant) : nullptr;
  SetText(infoText.get(), std::to_string(coin ? ItemNum(coin->Value) : 0));
}

// Serves the add button of each type, not just vitality. Unlike the handlers of PlayerProperty it
// plays no click sound.
void UIInfoBar::AddVitality() {
  switch (infoBarType) {
    case InfoBarType::Strength: BuyVitality(); break;
    case InfoBarType::Gold: BuyGold(); break;
    case InfoBarType::Diamond: Recharge(); break;
    case InfoBarType::MultiTowerCoin: break;
  }
}

}  // namespace varel::game

// The refresh is registered by name, so renaming the method means changing the string and whatever
// refers to it.
ENGINE_REGISTER(varel::game::GoldText, engine::Component) {
  t.Method("UpdateGoldText", &varel::game::GoldText::UpdateGoldText);
}
ENGINE_REGISTER(varel::game::DiamondText, engine::Component) {
  t.Method("UpdateDiamondText", &varel::game::DiamondText::UpdateDiamondText);
}
// The entry objects and their texts are not registered, since OnCreated finds them by path; just
// the flags and the button handlers are.
ENGINE_REGISTER(varel::game::PlayerProperty, engine::Component) {
  using varel::game::PlayerProperty;
  t.Field("isRmb", &PlayerProperty::isRmb);
  t.Field("isMoney", &PlayerProperty::isMoney);
  t.Field("isPower", &PlayerProperty::isPower);
  t.Field("isPublicOpinionItem", &PlayerProperty::isPublicOpinionItem);
  t.Method("AddMoney", &PlayerProperty::AddMoney);
  t.Method("AddRmb", &PlayerProperty::AddRmb);
  t.Method("AddPower", &PlayerProperty::AddPower);
  t.Method("AddPublilcOpinionItem", &PlayerProperty::AddPublilcOpinionItem);
}
ENGINE_REGISTER(varel::game::UIInfoBar, engine::Component) {
  using varel::game::UIInfoBar;
  t.Field("infoBarType", &UIInfoBar::infoBarType);
  t.Field("sprGold", &UIInfoBar::sprGold);
  t.Field("sprStrength", &UIInfoBar::sprStrength);
  t.Field("sprDiamond", &UIInfoBar::sprDiamond);
  t.Field("sprMultiTowerCoin", &UIInfoBar::sprMultiTowerCoin);
  t.Field("addBtn", &UIInfoBar::addBtn);
  t.Field("infoText", &UIInfoBar::infoText);
  t.Field("infoIcon", &UIInfoBar::infoIcon);
  t.Method("AddVitality", &UIInfoBar::AddVitality);
}
// The names and numbers repeat InfoBarType from the header, and the two must be changed together.
ENGINE_REGISTER_ENUM(varel::game::InfoBarType, {{"Strength", 0}, {"Gold", 1}, {"Diamond", 2}, {"MultiTowerCoin", 3}});
