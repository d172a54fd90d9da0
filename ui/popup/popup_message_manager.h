#pragma once
// The popup queue: every tip, dialog, purchase panel, reward panel and the loading overlay is asked for
// here and rendered by the one popup view. Queued records are handed to the view one at a time, after all
// per-frame updates, once the screen rule of their type passes; at-once records go to the view in the call.
// Main thread only; network threads reach it through the main-thread dispatcher.
#include <any>
#include <functional>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"

namespace varel::game {

class Resource;
class EquipItem;
class CharacterInfo;

// Which panel renders a record. Types above `FastEquip` pass every screen rule.
enum class PanelType {
  LOADING = 0,
  INFO = 1,
  CommonTip = 2,
  GoodFeeling = 3,
  FirstMeet = 4,
  LikingValue = 5,
  RoleAddEXP = 6,
  UnlockedInfo = 7,
  RewardPanel = 8,
  BuleTip = 9,
  BuyTip = 10,
  ReConnectTip = 11,
  SmallTip = 12,
  ResourcePurchase = 13,
  AddVitality = 14,
  MultiItemsSelect = 15,
  RoleDegree = 16,
  GoodFeelReward = 17,
  SimpleRewardTip = 18,
  UnlockWeChat = 19,
  SkillLevel = 20,
  BuyComfirm = 21,
  CGUnlock = 22,
  ItemUnlock = 23,
  FishingLevel = 24,
  GiftBag = 25,
  NewGacha = 26,
  FastEquip = 27,
  BuyVitalityAndGold = 28,
  UnLockingTip = 29,
  GaChaCouponTips = 30,
  ShortInfoTips = 31,
  GoldenInfoPanel = 32,
};

// The kind of wait behind the loading overlay.
enum class LoadingType { Default = 0, MSG = 1, TCP = 2 };

// The first parameter of a blue dialog: only ConfirmAndCancel gives two buttons.
enum class BlueTipType { Confirm = 0, Cancel = 1, ConfirmAndCancel = 2 };

// One positional parameter of a record. Feature data objects that only one panel reads (cost lists, shop
// entries) travel as std::any.
using PopupParam = std::variant<std::monostate, bool, int, float, std::string, CallBack<>, CallBack<int>,
                                CallBack<CallBack<>>, std::shared_ptr<Resource>,
                                std::vector<std::shared_ptr<Resource>>, std::vector<int>,
                                std::shared_ptr<EquipItem>, std::any>;

// One popup request; the queue and the view share it.
class PanelTipInfo {
 public:
  PanelType type = PanelType::INFO;
  bool isShowImmediately = false;
  std::vector<PopupParam> param;

  bool isShowing() const { return isShowing_; }
  void isShowing(bool value) { isShowing_ = value; }
  float showTime() const { return showTime_; }
  void showTime(float value) { showTime_ = value; }
  bool isOnly() const { return isOnly_; }
  void isOnly(bool value) { isOnly_ = value; }
  bool canRepeate() const { return canRepeate_; }
  void canRepeate(bool value) { canRepeate_ = value; }

  // Appends, in order.
  void SetParam(std::vector<PopupParam> para);
  // The screen rule of the record's type.
  bool CanShow() const;

  // Parameter i as T; null when the list is shorter or the entry holds something else.
  template <class T>
  const T* Get(size_t i) const {
    return i < param.size() ? std::get_if<T>(&param[i]) : nullptr;
  }
  // Parameter i as a number; ints and floats both count, anything else is `fallback`.
  int Int(size_t i, int fallback = 0) const;
  float Float(size_t i, float fallback = 0) const;
  bool Bool(size_t i, bool fallback = false) const;
  // Parameter i as text; empty when it is not a string.
  std::string Text(size_t i = 0) const;
  // Parameter i as an action; empty when missing or not an action.
  CallBack<> Action(size_t i) const;

 private:
  bool isShowing_ = false;
  float showTime_ = 0;
  bool isOnly_ = false;
  bool canRepeate_ = false;
};

using PanelTipInfoPtr = std::shared_ptr<PanelTipInfo>;

class PopupMessageManager : public SingleMonoBehaviour<PopupMessageManager> {
 public:
  using PanelType = game::PanelType;
  using LoadingType = game::LoadingType;
  using BlueTipType = game::BlueTipType;

  // ---- state (lives for the run; scene loads keep it)

  static inline std::vector<PanelTipInfoPtr> needShows;
  static inline std::map<PanelType, bool> showSwitch;
  // A queued tip is on screen.
  static inline bool isShowing = false;
  // The record the per-frame step picked last.
  static inline PanelTipInfoPtr showType;
  static inline int waitPriority = -1;
  static inline std::vector<LoadingType> loadingTypes;
  static inline PanelTipInfoPtr reConnectTipInfo;

  static inline float powerBeforFigureValue = 0;
  static inline float powerBeforServerValue = 0;
  static inline bool isLocalFigure = false;
  // Developer check: the sample `Test` shows, and the text of its small-tip sample.
  PanelType select = PanelType::LOADING;
  std::string TEXT;

  // ---- queue primitives

  static PanelTipInfoPtr SetShow(PanelType type, std::vector<PopupParam> para);
  static void ShowInfo(PanelType type, std::vector<PopupParam> para);
  static void ShowInfoRepeate(PanelType type, std::vector<PopupParam> para);
  static void ShowInfoContainOnlyPara(PanelType type, bool isOnly, std::vector<PopupParam> para);
  static void ShowInfoDelay(PanelType type, std::vector<PopupParam> para);
  static void ShowInfoDelayAtFirst(PanelType type, bool isOnly, std::vector<PopupParam> para);
  // Straight to the view, never queued.
  static void ShowInfoImmediately(PanelType type, std::vector<PopupParam> para);
  // The INFO duplicate rule: false when an INFO text equals the first parameter of a queued record that
  // is not repeatable.
  static bool IsAddToNeedShows(PanelType type, const std::vector<PopupParam>& para);

  // ---- queue control

  static void SetShowInfoSwitch(PanelType type, bool isClose);
  static bool GetSwitch(PanelType type);
  static void ResetSwitch();
  static void ClearTip(PanelType type);
  static void CloseTip(PanelType type);
  // The panel showing `info` has ended. Only the queued tip on screen ends its turn (matched by identity);
  // every other record, and a second report of the same one, changes nothing.
  static void OneTipIsFinish(const PanelTipInfoPtr& info);
  // Ends the queued tip on screen, if any (the popup view going away).
  static void SetOneTipIsFinish();
  static void UpdateShowInfo();
  static int GetTipShowIndex();
  static bool PopupViewIsOpen();
  static bool IsHavePopupObj() { return !needShows.empty(); }
  static void ViewOpen(engine::Component* /*baseView*/) {}

  // ---- entry points

  static void ShowInfo(const std::string& info);
  // The text of that row; "One Tip:" and the id when the table has none.
  static void ShowInfo(int id);
  static void ShowInfoRepeate(const std::string& info);
  static void ShowInfoDelay(int id, const std::vector<std::string>& para = {});
  static void ShowShortInfoTips(const std::string& txt);
  static void ShowSmallTip(const std::string& tip, CallBack<> CancelAction, CallBack<> ConfirmAction);
  static void ShowSmallTip(int id, CallBack<> CancelAction, CallBack<> ConfirmAction);
  // One button.
  static void ShowSmallTip(const std::string& tip, CallBack<> ConfirmAction);
  static void ShowSmallTip(int id, CallBack<> ConfirmAction);
  // Blue dialog with two buttons.
  static void ShowPopupWindow(const std::string& content, const std::string& leftTxt, CallBack<> leftCallback,
                              const std::string& rightTxt, CallBack<> rightCallback);
  // Blue dialog with one button.
  static void ShowPopupWindow(const std::string& content, const std::string& midTxt, CallBack<> midCallback);
  // The reconnect dialog. Named apart from the two-button blue dialog, whose five arguments would be
  // ambiguous with it for a null argument.
  static void ShowReconnectWindow(const std::string& content, CallBack<> leftCallback, CallBack<> middleCallback,
                                  CallBack<> rightCallback, bool middleBtn);
  static void ShowCurPopupWindow(const std::string& content, bool middleBtn);
  static void CloseReconnectTip() { reConnectTipInfo.reset(); }
  static void ShowGaChaCouponTips(std::shared_ptr<Resource> res, int num);
  static void ShowResourcePurchase(int WTBType, int WTBAmount, int UseType, int UseAmount, bool afordable);
  static void ShowAddVitality();
  static void ShowMultiItemsSelect(const std::string& titleText, int gameElementType, int itemID, int min, int max,
                                   CallBack<int> successCallback, CallBack<> cancelCallback);
  static void ShowBuyComfirm(int costNum, int costType, const std::string& buyItemstr, bool afordable,
                             CallBack<CallBack<>> onComfirmAction, CallBack<> successCallBack);
  static void ShowItemUnlock(int itemID);
  static void ShowFishingLevel(int orgLevel, int targetLevel);
  static void ShowNewGacha(int poolId);
  static void ShowSimpleRewardTip(int type, int id, int amount);
  static void ShowGoodFeelReward(int roleid, int favorLevel, int curFavorLevel);
  static void ShowRoleDegree(int roleID, int oldLevel, int curLevel);
  static void ShowSkillLevel(int roleID, int advaceLevel, int curLevel);
  static bool IsUseCommonTip(int roleID, int advaceLevel, int curLevel);
  // Queues on the next frame.
  void ShowFastEquip(std::shared_ptr<EquipItem> equipItem);
  static void SetFirstMeetTip(const std::shared_ptr<CharacterInfo>& characterInfo);
  static void OnFavorLevelUpdateRecalculateAttr(int roleid, int curFavorLevel, int favorLevel);
  // Subscribes the first-meet handlers for the run.
  void FirstMeet();
  static void RefreshVitalityBefore(float costVatality);
  static void RefreshVitalityBefore();
  static float powerBefore();

  // ---- loading overlay

  static bool HasLoadingType(LoadingType loadingType);
  static void Wait(float waitTime = 5, int waitPriority = 0, LoadingType type = LoadingType::Default,
                   CallBack<> callBack = {}, bool iscountTime = true, const std::string& showingText = "");
  static void WaitAllTheTime(int waitPriority = 0, LoadingType type = LoadingType::Default);
  static void StopWait(int waitPriority = 0, LoadingType type = LoadingType::Default, CallBack<> callBack = {});
  static void StopAllLoading();

  void Test();

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override { UpdateShowInfo(); }

 private:
  static void Add(PanelTipInfoPtr info, bool atFirst);
  static bool OnlyOneQueued(PanelType type);
  static void ShowLoading(bool show, float time, bool countDown, CallBack<> action, const std::string& text);
  void OnSceneLoaded(const std::string& sceneName);

  int sceneListener = 0;
  bool firstMeetSubscribed = false;
};

}  // namespace varel::game
