#pragma once
// A character's skills on the outfit screens: the row of skills its worn battle outfits grant (an unchanged
// skill keeps its button, the others fade out and in), the row of its own active skills, the list of passive
// skills as description panels, and the skill block of an outfit's stat panel.
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
class Sprite;
}  // namespace engine

namespace varel::game {

class StatsTrianglePointControl;

// The outfit skills of the character's battle set, in part order: passive ones or not.
std::vector<int> WornOutfitSkills(int roleID, bool passive);

class SkillBtn : public engine::Component {
 public:
  engine::Ref<engine::Image> skillImage;
  engine::Ref<engine::Image> bg;
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Transform> scaler;
  engine::Ref<engine::Sprite> RoleSkillBg, ClothSkillBg;
  int m_skillID = 0;
  engine::Ref<engine::GameObject> skillDes, TurnOffSkillDes;

  void inil(int skillID, engine::GameObject* skillDesPanel, engine::GameObject* turnOff, bool IsClothSkill);
  // Opens the description panel level with this button.
  void onSkillBtnClicked();
  void pointerDown();
  void pointerUP();
};

class ClothSkillBtn : public engine::Component {
 public:
  static constexpr float DEFAULTDRU = 0.3f;

  engine::Ref<StatsTrianglePointControl> statsTrianglePointControl;
  engine::Ref<engine::GameObject> skillBtnPrefab;  // a SkillBtn with a canvas group
  engine::Ref<engine::GameObject> skillDes, TurnOffSkillDes;
  std::vector<engine::Ref<engine::CanvasGroup>> EmptySlot;  // three placeholders in the row
  float defaultDuration = DEFAULTDRU;
  engine::OrderedMap<int, engine::Ref<engine::GameObject>> skillBtnList;
  std::vector<engine::TweenRef> tweeners, tweeners2;
  bool lock1 = true, lock2 = true, lock3 = true;

  // Running fades are completed first, so a quick second refresh ends as one would.
  void inil(int roleID, float transTime);
  void check3(float duration);
  void clearCurrent();

 protected:
  void OnDestroyed() override;

 private:
  engine::GameObject* NewButton(int skill);
  void Replace(engine::GameObject* button, int skill, float transTime);
  void Remove(engine::GameObject* button, float transTime);
  void Insert(int skill, float transTime);
};

class RoleSkillBtn : public engine::Component {
 public:
  engine::Ref<engine::GameObject> skillBtnPrefab;
  engine::Ref<engine::GameObject> skillDes, TurnOffSkillDes;

  void inil(int roleID);
};

class SpawnPassiveSkill : public engine::Component {
 public:
  engine::Ref<engine::GameObject> SkillStatsPrefab;  // a SkillDesc panel

  // The character's own passive skills, then those of its worn outfits.
  void InitRolePassiveSkill(int roleID);
};

class ClothStatsSkill : public engine::Component {
 public:
  engine::Ref<engine::Image> SkillIcon;
  engine::Ref<engine::Text> SkillNameText;
  engine::Ref<engine::Text> SkillACTPASText;
  engine::Ref<engine::Text> SkillDesText;
  engine::Ref<engine::Transform> SkillTagLoadTarget;
  engine::Ref<engine::GameObject> SkillTagPrefab;

  void InitClothSkill(int skillID);
  // The elemental types of a coefficient text, each once, in first-seen order.
  static std::vector<int> ElementalTypes(const std::string& coefficient);
};

}  // namespace varel::game
