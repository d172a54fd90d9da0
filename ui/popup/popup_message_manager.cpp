/*
 * Queues the game's tips and raises the events that make the popup view show, change or close
 * them. A tip enters needShows through Add; UpdateShowInfo picks the first whose display rule
 * holds, marks the queue busy and raises the show event, and OneTipIsFinish must report its end
 * before the next can start. ShowInfoImmediately and the reconnect window bypass the queue. The
 * loading overlay keeps its own list of waiting types and one priority. The queue state is static;
 * the component subscribes to events and puts the view up after a scene load.
 */
#include "ui/popup/popup_message_manager.h"

#include <algorithm>

#include "account/account_data_service.h"
#include "account/account_joins.h"
#include "frame/frame_joins.h"
#include "frame/function/function_service.h"
#include "frame/view/view_mgr.h"
#include "config/role_db.h"
#include "config/text_db.h"
#include "core/extension_transform.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/loop/loop.h"
#include "engine/loop/routine.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"
#include "engine/scene/scene.h"
#include "frame/items/equip_item.h"
#include "frame/items/resource.h"
#include "net/auth_processor.h"
#include "ui/popup/buy_tip_info.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_resets.h"
#include "ui/popup/popup_view.h"

namespace varel::game {

namespace {

// CanShow compares enum values with this one: a type numbered above FastEquip shows without a
// rule, so the place of a new type in PanelType decides whether a rule applies.
constexpr int kLastRuleType = static_cast<int>(PanelType::FastEquip);

// A view counts as shown when it exists, its object is active in the hierarchy and the view is enabled.
bool Shown(const char* name) {
  engine::GameObject* go = ViewMgr::GetView(name);
  if (!go || !go->activeInHierarchy()) return false;
  View* view = go->GetComponent<View>();
  return view && view->enabled();
}
bool PopupViewPresent() { return ViewMgr::GetView<ui::PopupView>("PopupView") != nullptr; }
bool NoTutorial() {
  return !AccountJoins::Get().GuideRunning();
}
std::string ActiveSceneName() {
  engine::Scene* scene = engine::scenes::GetActiveScene();
  return scene ? scene->name() : std::string();
}
bool MainOrMap() { return Shown("MainView") || Shown("StageMapView"); }

bool RuleA() { return PopupViewPresent() && ActiveSceneName() != "Story"; }
bool RuleB() {
  return PopupViewPresent() && (Shown("StageMapView") || Shown("MainView") || Shown("EngagementView")) && NoTutorial() &&
         !Shown("UIPreBattle") && !Shown("MissionView") && !Shown("WeChatView");
}
bool RuleC() {
  return PopupViewPresent() &&
         (Shown("StageMapView") || Shown("MainView") || Shown("UIPreBattle") || Shown("MissionView") ||
          Shown("DailyMissionView")) &&
         NoTutorial() && !Shown("FishingView");
}
bool RuleD() {
  return PopupViewPresent() && MainOrMap() && NoTutorial() && !Shown("BulletinSignView") && !Shown("WeChatView");
}
bool RuleE() {
  if (!PopupViewPresent() || !MainOrMap()) return false;
  // The two joins read differently when empty: without homeLoginLocked the home counts as
  // unlocked, while without bulletinDataCollected the data counts as not in, and the tip keeps
  // waiting.
  if (auto& locked = FrameJoins::Get().homeLoginLocked; locked && locked()) return false;
  if (!PopupJoins::Get().bulletinDataCollected || !PopupJoins::Get().bulletinDataCollected()) return false;
  if (!NoTutorial() || Shown("BulletinSignView") || Shown("WeChatView") || Shown("MissionView")) return false;
  auto functions = FunctionService::gi();
  return functions && functions->IsFunctionAllOpen(900);
}
bool RuleG() { return !Shown("BattleView") && ActiveSceneName() != "Story"; }
bool RuleH() { return PopupViewPresent() && MainOrMap() && NoTutorial() && !Shown("BulletinSignView"); }

std::shared_ptr<TextModel> TextRow(int id) {
  auto texts = TextDB::gi();
  return texts ? texts->GetDataById(id) : nullptr;
}

void Raise(const char* event, const PanelTipInfoPtr& info) {
  Messenger::DispatchEvent<PanelTipInfoPtr>(event, info);
}

}  // namespace

// ---- PanelTipInfo

void PanelTipInfo::SetParam(std::vector<PopupParam> para) {
  for (auto& p : para) param.push_back(std::move(p));
}

bool PanelTipInfo::CanShow() const {
  // isShowImmediately lifts only the rule; UpdateShowInfo still makes a queued tip wait for the
  // one on screen and for a held type.
  if (isShowImmediately || static_cast<int>(type) > kLastRuleType) return true;
  switch (type) {
    case PanelType::LOADING:
    case PanelType::INFO:
    case PanelType::LikingValue:
    case PanelType::RoleAddEXP:
    case PanelType::UnlockedInfo:
    case PanelType::RewardPanel:
    case PanelType::GoodFeelReward:
    case PanelType::CGUnlock:
      return RuleA();
    case PanelType::CommonTip:
    case PanelType::FirstMeet:
    case PanelType::SkillLevel:
      return RuleB();
    case PanelType::GoodFeeling:
      return RuleB() && !Shown("FishingView");
    case PanelType::RoleDegree:
      return RuleC();
    case PanelType::UnlockWeChat:
      return RuleD();
    case PanelType::NewGacha:
      return RuleE();
    case PanelType::FastEquip:
      return RuleG();
    case PanelType::SmallTip:
    case PanelType::ItemUnlock:
    case PanelType::FishingLevel:
    case PanelType::GiftBag:
      return true;
    default:
      return RuleH();
  }
}

// A number may be queued as int or float; the other kind is converted, 3.9 giving 3, and a
// parameter of a different kind gives the fallback.
int PanelTipInfo::Int(size_t i, int fallback) const {
  if (auto* v = Get<int>(i)) return *v;
  if (auto* f = Get<float>(i)) return engine::mathf::TruncToInt(*f);
  return fallback;
}
float PanelTipInfo::Float(size_t i, float fallback) const {
  if (auto* f = Get<float>(i)) return *f;
  if (auto* v = Get<int>(i)) return static_cast<float>(*v);
  return fallback;
}
bool PanelTipInfo::Bool(size_t i, bool fallback) const {
  auto* b = Get<bool>(i);
  return b ? *b : fallback;
}
std::string PanelTipInfo::Text(size_t i) const {
  auto* s = Get<std::string>(i);
  return s ? *s : std::string();
}
// Hands back a copy, so the action can still be run after the tip's record is gone. Without one
// the result is empty and has to be tested before the call.
CallBack<> PanelTipInfo::Action(size_t i) const {
  auto* a = Get<CallBack<>>(i);
  return a ? *a : CallBack<>();
}

// ---- queue primitives

PanelTipInfoPtr PopupMessageManager::SetShow(PanelType type, std::vector<PopupParam> para) {
  auto info = std::make_shared<PanelTipInfo>();
  info->type = type;
  info->SetParam(std::move(para));
  return info;
}

// Only a new INFO tip is checked for repeats. Its text is compared with the first parameter of the
// queued tips, whatever their type, and two without text count as equal. The repeat flag that lets
// an equal tip through is the queued one's: with "Saved" waiting unflagged, another "Saved" is
// refused.
bool PopupMessageManager::IsAddToNeedShows(PanelType type, const std::vector<PopupParam>& para) {
  if (type != PanelType::INFO) return true;
  const std::string* text = para.empty() ? nullptr : std::get_if<std::string>(&para[0]);
  for (const auto& queued : needShows) {
    const std::string* other = queued->Get<std::string>(0);
    bool equal = (text && other) ? *text == *other : (!text && !other);
    if (equal && !queued->canRepeate()) return false;
  }
  return true;
}

// One of the same type queued without the isOnly mark does not block a new tip. A tip on screen
// counts as well, as it normally stays in needShows until it is finished.
bool PopupMessageManager::OnlyOneQueued(PanelType type) {
  return std::any_of(needShows.begin(), needShows.end(),
                     [type](const PanelTipInfoPtr& r) { return r->isOnly() && r->type == type; });
}

// A refused tip is dropped without a word to the caller, and its callbacks do not run. Inserting
// at the head may push the tip on screen to index 1; OneTipIsFinish still finds it, as it goes by
// pointer and not by position.
void PopupMessageManager::Add(PanelTipInfoPtr info, bool atFirst) {
  if (info->isOnly() && OnlyOneQueued(info->type)) return;
  if (!IsAddToNeedShows(info->type, info->param)) return;
  if (atFirst) needShows.insert(needShows.begin(), std::move(info));
  else needShows.push_back(std::move(info));
}

void PopupMessageManager::ShowInfo(PanelType type, std::vector<PopupParam> para) {
  auto info = SetShow(type, std::move(para));
  info->isShowImmediately = true;
  Add(std::move(info), false);
}

void PopupMessageManager::ShowInfoRepeate(PanelType type, std::vector<PopupParam> para) {
  auto info = SetShow(type, std::move(para));
  info->isShowImmediately = true;
  info->canRepeate(true);
  Add(std::move(info), false);
}

void PopupMessageManager::ShowInfoContainOnlyPara(PanelType type, bool isOnly, std::vector<PopupParam> para) {
  auto info = SetShow(type, std::move(para));
  info->isShowImmediately = true;
  info->isOnly(isOnly);
  Add(std::move(info), false);
}

// Leaves isShowImmediately unset, so the tip waits until CanShow finds its type's rule met.
void PopupMessageManager::ShowInfoDelay(PanelType type, std::vector<PopupParam> para) {
  Add(SetShow(type, std::move(para)), false);
}

void PopupMessageManager::ShowInfoDelayAtFirst(PanelType type, bool isOnly, std::vector<PopupParam> para) {
  auto info = SetShow(type, std::move(para));
  info->isOnly(isOnly);
  Add(std::move(info), true);
}

// Neither needShows nor isShowing learns of this tip: duplicates are not filtered, a queued tip
// may be up at the same time, and OneTipIsFinish ignores it because it is not showType.
void PopupMessageManager::ShowInfoImmediately(PanelType type, std::vector<PopupParam> para) {
  auto info = SetShow(type, std::move(para));
  info->isShowImmediately = true;
  Raise("POPUPVEIW_SHOW", info);
}

// ---- queue control

void PopupMessageManager::SetShowInfoSwitch(PanelType type, bool isClose) { showSwitch[type] = isClose; }

bool PopupMessageManager::GetSwitch(PanelType type) {
  auto it = showSwitch.find(type);
  return it != showSwitch.end() && it->second;
}

void PopupMessageManager::ResetSwitch() {
  for (auto& [type, held] : showSwitch) held = true;
}

// A tip on screen is taken out of the list too, but isShowing and showType stay, so the queue goes
// on only once that tip is reported finished.
void PopupMessageManager::ClearTip(PanelType type) {
  std::erase_if(needShows, [type](const PanelTipInfoPtr& r) { return r->type == type; });
}

void PopupMessageManager::CloseTip(PanelType type) {
  // ShowReconnectWindow keeps its window in reConnectTipInfo and not in needShows, so it has to be
  // looked for on its own.
  if (type == PanelType::ReConnectTip && reConnectTipInfo && reConnectTipInfo->isShowing()) {
    Raise("POPUPVEIW_CLOSE", reConnectTipInfo);
    return;
  }
  for (const auto& r : needShows)
    if (r->type == type && r->isShowing()) {
      Raise("POPUPVEIW_CLOSE", r);
      // Leaving at once matters: a listener that finishes the tip erases it from needShows, which
      // would invalidate this loop.
      return;
    }
}

void PopupMessageManager::OneTipIsFinish(const PanelTipInfoPtr& info) {
  // A late or repeated report is ignored: only the tip recorded as showing can free the queue.
  if (!info || !isShowing || info != showType) return;
  std::erase(needShows, info);
  isShowing = false;
  // SetOneTipIsFinish passes showType itself as info, so info may be empty from here on and must
  // not be read.
  showType.reset();
  // Runs last, when the queue is free again, because the hook may queue the next tip.
  if (auto& after = PopupJoins::Get().afterTipFinished) after();
}

void PopupMessageManager::SetOneTipIsFinish() {
  if (isShowing) OneTipIsFinish(showType);
}

// A tip whose rule fails is passed over, not waited for: with a blocked tip first and a permitted
// one second the answer is 1. Tips therefore need not appear in the order they were queued.
int PopupMessageManager::GetTipShowIndex() {
  for (size_t i = 0; i < needShows.size(); ++i)
    if (needShows[i]->CanShow()) return static_cast<int>(i);
  return -1;
}

bool PopupMessageManager::PopupViewIsOpen() {
  auto* view = ViewMgr::GetView<ui::PopupView>("PopupView");
  return view && view->gameObject()->activeSelf();
}

void PopupMessageManager::UpdateShowInfo() {
  if (isShowing || needShows.empty() || !PopupViewIsOpen()) return;
  int index = GetTipShowIndex();
  if (index < 0) return;
  showType = needShows[index];
  // A held type ends the call at this tip; the tips behind it are not tried in its place. showType
  // is already set by then, but OneTipIsFinish disregards it while isShowing is false.
  if (showType->isShowing() || GetSwitch(showType->type)) return;
  // Set before the event, so that OneTipIsFinish accepts a listener that finishes the tip at once;
  // set afterwards, it would leave the queue marked busy with nothing showing.
  isShowing = true;
  Raise("POPUPVEIW_SHOW", showType);
}

// ---- entry points

void PopupMessageManager::ShowInfo(const std::string& info) { ShowInfo(PanelType::INFO, {info}); }

// An id without a text row still gives a tip that names it: 512 reads "One Tip:512".
void PopupMessageManager::ShowInfo(int id) {
  auto row = TextRow(id);
  ShowInfo(row ? row->Text : "One Tip:" + std::to_string(id));
}

void PopupMessageManager::ShowInfoRepeate(const std::string& info) { ShowInfoRepeate(PanelType::INFO, {info}); }

void PopupMessageManager::ShowInfoDelay(int id, const std::vector<std::string>& para) {
  auto row = TextRow(id);
  ShowInfoDelay(PanelType::INFO, {row ? row->ReplaceParms(para) : "One Tip:" + std::to_string(id)});
}

void PopupMessageManager::ShowShortInfoTips(const std::string& txt) { ShowInfoDelay(PanelType::ShortInfoTips, {txt}); }

// The position in the list tells the actions apart: cancel at 1 and confirm at 2 here, while the
// one-button form leaves both empty and puts its action at 3.
void PopupMessageManager::ShowSmallTip(const std::string& tip, CallBack<> CancelAction, CallBack<> ConfirmAction) {
  ShowInfoImmediately(PanelType::SmallTip, {tip, std::move(CancelAction), std::move(ConfirmAction)});
}

// Unlike ShowInfo by id, a missing text row shows nothing, and neither action runs.
void PopupMessageManager::ShowSmallTip(int id, CallBack<> CancelAction, CallBack<> ConfirmAction) {
  if (auto row = TextRow(id)) ShowSmallTip(row->Text, std::move(CancelAction), std::move(ConfirmAction));
}

void PopupMessageManager::ShowSmallTip(const std::string& tip, CallBack<> ConfirmAction) {
  ShowInfoImmediately(PanelType::SmallTip, {tip, CallBack<>(), CallBack<>(), std::move(ConfirmAction)});
}

void PopupMessageManager::ShowSmallTip(int id, CallBack<> ConfirmAction) {
  if (auto row = TextRow(id)) ShowSmallTip(row->Text, std::move(ConfirmAction));
}

// The first parameter tells which layout the rest follows: two pairs of button text and action
// here, one pair in the overload below.
void PopupMessageManager::ShowPopupWindow(const std::string& content, const std::string& leftTxt,
                                          CallBack<> leftCallback, const std::string& rightTxt,
                                          CallBack<> rightCallback) {
  ShowInfoImmediately(PanelType::BuleTip, {static_cast<int>(BlueTipType::ConfirmAndCancel), content, leftTxt,
                                           std::move(leftCallback), rightTxt, std::move(rightCallback)});
}

void PopupMessageManager::ShowPopupWindow(const std::string& content, const std::string& midTxt,
                                          CallBack<> midCallback) {
  ShowInfoImmediately(PanelType::BuleTip,
                      {static_cast<int>(BlueTipType::Confirm), content, midTxt, std::move(midCallback)});
}

void PopupMessageManager::ShowReconnectWindow(const std::string& content, CallBack<> leftCallback,
                                              CallBack<> middleCallback, CallBack<> rightCallback, bool middleBtn) {
  if (reConnectTipInfo && !reConnectTipInfo->isShowing()) {
    // Still waiting for the view: the newest request wins whole, so its buttons act as asked.
    reConnectTipInfo->param = {content, std::move(leftCallback), std::move(middleCallback), std::move(rightCallback),
                               middleBtn};
    Raise("POPUPVEIW_SET", reConnectTipInfo);
    return;
  }
  reConnectTipInfo = SetShow(PanelType::ReConnectTip, {content, std::move(leftCallback), std::move(middleCallback),
                                                       std::move(rightCallback), middleBtn});
  Raise("POPUPVEIW_SHOW", reConnectTipInfo);
}

void PopupMessageManager::ShowCurPopupWindow(const std::string& content, bool middleBtn) {
  for (const auto& r : needShows)
    if (r->type == PanelType::ReConnectTip && r->isShowing()) {
      // Content sits at 0 and the middle-button flag at 4, as ShowReconnectWindow lays them out; a
      // shorter list is widened first so that index 4 exists.
      if (r->param.size() < 5) r->param.resize(5);
      r->param[0] = content;
      r->param[4] = middleBtn;
      Raise("POPUPVEIW_SET", r);
      return;
    }
  engine::console::Error("info=null");
}

void PopupMessageManager::ShowGaChaCouponTips(std::shared_ptr<Resource> res, int num) {
  ShowInfoImmediately(PanelType::GaChaCouponTips, {std::move(res), num});
}

void PopupMessageManager::ShowResourcePurchase(int WTBType, int WTBAmount, int UseType, int UseAmount, bool afordable) {
  ShowInfoImmediately(PanelType::ResourcePurchase, {WTBType, WTBAmount, UseType, UseAmount, afordable});
}

void PopupMessageManager::ShowAddVitality() { ShowInfoImmediately(PanelType::BuyVitalityAndGold, {0}); }

void PopupMessageManager::ShowMultiItemsSelect(const std::string& titleText, int gameElementType, int itemID, int min,
                                               int max, CallBack<int> successCallback, CallBack<> cancelCallback) {
  // min is at index 3 and max at 4, the reverse of the argument order of
  // MultiItemsSelectControl::ShowAndInitPanel, so the values have to be taken by index.
  ShowInfoImmediately(PanelType::MultiItemsSelect, {titleText, gameElementType, itemID, min, max,
                                                    std::move(successCallback), std::move(cancelCallback)});
}

void PopupMessageManager::ShowBuyComfirm(int costNum, int costType, const std::string& buyItemstr, bool afordable,
                                         CallBack<CallBack<>> onComfirmAction, CallBack<> successCallBack) {
  ShowInfoImmediately(PanelType::BuyComfirm, {costNum, costType, buyItemstr, afordable, std::move(onComfirmAction),
                                              std::move(successCallBack)});
}

void PopupMessageManager::ShowItemUnlock(int itemID) { ShowInfoImmediately(PanelType::ItemUnlock, {itemID}); }

void PopupMessageManager::ShowFishingLevel(int orgLevel, int targetLevel) {
  ShowInfoImmediately(PanelType::FishingLevel, {orgLevel, targetLevel});
}

void PopupMessageManager::ShowNewGacha(int poolId) { ShowInfoImmediately(PanelType::NewGacha, {poolId}); }

void PopupMessageManager::ShowSimpleRewardTip(int type, int id, int amount) {
  // Resource takes the amount before the id, the other way round from this method's arguments.
  ShowInfo(PanelType::SimpleRewardTip, {std::make_shared<Resource>(static_cast<ResourceType>(type), amount, id)});
}

void PopupMessageManager::ShowGoodFeelReward(int roleid, int favorLevel, int curFavorLevel) {
  if (curFavorLevel == 0 || curFavorLevel == favorLevel) return;
  ShowInfo(PanelType::GoodFeelReward, {roleid, favorLevel, curFavorLevel});
}

// Only a rise between two positive levels counts: 3 to 5 passes, while 5 to 5, 5 to 3 and 0 to 3
// show nothing. Role 1 gets the degree tip; other roles go on to the skill check.
void PopupMessageManager::ShowRoleDegree(int roleID, int oldLevel, int curLevel) {
  if (curLevel <= 0 || oldLevel <= 0 || oldLevel >= curLevel) return;
  if (roleID == 1) ShowInfoDelay(PanelType::RoleDegree, {1, oldLevel, curLevel});
  else ShowSkillLevel(roleID, oldLevel, curLevel);
}

void PopupMessageManager::ShowSkillLevel(int roleID, int advaceLevel, int curLevel) {
  if (IsUseCommonTip(roleID, advaceLevel, curLevel)) return;
  ShowInfo(PanelType::SkillLevel, {roleID, advaceLevel, curLevel});
}

// Looks for a skill row the role reached in this rise, the old level excluded and the new one
// included: going from 3 to 5, rows at 4 and 5 count and a row at 3 does not. Without the table
// the answer is true, so ShowSkillLevel shows nothing.
bool PopupMessageManager::IsUseCommonTip(int roleID, int advaceLevel, int curLevel) {
  auto table = RoleSkillLevelUpDB::gi();
  if (!table) return true;
  for (const auto& row : table->GetAllData())
    if (row->RoleId == roleID && advaceLevel < row->RoleLevel && row->RoleLevel <= curLevel) return false;
  return true;
}

namespace {
// The item is taken by value because the routine resumes a frame later, after ShowFastEquip has
// returned; a reference to its argument would dangle by then.
engine::Routine QueueFastEquipNextFrame(std::shared_ptr<EquipItem> equipItem) {
  co_await engine::NextFrame{};
  PopupMessageManager::ShowInfoDelay(PanelType::FastEquip, {equipItem});
}
}  // namespace

void PopupMessageManager::ShowFastEquip(std::shared_ptr<EquipItem> equipItem) {
  engine::StartRoutine(this, QueueFastEquipNextFrame(std::move(equipItem)));
}

void PopupMessageManager::SetFirstMeetTip(const std::shared_ptr<CharacterInfo>& characterInfo) {
  const auto& factsOf = PopupJoins::Get().characterFacts;
  if (!characterInfo || !factsOf) return;
  const auto facts = factsOf(*characterInfo);
  const int id = facts.id;
  // Relation 1 queues the first-meet tip and 3 a text tip with the role's name; another value
  // queues nothing.
  if (facts.relation == 1) {
    ShowInfoDelay(PanelType::FirstMeet, {id});
    return;
  }
  if (facts.relation != 3) return;
  auto roles = RoleDB::gi();
  auto role = roles ? roles->GetDataById(id) : nullptr;
  if (!role) {
    engine::console::Error("RoleDB找不到角色：" + std::to_string(id) + "配置");
    return;
  }
  auto name = TextRow(role->Name);
  if (!name) {
    engine::console::Error("TextDB找不到角色：" + std::to_string(id) + "名字配置");
    return;
  }
  // 26 is a text id here: a plain int picks the overload that fills the row's text with the name.
  ShowInfoDelay(26, {name->Text});
}

// The listener in OnEnabled passes the level before the change as curFavorLevel and the new one as
// favorLevel. An earlier level of 0, or an unchanged one, gives no tip.
void PopupMessageManager::OnFavorLevelUpdateRecalculateAttr(int roleid, int curFavorLevel, int favorLevel) {
  if (curFavorLevel == 0 || curFavorLevel == favorLevel) return;
  const auto& dateStory = PopupJoins::Get().playingDateStory;
  if (ActiveSceneName() == "Story" && dateStory && dateStory()) return;
  ShowInfoDelay(PanelType::GoodFeeling, {roleid, curFavorLevel, favorLevel});
}

void PopupMessageManager::FirstMeet() {
  // The flag keeps a second created component from subscribing again; the ownerless listeners
  // would add up, and each would queue its own tip.
  if (firstMeetSubscribed) return;
  firstMeetSubscribed = true;
  // Owned by no object: they stay for the run, past the disable step's clearing.
  Messenger::AddEventListener("CHARACTERINFO_CREATED",
                              CallBack<std::shared_ptr<CharacterInfo>>(
                                  [](std::shared_ptr<CharacterInfo> info) { SetFirstMeetTip(info); }));
  Messenger::AddEventListener("CHARACTERINFO_UPDATED",
                              CallBack<std::shared_ptr<CharacterInfo>>([](std::shared_ptr<CharacterInfo> info) {
                                const auto& factsOf = PopupJoins::Get().characterFacts;
                                // Updates that leave the relation as it was are skipped, or a
                                // character already met would queue the tip again with each of
                                // them.
                                if (info && factsOf && factsOf(*info).relationChanged) SetFirstMeetTip(info);
                              }));
}

namespace {
float CurrentVitality() {
  auto account = AccountDataService::gi();
  return account ? static_cast<float>(account->getAccountData().vitality) : 0;
}
}  // namespace

// Stores the current vitality less the cost, 80 for 100 with a cost of 20, and flags it so that
// the next powerBefore() returns it in place of the value noted at VITALITY_CHANGED_BEFORE.
void PopupMessageManager::RefreshVitalityBefore(float costVatality) {
  powerBeforFigureValue = CurrentVitality() - costVatality;
  isLocalFigure = true;
}

void PopupMessageManager::RefreshVitalityBefore() { powerBeforServerValue = CurrentVitality(); }

// Reading uses up the local figure: the first call returns it and clears the flag, and a second
// returns the server value. A caller that needs it twice must keep it.
float PopupMessageManager::powerBefore() {
  if (isLocalFigure) {
    isLocalFigure = false;
    return powerBeforFigureValue;
  }
  return powerBeforServerValue;
}

// ---- loading overlay

bool PopupMessageManager::HasLoadingType(LoadingType loadingType) {
  return std::find(loadingTypes.begin(), loadingTypes.end(), loadingType) != loadingTypes.end();
}

void PopupMessageManager::ShowLoading(bool show, float time, bool countDown, CallBack<> action,
                                      const std::string& text) {
  ShowInfoImmediately(PanelType::LOADING, {show, time, countDown, std::move(action), text});
}

void PopupMessageManager::Wait(float waitTime, int priority, LoadingType type, CallBack<> callBack, bool iscountTime,
                               const std::string& showingText) {
  // The type is noted even when the priority is too low to change the overlay, so that StopWait
  // keeps the overlay up for it. In that case the time, the text and callBack are dropped.
  if (!HasLoadingType(type)) loadingTypes.push_back(type);
  // An idle overlay stands at -1, so a wait at 0 gets in; an equal priority does not replace the
  // running one.
  if (priority <= waitPriority) return;
  waitPriority = priority;
  ShowLoading(true, waitTime, iscountTime, std::move(callBack), showingText);
}

void PopupMessageManager::WaitAllTheTime(int priority, LoadingType type) { Wait(0, priority, type, {}, false, ""); }

// Say one type waits at priority 1 and another at 2. Stopping the second sets waitPriority to -1
// but leaves the overlay up, as the first is still listed; stopping the first then empties the
// list and hides it. Stopped in the other order, the first only leaves the list, since 1 is below
// 2. A type is listed once, so two waits sharing it lose their entry at the first StopWait.
void PopupMessageManager::StopWait(int priority, LoadingType type, CallBack<> callBack) {
  std::erase(loadingTypes, type);
  if (priority >= waitPriority) {
    waitPriority = -1;
    if (loadingTypes.empty()) ShowLoading(false, 0, false, {}, "");
  }
  // The caller's wait has stopped, whether or not others keep the overlay up.
  if (callBack) callBack();
}

// The hide event goes out even when nothing waits, and the callbacks given to Wait are not run
// here.
void PopupMessageManager::StopAllLoading() {
  loadingTypes.clear();
  waitPriority = -1;
  ShowLoading(false, 0, false, {}, "");
}

// ---- developer check

void PopupMessageManager::Test() {
  switch (select) {
    case PanelType::LOADING:
      engine::Prefs::SetString(std::to_string(AuthProcessor::ID) + "_LiBaoTip", "0");
      break;
    case PanelType::INFO:
    case PanelType::CommonTip:
      ShowInfo(select, {std::string("是否离开结束剧情")});
      break;
    case PanelType::GoodFeeling: ShowInfo(select, {2, 3, 15}); break;
    case PanelType::FirstMeet: ShowInfo(select, {2}); break;
    case PanelType::LikingValue: ShowInfo(select, {1, 22}); break;
    case PanelType::RoleAddEXP: ShowInfo(select, {1, 222}); break;
    case PanelType::RewardPanel:
      ShowInfo(select, {std::vector<std::shared_ptr<Resource>>{std::make_shared<Resource>(ResourceType::Diamond, 111, 0)}});
      break;
    case PanelType::BuleTip: ShowPopupWindow("aaa", "left", {}, "right", {}); break;
    case PanelType::BuyTip: {
      auto goods = std::make_shared<BuyTipInfo>();
      goods->buyRes = Resource(ResourceType::Diamond, 1, 0);
      goods->costRes = Resource(ResourceType::Diamond, 0, 0);
      goods->feeOneBuyRes = 11;
      ShowInfoImmediately(select, {std::any(goods), 11111});
      break;
    }
    case PanelType::ReConnectTip: ShowReconnectWindow("2123123", {}, {}, {}, false); break;
    case PanelType::SmallTip:
      ShowInfoContainOnlyPara(select, true, {TEXT, CallBack<>(), CallBack<>()});
      // Dropped by Add, because an isOnly tip of this type is in the queue after the call before
      // it.
      ShowInfoContainOnlyPara(select, true, {TEXT, CallBack<>(), CallBack<>()});
      break;
    case PanelType::ResourcePurchase: ShowResourcePurchase(7, 11, 3, 11, true); break;
    case PanelType::AddVitality: ShowAddVitality(); break;
    case PanelType::MultiItemsSelect: ShowMultiItemsSelect("是否离开结束剧情", 1, 11, 1011, 33, {}, {}); break;
    case PanelType::RoleDegree: ShowInfo(select, {1, 1, 10}); break;
    case PanelType::GoodFeelReward: ShowInfo(select, {6, 6, 15}); break;
    case PanelType::SimpleRewardTip: ShowSimpleRewardTip(static_cast<int>(ResourceType::GOLD), 1, 10000); break;
    case PanelType::UnlockWeChat: ShowInfoDelay(select, {6}); break;
    case PanelType::SkillLevel: ShowSkillLevel(2, 3, 20); break;
    case PanelType::BuyComfirm: ShowBuyComfirm(11, 4, "刷新次数", true, {}, {}); break;
    case PanelType::CGUnlock: ShowInfoDelay(select, {std::vector<int>{1, 20}}); break;
    case PanelType::ItemUnlock: ShowItemUnlock(1); break;
    case PanelType::FishingLevel: ShowFishingLevel(2, 3); break;
    case PanelType::GiftBag: ShowInfo(select, {std::any(), CallBack<>()}); break;
    case PanelType::NewGacha: ShowInfoDelay(select, {101}); break;
    default: break;
  }
}

// ---- lifecycle

void PopupMessageManager::OnCreated() { FirstMeet(); }

void PopupMessageManager::OnEnabled() {
  // The scene listener holds a Ref and tests it, since a scene could load when this component is
  // gone.
  engine::Ref<PopupMessageManager> self(this);
  sceneListener = engine::scenes::AddSceneLoadedListener([self](engine::Scene& scene, engine::LoadSceneMode) {
    if (self) self->OnSceneLoaded(scene.name());
  });
  Messenger::AddEventListener("VITALITY_CHANGED_BEFORE", this, CallBack<>([] { RefreshVitalityBefore(); }));
  Messenger::AddEventListener("FAVOR_LEVEL_UPDATE_BEFORE", this, CallBack<int, int, int>([](int id, int before, int now) {
                                OnFavorLevelUpdateRecalculateAttr(id, before, now);
                              }));
}

void PopupMessageManager::OnDisabled() {
  engine::scenes::RemoveSceneLoadedListener(sceneListener);
  sceneListener = 0;
  Messenger::ClearListener(this);
}

// UpdateShowInfo starts nothing until the popup view is up, which this sees to for the loaded
// scene, under infoHolder in Battle and vTopHolder otherwise.
void PopupMessageManager::OnSceneLoaded(const std::string& sceneName) {
  if (!ViewMgr::uiRoot) return;
  engine::Transform* holder = sceneName == "Battle" ? ViewMgr::infoHolder.get() : ViewMgr::vTopHolder.get();
  auto* view = ViewMgr::ShowView<ui::PopupView>(std::any(), holder);
  if (view && holder) ExtensionTransform::SetLayContainChlids(view->transform(), holder->gameObject()->layer());
}

namespace detail {
// A reset engine starts with an empty queue, so that tests stay independent.
const auto kResetPopupQueue = [] {
  // Queued tips go without running their callbacks, and waitPriority returns to -1, the idle value
  // Wait compares with.
  PopupMessageManager::needShows.clear();
  PopupMessageManager::showSwitch.clear();
  PopupMessageManager::isShowing = false;
  PopupMessageManager::showType.reset();
  PopupMessageManager::waitPriority = -1;
  PopupMessageManager::loadingTypes.clear();
  PopupMessageManager::reConnectTipInfo.reset();
  PopupMessageManager::powerBeforFigureValue = 0;
  PopupMessageManager::powerBeforServerValue = 0;
  PopupMessageManager::isLocalFigure = false;
};
}  // namespace detail

}  // namespace varel::game

ENGINE_REGISTER(varel::game::PopupMessageManager, engine::Component) {}

namespace varel::game::resets {
// The reset takes effect only after this has been called; the lambda alone registers nothing.
void PopupQueue() { engine::loop::AddResetHandler(detail::kResetPopupQueue); }
}  // namespace varel::game::resets
