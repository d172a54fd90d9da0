#pragma once
// Outfits worn: the request that puts one piece on.
#include <memory>

#include "core/callback.h"
#include "core/singleton.h"

namespace varel::game {

class EquipItem;

class ClothService : public BaseService<ClothService> {
 public:
  // Puts `equipItem` into the battle set of its character (its row's character and slot), the story set and
  // the other battle slots as worn; `onSuccess` runs when the server's character update comes back. A piece
  // without an outfit row, or a character or slot outside the sets, is refused and logged. `onError` is
  // taken and not run: the server answers a refusal with an error tip of its own.
  void ClothChangeOneEquip(std::shared_ptr<EquipItem> equipItem, CallBack<> onSuccess, CallBack<> onError = {});
};

}  // namespace varel::game
