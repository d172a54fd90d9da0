#pragma once
// Small lookups the popups share: a sprite by path, the progress tips' pictures.
#include <string>

#include "config/text_db.h"
#include "config/texts.h"
#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "resources/resource_manager.h"

namespace varel::game::ui {

using game::TextById;

// The sprite at `path` (with extension) through the resource manager, cached; null, logged, when missing.
inline engine::Sprite* LoadSprite(const std::string& path) {
  auto resources = ResourceManager::gi();
  engine::Sprite* sprite = resources ? resources->LoadResources<engine::Sprite>(path) : nullptr;
  if (!sprite) engine::console::Error("没有找到图片，路径： " + path);
  return sprite;
}

}  // namespace varel::game::ui
