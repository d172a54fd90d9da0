#pragma once
// Pictures named by config rows, loaded through the resource manager.
#include <functional>
#include <string>

#include "config/head_frame_pic_db.h"
#include "config/head_image_pic_db.h"
#include "config/item_db.h"
#include "config/role_db.h"
#include "config/resource_enum_db.h"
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
  // The 200x200 portrait of a character: type 1 by its id, types 2 and 3 by the row's image. Null (logged)
  // for an unknown id or a missing picture.
  static engine::Sprite* LoadRoleAvatarSprite(int roleId) {
    auto table = RoleDB::gi();
    auto row = table ? table->GetDataById(roleId) : nullptr;
    if (!row) {
      engine::console::Error("不存在的角色ID");
      return nullptr;
    }
    const std::string name = row->Type == 2 || row->Type == 3 ? row->Image : std::to_string(roleId);
    return LoadOrLog("Icons/Character/200x200/" + name + ".png");
  }
  static engine::Sprite* LoadSpriteWithFullPath(const std::string& fullpath) { return LoadOrLog(fullpath); }
  static engine::Sprite* loadEmptyTransparentSprite() { return LoadOrLog("Icons/transparent.png"); }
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

  // The texture of an item's icon ("Icons/Icon/0.png" for id 0); null (logged) without a row or picture.
  static engine::Texture2D* loadItemIcon(int itemID) {
    std::string icon = "0";
    if (itemID != 0) {
      auto table = ItemDB::gi();
      auto row = table ? table->GetDataById(itemID) : nullptr;
      if (!row) {
        engine::console::Error("物品表没有找到ID" + std::to_string(itemID));
        return nullptr;
      }
      icon = row->Icon;
    }
    engine::Sprite* sprite = LoadOrLog("Icons/Icon/" + icon + ".png");
    return sprite ? sprite->texture() : nullptr;
  }
  // The gold icon; null (logged) when the picture is missing.
  static engine::Sprite* loadGoldIcon() {
    const std::string path = "Icons/Icon/0.png";
    engine::Sprite* sprite = Load(path);
    if (!sprite) engine::console::Error("没有找到的金币的ICON，路径： " + path);
    return sprite;
  }
  // The icon of a resource element: 3 gold, 4 to 6 diamonds (the element row's icon), 10 the affection
  // icon of `id`; null for other types.
  static engine::Sprite* LoadResourceIcon(int type, int id) {
    if (type == 3) return loadGoldIcon();
    if (type >= 4 && type <= 6) {
      auto kinds = ResourceEnumDB::gi();
      auto row = kinds ? kinds->GetDataById(4) : nullptr;
      return row ? loadItemIconSpriteByIconId(row->Icon) : nullptr;
    }
    if (type == 10) return loadGoodFeelIconSprite(id);
    return nullptr;
  }
  // An affection icon; null (logged) when the picture is missing.
  static engine::Sprite* loadGoodFeelIconSprite(int iconId) {
    return LoadOrLog("Icons/GoodFeelIocn/" + std::to_string(iconId) + ".png");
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
