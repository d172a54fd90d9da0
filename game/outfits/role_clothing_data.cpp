/*
 * Dresses models part by part from authored entries in an asset, from pieces recorded per
 * character in baseEquips, from the sets ClothEquipping holds, or from a list the caller passes.
 * ChangeClothing finds a character's entry, puts its pieces on and records each one; the
 * ChangeToBase methods later restore from that record, so they depend on an earlier ChangeClothing
 * or UpdateBaseEquips. The record and the loaded asset are static and shared by all callers, and
 * the reset handler clears both.
 */
#include "game/outfits/role_clothing_data.h"

#include "config/item_equip_db.h"
#include "engine/assets/assets.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/reflect/register.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/outfits_resets.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

// Dropping the asset pointer makes the next CurRoleClothingData call load it again.
const auto kReset = [] {
  RoleClothingData::tempCurRoleClothingData.reset();
  RoleClothingData::baseEquips.clear();
};

}  // namespace

std::shared_ptr<EquipItem> RoleClothData::GetEquipItem() {
  // Editing id or star makes the cached record stale, so a new one is built; otherwise repeated
  // dressings share one record. Holders of the old record keep it unchanged.
  if (!equipItem || equipItem->id != id || equipItem->star != star)
    equipItem = std::make_shared<EquipItem>(id, 99, star, 0, 0, 1);
  return equipItem;
}

// The pointer leads into myCloths and is valid only until that vector changes. With duplicate ids
// the first entry wins.
RoleOneClothing* RoleAllClothing::Get(int clothingID) {
  for (RoleOneClothing& entry : myCloths)
    if (entry.id == clothingID) return &entry;
  return nullptr;
}

void RoleAllClothing::ChangeClothing(int role, engine::GameObject* actor, int clothingID) {
  RoleOneClothing* entry = Get(clothingID);
  if (!entry) {
    engine::console::Error("找不到角色服装配置:" + std::to_string(role) + ":" + std::to_string(clothingID));
    return;
  }
  if (!actor) {
    engine::console::Error("空的角色预制");
    return;
  }
  for (size_t i = 0; i < entry->cloth.size(); ++i) {
    RoleClothData& piece = entry->cloth[i];
    // A skipped entry leaves both the actor's part and its recorded piece as they were; it doesn't
    // clear them.
    if (piece.unDress || piece.id <= 0) continue;
    std::shared_ptr<EquipItem> record = piece.GetEquipItem();
    ClothChanging::changePart(actor, record.get());
    // The place in the list decides the part: cloth[2] is recorded as part 3, whatever its type
    // label says.
    RoleClothingData::UpdateBaseEquips(static_cast<int>(i) + 1, role, record);
  }
}

std::shared_ptr<RoleClothingData> RoleClothingData::CurRoleClothingData() {
  if (tempCurRoleClothingData) return tempCurRoleClothingData;
  // A caller may come before the resource manager has been set up, so it is created on demand.
  if (!ResourceManager::gi()) ResourceManager::Create(true);
  auto resources = ResourceManager::gi();
  if (!resources) return nullptr;
  try {
    auto* asset = resources->LoadResources<engine::DataAsset>(resPath, {}, true);
    tempCurRoleClothingData = asset ? asset->As<RoleClothingData>() : nullptr;
  } catch (const std::exception& e) {
    // A throwing load is logged and then treated like a missing asset: the pointer stays null, the
    // message below is logged as well, and the next call tries again.
    engine::console::Error(std::string("RoleClothingData: ") + resPath + " " + e.what());
  }
  if (!tempCurRoleClothingData) engine::console::Error(std::string("RoleClothingData: no asset at ") + resPath);
  return tempCurRoleClothingData;
}

RoleAllClothing* RoleClothingData::Get(int roleID) {
  for (RoleAllClothing& entry : roleCloth)
    if (entry.roleID == roleID) return &entry;
  return nullptr;
}

void RoleClothingData::ChangeClothing(engine::GameObject* actor, int roleID, int clothingID) {
  auto data = CurRoleClothingData();
  // A missing asset and an unknown character end in the same error, with the actor untouched.
  RoleAllClothing* role = data ? data->Get(roleID) : nullptr;
  if (!role) {
    engine::console::Error("找不到角色服装配置:" + std::to_string(roleID));
    return;
  }
  role->ChangeClothing(roleID, actor, clothingID);
}

void RoleClothingData::UpdateBaseEquips(int part, int roleID, std::shared_ptr<EquipItem> item) {
  // The first write also creates the character's entry. ChangeMiniGameClothing tests for that
  // entry alone, so even a null item makes the character count as recorded.
  baseEquips[roleID][part] = std::move(item);
}

void RoleClothingData::ChangeToNeedClothing(const std::vector<std::shared_ptr<EquipItem>>& equips, int roleID,
                                            engine::GameObject* model) {
  (void)roleID;
  auto table = ItemEquipDB::gi();
  // The table's Position, not the order of the list, decides where a record goes, and the first
  // record for a part wins. Parts without a match are taken off, so without the table the model
  // loses all of them.
  for (int part = ClothChanging::HAIR; part <= ClothChanging::SPEACIAL; ++part) {
    const EquipItem* chosen = nullptr;
    for (const auto& record : equips) {
      if (!record) continue;
      auto row = table ? table->GetDataById(record->id) : nullptr;
      if (row && row->Position == part) {
        chosen = record.get();
        break;
      }
    }
    if (chosen)
      ClothChanging::changePart(model, chosen);
    else
      ClothChanging::takeOffCloth(model, part);
  }
}

void RoleClothingData::ChangeToEquipingClothing(int roleID, engine::GameObject* model) {
  ClothChanging::UpdateRoleDress(model, roleID, ClothChanging::ClothingMode::AVG, true);
  // Clearing this part last keeps it empty whatever the dressing call did to it.
  ClothChanging::takeOffCloth(model, ClothChanging::SPEACIAL);
}

void RoleClothingData::ChangeToBaseClothingPart(int roleID, engine::GameObject* model, int index) {
  auto it = baseEquips.find(roleID);
  // A character without any record keeps the model as it is. One with a record that lacks this
  // part, or holds null for it, gets the part taken off instead.
  if (it == baseEquips.end()) {
    engine::console::Error("没有记录当前橘色初始服装：" + std::to_string(roleID));
    return;
  }
  auto piece = it->second.find(index);
  if (piece != it->second.end() && piece->second)
    ClothChanging::changePart(model, piece->second.get());
  else
    ClothChanging::takeOffCloth(model, index);
}

void RoleClothingData::ChangeToBaseClothing(int roleID, engine::GameObject* model) {
  // Character 8 keeps what the model wears, and returning before the lookup also avoids the
  // missing-record error.
  if (roleID == 8) return;
  for (int part = ClothChanging::HAIR; part <= ClothChanging::SPEACIAL; ++part) ChangeToBaseClothingPart(roleID, model, part);
}

std::shared_ptr<EquipItem> RoleClothingData::ChangeToEqupingClothingPart(int roleID, engine::GameObject* model, int index) {
  auto sets = ClothEquipping::gi();
  // InGrid guards the indexing; a pair outside the grid is treated like an empty cell.
  std::shared_ptr<EquipItem> worn =
      sets && ClothEquipping::InGrid(roleID, index) ? sets->roleEquipping[roleID][index] : nullptr;
  if (worn) {
    ClothChanging::changePart(model, worn.get());
    return worn;
  }
  ClothChanging::takeOffCloth(model, index);
  return nullptr;
}

void RoleClothingData::ChangeMiniGameClothing(const std::vector<std::shared_ptr<EquipItem>>& equips, int roleID,
                                              engine::GameObject* model) {
  // The loop reads equips[0] to equips[5], so the length is checked before anything on the model
  // changes.
  if (equips.size() < 6) {
    engine::console::Error("RoleClothingData: a dress-up list needs six pieces, not " + std::to_string(equips.size()));
    return;
  }
  // Decides the fallback for null pieces. With a record, a null equips[2] restores part 3 from
  // baseEquips; without one, ChangeToBaseClothingPart would only log an error, so the battle set's
  // piece is used.
  const bool recorded = baseEquips.count(roleID) > 0;
  for (int part = ClothChanging::HAIR; part <= ClothChanging::SPEACIAL; ++part) {
    if (const auto& record = equips[part - 1])
      ClothChanging::changePart(model, record.get());
    else if (recorded)
      ChangeToBaseClothingPart(roleID, model, part);
    else
      ChangeToEqupingClothingPart(roleID, model, part);
  }
}

}  // namespace varel::game

ENGINE_REGISTER_ENUM(varel::game::RoleClothPartType,
                     {{"Hair", varel::game::RoleClothPartType::Hair},
                      {"Face", varel::game::RoleClothPartType::Face},
                      {"Clothing", varel::game::RoleClothPartType::Clothing},
                      {"Brooch", varel::game::RoleClothPartType::Brooch},
                      {"Accessory", varel::game::RoleClothPartType::Accessory},
                      {"Special", varel::game::RoleClothPartType::Special}});
// equipItem isn't registered: it is a cache that GetEquipItem rebuilds from id and star.
ENGINE_REGISTER(varel::game::RoleClothData, void) {
  using R = varel::game::RoleClothData;
  t.Field("type", &R::type);
  t.Field("name", &R::name);
  t.Field("id", &R::id);
  t.Field("star", &R::star);
  t.Field("namAndIDInt", &R::namAndIDInt);
  t.Field("unDress", &R::unDress);
}
ENGINE_REGISTER(varel::game::RoleOneClothing, void) {
  using R = varel::game::RoleOneClothing;
  t.Field("id", &R::id);
  t.Field("clothName", &R::clothName);
  t.Field("cloth", &R::cloth);
}
ENGINE_REGISTER(varel::game::RoleAllClothing, void) {
  using R = varel::game::RoleAllClothing;
  t.Field("roleID", &R::roleID);
  t.Field("myCloths", &R::myCloths);
}
ENGINE_REGISTER(varel::game::RoleClothingData, void) {
  t.Field("roleCloth", &varel::game::RoleClothingData::roleCloth);
}

namespace varel::game::resets {
// The handler touches only static members, so it can run without a RoleClothingData instance.
void ClothingRecords() { engine::loop::AddResetHandler(kReset); }
}  // namespace varel::game::resets
