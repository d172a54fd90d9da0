#pragma once
// Pictures named by config rows and names, under the fixed picture folders, loaded through the resource
// manager (cached). A missing picture or row is logged and gives null, never an error.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/sprite.h"

namespace varel::game {

struct CGListModel;

class SpriteLoader {
 public:
  using SpriteCallback = std::function<void(engine::Sprite*)>;

  // ---- By name or number ----
  static engine::Sprite* LoadIcon(const std::string& folderPath, const std::string& iconName);
  static engine::Sprite* LoadSpriteWithFullPath(const std::string& fullpath);
  static engine::Sprite* loadGoldIcon();
  static engine::Sprite* loadDiamondIcon();
  static engine::Sprite* loadEmptyTransparentSprite();
  static engine::Sprite* loadItemIconSpriteByIconId(int iconId);
  static engine::Sprite* loadItemIconSpriteByIconId(const std::string& iconId);
  static engine::Sprite* loadItemIconSpriteByIconName(const std::string& iconName);
  static engine::Sprite* loadBigIconSpriteByIconId(int iconId);
  static engine::Sprite* loadGiftBagIconSpriteByIconId(const std::string& iconId);
  static engine::Sprite* loadGoodFeelIconSprite(int iconID);
  static engine::Sprite* loadGoodFeelIconSprite(const std::string& iconID);
  static engine::Texture2D* LoadRewardIcon(const std::string& iconName);
  static engine::Sprite* loadRewardDisplayIcon(const std::string& iconId);
  static engine::Texture2D* loadRewardDisplayIconTexture2D(const std::string& iconId);
  static engine::Sprite* LoadNotEnoughIcon(int id);
  static engine::Sprite* GetAttrIcon(int AttrID);
  static engine::Sprite* GetAttrIconWhite(int AttrID);
  static engine::Sprite* GetAttrIconBlue(int AttrID);
  static engine::Sprite* GetSkillElementalTypeIcon(int elementTypeID);
  static engine::Sprite* loadHeadIcon(int roleID);
  static engine::Sprite* loadHalfHeadIcon(int roleID);
  static engine::Sprite* LoadCharacter200x200Icon(int roleID);
  static engine::Sprite* LoadRoleAvatarSprite(const std::string& imageId);
  static engine::Sprite* LoadCharacterHalfLengthIcon(int roleID);
  static engine::Sprite* LoadRoundMaskedRoleAvatar(int roleid);
  static engine::Sprite* LoadRoleBelongSprite(int roleid);
  static engine::Sprite* loadHeadImagePic(const std::string& iconName);
  static engine::Sprite* loadHeadFramePic(const std::string& iconName);
  static engine::Sprite* loadMultiSuitIcon(const std::string& iconName);
  static engine::Sprite* loadSuitBig(const std::string& iconName);
  static engine::Sprite* loadSuitSmall(const std::string& iconName);
  static engine::Sprite* LoadValuePackageImage(const std::string& iconName);
  // The caller passes the extension.
  static engine::Sprite* loadCommonTipsImage(const std::string& ImageName);
  static engine::Sprite* loadUIBGSprite(const std::string& ImageName);
  static engine::Sprite* loadFishingViewBGImage(const std::string& filename);

  // ---- Through a config table ----
  static engine::Sprite* loadItemIconSprite(int itemID);
  static engine::Sprite* loadFishSmallIcon(int fishID) { return loadItemIconSprite(fishID); }
  // Item 0 is gold, without a lookup.
  static engine::Texture2D* loadItemIcon(int itemID);
  // An owned outfit (`id`, `skilllevel`): its advanced icon at the table's maximum skill level.
  template <class Owned>
  static engine::Texture2D* loadItemIcon(const Owned& equipItem) {
    return OutfitItemIcon(equipItem.id, equipItem.skilllevel);
  }
  static engine::Sprite* loadBigIconSprite(int itemID);
  static engine::Sprite* loadFishBigIcon(int fishID) { return loadBigIconSprite(fishID); }
  template <class Owned>
  static engine::Sprite* loadBigIconSprite(const Owned& equipItem) {
    return OutfitBigIconSprite(equipItem.id, equipItem.skilllevel);
  }
  static engine::Texture2D* loadBigIconTexture(int itemID);
  // Advanced at skill level 5, whatever the table's maximum.
  template <class Owned>
  static engine::Texture2D* loadBigIconTexture(const Owned& equipItem) {
    return OutfitBigIconTexture(equipItem.id, equipItem.skilllevel);
  }
  static engine::Texture2D* loadSkillIcon(int skillID);
  static engine::Sprite* loadSkillIconSprite(int skillID);
  static engine::Sprite* loadCGContentSprite(const CGListModel& cGListModel);
  static engine::Sprite* loadSmallCGContentSprite(const CGListModel& cGListModel);
  static engine::Sprite* loadSmallCGContentSpriteByMemoryForceID(int MemoryForceID);
  // Type 1 by the role id, types 2 and 3 by the row's picture; other types null.
  static engine::Sprite* LoadRoleAvatarSprite(int roleId);
  // Type 1 by the role id, type 2 by the row's picture; other types null.
  static engine::Sprite* LoadSquareRoleAvatarSprite(int roleId);
  static engine::Sprite* LoadEnemySprite(int enemyId);
  static engine::Sprite* LoadEnemySpriteBig(int enemyId);
  static engine::Sprite* loadNpcCutIn(int roleID, bool isAsstant);
  static engine::Sprite* LoadArticleIcon(int articleId);
  static engine::Sprite* LoadArticleAccountIcon(int accountId);
  // The own picture's ids (IsOwnPicture) are the player's picture (ResourcesJoins::playerAvatar), without a load.
  static engine::Sprite* loadHeadImagePic(int HeadImageID);
  // Frame 0 is frame 1.
  static engine::Sprite* loadHeadFramePic(int frameid);
  static engine::Sprite* loadSettingSmallBG(int BGid);
  static engine::Sprite* loadPhotoPoseImage(int Poseid);
  static engine::Sprite* loadFishingFloatSprite(int RodID);
  static engine::Sprite* loadFishingViewBGImage(int FishingSpaceID);
  static engine::Sprite* loadFishLevelBg(int level);
  static engine::Sprite* loadMultiTowerBuff(int buffId);
  // A reward entry (`etype()`, `nid()`): items by their row, other kinds by the kind's icon.
  template <class Element>
  static engine::Sprite* LoadPTGameElementIcon(const Element& pTGameElement) {
    return ElementIcon(static_cast<int>(pTGameElement.etype()), pTGameElement.nid());
  }
  // 3 gold, 4 to 6 diamonds, 10 the affection icon of `id`; null for other types.
  static engine::Sprite* LoadResourceIcon(int type, int id);

  // ---- Asynchronous: the callback gets the sprite, or null when the load failed ----
  static void LoadIconAsync(const std::string& path, SpriteCallback callback);
  static void LoadUIBGSpriteAsync(const std::string& ImageName, SpriteCallback callback);

 private:
  static engine::Texture2D* OutfitItemIcon(int id, int skilllevel);
  static engine::Sprite* OutfitBigIconSprite(int id, int skilllevel);
  static engine::Texture2D* OutfitBigIconTexture(int id, int skilllevel);
  static engine::Sprite* ElementIcon(int type, int id);
};

// An authored map of icon ids to sprites.
struct IdentifiedIcon {
  int iconId = 0;
  engine::Sprite* iconSprite = nullptr;
};
struct IconDictionary {
  std::vector<IdentifiedIcon> icons;
  std::map<int, engine::Sprite*> iconDic;
  // A later entry of the same id replaces an earlier one.
  void InitializeData() {
    for (const IdentifiedIcon& icon : icons) iconDic[icon.iconId] = icon.iconSprite;
  }
};

}  // namespace varel::game
