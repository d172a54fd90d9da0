#pragma once
// Pictures named by config rows, loaded through the resource manager.
#include <functional>
#include <string>

#include "config/head_frame_pic_db.h"
#include "config/head_image_pic_db.h"
#include "config/item_db.h"
#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "resources/resource_manager.h"

namespace varel::game {

class SpriteLoader {
 public:
  // Ids 0 and 9999 are the player's own picture; others come from the avatar table. Null (logged) for an
  // id without a row.
  static engine::Sprite* loadHeadImagePic(int HeadImageID) {
    if (HeadImageID == 0 || HeadImageID == 9999) {
      auto& avatar = PlayerAvatar();
      return avatar ? avatar() : nullptr;
    }
    return LoadByRow<HeadImagePicDB>(HeadImageID, "Icons/Avatar/");
  }

  // Frame 0 is frame 1. Null (logged) for an id without a row.
  static engine::Sprite* loadHeadFramePic(int frameid) {
    if (frameid == 0) frameid = 1;
    return LoadByRow<HeadFramePicDB>(frameid, "Icons/HeadFrames/");
  }

  // The "not enough" marker of that kind; null (logged with its path) when the picture is missing.
  static engine::Sprite* LoadNotEnoughIcon(int id) {
    return LoadOrLog("Icons/NotEnoughIcon/" + std::to_string(id) + ".png");
  }

  // The icon named by the item row; null (logged) for an item without a row.
  static engine::Sprite* loadItemIconSprite(int itemID) {
    auto table = ItemDB::gi();
    auto row = table ? table->GetDataById(itemID) : nullptr;
    if (!row) {
      engine::console::Error("物品表没有找到ID" + std::to_string(itemID));
      return nullptr;
    }
    return loadItemIconSpriteByIconId(row->Icon);
  }

  // An icon by its id text; null (logged with its path) when the picture is missing.
  static engine::Sprite* loadItemIconSpriteByIconId(const std::string& iconId) {
    return LoadOrLog("Icons/Icon/" + iconId + ".png");
  }

  // The player's own picture lives in the settings above this layer, which install it when they start; null
  // while unset.
  static std::function<engine::Sprite*()>& PlayerAvatar() {
    static std::function<engine::Sprite*()> avatar;
    return avatar;
  }

 private:
  // The picture named by the row's Pic under `folder`; null (logged) without the table or the row.
  template <class DB>
  static engine::Sprite* LoadByRow(int id, const std::string& folder) {
    auto table = DB::gi();
    if (!table) {
      engine::console::Error(detail::SimpleTypeName(typeid(DB)) + " is not loaded");
      return nullptr;
    }
    auto row = table->GetDataById(id);  // a missing row is logged by the table
    return row ? Load(folder + row->Pic + ".png") : nullptr;
  }
  static engine::Sprite* Load(const std::string& path) {
    auto resources = ResourceManager::gi();
    return resources ? resources->LoadResources<engine::Sprite>(path) : nullptr;
  }
  static engine::Sprite* LoadOrLog(const std::string& path) {
    engine::Sprite* sprite = Load(path);
    if (!sprite) engine::console::Error("没有找到图片，路径： " + path);
    return sprite;
  }
};

}  // namespace varel::game
