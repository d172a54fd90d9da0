// tailoring: the workshop hall's tailoring dial, the face list, the recipe of outfit 14 (its formula and
// materials held), crafted; the stand-in's made outfit shown on the result panel and held in the inventory, and
// the offer to put it on declined.
#include <fmt/format.h>

#include <memory>
#include <string>

#include "apps/varel/play/walks.h"
#include "config/level_walk.h"
#include "engine/object/game_object.h"
#include "frame/items/equip_item.h"
#include "game/items/inventory_service.h"
#include "game/items/item_btn.h"

namespace varel::client::play {

namespace {

constexpr int kOutfit = 14;  // recipe 14's outfit: character 3's face
constexpr const char* kOutfitName = "星河面纱";  // its name in the item table
constexpr int kFace = 2;

int Held() {
  const auto* record = game::InventoryService::EquipItemInventory.Find(kOutfit);
  return record && *record ? (*record)->amount : 0;
}

}  // namespace

Walk Tailoring() {
  auto before = std::make_shared<int>(0);
  Walk walk{"tailoring", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/workshop"));
  s.push_back(Tap("ClothingCraftView:Gear/TailorBtn"));
  s.push_back(Tap("TailorView:Tabs/Part" + std::to_string(kFace)));
  s.push_back(TapAt("outfit 14's recipe", [before]() -> engine::GameObject* {
    *before = Held();
    return FindUnder("TailorView:List", [](engine::GameObject* object) -> engine::GameObject* {
      auto* cell = object->GetComponent<game::ItemBtn>();
      return cell && cell->_equipItem && cell->_equipItem->id == kOutfit ? object : nullptr;
    });
  }));
  s.push_back(Tap("TailorView:Recipe/CraftBtn"));
  s.push_back(Poll(
      std::string("the made outfit, ") + kOutfitName + ", on the result panel and in the inventory",
      [before] {
        const std::string name = TextAt("TailorView:Result/Window/Name");
        if (name != kOutfitName) return Outcome::Pending("the result panel names '" + name + "'");
        if (Held() != game::level_walk::Plus(*before, 1))
          return Outcome::Pending(fmt::format("{} held, {} before", Held(), *before));
        return Outcome::Done();
      },
      60));
  // Character 3 wears no face: the new one is offered to put on at once, which the player declines.
  Then(s, PutOnOfferDeclined(kOutfit, "outfit 14"));
  s.push_back(Tap("TailorView:Result/Window/Close"));
  s.push_back(Tap("TailorView:BackBtn"));
  s.push_back(Tap("ClothingCraftView:BackBtn"));
  return walk;
}

}  // namespace varel::client::play
