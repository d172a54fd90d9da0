/*
 * Fills the month-card panel from the configuration tables, the regional price and the sign-in's
 * card state, and passes the purchase on. Refresh has to run first: it finds Content and keeps it
 * in monthCardRoot, without which SetMonthCardDate does nothing. Refresh may be repeated, since it
 * rewrites the texts and replaces the button's listener.
 */
#include "config/config_joins.h"
#include "game/recharge/month_card.h"

#include <charconv>

#include "config/tables/recharge_tables.h"
#include "config/tables/reward_tables.h"
#include "config/texts.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/recharge_parts.h"
#include "game/recharge/versions_control.h"

ENGINE_REGISTER(varel::game::MonthCard, engine::Component) {
  t.Method("Refresh", &varel::game::MonthCard::Refresh);
  t.Method("BuyMonthCard", &varel::game::MonthCard::BuyMonthCard);
}

namespace varel::game {

namespace {

using recharge::Part;
using recharge::Write;

// The sign-in's card, as the stage rows and the gift bags read it.
ConfigJoins::MonthCardState Card() {
  // The join is a function that may not be set; a default state then stands in for the card.
  const auto& card = ConfigJoins::Get().monthCard;
  return card ? card() : ConfigJoins::MonthCardState{};
}

// The daily diamonds: constant "MonthCardDailyReward" names a drop group (before any "_"), whose DropId
// names the drop whose MinNum is shown; a broken link is logged and shows nothing.
std::string DailyDiamonds() {
  auto constant = recharge::ConstantRow("MonthCardDailyReward");
  int groupId = 0, dropId = 0;
  // A ValueStr of "31_2" gives group 31; if that group's DropId is "408", the MinNum of drop 408
  // is shown.
  if (!constant || !recharge::ParseInt(engine::Split(constant->ValueStr, '_').front(), groupId)) {
    engine::console::Error("MonthCard: constant MonthCardDailyReward names no drop group");
    return {};
  }
  auto groups = DropGroupDB::gi();
  auto group = groups ? groups->GetDataById(groupId) : nullptr;
  auto drops = DropDB::gi();
  auto drop = group && drops && recharge::ParseInt(group->DropId, dropId) ? drops->GetDataById(dropId) : nullptr;
  if (!drop) {
    engine::console::Error("MonthCard: drop group " + std::to_string(groupId) + " leads to no drop");
    return {};
  }
  return std::to_string(drop->MinNum);
}

std::string ConstantValueText(const char* id) {
  auto row = recharge::ConstantRow(id);
  // A missing constant is logged and still shows "+0", so the rest of the panel is filled.
  if (!row) engine::console::Error(std::string("MonthCard: no constant ") + id);
  return "+" + std::to_string(row ? row->Value : 0);
}

}  // namespace

// Minutes and seconds are left out: an end at 18:45 shows hour 18.
std::string MonthCard::DateText(int64_t seconds) {
  const DateTime time = Utils::ConvertIntDateTime(static_cast<double>(seconds));
  return std::to_string(time.Year()) + TextById(2242) + recharge::TwoDigits(time.Month()) + TextById(2243) +
         recharge::TwoDigits(time.Day()) + TextById(2244) + recharge::TwoDigits(time.Hour()) + TextById(2371);
}

void MonthCard::Refresh() {
  monthCardRoot = Part(transform(), "Content");
  engine::Transform* root = monthCardRoot ? monthCardRoot->transform() : nullptr;
  if (!root) {
    engine::console::Error("MonthCard: no Content");
    return;
  }
  auto recharges = RechargeDB::gi();
  // Without this row the first-buy and price texts keep what they had, and the remaining parts are
  // still written.
  auto offer = recharges ? recharges->GetDataByProperty("RechargeType", 2) : nullptr;
  if (offer) {
    Write(Part(root, "firstBuyDiamond"), std::to_string(offer->Diamond));
    Write(Part(root, "Price"), engine::FormatNumber(VersionsControl::GetPrice(offer->Id)));
  } else {
    engine::console::Error("MonthCard: no Recharge row of RechargeType 2");
  }
  Write(Part(root, "Price/symbol"), VersionsControl::GetPriceSymbol());
  Write(Part(root, "statics/Text_Buy"), TextById(Card().has ? 2369 : 2370));
  Write(Part(root, "monthlyDiamond"), DailyDiamonds());
  Write(Part(root, "statics/panel_2/Text3_1"), ConstantValueText("MonthCardExtraVitality"));
  Write(Part(root, "statics/panel_2/Text3_2"), ConstantValueText("MonthCardExtraHardStageNum"));
  Write(Part(root, "statics/panel_2/Text3_3"), ConstantValueText("MonthCardExtraDailyStageNum"));
  SetMonthCardDate();
  if (auto* buy = recharge::PartOf<engine::Button>(root, "ButtonBuy")) {
    // Refresh can run many times on the same button; without this, one press after three refreshes
    // would start three purchases.
    buy->onClick.RemoveAllListeners();
    engine::Ref<MonthCard> self(this);
    buy->onClick.AddListener(CallBack<>([self] {
      if (self) self->BuyMonthCard();
    }));
  }
}

void MonthCard::SetMonthCardDate() {
  if (!monthCardRoot) return;
  engine::Transform* root = monthCardRoot->transform();
  // An endDate of -1 means there is no date to show: the line and its caption are hidden together.
  // Any other value, 0 included, is shown as a date.
  const int64_t end = Card().endDate;
  engine::GameObject* line = Part(root, "endLine");
  if (end != -1) Write(line, DateText(end));
  recharge::Show(line, end != -1);
  recharge::Show(Part(root, "statics/endLineText"), end != -1);
}

void MonthCard::BuyMonthCard() {
  // The price on the panel comes from the row of RechargeType 2, while the purchase uses this
  // constant, so the two must stand for the same offer.
  if (auto hub = QiafanService::gi()) hub->BuyWithMoney(kMonthCardRecharge);
}

}  // namespace varel::game
