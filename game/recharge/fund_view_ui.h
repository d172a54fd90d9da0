#pragma once
// The growth fund's page: tiers from the Foundation table, what is claimed, the claims of one tier or of
// everything, the purchase notice and the red dot it hands to the mall.
#include <functional>
#include <vector>

#include "core/singleton.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"
#include "proto/logic_fwd.h"

class l2c_foundation_init;

namespace engine {
class Text;
class ScrollRect;
}  // namespace engine

namespace varel::game {

struct FoundationModel;

// One row of the fund page: a Foundation row's level, its paid and free rewards, what glows and what is
// claimed; a tap claims what the row offers.
class FundItem : public engine::Component {
  ENGINE_REFLECT(FundItem)

 public:
  engine::Ref<engine::GameObject> Effect_Left, Effect_Right, Effect_All, MaskImg_Left, MaskImg_Right;
  engine::Ref<engine::Text> Level_Text, Dec_Text;
  int id = 0, Level = 0;
  bool buy = false, pay = false, free = false;
  int FoundationRewardType = -1;

  void InitItemView(const FoundationModel& row);
  void SetEffect(bool bought, bool payClaimed, bool freeClaimed);
  void RefreshLevel() { SetEffect(buy, pay, free); }
  bool Leveled() const;
  void OnClick();
  // A fresh row shows nothing and claims nothing until the state arrives.
  void OnCreated() override;
};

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

  // The page's parts once a panel is attached (the mall's fund panel).
  engine::Ref<engine::Transform> FundViewContent, FundViewItem;
  std::vector<engine::Ref<FundItem>> CeilScripts;  // list order: the last table row first
  engine::Ref<engine::Text> Dec_Text1, Dec_Text2, Dec_Text3, Dec_Text4, Num1_Text1, Num1_Text2, Symbol_Text, Price_Text;
  engine::Ref<engine::GameObject> Get_Btn, Pay_Btn;
  engine::Ref<engine::ScrollRect> middleScroll;

  // Listens for the purchase notice from now on.
  FundViewUI();

  // Builds the page on `panel` once: its texts and one row per Foundation row, the last row first.
  void AttachPage(engine::Transform* panel);
  void SetBtnState(bool bought);
  void RefreshRetDot();
  void RefreshGetBtn();
  void RefreshVerticalNormalizedPosition();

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
  void DrawRows();
  void FillTiers();
  void Recount();
  Tier* TierById(int id);
};

}  // namespace varel::game
