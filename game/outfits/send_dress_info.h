#pragma once
// When the wardrobe's local outfit changes go to the server: a snapshot of both sets of every character taken
// as the wardrobe is shown, compared with the live sets; one request for all changed characters when the
// player switches character or leaves. A way out waits for the save's answer. A refused save puts the sent
// characters back as their character records have them, and the way out still runs.
#include <array>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"
#include "game/outfits/cloth_equipping.h"

namespace varel::game {

class SendDressInfo : public engine::Component {
 public:
  static constexpr int kMaxRole = 8, kMaxPart = 6;
  ClothEquipping::Grid PreRoleBattleEquipping{}, PreRoleAVGEquipping{};
  std::array<bool, ClothEquipping::kRoles> changed{}, battleChanged{};

  void refreshdata();
  // A slot differs by the presence of a record or, both present, by its id.
  bool checkChanged();
  // Both sets of every character checkChanged found changed; the actions may be unset.
  void SaveClothChangingInfo(CallBack<> success, CallBack<> failure);
  void BackToMain();
  void ToUpgrade();
  void ToPhotoGraph();

 protected:
  void OnEnabled() override { refreshdata(); }

 private:
  // Saves first when something changed; the leave runs on the answer, refused or not.
  void LeaveAfterSave(const std::function<void()>& leave);
};

}  // namespace varel::game
