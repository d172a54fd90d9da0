// timed-vitality: the home screen's timed-vitality entrance while a period of the day is open: its screen
// offers the period's vitality, which is collected (the account's vitality up by it, the button greyed); a
// returning player in the same period finds it collected. Outside the periods the entrance is hidden. First the
// vitality purchase beside it opens, its count-down to the next point showing minutes and seconds, and its
// diamond tab the vitality a purchase brings.
#include <fmt/format.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "apps/varel/play/walks.h"
#include "config/level_walk.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "game/notices/daily_vitality_service.h"
#include "game/shop/resource_purchase_service.h"

namespace varel::client::play {

namespace {

constexpr const char* kEntrance = "MainView:Canvas/Panel/UI/TopRightBtns/DailyVitality";
const std::string kPurchase = "PopupView:Canvas/BuyVitalityAndGold";
const std::string kVitalityTab = kPurchase + "/Holder/VitalityBelonging";
constexpr int kPeriodVitality = 30;  // the Constant table's DailyVitalityMorning and DailyVitalityAfternoon
constexpr int kBoughtVitality = 100;  // what one purchase with diamonds brings

int PurchasesLeft() {
  auto service = game::ResourcePurchaseService::gi();
  return service ? service->GetCurVitalityCanBuyTimes() : 0;
}

int Collectable() {
  auto service = game::DailyVitalityService::gi();
  return service ? service->GetCurCanReceiveVitality() : -1;
}

bool ButtonGrey() {
  engine::GameObject* shown = Shown("DailyVitalityView:Receive");
  auto* button = shown ? shown->GetComponent<engine::Button>() : nullptr;
  return button && !button->interactable() && TextAt("DailyVitalityView:Amount").empty();
}

}  // namespace

Walk TimedVitality() {
  Walk walk{"timed-vitality", {}};
  auto& s = walk.steps;
  s.push_back(WaitFor("the home screen", [] { return !NotAtHome(); }));
  s.push_back(Tap("MainVitalityView:morevitality"));
  s.push_back(WaitForShown(kPurchase + "/Holder"));
  s.push_back(WaitFor("the purchase's count-down in minutes and seconds", [] {
    const std::string shown = TextAt(kPurchase + "/Holder/VitalityBelonging/CoolDown");
    return std::regex_match(shown, std::regex("[0-9]{2,}:[0-5][0-9]"));
  }));
  // Owning a vitality item opens the item tab; the diamond tab is a tap away.
  ThenIf(s, [] { return Shown(kVitalityTab + "/UseSwitch/toUseDiamondBtn") != nullptr; },
         {Tap(kVitalityTab + "/UseSwitch/toUseDiamondBtn")});
  // Held to the int's range as the client holds a count: a vitality at its top stays there.
  s.push_back(WaitFor(fmt::format("the diamond tab's target: the vitality up by {}, none with no purchase left",
                                  kBoughtVitality),
                      [] {
                        if (!Shown(kVitalityTab + "/useDiamond")) return false;
                        const std::string target = TextAt(kVitalityTab + "/TargetVitality");
                        if (PurchasesLeft() <= 0) return target.empty();
                        return target == std::to_string(game::level_walk::Plus(Vitality(), kBoughtVitality));
                      }));
  s.push_back(Tap(kPurchase + "/Black"));
  s.push_back(WaitFor("the purchase closed", [] { return !Shown(kPurchase); }));
  {
    std::vector<Step> open;
    open.push_back(Tap(kEntrance));
    open.push_back(WaitForShown("DailyVitalityView:Receive"));
    {
      auto before = std::make_shared<int>(-1);
      std::vector<Step> collect;
      collect.push_back(Check("the period's vitality offered", [before]() -> std::optional<std::string> {
        *before = Vitality();
        const std::string shown = TextAt("DailyVitalityView:Amount");
        if (shown != fmt::format("X{}", kPeriodVitality)) return "the screen offers \"" + shown + "\"";
        return std::nullopt;
      }));
      collect.push_back(Tap("DailyVitalityView:Receive"));
      // Held to the int's range as the client holds a count: a vitality at its top stays there.
      collect.push_back(WaitFor(fmt::format("the account's vitality up by {}", kPeriodVitality), [before] {
        return *before >= 0 && Vitality() == game::level_walk::Plus(*before, kPeriodVitality);
      }));
      ThenIf(open, [] { return Collectable() > 0; }, std::move(collect));
    }
    open.push_back(WaitFor("the period's vitality collected: the button greyed, nothing left to collect",
                           [] { return ButtonGrey() && Collectable() == 0; }));
    open.push_back(Tap("DailyVitalityView:Back"));
    open.push_back(WaitFor("back home, the entrance marked empty",
                           [] { return !NotAtHome() && Shown(std::string(kEntrance) + "/NotHave"); }));
    ThenIf(s, [] { return Shown(kEntrance) != nullptr; }, std::move(open));
  }
  s.push_back(Check("the entrance shown exactly while a period is open", []() -> std::optional<std::string> {
    auto service = game::DailyVitalityService::gi();
    const bool ended = service && service->GetCurTimePeriod() == game::OntimeVitUpdateType::OntimeVitTypeEnd;
    if (ended == (Shown(kEntrance) != nullptr)) return std::string(ended ? "shown" : "hidden") + " against the period";
    return std::nullopt;
  }));
  return walk;
}

}  // namespace varel::client::play
