#pragma once
// The vitality page of the vitality and gold purchase panel: use owned vitality items or buy vitality with
// diamonds, with a count-down to the next free point. The gold page has no behaviour.
#include <memory>
#include <string>

#include "core/callback.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"

namespace engine {
class Text;
}

namespace varel::game {
class Materials;
}

namespace varel::game::ui {

// The count-down to the next free vitality point, shared by this panel and the popup view's add-vitality
// page: (re)starts it on `owner`, writing `label` each frame until vitality reaches `max` or `on` drops.
// `running` counts the loops alive; `who` names the owner in the log.
void StartVitalityCountDown(engine::Component* owner, engine::RoutineHandle& handle, bool& on, const int& max,
                            int& running, const engine::Ref<engine::Text>& label, const char* who);

class BuyVitalityAndGoldPanel : public engine::Component {
  ENGINE_REFLECT(BuyVitalityAndGoldPanel)

 public:
  using Obj = engine::Ref<engine::GameObject>;
  using Label = engine::Ref<engine::Text>;

  // From the template.
  Obj VitalityBelonging, GoldBelonging;
  Label VitalityCoundDownText, OrgVitalityText, TargetVitalityText;
  Obj useCookie, useDiamond, UseSwitch;
  Obj toUseCookieBtn, UsingCookieBtn, toUseDiamondBtn, UsingDiamondBtn;
  Obj cookie1, cookie2;
  Obj cookie1SelectingGroup, cookie1NotSelectingGroup, cookie2SelectingGroup, cookie2NotSelectingGroup;
  Label cookie1CurLeftText, cookie1ToUseNumText, cookie2CurLeftText, cookie2ToUseNumText;
  Label VitalityDiamondOrgText, VitalityDiamondTragetText, VitalityCanBuyCountText;
  Obj GrayVitBtn, NormalVitBtn;
  Label OrgGoldText, TargetGoldText, GoldDiamondOrgText, GoldDiamondTragetText;

  int VitalityItemId = 108101, VitalityItemIdBig = 108102;
  int smallCookieVit = 60, bigCookieVit = 120;
  bool showingUseItemPanel = true;
  int cookie1leftcache = 0, cookie1usecache = 0, cookie2leftcache = 0, cookie2usecache = 0;
  int maxvitality = 0;
  bool isTimerOn = false;

  void InitVitalityPanel(CallBack<> closeAction);
  void InitGoldPanel(CallBack<> closeAction);
  void GoldComfirmbtn();
  void resetVitalityPanel();
  void VitalityComfirmbtn();
  void VitalityUseDiamond();
  void VitalityUseCookie();
  void cookie1Click();
  void cookie2Click();
  void cookie1Minus();
  void cookie2Minus();
  void recalculateCookieTargetVit();
  void SetVitComfirmNormal();
  void SetVitComfirmGray();
  void UpdateDiamondText();
  void UpdateCurrVitality();
  void refreshCount(std::shared_ptr<Materials> old, std::shared_ptr<Materials> newinfo);
  void ShowCoolDown();
  // The resource exchange shows an offer: a diamond purchase may be asked for again.
  void OfferShown() { awaitingOffer_ = false; }
  bool AwaitingOffer() const { return awaitingOffer_; }
  // Closing: the count-down ends at its next frame.
  void StopCoolDown() { isTimerOn = false; }
  static std::string buildText(int time);

  // The count-down loops running now (at most one).
  int RunningCountDowns() const { return countDowns_; }

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  // Diamond-mode labels shared by the redraw and the diamond refresh.
  void DiamondLabels();
  engine::RoutineHandle countDown_;
  int countDowns_ = 0;
  // A diamond purchase was asked for and its offer has not come yet: a second tap asks nothing more.
  bool awaitingOffer_ = false;
};

}  // namespace varel::game::ui
