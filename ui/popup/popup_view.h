#pragma once
// The one persistent popup view: one child panel per panel type under "Canvas", built once and reused.
// Records asked for during a frame are buffered and shown on the view's next update, in order. All panels
// share the show and hide effects below; a panel's end is reported to the queue once per record shown, and
// only the queue's own record ends the queued tip's turn.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "engine/base/math.h"
#include "engine/loop/routine.h"
#include "engine/tween/tween.h"
#include "ui/popup/popup_message_manager.h"

namespace engine {
class Button;
class Image;
class Material;
class Text;
class RectTransform;
}  // namespace engine

namespace engine {
class GridLayoutGroup;
class InputField;
class ScrollRect;
class Slider;
}  // namespace engine

namespace varel::game {
struct BuyTipInfo;
class EquipItem;
struct ItemEquipModel;
class Materials;
class UIGray;
class MultiItemsSelectControl;
}

namespace varel::game::ui {

class BuyVitalityAndGoldPanel;
class CommonPopupWindow;
class UnLockingTip;
class UIGameItem;

class PopupViewModel : public VModel {};

class PopupView : public View {
  ENGINE_REFLECT(PopupView)

 public:
  using Transform = engine::Transform;

  // Per panel root: its scale tween, its fade tween and its auto-hide routine, and the record it shows.
  struct PanelEffect {
    engine::TweenRef scale;
    engine::TweenRef fade;
    engine::RoutineHandle routine;
    PanelTipInfoPtr record;
    bool reported = true;
  };

  engine::Ref<Transform> canvasRoot;
  std::vector<PanelTipInfoPtr> infos;
  std::map<Transform*, PanelEffect> effectDic;
  // The reconnect dialog's record on screen.
  PanelTipInfoPtr curShowInfo;
  engine::Ref<Transform> ResourcePurchaseTrans;

  // ---- loading overlay
  engine::Ref<engine::GameObject> loadingRoot;
  engine::Ref<engine::Text> countTime;
  engine::Ref<engine::GameObject> spine;
  engine::Ref<engine::Image> bg;
  engine::Ref<engine::GameObject> loginCircle;
  engine::Ref<engine::GameObject> bigCircle;
  bool loadingCountTime = false;
  float waitTime = 0;
  double curTime = 0;
  CallBack<> loadingTipCallBack;
  std::string showingText;
  // The figure: the real time it last got a new animation, the character whose skeleton it holds (0 for
  // none), the animations it draws from and those it never plays.
  double lastShowTime = 0;
  int currentSpineRole = 0;
  std::vector<std::string> nameArray;
  std::vector<std::string> nameExcept;
  // A new animation for the figure, at most every 10 s, sometimes of another character.
  void ShowLoadingFigure();

  // ---- text tips
  engine::Ref<engine::GameObject> infoPanel;
  engine::Ref<engine::Text> infoText;
  engine::Ref<Transform> infoPanelHolder;
  engine::Ref<engine::RectTransform> rightArrow, leftArrow;
  engine::Ref<engine::GameObject> GoldeninfoPanel;
  engine::Ref<engine::Text> GoldeninfoText;
  engine::Ref<Transform> GoldeninfoPanelHolder;
  engine::Ref<engine::RectTransform> GoldenrightArrow, GoldenleftArrow;
  engine::Ref<engine::GameObject> commonTip;
  engine::Ref<Transform> commonTipHolder;
  engine::Ref<engine::Image> tipOneIcon;
  engine::Ref<engine::Text> tipOneName, tipOnedes;
  engine::Ref<Transform> gachaCouponTipsTrans, gachaCouponTipsHolder;
  engine::Ref<engine::Image> gachaCouponTipsItemImg;
  engine::Ref<engine::Text> gachaCouponTipsNum;
  engine::Ref<Transform> ShortInfoTipsTrans, ShortInfoTipsHolder;
  engine::Ref<engine::Text> ShortInfoTipsText;

  // ---- small confirmation box
  engine::Ref<Transform> smallTipsTrans, smallTipsBgTrans;
  engine::Ref<engine::Text> sTipsContent;
  engine::Ref<engine::Button> btnCancle, btnComfirm, btnMiddle;
  float holdHeight = 0;
  PanelTipInfoPtr smallTipsTipInfo;

  // ---- blue dialog
  engine::Ref<CommonPopupWindow> popupWindow;
  CallBack<> blueLeftCallback;

  // ---- buy tip
  // Parameter 2 of a buy tip: the confirm action, held in the record's std::any entry.
  using BuyTipAction = CallBack<std::shared_ptr<BuyTipInfo>>;
  engine::Ref<Transform> buyTip, holder;
  engine::Ref<engine::Image> itemIcon, feeImage;
  engine::Ref<engine::Text> itemName, itemTip, itemDes, itemCount, feeCount, maxBuyTimes, maxBuyDes, publicUnlockTip;
  std::vector<engine::Ref<engine::GameObject>> qualityIcons;
  engine::Ref<engine::InputField> curNum;
  engine::Ref<engine::Slider> numSlider;
  engine::Ref<UIGray> buyTipMiddle;
  engine::Ref<engine::Button> confirmBtn, buyTipBtnClick, buyMinusBtn, buyPlusBtn;
  engine::Ref<engine::GameObject> maxBuyTimesRoot;
  std::shared_ptr<BuyTipInfo> buyInfo;
  int maxNum = 50;
  int selectNum = 1;
  BuyTipAction callBack;

  // ---- resource exchange and purchase confirmation
  engine::Ref<Transform> ResourcePurchaseHolder;
  engine::Ref<engine::Button> BlackBgBtn, ConfirmBtn;
  engine::Ref<engine::Image> WTBResourceImage, CostImage;
  engine::Ref<engine::Text> WTBResourceText, CostAmount, RPCurrentHaveText;
  engine::Ref<engine::Material> m_GrayScale;
  engine::Ref<Transform> BuyComfirmTrans, BuyComfirmHolder;
  engine::Ref<engine::Button> BuyComfirmComfirmBlackBgBtn, BuyConfirmComfirmBtn, BuyComfirmCancelBtn;
  engine::Ref<engine::Text> BuyComfirmBuyItemCostText, BuyComfirmBuyItemNameAndCountText;
  engine::Ref<engine::Image> BuyComfirmBuyItemCostTypeImage;

  // ---- count selector
  engine::Ref<Transform> MultiItemsSelectTrans;
  engine::Ref<MultiItemsSelectControl> m_multiItemsSelectControl;

  // ---- vitality and gold purchase
  engine::Ref<Transform> BuyVitalityAndGoldTrans, BuyVitalityAndGoldHolder;
  engine::Ref<engine::Button> BuyVitalityAndGoldBlackBgBtn;
  engine::Ref<BuyVitalityAndGoldPanel> m_buyVitalityAndGoldPanel;

  // ---- add-vitality panel
  engine::Ref<Transform> AddVitalityTrans, AddVitalityHolder;
  engine::Ref<engine::Button> AddvitalityBlackBgBtn, UseItemBtn, UseItemBtnBig, UseDiamondBtn;
  engine::Ref<engine::GameObject> UseItemBlock, UseItemBlockBig, UseDiamondBlock;
  engine::Ref<engine::Text> VitalityItemCurHaveText, VitalityItemCurHaveTextBig, GainText, GainTextBig,
      DiamondCostText, DiamondCanBuyText, CurrentHaveDiamondText, cooldownText, CurrVitalityText;
  int maxvitality = 0;
  bool isTimerOn = false;

  // ---- reconnect dialog
  engine::Ref<Transform> reConnectTip, reConnectTipHolder;
  engine::Ref<engine::Button> leftBtn, rightBtn, middleBtn;
  engine::Ref<engine::Text> content;
  CallBack<> leftCallBack, middleCallBack, rightCallBack;

  // ---- reward list and single reward
  engine::Ref<Transform> rewardPanelTrans, rewardPanelHolder;
  engine::Ref<engine::ScrollRect> rewardScrollRect;
  engine::Ref<engine::GridLayoutGroup> rewardGrid;
  engine::Ref<engine::GameObject> rewardItemPrefab;
  engine::Ref<engine::Text> rewardTitle;
  CallBack<> rewardPanelCallBack;
  // Base height of the reward list's holder; each full row of four past the first adds 180, at most two.
  float panelHeight = 1680;
  engine::Ref<Transform> simpleRewardTrans, simpleRewardHolder;
  engine::Ref<UIGameItem> simpleRewardItem;
  engine::Ref<engine::Text> simpleRewardValue;

  // ---- character progress
  // Size factor of the half-length portrait by character id.
  std::vector<float> roleSize{0.8f, 0.8f, 0.7f, 0.8f, 0.6f, 0.75f, 0.75f, 0.8f, 0.75f};
  int firstMeetroleID = 2;
  engine::Ref<Transform> firstMeetTrans, firstMeetHolder;
  engine::Ref<engine::Image> firstMeetPortrait;
  engine::Ref<Transform> likingValueTrans, likingValueHolder, roleAddExpTrans, roleAddExpHolder;
  engine::Ref<engine::Image> likingValueHead, roleAddExpHead;
  engine::Ref<engine::Text> likingValueText, roleAddExpText;
  engine::Ref<Transform> fishingLevelTrans, fishingLevelHolder;
  engine::Ref<engine::Text> fishingOldLevel, fishingNewLevel;
  // A panel whose pages slide left by themselves, one per new level or skill, then fade out.
  struct StripPanel {
    engine::Ref<Transform> root, holder;
    engine::Ref<engine::ScrollRect> scroll;
    engine::Ref<engine::GridLayoutGroup> content;
    engine::Ref<engine::GameObject> row;
    engine::RoutineHandle paging, tap;
  };
  StripPanel goodFeeling, goodFeelReward, skillLevel;
  engine::Ref<engine::Image> goodFeelingPortrait;
  engine::Ref<engine::Text> goodFeelingOldLevel, goodFeelingNewLevel, skillLevelOldLevel, skillLevelNewLevel;
  // Pages still to come and the next slide, shared by the strip panels (one is on screen at a time).
  int curToLeft = 0;
  engine::Vector3 toLeftStartPostion{0, 0, 0}, toLeftendPostion{0, 0, 0};
  engine::Ref<Transform> roleDegreeTrans, roleDegreeHolder, roleDegreeStrip;
  engine::Ref<engine::Image> roleDegreePortrait, skillDesIcon;
  engine::Ref<engine::Text> roleDegreeOldLevel, roleDegreeNewLevel, oldPowerText, newPowerText, skillDesName,
      skillDesOldLevel, skillDesNewLevel;
  int curIndex = 0;
  engine::Vector3 startPosition{0, 0, 0}, endPosition{0, 0, 0};
  engine::RoutineHandle roleDegreePaging, roleDegreeTap;
  std::map<std::string, int> conbineSkillDes;

  // ---- lock and key
  engine::Ref<Transform> unlockedTrans, unlockedHolder, lockModel, unlockedKey;

  // ---- new gacha pool
  engine::Ref<Transform> newGaChaTrans, newGaChaHolder;
  engine::Ref<engine::Image> newGaChaBanner;
  std::string imgPathPrefix;
  int poolId = 0;

  // ---- unlock confirmation
  engine::Ref<UnLockingTip> unLockingTip;

  // ---- messenger banner
  engine::Ref<Transform> unlockWeChatTrans;
  engine::Ref<engine::RectTransform> unlockWeChatBanner;
  engine::Ref<engine::Text> unlockWeChatName;
  engine::Ref<engine::Image> unlockWeChatAvatar;
  engine::Ref<engine::GameObject> unlockWeChatGroupBg;
  std::vector<engine::Ref<engine::Image>> unlockWeChatSlots;
  CallBack<> jumpAction;
  engine::TweenRef tweener;
  bool isCancelled = false;

  // ---- story pictures
  engine::Ref<Transform> cgUnlockTrans, cgUnlockHolder, cgCard, cgCloseBtn, cgShareBtn;
  engine::Ref<engine::Image> cgPicture, cgFullPicture;
  engine::Ref<engine::Text> cgTitle;
  std::vector<int> cgIds;
  int cgIndex = 0;

  // ---- gift bag offer
  engine::Ref<Transform> giftBagTrans, giftBagHolder, giftBagFeeMoneyRoot, giftBagFeeItemRoot;
  engine::Ref<engine::GameObject> giftBagTip;

  // ---- quick equip
  PanelTipInfoPtr FastEquipTipInfo;
  std::shared_ptr<EquipItem> FastEquipEquipItem;
  std::shared_ptr<ItemEquipModel> tmpItemmodel;
  engine::Ref<Transform> fastEquipTrans, fastEquipHolder;
  engine::Ref<engine::Button> fastEquipBlack, fastEquipMiddle;
  engine::Ref<engine::Text> fastEquipText, fastEquipCaption;
  engine::Ref<UIGameItem> fastEquipItem;

  // ---- frame
  void StartShow(PanelTipInfoPtr info) { infos.push_back(std::move(info)); }
  void SetCurShow(PanelTipInfoPtr info);
  void CloseCurShow(PanelTipInfoPtr info);
  void DoStartShow(const PanelTipInfoPtr& info);

  void SetEffect(Transform* trans, Transform* holderTransform, bool needAutoHide, bool isUnScaleTime,
                 CallBack<> callBack = {});
  void SetHideEffect(Transform* trans, Transform* holderTransform, CallBack<> callBack, bool isUnScaleTime);
  void SetAlphaEffect(Transform* trans, Transform* holderTransform, bool isUnScaleTime);
  void EndEffect(Transform* tran);
  // Shows by the holder's own position effect, then its canvas-group effect, then reports the end.
  void SetEffectCanvasGroup(Transform* holderTransform);
  // Shows by the holder's own position effect, then its alpha effect, then reports the end.
  void SetEffect(Transform* holderTransform);

  // ---- panels
  void InitLoadingTip();
  void ShowLoadingTip(const PanelTipInfoPtr& tipInfo);
  void LoadingCountTime();
  void InitInfoTip();
  void ShowInfoTip(const PanelTipInfoPtr& tipInfo);
  void InitGoldenInfoTip();
  void ShowGoldenInfoTip(const PanelTipInfoPtr& tipInfo);
  void InitCommonTipTip();
  void ShowCommonTipTip(const PanelTipInfoPtr& tipInfo);
  void InitSmallTips();
  void ShowSmallTips(const PanelTipInfoPtr& tipInfo);
  void ClickCloseSmallTips();
  void InitGaChaCouponTips();
  void ShowGaChaCouponTips(const PanelTipInfoPtr& tipInfo);
  void ClickCloseGaChaCouponTips();
  void InitShortInfoTips();
  void ShowShortInfoTips(const PanelTipInfoPtr& tipInfo);
  void ClickCloseShortInfoTips();
  void InitBlueTip();
  void ShowBlueTip(const PanelTipInfoPtr& tipInfo);
  void ShowPopupWindow(const PanelTipInfoPtr& tipInfo);
  void ShowPopupWindowMidleType(const PanelTipInfoPtr& tipInfo);
  void ClickCloseBlueTip();
  void InitBuyTip();
  void ShowBuyTip(const PanelTipInfoPtr& tipInfo);
  void InputNum(std::string value);
  void SliderNum(float num);
  void ClickBuyLeftBtn();
  void ClickBuyRightBtn();
  void BuyTipConfirm();
  void OpenClothingTip();
  void AfterBuyOneSupplyItem();
  void CloseBuyTip();
  void InitResourcePurchase();
  void ShowResourcePurchase(const PanelTipInfoPtr& tipInfo);
  void CloseResourcePurchase();
  void InitBuyComfirm();
  void ShowBuyComfirm(const PanelTipInfoPtr& tipInfo);
  void CloseBuyComfirm();
  void InitMutiItemsSelect();
  void ShowMultiItemsSelect(const PanelTipInfoPtr& tipInfo);
  void ClickCloseMultiItemSelect();
  void InitBuyVitalityAndGold();
  void ShowBuyVitalityAndGold(const PanelTipInfoPtr& tipInfo);
  void CloseBuyVitalityAndGold();
  void InitAddVitality();
  void ShowAddVitality(const PanelTipInfoPtr& tipInfo);
  void CloseAddVitality();
  void ShowCoolDown();
  static std::string buildText(int time);
  // The add-vitality count-down loops running now (at most one).
  int RunningCountDowns() const { return countDowns_; }
  void InitFirstMeetTip();
  void ShowFirstMeetTip(const PanelTipInfoPtr& tipInfo);
  void ClickGotoRoleView();
  void InitLikingValueTip();
  void ShowLikingValueTip(const PanelTipInfoPtr& tipInfo);
  void ClickCloseLikingValue();
  void InitRoleAddEXPTip();
  void ShowRoleAddEXPTip(const PanelTipInfoPtr& tipInfo);
  void ClickCloseRoleAddExp();
  void InitfishingLevel();
  void ShowFishingLevel(const PanelTipInfoPtr& tipInfo);
  void InitGoodFeelingTip();
  void ShowGoodFeelingTip(const PanelTipInfoPtr& tipInfo);
  void ClickCloseGoodFeelingReward();
  void InitGoodFeelReward();
  void ShowGoodFeelReward(const PanelTipInfoPtr& tipInfo);
  void ClickCloseGoodFeelReward();
  void InitSkillLevel();
  void ShowSkillLevel(const PanelTipInfoPtr& tipInfo);
  void ClickCloseSkillLevel();
  void InitRoleDegree();
  void ShowRoleDegree(const PanelTipInfoPtr& tipInfo);
  void ClickCloseRoleDegree();
  // The vitality page of the level-up tip: vitality and cap before and after.
  bool TiliDes(int oldLevel, int newLevel);
  // Fills one favour reward row with the rewards of `level`; a level without a row leaves it as it was.
  void SetOneSkillDes(int level, int roleID, engine::Transform* row);
  // Favour reward totals over the levels, keyed by attribute and icon; the view's own buffer.
  std::map<std::string, int> ConbineSkillDes(int minlevel, int maxlevel, int roleID);
  // Fills the skill page of the level-up tip; 1 when a skill level was reached in the range.
  int SkillDes(int oldLevel, int newLevel);
  void InitRewardPanelTip();
  void ShowRewardPanelTip(const PanelTipInfoPtr& tipInfo);
  void CloseRewardPanelTip();
  void InitSimpleRewardTip();
  void ShowSimpleRewardTip(const PanelTipInfoPtr& tipInfo);
  void ClickCloseSimpleRewardTip();
  void InitUnlockedInfoTip();
  void ShowUnlockedInfoTip(const PanelTipInfoPtr& tipInfo);
  void SetUnlockedEffect(Transform* unlockedTransform);
  void CloseUnlockedEffect();
  void ShowItemUnlock(const PanelTipInfoPtr& tipInfo);
  void InitNewGaCha();
  void ShowNewGaCha(const PanelTipInfoPtr& tipInfo);
  void ClickCloseNewGaCha();
  void JumpToGacha();
  void InitUnLockingTip();
  void ShowUnLockingTip(const PanelTipInfoPtr& tipInfo);
  void InitUnlockWeChat();
  void ShowUnlockWeChat(const PanelTipInfoPtr& tipInfo);
  // The pointer left the banner: a tap opens what it announces; either way the banner slides out.
  void DoJump(bool isClick);
  void EndAnimation();
  void InitCGUnlock();
  void ShowCGUnlock(const PanelTipInfoPtr& tipInfo);
  void SetCGUnlock(int id);
  // The next picture, or the tip's end.
  void CloseBigCg();
  void ClickCloseBigCg();
  void InitGiftBag();
  void ShowGiftBag(const PanelTipInfoPtr& tipInfo);
  void ClickCloseGiftBag();
  void InitFastEquip();
  void ShowFastEquip(const PanelTipInfoPtr& tipInfo);
  void ClickCloseFastEquip();
  void InitReConnectTip();
  void ShowReConnectTip(const PanelTipInfoPtr& tipInfo);
  void SetCurReConnectTip(const PanelTipInfoPtr& tipInfo);
  void CloseReConnectTip(const PanelTipInfoPtr& tipInfo);
  void ClickLeftBtn();
  void ClickMiddleBtn();
  void ClickRightBtn();

  std::shared_ptr<PopupViewModel> Model() const { return model; }

  void Init() override;
  void InitListener() override;
  void OnSetData(std::any value) override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  engine::Routine tryyixia();
  engine::Routine DOAnimation();
  engine::RoutineHandle bannerRoutine_;
  PanelTipInfoPtr unlockWeChatShown_, cgShown_, giftBagShown_;
  // Ends a tip shown without the shared effects, once: the record is forgotten as it is reported.
  static void EndShown(PanelTipInfoPtr& shown);
  void UpdateBuyTip();
  // Set by a confirm, cleared by the next show or a change of the count: a double tap buys once, and a
  // purchase the shop turned down (too little held) can be tried again with another count.
  bool buyTipLocked_ = false;
  int buyTipLockedNum_ = 0;
  engine::RoutineHandle countDown_;
  PanelTipInfoPtr simpleRewardShown_;
  PanelTipInfoPtr likingValueShown_, roleAddExpShown_;
  void ShowGain(Transform* root, Transform* holder, engine::Image* head, engine::Text* value,
                const PanelTipInfoPtr& tipInfo, PanelTipInfoPtr& shown);
  void CloseGain(Transform* root, PanelTipInfoPtr& shown);
  int countDowns_ = 0;
  // Usable: interactable, cover hidden, normal look; else the reverse with the grey look.
  void SetUsable(engine::Button* button, engine::GameObject* cover, bool usable);
  void AddVitalityItemChanged(std::shared_ptr<Materials> old, std::shared_ptr<Materials> now);
  void AddVitalityCanBuyTimes();
  void AddVitalityDiamond();
  void AddVitalityCurrent();
  engine::Routine ShowDelay(Transform* trans, PanelTipInfoPtr record, bool needAutoHide);
  void ShowStrip(StripPanel& panel, int count);
  void TapStrip(StripPanel& panel);
  void FillFavourRows(StripPanel& panel, int roleID, int oldLevel, int newLevel);
  engine::Routine GoodFeelRewardToLeft(int index, engine::Ref<Transform> root, engine::Ref<Transform> tran,
                                       engine::Ref<Transform> hold);
  engine::Routine ClickGoodFeelRewardToLeft(int index, engine::Ref<Transform> root, engine::Ref<Transform> tran,
                                            engine::Ref<Transform> hold);
  engine::Routine ToLeft(int index, float delayTime);
  engine::Routine ToLeftClick(int index, float delayTime);
  engine::Routine UpdateLayout(engine::Ref<Transform> element);
  // True while the panel still shows its record and has not begun to fade: late taps do nothing.
  bool Tappable(Transform* trans) const;
  // The portrait of a progress tip at native size times `factor`.
  static void SetPortrait(engine::Image* image, int roleID, float factor);
  // The size factor of a character's portrait; ids outside the table are logged and keep the native size.
  float RoleSize(int roleID) const;
  // The record that DoStartShow is handing to a panel now.
  PanelTipInfoPtr dispatching_;
  // Reports the end of the record on `trans` once; a record no longer on it is not reported.
  void Report(Transform* trans, const PanelTipInfoPtr& record);
  void ReportCurrent(Transform* trans);
  void FillReConnect(const PanelTipInfoPtr& tipInfo);
  void HideReConnect();
  Transform* Find(const std::string& path) const;
  // The component on Canvas/path; null, logged, when the object or its component is missing. The panels'
  // set-up in each of the view's source files uses it.
  template <class T>
  T* FindComp(const std::string& path) const {
    engine::Transform* t = Find(path);
    T* c = t ? t->gameObject()->template GetComponent<T>() : nullptr;
    if (t && !c) MissingComponent(path);
    return c;
  }
  static void MissingComponent(const std::string& path);

  std::shared_ptr<PopupViewModel> model;
};

class PopupViewController : public UIController<PopupView, PopupViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
