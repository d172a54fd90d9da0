// fishing: chapter 1's fishing space from the stage map, one round played (hooked, reeled in) and its catch
// shown as the stand-in measured it, then the day's results and the way back to the map.
#include <string>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/text.h"
#include "game/stages/stage_data.h"

namespace varel::client::play {

namespace {

constexpr int kSpace = 1;
// The stand-in's catch of a normal hook: 42 cm of fish 101001, 50 gold.
constexpr const char* kLength = "42<size=26>CM</size>";
constexpr const char* kGold = "+50";

}  // namespace

Walk Fishing() {
  Walk walk{"fishing", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/Battle"));
  s.push_back(WaitForShown("StageMapView:"));
  s.push_back(TapMiniGameNode(game::StageMapNodeState::Fish, kSpace));
  s.push_back(Tap("FishingView:FishPreparePanel/StartBtn", 60));
  // The bite comes within three seconds; the hook must be set within the next three.
  s.push_back(Tap("FishingView:FishGamePanel/SetHookPanel/NormalSetHookBtn"));
  // Each press of the reel winds the line in; the fish only gets away from a reel left alone.
  s.push_back(Play("reeling the fish in to its catch", [](Hand& hand) {
    if (Shown("FishingView:FishGotPanel")) return Outcome::Done();
    if (engine::GameObject* reel = Shown("FishingView:FishGamePanel/ReelInPanel/ReelInBtn"))
      return KeepGoing(hand.Tap(reel));
    return Outcome::Pending("the reel is not shown");
  }));
  s.push_back(WaitFor(std::string("the catch of ") + kLength, [] {
    return TextAt("FishingView:FishGotPanel/NormalGroup/FishLengthText") == kLength;
  }));
  s.push_back(Tap("FishingView:FishGotPanel/CloseBtn"));
  s.push_back(Tap("FishingView:FishPreparePanel/BackBtn"));
  s.push_back(Check("the catch with its gold on the results", []() -> std::optional<std::string> {
    engine::GameObject* list = Shown("FishingView:FishResultPanel/Content");
    if (!list) return "no results";
    int rows = 0;
    std::string gold;
    for (int i = 0; i < list->transform()->childCount(); ++i) {
      engine::Transform* row = list->transform()->GetChild(i);
      if (!row->gameObject()->activeInHierarchy()) continue;
      ++rows;
      engine::Transform* text = row->Find("GoldText");
      if (auto* label = text ? text->gameObject()->GetComponent<engine::Text>() : nullptr) gold = label->text();
    }
    if (rows != 1) return std::to_string(rows) + " rows";
    if (gold != kGold) return "gold " + gold;
    return std::nullopt;
  }));
  s.push_back(Tap("FishingView:FishResultPanel/ConfirmBtn"));
  s.push_back(Tap("StageMapView:Top/BtnBack", 60));
  return walk;
}

}  // namespace varel::client::play
