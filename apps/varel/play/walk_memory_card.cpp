// memory-card: the player's own card 1 raised from level 2 to 3 with one experience item from the open slot's
// card choice, then set into that slot with its first option: the slot shows the card, the totals its bonus.
#include <memory>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/characters/memory_force_view.h"

namespace varel::client::play {

namespace {

constexpr int kCard = 1;
const std::string kView = "MemoryForceView:";
const std::string kSlot = kView + "Slots/Role1/Slot1";
const std::string kChoice = kView + "MemorySelectPanel/Window/";
const std::string kLevelUp = kView + "MFUpgradePanel/LevelUp/Window/";
const std::string kItem = kLevelUp + "Items/Item1/";  // 104001, 100 experience each

// The card in the choice's list, once shown.
game::MemoryForceSelectCardPrefab* CardInChoice() {
  game::MemoryForceSelectCardPrefab* found = nullptr;
  FindUnder(kChoice + "Cards/Content", [&](engine::GameObject* object) -> engine::GameObject* {
    auto* card = object->GetComponent<game::MemoryForceSelectCardPrefab>();
    if (card && card->my_mfid == kCard) found = card;
    return found ? object : nullptr;
  });
  return found;
}

// The first row of the role's totals (attribute 1: the open slot's own 20, and the card's option once set).
std::string FirstTotal() {
  engine::GameObject* totals = Shown(kView + "Totals/Content");
  if (!totals || totals->transform()->childCount() == 0) return {};
  engine::Transform* num = totals->transform()->GetChild(0)->Find("Num");
  auto* text = num ? num->gameObject()->GetComponent<engine::Text>() : nullptr;
  return text ? text->text() : std::string();
}

// The open slot's choice with card 1 at `level` picked and its first option chosen.
std::vector<Step> PickTheCard(int level) {
  std::vector<Step> s;
  s.push_back(Tap(kSlot));
  s.push_back(TapAt("card 1 in the choice", [level]() -> engine::GameObject* {
    auto* card = CardInChoice();
    return card && card->LvlText && card->LvlText->text() == "lv. " + std::to_string(level) ? card->gameObject()
                                                                                             : nullptr;
  }));
  s.push_back(Tap(kChoice + "Selecting/Option1"));
  return s;
}

}  // namespace

Walk MemoryCard() {
  auto stock = std::make_shared<std::string>();
  Walk walk{"memory-card", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/character"));
  s.push_back(Tap("CharacterView:SelectPanel/FemaleCoverHandle/FemaleCover"));
  s.push_back(Tap("CharacterView:FemalePanel/MemoryForce"));
  s.push_back(WaitFor("the open slot empty, its bonus of 20 in the totals",
                      [] { return Shown(kSlot + "/Empty") && FirstTotal() == "+20"; }));
  Then(s, PickTheCard(2));
  s.push_back(Tap(kChoice + "Upgrade"));
  s.push_back(WaitFor("the card's level-up at level 2", [stock] {
    *stock = TextAt(kItem + "Count");
    return TextAt(kLevelUp + "OriginLevel") == "2" && !stock->empty() && *stock != "0";
  }));
  s.push_back(Tap(kItem));
  s.push_back(WaitFor("the projection at level 3 with one item chosen", [stock] {
    return TextAt(kLevelUp + "TargetLevel") == "3" && TextAt(kItem + "Count") == std::to_string(std::stoi(*stock) - 1);
  }));
  s.push_back(Tap(kLevelUp + "Upgrade"));
  s.push_back(WaitFor("the card at level 3", [] { return TextAt(kLevelUp + "OriginLevel") == "3"; }, 60));
  s.push_back(Tap(kView + "MFUpgradePanel/Close"));
  Then(s, PickTheCard(3));
  s.push_back(Tap(kChoice + "Confirm"));
  // The first option, 100 of attribute 1, at level 3 (times 1.5), on top of the slot's 20.
  s.push_back(WaitFor("the card in the slot, the totals at 170", [] {
    return Shown(kSlot + "/Selected") && !Shown(kSlot + "/Empty") && !Shown(kView + "MemorySelectPanel") &&
           FirstTotal() == "+170";
  }));
  s.push_back(Tap(kView + "Back"));
  s.push_back(Tap("CharacterView:FemalePanel/BackToSelect"));
  s.push_back(Tap("CharacterView:SelectPanel/Back"));
  return walk;
}

}  // namespace varel::client::play
