#pragma once
// A skill's description panel: icon, name, the plain description and, where the template has it, the skill's
// level. The outfit skill buttons open it and the passive-skill list is made of it.
#include <string>

#include "engine/object/game_object.h"

namespace engine {
class Image;
class Text;
class RectTransform;
}  // namespace engine

namespace varel::game {

class SkillDesc : public engine::Component {
 public:
  engine::Ref<engine::Image> _skillImage;  // may be left out: then the raw image at "stats/icon/Image"
  engine::Ref<engine::Text> _skillName;
  engine::Ref<engine::Text> _skillDesc;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Text> skillLevelText;

  void LoadSkillDesc(int skillId);
  void changeSkillImage(int skillId);
  // The description with its values filled in; empty, logged, for a skill without a description or with a
  // placeholder past its values.
  static std::string showMaxRankSkillDes(int skillId);
};

}  // namespace varel::game
