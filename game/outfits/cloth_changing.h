#pragma once
// Dressing character models in the outfits they wear.
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/object/game_object.h"

namespace varel::game {

class ClothChanging {
 public:
  ClothChanging() = delete;

  // Outfit part numbers (the ItemEquip table's Position).
  static constexpr int HAIR = 1;
  static constexpr int FACE = 2;
  static constexpr int SUIT = 3;
  static constexpr int BROACH = 4;
  static constexpr int BACK = 5;
  static constexpr int SPEACIAL = 6;

  // Which outfit set: the battle set or the story set.
  enum class ClothingMode { Battle = 0, AVG = 1 };

  struct DressRequest {
    engine::Ref<engine::GameObject> model;
    int roleId = 0;
    ClothingMode mode = ClothingMode::Battle;
  };
  // The cut-in dressings asked for: the outfit textures they need are not part of this client yet, so the
  // model is left as it is and the request is logged and kept here.
  static inline std::vector<DressRequest> cutInDressRequests;

  static void UpdateCutInRoleDress(engine::GameObject* roleModel, int roleid, ClothingMode clothingMode) {
    if (clothingMode != ClothingMode::Battle && clothingMode != ClothingMode::AVG) return;
    engine::console::Warning("ClothChanging: no outfit textures to dress the cut-in of role " + std::to_string(roleid));
    cutInDressRequests.push_back(DressRequest{engine::Ref<engine::GameObject>(roleModel), roleid, clothingMode});
  }

  // The role's model dressed in its set of that mode; until the dressing is built the model stays as it is.
  static void UpdateRoleDress(int roleId, ClothingMode clothingMode, bool dontTakeOnSpecialEffect) {
    (void)dontTakeOnSpecialEffect;
    engine::console::Log("ClothChanging: dressing role " + std::to_string(roleId) + " in set " +
                         std::to_string(static_cast<int>(clothingMode)) + " is not built yet");
  }

 private:
  static inline const int kReset = engine::loop::AddResetHandler([] { cutInDressRequests.clear(); });
};

}  // namespace varel::game
