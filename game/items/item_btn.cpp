/*
 * Draws the shared parts of an item cell from one owned record and its table row, and keeps a
 * single cell selected among its neighbours. KeepRecord comes first, as it sets the id that
 * findTargetItemInfo looks up; the rarity, tag and role displays then read the row found there,
 * while the icons and attributes read the record itself. Parts missing from a template are
 * skipped. The registration at the end exposes the template parts and the screens' entry points by
 * name.
 */
#include "game/items/item_btn.h"

#include <set>
#include <string>

#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "resources/sprite_loader.h"

namespace varel::game {
namespace {

constexpr int kCellNameLength = 9;

// Accepts a number only if it fills the whole text: "12" gives 12, but "12a" stops after two of
// three characters and gives 0. Empty, non-numeric and out-of-range text makes stoi throw and also
// gives 0, which showTags reads as no tag.
int TagNumber(const std::string& text) {
  try {
    size_t used = 0;
    const int value = std::stoi(text, &used);
    return used == text.size() ? value : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

// Drops the listeners held under this cell, so that a later event does not call into a destroyed
// object.
void ItemBtn::OnDestroyed() { Messenger::ClearListener(this); }

// The numbers are copies: a later change to the shared record shows in them only after another
// call. A null record clears the pointer and leaves the numbers as they were.
void ItemBtn::KeepRecord(std::shared_ptr<EquipItem> record) {
  _equipItem = std::move(record);
  if (!_equipItem) return;
  _itemEXP = _equipItem->exp;
  _amount = _equipItem->amount;
  _itemLevel = _equipItem->level;
  _itemStar = _equipItem->star;
  _itemID = _equipItem->id;
}

// Replaces the row even when none is found, so a null _itemModel is a normal state that the
// display methods test for.
void ItemBtn::findTargetItemInfo() {
  auto equips = ItemEquipDB::gi();
  _itemModel = equips ? equips->GetDataById(_itemID) : nullptr;
}

// Goes from the item row to its Name, which is a text id, and from there to the text. A gap in
// either table is logged with the ids concerned and ends the method before the label is written.
void ItemBtn::loadItemName() {
  gameObject()->name(std::to_string(_itemID));
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(_itemID) : nullptr;
  if (!row) {
    engine::console::Error("ID为" + std::to_string(_itemID) + "的时装道具,未在道具表配置");
    return;
  }
  auto texts = TextDB::gi();
  auto text = texts ? texts->GetDataById(row->Name) : nullptr;
  if (!text) {
    engine::console::Error("ID为" + std::to_string(_itemID) + "的道具,文本字段ID为" + std::to_string(row->Name) +
                           "未配置正确");
    return;
  }
  if (_itemName) _itemName->text(Utils::TruncateItemNameString(text->Text, kCellNameLength));
}

void ItemBtn::showRarity() {
  // Without a row the quality counts as 0, which hides all three labels. At most one of them
  // shows: quality 3 turns SRLabel on and the other two off.
  const int quality = _itemModel ? _itemModel->Quality : 0;
  ItemBtn::ShowPart(RLabel, quality == 2);
  ItemBtn::ShowPart(SRLabel, quality == 3);
  ItemBtn::ShowPart(SSRLabel, quality == 4);
}

void ItemBtn::loadItemIcon() {
  if (!_itemImage || !_equipItem) return;
  // The loader takes the whole record and not just the id. If it returns null, the image keeps its
  // current texture.
  if (auto* texture = SpriteLoader::loadItemIcon(*_equipItem)) _itemImage->texture(texture);
}

// With n = 3 the first three stars show and the last two are hidden. Values above 5 show all five,
// and 0 or less shows none.
void ItemBtn::showStars(int n) {
  const engine::Ref<engine::GameObject>* stars[] = {&star1, &star2, &star3, &star4, &star5};
  for (int k = 1; k <= 5; ++k) ItemBtn::ShowPart(*stars[k - 1], n >= k);
}

void ItemBtn::getAttrDic() {
  // Cleared before the early return, so a reused cell without a record ends with no attributes and
  // not with those of its previous entry.
  _attrDic.clear();
  auto equips = ItemEquipDB::gi();
  if (!equips || !_equipItem) return;
  for (const auto& [id, value] : equips->GetItemBaseAndExtraAttr(*_equipItem)) _attrDic[id] = value;
}

void ItemBtn::showItemLevel() {
  if (_levelText) _levelText->text(std::to_string(_itemLevel));
}

void ItemBtn::hideLevelText() {
  // Switches off the object that carries the background; the text set by showItemLevel is not
  // changed.
  if (_levelBg) _levelBg->gameObject()->SetActive(false);
}

void ItemBtn::showLevelAndStar() { ItemBtn::ShowPart(LevelAndStar, true); }
void ItemBtn::hideLevelAndStar() { ItemBtn::ShowPart(LevelAndStar, false); }

void ItemBtn::itemSelected() {
  ItemBtn::ShowPart(_itemSelected, true);
  ItemBtn::ShowPart(_itemSelected2, true);
}

void ItemBtn::itemUnselected() {
  ItemBtn::ShowPart(_itemSelected, false);
  ItemBtn::ShowPart(_itemSelected2, false);
  // Selecting a cell does not bring this part back, so whoever wants the look switch must show it
  // after the selection.
  ItemBtn::ShowPart(MaxLookChangeObj, false);
}

void ItemBtn::ShowWearingTag() { ItemBtn::ShowPart(_wearingTag, true); }
void ItemBtn::HideWearingTag() { ItemBtn::ShowPart(_wearingTag, false); }

void ItemBtn::showTags() {
  ItemBtn::ShowPart(TagLayout, true);
  if (!_itemModel || _itemModel->TagAttr.empty()) return;
  for (auto& tag : m_Tag) ItemBtn::ShowPart(tag, false);
  std::set<int> ids;
  // Pieces are separated by '|' and each starts with a tag id followed by '_'. With five marks,
  // "2_10|2_4|7_1" gives the ids 2 and 7: the set merges the repeated 2, m_Tag[1] is shown, and 7
  // is logged as having no mark. A piece without '_' is skipped.
  for (const auto& piece : engine::Split(_itemModel->TagAttr, '|')) {
    auto parts = engine::Split(piece, '_');
    if (parts.size() < 2) continue;
    const int id = TagNumber(parts[0]);
    if (id != 0) ids.insert(id);
  }
  for (int id : ids) {
    // Negative ids pass the test for 0 above and are stopped here, before they could index m_Tag.
    if (id < 1 || id > static_cast<int>(m_Tag.size())) {
      engine::console::Error("ItemBtn: cloth " + std::to_string(_itemID) + " names tag " + std::to_string(id) +
                             ", which the cell has no mark for");
      continue;
    }
    ItemBtn::ShowPart(m_Tag[id - 1], true);
  }
}

void ItemBtn::showRoleBelongTag() {
  if (!RoleBelongTag) return;
  RoleBelongTag->gameObject()->SetActive(true);
  // The sprite depends on the row's role, so findTargetItemInfo must have run for the current id.
  if (_itemModel) RoleBelongTag->sprite(SpriteLoader::LoadRoleBelongSprite(_itemModel->RoleId));
}

void ItemBtn::loadItemBigIcon() {
  if (!_itemRealImage || !_equipItem) return;
  if (auto* sprite = SpriteLoader::loadBigIconSprite(*_equipItem)) {
    _itemRealImage->sprite(sprite);
    // Must follow the sprite change, since the native size is taken from the sprite now set.
    _itemRealImage->SetNativeSize();
  }
}

// Climbs at most `levels` parents, stopping early at the top of the hierarchy, and collects the
// cells in the whole subtree there. With 1 that is the parent's subtree, with 2 the grandparent's,
// which suits cells grouped in rows. Too small a value misses cells in other groups, and their
// selection stays visible.
std::vector<ItemBtn*> ItemBtn::Siblings(int levels) const {
  engine::Transform* root = transform();
  for (int i = 0; i < levels && root && root->parent(); ++i) root = root->parent();
  if (!root) return {const_cast<ItemBtn*>(this)};
  return root->gameObject()->GetComponentsInChildren<ItemBtn>(true);
}

void ItemBtn::SelectAmongSiblings(int levels) {
  // The list includes this cell, so the clearing has to come first; in the reverse order it would
  // remove the selection just made.
  for (auto* cell : Siblings(levels)) cell->itemUnselected();
  itemSelected();
}

}  // namespace varel::game

// Members are bound to text names here, and the spellings are kept as they stand in the class.
// When a member is renamed, the compiler checks the pointer but not the string, so whatever refers
// to the old text has to be changed with it. The panels handed in by the owning screen and the
// values of the shown entry are not registered.
ENGINE_REGISTER(varel::game::ItemBtn, engine::Component) {
  using varel::game::ItemBtn;
  t.Field("_itemSelected", &ItemBtn::_itemSelected);
  t.Field("_itemSelected2", &ItemBtn::_itemSelected2);
  t.Field("_wearingTag", &ItemBtn::_wearingTag);
  t.Field("_levelBg", &ItemBtn::_levelBg);
  t.Field("_levelText", &ItemBtn::_levelText);
  t.Field("_itemImage", &ItemBtn::_itemImage);
  t.Field("_itemRealImage", &ItemBtn::_itemRealImage);
  t.Field("star1", &ItemBtn::star1);
  t.Field("star2", &ItemBtn::star2);
  t.Field("star3", &ItemBtn::star3);
  t.Field("star4", &ItemBtn::star4);
  t.Field("star5", &ItemBtn::star5);
  t.Field("_itemName", &ItemBtn::_itemName);
  t.Field("CountText", &ItemBtn::CountText);
  t.Field("DecomposeSelectedText", &ItemBtn::DecomposeSelectedText);
  t.Field("CountDownText", &ItemBtn::CountDownText);
  t.Field("TmpItemMark", &ItemBtn::TmpItemMark);
  t.Field("NLabel", &ItemBtn::NLabel);
  t.Field("RLabel", &ItemBtn::RLabel);
  t.Field("SRLabel", &ItemBtn::SRLabel);
  t.Field("SSRLabel", &ItemBtn::SSRLabel);
  t.Field("TagLayout", &ItemBtn::TagLayout);
  // The order of the entries carries meaning: showTags lights entry 0 for tag 1, so reordering
  // them shows wrong marks without any error.
  t.Field("m_Tag", &ItemBtn::m_Tag);
  t.Field("RoleBelongTag", &ItemBtn::RoleBelongTag);
  t.Field("SkillLevelRedDot", &ItemBtn::SkillLevelRedDot);
  t.Field("LevelAndStar", &ItemBtn::LevelAndStar);
  t.Field("ConerSigns", &ItemBtn::ConerSigns);
  t.Field("ConerSign1", &ItemBtn::ConerSign1);
  t.Field("MaxLookChangeObj", &ItemBtn::MaxLookChangeObj);
  t.Field("notMaxImage", &ItemBtn::notMaxImage);
  t.Field("notMaxRLabel", &ItemBtn::notMaxRLabel);
  t.Field("notMaxSRLabel", &ItemBtn::notMaxSRLabel);
  t.Field("notMaxSSRLabel", &ItemBtn::notMaxSSRLabel);
  t.Field("MaxRankMark", &ItemBtn::MaxRankMark);
  t.Field("MaxLookArrow", &ItemBtn::MaxLookArrow);
  t.Field("MaxLookChangeObjCanvasGroup", &ItemBtn::MaxLookChangeObjCanvasGroup);
  t.Field("canvasGroup", &ItemBtn::canvasGroup);
  // Cells of the recycling lists are told their row by these.
  t.Method("InitAtBackpackWupin", &ItemBtn::InitAtBackpackWupin);
  t.Method("InitAtBackpackCailiao", &ItemBtn::InitAtBackpackCailiao);
  t.Method("InitAtBackpackCloth", &ItemBtn::InitAtBackpackCloth);
  t.Method("loopInitAtClothChanging", &ItemBtn::loopInitAtClothChanging);
  t.Method("LoopInitAtMiniGameClothChange", &ItemBtn::LoopInitAtMiniGameClothChange);
  t.Method("loopInitAtUpgradeAndStarUp", &ItemBtn::loopInitAtUpgradeAndStarUp);
  t.Method("InitAtReplacementItem", &ItemBtn::InitAtReplacementItem);
  // Taps and hand-backs of the screens' controls.
  t.Method("ClickAtBackpacWupin", &ItemBtn::ClickAtBackpacWupin);
  t.Method("ClickAtBackpackCailiao", &ItemBtn::ClickAtBackpackCailiao);
  t.Method("ClickAtBackpackCloth", &ItemBtn::ClickAtBackpackCloth);
  t.Method("ChangeCloth", &ItemBtn::ChangeCloth);
  t.Method("ChangeMaxLook", &ItemBtn::ChangeMaxLook);
  t.Method("BattleChangeTakeOnCloth", &ItemBtn::BattleChangeTakeOnCloth);
  t.Method("SelectAtMiniGameClothChange", &ItemBtn::SelectAtMiniGameClothChange);
  t.Method("SelectToUpgradeOrStar", &ItemBtn::SelectToUpgradeOrStar);
  t.Method("SelectToStarUp", &ItemBtn::SelectToStarUp);
  t.Method("SelectToUpgrade", &ItemBtn::SelectToUpgrade);
  t.Method("SelectToTailor", &ItemBtn::SelectToTailor);
  t.Method("SelectToDecompose", &ItemBtn::SelectToDecompose);
  // Takes the number as an argument, unlike the other methods of this group, which take none.
  t.Method("SetDecomposeNum", &ItemBtn::SetDecomposeNum);
  t.Method("ClickReplacementItemSelect1Btn", &ItemBtn::ClickReplacementItemSelect1Btn);
  t.Method("ClickReplacementItemSelect2Btn", &ItemBtn::ClickReplacementItemSelect2Btn);
  t.Method("ShowClothDetail", &ItemBtn::ShowClothDetail);
}
