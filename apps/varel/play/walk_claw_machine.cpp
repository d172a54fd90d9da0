// claw-machine: the claw machine from the stage map, a ticket bought at the coin slot with the gold of the
// fishing walk's catch, one game played (the claw dropped on a prize the stand-in made catchable as it rides
// under it) and the prizes of the dolls caught shown as the stand-in awarded them.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "apps/varel/play/walks.h"
#include "engine/anim/timeline.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/items/inventory_service.h"
#include "game/minigames/claw_move.h"
#include "game/minigames/jia_wawa_game_controller.h"
#include "game/minigames/jia_wawa_view.h"
#include "game/stages/stage_data.h"

namespace varel::client::play {

namespace {

constexpr int kMachine = 1;
// Wall-clock seconds that hold a whole game at --speed 1: the table's minute and the machine's start and end.
constexpr double kGameSeconds = 90;
// The prizes of the stand-in's catchable dolls as the reward popup shows them: doll 11's outfit piece (one,
// shown without a count), doll 12's five medals.
std::string PrizesOf(const std::vector<int>& caught) {
  std::string shown;
  for (int doll : caught) {
    if (!shown.empty()) shown += ' ';
    shown += doll == 11 ? "31113" : doll == 12 ? "108202:5" : "doll " + std::to_string(doll);
  }
  return shown;
}

game::JiaWawaGameController* Machine() {
  engine::GameObject* shown = Shown("JiaWawaView:");
  auto* view = shown ? shown->GetComponent<game::ui::JiaWawaView>() : nullptr;
  return view ? view->m_JiaWawaGameController.get() : nullptr;
}

// A catchable doll will be under the claw when the claw reaches the bottom: a player's moment to put the
// finger down, ahead of the doll by the way the belt carries it until the tap lands (the finger comes up a
// frame later, and the click is seen the frame after) and while the claw goes down.
bool APrizeComing(const game::JiaWawaGameController& machine) {
  if (!machine.m_clawMove || !machine.DollPrefabList || machine.MoveTimeCost <= 0) return false;
  const float x = machine.m_clawMove->transform()->localPosition().x;
  const float speed = (machine.EndPoint.x - machine.StartPoint.x) / machine.MoveTimeCost;
  const double tap = 2.0 * engine::Time::deltaTime();
  const double down = tap + (machine.ClawDownTimeline ? machine.ClawDownTimeline->duration() : 0);
  for (int i = 0; i < machine.DollPrefabList->childCount(); ++i) {
    engine::Transform* slot = machine.DollPrefabList->GetChild(i);
    auto* doll = slot->gameObject()->GetComponent<game::GameDollPrefab>();
    const float there = slot->localPosition().x + static_cast<float>(speed * down);
    if (!doll || std::fabs(there - x) > machine.CanCatchDist / 2) continue;
    const auto& catchable = machine.canCatchID;
    if (std::find(catchable.begin(), catchable.end(), doll->GetBallID()) != catchable.end()) return true;
  }
  return false;
}

}  // namespace

Walk ClawMachine() {
  Walk walk{"claw-machine", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/Battle"));
  s.push_back(WaitForShown("StageMapView:"));
  s.push_back(TapMiniGameNode(game::StageMapNodeState::ClawMachine, kMachine));
  // The ticket is bought with the gold of the fishing walk's catch.
  s.push_back(Check("no ticket on the machine, and gold for one", []() -> std::optional<std::string> {
    engine::GameObject* shown = Shown("JiaWawaView:");
    auto* view = shown ? shown->GetComponent<game::ui::JiaWawaView>() : nullptr;
    engine::GameObject* tickets = Shown("JiaWawaView:Tickets");
    auto* text = tickets ? tickets->GetComponent<engine::Text>() : nullptr;
    if (!view || !text || text->text() != "0/1") return "tickets " + (text ? text->text() : std::string("not shown"));
    if (game::InventoryService::Gold() < view->TicketPrice)
      return fmt::format("{} gold for a ticket of {}", game::InventoryService::Gold(), view->TicketPrice);
    return std::nullopt;
  }));
  s.push_back(Tap("JiaWawaView:Controls/Ending/ToubiControlPanel/Coin"));
  s.push_back(WaitForShown("JiaWawaView:Confirm/Window/BuyTicket"));
  s.push_back(Tap("JiaWawaView:Confirm/Window/BuyTicket/OK"));
  s.push_back(WaitFor("the game under way", [] {
    auto* machine = Machine();
    return machine && machine->inGame && Shown("JiaWawaView:Controls/Ending/GamingControlPanel/Catch");
  }));
  // The moment lasts about a frame: the button, shown since the game began, is pressed on it. The dealt dolls
  // ride in one by one over the game's minute (the client puts the first one to catch last), so the player
  // watches the whole game, which at --speed 1 outlasts a step's usual time.
  s.push_back(Play("pressing the catch button as a prize comes", [](Hand& hand) {
    auto* machine = Machine();
    if (hand.Completed()) return Outcome::Done();
    if (machine && !machine->InGame()) return Outcome::Failed("the game ended with no prize come under the claw");
    engine::GameObject* catchButton = Shown("JiaWawaView:Controls/Ending/GamingControlPanel/Catch");
    if (!machine || !catchButton || machine->CatchButtonLock || !APrizeComing(*machine))
      return Outcome::Pending("no prize is coming under the claw");
    return KeepGoing(hand.Tap(catchButton));
  }, kGameSeconds));
  auto caught = std::make_shared<std::vector<int>>();
  s.push_back(WaitFor("the prize in the claw", [caught] {
    auto* machine = Machine();
    if (!machine || machine->CatchedIDList.empty()) return false;
    *caught = machine->CatchedIDList;
    return true;
  }));
  // The game runs its minute out; its end reports the catch.
  s.push_back(WaitFor("the game's end", [] { return RewardsShown() != ""; }, kGameSeconds));
  // The server pays the prizes of the dolls caught, and only those.
  s.push_back(Poll("the prizes of the dolls caught shown", [caught] {
    const std::string shown = RewardsShown(), wanted = PrizesOf(*caught);
    if (shown.empty()) return Outcome::Pending("the reward popup is not shown");
    return shown == wanted ? Outcome::Done() : Outcome::Pending("the reward popup shows " + shown + ", not " + wanted);
  }));
  s.push_back(Tap("PopupView:Canvas/RwardPanel/Image (3)"));
  s.push_back(WaitFor("the reward popup closed", [] { return !Shown("PopupView:Canvas/RwardPanel"); }));
  s.push_back(Tap("JiaWawaView:Back"));
  s.push_back(Tap("StageMapView:Top/BtnBack"));
  return walk;
}

}  // namespace varel::client::play
