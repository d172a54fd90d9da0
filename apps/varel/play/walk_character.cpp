// character: character 2 raised from level 1 to 2 on his level-up panel with two experience items, which
// takes his normal attack to its level-2 step: the skill-level tip, the skill button and the skill's details.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/characters/character_view.h"

namespace varel::client::play {

namespace {

const std::string kPanel = "CharacterView:MalePanel/";
const std::string kLevelUp = kPanel + "LevelUp/RoleLevelUpPanel/Window/";
const std::string kItem = kLevelUp + "Items/Item1/";  // 104001, 100 experience each
const std::string kTip = "PopupView:Canvas/SkillLevel/Holder/";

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
  Walk walk{"character", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/character"));
  s.push_back(Tap("CharacterView:SelectPanel/Scroll/R8/Male2"));
  s.push_back(WaitFor("character 2 at level 1, his normal attack at level 1", [] {
    return TextAt(kPanel + "Org/Level") == game::CharacterLevelText(1) &&
           NormalAttackLevel() == game::CharacterSkillLevelText(1);
  }));
  s.push_back(TutorialTappedThrough(14));  // the male panel's first showing raises its tutorial
  s.push_back(Tap(kPanel + "Org/LevelUpEntry"));
  // The account's stock of the first item: its own three, and one more after the mail walk's attachment.
  auto stock = std::make_shared<int>(0);
  s.push_back(WaitFor("two or more of the first item in stock", [stock] {
    const std::string shown = TextAt(kItem + "Count");
    *stock = shown.empty() || !std::all_of(shown.begin(), shown.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) ? 0 : std::stoi(shown);
    return *stock >= 2;
  }));
  s.push_back(Tap(kItem));
  s.push_back(WaitFor("one item chosen", [stock] { return TextAt(kItem + "Count") == std::to_string(*stock - 1); }));
  s.push_back(Tap(kItem));
  s.push_back(WaitFor("the projection at level 2", [stock] {
    return TextAt(kItem + "Count") == std::to_string(*stock - 2) && TextAt(kLevelUp + "TargetLevel") == "2";
  }));
  s.push_back(Tap(kLevelUp + "Upgrade"));
  s.push_back(WaitFor("the tip of his normal attack going from level 1 to 2", [] { return TipShowsSkill(1, 2); }));
  s.push_back(WaitFor("the panel at level 2 with the two items spent", [stock] {
    return TextAt(kLevelUp + "OriginLevel") == "2" && TextAt(kItem + "Count") == std::to_string(*stock - 2);
  }));
  // The tip pages by itself and fades; a tap skips it.
  s.push_back(Play("the skill-level tip gone", [](Hand& hand) {
    if (engine::GameObject* tip = Shown(kTip)) return KeepGoing(hand.Tap(tip));
    return Outcome::Done();
  }));
  s.push_back(Tap(kPanel + "LevelUp/Back"));
  s.push_back(WaitFor("character 2 at level 2, his normal attack at level 2", [] {
    return TextAt(kPanel + "Org/Level") == game::CharacterLevelText(2) &&
           NormalAttackLevel() == game::CharacterSkillLevelText(2);
  }));
  s.push_back(Tap(kPanel + "Org/NormalAttack"));
  s.push_back(WaitFor("the normal attack's details at level 2",
                      [] { return DetailsShown() && TextAt("CharacterView:SkillDetail/Window/Level") == "Lv2"; }));
  s.push_back(Tap("CharacterView:SkillDetail/BlackBg"));
  s.push_back(WaitFor("the details closed", [] { return !DetailsShown(); }));
  s.push_back(Tap(kPanel + "Org/BackToSelect"));
  s.push_back(Tap("CharacterView:SelectPanel/Back"));
  return walk;
}

}  // namespace varel::client::play
