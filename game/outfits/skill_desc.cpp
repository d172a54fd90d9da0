/*
 * Fills a skill panel from the skill table and picks the icon's size from its texture.
 * LoadSkillDesc sets the icon, then the texts, and rebuilds the layout last, once their content is
 * final. An unknown skill still runs through all steps and ends with an empty name and description
 * and level 0.
 */
#include "game/outfits/skill_desc.h"

#include <exception>
#include <string>

#include "config/tables/skill_tables.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/outfits/outfit_numbers.h"
#include "resources/sprite_loader.h"

namespace varel::game {

std::string SkillDesc::showMaxRankSkillDes(int skillId) {
  auto skills = SkillDB::gi();
  if (!skills || !skills->GetDataById(skillId)) {
    engine::console::Error("SkillDesc: no skill " + std::to_string(skillId));
    return "";
  }
  // GetSkillDesc may throw; catching it here turns a bad description into an empty text, so the
  // callers can go on filling their panels.
  try {
    return skills->GetSkillDesc(skillId);
  } catch (const std::exception& e) {
    engine::console::Error(std::string("SkillDesc: ") + e.what());
    return "";
  }
}

void SkillDesc::changeSkillImage(int skillId) {
  engine::Image* image = _skillImage.get();
  if (!image) {
    // The fallback changes only the texture; the sizing below applies to _skillImage alone.
    engine::Transform* holder = transform()->Find("stats/icon/Image");
    auto* raw = holder ? holder->gameObject()->GetComponent<engine::RawImage>() : nullptr;
    if (raw) raw->texture(SpriteLoader::loadSkillIcon(skillId));
    return;
  }
  engine::Sprite* sprite = SpriteLoader::loadSkillIconSprite(skillId);
  if (!sprite) return;  // the loader has logged it; the previous icon stays
  image->sprite(sprite);
  image->SetNativeSize();
  engine::RectTransform* box = image->rectTransform();
  engine::Texture2D* texture = sprite->texture();
  // Small icons are drawn at twice their size, the others fitted to 120 × 120.
  if (texture && texture->width() < 60) {
    // A texture 48 wide keeps its native size at scale 2, while one 60 wide gets the fixed box at
    // scale 1.
    box->localScale({2, 2, 2});
  } else {
    box->sizeDelta({120, 120});
    // The scale is set back because a small icon shown before may have left it at 2.
    box->localScale({1, 1, 1});
  }
}

void SkillDesc::LoadSkillDesc(int skillId) {
  changeSkillImage(skillId);
  auto skills = SkillDB::gi();
  auto skill = skills ? skills->GetDataById(skillId) : nullptr;
  if (engine::Text* name = _skillName.get()) {
    name->text(skill ? outfit_text::TextOf(skill->Name) : std::string());
    name->rectTransform()->sizeDelta({360, 56.6f});
  }
  if (engine::Text* desc = _skillDesc.get()) {
    desc->text(showMaxRankSkillDes(skillId));
    desc->fontSize(32);
  }
  if (engine::Text* level = skillLevelText.get())
    level->text("Lv.<size=32>" + std::to_string(skill ? skill->Level : 0) + "</size>");
  if (engine::RectTransform* root = rect.get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(root);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SkillDesc, engine::Component) {
  using S = varel::game::SkillDesc;
  t.Field("_skillImage", &S::_skillImage);
  t.Field("_skillName", &S::_skillName);
  t.Field("_skillDesc", &S::_skillDesc);
  t.Field("rect", &S::rect);
  t.Field("skillLevelText", &S::skillLevelText);
}
