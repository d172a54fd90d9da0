// Picture paths from ids and names, the table-backed choices, and the missing-picture behaviour.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/memory_power_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/profile_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/skill_tables.h"
#include "resources/resources_joins.h"
#include "resources/sprite_loader.h"
#include "resources/tests/content_support.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// Checks which picture file SpriteLoader asks for, by calling it while the file is absent and
// reading the path from the log. The fixture fills small tables with distinct numbers, so a path
// shows which row and column it came from. Picture then writes a file into the built-in folder,
// and a repeated call has to find it. Owned and Element are minimal arguments for the templated
// calls, carrying just an item's id and skill level or an element's type and id. The last test
// needs neither tables nor files and covers IconDictionary alone.
struct Owned {
  int id = 0;
  int skilllevel = 0;
};
// The loader reads a type and an id through etype() and nid(). Type 1 takes the id as an item, so
// {1, 101} ends at icon 51; type 3 takes its icon name from the resource table, so {3, 0} ends at
// "gold".
struct Element {
  int type = 0, id = 0;
  int etype() const { return type; }
  int nid() const { return id; }
};

class SpriteLoaderTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // One picture serves for all paths, because the tests compare paths and pointers, not pixels.
    // It is also written under ".jpg" names, so the loader has to accept PNG bytes there.
    png = ReadFile(std::string(VAREL_SOURCE_DIR) + "/ui/widgets/tests/fixtures/Resources/Icons/Icon/11.png");
    ItemDB::Create();
    // Item 100 has an advanced form of both icons. Item 101 has 0 in both columns, which means
    // there is none and the normal icon stays.
    ItemDB::gi()->Init(nlohmann::json{{"Item",
                                       {{{"Id", 100}, {"Icon", 31}, {"AdvancedIcon", 32}, {"BigIcon", 41}, {"BigAdvancedIcon", 42}},
                                        {{"Id", 101}, {"Icon", 51}, {"AdvancedIcon", 0}, {"BigIcon", 61}, {"BigAdvancedIcon", 0}}}}});
    ItemEquipDB::Create();
    // The maximum is 3 for both items, below the fixed level 5 that the big texture uses, so the
    // two rules give different answers at levels 3 and 5.
    ItemEquipDB::gi()->Init(nlohmann::json{{"ItemEquip", {{{"Id", 100}, {"MaxSkillLevel", 3}}, {{"Id", 101}, {"MaxSkillLevel", 3}}}}});
    RoleDB::Create();
    // One role for each type from 1 to 4. Role 1 has Image 0 and its avatar is named by its id,
    // 1.png, while role 3 gets its Image, 703.png.
    RoleDB::gi()->Init(nlohmann::json{{"Role",
                                       {{{"Id", 1}, {"Type", 1}, {"Image", 0}},
                                        {{"Id", 2}, {"Type", 2}, {"Image", 702}},
                                        {{"Id", 3}, {"Type", 3}, {"Image", 703}},
                                        {{"Id", 4}, {"Type", 4}, {"Image", 704}}}}});
    NpcDB::Create();
    // The cut-in is named by Animation, not Image: npc 10002 gives 91, not 82. Animation 0 on npc
    // 10001 means it has no cut-in.
    NpcDB::gi()->Init(nlohmann::json{{"Npc", {{{"Id", 10001}, {"Image", 81}, {"Animation", 0}}, {{"Id", 10002}, {"Image", 82}, {"Animation", 91}}}}});
    HeadImagePicDB::Create();
    HeadImagePicDB::gi()->Init(nlohmann::json{{"HeadImagePic", {{{"Id", 5}, {"Pic", 205}}}}});
    HeadFramePicDB::Create();
    // The row has id 1 because frame 0 is looked up as frame 1.
    HeadFramePicDB::gi()->Init(nlohmann::json{{"HeadFramePic", {{{"Id", 1}, {"Pic", 301}}}}});
    SkillDB::Create();
    SkillDB::gi()->Init(nlohmann::json{{"Skill", {{{"Id", 7}, {"Icon", "sk7"}}}}});
    CGListDB::Create();
    CGListDB::gi()->Init(nlohmann::json{{"CGList", {{{"Id", 9}, {"Image", "cg9"}, {"SmallPicPath", "s9"}}}}});
    MemoryPowerDB::Create();
    // Memory 4 leads to CG 9, whose SmallPicPath then gives s9.png, so the small CG picture takes
    // two table lookups.
    MemoryPowerDB::gi()->Init(nlohmann::json{{"MemoryPower", {{{"Id", 4}, {"CgId", 9}}}}});
    ResourceEnumDB::Create();
    ResourceEnumDB::gi()->Init(nlohmann::json{{"ResourceEnum", {{{"Id", 3}, {"Icon", "gold"}}}}});
  }
  // The generic line of a missing picture.
  bool Missed(const std::string& path) const { return log.Contains("没有找到图片，路径： " + path); }
  // The path is relative to the built-in folder and includes the extension.
  void Picture(const std::string& path) { WriteFile(builtIn + "/" + path, png); }
  std::string png;
};

TEST_F(SpriteLoaderTest, PathsByNameAndNumberAreTheFixedFolders) {
  // The explicit std::string arguments choose the overload that takes a picture name; a plain
  // number chooses the one that looks an id up in a table. For example, "x7" goes straight into
  // the path, while 3 becomes 703.
  const struct {
    std::function<engine::Sprite*()> load;
    std::string path;
  } cases[] = {
      {[] { return SpriteLoader::LoadIcon("Icons/Some/", "n"); }, "Icons/Some/n.png"},
      {[] { return SpriteLoader::LoadSpriteWithFullPath("A/b.jpg"); }, "A/b.jpg"},
      {[] { return SpriteLoader::loadEmptyTransparentSprite(); }, "Icons/transparent.png"},
      {[] { return SpriteLoader::loadItemIconSpriteByIconId(12); }, "Icons/Icon/12.png"},
      {[] { return SpriteLoader::loadBigIconSpriteByIconId(12); }, "Icons/BigIcon/12.png"},
      {[] { return SpriteLoader::loadGiftBagIconSpriteByIconId("g"); }, "Icons/ShoppingMallGiftBag/g.png"},
      {[] { return SpriteLoader::loadRewardDisplayIcon("r"); }, "Icons/RewardDisplayIcon/r.png"},
      {[] { return SpriteLoader::LoadNotEnoughIcon(2); }, "Icons/NotEnoughIcon/2.png"},
      {[] { return SpriteLoader::LoadRoleAvatarSprite(std::string("x7")); }, "Icons/Character/200x200/x7.png"},
      {[] { return SpriteLoader::LoadRoundMaskedRoleAvatar(3); }, "Icons/SquareRoleAvatar/Masked/3.png"},
      {[] { return SpriteLoader::LoadRoleBelongSprite(3); }, "Icons/RoleBelongTags/3.png"},
      {[] { return SpriteLoader::loadHeadImagePic(std::string("av")); }, "Icons/Avatar/av.png"},
      {[] { return SpriteLoader::loadHeadFramePic(std::string("fr")); }, "Icons/HeadFrames/fr.png"},
      {[] { return SpriteLoader::loadMultiSuitIcon("m"); }, "Icons/MultiSuitIcon/m.png"},
      {[] { return SpriteLoader::loadSuitBig("m"); }, "Icons/SuitBig/m.png"},
      {[] { return SpriteLoader::loadSuitSmall("m"); }, "Icons/SuitSmall/m.png"},
      {[] { return SpriteLoader::LoadValuePackageImage("v"); }, "Icons/ValuePackageImage/v.png"},
      // The caller passes the extension.
      {[] { return SpriteLoader::loadCommonTipsImage("t.png"); }, "Atlas/UI/CommonTips/Images/t.png"},
      {[] { return SpriteLoader::loadUIBGSprite("bg"); }, "Atlas/UI/场景/bg.jpg"},
      {[] { return SpriteLoader::loadFishingViewBGImage(std::string("lake")); }, "Atlas/UI/场景/钓鱼小游戏背景/lake.jpg"},
      // Through the tables.
      {[] { return SpriteLoader::loadItemIconSprite(100); }, "Icons/Icon/31.png"},
      {[] { return SpriteLoader::loadBigIconSprite(100); }, "Icons/BigIcon/41.png"},
      {[] { return SpriteLoader::LoadRoleAvatarSprite(1); }, "Icons/Character/200x200/1.png"},
      {[] { return SpriteLoader::LoadRoleAvatarSprite(3); }, "Icons/Character/200x200/703.png"},
      {[] { return SpriteLoader::LoadSquareRoleAvatarSprite(2); }, "Icons/SquareRoleAvatar/702.png"},
      {[] { return SpriteLoader::LoadEnemySprite(10001); }, "Enemies/Sprites/Small/81.png"},
      {[] { return SpriteLoader::LoadEnemySpriteBig(10001); }, "Enemies/Sprites/Big/81.png"},
      {[] { return SpriteLoader::loadNpcCutIn(10002, false); }, "Enemies/CutIns/91.png"},
      {[] { return SpriteLoader::loadNpcCutIn(2, true); }, "Enemies/CutIns/702.png"},
      {[] { return SpriteLoader::loadHeadImagePic(5); }, "Icons/Avatar/205.png"},
      {[] { return SpriteLoader::LoadPTGameElementIcon(Element{1, 101}); }, "Icons/Icon/51.png"},
      {[] { return SpriteLoader::LoadPTGameElementIcon(Element{3, 0}); }, "Icons/Icon/gold.png"},
  };
  for (const auto& c : cases) {
    // Without this, a line left by an earlier row could satisfy the check for this one.
    log.Clear();
    EXPECT_EQ(c.load(), nullptr) << c.path;
    EXPECT_TRUE(Missed(c.path)) << c.path;
    Picture(c.path);
    // The same call missed a moment ago, so a miss must not be remembered: a picture that appears
    // later has to be found.
    engine::Sprite* sprite = c.load();
    EXPECT_NE(sprite, nullptr) << c.path;
    EXPECT_EQ(c.load(), sprite) << c.path;  // cached
  }
}

TEST_F(SpriteLoaderTest, OwnLinesOfMissingPictures) {
  // These calls log their own wording in place of the generic line. The texts must match exactly:
  // loadSkillIcon and loadSkillIconSprite differ by a single character. Id 555 is in none of the
  // tables, so those rows stop at the lookup and name the id, or just the missing role, instead of
  // a path.
  const struct {
    std::function<void()> load;
    std::string line;
    bool error;
  } cases[] = {
      {[] { SpriteLoader::loadGoldIcon(); }, "没有找到的金币的ICON，路径： Icons/Icon/0.png", false},
      {[] { SpriteLoader::loadDiamondIcon(); }, "没有找到钻石的ICON，路径： Icons/Icon/zuanshi.png", false},
      {[] { SpriteLoader::loadGoodFeelIconSprite(3); }, "找不到图片:Icons/GoodFeelIocn/3.png", true},
      {[] { SpriteLoader::GetAttrIconWhite(2); }, "没有找到AttrID为2的白色Attr图片，路径： Icons/AttrIconWhite/2.png", false},
      {[] { SpriteLoader::GetAttrIconBlue(2); }, "没有找到AttrID为2的图片，路径： Icons/AttrIconBlue/2.png", false},
      {[] { SpriteLoader::loadHalfHeadIcon(4); }, "没有找到RoleID为4的HeadIcon，路径： Icons/HeadIcon/HalfHeadIcon/Role4.png", false},
      {[] { SpriteLoader::LoadCharacterHalfLengthIcon(4); }, "没有找到RoleID为4的半身像图标，路径： Icons/Character/half-length/4.png", false},
      {[] { SpriteLoader::loadItemIcon(100); }, "没有找到物品id为100的物品图标，路径： Icons/Icon/31.png", false},
      {[] { SpriteLoader::loadSkillIcon(7); }, "没有找到技能ID为7图片，路径： Icons/SkillIcon/sk7.png", false},
      {[] { SpriteLoader::loadSkillIconSprite(7); }, "没有找到技能ID为7的图片，路径： Icons/SkillIcon/sk7.png", false},
      {[] { SpriteLoader::loadCGContentSprite(*CGListDB::gi()->GetDataById(9)); },
       "没有找到CGID为9的CGListModel.Image图片，路径： Atlas/UI/EngageBg/cg9.jpg", false},
      {[] { SpriteLoader::loadSmallCGContentSpriteByMemoryForceID(4); },
       "没有找到CGID为9的CGListModel.SmallPicPath图片，路径： Atlas/UI/BG_S/CG/s9.png", false},
      {[] { SpriteLoader::loadItemIconSprite(555); }, "物品表没有找到ID555", false},
      {[] { SpriteLoader::LoadEnemySprite(555); }, "NPC表没有找到ID555", false},
      {[] { SpriteLoader::loadNpcCutIn(555, true); }, "助战没有找到ID555", false},
      {[] { SpriteLoader::loadNpcCutIn(555, false); }, "怪物表没有找到ID555", false},
      {[] { SpriteLoader::loadHeadImagePic(555); }, "找不到头像ID：555", true},
      {[] { SpriteLoader::loadHeadFramePic(555); }, "找不到头像框ID：555", true},
      {[] { SpriteLoader::LoadRoleAvatarSprite(555); }, "不存在的角色ID", false},
  };
  for (const auto& c : cases) {
    log.Clear();
    c.load();
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
    // Compares in both directions: a line expected at a lower level fails the test if it is logged
    // as an error, and the reverse.
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, c.line), c.error) << c.line;
  }
}

TEST_F(SpriteLoaderTest, SpecialIdsAndTypes) {
  // Item 0 is gold, with no lookup at all.
  ItemDB::gi()->Reset();
  log.Clear();
  // With the picture in place and the item table emptied, a table lookup is the one thing left
  // that could log a miss. The fragment checked below is shared by the table and picture messages.
  Picture("Icons/Icon/0.png");
  engine::Texture2D* gold = SpriteLoader::loadItemIcon(0);
  EXPECT_NE(gold, nullptr);
  EXPECT_FALSE(log.Contains("没有找到"));

  // The player's own picture for 0 and 9999, without a load; frame 0 is frame 1.
  Picture("Icons/Avatar/205.png");
  // Loaded by name before the join is replaced, to have a real sprite whose pointer can be
  // recognised; the name form does not ask for the player's avatar.
  engine::Sprite* own = SpriteLoader::loadHeadImagePic(std::string("205"));
  {
    varel::testing::ReplaceJoin avatar(ResourcesJoins::Get().playerAvatar, [own] { return own; });
    EXPECT_EQ(SpriteLoader::loadHeadImagePic(0), own);
    EXPECT_EQ(SpriteLoader::loadHeadImagePic(9999), own);
  }
  {
    // With no function to supply the player's avatar the result is null, and the empty join must
    // not be called.
    varel::testing::ReplaceJoin noAvatar(ResourcesJoins::Get().playerAvatar, nullptr);
    EXPECT_EQ(SpriteLoader::loadHeadImagePic(0), nullptr);
  }
  Picture("Icons/HeadFrames/301.png");
  // Frame 0 goes to row 1 and so to picture 301; the log still mentions the 0 that was asked for.
  EXPECT_NE(SpriteLoader::loadHeadFramePic(0), nullptr);
  EXPECT_TRUE(log.Contains("头像框ID为0"));

  // An assist character (type 3) has a portrait but no square avatar; other types have neither.
  log.Clear();
  // Role 3 has Image 703 and role 4 has 704, but neither file was written. Had a load been tried,
  // the generic line would be in the log, so its absence shows that the type alone decided.
  EXPECT_EQ(SpriteLoader::LoadSquareRoleAvatarSprite(3), nullptr);
  EXPECT_EQ(SpriteLoader::LoadRoleAvatarSprite(4), nullptr);
  EXPECT_FALSE(log.Contains("没有找到图片"));  // no load was tried
  // An npc without a cut-in gives nothing, without a load.
  EXPECT_EQ(SpriteLoader::loadNpcCutIn(10001, false), nullptr);
  // The log has not been cleared since the role checks, so this covers all three calls.
  EXPECT_FALSE(log.Contains("没有找到图片"));

  // Resource kinds: 3 gold, 4 to 6 diamonds, 10 affection, others nothing.
  Picture("Icons/Icon/zuanshi.png");
  // The second argument plays no part for diamonds; the cache makes the two results the same
  // pointer.
  EXPECT_EQ(SpriteLoader::LoadResourceIcon(5, 0), SpriteLoader::loadDiamondIcon());
  EXPECT_NE(SpriteLoader::LoadResourceIcon(3, 0), nullptr);
  EXPECT_EQ(SpriteLoader::LoadResourceIcon(8, 0), nullptr);
  log.Clear();
  // Here the second argument names the picture, 6.png, and the miss is logged as an error.
  EXPECT_EQ(SpriteLoader::LoadResourceIcon(10, 6), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Icons/GoodFeelIocn/6.png"));
}

TEST_F(SpriteLoaderTest, AnOutfitsAdvancedIconAtItsMaximumSkillLevel) {
  for (const char* path : {"Icons/Icon/31.png", "Icons/Icon/32.png", "Icons/Icon/51.png", "Icons/BigIcon/41.png",
                           "Icons/BigIcon/42.png", "Icons/BigIcon/61.png"})
    Picture(path);
  // loadItemIcon returns a texture while the call by icon id returns a sprite, so the textures are
  // taken out for comparison.
  auto* normal = SpriteLoader::loadItemIconSpriteByIconId(31)->texture();
  auto* advanced = SpriteLoader::loadItemIconSpriteByIconId(32)->texture();
  // Level 2 is below the table's maximum of 3, so icon 31 stays; level 3 reaches it and gives icon
  // 32.
  EXPECT_EQ(SpriteLoader::loadItemIcon(Owned{100, 2}), normal);
  EXPECT_EQ(SpriteLoader::loadItemIcon(Owned{100, 3}), advanced);
  // No advanced icon: the normal one stays.
  EXPECT_EQ(SpriteLoader::loadItemIcon(Owned{101, 3}), SpriteLoader::loadItemIconSpriteByIconId(51)->texture());

  auto* bigNormal = SpriteLoader::loadBigIconSpriteByIconId(41);
  auto* bigAdvanced = SpriteLoader::loadBigIconSpriteByIconId(42);
  EXPECT_EQ(SpriteLoader::loadBigIconSprite(Owned{100, 3}), bigAdvanced);
  // The big sprite wants the level equal to the maximum: with a maximum of 3, level 3 gives
  // picture 42, but level 5 gives 41 again.
  EXPECT_EQ(SpriteLoader::loadBigIconSprite(Owned{100, 5}), bigNormal);
  EXPECT_EQ(SpriteLoader::loadBigIconSprite(Owned{101, 3}), SpriteLoader::loadBigIconSpriteByIconId(61));
  // The big texture's form counts level 5, not the table's maximum.
  EXPECT_EQ(SpriteLoader::loadBigIconTexture(Owned{100, 3}), bigNormal->texture());
  EXPECT_EQ(SpriteLoader::loadBigIconTexture(Owned{100, 5}), bigAdvanced->texture());
  // A bare id carries no skill level, so it gets the normal picture.
  EXPECT_EQ(SpriteLoader::loadBigIconTexture(100), bigNormal->texture());
}

TEST_F(SpriteLoaderTest, AsyncFormsCallBackOnceWithTheSpriteOrNull) {
  Picture("Icons/Some/a.png");
  // Results are collected in vectors so that a second callback would show as an extra element. The
  // callbacks hold these locals by reference, so both have to arrive before the test ends.
  std::vector<engine::Sprite*> icons, backgrounds;
  // The path is given without an extension and the loader adds ".png".
  SpriteLoader::LoadIconAsync("Icons/Some/a", [&](engine::Sprite* s) { icons.push_back(s); });
  SpriteLoader::LoadUIBGSpriteAsync("missing", [&](engine::Sprite* s) { backgrounds.push_back(s); });
  ASSERT_TRUE(StepUntil([&] { return !icons.empty() && !backgrounds.empty(); }));
  // A few more frames give a repeated callback the chance to arrive before the counts are checked.
  driver.Step(3);
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_NE(icons[0], nullptr);
  // The braces make a vector of one null pointer, so this checks both that the callback came once
  // and that it brought null.
  EXPECT_EQ(backgrounds, std::vector<engine::Sprite*>{nullptr});
}

TEST(IconDictionary, LaterEntriesOfAnIdWin) {
  IconDictionary dictionary;
  // These addresses are only compared and must never be dereferenced, as no sprite lies behind
  // them.
  auto* a = reinterpret_cast<engine::Sprite*>(0x10);
  auto* b = reinterpret_cast<engine::Sprite*>(0x20);
  // Id 1 appears twice, first with a and then with b; filling in list order leaves b and two keys
  // in total.
  dictionary.icons = {{1, a}, {2, a}, {1, b}};
  dictionary.InitializeData();
  // The size is checked before the lookup below, since operator[] on a map would add a missing
  // key.
  EXPECT_EQ(dictionary.iconDic.size(), 2u);
  EXPECT_EQ(dictionary.iconDic[1], b);
}

}  // namespace
}  // namespace varel::game
