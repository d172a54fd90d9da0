/*
 * Saves outfit edits on the way out of the wardrobe. refreshdata snapshots the battle and story
 * sets; on leaving, checkChanged compares the live sets with that snapshot and marks the changed
 * characters, and SaveClothChangingInfo sends just those to the service. The way out runs once the
 * service has answered, or at once when nothing changed. refreshdata has to run before the edits,
 * since changes are measured from its copy, and a save relies on the marks left by the last
 * checkChanged.
 */
#include "game/outfits/send_dress_info.h"

#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "frame/view/opening.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_service.h"
#include "game/outfits/outfits_joins.h"

namespace varel::game {

namespace {

constexpr int kWorkshopFunction = 301;

// Pieces are compared by id, so another record of the same outfit is no change. Two empty slots
// are equal; one empty and one filled differ.
bool Differs(const std::shared_ptr<EquipItem>& now, const std::shared_ptr<EquipItem>& before) {
  if (!now || !before) return static_cast<bool>(now) != static_cast<bool>(before);
  return now->id != before->id;
}

int IdOf(const std::shared_ptr<EquipItem>& item) { return item ? item->id : 0; }

void HideModels() {
  if (auto capture = Live2DCapture::gi()) capture->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
}

void Run(const std::function<void()>& leave, const char* what) {
  if (leave)
    leave();
  else
    engine::console::Error(std::string("SendDressInfo: nowhere to go ") + what);
}

}  // namespace

void SendDressInfo::refreshdata() {
  // Snapshot and marks are emptied first, so without the outfit sets no values from an earlier
  // opening remain.
  PreRoleBattleEquipping = {};
  PreRoleAVGEquipping = {};
  changed = {};
  battleChanged = {};
  auto sets = ClothEquipping::gi();
  if (!sets) return;
  for (int role = 1; role <= kMaxRole; ++role)
    for (int part = 1; part <= kMaxPart; ++part) {
      PreRoleBattleEquipping[role][part] = sets->roleEquipping[role][part];
      PreRoleAVGEquipping[role][part] = sets->AVGRoleEquipping[role][part];
    }
}

bool SendDressInfo::checkChanged() {
  changed = {};
  battleChanged = {};
  auto sets = ClothEquipping::gi();
  if (!sets) return false;
  bool any = false;
  for (int role = 1; role <= kMaxRole; ++role)
    for (int part = 1; part <= kMaxPart; ++part) {
      // The battle set is tested for every part, even once the character is marked, because
      // battleChanged needs its own answer. If story part 1 and battle part 3 differ, part 1 sets
      // changed and part 3 still sets battleChanged. The story test can stop at the first
      // difference.
      if (Differs(sets->roleEquipping[role][part], PreRoleBattleEquipping[role][part])) {
        changed[role] = battleChanged[role] = true;
        any = true;
      } else if (!changed[role] && Differs(sets->AVGRoleEquipping[role][part], PreRoleAVGEquipping[role][part])) {
        changed[role] = true;
        any = true;
      }
    }
  return any;
}

void SendDressInfo::SaveClothChangingInfo(CallBack<> success, CallBack<> failure) {
  auto sets = ClothEquipping::gi();
  auto service = ClothService::gi();
  if (!sets || !service) {
    engine::console::Error("SendDressInfo: no outfit sets or outfit service, nothing saved");
    if (failure) failure();
    return;
  }
  std::vector<SingleRoleEquipChangeEvent> dressinfo;
  std::vector<int> sent, battle;
  for (int role = 1; role <= kMaxRole; ++role) {
    if (!changed[role]) continue;
    // Both sets are sent whole, even if one piece changed. Index 0 is unused and stays 0, as does
    // an empty slot.
    auto battleIds = std::make_shared<std::array<int, 7>>();
    auto storyIds = std::make_shared<std::array<int, 7>>();
    for (int part = 1; part <= kMaxPart; ++part) {
      (*battleIds)[part] = IdOf(sets->roleEquipping[role][part]);
      (*storyIds)[part] = IdOf(sets->AVGRoleEquipping[role][part]);
    }
    dressinfo.emplace_back(role, battleIds, storyIds);
    sent.push_back(role);
    if (battleChanged[role]) battle.push_back(role);
  }
  service->ClothChange(
      EquipChangeEvent(std::move(dressinfo)),
      CallBack<>([battle, success] {
        // Attributes are recomputed only after the service accepts, and only for characters whose
        // battle set changed. The lists are captured by value because the reply may come after
        // this method has returned.
        if (const auto& recompute = OutfitsJoins::Get().recomputeAttributes)
          for (int role : battle) recompute(role);
        if (success) success();
      }),
      CallBack<>([sent, failure] {
        // Refused: what the server keeps is what the character records say; the screen shows that again.
        engine::console::Error("SendDressInfo: the outfit save was refused, the sets go back to the server's");
        auto live = ClothEquipping::gi();
        // Slots are emptied before the refill, so a refused piece can't linger where the character
        // record has none. The model is redrawn last, from the restored set of the mode being
        // edited.
        for (int role : sent) {
          if (live)
            for (int part = 1; part < ClothEquipping::kParts; ++part)
              live->roleEquipping[role][part] = live->AVGRoleEquipping[role][part] = nullptr;
          if (const auto& refill = OutfitsJoins::Get().refillFromRecord) refill(role);
          ClothChanging::UpdateRoleDress(role, OutfitsJoins::Get().BattleWardrobe() ? ClothChanging::ClothingMode::Battle : ClothChanging::ClothingMode::AVG, false);
        }
        if (failure) failure();
      }));
  if (!battle.empty())
    if (auto capture = Live2DCapture::gi()) capture->UpdateSprites(&battle, false);
}

void SendDressInfo::LeaveAfterSave(const std::function<void()>& leave) {
  if (!checkChanged()) return leave();
  // The way out opens the next screen: only from the wardrobe's opening that asked (the next opening arms
  // its back button again).
  Opening<SendDressInfo> self = this;
  auto go = CallBack<>([self, leave] {
    if (self) leave();
  });
  // The same callback serves both outcomes: a refused save still leaves, after the sets have been
  // rolled back.
  SaveClothChangingInfo(go, go);
}

void SendDressInfo::BackToMain() {
  HideModels();
  const auto& hooks = OutfitsJoins::Get();
  // Reading the flag uses it up, so a second click stops here instead of starting another save.
  // With the join unset, each click passes.
  if (hooks.takeLeaveArmed && !hooks.takeLeaveArmed()) return;
  LeaveAfterSave([] { Run(OutfitsJoins::Get().leaveBack, "back"); });
}

void SendDressInfo::ToUpgrade() {
  const auto& hooks = OutfitsJoins::Get();
  // Tested before the leave flag is read: a locked workshop must not use up the flag, or the other
  // ways out would stop working for this showing.
  if (hooks.functionOpen && !hooks.functionOpen(kWorkshopFunction)) return;
  if (hooks.takeLeaveArmed && !hooks.takeLeaveArmed()) return;
  LeaveAfterSave([] { Run(OutfitsJoins::Get().leaveToUpgrade, "to the workshop"); });
}

void SendDressInfo::ToPhotoGraph() {
  HideModels();
  const auto& hooks = OutfitsJoins::Get();
  if (hooks.takeLeaveArmed && !hooks.takeLeaveArmed()) return;
  // The join is looked up when the lambda runs, which may be after the save's reply; an unset one
  // is logged by Run.
  LeaveAfterSave([] { Run(OutfitsJoins::Get().leaveToPhoto, "to the photo mode"); });
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SendDressInfo, engine::Component) {
  using S = varel::game::SendDressInfo;
  t.Method("BackToMain", &S::BackToMain);
  t.Method("ToUpgrade", &S::ToUpgrade);
  t.Method("ToPhotoGraph", &S::ToPhotoGraph);
}
