// gacha: pool 1's single draw and ten-draw from the gacha screen, each with the missing tickets bought on the
// draw's dialog, the dial turned, the cards skipped to the summary; the summary's cards and the tickets
// left as the stand-in counted them.
#include <fmt/format.h>

#include <memory>
#include <string>

#include "apps/varel/play/walks.h"
#include "apps/varel/play/way_home.h"
#include "config/texts.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "frame/items/equip_item.h"
#include "frame/view/view_mgr.h"
#include "game/gacha/gacha_progress.h"
#include "game/gacha/gacha_view.h"
#include "game/items/inventory_service.h"

namespace varel::client::play {

namespace {

constexpr const char* kPage = "GachaView:Pages/1";  // pool 1's page, named by its pool
constexpr const char* kPanel = "GachaView:GachaProgress(Clone)";
constexpr int kPiece = 30101;     // the stand-in's drawn piece
constexpr int kPieceName = 3002;  // its name

std::string PagePart(const char* part) { return std::string(kPage) + "/" + part; }
std::string PanelPart(const char* part) { return std::string(kPanel) + "/" + part; }

// The draw's dialog, when the tickets held are too few, confirmed: the missing tickets bought for diamonds.
Step ConfirmTheTicketsIfAsked() {
  auto seen = std::make_shared<bool>(false);
  return Play("the draw's ticket dialog confirmed, if asked", [seen](Hand& hand) {
    if (DialTurn::Shown()) return Outcome::Done();
    engine::GameObject* confirm = Shown("GachaView:PopUps/Dialog/Confirm");
    if (!confirm) {
      *seen = false;
      return Outcome::Pending("neither the dial nor the dialog is shown");
    }
    if (!*seen) {
      *seen = true;
      return Outcome::Pending();
    }
    *seen = false;
    return KeepGoing(hand.Tap(confirm));
  });
}

// The dial's needle dragged round with a finger from its rest, up past a full turn, until the draw starts.
Step TurnTheDial() {
  auto turn = std::make_shared<DialTurn>();
  return Poll("the dial turned", [turn] { return turn->Frame(); });
}

// One draw from its button to the summary: `cards` shown, each piece 30101, the first new when `*firstNew`
// (the account held none before); the summary's ticket count and the page's, after the summary is closed,
// both `left`.
std::vector<Step> Draw(const char* button, int cards, int left, std::shared_ptr<bool> firstNew) {
  std::vector<Step> s;
  s.push_back(Tap(PagePart(button)));
  s.push_back(ConfirmTheTicketsIfAsked());
  s.push_back(TurnTheDial());
  // A player skips the cards once the skip shows.
  s.push_back(Play("the cards skipped to the summary", [](Hand& hand) {
    if (Shown(PanelPart("GachaResult"))) return Outcome::Done();
    if (engine::GameObject* skip = Shown(PanelPart("SkipAll"))) return KeepGoing(hand.Tap(skip));
    return Outcome::Pending("the skip is not shown");
  }, 60));
  s.push_back(WaitFor(fmt::format("{} card(s) of piece 30101 on the summary, {} ticket(s) left", cards, left), [cards, left] {
    const std::string row = PanelPart(cards > 1 ? "GachaResult/TenGacha" : "GachaResult/OneGacha");
    for (int i = 0; i < cards; ++i) {
      const std::string name = TextAt(fmt::format("{}/{}/Name", row, i));
      if (name.empty() || name != game::TextById(kPieceName)) return false;
    }
    return TextAt(PanelPart("GachaResult/Ticket/Text")) == std::to_string(left);
  }));
  // The first summary raises the gacha's tutorial.
  s.push_back(TutorialTappedThrough(6));
  s.push_back(Check("only the first card new, if the piece is new", [cards, firstNew]() -> std::optional<std::string> {
    const std::string row = PanelPart(cards > 1 ? "GachaResult/TenGacha" : "GachaResult/OneGacha");
    // The ten-card row is laid out last card first.
    for (int i = 0; i < cards; ++i) {
      const bool isNew = Shown(fmt::format("{}/{}/new", row, i)) != nullptr;
      if (isNew != (*firstNew && i == cards - 1)) return fmt::format("card {} {}", i, isNew ? "new" : "not new");
    }
    return std::nullopt;
  }));
  // Character 1 wears nothing in the piece's slot: once the summary is up the piece is offered to put on at
  // once, which the player declines.
  Then(s, PutOnOfferDeclined(kPiece, "piece 30101"));
  s.push_back(Tap(PanelPart("GachaResult/Close")));
  s.push_back(WaitFor(fmt::format("{} ticket(s) on the page", left),
                      [left] { return TextAt(PagePart("Ticket")) == std::to_string(left); }));
  return s;
}

// The pools' pages lie side by side, one on the screen; a swipe to the left brings the next one in.
Step SwipeToPoolOne() {
  return Play("pool 1's page swiped in", [](Hand& hand) {
    auto* view = game::ViewMgr::GetView<game::GachaView>();
    game::GachaPage* main = view ? view->MainPage() : nullptr;
    if (!main) return Outcome::Pending("no page is shown");
    if (main->gameObject()->name() == "1") {
      std::string why = WhyNotReached(Shown(PagePart("GachaBtn_1")));
      return why.empty() ? Outcome::Done() : Outcome::Pending("the page is coming in: " + why);
    }
    if (hand.Completed() >= 4) return Outcome::Failed("four swipes did not bring pool 1's page in");
    return KeepGoing(hand.Drag(main->gameObject(), {-600, 0}, 8));
  });
}

}  // namespace

Walk Gacha() {
  Walk walk{"gacha", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/gacha"));
  // The account holds no tickets: each draw buys the missing ones on its dialog and spends them. The single
  // draw's piece is new to an account that never drew it; none of the ten-draw's is.
  auto firstNew = std::make_shared<bool>(false);
  s.push_back(Check("piece 30101 held or not", [firstNew]() -> std::optional<std::string> {
    const auto* held = game::InventoryService::EquipItemInventory.Find(kPiece);
    *firstNew = !held || !*held || (*held)->amount < 1;
    return std::nullopt;
  }));
  s.push_back(SwipeToPoolOne());
  s.push_back(WaitFor("no tickets on pool 1's page", [] { return TextAt(PagePart("Ticket")) == "0"; }));
  Then(s, Draw("GachaBtn_1", 1, 0, firstNew));
  Then(s, Draw("GachaBtn_10", 10, 0, std::make_shared<bool>(false)));
  s.push_back(Tap("GachaView:Top/Back"));
  return walk;
}

}  // namespace varel::client::play
