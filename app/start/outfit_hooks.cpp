// The outfits' answers from the layers above them: the characters' attribute grids that the wardrobe's
// change rows read and adjust, the inventory's outfits, the wardrobe's mode and the tutorial, and what the
// wardrobe's saving step needs of the characters and the function gates.
#include "app/start/top_wiring.h"
#include "engine/base/join.h"
#include "frame/function/function_service.h"
#include "game/characters/character_service.h"
#include "game/characters/role_attr.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/inventory_service.h"
#include "game/items/tmp_static_data_save.h"
#include "game/outfits/outfits_joins.h"
#include "game/wardrobe/wardrobe_leaves.h"

namespace varel::game {

// Fills the outfits' hooks with small adapters over the characters, inventory, function gates and
// wardrobe state. The reading hooks answer with a neutral value, 0 or false, when a service or
// record is absent, and the changing ones that need a service or grid cell then do nothing. Two of
// the hooks take a value: they read a shared static and reset it in the same call.
void top::WireOutfits() {
  const engine::joins::WiringStep step("top::WireOutfits");
  auto& outfits = OutfitsJoins::Get();
  outfits.finalAttribute = [](int roleId, int attrId) {
    auto attr = RoleAttr::gi();
    // Zero stands both for a real zero and for a role or attribute outside the grid, so callers
    // cannot tell them apart.
    return attr && RoleAttr::InGrid(roleId, attrId) ? attr->roleAttr[roleId][attrId] : 0;
  };
  outfits.baseAttribute = [](int roleId, int attrId) {
    auto attr = RoleAttr::gi();
    return attr && RoleAttr::InGrid(roleId, attrId) ? attr->roleBaseAttr[roleId][attrId] : 0;
  };
  outfits.addTryOn = [](int roleId, int attrId, int32_t change) {
    auto attr = RoleAttr::gi();
    if (!attr || !RoleAttr::InGrid(roleId, attrId)) return;
    // Wrapping as the grids' 32-bit sums do.
    auto add = [change](int32_t& cell) { cell = static_cast<int32_t>(static_cast<uint32_t>(cell) + static_cast<uint32_t>(change)); };
    // Both grids move by the same amount, so passing the negated change undoes a try-on: 100 with
    // 20 becomes 120, and -20 brings it back to 100. The grid that baseAttribute reads is left
    // alone.
    add(attr->roleAttr[roleId][attrId]);
    add(attr->roleClothBaseAttr[roleId][attrId]);
  };
  outfits.ownedOutfits = [] {
    std::vector<std::shared_ptr<EquipItem>> out;
    // The list is a new vector, but its pointers share the inventory's records, so a change made
    // through one reaches the inventory.
    for (const auto& [id, record] : InventoryService::EquipItemInventory) out.push_back(record);
    return out;
  };
  outfits.battleWardrobe = [] { return TmpStaticDataSave::isBattleClothingView; };
  outfits.takeClothingChangeRoleID = [] {
    // Read before the reset to 1, which would otherwise overwrite the role being handed over.
    const int role = TmpStaticDataSave::ClothingChangeRoleID();
    TmpStaticDataSave::ClothingChangeRoleID(1);
    return role;
  };
  outfits.roleUnlocked = [](int roleId) {
    auto characters = CharacterService::gi();
    return characters && characters->GetIsUnlockedById(roleId);
  };
  outfits.materialCount = [](int itemId) {
    const int* count = InventoryService::MaterialInventory.Find(itemId);
    // An item with no entry counts as 0.
    return count ? *count : 0;
  };
  outfits.refillFromRecord = [](int roleId) {
    auto characters = CharacterService::gi();
    auto record = characters ? characters->Find(roleId) : nullptr;
    // Without a character service or a record for the role, the equipment stays as it is.
    if (record) characters->InitPlayerEquipmentByCharacterInfo(roleId, *record);
  };
  outfits.recomputeAttributes = [](int roleId) { InilRoleAttribute::UpdateRoleAttr(roleId); };
  outfits.takeLeaveArmed = [] {
    const bool armed = TmpStaticDataSave::ClothingViewBackBtnSingleClickFlag();
    // Clearing the flag makes it good for one leave: the next call gets false unless it has been
    // set again.
    TmpStaticDataSave::ClothingViewBackBtnSingleClickFlag(false);
    return armed;
  };
  outfits.functionOpen = [](int functionId) {
    auto functions = FunctionService::gi();
    return functions && functions->CheckFunctionWithPopupMessage(functionId);
  };
  outfits.leaveBack = [] { WardrobeLeaves::Back(); };
  outfits.leaveToUpgrade = [] { WardrobeLeaves::ToUpgrade(); };
  outfits.leaveToPhoto = [] { WardrobeLeaves::ToPhoto(); };
  outfits.craftHandOver = [](bool toUpgrade) {
    TmpStaticDataSave::ClothCraftFlag(1);
    // The craft flag is set in both cases; the two values below are reset just on the way to the
    // upgrade screen.
    if (!toUpgrade) return;
    TmpStaticDataSave::FromClothingToUpgrade(0);
    TmpStaticDataSave::TargetEquipItem(nullptr);
  };
}

}  // namespace varel::game
