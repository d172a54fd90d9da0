#include "game/outfits/cloth_service.h"

#include <string>

#include "config/item_equip_db.h"
#include "engine/base/log.h"
#include "frame/items/equip_item.h"
#include "game/outfits/cloth_equipping.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

// The worn piece's id in a slot, 0 for an empty one.
int Worn(const ClothEquipping::Grid& grid, int role, int part) {
  const auto& item = grid[role][part];
  return item ? item->id : 0;
}

}  // namespace

void ClothService::ClothChangeOneEquip(std::shared_ptr<EquipItem> equipItem, CallBack<> onSuccess, CallBack<> /*onError*/) {
  auto equips = ItemEquipDB::gi();
  auto row = equipItem && equips ? equips->GetDataById(equipItem->id) : nullptr;
  if (!row) {
    engine::console::Error("ClothService: no outfit row for piece " + std::to_string(equipItem ? equipItem->id : 0));
    return;
  }
  const int role = row->RoleId;
  if (!ClothEquipping::InGrid(role, row->Position) || row->Position < 1) {
    engine::console::Error("ClothService: outfit " + std::to_string(row->Id) + " names character " +
                           std::to_string(role) + " slot " + std::to_string(row->Position));
    return;
  }
  auto equipping = ClothEquipping::gi();
  auto network = NetworkManager::gi();
  if (!equipping || !network) {
    engine::console::Error("ClothService: no outfit sets or network, outfit " + std::to_string(row->Id) + " not put on");
    return;
  }
  int second[ClothEquipping::kParts] = {};
  for (int part = 1; part < ClothEquipping::kParts; ++part) second[part] = Worn(equipping->roleEquipping, role, part);
  second[row->Position] = equipItem->id;
  const auto& story = equipping->AVGRoleEquipping;

  c2l_equip_outfits request;
  auto* outfit = request.add_char_outfits();
  outfit->set_character_id(role);
  outfit->set_first_hair(Worn(story, role, 1));
  outfit->set_first_face(Worn(story, role, 2));
  outfit->set_first_dress(Worn(story, role, 3));
  outfit->set_first_chest(Worn(story, role, 4));
  outfit->set_first_cape(Worn(story, role, 5));
  outfit->set_first_extra(Worn(story, role, 6));
  outfit->set_second_hair(second[1]);
  outfit->set_second_face(second[2]);
  outfit->set_second_dress(second[3]);
  outfit->set_second_chest(second[4]);
  outfit->set_second_cape(second[5]);
  outfit->set_second_extra(second[6]);
  network->SendPktWithCallback(LOGIC_MSG_C2L_EQUIP_OUTFITS, request, LOGIC_MSG_L2C_UPD_CHARACTER,
                               [onSuccess = std::move(onSuccess)](const TcpClientEventArgs&) {
                                 if (onSuccess) onSuccess();
                               });
}

}  // namespace varel::game
