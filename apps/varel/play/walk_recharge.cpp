// recharge: the first-recharge offer from the home screen, its top-up of product 1 through the development
// purchase proxy (the stand-in's payment test mode), the delivered diamonds on the reward panel and the home
// screen, product 1's double spent, then the offer's award (the one its cells show) claimed and the offer
// gone. A returning player, whose first recharge and award are behind her, finds no offer: she tops up
// product 1 from the home screen's diamonds, without its double, and gets its diamonds alone. Then the
// month card is bought from the sign-in board's card page: its diamonds delivered, and, on the page opened
// again, the card renewable and running a month from the purchase, or, for a returning player whose card
// still runs, a month past its old end.
#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "apps/varel/play/walks.h"
#include "config/level_walk.h"
#include "engine/object/game_object.h"
#include "game/notices/bulletin_sign_service.h"

namespace varel::client::play {

namespace {

constexpr const char* kOffer = "MainView:Canvas/Panel/UI/TopRightBtns/FirstRecharge";
constexpr const char* kDiamonds = "MainVitalityView:morecrystal/Text";
constexpr const char* kCell = "PurchaseView:panel/Content/cell1";  // product 1: 60 diamonds
constexpr const char* kAward = "FirstRechargeView:panel/rewards/";
constexpr int kDoubled = 120, kPlain = 60;  // product 1 on its first purchase and after it
const std::string kCard = "BulletinSignView:MonthCard/Content/";
constexpr int kCardDiamonds = 300;  // the month card's Recharge row
constexpr int64_t kCardSeconds = 30 * 86400;

int64_t CardEnd() {
  auto signIn = game::BulletinSignService::gi();
  return signIn ? signIn->monthcardEndDate : -2;
}

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int Number(const std::string& text) {
  try {
    return text.empty() ? -1 : std::stoi(text);
  } catch (const std::exception&) {
    return -1;
  }
}

// Product 1 bought from the open purchase screen: the diamonds its cell shows, and no other, delivered.
std::vector<Step> BuyProductOne(int delivered, bool doubled) {
  std::vector<Step> s;
  s.push_back(WaitFor(fmt::format("product 1 {} for {} diamonds", doubled ? "doubled" : "without its double", delivered),
                      [delivered, doubled] {
                        return Shown(kCell) && (Shown(std::string(kCell) + "/double") != nullptr) == doubled &&
                               Number(TextAt(std::string(kCell) + "/top/diamond")) == delivered;
                      }));
  s.push_back(Tap(kCell));
  s.push_back(Tap("PurchaseView:popup/yes"));
  Then(s, RewardsTaken(fmt::format("the delivered {} diamonds", delivered), fmt::format("paid-diamond:{}", delivered)));
  s.push_back(WaitFor("product 1's double spent", [] { return Shown(kCell) && !Shown(std::string(kCell) + "/double"); }));
  s.push_back(Tap("PurchaseView:panel/close"));
  return s;
}

}  // namespace

Walk Recharge() {
  auto before = std::make_shared<int>(-1);
  auto open = std::make_shared<bool>(false);  // the first-recharge offer still open
  Walk walk{"recharge", {}};
  auto& s = walk.steps;
  s.push_back(WaitFor("the diamonds on the home screen", [before, open] {
    *before = Number(TextAt(kDiamonds));
    *open = Shown(kOffer) != nullptr;
    return *before >= 0 && !NotAtHome();
  }));
  std::vector<Step> first;
  first.push_back(Tap(kOffer));
  first.push_back(WaitForShown("FirstRechargeView:panel/collectBtn/recharge"));
  first.push_back(Tap("FirstRechargeView:panel/collectBtn"));
  Then(first, BuyProductOne(kDoubled, true));
  first.push_back(Tap(kOffer));
  first.push_back(WaitForShown("FirstRechargeView:panel/collectBtn/claim"));
  first.push_back(Check("the offer's award: 1000 gold, in one cell", []() -> std::optional<std::string> {
    if (!Shown(std::string(kAward) + "cell0") || Shown(std::string(kAward) + "cell1"))
      return "the offer does not show one award cell";
    if (TextAt(std::string(kAward) + "cell0/Amount") != "1000")
      return "the award cell shows '" + TextAt(std::string(kAward) + "cell0/Amount") + "'";
    return std::nullopt;
  }));
  first.push_back(Tap("FirstRechargeView:panel/collectBtn"));
  Then(first, RewardsTaken("the first recharge's 1000 gold", "gold:1000"));
  ThenIf(s, [open] { return *open; }, std::move(first));
  std::vector<Step> again;
  again.push_back(Tap("MainVitalityView:morecrystal"));
  Then(again, BuyProductOne(kPlain, false));
  ThenIf(s, [open] { return !*open; }, std::move(again));
  s.push_back(WaitFor("the home screen without the first-recharge offer", [] { return Shown("MainView:") && !Shown(kOffer); }));
  // The card's end as the sign-in state had it before the purchase (-1: none), the time of the purchase and
  // the end line shown then.
  auto end = std::make_shared<int64_t>(-1);
  auto bought = std::make_shared<int64_t>(0);
  auto endLine = std::make_shared<std::string>();
  s.push_back(Tap("MainView:Canvas/Panel/UI/TopRightBtns/Announcement"));
  s.push_back(Tap("BulletinSignView:Tabs/Port/Content/4/Tgl"));
  s.push_back(WaitFor(fmt::format("the month card's page: {} diamonds, bought or renewed as the card runs", kCardDiamonds),
                      [end, bought, endLine] {
                        *end = CardEnd();
                        *bought = Now();
                        *endLine = Shown(kCard + "endLine") ? TextAt(kCard + "endLine") : "";
                        const bool running = *end > *bought;
                        return Shown(kCard + "ButtonBuy") && Number(TextAt(kCard + "firstBuyDiamond")) == kCardDiamonds &&
                               TextAt(kCard + "statics/Text_Buy") == (running ? "续费月卡" : "购买月卡") &&
                               endLine->empty() == (*end == -1);
                      }));
  s.push_back(Tap(kCard + "ButtonBuy"));
  Then(s, RewardsTaken(fmt::format("the month card's {} diamonds", kCardDiamonds), fmt::format("paid-diamond:{}", kCardDiamonds)));
  // The card's new state closes the board, as all new sign-in data does; it is opened again on the card.
  s.push_back(Play("the sign-in board open on the card's page again", [](Hand& hand) {
    if (Shown(kCard + "ButtonBuy") && TextAt(kCard + "statics/Text_Buy") == "续费月卡") return Outcome::Done();
    if (engine::GameObject* tab = Shown("BulletinSignView:Tabs/Port/Content/4/Tgl")) return KeepGoing(hand.Tap(tab));
    if (engine::GameObject* board = Shown("MainView:Canvas/Panel/UI/TopRightBtns/Announcement"); board && !Shown("BulletinSignView:"))
      return KeepGoing(hand.Tap(board));
    return Outcome::Pending("neither the board's card page nor the home screen's board button is shown");
  }));
  s.push_back(Poll("the card running a month more, its end line moved", [end, bought, endLine] {
    const int64_t now = CardEnd();
    // A card still running goes on from its end; otherwise the month starts at the purchase.
    using game::level_walk::Plus;
    const bool moved = *end > *bought ? now == Plus(*end, kCardSeconds)
                                      : now >= Plus(*bought, kCardSeconds) && now <= Plus(Now(), kCardSeconds);
    if (!moved) return Outcome::Pending(fmt::format("the card ends at {}, it ended at {} before the purchase at {}", now, *end, *bought));
    const std::string line = Shown(kCard + "endLine") ? TextAt(kCard + "endLine") : "";
    if (line.empty() || line == *endLine)
      return Outcome::Pending("the end line shows '" + line + "', as before the purchase");
    return Outcome::Done();
  }));
  s.push_back(Play("the sign-in board closed", [](Hand& hand) {
    if (!Shown("BulletinSignView:")) return Outcome::Done();
    if (engine::GameObject* mask = Shown("BulletinSignView:Mask")) return KeepGoing(hand.Tap(mask));
    return Outcome::Pending("the board's mask is not shown");
  }));
  // The home screen's count is read as it is shown; the gacha screen's follows the diamonds.
  auto delivered = [open] { return (*open ? kDoubled : kPlain) + kCardDiamonds; };
  // Held to the int range as the client holds the count: a server's INT_MAX stays INT_MAX, never wraps.
  auto after = [before, delivered] { return game::level_walk::Plus(*before, delivered()); };
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/gacha"));
  s.push_back(WaitFor("the diamonds delivered more on the gacha screen",
                      [after] { return Number(TextAt("GachaView:Top/Diamond/Text")) == after(); }));
  s.push_back(Tap("GachaView:Top/Back"));
  s.push_back(WaitFor("the diamonds delivered more on the home screen",
                      [after] { return Number(TextAt(kDiamonds)) == after(); }));
  return walk;
}

}  // namespace varel::client::play
