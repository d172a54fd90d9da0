// character: character 2 raised a level on his level-up panel with the experience items the tables say it takes
// from where the account has him; where the level takes his normal attack to its next step, the skill-level
// tip shows it, and the skill button and the skill's details show the step the tables give the new level.
#include <algorithm>
#include <memory>
#include <string>

#include "apps/varel/play/walks.h"
#include "config/level_walk.h"
#include "config/tables/character_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/skill_tables.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/characters/character_service.h"
#include "game/characters/character_view.h"
#include "game/characters/role_skill_level_detail_model.h"

namespace varel::client::play {

namespace {

constexpr int kRole = 2;
constexpr int kExpItem = 104001;  // the panel's first item
const std::string kPanel = "CharacterView:MalePanel/";
const std::string kLevelUp = kPanel + "LevelUp/RoleLevelUpPanel/Window/";
const std::string kItem = kLevelUp + "Items/Item1/";
const std::string kTip = "PopupView:Canvas/SkillLevel/Holder/";

// Where the walk found him, and what it takes him a level up.
struct Growth {
  int level = 0, exp = 0;
  int next = 0;  // the level a step up, held to the int's range
  int items = 0;  // of the first item, to reach the next level
  int stock = 0;  // of it, before any is chosen
};

// The normal attack's step at `level`, as the tables give it.
int NormalAttackAt(int level) {
  auto skills = game::SkillDB::gi();
  auto row = skills ? skills->GetDataById(game::RoleSkillLevelDetailModel::GetRoleNomalAttackID(kRole, level)) : nullptr;
  return row ? row->Level : 0;
}

// The items of 104001 that take experience `exp` (counted from level 1) to `level`: one pass over the level table.
int ItemsTo(int level, int exp) {
  auto items = game::ItemDB::gi();
  auto item = items ? items->GetDataById(kExpItem) : nullptr;
  const int64_t need = game::LevelInfoNeedBefore(level, &game::LevelInfoModel::RoleExp) - exp;
  return game::level_walk::ItemsFor(need, item ? item->Parm1 : 0);
}

// The skill details pop up through their canvas group alone.
bool DetailsShown() {
  engine::GameObject* details = Shown("CharacterView:SkillDetail");
  auto* group = details ? details->GetComponent<engine::CanvasGroup>() : nullptr;
  return group && group->alpha() > 0;
}

std::string NormalAttackLevel() { return TextAt(kPanel + "Org/NormalAttack/Level"); }

// Whether the skill-level tip shows a skill going from `from` to `to`.
bool TipShowsSkill(int from, int to) {
  return FindUnder(kTip + "LikeValueUp/Scroll View/Viewport/Content", [&](engine::GameObject* row) -> engine::GameObject* {
    engine::Transform* old = row->transform()->Find("Level/SuccessOriginLevel");
    engine::Transform* now = row->transform()->Find("Level/TargetLevel");
    if (!old || !now || !row->activeInHierarchy()) return nullptr;
    auto text = [](engine::Transform* t) {
      auto* label = t->gameObject()->GetComponent<engine::Text>();
      return label ? label->text() : std::string();
    };
    return text(old) == std::to_string(from) && text(now) == std::to_string(to) ? row : nullptr;
  }) != nullptr;
}

}  // namespace

Walk Character() {
  auto g = std::make_shared<Growth>();
  Walk walk{"character", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/character"));
  s.push_back(Tap("CharacterView:SelectPanel/Scroll/R8/Male2"));
  s.push_back(WaitFor("character 2 at the account's level, his normal attack at that level's step", [g] {
    auto characters = game::CharacterService::gi();
    if (!characters || !characters->Find(kRole)) return false;
    g->level = characters->GetLevelById(kRole);
    g->exp = characters->GetExpById(kRole);
    g->next = game::level_walk::Plus(g->level, 1);
    return TextAt(kPanel + "Org/Level") == game::CharacterLevelText(g->level) &&
           NormalAttackLevel() == game::CharacterSkillLevelText(NormalAttackAt(g->level));
  }));
  s.push_back(TutorialTappedThrough(14));  // the male panel's first showing raises its tutorial
  s.push_back(Tap(kPanel + "Org/LevelUpEntry"));
  s.push_back(WaitFor("enough of the first item in stock for the next level", [g] {
    g->items = ItemsTo(g->next, g->exp);
    g->stock = NumberAt(kItem + "Count");
    return g->items >= 1 && g->stock >= g->items;
  }));
  s.push_back(ChooseItems("the items for the next level chosen", kLevelUp + "Items/Item1", [g] { return g->stock; },
                          [g] { return g->items; }));
  s.push_back(WaitFor("the projection a level up", [g] { return TextAt(kLevelUp + "TargetLevel") == std::to_string(g->next); }));
  s.push_back(Tap(kLevelUp + "Upgrade"));
  ThenIf(s, [g] { return NormalAttackAt(g->next) != NormalAttackAt(g->level); },
         {WaitFor("the tip of his normal attack going a step up",
                  [g] { return TipShowsSkill(NormalAttackAt(g->level), NormalAttackAt(g->next)); })});
  s.push_back(WaitFor("the panel a level up with the items spent", [g] {
    return TextAt(kLevelUp + "OriginLevel") == std::to_string(g->next) &&
           NumberAt(kItem + "Count") == int64_t{g->stock} - g->items;
  }));
  // The tip pages by itself and fades; a tap skips it.
  s.push_back(Play("the skill-level tip gone", [](Hand& hand) {
    if (engine::GameObject* tip = Shown(kTip)) return KeepGoing(hand.Tap(tip));
    return Outcome::Done();
  }));
  s.push_back(Tap(kPanel + "LevelUp/Back"));
  s.push_back(WaitFor("character 2 a level up, his normal attack at the new level's step", [g] {
    return TextAt(kPanel + "Org/Level") == game::CharacterLevelText(g->next) &&
           NormalAttackLevel() == game::CharacterSkillLevelText(NormalAttackAt(g->next));
  }));
  s.push_back(Tap(kPanel + "Org/NormalAttack"));
  s.push_back(WaitFor("the normal attack's details at the new level's step", [g] {
    return DetailsShown() && TextAt("CharacterView:SkillDetail/Window/Level") == "Lv" + std::to_string(NormalAttackAt(g->next));
  }));
  s.push_back(Tap("CharacterView:SkillDetail/BlackBg"));
  s.push_back(WaitFor("the details closed", [] { return !DetailsShown(); }));
  s.push_back(Tap(kPanel + "Org/BackToSelect"));
  s.push_back(Tap("CharacterView:SelectPanel/Back"));
  return walk;
}

}  // namespace varel::client::play
