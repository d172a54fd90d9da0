/*
 * Runs a purchase page with two modes, using owned items or paying diamonds, chosen by
 * showingUseItemPanel. InitVitalityPanel reads the item ids and the vitality of each from the
 * config tables, then resetVitalityPanel draws the page; mode switches, the confirm button and
 * item updates all go through that same redraw. Taps on an item only move counts between its left
 * and use caches, and nothing is requested until VitalityComfirmbtn hands the counts to
 * PopupJoins. Messenger events refresh the labels between OnEnabled and OnDisabled, while a
 * routine resumed each frame writes the count-down.
 */
#include "ui/popup/buy_vitality_and_gold_panel.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <fmt/format.h>

#include "account/account_data_service.h"
#include "config/constant_db.h"
#include "config/item_db.h"
#include "config/level_walk.h"
#include "config/text_db.h"
#include "config/texts.h"
#include "core/messenger.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/base/saturate.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "ui/popup/popup_joins.h"
#include "frame/items/materials.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game::ui {

namespace {

// A part the template leaves unset is skipped, so callers need no null check of their own; Write
// does the same for labels.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
void Write(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (label) label->text(text);
}
// A count's minus takes a tap only while there is a chosen count to take back.
void MinusWhile(const engine::Ref<engine::GameObject>& group, bool some) {
  // Looked up by child name on each call; a group without a Minus child, or a Minus without a
  // Button, is left as it is.
  engine::Transform* minus = group ? group->transform()->Find("Minus") : nullptr;
  if (auto* button = minus ? minus->GetComponent<engine::Button>() : nullptr) button->interactable(some);
}
int Owned(int id) {
  // Clamped before the cast, so a count above the int range shows as the largest int instead of
  // wrapping to a negative one.
  return static_cast<int>(std::clamp<int64_t>(FrameJoins::Get().ItemNum(id), INT32_MIN, INT32_MAX));
}
int Vitality() {
  auto account = AccountDataService::gi();
  // Without an account service the vitality counts as 0 and the page can still be drawn.
  return account ? account->getAccountData().vitality : 0;
}
int Diamonds() {
  return FrameJoins::Get().Diamond();
}
int CanBuyTimes() {
  return PopupJoins::Get().VitalityCanBuyTimes();
}
int Price() {
  return PopupJoins::Get().VitalityPrice();
}
// The vitality a purchase brings the player to, held to the int: the server's vitality may be at its top.
int Bought(int vitality) { return level_walk::Plus(vitality, 100); }

// The diamond balance is drawn in the first colour, and in the second while it is below the price.
constexpr engine::Color kDiamondColour{140 / 255.0f, 159 / 255.0f, 236 / 255.0f, 1};
constexpr engine::Color kShortColour{1, 0, 0, 1};

constexpr const char* kDiamondUpdate = "DIAMOND_UPDATE";
constexpr const char* kVitalityChanged = "VITALITY_CHANGED";
constexpr const char* kItemInfoUpdated = "ITEM_INFO_UPDATED";

}  // namespace

// Turns seconds into minutes and seconds: 125 gives 02:05 and a negative time gives 00:00. Minutes
// do not roll over into hours, so 3600 gives 60:00.
std::string BuyVitalityAndGoldPanel::buildText(int time) {
  if (time < 0) time = 0;
  return fmt::format("{:02}:{:02}", time / 60, time % 60);
}

// Each listener added here is removed in OnDisabled with the same event name and callback
// signature; a new event needs a line in both.
void BuyVitalityAndGoldPanel::OnEnabled() {
  Messenger::AddEventListener(kDiamondUpdate, this, CallBack<>(ENGINE_BIND(this, BuyVitalityAndGoldPanel::UpdateDiamondText)));
  Messenger::AddEventListener(kVitalityChanged, this,
                              CallBack<>(ENGINE_BIND(this, BuyVitalityAndGoldPanel::UpdateCurrVitality)));
  Messenger::AddEventListener(kItemInfoUpdated, this,
                              CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
                                  ENGINE_BIND(this, BuyVitalityAndGoldPanel::refreshCount)));
}

void BuyVitalityAndGoldPanel::OnDisabled() {
  Messenger::RemoveEventListener(kDiamondUpdate, CallBack<>(ENGINE_BIND(this, BuyVitalityAndGoldPanel::UpdateDiamondText)));
  Messenger::RemoveEventListener(kVitalityChanged,
                                 CallBack<>(ENGINE_BIND(this, BuyVitalityAndGoldPanel::UpdateCurrVitality)));
  Messenger::RemoveEventListener(kItemInfoUpdated, CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
                                                       ENGINE_BIND(this, BuyVitalityAndGoldPanel::refreshCount)));
}

// The order matters: the ids come before the item rows looked up by them, and the mode and the cap
// come before the redraw and the count-down that read them.
void BuyVitalityAndGoldPanel::InitVitalityPanel(CallBack<>) {
  // The braces take the entry number, so the label is searched under cookie1 and then cookie2; a
  // path that is not found is passed over.
  const std::string caption = "Holder/VitalityBelonging/useCookie/layout/cookie{}/CookieNotSelectGroup/Text";
  for (auto [entry, amount] : {std::pair{1, "60"}, std::pair{2, "120"}})
    if (auto* t = transform()->Find(fmt::format(fmt::runtime(caption), entry)))
      if (auto* label = t->gameObject()->GetComponent<engine::Text>()) label->text(TextById(2076) + amount);
  // Opening the page forgets an offer still awaited, so a diamond purchase can be asked for again.
  awaitingOffer_ = false;
  Show(VitalityBelonging, true);
  Show(GoldBelonging, false);
  auto constants = ConstantDB::gi();
  auto items = ItemDB::gi();
  auto small = constants ? constants->GetDataById("VitalityItemId") : nullptr;
  auto big = constants ? constants->GetDataById("VitalityItemIdBig") : nullptr;
  // A missing constant keeps the id already held, at first the header's default; a missing item
  // row likewise keeps the vitality per item.
  if (small) VitalityItemId = small->Value;
  if (big) VitalityItemIdBig = big->Value;
  if (auto row = items ? items->GetDataById(VitalityItemId) : nullptr) smallCookieVit = row->Parm1;
  if (auto row = items ? items->GetDataById(VitalityItemIdBig) : nullptr) bigCookieVit = row->Parm1;
  // One item of either size is enough for the page to open in item mode.
  showingUseItemPanel = Owned(VitalityItemId) >= 1 || Owned(VitalityItemIdBig) >= 1;
  auto account = AccountDataService::gi();
  maxvitality = account ? account->GetMaxVitality() : 0;
  resetVitalityPanel();
  ShowCoolDown();
}

void BuyVitalityAndGoldPanel::InitGoldPanel(CallBack<>) {}
void BuyVitalityAndGoldPanel::GoldComfirmbtn() {}

// Draws the balance, the purchases left and the balance after one purchase. The confirm button is
// turned gray in the two refusing cases and left untouched in the third; resetVitalityPanel sets
// the normal button before it calls this.
void BuyVitalityAndGoldPanel::DiamondLabels() {
  const int d = Diamonds();
  Write(VitalityDiamondOrgText, std::to_string(d));
  // Set back on each call, as an earlier one may have left the short colour on the label.
  if (VitalityDiamondOrgText) VitalityDiamondOrgText->color(kDiamondColour);
  Write(VitalityCanBuyCountText, TextById(230) + ": " + std::to_string(CanBuyTimes()));
  // Tested before the price, so a player with neither purchases nor diamonds left sees an empty
  // target, not the shortage text.
  if (CanBuyTimes() <= 0) {
    Write(VitalityDiamondTragetText, "");
    SetVitComfirmGray();
  } else if (d < Price()) {
    Write(VitalityDiamondTragetText, TextById(2354));
    if (VitalityDiamondOrgText) VitalityDiamondOrgText->color(kShortColour);
    SetVitComfirmGray();
  } else {
    // With 500 diamonds and a price of 50 this shows 450. The price is widened before it is
    // negated, so the negation cannot overflow.
    Write(VitalityDiamondTragetText, std::to_string(level_walk::Plus(d, -int64_t{Price()})));
  }
}

// Redraws the page for the current mode from fresh item counts. In item mode this drops what was
// chosen so far: both use caches return to 0 and both left caches to the owned counts.
void BuyVitalityAndGoldPanel::resetVitalityPanel() {
  const int small = Owned(VitalityItemId), big = Owned(VitalityItemIdBig);
  const bool owns = small >= 1 || big >= 1;
  Show(UseSwitch, owns);
  // Item mode needs an item: with none owned the page falls back to diamonds, whatever the caller
  // asked for, and the switch is hidden.
  if (!owns) showingUseItemPanel = false;
  const bool items = showingUseItemPanel;
  // Each mode shows its content, its own Using button and the button leading to the other mode.
  Show(UsingCookieBtn, items);
  Show(toUseDiamondBtn, items);
  Show(useCookie, items);
  Show(toUseCookieBtn, !items);
  Show(UsingDiamondBtn, !items);
  Show(useDiamond, !items);
  const int vitality = Vitality();
  Write(OrgVitalityText, std::to_string(vitality));
  // Empty in item mode, where nothing is chosen yet, and in diamond mode with no purchase left;
  // otherwise a vitality of 30 shows 130.
  Write(TargetVitalityText, items || CanBuyTimes() <= 0 ? std::string() : std::to_string(Bought(vitality)));
  // Must come before DiamondLabels, which may turn the button gray; the other order would undo
  // that.
  SetVitComfirmNormal();
  if (items) {
    Show(cookie1NotSelectingGroup, true);
    Show(cookie2NotSelectingGroup, true);
    cookie1leftcache = cookie1usecache = cookie2leftcache = cookie2usecache = 0;
    cookie1leftcache = small >= 1 ? small : 0;
    cookie2leftcache = big >= 1 ? big : 0;
    // Owning one size is enough to be here, so the size not owned is hidden.
    Show(cookie1, small >= 1);
    Show(cookie2, big >= 1);
    Write(cookie1CurLeftText, std::to_string(cookie1leftcache));
    Write(cookie2CurLeftText, std::to_string(cookie2leftcache));
    Write(cookie1ToUseNumText, "0");
    Write(cookie2ToUseNumText, "0");
    MinusWhile(cookie1SelectingGroup, false);
    MinusWhile(cookie2SelectingGroup, false);
  } else {
    DiamondLabels();
  }
}

// Moves one item from the left cache to the use cache, so their sum stays at the owned count of
// the last redraw: with 3 owned, two taps give 1 left and 2 chosen. With none left, a tap changes
// nothing.
void BuyVitalityAndGoldPanel::cookie1Click() {
  if (cookie1leftcache <= 0) return;
  --cookie1leftcache;
  ++cookie1usecache;
  Show(cookie1SelectingGroup, true);
  Show(cookie1NotSelectingGroup, false);
  Write(cookie1CurLeftText, std::to_string(cookie1leftcache));
  Write(cookie1ToUseNumText, std::to_string(cookie1usecache));
  recalculateCookieTargetVit();
}

// The same move for the big item; the two sizes keep separate caches but feed one target.
void BuyVitalityAndGoldPanel::cookie2Click() {
  if (cookie2leftcache <= 0) return;
  --cookie2leftcache;
  ++cookie2usecache;
  Show(cookie2SelectingGroup, true);
  Show(cookie2NotSelectingGroup, false);
  Write(cookie2CurLeftText, std::to_string(cookie2leftcache));
  Write(cookie2ToUseNumText, std::to_string(cookie2usecache));
  recalculateCookieTargetVit();
}

// The reverse of cookie1Click. The guard keeps the use cache from going below 0, and so the left
// cache from rising above the owned count.
void BuyVitalityAndGoldPanel::cookie1Minus() {
  if (cookie1usecache <= 0) return;
  --cookie1usecache;
  ++cookie1leftcache;
  // The NotSelecting part returns only when the last chosen item has been given back.
  if (cookie1usecache == 0) Show(cookie1NotSelectingGroup, true);
  Write(cookie1CurLeftText, std::to_string(cookie1leftcache));
  Write(cookie1ToUseNumText, std::to_string(cookie1usecache));
  recalculateCookieTargetVit();
}

void BuyVitalityAndGoldPanel::cookie2Minus() {
  if (cookie2usecache <= 0) return;
  --cookie2usecache;
  ++cookie2leftcache;
  if (cookie2usecache == 0) Show(cookie2NotSelectingGroup, true);
  Write(cookie2CurLeftText, std::to_string(cookie2leftcache));
  Write(cookie2ToUseNumText, std::to_string(cookie2usecache));
  recalculateCookieTargetVit();
}

void BuyVitalityAndGoldPanel::recalculateCookieTargetVit() {
  const int vitality = Vitality();
  // Summed in 64 bits and narrowed once at the end, because a large count times its vitality may
  // not fit an int. With vitality 30, two small items at 60 and one big at 120, the target is 270.
  const int target = engine::saturate::ToInt(int64_t{vitality} + int64_t{cookie1usecache} * smallCookieVit +
                                             int64_t{cookie2usecache} * bigCookieVit);
  // A choice that adds nothing leaves the target empty, as the redraw does in item mode.
  Write(TargetVitalityText, target == vitality ? std::string() : std::to_string(target));
  MinusWhile(cookie1SelectingGroup, cookie1usecache > 0);
  MinusWhile(cookie2SelectingGroup, cookie2usecache > 0);
}

// Gray and normal are two objects, not two looks of one, so both setters switch the pair together
// to keep exactly one wanted.
void BuyVitalityAndGoldPanel::SetVitComfirmNormal() {
  Show(GrayVitBtn, false);
  Show(NormalVitBtn, true);
}

void BuyVitalityAndGoldPanel::SetVitComfirmGray() {
  Show(GrayVitBtn, true);
  Show(NormalVitBtn, false);
}

// Acts on the mode shown and then redraws whatever the outcome. The diamond branch tests the limit
// and the price again, in the order DiamondLabels does, since either may have changed after the
// last draw.
void BuyVitalityAndGoldPanel::VitalityComfirmbtn() {
  if (showingUseItemPanel) {
    if (cookie1usecache > 0 || cookie2usecache > 0) {
      // The counts must be read before the redraw at the end, which sets them to 0.
      PopupJoins::Get().UseSmallVitality(cookie1usecache);
      PopupJoins::Get().UseBigVitality(cookie2usecache);
    } else {
      PopupMessageManager::ShowInfo(TextById(2639));
    }
  } else if (CanBuyTimes() <= 0) {
    PopupMessageManager::ShowInfo(TextById(2064));
  } else if (Diamonds() < Price()) {
    PopupMessageManager::ShowInfo(TextById(2354));
  } else if (PopupJoins::Get().buyVitality && !awaitingOffer_) {
    // Raised before the call, so that an OfferShown arriving during BuyVitality itself still
    // clears it; raised afterwards, the flag would stay up and block later taps. It is not raised
    // when buyVitality is unset, as no request goes out then.
    awaitingOffer_ = true;
    PopupJoins::Get().BuyVitality();
  }
  resetVitalityPanel();
}

void BuyVitalityAndGoldPanel::VitalityUseDiamond() {
  showingUseItemPanel = false;
  resetVitalityPanel();
}

// The mode is set first because the redraw reads it; with no item owned, the redraw turns it back
// to diamonds.
void BuyVitalityAndGoldPanel::VitalityUseCookie() {
  showingUseItemPanel = true;
  resetVitalityPanel();
}

void BuyVitalityAndGoldPanel::UpdateDiamondText() { DiamondLabels(); }

void BuyVitalityAndGoldPanel::UpdateCurrVitality() {
  const int vitality = Vitality();
  Write(OrgVitalityText, std::to_string(vitality));
  Write(TargetVitalityText, std::to_string(showingUseItemPanel ? vitality : Bought(vitality)));
}

void BuyVitalityAndGoldPanel::refreshCount(std::shared_ptr<Materials>, std::shared_ptr<Materials> newinfo) {
  // Updates of other items are ignored, so they do not cost the player the counts chosen so far.
  if (newinfo && (newinfo->id == VitalityItemId || newinfo->id == VitalityItemIdBig)) resetVitalityPanel();
}

void BuyVitalityAndGoldPanel::ShowCoolDown() {
  // The routine works on these fields by reference: StopCoolDown ends it through isTimerOn, and
  // RunningCountDowns sees its count.
  StartVitalityCountDown(this, countDown_, isTimerOn, maxvitality, countDowns_, VitalityCoundDownText,
                         "BuyVitalityAndGoldPanel");
}

namespace {

// A coroutine that does one pass per frame. The reference parameters and the who pointer are kept
// across each suspension, so what they refer to must outlive the routine.
engine::Routine VitalityCountDownLoop(bool& on, const int& max, int& running, const engine::Ref<engine::Text>& label,
                                      const char* who) {
  ++running;
  // The destructor takes the count back on each way out: the flag dropped, no account, an
  // exception, or the routine destroyed while suspended.
  struct Count {
    int& n;
    ~Count() { --n; }
  } count{running};
  try {
    while (on) {
      auto account = AccountDataService::gi();
      if (!account) break;
      const AccountData& data = account->getAccountData();
      if (data.vitality < max) {
        // The cooldown is the server's: at either end of the int its sum with the refresh moment is past it.
        const int64_t now = static_cast<int64_t>(engine::Time::realtimeSinceStartup());
        // With a cooldown of 90, a refresh moment of 1000 and now at 1030, 60 seconds are left and
        // the label reads 01:00. Once the moment has passed, the negative rest shows as 00:00.
        const int64_t left = int64_t{data.vitalityCooldown} + data.vitalityRefreshTime - now;
        Write(label, BuyVitalityAndGoldPanel::buildText(engine::saturate::ToInt(left)));
      } else {
        // At the cap the loop ends itself: the cooldown is written once and the loop test fails on
        // the next frame. Counting again takes a new StartVitalityCountDown.
        on = false;
        Write(label, BuyVitalityAndGoldPanel::buildText(data.vitalityCooldown));
      }
      co_await engine::NextFrame{};
    }
  } catch (const std::exception& e) {
    engine::console::Error(std::string(who) + ": count-down ended: " + e.what());
  }
}

}  // namespace

void StartVitalityCountDown(engine::Component* owner, engine::RoutineHandle& handle, bool& on, const int& max,
                            int& running, const engine::Ref<engine::Text>& label, const char* who) {
  // A close and a reopen within one frame would leave the old loop running beside the new one.
  engine::StopRoutine(handle);
  // Raised after the old loop is stopped and before the new one starts, since the loop tests it
  // first and would end at once on false.
  on = true;
  handle = engine::StartRoutine(owner, VitalityCountDownLoop(on, max, running, label, who));
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::BuyVitalityAndGoldPanel, engine::Component) {
  using varel::game::ui::BuyVitalityAndGoldPanel;
// The registered name is taken from the member's own, so renaming a member also renames its field
// here.
#define F(name) t.Field(#name, &BuyVitalityAndGoldPanel::name)
  F(VitalityBelonging); F(GoldBelonging); F(VitalityCoundDownText); F(OrgVitalityText); F(TargetVitalityText);
  F(useCookie); F(useDiamond); F(UseSwitch); F(toUseCookieBtn); F(UsingCookieBtn); F(toUseDiamondBtn);
  F(UsingDiamondBtn); F(cookie1); F(cookie2); F(cookie1SelectingGroup); F(cookie1NotSelectingGroup);
  F(cookie2SelectingGroup); F(cookie2NotSelectingGroup); F(cookie1CurLeftText); F(cookie1ToUseNumText);
  F(cookie2CurLeftText); F(cookie2ToUseNumText); F(VitalityDiamondOrgText); F(VitalityDiamondTragetText);
  F(VitalityCanBuyCountText); F(GrayVitBtn); F(NormalVitBtn); F(OrgGoldText); F(TargetGoldText);
  F(GoldDiamondOrgText); F(GoldDiamondTragetText);
#undef F
  // Unlike the fields, methods carry a separate string, which a rename of the method leaves
  // unchanged.
  t.Method("VitalityComfirmbtn", &BuyVitalityAndGoldPanel::VitalityComfirmbtn);
  t.Method("VitalityUseDiamond", &BuyVitalityAndGoldPanel::VitalityUseDiamond);
  t.Method("VitalityUseCookie", &BuyVitalityAndGoldPanel::VitalityUseCookie);
  t.Method("cookie1Click", &BuyVitalityAndGoldPanel::cookie1Click);
  t.Method("cookie2Click", &BuyVitalityAndGoldPanel::cookie2Click);
  t.Method("cookie1Minus", &BuyVitalityAndGoldPanel::cookie1Minus);
  t.Method("cookie2Minus", &BuyVitalityAndGoldPanel::cookie2Minus);
  t.Method("GoldComfirmbtn", &BuyVitalityAndGoldPanel::GoldComfirmbtn);
}
