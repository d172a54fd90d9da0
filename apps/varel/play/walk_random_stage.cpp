// random-stage: the fight the server offers on chapter 1's map, accepted on its tip, won from its pre-battle
// screen, and gone from the map once the server withdraws it.
#include <optional>
#include <string>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/stages/maps/stage_map_node_view.h"
#include "game/stages/stage_data.h"

namespace varel::client::play {

namespace {

constexpr int kOffer = 1;  // the login's offer on chapter 1, place 1

engine::GameObject* OfferNode() {
  return FindUnder("StageMapView:", [](engine::GameObject* object) -> engine::GameObject* {
    auto* node = object->GetComponent<game::ui::StageMapNodeView>();
    if (node && node->model && node->model->state == game::StageMapNodeState::RandomStage &&
        node->model->funcId == kOffer && node->btnEnter && node->gameObject()->activeInHierarchy())
      return node->btnEnter->gameObject();
    return nullptr;
  });
}

}  // namespace

Walk RandomStage() {
  Walk walk{"random-stage", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/Battle"));
  s.push_back(WaitForShown("StageMapView:"));
  s.push_back(TapAt("the map's node of the offered fight", OfferNode));
  s.push_back(WaitFor("the offer's tip naming its fight",
                      [] { return TextAt("RandomStage:NewTip/NewTip/Name/Name") == "林间伏击"; }));
  s.push_back(Tap("RandomStage:NewTip/NewTip/BtnAccept"));
  // The server's acceptance goes on into the fight's pre-battle screen.
  s.push_back(Tap("UIPreBattle:UIBottom/BtnStart"));
  Then(s, WinTheBattle());
  s.push_back(WaitForShown("StageMapView:", 60));
  s.push_back(WaitFor("the withdrawn offer gone from the map", [] { return OfferNode() == nullptr; }));
  s.push_back(Tap("StageMapView:Top/BtnBack"));
  return walk;
}

}  // namespace varel::client::play
