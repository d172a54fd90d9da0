#pragma once
// The one list cell that shows an owned outfit piece or item (backpack, wardrobe, workshop and dress-up
// screens). Each screen fills it through its own init and tap routines; these are the display routines
// they share and the single selection among sibling cells. Cells are reused: every init overwrites the
// shown entry.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "frame/items/equip_item.h"
#include "frame/items/materials.h"
#include "proto/logic_fwd.h"

namespace engine {
class CanvasGroup;
class Image;
class RawImage;
class Text;
class Transform;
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
  // The wardrobe's look switch.
  engine::Ref<engine::RawImage> notMaxImage;
  engine::Ref<engine::GameObject> notMaxRLabel, notMaxSRLabel, notMaxSSRLabel, MaxRankMark;
  engine::Ref<engine::Transform> MaxLookArrow;
  engine::Ref<engine::CanvasGroup> MaxLookChangeObjCanvasGroup;
  // The tailor list's own opacity group.
  engine::Ref<engine::CanvasGroup> canvasGroup;

  // ---- panels handed in by the owning screen (each found by its component on that object)
  engine::Ref<engine::GameObject> _itemStats, _statsChanging, _ClothSkillBtnList, _spawnPassiveSkill;
  engine::Ref<engine::GameObject> _MaterialNeedLayout, _popUp;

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

  // ---- backpack cells
  void InitAtBackpackWupin(int index);
  void refreshBackpackWupin(std::shared_ptr<Materials> oldmat, std::shared_ptr<Materials> newmat);
  void ClickAtBackpacWupin();
  void useThisItem(int n);
  void useRamdomPackage(int n);
  static void ramdomPackageSuccesscallback(std::vector<PTGameElement> rewards);
  void InitAtBackpackCailiao(int index);
  void refreshBackpackCailiao(std::shared_ptr<Materials> oldmat, std::shared_ptr<Materials> newmat);
  void ClickAtBackpackCailiao();
  void InitAtBackpackCloth(int index);
  void ClickAtBackpackCloth();

  // ---- wardrobe and dress-up challenge cells
  void loopInitAtClothChanging(int index);
  void inil(const EquipItem& record, engine::GameObject* itemStats, engine::GameObject* statsChanging,
            engine::GameObject* clothSkillBtn, engine::GameObject* spawnPassiveSkill);
  void InitMaxLookChange();
  void ChangeCloth();
  void takeOffCloth();
  void BattleChangeTakeOnCloth();
  void ChangeMaxLook();
  void updateClothSkillBtn();
  void dressReaction();
  void LoopInitAtMiniGameClothChange(int index);
  void InitAtMiniGameClothChange(const EquipItem& record);
  void SelectAtMiniGameClothChange();
  // Both looks exist: skill level 5 on a suit or hair piece.
  bool HasTwoLooks() const;

  // ---- workshop cells
  void loopInitAtUpgradeAndStarUp(int index);
  void InitAtUpgradeAndStarUp(std::shared_ptr<EquipItem> record);
  void checkSkillLevelRedDot();
  void SelectToUpgradeOrStar();
  void InitAtUpgrade(std::shared_ptr<EquipItem> record, engine::GameObject* itemStats);
  void UpdateUpgradeBtn(std::shared_ptr<EquipItem> record);
  void InitAtStar(std::shared_ptr<EquipItem> record, engine::GameObject* itemStats, engine::GameObject* materials);
  void UpdateStarBtn(std::shared_ptr<EquipItem> record) { UpdateUpgradeBtn(std::move(record)); }
  void SelectToStarUp();
  void SelectToUpgrade();
  void InitAtTailor(std::shared_ptr<EquipItem> record, engine::GameObject* itemStats, engine::GameObject* materials);
  void TailorSelect();
  void TailorUnselect();
  void SelectToTailor();
  void InitAtDecompose(std::shared_ptr<EquipItem> record, engine::GameObject* popUp);
  // An outfit change: the decompose cell of that outfit shows the copies held now.
  void refreshDecompose(std::shared_ptr<EquipItem> previous, std::shared_ptr<EquipItem> now);
  void InitDecomposeSelectedText();
  void SetDecomposeNum(int n);
  void SelectToDecompose();
  void InitAtReplacementItem(int index);
  void setReplacementItem(int clothId);
  void setReplacementItemWithEquipItem(const EquipItem& record);
  void SetOutReplacementItem(int clothId);
  void ClickReplacementItemSelect1Btn();
  void ClickReplacementItemSelect2Btn();
  void ShowClothDetail();

  // Shows or hides a part of the cell that the template may lack.
  static void ShowPart(const engine::Ref<engine::GameObject>& part, bool on) {
    if (part) part->SetActive(on);
  }
  // `record` becomes the shown record (shared, not copied) and its exp, amount, level, star and id the cell's.
  void KeepRecord(std::shared_ptr<EquipItem> record);
  // Keeps `record` and shows its name, rarity, icon, quality, attributes and level: the upgrade cells' face.
  void ShowUpgradeFace(std::shared_ptr<EquipItem> record);

  // Every cell under this cell's parent (itself included), `levels` parents up.
  std::vector<ItemBtn*> Siblings(int levels = 1) const;
  // Unselects every sibling, then selects this cell: exactly one selection frame shows.
  void SelectAmongSiblings(int levels = 1);
};

}  // namespace varel::game
