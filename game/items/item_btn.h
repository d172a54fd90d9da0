#pragma once
// The one list cell that shows an owned outfit piece or item (backpack, wardrobe, workshop and dress-up
// screens). Each screen fills it through its own init and tap routines; these are the display routines
// they share and the single selection among sibling cells. Cells are reused: every init overwrites the
// shown entry.
#include <map>
#include <memory>
#include <vector>

#include "engine/object/game_object.h"
#include "frame/items/equip_item.h"

namespace engine {
class Image;
class RawImage;
class Text;
}  // namespace engine

namespace varel::game {

struct ItemEquipModel;
struct ItemModel;

class ItemBtn : public engine::Component {
 public:
  // ---- the shown entry
  int _itemID = 0;
  int _itemEXP = 0;
  int _amount = 0;
  int _itemStar = 0;
  int _itemLevel = 1;
  std::shared_ptr<ItemEquipModel> _itemModel;
  std::shared_ptr<EquipItem> _equipItem;
  std::map<int, float> _attrDic;
  std::shared_ptr<ItemModel> tmpItemModel;
  int _BackpackWupinID = 0, _BackpackCailiaoID = 0, _BackpackClothID = 0;
  int _replaceClothID = 0;
  int decomposeCurrentSelected = 0;

  // ---- parts of the cell template (the optional ones may be missing)
  engine::Ref<engine::GameObject> _itemSelected, _itemSelected2, _wearingTag;
  engine::Ref<engine::Image> _levelBg;
  engine::Ref<engine::Text> _levelText;
  engine::Ref<engine::RawImage> _itemImage;
  engine::Ref<engine::Image> _itemRealImage;
  engine::Ref<engine::GameObject> star1, star2, star3, star4, star5;
  engine::Ref<engine::Text> _itemName, CountText, DecomposeSelectedText, CountDownText;
  engine::Ref<engine::GameObject> TmpItemMark, NLabel, RLabel, SRLabel, SSRLabel;
  engine::Ref<engine::GameObject> TagLayout;
  // Tag id n is shown by entry n - 1.
  std::vector<engine::Ref<engine::GameObject>> m_Tag;
  engine::Ref<engine::Image> RoleBelongTag;
  engine::Ref<engine::GameObject> SkillLevelRedDot, LevelAndStar, ConerSigns, ConerSign1, MaxLookChangeObj;

  void OnDestroyed() override;

  void findTargetItemInfo();
  void loadItemName();
  void showRarity();
  void loadItemIcon();
  void showQuality() { showStars(_itemStar); }
  void showStars(int n);
  void getAttrDic();
  const std::map<int, float>& getItemAttr() const { return _attrDic; }
  void showItemLevel();
  void hideLevelText();
  void showLevelAndStar();
  void hideLevelAndStar();
  void itemSelected();
  void itemUnselected();
  void ShowWearingTag();
  void HideWearingTag();
  void showTags();
  void showRoleBelongTag();
  void loadItemBigIcon();
  void clearItemInfo() { _itemModel = nullptr; }

  // Every cell under this cell's parent (itself included), `levels` parents up.
  std::vector<ItemBtn*> Siblings(int levels = 1) const;
  // Unselects every sibling, then selects this cell: exactly one selection frame shows.
  void SelectAmongSiblings(int levels = 1);
};

}  // namespace varel::game
