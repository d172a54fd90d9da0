#pragma once
// Every outfit request: saving the outfit sets, putting one outfit on, and the workshop's level-up,
// star-up, skill stage-up, tailoring, decomposition and replacement. Each reply reaches the caller as one
// call of one of its callbacks; a refusal by the server (its error message) or a reply that can't be read
// counts as a failure. The changed records come as the server's pushes, which the inventory and the
// character service apply: nothing changes here.
#include <memory>

#include "config/tables/outfit_tables.h"
#include "core/callback.h"
#include "core/singleton.h"
#include "frame/items/synthesis.h"
#include "game/outfits/cloth_requests.h"
#include "ui/widgets/claim_gate.h"

namespace varel::game {

class EquipItem;
class EquipChangeEvent;

class ClothService : public BaseService<ClothService> {
 public:
  // The outfit row the last ClothChangeOneEquip looked up.
  std::shared_ptr<ItemEquipModel> tmpmodel;
  ClaimGate requests;  // the workshop's requests, one of each kind until its answer

  void ClothUpgrade(const UpgradeItem& item, CallBack<> successCallBack, CallBack<> failCallBack);
  void ClothStarUp(const StarUpItem& item, CallBack<> successCallBack, CallBack<> failCallBack);
  void ClothSkillUp(const SkillUpItem& item, CallBack<> successCallBack, CallBack<> failCallBack);
  // Normal and perfect success, failure, the accident outfit; anything else (no recipe, materials short, a
  // refusal) is an error.
  void ClothTailor(const Synthesis& synthesis, CallBack<> NormalSuccessCallback, CallBack<> PerfectSuccessCallback,
                   CallBack<> FailCallback, CallBack<> AccidentCallback, CallBack<> ErrorCallBack);
  void ClothDecompose(const DecomposeList& list, CallBack<> SuccessCallback, CallBack<> ErrorCallback);
  // Both sets of every listed character. Done when the server's character update carrying this request's op
  // id arrives (an update for another cause doesn't count); refused: ErrorCallback.
  void ClothChange(const EquipChangeEvent& change, CallBack<> SuccessCallback, CallBack<> ErrorCallback);
  // Puts `equipItem` into the battle set of its character (its row's character and slot), the story set and
  // the other battle slots as worn. A piece without an outfit row, or a character or slot outside the sets,
  // is not sent: logged, ErrorCallback.
  void ClothChangeOneEquip(std::shared_ptr<EquipItem> equipItem, CallBack<> SuccessCallback,
                           CallBack<> ErrorCallback = {});
  // Retcode 1 and 2 show the server's reason as a tip; a refusal fails without one.
  void ClothReplacement(int cloth1ID, int cloth2ID, CallBack<> successCallback = {}, CallBack<> failCallback = {});
};

}  // namespace varel::game
