// recharge: the first-recharge offer from the home screen, its top-up of product 1 through the development
// purchase proxy (the stand-in's payment test mode), the delivered diamonds on the reward panel and the home
// screen, product 1's double spent, then the offer's reward claimed and the offer gone.
#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"

namespace varel::client::play {

namespace {

constexpr const char* kOffer = "MainView:Canvas/Panel/UI/TopRightBtns/FirstRecharge";
constexpr const char* kDiamonds = "MainVitalityView:morecrystal/Text";
constexpr const char* kCell = "PurchaseView:panel/Content/cell1";  // product 1: 60 diamonds, doubled
constexpr int kDelivered = 120;

int Number(const std::string& text) {
  try {
    return text.empty() ? -1 : std::stoi(text);
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace

Walk Recharge() {
  auto before = std::make_shared<int>(-1);
  Walk walk{"recharge", {}};
  auto& s = walk.steps;
  s.push_back(WaitFor("the diamonds on the home screen", [before] {
    *before = Number(TextAt(kDiamonds));
    return *before >= 0;
  }));
  s.push_back(Tap(kOffer));
  s.push_back(WaitForShown("FirstRechargeView:panel/collectBtn/recharge"));
  s.push_back(Tap("FirstRechargeView:panel/collectBtn"));
  s.push_back(Check("product 1 doubled", []() -> std::optional<std::string> {
    if (!Shown(std::string(kCell) + "/double")) return "no double on product 1";
    return std::nullopt;
  }));
  s.push_back(Tap(kCell));
  s.push_back(Tap("PurchaseView:popup/yes"));
  Then(s, RewardsTaken(fmt::format("the delivered {} diamonds", kDelivered), fmt::format("paid-diamond:{}", kDelivered)));
  s.push_back(WaitFor("product 1's double spent", [] { return Shown(kCell) && !Shown(std::string(kCell) + "/double"); }));
  s.push_back(Tap("PurchaseView:panel/close"));
  s.push_back(Tap(kOffer));
  s.push_back(WaitForShown("FirstRechargeView:panel/collectBtn/claim"));
  s.push_back(Tap("FirstRechargeView:panel/collectBtn"));
  Then(s, RewardsTaken("the first recharge's 1000 gold", "gold:1000"));
  s.push_back(WaitFor("the offer gone from the home screen", [] { return Shown("MainView:") && !Shown(kOffer); }));
  // The home screen's count is read as it is shown; the gacha screen's follows the diamonds.
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/gacha"));
  s.push_back(WaitFor(fmt::format("{} diamonds more on the gacha screen", kDelivered),
                      [before] { return Number(TextAt("GachaView:Top/Diamond/Text")) == *before + kDelivered; }));
  s.push_back(Tap("GachaView:Top/Back"));
  s.push_back(WaitFor(fmt::format("{} diamonds more on the home screen", kDelivered),
                      [before] { return Number(TextAt(kDiamonds)) == *before + kDelivered; }));
  return walk;
}

}  // namespace varel::client::play
