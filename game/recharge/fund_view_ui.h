#pragma once
// The growth fund's page: tiers from the Foundation table, what is claimed, the claims of one tier or of
// everything, the purchase notice and the red dot it hands to the mall.
#include <functional>
#include <vector>

#include "core/singleton.h"
#include "proto/logic_fwd.h"

class l2c_foundation_init;

namespace varel::game {

class FundViewUI : public SingleClass<FundViewUI> {
 public:
  static constexpr int kFundRechargeId = 1002;
  static constexpr int kNothing = -1;

  struct Tier {
    int id = 0;
    int level = 0;
    bool free = false;
    bool pay = false;
  };

  bool buy = false;
  std::vector<Tier> tiers;
  bool redDot = false;
  // Which button shows: collect-all once bought, else buy.
  bool ShowsCollectAll() const { return buy; }
  // The protagonist's level when the tiers were last filled; -1 before the first showing.
  int filledAtLevel = -1;
  // The first tier in table order with something to claim, -1 for none.
  int scrollTarget = -1;

  // The mall's red dot, installed by the mall.
  static inline std::function<void(bool)> storeRedDot;

  // Listens for the purchase notice from now on.
  FundViewUI();

  // The claim a tier sends (c2l_foundation_reward.RewardType), or kNothing.
  static int ClaimTypeOf(bool bought, bool payClaimed, bool freeClaimed, bool reached);
  // Whether any reached tier of `state` has a claim to send.
  static bool RedDotOf(const l2c_foundation_init& state, int protagonistLevel);
  static int ProtagonistLevel();

  // On showing: asks the state when the protagonist's level changed since the last fill.
  void OnShow();
  void RequestState();
  void ApplyState(const l2c_foundation_init& state);
  // Claims of tier `id`, and of everything; nothing for a tier out of reach or with nothing to claim.
  void ClaimTier(int id);
  void ClaimAll();
  // Buys the fund with real money.
  void Buy();

 private:
  void FillTiers();
  void Recount();
  Tier* TierById(int id);
};

}  // namespace varel::game
