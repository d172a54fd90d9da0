// The wardrobe's cells (story and battle outfit sets) and the dress-up challenge's: dressing and undressing
// the character through a tap, the details panel of the battle wardrobe and the switch between two looks.
#include <memory>
#include <string>

#include "config/item_equip_db.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "core/text_localization.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/tween/fade.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "frame/local/native_data_manager.h"
#include "game/items/item_btn.h"
#include "game/items/tmp_static_data_save.h"
#include "game/models/custom_animation_player.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_special_effect_manager.h"
#include "game/outfits/mini_game_outfit.h"
#include "game/outfits/wardrobe_panels.h"
#include "resources/sprite_loader.h"

namespace varel::game {
namespace {

// Text ids for the wear button, then the limits of the details panel and the movement of the look
// switch, all used in ChangeCloth and its helpers.
constexpr int kTakeOffText = 2035, kWearText = 280;
constexpr float kPanelLift = 100, kPanelBottom = -930, kPanelTop = 950;
constexpr float kSwitchFade = 0.5f, kSwitchX = -154;
const engine::Vector2 kSwitchStart{-25, -1.8f};

// Positions whose worn piece a second tap takes off: every one but the suit.
bool CanTakeOff(int position) { return position >= 1 && position <= 6 && position != ClothChanging::SUIT; }

// The marks on a cell double as its state: whether a tap dresses or undresses is read from the
// mark's own active flag. Changing when a mark is shown therefore changes what the next tap does.
bool Shown(const engine::Ref<engine::GameObject>& part) { return part && part->activeSelf(); }

// The slot [role, position] of a set; null outside the grid (logged).
std::shared_ptr<EquipItem>* Slot(ClothEquipping::Grid& grid, int roleId, int position) {
  if (!ClothEquipping::InGrid(roleId, position)) {
    engine::console::Error("ItemBtn: no outfit slot for role " + std::to_string(roleId) + " at position " +
                           std::to_string(position));
    return nullptr;
  }
  // Callers get the address of the slot so that they can compare it and also replace it. A null
  // address means there is no such slot, while a null inside the slot means nothing is worn there;
  // both have to be checked.
  return &grid[roleId][position];
}

// Battle and story outfits are two separate grids, and the static view flag decides which one is
// meant.
ClothEquipping::Grid* CurrentSet() {
  auto sets = ClothEquipping::gi();
  if (!sets) return nullptr;
  return TmpStaticDataSave::isBattleClothingView ? &sets->roleEquipping : &sets->AVGRoleEquipping;
}

template <class T>
T* PanelPart(const engine::Ref<engine::GameObject>& panel, bool includeInactive) {
  return panel ? panel->GetComponentInChildren<T>(includeInactive) : nullptr;
}

void SetWearLabel(const engine::Ref<engine::GameObject>& itemStats, int textId) {
  if (!itemStats) return;
  // The label is found by its path below the panel, so renaming WearBtn or its Text child ends in
  // the error below.
  engine::Transform* label = itemStats->transform()->Find("WearBtn/Text");
  auto* localized = label ? label->gameObject()->GetComponent<TextLocalization>() : nullptr;
  if (!localized) {
    engine::console::Error("ItemBtn: the details panel has no wear button label");
    return;
  }
  localized->SetAndRefreshText(textId);
}

}  // namespace

bool ItemBtn::HasTwoLooks() const {
  // Only a suit or hair piece at skill level 5 has a second look to switch to.
  if (!_itemModel || !_equipItem || _equipItem->skilllevel != 5) return false;
  return _itemModel->Position == ClothChanging::SUIT || _itemModel->Position == ClothChanging::HAIR;
}

void ItemBtn::loopInitAtClothChanging(int index) {
  auto* parent = transform()->parent();
  auto* list = parent ? parent->gameObject()->GetComponent<SpawnItemBtn>() : nullptr;
  // The cell needs a SpawnItemBtn on its direct parent, whose showingList supplies the record. An
  // index outside that list or an empty entry leaves the cell as it was.
  if (!list || index < 0 || index >= static_cast<int>(list->showingList.size()) || !list->showingList[index]) return;
  inil(*list->showingList[index], list->ItemStats.get(), list->StatsChanging.get(), list->ClothSkillBtnList.get(),
       list->spawnPassiveSkill.get());
}

void ItemBtn::inil(const EquipItem& record, engine::GameObject* itemStats, engine::GameObject* statsChanging,
                   engine::GameObject* clothSkillBtn, engine::GameObject* spawnPassiveSkill) {
  // Each fill keeps a copy of its own, so two cells or two fills of the same piece hold different
  // objects. That is why the worn piece is recognised by id below, and why comparing the objects
  // in ChangeCloth gives a different answer from comparing ids.
  KeepRecord(std::make_shared<EquipItem>(record));
  _itemStats = itemStats;
  _statsChanging = statsChanging;
  _ClothSkillBtnList = clothSkillBtn;
  _spawnPassiveSkill = spawnPassiveSkill;
  findTargetItemInfo();
  loadItemName();
  showRarity();
  loadItemIcon();
  showQuality();
  getAttrDic();
  showItemLevel();
  // Cells are refilled for other records, so the marks are cleared first and then set again from
  // the worn set. Without this a cell would carry the mark of its former piece, and the next tap
  // would act on it.
  itemUnselected();
  HideWearingTag();
  ItemBtn::ShowPart(MaxRankMark, false);
  auto sets = ClothEquipping::gi();
  if (!_itemModel || !sets) return;
  const int role = _itemModel->RoleId, position = _itemModel->Position;
  if (TmpStaticDataSave::isBattleClothingView) {
    // The slot address is tested before its content, as either may be null. In the battle view a
    // worn piece gets the wearing tag; in the story view it gets the selected mark instead.
    if (auto* slot = Slot(sets->roleEquipping, role, position); slot && *slot && (*slot)->id == _itemID)
      ShowWearingTag();
    showLevelAndStar();
    return;
  }
  // The mark says that the piece has a second look, whether worn or not. The switch itself appears
  // only on the worn piece, a few lines further down.
  if (HasTwoLooks()) ItemBtn::ShowPart(MaxRankMark, true);
  if (auto* slot = Slot(sets->AVGRoleEquipping, role, position); slot && *slot && (*slot)->id == _itemID) {
    itemSelected();
    if (HasTwoLooks()) ItemBtn::ShowPart(MaxLookChangeObj, true);
  }
  InitMaxLookChange();
  hideLevelAndStar();
}

void ItemBtn::InitMaxLookChange() {
  if (!_equipItem) return;
  // The full look's icon goes where the choice says; the other look's icon shows on the switch.
  const bool full = ClothChanging::LookChoice(_itemID);
  engine::Texture2D* advanced = SpriteLoader::loadItemIcon(*_equipItem);
  engine::Texture2D* base = SpriteLoader::loadItemIcon(_itemID);
  // The two icons always go to opposite places: with the full look chosen, the cell shows the
  // advanced icon and the switch the base one, and the other way round. An icon that fails to load
  // leaves its image unchanged.
  engine::Texture2D* onSwitch = full ? base : advanced;
  engine::Texture2D* onCell = full ? advanced : base;
  if (notMaxImage && onSwitch) notMaxImage->texture(onSwitch);
  if (_itemImage && onCell) _itemImage->texture(onCell);
  const int quality = _itemModel ? _itemModel->Quality : 0;
  ItemBtn::ShowPart(notMaxRLabel, quality == 2);
  ItemBtn::ShowPart(notMaxSRLabel, quality == 3);
  ItemBtn::ShowPart(notMaxSSRLabel, quality == 4);
}

void ItemBtn::ChangeCloth() {
  auto sets = ClothEquipping::gi();
  if (!_itemModel || !_equipItem || !sets) return;
  const int role = _itemModel->RoleId, position = _itemModel->Position;
  // In the battle view a tap doesn't dress the character. It fills and places the details panel,
  // and BattleChangeTakeOnCloth does the dressing. In the story view the tap dresses or undresses
  // at once.
  if (TmpStaticDataSave::isBattleClothingView) {
    if (!_itemStats) return;
    if (auto* holder = _itemStats->transform()->parent()) holder->gameObject()->SetActive(true);
    engine::Transform* panel = _itemStats->transform();
    // Setting the world position first and then reading the local one turns the cell's height on
    // screen into the panel's own coordinates, to which the lift is added.
    panel->position({0, transform()->position().y, 0});
    float y = panel->localPosition().y + kPanelLift;
    if (auto* stats = PanelPart<SpawnItemStats>(_itemStats, true)) {
      auto equips = ItemEquipDB::gi();
      if (equips) stats->SpawnStats(equips->GetItemAttr(*_equipItem), equips->GetItemExtraAttr(*_equipItem));
    }
    if (auto* skills = PanelPart<SpawnItemStatsPanelSkills>(_itemStats, true)) skills->InitClothStatsSkills(*_equipItem);
    // Ties the panel's buttons to this cell, since the one panel is used by whichever cell was
    // tapped last.
    if (auto* buttons = PanelPart<ItemStatsAndSkillAndTwoBtns>(_itemStats, true)) buttons->SetItemBtn(this);
    SetWearLabel(_itemStats, CanTakeOff(position) && Shown(_wearingTag) ? kTakeOffText : kWearText);
    const float height = _itemStats->rectTransform() ? engine::RectTransformUtil::GetRect(_itemStats->rectTransform()).height : 0;
    // Here y is the panel's upper edge and y - height its lower one. At y = -500 and height 700
    // the lower edge would be -1200, so y becomes -230. The upper limit is applied last and so
    // wins for a panel too tall to meet both.
    if (y - height < kPanelBottom) y = height + kPanelBottom;
    if (y > kPanelTop) y = kPanelTop;
    panel->localPosition({0, y, 0});
    TmpStaticDataSave::FromClothingToUpgrade(1);
    TmpStaticDataSave::TargetEquipItem(_equipItem);
    SelectAmongSiblings();
    return;
  }
  // A second tap on the selected piece takes it off. A suit fails CanTakeOff and is put on again,
  // so the role can't be left without one by tapping.
  if (CanTakeOff(position) && Shown(_itemSelected)) {
    takeOffCloth();
    return;
  }
  ClothChanging::changePart(role, _equipItem->changeMaxLook(ClothChanging::LookChoice(_itemID)));
  if (auto* slot = Slot(sets->AVGRoleEquipping, role, position)) {
    // By object: the same piece put there by another cell or an earlier fill still counts as a change.
    if (*slot != _equipItem) Messenger::DispatchEvent("SPECIAL_CLOTH_CHANGED");
    *slot = _equipItem;
  }
  // Comes after the slot is written, so the mark moves only once the set holds the new piece.
  SelectAmongSiblings();
  if (HasTwoLooks() && MaxLookChangeObj) {
    MaxLookChangeObj->SetActive(true);
    if (auto* group = MaxLookChangeObjCanvasGroup.get()) {
      // Alpha starts at 0 on each tap, so the switch fades in anew even if it was already visible.
      // The slide below runs for the same half second.
      group->alpha(0);
      engine::DoFade(group, 1.0f, kSwitchFade);
    }
    if (auto* rect = MaxLookChangeObj->rectTransform()) {
      rect->anchoredPosition(kSwitchStart);
      // Only x is driven. The current y and z are read again at each step, so the tween doesn't
      // undo a change made to them meanwhile.
      engine::Tweens::To(rect, [rect] { return rect->localPosition().x; },
                         [rect](float x) {
                           auto p = rect->localPosition();
                           rect->localPosition({x, p.y, p.z});
                         },
                         kSwitchX, kSwitchFade);
    }
  }
  dressReaction();
}

void ItemBtn::takeOffCloth() {
  if (!_itemModel || !_equipItem) return;
  const int role = _itemModel->RoleId, position = _itemModel->Position;
  // The model is undressed first, then the panel, the stored set and the marks follow. The steps
  // below must all be kept, because the set decides what the next fill marks as worn and the marks
  // decide what the next tap does.
  ClothChanging::takeOffCloth(role, position);
  if (TmpStaticDataSave::isBattleClothingView && _itemStats) {
    if (auto* holder = _itemStats->transform()->parent()) holder->gameObject()->SetActive(true);
    auto equips = ItemEquipDB::gi();
    if (auto* stats = PanelPart<SpawnItemStats>(_itemStats, false); stats && equips)
      stats->SpawnStats(equips->GetItemAttr(*_equipItem), equips->GetItemExtraAttr(*_equipItem));
    if (auto* skills = PanelPart<SpawnItemStatsPanelSkills>(_itemStats, false)) skills->InitClothStatsSkills(*_equipItem);
    // The empty map stands for no piece in this position, where BattleChangeTakeOnCloth passes the
    // attributes of the piece being put on.
    if (auto* bars = PanelPart<SpawnAttrChangeBar>(_statsChanging, true)) bars->SpawnChangeBar(role, position, {});
    if (auto* bars = PanelPart<SpawnDetailedStatsChanging>(_statsChanging, true)) bars->SpawnChangeBar(role, position, {});
  }
  if (auto* set = CurrentSet())
    if (auto* slot = Slot(*set, role, position)) *slot = nullptr;
  // Only the special position has an effect to remove; taking off another piece leaves it running.
  if (position == ClothChanging::SPEACIAL)
    if (auto effects = ClothSpecialEffectManager::gi()) effects->HideSPEffect();
  // PrevItemBtn is indexed by position alone, so role 0 is passed merely to have the position
  // checked against the grid.
  if (auto sets = ClothEquipping::gi(); sets && ClothEquipping::InGrid(0, position)) sets->PrevItemBtn[position] = nullptr;
  updateClothSkillBtn();
  itemUnselected();
  HideWearingTag();
}

void ItemBtn::BattleChangeTakeOnCloth() {
  if (!_itemModel || !_equipItem) return;
  const int role = _itemModel->RoleId, position = _itemModel->Position;
  // The wearing tag decides here, not the selected mark as in the story view: a piece can be
  // selected for its details without being worn.
  if (CanTakeOff(position) && Shown(_wearingTag)) {
    takeOffCloth();
    SetWearLabel(_itemStats, kWearText);
    return;
  }
  ClothChanging::changePart(role, *_equipItem);
  if (TmpStaticDataSave::isBattleClothingView) {
    auto equips = ItemEquipDB::gi();
    // Without the equip table the bars get an empty map, and the piece is still put on.
    const AttrMap overall = equips ? equips->GetItemEquipOverAllAttr(*_equipItem) : AttrMap{};
    if (auto* bars = PanelPart<SpawnAttrChangeBar>(_statsChanging, true)) bars->SpawnChangeBar(role, position, overall);
    if (auto* bars = PanelPart<SpawnDetailedStatsChanging>(_statsChanging, true))
      bars->SpawnChangeBar(role, position, overall);
    if (auto sets = ClothEquipping::gi())
      if (auto* slot = Slot(sets->roleEquipping, role, position)) {
        // Compares objects, not ids, so the same piece put on through another cell or after a
        // refill is announced as a change too.
        if (*slot != _equipItem) Messenger::DispatchEvent("SPECIAL_CLOTH_CHANGED");
        *slot = _equipItem;
      }
  }
  // The marks of the whole group are cleared before this cell gets its own, so at most one cell is
  // left with the wearing tag.
  for (auto* cell : Siblings()) {
    cell->itemUnselected();
    cell->HideWearingTag();
  }
  updateClothSkillBtn();
  itemSelected();
  ShowWearingTag();
  SetWearLabel(_itemStats, kTakeOffText);
  TmpStaticDataSave::FromClothingToUpgrade(1);
  TmpStaticDataSave::TargetEquipItem(_equipItem);
  dressReaction();
}

void ItemBtn::ChangeMaxLook() {
  if (!_equipItem) return;
  // The old choice is read before it is overwritten, and everything below is set for its opposite.
  // That is why the two icon lines look swapped against InitMaxLookChange: if the full look was
  // on, the cell now gets the base icon and the switch the advanced one.
  const bool wasFull = ClothChanging::LookChoice(_itemID);
  if (auto store = NativeDataManager::gi()) store->SetBool(ClothChanging::LookKey(_itemID), !wasFull);
  else engine::console::Error("ItemBtn: no account store to keep the look of cloth " + std::to_string(_itemID));
  engine::Texture2D* advanced = SpriteLoader::loadItemIcon(*_equipItem);
  engine::Texture2D* base = SpriteLoader::loadItemIcon(_itemID);
  engine::Texture2D* onSwitch = wasFull ? advanced : base;
  engine::Texture2D* onCell = wasFull ? base : advanced;
  if (notMaxImage && onSwitch) notMaxImage->texture(onSwitch);
  if (_itemImage && onCell) _itemImage->texture(onCell);
  if (MaxLookArrow) {
    const auto scale = MaxLookArrow->localScale();
    // Flipping the sign of x turns the arrow round on each switch: 1 becomes -1 and then 1 again.
    // The y and z scales are set to 1 whatever they were.
    MaxLookArrow->localScale({-scale.x, 1, 1});
  }
  // Runs after the new choice has been stored. The mode is the story one regardless of the view
  // flag, as only story cells show the switch.
  if (_itemModel) ClothChanging::UpdateRoleDress(_itemModel->RoleId, ClothChanging::ClothingMode::AVG, false);
}

void ItemBtn::updateClothSkillBtn() {
  if (!_itemModel) return;
  if (auto* skills = PanelPart<ClothSkillBtn>(_ClothSkillBtnList, true)) skills->inil(_itemModel->RoleId, 0.3f);
  if (auto* passives = PanelPart<SpawnPassiveSkill>(_spawnPassiveSkill, true))
    passives->InitRolePassiveSkill(_itemModel->RoleId);
}

void ItemBtn::dressReaction() {
  if (!_itemModel) return;
  auto capture = Live2DCapture::gi();
  const Live2DCaptureHolder* holder = capture ? capture->GetLive2DCaptureHolder(_itemModel->RoleId) : nullptr;
  auto* player = holder && holder->live2D ? holder->live2D->GetComponent<CustomAnimationPlayer>() : nullptr;
  // A piece without a reaction ends here, before anything is loaded or logged. A value of "wave"
  // would load "CATs/wave".
  if (_itemModel->DressReaction.empty()) return;
  auto reaction = CAT2SO::Load("CATs/" + _itemModel->DressReaction);
  if (!player) {
    engine::console::Log("ItemBtn: role " + std::to_string(_itemModel->RoleId) + " has no model to react");
    return;
  }
  // Assigned even when the load gave nothing, so the player doesn't keep the reaction of the piece
  // before; playing is then skipped.
  player->m_CAT2SO = reaction;
  if (reaction) player->PlayACustomAnimation(reaction->customAnimation);
}

void ItemBtn::LoopInitAtMiniGameClothChange(int index) {
  auto* parent = transform()->parent();
  auto* list = parent ? parent->gameObject()->GetComponent<MiniGameSpawnItemBtn>() : nullptr;
  // Works like loopInitAtClothChanging, but takes its record from the challenge's own list
  // component on the parent.
  if (!list || index < 0 || index >= static_cast<int>(list->showingList.size()) || !list->showingList[index]) return;
  InitAtMiniGameClothChange(*list->showingList[index]);
}

void ItemBtn::InitAtMiniGameClothChange(const EquipItem& record) {
  KeepRecord(std::make_shared<EquipItem>(record));
  findTargetItemInfo();
  loadItemName();
  showRarity();
  loadItemIcon();
  showStars(0);
  getAttrDic();
  hideLevelText();
  showTags();
  // An amount of 0 in the record is what brings up this mark.
  ItemBtn::ShowPart(TmpItemMark, record.amount == 0);
  itemUnselected();
  HideWearingTag();
  if (!_itemModel) return;
  const int position = _itemModel->Position;
  // The challenge keeps one list of worn pieces by position, with no role in it. A position
  // outside the list just leaves the cell unmarked here, while a tap on it is logged.
  if (position < 0 || position >= static_cast<int>(MiniGameOutfit::worn.size())) return;
  if (const auto& worn = MiniGameOutfit::worn[position]; worn && worn->id == _itemID) itemSelected();
}

void ItemBtn::SelectAtMiniGameClothChange() {
  if (!_itemModel || !_equipItem) return;
  const int role = _itemModel->RoleId, position = _itemModel->Position;
  if (position < 0 || position >= static_cast<int>(MiniGameOutfit::worn.size())) {
    engine::console::Error("ItemBtn: the challenge has no slot at position " + std::to_string(position));
    return;
  }
  auto effects = ClothSpecialEffectManager::gi();
  // The same rule as in the story wardrobe: a second tap takes the piece off, except for a suit.
  // The pieces live in MiniGameOutfit::worn, so neither of the wardrobe's sets is touched.
  if (CanTakeOff(position) && Shown(_itemSelected)) {
    ClothChanging::takeOffCloth(role, position);
    MiniGameOutfit::worn[position] = nullptr;
    if (effects) effects->HideSPEffect();
    MiniGameOutfit::Changed();
    itemUnselected();
    return;
  }
  ClothChanging::changePart(role, *_equipItem);
  MiniGameOutfit::worn[position] = _equipItem;
  if (effects) effects->ShowSPEffectOfClothChangeMiniGame();
  // Called once the slot holds its new value, here as in the undressing branch, so code reacting
  // to the change finds the current outfit.
  MiniGameOutfit::Changed();
  SelectAmongSiblings();
}

}  // namespace varel::game
