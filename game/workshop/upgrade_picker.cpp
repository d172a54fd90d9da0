/*
 * Drives the workshop's character filter, its outfit list and the model preview. A choice in the
 * filter is written to the UpgradeController's SelectedRoleID, and SpawnBtn reads it back to pick
 * which group of owned outfits to list. Character 0 stands for all characters throughout, so icon
 * and model arrays are indexed by the character number minus one. The outfit list is regrouped
 * from the inventory on every listing, while the preview only remembers the id of the last outfit
 * it put on.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "config/tables/outfit_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/ugui_tools.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "frame/view/view.h"
#include "game/models/live2_d_capture.h"
#include "game/models/live2_d_manager.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/outfit_numbers.h"
#include "game/outfits/wardrobe_pickers.h"
#include "game/workshop/upgrade_role_select.h"
#include "game/workshop/workshop_panels.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/loop_scroll_list.h"

namespace varel::game {
namespace {

// Id of the text shown as a tip when the listed slot holds no outfit.
constexpr int kEmptySlotText = 2773;
// Id of the outfit that is listed first while the guide runs.
constexpr int kGuideOutfit = 11;

// The table row of an outfit id, or null when the table isn't there; callers treat null as an
// outfit to leave out.
std::shared_ptr<ItemEquipModel> OutfitRow(int id) {
  auto outfits = ItemEquipDB::gi();
  return outfits ? outfits->GetDataById(id) : nullptr;
}

}  // namespace

// ---- the character filter

void UpgradeRoleSelect::InitRoleSelected() {
  // With no controller the filter falls back to 0, the all-characters entry.
  auto controller = UpgradeController::gi();
  Fill(controller ? controller->SelectedRoleID : 0);
  if (controller && controller->m_skillLevelUpRedDotControl) controller->m_skillLevelUpRedDotControl->ReCalculateRedDot();
}

void UpgradeRoleSelect::InitRoleSelectedAtTailor(int chosen) { Fill(chosen); }

// Unlike OnRoleBtnClicked this leaves the controller's SelectedRoleID alone: the choice only goes
// to the enclosing view as a message.
void UpgradeRoleSelect::OnTailorRoleBtnClick(int roleID) {
  if (auto* view = GetComponentInParent<View>(true)) view->gameObject()->SendMessage("SelectTailorRole", roleID);
  ShowChoice(roleID);
  HideRoleList();
}

void UpgradeRoleSelect::Fill(int chosen) {
  const int entries = static_cast<int>(RoleObjs.size());
  // Starts at 1 for the all-characters entry, which is shown even when no character is unlocked.
  int shown = 1;
  // Stops one short of the array, because the last entry belongs to no character: with 9 entries,
  // c runs from 1 to 8 and sets entries 0 to 7.
  for (int c = 1; c < entries; ++c) {
    const bool unlocked = OutfitsJoins::Get().RoleUnlocked(c);
    if (RoleObjs[c - 1]) RoleObjs[c - 1]->SetActive(unlocked);
    if (unlocked) ++shown;
  }
  if (entries > 0 && RoleObjs[entries - 1]) RoleObjs[entries - 1]->SetActive(true);
  for (int i = 0; i < static_cast<int>(RoleIconImages.size()); ++i) {
    engine::Image* icon = RoleIconImages[i].get();
    if (!icon) continue;
    icon->sprite(i == entries - 1 ? noneSelectRoleSP.get() : SpriteLoader::LoadRoundMaskedRoleAvatar(i + 1));
  }
  // Must follow the icon loop, since ShowChoice copies the picture from the chosen entry's icon.
  ShowChoice(chosen);
  if (DropDownBtnArrow) DropDownBtnArrow->localEulerAngles({0, 0, 0});
  // Closed at once, without a slide, by moving the list up by the height of its visible entries: 3
  // unlocked characters give shown = 4, so y is 480.
  if (RoleList) RoleList->localPosition({0, static_cast<float>(shown) * kEntryHeight, 0});
}

void UpgradeRoleSelect::ShowChoice(int roleID) {
  engine::Image* chosen = RoleSelectedImage.get();
  if (!chosen) return;
  if (roleID == 0) {
    chosen->sprite(noneSelectRoleSP.get());
    return;
  }
  const int index = roleID - 1;
  // A character without an icon leaves the previous choice on display.
  if (index < 0 || index >= static_cast<int>(RoleIconImages.size()) || !RoleIconImages[index]) return;
  if (engine::Sprite* sprite = RoleIconImages[index]->sprite()) chosen->sprite(sprite);
}

void UpgradeRoleSelect::OnDropDownBtnClicked() {
  if (!DropDownBtnArrow) return;
  // Rounded because an angle read back from a transform can be off by a fraction; 179.9999 still
  // counts as open. At any other turn the click does nothing.
  const float turn = std::round(DropDownBtnArrow->localEulerAngles().z);
  if (turn == 0)
    ShowRoleList();
  else if (turn == 180)
    HideRoleList();
}

void UpgradeRoleSelect::ShowRoleList() {
  if (DropDownBtnArrow) DropDownBtnArrow->localEulerAngles({0, 0, 180});
  engine::RectTransform* list = RoleList.get();
  if (!list) return;
  const float height = list->sizeDelta().y;
  // The list may be parked higher than its own height, as Fill counts entries instead of measuring
  // it. Bringing it down first keeps the slide from starting above that height.
  if (list->anchoredPosition().y > height) list->anchoredPosition({list->anchoredPosition().x, height});
  engine::Vector3 to = list->localPosition();
  to.y = 0;
  engine::DoLocalMove(list, to, animeDuration);
}

// The arrow turns before the slide ends, so a click during the slide already counts as one on a
// closed list and opens it again.
void UpgradeRoleSelect::HideRoleList() {
  if (DropDownBtnArrow) DropDownBtnArrow->localEulerAngles({0, 0, 0});
  engine::RectTransform* list = RoleList.get();
  if (!list) return;
  engine::Vector3 to = list->localPosition();
  to.y = list->sizeDelta().y;
  engine::DoLocalMove(list, to, animeDuration);
}

void UpgradeRoleSelect::OnRoleBtnClicked(int roleID) {
  auto controller = UpgradeController::gi();
  if (controller) {
    // Set before the calls below: the slot tabs list their outfits again, and that listing goes by
    // SelectedRoleID.
    controller->SelectedRoleID = roleID;
    if (controller->barSwap) controller->barSwap->UpdateUpgradeItem();
    if (controller->m_skillLevelUpRedDotControl) controller->m_skillLevelUpRedDotControl->ReCalculateRedDot();
    // The outfit being worked on may not belong to the new choice, so every panel goes back to its
    // empty state.
    controller->InitUpgradeItemStats(nullptr);
  }
  ShowChoice(roleID);
  HideRoleList();
}

void UpgradeRoleSelect::RefreshLive2DSprite(int id) {
  auto stage = Live2DCapture::gi();
  for (int i = 0; i < static_cast<int>(RoleIconImages.size()); ++i) {
    engine::Sprite* photo = stage ? stage->GetAvatarById(i + 1) : nullptr;
    // Characters without a captured picture keep the icon they had.
    if (photo && RoleIconImages[i]) RoleIconImages[i]->sprite(photo);
  }
  auto controller = UpgradeController::gi();
  // Copies the icon again, as it may just have been replaced. Only id 0 is taken as it is; any
  // other id shows the controller's own choice.
  ShowChoice(id == 0 ? 0 : (controller ? controller->SelectedRoleID : 0));
}

// ---- the outfit list

void UpgradeSpawnItemBtn::OnEnabled() {
  InitRoleInventory();
  // The callback holds a bare pointer to this object, so OnDisabled has to remove it before the
  // object can go away.
  Messenger::AddEventListener(
      Notif::EQUIPMENT_INFO_UPDATED, this,
      CallBack<std::shared_ptr<EquipItem>, std::shared_ptr<EquipItem>>(
          [this](std::shared_ptr<EquipItem> oldeq, std::shared_ptr<EquipItem> neweq) { refreshEquip(oldeq, neweq); }));
}

void UpgradeSpawnItemBtn::OnDisabled() { Messenger::ClearListener(this); }

// Puts each owned outfit under its own character and, if that character is unlocked, under 0 as
// well. An outfit of character 3 in slot 2 lands in grid[3][2], and also in grid[0][2] once
// character 3 is unlocked. The grid is emptied first, so repeated calls don't add duplicates.
void GroupOwnedOutfits(OutfitGrid& grid) {
  for (auto& role : grid)
    for (auto& group : role) group.clear();
  const int roles = static_cast<int>(grid.size()), slots = static_cast<int>(grid[0].size());
  for (const auto& record : OutfitsJoins::Get().OwnedOutfits()) {
    if (!record) continue;
    auto row = OutfitRow(record->id);
    if (!row) continue;
    // The grid is a fixed array, so a row naming a place outside it would write past its end.
    if (row->RoleId < 0 || row->RoleId >= roles || row->Position < 0 || row->Position >= slots) {
      engine::console::Error("Workshop: outfit " + std::to_string(record->id) + " names character " +
                             std::to_string(row->RoleId) + " slot " + std::to_string(row->Position) + ", skipped");
      continue;
    }
    grid[row->RoleId][row->Position].push_back(record);
    if (OutfitsJoins::Get().RoleUnlocked(row->RoleId)) grid[0][row->Position].push_back(record);
  }
}

void UpgradeSpawnItemBtn::InitRoleInventory() {
  GroupOwnedOutfits(itemEquipInv);
  // Higher quality first, then the lower character; the rest keeps the inventory's order.
  auto before = [](const std::shared_ptr<EquipItem>& a, const std::shared_ptr<EquipItem>& b) {
    // The rows need no null check here, because GroupOwnedOutfits has already dropped outfits
    // without one.
    auto ra = OutfitRow(a->id), rb = OutfitRow(b->id);
    if (ra->Quality != rb->Quality) return ra->Quality > rb->Quality;
    return ra->RoleId < rb->RoleId;
  };
  for (auto& role : itemEquipInv)
    for (auto& group : role) std::stable_sort(group.begin(), group.end(), before);
}

void UpgradeSpawnItemBtn::SpawnBtn(int ListCode) {
  InitRoleInventory();
  auto controller = UpgradeController::gi();
  const int role = controller ? controller->SelectedRoleID : 0;
  if (role < 0 || role >= kRoles || ListCode < 0 || ListCode >= kSlots) {
    engine::console::Error("UpgradeSpawnItemBtn: no group for character " + std::to_string(role) + " slot " +
                           std::to_string(ListCode));
    // An empty list still goes through, so the cells of the previous slot are cleared away.
    instantiateBtns({}, ListCode, role);
    return;
  }
  instantiateBtns(itemEquipInv[role][ListCode], ListCode, role);
}

void UpgradeSpawnItemBtn::instantiateBtns(const std::vector<std::shared_ptr<EquipItem>>& itemList, int ListCode,
                                          int roleid) {
  showingList.clear();
  if (itemList.empty()) {
    PopupMessageManager::ShowShortInfoTips(outfit_text::TextOf(kEmptySlotText));
  } else if (OutfitsJoins::Get().GuideRunning()) {
    // The guide's outfit goes to the front so that it sits in the first cell; the others keep
    // their order.
    for (const auto& record : itemList) {
      if (record->id == kGuideOutfit)
        showingList.insert(showingList.begin(), record);
      else
        showingList.push_back(record);
    }
  } else {
    auto sets = ClothEquipping::gi();
    // Counts the worn outfits already placed, so each new one goes behind them and their order
    // holds. From A, B, C, D with B and D worn the list becomes B, D, A, C.
    size_t front = 0;
    for (const auto& record : itemList) {
      int role = roleid;
      // In the all-characters list each outfit is checked against what its own character wears, so
      // several can count as worn.
      if (role == 0)
        if (auto row = OutfitRow(record->id)) role = row->RoleId;
      const bool worn = sets && ClothEquipping::InGrid(role, ListCode) && sets->roleEquipping[role][ListCode] &&
                        sets->roleEquipping[role][ListCode]->id == record->id;
      if (worn)
        showingList.insert(showingList.begin() + static_cast<std::ptrdiff_t>(front++), record);
      else
        showingList.push_back(record);
    }
  }
  // Done for all three cases, once showingList is complete, as the cells read it by index from the
  // top.
  if (ui::LoopScrollList* list = LoopVerticalScrollRect.get()) {
    list->totalCount = static_cast<int>(showingList.size());
    list->RefillCells(0);
  }
}

void UpgradeSpawnItemBtn::refreshEquip(std::shared_ptr<EquipItem> /*oldeq*/, std::shared_ptr<EquipItem> neweq) {
  if (!neweq) return;
  for (auto& entry : showingList)
    if (entry && entry->id == neweq->id) {
      // Swaps the record in place, keeping its position; the cells aren't refilled here.
      entry = neweq;
      return;
    }
}

void UpgradeSpawnItemBtn::ClearCurrent(engine::Transform* transform) {
  if (transform) UGUITools::ClearCurrentChildren(transform);
}

// ---- the model preview

void UpgradeLive2DControl::OnFirstFrame() {
  Create(true);
  CurrentActingRoleID = 0;
  CurrentActingRoleIndex = -1;
  CurrentRoleObj = nullptr;
  roleObjList.clear();
  // A path that finds nothing still takes up an entry, so that entry k remains character k + 1.
  for (const auto& path : RolePathes) roleObjList.emplace_back(engine::GameObject::Find(path));
  for (const auto& model : roleObjList) {
    if (!model || !model->activeInHierarchy()) continue;
    // "Role" and the character number.
    const std::string& name = model->name();
    int id = 0;
    // Role12 gives 12. The whole rest of the name must be a number: Role3b stops after one of two
    // characters and gives 0, and a rest that doesn't start with a number throws and also gives 0,
    // so neither is dressed.
    if (name.size() > 4) try {
        size_t used = 0;
        id = std::stoi(name.substr(4), &used);
        if (used != name.size() - 4) id = 0;
      } catch (const std::exception&) {
        id = 0;
      }
    if (id > 0) ClothChanging::UpdateRoleDress(model.get(), id, ClothChanging::ClothingMode::AVG, false);
  }
  // Hidden only after the dressing loop, which skips models that aren't active.
  for (const auto& model : roleObjList)
    if (model) model->SetActive(false);
}

// Without an outfit only the model changes, and the remembered outfit id stays as it was.
void UpgradeLive2DControl::LoadLive2DAndChangeCloth(int roleID, const std::shared_ptr<EquipItem>& equipItem) {
  SwitchToRole2(roleID);
  if (!equipItem) return;
  _equipItemID = equipItem->id;
  if (CurrentRoleObj) ClothChanging::changePart(CurrentRoleObj.get(), equipItem.get());
}

void UpgradeLive2DControl::SwitchToRole2(int roleID) {
  // The index starts at -1, so character 0 counts as shown from the beginning. Later, 0 gives
  // index -1 again, which matches no entry and hides every model.
  if (roleID == CurrentActingRoleIndex + 1) return;
  const int index = roleID - 1;
  CurrentRoleObj = nullptr;
  for (int k = 0; k < static_cast<int>(roleObjList.size()); ++k) {
    if (!roleObjList[k]) continue;
    roleObjList[k]->SetActive(k == index);
    if (k == index) CurrentRoleObj = roleObjList[k];
  }
  CurrentActingRoleIndex = index;
}

// Keeps its own record of the current character, CurrentActingRoleID, apart from the index
// SwitchToRole2 uses. The old model is removed before the new one is loaded under the same
// transform.
void UpgradeLive2DControl::SwitchToRole(int roleID) {
  if (roleID == CurrentActingRoleID) return;
  ClearCurrent();
  auto models = Live2DManager::gi();
  engine::GameObject* model = models ? models->LoadLive2D(roleID, transform(), false, true) : nullptr;
  if (!model) engine::console::Error("UpgradeLive2DControl: no model of character " + std::to_string(roleID));
  CurrentRoleObj = model;
  CurrentActingRoleID = roleID;
}

void UpgradeLive2DControl::UpdateItemWeared() {
  // Looked up again by id, so the model gets the inventory's present record and not the one held
  // when it was tapped. An outfit no longer owned changes nothing.
  auto record = OutfitsJoins::Get().OwnedOutfit(_equipItemID);
  if (record && CurrentRoleObj) ClothChanging::changePart(CurrentRoleObj.get(), record.get());
}

void UpgradeLive2DControl::ClearCurrent() {
  UpgradeSpawnItemBtn::ClearCurrent(transform());
  CurrentRoleObj = nullptr;
}

}  // namespace varel::game

// The strings are the names these members are reached by, separate from the C++ names; renaming a
// member must not change its string unless everything using that string changes too.
ENGINE_REGISTER(varel::game::UpgradeRoleSelect, engine::Component) {
  using T = varel::game::UpgradeRoleSelect;
  t.Field("RoleSelectedImage", &T::RoleSelectedImage);
  t.Field("RoleList", &T::RoleList);
  t.Field("RoleObjs", &T::RoleObjs);
  t.Field("RoleIconImages", &T::RoleIconImages);
  t.Field("DropDownBtnArrow", &T::DropDownBtnArrow);
  t.Field("noneSelectRoleSP", &T::noneSelectRoleSP);
  t.Method("InitRoleSelected", &T::InitRoleSelected);
  t.Method("OnTailorRoleBtnClick", &T::OnTailorRoleBtnClick);
  t.Method("OnDropDownBtnClicked", &T::OnDropDownBtnClicked);
  t.Method("ShowRoleList", &T::ShowRoleList);
  t.Method("HideRoleList", &T::HideRoleList);
  t.Method("OnRoleBtnClicked", &T::OnRoleBtnClicked);
  t.Method("RefreshLive2DSprite", &T::RefreshLive2DSprite);
}
ENGINE_REGISTER(varel::game::UpgradeSpawnItemBtn, engine::Component) {
  using T = varel::game::UpgradeSpawnItemBtn;
  t.Field("LoopVerticalScrollRect", &T::LoopVerticalScrollRect);
  t.Method("SpawnBtn", &T::SpawnBtn);
  t.Method("InitRoleInventory", &T::InitRoleInventory);
}
ENGINE_REGISTER(varel::game::UpgradeLive2DControl, engine::Component) {
  using T = varel::game::UpgradeLive2DControl;
  t.Field("RolePathes", &T::RolePathes);
  t.Method("SwitchToRole", &T::SwitchToRole);
  t.Method("UpdateItemWeared", &T::UpdateItemWeared);
  t.Method("ClearCurrent", &T::ClearCurrent);
}
