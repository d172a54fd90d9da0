#include "resources/sprite_loader.h"

#include "config/tables/character_tables.h"
#include "config/tables/battle_setup_tables.h"
#include "config/tables/fishing_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/memory_power_tables.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/profile_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/tower_tables.h"
#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "resources/resource_manager.h"
#include "resources/resources_joins.h"

namespace varel::game {

namespace {

using engine::Sprite;
using engine::Texture2D;

const std::string kMissing = "没有找到图片，路径： ";

Sprite* Load(const std::string& path) {
  auto resources = ResourceManager::gi();
  return resources ? resources->LoadResources<Sprite>(path) : nullptr;
}
// `missing` is the line's text before the path.
Sprite* LoadOr(const std::string& path, const std::string& missing = kMissing, bool error = false) {
  Sprite* sprite = Load(path);
  if (!sprite) {
    if (error) engine::console::Error(missing + path);
    else engine::console::Log(missing + path);
  }
  return sprite;
}
Texture2D* TextureOf(Sprite* sprite) { return sprite ? sprite->texture() : nullptr; }

// The row of `id`, or null with `missing` + id logged (nothing without a text); a table not loaded is no row.
template <class DB>
auto RowOf(int id, const std::string& missing = {}, bool error = false) -> decltype(DB::gi()->GetDataById(id)) {
  auto table = DB::gi();
  auto row = table ? table->GetDataById(id) : nullptr;
  if (!row && !missing.empty()) {
    if (error) engine::console::Error(missing + std::to_string(id));
    else engine::console::Log(missing + std::to_string(id));
  }
  return row;
}

const std::string kNoItem = "物品表没有找到ID";
std::string Num(int n) { return std::to_string(n); }

// The advanced icon when the outfit is at `maxLevel` and has one, else the normal one.
int OutfitIcon(const ItemModel& item, int skilllevel, int maxLevel, bool big) {
  const int advanced = big ? item.BigAdvancedIcon : item.AdvancedIcon;
  const int normal = big ? item.BigIcon : item.Icon;
  return skilllevel == maxLevel && advanced != 0 ? advanced : normal;
}
int MaxSkillLevel(int id) {
  auto equip = RowOf<ItemEquipDB>(id);
  // Without an outfit row no level counts as the maximum.
  return equip ? equip->MaxSkillLevel : -1;
}

}  // namespace

// ---- By name or number ----

Sprite* SpriteLoader::LoadIcon(const std::string& folderPath, const std::string& iconName) {
  return LoadOr(folderPath + iconName + ".png");
}
Sprite* SpriteLoader::LoadSpriteWithFullPath(const std::string& fullpath) { return LoadOr(fullpath); }
Sprite* SpriteLoader::loadGoldIcon() { return LoadOr("Icons/Icon/0.png", "没有找到的金币的ICON，路径： "); }
Sprite* SpriteLoader::loadDiamondIcon() { return LoadOr("Icons/Icon/zuanshi.png", "没有找到钻石的ICON，路径： "); }
Sprite* SpriteLoader::loadEmptyTransparentSprite() { return LoadOr("Icons/transparent.png"); }
Sprite* SpriteLoader::loadItemIconSpriteByIconId(int iconId) { return loadItemIconSpriteByIconId(Num(iconId)); }
Sprite* SpriteLoader::loadItemIconSpriteByIconId(const std::string& iconId) {
  return LoadOr("Icons/Icon/" + iconId + ".png");
}
Sprite* SpriteLoader::loadItemIconSpriteByIconName(const std::string& iconName) {
  return LoadOr("Icons/Icon/" + iconName + ".png");
}
Sprite* SpriteLoader::loadBigIconSpriteByIconId(int iconId) { return LoadOr("Icons/BigIcon/" + Num(iconId) + ".png"); }
Sprite* SpriteLoader::loadGiftBagIconSpriteByIconId(const std::string& iconId) {
  return LoadOr("Icons/ShoppingMallGiftBag/" + iconId + ".png");
}
Sprite* SpriteLoader::loadGoodFeelIconSprite(int iconID) { return loadGoodFeelIconSprite(Num(iconID)); }
Sprite* SpriteLoader::loadGoodFeelIconSprite(const std::string& iconID) {
  return LoadOr("Icons/GoodFeelIocn/" + iconID + ".png", "找不到图片:", true);
}
Texture2D* SpriteLoader::LoadRewardIcon(const std::string& iconName) {
  return TextureOf(LoadOr("Icons/GoodFeelIocn/" + iconName + ".png"));
}
Sprite* SpriteLoader::loadRewardDisplayIcon(const std::string& iconId) {
  return LoadOr("Icons/RewardDisplayIcon/" + iconId + ".png");
}
Texture2D* SpriteLoader::loadRewardDisplayIconTexture2D(const std::string& iconId) {
  return TextureOf(loadRewardDisplayIcon(iconId));
}
Sprite* SpriteLoader::LoadNotEnoughIcon(int id) { return LoadOr("Icons/NotEnoughIcon/" + Num(id) + ".png"); }
Sprite* SpriteLoader::GetAttrIcon(int AttrID) {
  return LoadOr("Icons/AttrIcon/" + Num(AttrID) + ".png", "没有找到AttrID为" + Num(AttrID) + "的图片，路径： ");
}
Sprite* SpriteLoader::GetAttrIconWhite(int AttrID) {
  return LoadOr("Icons/AttrIconWhite/" + Num(AttrID) + ".png",
                "没有找到AttrID为" + Num(AttrID) + "的白色Attr图片，路径： ");
}
Sprite* SpriteLoader::GetAttrIconBlue(int AttrID) {
  return LoadOr("Icons/AttrIconBlue/" + Num(AttrID) + ".png", "没有找到AttrID为" + Num(AttrID) + "的图片，路径： ");
}
Sprite* SpriteLoader::GetSkillElementalTypeIcon(int elementTypeID) {
  return LoadOr("Icons/SkillElementTypeIcon/" + Num(elementTypeID) + ".png",
                "没有找到elementTypeID为" + Num(elementTypeID) + "的图片，路径： ");
}
Sprite* SpriteLoader::loadHeadIcon(int roleID) {
  return LoadOr("Icons/HeadIcon/Role" + Num(roleID) + ".png", "没有找到RoleID为" + Num(roleID) + "的HeadIcon，路径： ");
}
Sprite* SpriteLoader::loadHalfHeadIcon(int roleID) {
  return LoadOr("Icons/HeadIcon/HalfHeadIcon/Role" + Num(roleID) + ".png",
                "没有找到RoleID为" + Num(roleID) + "的HeadIcon，路径： ");
}
Sprite* SpriteLoader::LoadCharacter200x200Icon(int roleID) {
  return LoadOr("Icons/Character/200x200/" + Num(roleID) + ".png",
                "没有找到RoleID为" + Num(roleID) + "的200x200头像，路径： ");
}
Sprite* SpriteLoader::LoadRoleAvatarSprite(const std::string& imageId) {
  return LoadOr("Icons/Character/200x200/" + imageId + ".png");
}
Sprite* SpriteLoader::LoadCharacterHalfLengthIcon(int roleID) {
  return LoadOr("Icons/Character/half-length/" + Num(roleID) + ".png",
                "没有找到RoleID为" + Num(roleID) + "的半身像图标，路径： ");
}
Sprite* SpriteLoader::LoadRoundMaskedRoleAvatar(int roleid) {
  return LoadOr("Icons/SquareRoleAvatar/Masked/" + Num(roleid) + ".png");
}
Sprite* SpriteLoader::LoadRoleBelongSprite(int roleid) { return LoadOr("Icons/RoleBelongTags/" + Num(roleid) + ".png"); }
Sprite* SpriteLoader::loadHeadImagePic(const std::string& iconName) { return LoadOr("Icons/Avatar/" + iconName + ".png"); }
Sprite* SpriteLoader::loadHeadFramePic(const std::string& iconName) {
  return LoadOr("Icons/HeadFrames/" + iconName + ".png");
}
Sprite* SpriteLoader::loadMultiSuitIcon(const std::string& iconName) {
  return LoadOr("Icons/MultiSuitIcon/" + iconName + ".png");
}
Sprite* SpriteLoader::loadSuitBig(const std::string& iconName) { return LoadOr("Icons/SuitBig/" + iconName + ".png"); }
Sprite* SpriteLoader::loadSuitSmall(const std::string& iconName) { return LoadOr("Icons/SuitSmall/" + iconName + ".png"); }
Sprite* SpriteLoader::LoadValuePackageImage(const std::string& iconName) {
  return LoadOr("Icons/ValuePackageImage/" + iconName + ".png");
}
Sprite* SpriteLoader::loadCommonTipsImage(const std::string& ImageName) {
  return LoadOr("Atlas/UI/CommonTips/Images/" + ImageName);
}
Sprite* SpriteLoader::loadUIBGSprite(const std::string& ImageName) { return LoadOr("Atlas/UI/场景/" + ImageName + ".jpg"); }
Sprite* SpriteLoader::loadFishingViewBGImage(const std::string& filename) {
  return LoadOr("Atlas/UI/场景/钓鱼小游戏背景/" + filename + ".jpg");
}

// ---- Through a config table ----

Sprite* SpriteLoader::loadItemIconSprite(int itemID) {
  auto row = RowOf<ItemDB>(itemID, kNoItem);
  return row ? loadItemIconSpriteByIconId(row->Icon) : nullptr;
}
Texture2D* SpriteLoader::loadItemIcon(int itemID) {
  int icon = 0;
  if (itemID != 0) {
    auto row = RowOf<ItemDB>(itemID, kNoItem);
    if (!row) return nullptr;
    icon = row->Icon;
  }
  return TextureOf(LoadOr("Icons/Icon/" + Num(icon) + ".png", "没有找到物品id为" + Num(itemID) + "的物品图标，路径： "));
}
Texture2D* SpriteLoader::OutfitItemIcon(int id, int skilllevel) {
  auto row = RowOf<ItemDB>(id, kNoItem);
  if (!row) return nullptr;
  const int icon = OutfitIcon(*row, skilllevel, MaxSkillLevel(id), false);
  return TextureOf(LoadOr("Icons/Icon/" + Num(icon) + ".png", "没有找到物品id为" + Num(id) + "的物品图标，路径： "));
}
Sprite* SpriteLoader::loadBigIconSprite(int itemID) {
  auto row = RowOf<ItemDB>(itemID, kNoItem);
  return row ? loadBigIconSpriteByIconId(row->BigIcon) : nullptr;
}
Sprite* SpriteLoader::OutfitBigIconSprite(int id, int skilllevel) {
  auto row = RowOf<ItemDB>(id, kNoItem);
  if (!row) return nullptr;
  const int icon = OutfitIcon(*row, skilllevel, MaxSkillLevel(id), true);
  return LoadOr("Icons/BigIcon/" + Num(icon) + ".png", "没有找到装备ID为" + Num(id) + "的大图标图片，路径： ");
}
Texture2D* SpriteLoader::loadBigIconTexture(int itemID) {
  auto row = RowOf<ItemDB>(itemID, kNoItem);
  if (!row) return nullptr;
  return TextureOf(
      LoadOr("Icons/BigIcon/" + Num(row->BigIcon) + ".png", "没有找到装备ID为" + Num(itemID) + "的大图标图片，路径： "));
}
Texture2D* SpriteLoader::OutfitBigIconTexture(int id, int skilllevel) {
  auto row = RowOf<ItemDB>(id, kNoItem);
  if (!row) return nullptr;
  const int icon = OutfitIcon(*row, skilllevel, 5, true);
  return TextureOf(LoadOr("Icons/BigIcon/" + Num(icon) + ".png", "没有找到装备ID为" + Num(id) + "的大图标图片，路径： "));
}
Texture2D* SpriteLoader::loadSkillIcon(int skillID) {
  auto row = RowOf<SkillDB>(skillID, "技能表没有找到ID");
  if (!row) return nullptr;
  return TextureOf(
      LoadOr("Icons/SkillIcon/" + row->Icon + ".png", "没有找到技能ID为" + Num(skillID) + "图片，路径： "));
}
Sprite* SpriteLoader::loadSkillIconSprite(int skillID) {
  auto row = RowOf<SkillDB>(skillID, "技能表没有找到ID");
  if (!row) return nullptr;
  return LoadOr("Icons/SkillIcon/" + row->Icon + ".png", "没有找到技能ID为" + Num(skillID) + "的图片，路径： ");
}
Sprite* SpriteLoader::loadCGContentSprite(const CGListModel& cg) {
  return LoadOr("Atlas/UI/EngageBg/" + cg.Image + ".jpg", "没有找到CGID为" + Num(cg.Id) + "的CGListModel.Image图片，路径： ");
}
Sprite* SpriteLoader::loadSmallCGContentSprite(const CGListModel& cg) {
  return LoadOr("Atlas/UI/BG_S/CG/" + cg.SmallPicPath + ".png",
                "没有找到CGID为" + Num(cg.Id) + "的CGListModel.SmallPicPath图片，路径： ");
}
Sprite* SpriteLoader::loadSmallCGContentSpriteByMemoryForceID(int MemoryForceID) {
  auto power = RowOf<MemoryPowerDB>(MemoryForceID);
  auto cg = power ? RowOf<CGListDB>(power->CgId) : nullptr;
  return cg ? loadSmallCGContentSprite(*cg) : nullptr;
}
Sprite* SpriteLoader::LoadRoleAvatarSprite(int roleId) {
  auto role = RowOf<RoleDB>(roleId);
  if (!role) {
    engine::console::Log("不存在的角色ID");
    return nullptr;
  }
  if (role->Type == 1) return LoadOr("Icons/Character/200x200/" + Num(roleId) + ".png");
  if (role->Type == 2 || role->Type == 3) return LoadOr("Icons/Character/200x200/" + Num(role->Image) + ".png");
  return nullptr;
}
Sprite* SpriteLoader::LoadSquareRoleAvatarSprite(int roleId) {
  auto role = RowOf<RoleDB>(roleId);
  if (!role) {
    engine::console::Log("不存在的角色ID");
    return nullptr;
  }
  if (role->Type == 1) return LoadOr("Icons/SquareRoleAvatar/" + Num(roleId) + ".png");
  if (role->Type == 2) return LoadOr("Icons/SquareRoleAvatar/" + Num(role->Image) + ".png");
  return nullptr;
}
Sprite* SpriteLoader::LoadEnemySprite(int enemyId) {
  auto npc = RowOf<NpcDB>(enemyId, "NPC表没有找到ID");
  return npc ? LoadOr("Enemies/Sprites/Small/" + Num(npc->Image) + ".png") : nullptr;
}
Sprite* SpriteLoader::LoadEnemySpriteBig(int enemyId) {
  auto npc = RowOf<NpcDB>(enemyId, "NPC表没有找到ID");
  return npc ? LoadOr("Enemies/Sprites/Big/" + Num(npc->Image) + ".png") : nullptr;
}
Sprite* SpriteLoader::loadNpcCutIn(int roleID, bool isAsstant) {
  int picture = 0;
  if (isAsstant) {
    auto role = RowOf<RoleDB>(roleID, "助战没有找到ID");
    if (!role) return nullptr;
    picture = role->Image;
  } else {
    auto npc = RowOf<NpcDB>(roleID, "怪物表没有找到ID");
    if (!npc || npc->Animation == 0) return nullptr;
    picture = npc->Animation;
  }
  return LoadOr("Enemies/CutIns/" + Num(picture) + ".png");
}
Sprite* SpriteLoader::LoadArticleIcon(int articleId) {
  auto row = RowOf<WeChatOfficialAccountsDB>(articleId, "没有找到公众号文章ID：");
  return row ? LoadOr("Atlas/UI/场景/公众号/" + row->Pic + ".png") : nullptr;
}
Sprite* SpriteLoader::LoadArticleAccountIcon(int accountId) {
  auto row = RowOf<WeChatListDB>(accountId, "没有找到联系人ID：");
  return row ? LoadOr("Icons/ArticleAccountIcon/" + row->Pic + ".png") : nullptr;
}
Sprite* SpriteLoader::loadHeadImagePic(int HeadImageID) {
  if (IsOwnPicture(HeadImageID)) {
    auto& avatar = ResourcesJoins::Get().playerAvatar;
    return avatar ? avatar() : nullptr;
  }
  auto row = RowOf<HeadImagePicDB>(HeadImageID, "找不到头像ID：", true);
  return row ? loadHeadImagePic(Num(row->Pic)) : nullptr;
}
Sprite* SpriteLoader::loadHeadFramePic(int frameid) {
  if (frameid == 0) {
    engine::console::Log("头像框ID为0");
    frameid = 1;
  }
  auto row = RowOf<HeadFramePicDB>(frameid, "找不到头像框ID：", true);
  return row ? loadHeadFramePic(Num(row->Pic)) : nullptr;
}
Sprite* SpriteLoader::loadSettingSmallBG(int BGid) {
  auto row = RowOf<BackgroundImageDB>(BGid, "找不到背景ID：", true);
  return row ? LoadOr("Icons/SettingSmallBGImage/" + row->PicS + ".png") : nullptr;
}
Sprite* SpriteLoader::loadPhotoPoseImage(int Poseid) {
  auto row = RowOf<PoseDB>(Poseid, "找不到Pose ID：", true);
  return row ? LoadOr("Icons/PoseIcon/" + row->PoseIcon + ".png") : nullptr;
}
Sprite* SpriteLoader::loadFishingFloatSprite(int RodID) {
  auto row = RowOf<FishingRodDB>(RodID, "找不到鱼竿", true);
  return row ? LoadOr("Icons/FishingFloat/" + row->FishingCork + ".png") : nullptr;
}
Sprite* SpriteLoader::loadFishingViewBGImage(int FishingSpaceID) {
  auto row = RowOf<FishingSpaceDB>(FishingSpaceID, "找不到钓鱼场景ID：", true);
  return row ? loadFishingViewBGImage(row->Background) : nullptr;
}
Sprite* SpriteLoader::loadFishLevelBg(int level) {
  auto row = RowOf<FishingLevelDB>(level);
  return row ? LoadOr("Atlas/UI/Fishing/FishingLevelBg/" + row->Display + ".png") : nullptr;
}
Sprite* SpriteLoader::loadMultiTowerBuff(int buffId) {
  auto row = RowOf<DeepDreamWishBuffDB>(buffId);
  return row ? LoadOr("Icons/MultiTowerBuff/" + row->Icon + ".png") : nullptr;
}
Sprite* SpriteLoader::ElementIcon(int type, int id) {
  if (type == 1) return loadItemIconSprite(id);
  auto kind = RowOf<ResourceEnumDB>(type);
  return kind ? loadItemIconSpriteByIconName(kind->Icon) : nullptr;
}
Sprite* SpriteLoader::LoadResourceIcon(int type, int id) {
  if (type == 3) return loadGoldIcon();
  if (type >= 4 && type <= 6) return loadDiamondIcon();
  if (type == 10) return loadGoodFeelIconSprite(id);
  return nullptr;
}

// ---- Asynchronous ----

namespace {
void LoadSpriteAsync(const std::string& path, SpriteLoader::SpriteCallback callback) {
  auto resources = ResourceManager::gi();
  if (!resources) {
    if (callback) callback(nullptr);
    return;
  }
  auto shared = std::make_shared<SpriteLoader::SpriteCallback>(std::move(callback));
  resources->LoadResourceWithCallBack(
      path, typeid(Sprite), {}, {}, ResourceManager::FailedHandler([shared](LoadResourcePtr, std::any) {
        if (*shared) (*shared)(nullptr);
      }),
      ResourceManager::CompleteHandler([shared](LoadResourcePtr r, std::any) {
        if (*shared) (*shared)(r ? dynamic_cast<Sprite*>(r->data.get()) : nullptr);
      }),
      true);
}
}  // namespace

void SpriteLoader::LoadIconAsync(const std::string& path, SpriteCallback callback) {
  LoadSpriteAsync(path + ".png", std::move(callback));
}
void SpriteLoader::LoadUIBGSpriteAsync(const std::string& ImageName, SpriteCallback callback) {
  LoadSpriteAsync("Atlas/UI/场景/" + ImageName + ".jpg", std::move(callback));
}

}  // namespace varel::game
