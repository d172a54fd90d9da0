#pragma once
// Small lookups the popups share: a Text row's text, a sprite by path, the progress tips' pictures.
#include <string>

#include "config/text_db.h"
#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "resources/resource_manager.h"

namespace varel::game::ui {

inline std::string TextById(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->Text : std::string();
}

// The sprite at `path` (with extension) through the resource manager, cached; null, logged, when missing.
inline engine::Sprite* LoadSprite(const std::string& path) {
  auto resources = ResourceManager::gi();
  engine::Sprite* sprite = resources ? resources->LoadResources<engine::Sprite>(path) : nullptr;
  if (!sprite) engine::console::Error("没有找到图片，路径： " + path);
  return sprite;
}

// Pictures the sprite loader does not name yet: one call each, so each can move to the loader when it gains
// it. Null, logged, when missing.
inline engine::Sprite* HalfLengthPortrait(int roleID) {
  const std::string path = "Icons/Character/half-length/" + std::to_string(roleID) + ".png";
  auto resources = ResourceManager::gi();
  engine::Sprite* sprite = resources ? resources->LoadResources<engine::Sprite>(path) : nullptr;
  if (!sprite) engine::console::Error("没有找到RoleID为" + std::to_string(roleID) + "的半身像图标，路径： " + path);
  return sprite;
}

inline engine::Texture2D* FavourRewardIcon(const std::string& name) {
  const std::string path = "Icons/GoodFeelIocn/" + name + ".png";
  auto resources = ResourceManager::gi();
  engine::Texture2D* texture = resources ? resources->LoadResources<engine::Texture2D>(path) : nullptr;
  if (!texture) engine::console::Error("没有找到图片，路径： " + path);
  return texture;
}

// By the skill row's Icon.
inline engine::Sprite* SkillIcon(int skillID, const std::string& icon) {
  const std::string path = "Icons/SkillIcon/" + icon + ".png";
  auto resources = ResourceManager::gi();
  engine::Sprite* sprite = resources ? resources->LoadResources<engine::Sprite>(path) : nullptr;
  if (!sprite) engine::console::Error("没有找到技能ID为" + std::to_string(skillID) + "的图片，路径： " + path);
  return sprite;
}

}  // namespace varel::game::ui
