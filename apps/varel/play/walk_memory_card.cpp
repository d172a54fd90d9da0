// memory-card: the player's own card 1 raised a level with the experience items the tables say it takes, then
// worn in the open slot with its first option: from the slot's card choice on an account whose slot is empty
// (the card is set into it), from the slot's own panel on one whose slot holds the card already. The slot
// shows the card and the totals its option at the new level.
#include <algorithm>
#include <map>
#include <memory>

#include "apps/varel/play/walks.h"
#include "config/level_walk.h"
#include "config/tables/item_tables.h"
#include "config/tables/memory_power_tables.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/characters/memory_force_service.h"
#include "game/characters/memory_force_view.h"

namespace varel::client::play {

namespace {

constexpr int kCard = 1;
constexpr int kExpItem = 104001;  // the level-up's first item
constexpr int kRole = 1, kPosition = 1;
const std::string kView = "MemoryForceView:";
const std::string kSlot = kView + "Slots/Role1/Slot1";
const std::string kChoice = kView + "MemorySelectPanel/Window/";
const std::string kWorn = kView + "MemoryUnloadOrUpgradePanel/Window/";
const std::string kLevelUp = kView + "MFUpgradePanel/LevelUp/Window/";
const std::string kItem = kLevelUp + "Items/Item1/";

// The first row of the role's totals: the open slot's own 20 of attribute 1, and the card's first option
// (100 of it) times its level's factor in the sample level table once the card is worn.
const std::map<int, std::string> kTotalWorn = {{2, "+140"}, {3, "+170"}, {4, "+200"}, {5, "+230"},
                                               {6, "+270"}, {7, "+310"}, {8, "+360"}, {9, "+410"}, {10, "+470"}};
constexpr const char* kTotalEmpty = "+20";

struct Card {
  int level = 0, exp = 0;
  int next = 0;  // the level a step up, held to the int's range
  bool worn = false;  // in the open slot when the walk began
  int items = 0, stock = 0;
};

std::shared_ptr<game::MemoryForce> Held() {
  auto service = game::MemoryForceService::gi();
  auto* card = service ? service->MemoryForceDic.Find(kCard) : nullptr;
  return card ? *card : nullptr;
}

int InSlot() {
  auto service = game::MemoryForceService::gi();
  auto* slots = service ? service->RoleMemoryForceSlots.Find(kRole) : nullptr;
  auto* slot = slots ? slots->Find(kPosition) : nullptr;
  return slot && *slot ? (*slot)->selectMemoryForceID : 0;
}

// The items of the first experience item that take the card from experience `exp` to `level`: each level below
// it needs its row's experience times the card's cost ratio, floored; one pass over the level table.
int ItemsTo(int level, int exp) {
  auto cards = game::MemoryPowerDB::gi();
  auto levels = game::MemoryPowerLeverInfoDB::gi();
  auto items = game::ItemDB::gi();
  auto card = cards ? cards->GetDataById(kCard) : nullptr;
  auto item = items ? items->GetDataById(kExpItem) : nullptr;
  const float ratio = card ? card->CostRatio : 0.0f;
  const int64_t need =
      card && levels ? game::level_walk::NeedBefore(
                           levels->GetAllData(), level, [](const auto& row) { return row.Id; },
                           [ratio](const auto& row) { return engine::mathf::FloorToInt(ratio * static_cast<float>(row.Exp)); })
                     : 0;
  return game::level_walk::ItemsFor(need - exp, item ? item->Parm1 : 0);
}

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

std::string FirstTotal() {
  engine::GameObject* totals = Shown(kView + "Totals/Content");
  if (!totals || totals->transform()->childCount() == 0) return {};
  engine::Transform* num = totals->transform()->GetChild(0)->Find("Num");
  auto* text = num ? num->gameObject()->GetComponent<engine::Text>() : nullptr;
  return text ? text->text() : std::string();
}

std::string TotalWorn(int level) {
  auto it = kTotalWorn.find(level);
  return it == kTotalWorn.end() ? std::string() : it->second;
}

// The open slot's choice with the card at `level` picked and its first option chosen.
std::vector<Step> PickTheCard(std::function<int()> level) {
  std::vector<Step> s;
  s.push_back(Tap(kSlot));
  s.push_back(TapAt("card 1 in the choice", [level]() -> engine::GameObject* {
    auto* card = CardInChoice();
    return card && card->LvlText && card->LvlText->text() == "lv. " + std::to_string(level()) ? card->gameObject()
                                                                                               : nullptr;
  }));
  s.push_back(Tap(kChoice + "Selecting/Option1"));
  return s;
}

// The level-up panel, open on the card: the items for the next level chosen one at a time, the card raised.
std::vector<Step> RaiseTheCard(std::shared_ptr<Card> c) {
  std::vector<Step> s;
  s.push_back(WaitFor("the card's level-up at its level, enough items in stock", [c] {
    c->items = ItemsTo(c->next, c->exp);
    c->stock = NumberAt(kItem + "Count");
    return TextAt(kLevelUp + "OriginLevel") == std::to_string(c->level) && c->items >= 1 && c->stock >= c->items;
  }));
  s.push_back(ChooseItems("the items for the next level chosen", kLevelUp + "Items/Item1", [c] { return c->stock; },
                          [c] { return c->items; }));
  s.push_back(WaitFor("the projection a level up", [c] { return TextAt(kLevelUp + "TargetLevel") == std::to_string(c->next); }));
  s.push_back(Tap(kLevelUp + "Upgrade"));
  s.push_back(WaitFor("the card a level up", [c] {
    auto held = Held();
    return held && held->lvl == c->next && TextAt(kLevelUp + "OriginLevel") == std::to_string(c->next);
  }, 60));
  s.push_back(Tap(kView + "MFUpgradePanel/Close"));
  return s;
}

}  // namespace

Walk MemoryCard() {
  auto c = std::make_shared<Card>();
  Walk walk{"memory-card", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/character"));
  s.push_back(Tap("CharacterView:SelectPanel/FemaleCoverHandle/FemaleCover"));
  s.push_back(Tap("CharacterView:FemalePanel/MemoryForce"));
  s.push_back(WaitFor("the open slot as the account has it, the totals with it", [c] {
    auto held = Held();
    if (!held) return false;
    c->level = held->lvl;
    c->next = game::level_walk::Plus(c->level, 1);
    c->exp = held->EXP;
    c->worn = InSlot() == kCard;
    return c->worn ? Shown(kSlot + "/Selected") && FirstTotal() == TotalWorn(c->level)
                   : Shown(kSlot + "/Empty") && FirstTotal() == kTotalEmpty;
  }));
  // An empty slot: the card raised from the choice, then set into the slot.
  ThenIf(s, [c] { return !c->worn; }, [c] {
    std::vector<Step> more = PickTheCard([c] { return c->level; });
    more.push_back(Tap(kChoice + "Upgrade"));
    Then(more, RaiseTheCard(c));
    Then(more, PickTheCard([c] { return c->next; }));
    more.push_back(Tap(kChoice + "Confirm"));
    return more;
  }());
  // The card worn already: raised from the slot's own panel, which is closed after.
  ThenIf(s, [c] { return c->worn; }, [c] {
    std::vector<Step> more;
    more.push_back(Tap(kSlot));
    more.push_back(WaitFor("the slot's panel on the card at its level",
                           [c] { return TextAt(kWorn + "Level") == "Lv." + std::to_string(c->level); }));
    more.push_back(Tap(kWorn + "Upgrade"));
    Then(more, RaiseTheCard(c));
    more.push_back(Play("the slot's panel closed", [](Hand& hand) {
      if (engine::GameObject* close = Shown(kWorn + "Close")) return KeepGoing(hand.Tap(close));
      return Outcome::Done();
    }));
    return more;
  }());
  s.push_back(WaitFor("the card in the slot, the totals with its option at the new level", [c] {
    return InSlot() == kCard && Shown(kSlot + "/Selected") && !Shown(kSlot + "/Empty") &&
           !Shown(kView + "MemorySelectPanel") && FirstTotal() == TotalWorn(c->next);
  }));
  s.push_back(Tap(kView + "Back"));
  s.push_back(Tap("CharacterView:FemalePanel/BackToSelect"));
  s.push_back(Tap("CharacterView:SelectPanel/Back"));
  return walk;
}

}  // namespace varel::client::play
