// wardrobe: the player's own character's story set in the wardrobe (its mode switch tapped when the wardrobe
// opens on the battle set), its hair changed to the other owned one from the hair list, saved by the way out
// (the character screen, then home), the stand-in's character record wearing it and the home screen's
// character dressed in it.
#include <memory>

#include "app/home/main_view.h"
#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "frame/items/equip_item.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/characters/role_show_at_main.h"
#include "game/items/item_btn.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_equipping.h"
#include "game/wardrobe/clothing_view.h"

namespace varel::client::play {

namespace {

constexpr int kRole = 1;
constexpr int kHair = 1;  // the part
constexpr int kHairs[2] = {31101, 31107};

int WornHair() {
  auto equipping = game::ClothEquipping::gi();
  const auto& worn = equipping ? equipping->AVGRoleEquipping[kRole][kHair] : nullptr;
  return worn ? worn->id : 0;
}

}  // namespace

Walk Wardrobe() {
  auto wanted = std::make_shared<int>(0);
  Walk walk{"wardrobe", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/clothing"));
  // The wardrobe opened from home keeps the set it was left in: from the battle set its mode switch leads over.
  s.push_back(Play("the wardrobe's story set on the player's character", [wanted](Hand& hand) {
    auto equipping = game::ClothEquipping::gi();
    if (!Shown("ClothingView:ListBar/Overview/Part1") || !equipping || equipping->currentEditingRoleID != kRole)
      return Outcome::Pending("the wardrobe is not shown on the player's character");
    engine::GameObject* shown = game::ViewMgr::GetShownView("ClothingView");
    auto* view = shown ? shown->GetComponent<game::ClothingView>() : nullptr;
    if (!view) return Outcome::Pending("the wardrobe is not shown");
    if (view->isBattleModeState) {
      engine::GameObject* mode = Shown("ClothingView:ModeSwitch");
      return mode ? KeepGoing(hand.Tap(mode)) : Outcome::Pending("the wardrobe's mode switch is not shown");
    }
    *wanted = WornHair() == kHairs[0] ? kHairs[1] : kHairs[0];
    return Outcome::Done();
  }));
  s.push_back(Tap("ClothingView:ListBar/Overview/Part1"));
  s.push_back(TapAt("the other hair in the list", [wanted]() -> engine::GameObject* {
    return FindUnder("ClothingView:ListBar/ItemBar/List/Port/Content", [wanted](engine::GameObject* object) -> engine::GameObject* {
      auto* cell = object->GetComponent<game::ItemBtn>();
      return cell && cell->_equipItem && cell->_equipItem->id == *wanted ? object : nullptr;
    });
  }));
  s.push_back(Check("the hair worn in the wardrobe", [wanted]() -> std::optional<std::string> {
    if (WornHair() != *wanted) return "the story set wears " + std::to_string(WornHair());
    return std::nullopt;
  }));
  s.push_back(Tap("ClothingView:ListBar/ItemBar/BackBtn"));
  s.push_back(Tap("ClothingView:BackBtn"));
  s.push_back(WaitFor("the stand-in's record wearing the hair", [wanted] {
    auto characters = game::CharacterService::gi();
    auto record = characters ? characters->Find(kRole) : nullptr;
    return record && record->FirstHair() == *wanted && game::ViewMgr::GetShownView("CharacterView");
  }));
  s.push_back(LeaveTheCharacterScreen());
  s.push_back(Check("the home screen's character in the hair", [wanted]() -> std::optional<std::string> {
    auto* home = game::ViewMgr::GetView<game::ui::MainView>("MainView");
    if (!home || !home->roleShowAtMain || home->roleShowAtMain->roleAtMain != kRole)
      return "the home screen shows another character";
    auto stage = game::Live2DCapture::gi();
    engine::GameObject* holder = stage ? stage->GetRoleHolder(kRole) : nullptr;
    if (!holder || !holder->activeInHierarchy()) return "the character is not on the home screen";
    if (WornHair() != *wanted) return "the character wears " + std::to_string(WornHair());
    return std::nullopt;
  }));
  return walk;
}

}  // namespace varel::client::play
