// workshop: role 1's hair 30102 picked in the wardrobe's battle set and taken to the workshop, levelled up
// from where the account has it to its star's cap with the experience items the tables say that takes, and
// starred up; then a spare copy decomposed from the workshop hall. Each step waits for the stand-in's record
// of the outfit and checks what the screens show of it: the level, the star, the copies left and the
// material returned. Where the account runs short (too few experience items for the cap, too little of the
// star's material or gold) or the piece is at its top star, the walk takes what the screen answers a player:
// the items it has chosen and its "not enough" tip, then the greyed star-up's reason (short of the cap too);
// the decomposition goes on.
#include <algorithm>
#include <memory>
#include <string>

#include "apps/varel/play/walks.h"
#include "config/level_walk.h"
#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/texts.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "frame/items/equip_item.h"
#include "frame/view/view_mgr.h"
#include "game/items/inventory_service.h"
#include "game/items/item_btn.h"
#include "game/wardrobe/clothing_view.h"
#include "game/workshop/star_up.h"
#include "game/workshop/workshop_panels.h"

namespace varel::client::play {

namespace {

constexpr int kOutfit = 30102;     // role 1's hair, copies to spare held
constexpr int kExpItem = 102001;   // the level-up's first item
constexpr int kReturned = 10001;   // what decomposing it gives back
const std::string kLevelUp = "UpgradeView:Panels/UpgradePanel/";

std::shared_ptr<game::EquipItem> Held() {
  const auto* record = game::InventoryService::EquipItemInventory.Find(kOutfit);
  return record ? *record : nullptr;
}

int Material(int id) {
  const int* count = game::InventoryService::MaterialInventory.Find(id);
  return count ? *count : 0;
}

// The star's row of the outfit; null past its top star (asked by value: a missing id is no fault here).
std::shared_ptr<game::EquipExtraAttributeModel> StarRow(int star) {
  auto stars = game::EquipExtraAttributeDB::gi();
  return stars ? stars->GetDataByProperty("Id", game::level_walk::Key(kOutfit, 100, star)) : nullptr;
}

// The level cap of the outfit's star; 0 when the tables hold no row for the star.
int CapAt(int star) {
  auto row = StarRow(star);
  return row ? row->MaxLevel : 0;
}

// Whether the account holds the items the star's row asks for the next star.
bool StarItemsHeld(int star) {
  auto row = StarRow(star);
  if (!row) return false;
  engine::OrderedMap<int, int> items;
  int32_t gold = 0;
  game::ParseWorkshopCost(row->Consume, items, gold);
  for (const auto& [id, count] : items)
    if (Material(id) < count) return false;
  return true;
}

// The gold the star's row asks for the next star.
int StarGold(int star) {
  auto row = StarRow(star);
  engine::OrderedMap<int, int> items;
  int32_t gold = 0;
  if (row) game::ParseWorkshopCost(row->Consume, items, gold);
  return gold;
}

// The items of the first experience item that take experience `exp` (counted from level 1) to `level`: each
// level below it needs its base row's experience times the outfit's ratio, floored; one pass over the table.
int ItemsTo(int level, int exp) {
  auto outfits = game::ItemEquipDB::gi();
  auto bases = game::EquipBaseAttributeDB::gi();
  auto items = game::ItemDB::gi();
  auto outfit = outfits ? outfits->GetDataById(kOutfit) : nullptr;
  auto item = items ? items->GetDataById(kExpItem) : nullptr;
  const float ratio = outfit && outfit->LevelUpCostRatio > 0 ? outfit->LevelUpCostRatio : 1.0f;
  const int64_t need =
      bases ? game::level_walk::NeedBefore(
                  bases->GetAllData(), level, [](const auto& row) { return row.Id; },
                  [ratio](const auto& row) { return engine::mathf::FloorToInt(ratio * static_cast<float>(row.Exp)); })
            : 0;
  return game::level_walk::ItemsFor(need - exp, item ? item->Parm1 : 0);
}

constexpr const char* kTip = "PopupView:Canvas/InfoPanel/Holder/Info";
constexpr int kItemsShort = 84, kLevelShort = 85, kTopStar = 92, kGoldShort = 128;  // the screens' texts

// The info tip showing text `id`, then gone: the tip a greyed button or a short material raises.
std::vector<Step> TipShown(const std::string& what, std::function<int()> id) {
  std::vector<Step> s;
  s.push_back(WaitFor(what, [id] { return Shown(kTip) && TextAt(kTip) == game::TextById(id()); }));
  s.push_back(WaitFor("the tip gone", [] { return !Shown(kTip); }));
  return s;
}

// The list cell of the outfit under `list`.
Step TapTheOutfit(const std::string& list) {
  return TapAt("outfit 30102's cell", [list]() -> engine::GameObject* {
    return FindUnder(list, [](engine::GameObject* object) -> engine::GameObject* {
      auto* cell = object->GetComponent<game::ItemBtn>();
      return cell && cell->_equipItem && cell->_equipItem->id == kOutfit ? object : nullptr;
    });
  });
}

}  // namespace

Walk Workshop() {
  struct Before {
    int level = 0, star = 0, exp = 0, copies = 0, returned = 0;
    int next = 0;  // the star a step up, held to the int's range
    int cap = 0, items = 0, stock = 0;
  };
  auto before = std::make_shared<Before>();
  Walk walk{"workshop", {}};
  auto& s = walk.steps;
  // The wardrobe's battle set: a tapped outfit is the one the workshop opens on.
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/clothing"));
  s.push_back(Play("the wardrobe's battle set", [](Hand& hand) {
    engine::GameObject* shown = game::ViewMgr::GetShownView("ClothingView");
    auto* view = shown ? shown->GetComponent<game::ClothingView>() : nullptr;
    engine::GameObject* mode = Shown("ClothingView:ModeSwitch");
    if (!view || !mode) return Outcome::Pending("the wardrobe's mode switch is not shown");
    if (view->isBattleModeState) return Outcome::Done();
    return KeepGoing(hand.Tap(mode));
  }));
  s.push_back(Tap("ClothingView:ListBar/Overview/Part1"));
  s.push_back(TapTheOutfit("ClothingView:ListBar/ItemBar/List/Port/Content"));
  s.push_back(Tap("ClothingView:BottomRight/ToUpgradeBtn"));
  s.push_back(WaitFor("the workshop on outfit 30102", [before] {
    auto controller = game::UpgradeController::gi();
    auto held = Held();
    if (!Shown("UpgradeView:") || !controller || !controller->m_equipItem || controller->m_equipItem->id != kOutfit ||
        !held)
      return false;
    *before = {held->level, held->star, held->exp, held->amount, 0, game::level_walk::Plus(held->star, 1), CapAt(held->star)};
    return true;
  }));
  // Level-up: the items for its star's cap chosen one at a time, the level the stand-in reached shown.
  s.push_back(Tap("UpgradeView:Tabs/SwitchToUpgradeBtn"));
  s.push_back(WaitFor("the outfit's level-up items in stock", [before] {
    before->items = ItemsTo(before->cap, before->exp);
    before->stock = NumberAt(kLevelUp + "ExpItems/Item1/Count");
    return before->stock >= 0;
  }));
  auto below = [before] { return before->level < before->cap; };
  auto enough = [before] { return before->stock >= before->items; };
  std::vector<Step> grow;
  grow.push_back(ChooseItems("the items for the star's cap chosen", kLevelUp + "ExpItems/Item1",
                             [before] { return before->stock; }, [before] { return before->items; }));
  grow.push_back(Tap(kLevelUp + "Stats/UpgradeBtn"));
  grow.push_back(WaitFor("the outfit at its star's cap", [before] {
    auto held = Held();
    return held && held->level == before->cap;
  }));
  ThenIf(s, [below, enough] { return below() && enough(); }, std::move(grow));
  // Too few for the cap: all of them chosen, the next tap answered "not enough", the level they reach taken.
  std::vector<Step> short_;
  short_.push_back(ChooseItems("every item in stock chosen", kLevelUp + "ExpItems/Item1",
                               [before] { return before->stock; }, [before] { return before->stock; }));
  short_.push_back(Tap(kLevelUp + "ExpItems/Item1"));
  Then(short_, TipShown("the screen's tip: not enough experience items", [] { return kItemsShort; }));
  std::vector<Step> partly;
  partly.push_back(Tap(kLevelUp + "Stats/UpgradeBtn"));
  partly.push_back(WaitFor("the outfit's experience up, short of its star's cap", [before] {
    auto held = Held();
    return held && held->exp > before->exp && held->level < before->cap;
  }));
  ThenIf(short_, [before] { return before->stock > 0; }, std::move(partly));
  ThenIf(s, [below, enough] { return below() && !enough(); }, std::move(short_));
  // Star-up: its star's cap reached, the next star for the star row's material and gold.
  std::vector<Step> stars;
  stars.push_back(Tap("UpgradeView:Tabs/SwitchToStarBtn"));
  // Whether the account can star it up now: at the cap, below the top star, the star's items and gold held.
  auto starable = std::make_shared<bool>(false);
  stars.push_back(WaitFor("the outfit's record after its level-up", [before, starable] {
    auto held = Held();
    if (!held) return false;
    *starable = held->level == before->cap && CapAt(before->next) > 0 && StarItemsHeld(before->star) &&
                game::InventoryService::Gold() >= StarGold(before->star);
    return true;
  }));
  std::vector<Step> star;
  star.push_back(Tap("UpgradeView:Panels/StarUpPanel/StarUpBtn"));
  star.push_back(WaitFor("the outfit a star up, shown on the star panel", [before] {
    auto held = Held();
    if (!held || held->star != before->next ||
        !Shown("UpgradeView:Panels/StarUpPanel/Stats/OriginStars/" + std::to_string(before->next)) ||
        TextAt("UpgradeView:Panels/StarUpPanel/Stats/Level") != std::to_string(held->level))
      return false;
    return true;
  }));
  ThenIf(stars, [starable] { return *starable; }, std::move(star));
  // Greyed: at the top star it says so; else a short material outranks short gold, and either a level short of
  // the cap.
  std::vector<Step> greyed;
  greyed.push_back(Tap("UpgradeView:Panels/StarUpPanel/DisabledStarUpBtn"));
  // The last tip seen, so that a wrong reason that has faded by the time out is still named.
  auto seen = std::make_shared<std::string>();
  greyed.push_back(Poll("the greyed star-up's reason on the screen's tip", [before, seen] {
    auto held = Held();
    if (!held || !Shown(kTip))
      return Outcome::Pending(seen->empty() ? "no tip shown" : "no tip shown; the last said '" + *seen + "'");
    const std::string tip = TextAt(kTip);
    *seen = tip;
    const int reason = CapAt(before->next) == 0                  ? kTopStar
                       : !StarItemsHeld(held->star)                  ? kItemsShort
                       : game::InventoryService::Gold() < StarGold(held->star) ? kGoldShort
                                                                       : kLevelShort;
    return tip == game::TextById(reason) ? Outcome::Done() : Outcome::Pending("the tip says '" + tip + "'");
  }));
  greyed.push_back(WaitFor("the tip gone", [] { return !Shown(kTip); }));
  ThenIf(stars, [starable] { return !*starable; }, std::move(greyed));
  Then(s, std::move(stars));
  s.push_back(WaitFor("the star panel as the account has it", [before] {
    before->returned = Material(kReturned);  // after the star's material was spent
    return true;
  }));
  s.push_back(Tap("UpgradeView:BackBtn"));
  // Decomposition of the spare copy from the workshop hall.
  s.push_back(Tap("ClothingCraftView:Gear/DecomposeBtn"));
  s.push_back(Tap("DecomposeView:Tabs/Part1"));
  std::vector<Step> spare;
  spare.push_back(TapTheOutfit("DecomposeView:List"));
  spare.push_back(Tap("DecomposeView:PopUp/Plus"));
  spare.push_back(Tap("DecomposeView:PopUp/Confirm"));
  spare.push_back(Tap("DecomposeView:Bottom/DecomposeBtn"));
  spare.push_back(WaitFor("one copy left, the material returned and the result shown", [before] {
    auto held = Held();
    engine::GameObject* result = Shown("DecomposeView:Result");
    auto* group = result ? result->GetComponent<engine::CanvasGroup>() : nullptr;
    return held && int64_t{held->amount} == int64_t{before->copies} - 1 &&
           int64_t{Material(kReturned)} == int64_t{before->returned} + 1 &&
           group && group->alpha() > 0.99f;
  }));
  spare.push_back(Tap("DecomposeView:Result/Window/Close"));
  ThenIf(s, [before] { return before->copies >= 2; }, std::move(spare));
  // The last copy stays: the list offers none of it.
  ThenIf(s, [before] { return before->copies < 2; },
         {WaitFor("the decomposition's list shown without the piece's last copy", [] {
           return Shown("DecomposeView:List") && !FindUnder("DecomposeView:List", [](engine::GameObject* object) -> engine::GameObject* {
             auto* cell = object->GetComponent<game::ItemBtn>();
             return cell && cell->_equipItem && cell->_equipItem->id == kOutfit && object->activeInHierarchy() ? object : nullptr;
           });
         })});
  s.push_back(Tap("DecomposeView:BackBtn"));
  s.push_back(Tap("ClothingCraftView:BackBtn"));
  return walk;
}

}  // namespace varel::client::play
