/*
 * Draws popup records on the panels under the view's Canvas child. OnFrame takes the waiting
 * records, DoStartShow picks a Show method by type, and that method fills its panel from the
 * record's positional parameters and usually starts a SetEffect animation. A timed fade, a hide or
 * a click ends the panel, and Report passes that end to PopupMessageManager so that the queue can
 * go on. effectDic ties a panel to its current record and tweens, and dispatching_ names the
 * record being shown. The Init methods must have looked up the panels before a Show method can
 * fill them.
 */
#include "ui/popup/popup_view.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fmt/format.h>

#include "config/texts.h"
#include "frame/frame_joins.h"
#include "frame/prefs/language_setting.h"
#include "config/text_db.h"
#include "core/audio_manager.h"
#include "core/extension_transform.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/scene/scene.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "config/resource_enum_db.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/assets/resources.h"
#include "engine/base/random.h"
#include "engine/render/material.h"
#include "engine/ui/layout.h"
#include "ui/popup/popup_joins.h"
#include "frame/items/resource.h"
#include "net/game_tcp_client.h"
#include "resources/sprite_loader.h"
#include "account/account_data_service.h"
#include "config/constant_db.h"
#include "config/item_db.h"
#include "frame/items/materials.h"
#include "frame/view/view_mgr.h"
#include "config/item_tag_db.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "frame/view/view_map.h"
#include "ui/popup/buy_tip_info.h"
#include "ui/popup/buy_vitality_and_gold_panel.h"
#include "ui/widgets/ui_gray.h"
#include "ui/popup/multi_items_select_control.h"
#include "ui/popup/popup_texts.h"
#include "ui/popup/ui_popup_panel.h"
#include "ui/widgets/ui_alpha_effect.h"
#include "ui/widgets/ui_canve_group_effect.h"
#include "ui/widgets/ui_position_effect.h"

// Lives in the global namespace, so it is declared outside varel::game. The goods listener takes
// it by pointer and ignores it, which is why the full type is not needed.
class l2c_store_goods_upd;

namespace varel::game::ui {

namespace {

// Accepts null, so it can be applied straight to a lookup that may have failed. Callers test the
// result too, since a panel need not have a group.
engine::CanvasGroup* GroupOf(engine::Transform* t) {
  return t ? t->gameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
}
engine::Image* ImageOf(engine::Transform* t) { return t ? t->gameObject()->GetComponent<engine::Image>() : nullptr; }

engine::TweenRef FadeGroup(engine::CanvasGroup* group, float to, float duration) {
  return engine::DoFade(group, to, duration);
}

// PanelTipInfo::Action gives an empty callback for a missing parameter, so an absent action is
// normal input and simply does nothing.
void Run(const CallBack<>& action) {
  if (action) action();
}

// The text label of a button's first child, where its caption is.
engine::Text* CaptionOf(engine::Button* button) {
  // GetChild(0) needs a child to exist, so a button without a caption is answered with null first
  // and SetCaption then leaves it alone.
  if (!button || button->transform()->childCount() == 0) return nullptr;
  return button->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>();
}

void SetCaption(engine::Button* button, const std::string& text) {
  if (engine::Text* caption = CaptionOf(button)) caption->text(text);
}

void SetActive(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

// Replaces every click handler of the button with `action`.
void Wire(engine::Button* button, CallBack<> action) {
  if (!button) return;
  // Panels are reused from one record to the next. Without this, a click would also run the
  // actions of records shown earlier.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(action));
}

std::string LanguageText(const char* key) {
  auto language = LanguageSetting::gi();
  // With no language service the label becomes empty, not the key itself.
  return language ? language->GetText(key) : std::string();
}

}  // namespace

// Paths are relative to Canvas. A miss is logged and returned as null, and the Init methods carry
// on, so one absent node costs its own panel or widget and not the whole view.
engine::Transform* PopupView::Find(const std::string& path) const {
  engine::Transform* t = canvasRoot ? canvasRoot->Find(path) : nullptr;
  if (!t) engine::console::Error("PopupView: no Canvas/" + path);
  return t;
}

void PopupView::MissingComponent(const std::string& path) {
  engine::console::Error("PopupView: Canvas/" + path + " lacks its component");
}

// ---- frame

void PopupView::Init() {
  View::Init();
  canvasRoot = transform()->Find("Canvas");
  if (!canvasRoot) {
    engine::console::Error("PopupView: no child Canvas");
    // No panel is looked up without the canvas. The references stay null, and the Show methods and
    // SetEffect test them before use.
    return;
  }
  InitLoadingTip();
  InitInfoTip();
  InitGoldenInfoTip();
  InitCommonTipTip();
  InitBlueTip();
  InitReConnectTip();
  InitSmallTips();
  InitGaChaCouponTips();
  InitShortInfoTips();
  InitBuyTip();
  InitResourcePurchase();
  InitBuyComfirm();
  InitMutiItemsSelect();
  InitBuyVitalityAndGold();
  InitAddVitality();
  InitGoodFeelingTip();
  InitFirstMeetTip();
  InitLikingValueTip();
  InitRoleAddEXPTip();
  InitRoleDegree();
  InitGoodFeelReward();
  InitSkillLevel();
  InitfishingLevel();
  InitRewardPanelTip();
  InitSimpleRewardTip();
  InitUnlockedInfoTip();
  InitUnlockWeChat();
  InitCGUnlock();
  InitGiftBag();
  InitNewGaCha();
  InitFastEquip();
  InitUnLockingTip();
}

void PopupView::InitListener() {
  View::InitListener();
  // The event name is the whole link between sender and listener. Its spelling can only change
  // here together with the code that dispatches it.
  Messenger::AddEventListener("POPUPVEIW_SHOW", this, ENGINE_BIND(this, PopupView::StartShow));
  Messenger::AddEventListener("POPUPVEIW_SET", this, ENGINE_BIND(this, PopupView::SetCurShow));
  Messenger::AddEventListener("POPUPVEIW_CLOSE", this, ENGINE_BIND(this, PopupView::CloseCurShow));
  // The buy tip stays open after its confirm button is pressed. These success events are what
  // close it.
  for (const char* success : {"SHOPPINGMALL_BUYONESUPPLYITEM_SUCCESS", "SHOPPINGMALL_BUYPUBLICOPINION_SUCCESS"})
    Messenger::AddEventListener(success, this, CallBack<>(ENGINE_BIND(this, PopupView::AfterBuyOneSupplyItem)));
  // A tower store's purchase succeeds with its own goods push: the tip, whose one confirm is spent, goes too.
  Messenger::AddEventListener("SHOPPINGMALL_MULTITOWER_GOODS_UPDATE", this,
                              CallBack<const l2c_store_goods_upd*>([this](const l2c_store_goods_upd*) { AfterBuyOneSupplyItem(); }));
  Messenger::AddEventListener("ENDSHARE", this, CallBack<>(ENGINE_BIND(this, PopupView::ClickCloseBigCg)));
}

void PopupView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<PopupViewModel>(this, value);
}

void PopupView::OnDisabled() {
  View::OnDisabled();
  if (auto client = GameTcpClient::gi()) client->reconnectWaitForSel = false;
  engine::StopRoutine(roleDegreePaging);
  // Disabling the view cuts off the fades and routines that would have reported the tip's end.
  // Without this call the queue could keep waiting for a tip nobody can see.
  PopupMessageManager::SetOneTipIsFinish();
}

void PopupView::OnFrame() {
  // Runs before the early return below, because the loading count has to go on in frames that
  // bring no new record.
  LoadingCountTime();
  if (infos.empty()) return;
  std::vector<PanelTipInfoPtr> batch;
  // Swapped out before the loop. A record that arrives while these are being shown lands in the
  // emptied list and waits for the next frame, so the loop never walks a vector that is growing.
  batch.swap(infos);
  for (const auto& info : batch) DoStartShow(info);
}

void PopupView::SetCurShow(PanelTipInfoPtr info) {
  // An update in place exists for the reconnect dialog alone. Records of other types sent through
  // this event are ignored.
  if (info && info->type == PanelType::ReConnectTip) SetCurReConnectTip(info);
}

void PopupView::CloseCurShow(PanelTipInfoPtr info) {
  if (info && info->type == PanelType::ReConnectTip) CloseReConnectTip(info);
}

void PopupView::DoStartShow(const PanelTipInfoPtr& info) {
  if (!info) return;
  // SetEffect and SetEffectCanvasGroup read the record from this member instead of taking it as an
  // argument. A Show method therefore has to call them before it returns; from a later callback
  // they would find null.
  dispatching_ = info;
  switch (info->type) {
    case PanelType::LOADING: ShowLoadingTip(info); break;
    case PanelType::INFO: ShowInfoTip(info); break;
    case PanelType::GoldenInfoPanel: ShowGoldenInfoTip(info); break;
    case PanelType::CommonTip: ShowCommonTipTip(info); break;
    case PanelType::BuleTip: ShowBlueTip(info); break;
    case PanelType::ReConnectTip: ShowReConnectTip(info); break;
    case PanelType::SmallTip: ShowSmallTips(info); break;
    case PanelType::GaChaCouponTips: ShowGaChaCouponTips(info); break;
    case PanelType::ShortInfoTips: ShowShortInfoTips(info); break;
    case PanelType::BuyTip: ShowBuyTip(info); break;
    case PanelType::ResourcePurchase: ShowResourcePurchase(info); break;
    case PanelType::BuyComfirm: ShowBuyComfirm(info); break;
    case PanelType::MultiItemsSelect: ShowMultiItemsSelect(info); break;
    case PanelType::BuyVitalityAndGold: ShowBuyVitalityAndGold(info); break;
    case PanelType::AddVitality: ShowAddVitality(info); break;
    case PanelType::GoodFeeling: ShowGoodFeelingTip(info); break;
    case PanelType::FirstMeet: ShowFirstMeetTip(info); break;
    case PanelType::RoleDegree: ShowRoleDegree(info); break;
    case PanelType::GoodFeelReward: ShowGoodFeelReward(info); break;
    case PanelType::SkillLevel: ShowSkillLevel(info); break;
    case PanelType::LikingValue: ShowLikingValueTip(info); break;
    case PanelType::RoleAddEXP: ShowRoleAddEXPTip(info); break;
    case PanelType::FishingLevel: ShowFishingLevel(info); break;
    case PanelType::RewardPanel: ShowRewardPanelTip(info); break;
    case PanelType::SimpleRewardTip: ShowSimpleRewardTip(info); break;
    case PanelType::UnlockedInfo: ShowUnlockedInfoTip(info); break;
    case PanelType::ItemUnlock: ShowItemUnlock(info); break;
    case PanelType::NewGacha: ShowNewGaCha(info); break;
    case PanelType::UnLockingTip: ShowUnLockingTip(info); break;
    case PanelType::UnlockWeChat: ShowUnlockWeChat(info); break;
    case PanelType::CGUnlock: ShowCGUnlock(info); break;
    case PanelType::GiftBag: ShowGiftBag(info); break;
    case PanelType::FastEquip: ShowFastEquip(info); break;
    default:
      // No panel of this client renders the type: its turn ends at once rather than holding the queue.
      engine::console::Warning("PopupView: no panel for type " + std::to_string(static_cast<int>(info->type)));
      PopupMessageManager::OneTipIsFinish(info);
      break;
  }
  dispatching_.reset();
}

// Ends a record's turn at most once. It does nothing for a panel never shown, for an end already
// reported, or for a record that has been replaced. If B took the panel from A, a late callback
// still carrying A finds B in the entry and changes nothing.
void PopupView::Report(Transform* trans, const PanelTipInfoPtr& record) {
  auto it = effectDic.find(trans);
  if (it == effectDic.end() || it->second.reported || it->second.record != record) return;
  // Marked before calling out, so that a close triggered from inside the call cannot report the
  // same record again.
  it->second.reported = true;
  // The resource-purchase panel is marked as ended, but the queue is not told on this path. The
  // completion in SetAlphaEffect does tell it.
  if (trans != ResourcePurchaseTrans.get()) PopupMessageManager::OneTipIsFinish(record);
}

void PopupView::ReportCurrent(Transform* trans) {
  auto it = effectDic.find(trans);
  // Passes the panel's own record, so the identity test in Report holds and only the reported flag
  // can stop it.
  if (it != effectDic.end()) Report(trans, it->second.record);
}

void PopupView::SetEffect(Transform* trans, Transform* holderTransform, bool needAutoHide, bool isUnScaleTime,
                          CallBack<> callBack) {
  if (!trans || !holderTransform) return;
  // The first show of a panel creates its entry here. Later shows reuse it, which is how the
  // previous record and its tweens are found.
  PanelEffect& effect = effectDic[trans];
  // A record still on this panel is replaced by the new one: its turn is over.
  if (effect.record != dispatching_) ReportCurrent(trans);
  // The earlier auto-hide belongs to the replaced record; left running it would fade the new one early.
  engine::StopRoutine(effect.routine);
  // The old fade would end by switching the panel off, and the panel now belongs to the new
  // record.
  if (effect.fade) effect.fade->Kill();
  effect.record = dispatching_;
  effect.reported = false;

  trans->gameObject()->SetActive(true);
  // An auto-hide leaves the group at alpha 0 and SetHideEffect leaves the image disabled. Both are
  // undone here, or the reused panel would come back invisible.
  if (auto* group = GroupOf(trans)) group->alpha(1);
  if (auto* image = ImageOf(trans)) image->enabled(true);
  // The holder starts at nothing and grows to full size in 0.2 seconds. The panel itself keeps its
  // scale, so a backdrop outside the holder does not grow with it.
  holderTransform->localScale({0, 0, 0});
  engine::TweenRef grow = engine::DoScale(holderTransform, 1.0f, 0.2f);
  if (callBack) grow->OnComplete(callBack);
  grow->SetUpdate(isUnScaleTime);
  effect.scale = grow;
  effect.fade.reset();
  // The record is handed over as an argument because dispatching_ is cleared long before the delay
  // is over.
  effect.routine = engine::StartRoutine(this, ShowDelay(trans, effect.record, needAutoHide));
}

engine::Routine PopupView::ShowDelay(Transform* trans, PanelTipInfoPtr record, bool needAutoHide) {
  // An auto-hiding panel lasts about 2.7 seconds from its show: 1.7 seconds of waiting, which
  // includes the 0.2 seconds of growth, and then a fade of 1 second.
  co_await engine::WaitSeconds(1.7f);
  // Dialogs that wait for an answer stop here and stay open until a button or an event closes
  // them.
  if (!needAutoHide) co_return;
  engine::CanvasGroup* group = GroupOf(trans);
  if (!group) co_return;
  // The fade can outlive the view or the panel. The callback holds checked references and tests
  // both before touching either.
  engine::Ref<PopupView> self(this);
  engine::Ref<Transform> panel(trans);
  engine::TweenRef fade = FadeGroup(group, 0, 1);
  fade->OnComplete([self, panel, record] {
    if (!self || !panel) return;
    panel->gameObject()->SetActive(false);
    self->Report(panel.get(), record);
  });
  // Kept so that a hand close can finish the fade and report once.
  effectDic[trans].fade = fade;
}

// Closes a panel and runs callBack after the end has been reported. The panel disappears at once,
// while the report and the callback follow 0.3 seconds later.
void PopupView::SetHideEffect(Transform* trans, Transform* holderTransform, CallBack<> callBack, bool isUnScaleTime) {
  if (!trans || !holderTransform) return;
  engine::console::Log("关闭：" + trans->gameObject()->name());
  PanelEffect& effect = effectDic[trans];
  trans->gameObject()->SetActive(true);
  if (auto* group = GroupOf(trans)) group->alpha(1);
  // The holder is already at scale 0 when the tween to 0 starts, so that tween shows nothing. It
  // serves as the delay before the completion below.
  holderTransform->localScale({0, 0, 0});
  trans->gameObject()->SetActive(false);
  if (auto* image = ImageOf(trans)) image->enabled(false);
  // Stops a pending auto-hide, which could otherwise start a fade on a panel that has been closed
  // by hand.
  engine::StopRoutine(effect.routine);
  if (effect.fade) effect.fade->Kill();
  effect.fade.reset();
  engine::Ref<PopupView> self(this);
  engine::Ref<Transform> panel(trans);
  // Copied now, because the entry may hold another record by the time the tween ends. If a new
  // record takes the panel within the 0.3 seconds, SetEffect has reported the old one and this
  // completion changes nothing.
  PanelTipInfoPtr record = effect.record;
  engine::TweenRef hide = engine::DoScale(holderTransform, 0.0f, 0.3f);
  hide->OnComplete([self, panel, record, callBack] {
    // Reported before the callback runs, so a popup requested by that callback comes after this
    // record's turn is over. The callback itself does not depend on the view still existing.
    if (self && panel) self->Report(panel.get(), record);
    Run(callBack);
  });
  hide->SetUpdate(isUnScaleTime);
  effect.scale = hide;
}

// Fades the panel out at once over 1 second, without the 1.7 seconds that ShowDelay waits. The
// caller must have gone through SetEffect first, since the record is read from the panel's entry.
void PopupView::SetAlphaEffect(Transform* trans, Transform* /*holderTransform*/, bool isUnScaleTime) {
  if (!trans) return;
  PanelEffect& effect = effectDic[trans];
  trans->gameObject()->SetActive(true);
  engine::CanvasGroup* group = GroupOf(trans);
  if (group) group->alpha(1);
  if (auto* image = ImageOf(trans)) image->enabled(false);
  if (!group) return;
  // The growth started by SetEffect may still be running. It is moved to the same time setting as
  // the fade, so the two do not drift apart.
  if (effect.scale) effect.scale->SetUpdate(isUnScaleTime);
  engine::Ref<PopupView> self(this);
  engine::Ref<Transform> panel(trans);
  PanelTipInfoPtr record = effect.record;
  engine::TweenRef fade = FadeGroup(group, 0, 1);
  fade->OnComplete([self, panel, record] {
    if (!self || !panel) return;
    panel->gameObject()->SetActive(false);
    // Every panel reports this end, the resource-purchase panel included.
    auto it = self->effectDic.find(panel.get());
    // The same tests as in Report, written out here because Report would not pass the
    // resource-purchase panel's end on to the queue.
    if (it == self->effectDic.end() || it->second.reported || it->second.record != record) return;
    it->second.reported = true;
    PopupMessageManager::OneTipIsFinish(record);
  });
  fade->SetUpdate(isUnScaleTime);
  effect.fade = fade;
}

// Ends a panel immediately, as a click on it does. The panel is hidden and its record reported
// first, and only then are its tweens brought to their end.
void PopupView::EndEffect(Transform* tran) {
  if (!tran) return;
  tran->gameObject()->SetActive(false);
  if (auto* group = GroupOf(tran)) group->alpha(1);
  // Comes before the tweens are completed. Completing the fade runs its callback, which calls
  // Report again, finds the record marked as reported and does nothing more.
  ReportCurrent(tran);
  auto it = effectDic.find(tran);
  if (it == effectDic.end()) return;
  // Worked on as a copy, since the completions below run callbacks that may change the entry or
  // the table that holds it.
  PanelEffect effect = it->second;
  engine::StopRoutine(effect.routine);
  if (effect.fade) effect.fade->Complete();
  // If the scale tween comes from SetHideEffect and is still running, completing it also runs the
  // callback that was waiting for it.
  if (effect.scale) effect.scale->Complete();
  // The fade's completion showed nothing more: the panel stays closed at full alpha.
  if (auto* group = GroupOf(tran)) group->alpha(1);
}

// Shows a holder by its own components: the position effect runs first, the fade starts when that
// is done, and the end of the fade ends the record's turn. effectDic is not involved, so EndEffect
// and Report do not know of a panel shown this way.
void PopupView::SetEffectCanvasGroup(Transform* holderTransform) {
  if (!holderTransform) return;
  if (auto* group = GroupOf(holderTransform)) group->alpha(1);
  // Taken now because dispatching_ is already cleared when the effects finish.
  PanelTipInfoPtr record = dispatching_;
  auto* position = holderTransform->gameObject()->GetComponent<UIPositionEffect>();
  auto* fade = holderTransform->gameObject()->GetComponent<UICanveGroupEffect>();
  if (!position || !fade) {
    engine::console::Error("PopupView: " + holderTransform->gameObject()->name() + " lacks its show effects");
    // With an effect missing, the callback that ends the turn would never run. The turn is ended
    // at once so that the queue is not held up.
    PopupMessageManager::OneTipIsFinish(record);
    return;
  }
  engine::Ref<UICanveGroupEffect> fadeRef(fade);
  position->StartEffect(CallBack<>([fadeRef, record] {
                          // The fade component can be destroyed while the position effect is still
                          // running.
                          if (!fadeRef) return;
                          fadeRef->StartEffect(CallBack<>([record] { PopupMessageManager::OneTipIsFinish(record); }));
                        }),
                        0);
}

// The same two steps as SetEffectCanvasGroup, for holders whose graphics are faded one by one
// through UIAlphaEffect and not through a group.
void PopupView::SetEffect(Transform* holderTransform) {
  if (!holderTransform) return;
  // Makes the children opaque again, on a scale of 0 to 255, because the previous run's fade may
  // have left them transparent.
  ExtensionTransform::SetAllChildAlpha(holderTransform, 255);
  PanelTipInfoPtr record = dispatching_;
  auto* position = holderTransform->gameObject()->GetComponent<UIPositionEffect>();
  auto* alpha = holderTransform->gameObject()->GetComponent<UIAlphaEffect>();
  if (!position || !alpha) {
    engine::console::Error("PopupView: " + holderTransform->gameObject()->name() + " lacks its show effects");
    PopupMessageManager::OneTipIsFinish(record);
    return;
  }
  engine::Ref<UIAlphaEffect> alphaRef(alpha);
  position->StartEffect(CallBack<>([alphaRef, record] {
                          if (!alphaRef) return;
                          alphaRef->StartEffect(CallBack<>([record] { PopupMessageManager::OneTipIsFinish(record); }));
                        }),
                        0);
}

// ---- loading overlay

void PopupView::InitLoadingTip() {
  engine::Transform* root = Find("LoadingWindow");
  if (!root) return;
  loadingRoot = root->gameObject();
  // Looks among the children directly and not through Find, so a missing part is not logged. Each
  // later use tests for null.
  auto child = [&](const char* name) { return root->Find(name); };
  if (auto* t = child("Time")) countTime = t->gameObject()->GetComponent<engine::Text>();
  if (auto* t = child("spine")) spine = t->gameObject();
  if (auto* t = child("BG")) bg = t->gameObject()->GetComponent<engine::Image>();
  if (auto* t = child("LoginCircle")) loginCircle = t->gameObject();
  if (auto* t = child("bigCircle")) bigCircle = t->gameObject();
}

// Parameters: 0 show or hide, 1 seconds, 2 whether to count down, 3 the action at zero, 4 a text
// to show in place of a number. The overlay does not go through SetEffect, and no end is reported
// for its record.
void PopupView::ShowLoadingTip(const PanelTipInfoPtr& tipInfo) {
  const bool show = tipInfo->Bool(0);
  const float time = tipInfo->Float(1);
  const bool countDown = tipInfo->Bool(2);
  // Overwrites whatever an earlier wait had stored. When one wait takes over from another, the
  // earlier action is dropped without running.
  loadingTipCallBack = tipInfo->Action(3);
  showingText = tipInfo->Text(4);
  if (countTime) {
    countTime->text(engine::FormatNumber(time));
    // The number is visible only for a count-down below 100 seconds: a wait of 5 shows 5, while
    // one of 100 or more counts unseen. Without a count-down, the text appears here if there is
    // one.
    countTime->gameObject()->SetActive(countDown && time < 100);
    if (!countDown && !showingText.empty()) {
      countTime->gameObject()->SetActive(true);
      countTime->text(showingText);
    }
  }
  // Switched off before the returns below, so a hidden overlay cannot go on counting and run its
  // action later.
  loadingCountTime = false;
  if (!loadingRoot) return;
  if (!show) {
    loadingRoot->SetActive(false);
    return;
  }
  loadingRoot->SetActive(true);
  waitTime = time;
  // Real time since startup, so the count goes on when the game's time scale is 0.
  curTime = engine::Time::realtimeSinceStartup();
  loadingCountTime = countDown;
  engine::Scene* scene = engine::scenes::GetActiveScene();
  // The login scene gets a transparent background and its own circle. Elsewhere the scene is
  // dimmed by half and the animated figure is shown.
  const bool login = scene && scene->name() == "Login";
  if (bg) bg->color(login ? engine::Color{0, 0, 0, 0} : engine::Color{0, 0, 0, 0.5f});
  if (loginCircle) loginCircle->SetActive(login);
  if (spine) spine->SetActive(!login);
  if (bigCircle) bigCircle->SetActive(!login);
  if (!login) ShowLoadingFigure();
}

void PopupView::ShowLoadingFigure() {
  const double now = engine::Time::realtimeSinceStartup();
  // Keeps the present figure for 10 seconds, so that short waits in a row do not change it each
  // time. The second test lets the first call through: with lastShowTime at 0 and now at 4, the
  // difference is below 10 but nothing has been shown yet.
  if (now - lastShowTime < 10 && lastShowTime > 0.1) return;
  lastShowTime = now;
  // The upper bound is excluded, as the index drawn in pick also requires. The draw gives 1 to 7
  // and 7 becomes 8, so the roles used are 1 to 6 and 8, with equal chances.
  int role = engine::SharedRandom().Range(1, 8);
  if (role == 7) role = 8;
  // Read on first need and then kept. The row's value is a list joined by underscores, so "a_b"
  // excludes the animations a and b. If the row is missing the list stays empty and the lookup is
  // tried again next time.
  if (nameExcept.empty()) {
    auto constants = ConstantDB::gi();
    auto row = constants ? constants->GetDataById("LoadingSpineUselessParts") : nullptr;
    if (row) nameExcept = engine::Split(row->ValueStr, '_');
  }
  auto* figure = spine ? spine->GetComponent<engine::SkeletonAnimation>() : nullptr;
  if (!figure) return;
  // Must only be called with a filled nameArray, since an empty range has no valid index. The test
  // further down guarantees that.
  auto pick = [this] { return nameArray[engine::SharedRandom().Range(0, static_cast<int>(nameArray.size()))]; };
  // The template is loaded only when the role changes. Drawing the same role again keeps the
  // animations and just picks a new one.
  if (role != currentSpineRole) {
    // The skeleton data: a template whose figure lists the character's animations.
    const std::string path = fmt::format("SpineAnimation/Role{0}/role{0}_SkeletonData", role);
    engine::GameObject* data = engine::resources::Load<engine::GameObject>(path);
    auto* skeleton = data ? data->GetComponent<engine::SkeletonAnimation>() : nullptr;
    if (!skeleton) {
      engine::console::Error("PopupView: no skeleton data " + path);
      return;
    }
    // Set only after the load has succeeded. After a failure the old role stays recorded, so the
    // new one is tried again when next drawn.
    currentSpineRole = role;
    nameArray.clear();
    for (const auto& [name, duration] : skeleton->animations)
      if (std::find(nameExcept.begin(), nameExcept.end(), name) == nameExcept.end()) nameArray.push_back(name);
    // The running track may play an animation from the old set, so it is cleared before that set
    // is replaced.
    figure->ClearTrack(0);
    figure->animations = skeleton->animations;
  }
  // Every animation excluded: the figure keeps still rather than play one it must not.
  if (nameArray.empty()) {
    figure->ClearTrack(0);
    return;
  }
  figure->SetAnimation(0, pick(), true);
}

// Takes one second off the wait whenever a second of real time has passed. A wait of 5 gives 4, 3,
// 2, 1 and 0, and at 0 the action runs and the overlay closes.
void PopupView::LoadingCountTime() {
  if (!loadingCountTime) return;
  const double now = engine::Time::realtimeSinceStartup();
  // One call takes off one second at most. After a stall of 3 seconds the count drops by 1 and the
  // next second is measured from now.
  if (now - curTime >= 1) {
    waitTime -= 1;
    if (countTime) countTime->text(engine::FormatNumber(waitTime));
  }
  // Tested outside the one-second step, so a wait that starts at 0 ends on the first call and not
  // a second later.
  if (waitTime <= 0) {
    loadingCountTime = false;
    // The wait is over: a later wait of the same priority may show the overlay again.
    PopupMessageManager::waitPriority = -1;
    Run(loadingTipCallBack);
    if (countTime) countTime->gameObject()->SetActive(false);
    if (loadingRoot) loadingRoot->SetActive(false);
    return;
  }
  if (now - curTime >= 1) curTime = now;
}

// ---- text tips

void PopupView::InitInfoTip() {
  if (auto* t = Find("InfoPanel")) infoPanel = t->gameObject();
  infoText = FindComp<engine::Text>("InfoPanel/Holder/Info");
  infoPanelHolder = Find("InfoPanel/Holder");
  // The arrows are looked up under the holder without logging, and PlaceArrows skips the ones that
  // are missing.
  if (infoPanelHolder) {
    rightArrow = dynamic_cast<engine::RectTransform*>(infoPanelHolder->Find("RightArrow"));
    leftArrow = dynamic_cast<engine::RectTransform*>(infoPanelHolder->Find("LeftArrow"));
  }
}

namespace {
// The arrows frame the text at both ends, whatever its length.
void PlaceArrows(engine::Text* text, engine::RectTransform* right, engine::RectTransform* left) {
  // The text was changed just now and its rectangle still has the old width until the canvases are
  // updated. Without this the arrows would be placed for the previous message.
  engine::Canvas::ForceUpdateCanvases();
  auto* rect = text ? dynamic_cast<engine::RectTransform*>(text->transform()) : nullptr;
  const float w = rect ? engine::RectTransformUtil::GetRect(rect).width : 0;
  // Offsets are measured from the anchors: a text 300 wide puts the arrows at 150 and -150. Their
  // height is left alone.
  if (right) right->anchoredPosition({w / 2, right->anchoredPosition().y});
  if (left) left->anchoredPosition({-w / 2, left->anchoredPosition().y});
}
}  // namespace

void PopupView::ShowInfoTip(const PanelTipInfoPtr& tipInfo) {
  if (!infoPanel) return;
  // Activated before the text is measured, as layout is not worked out for inactive objects.
  // SetEffect activates the panel again, but that comes too late for PlaceArrows.
  infoPanel->SetActive(true);
  if (infoText) infoText->text(tipInfo->Text(0));
  PlaceArrows(infoText.get(), rightArrow.get(), leftArrow.get());
  SetEffect(infoPanel->transform(), infoPanelHolder.get(), true, false);
}

void PopupView::InitGoldenInfoTip() {
  if (auto* t = Find("GoldenInfoPanel")) GoldeninfoPanel = t->gameObject();
  GoldeninfoText = FindComp<engine::Text>("GoldenInfoPanel/Holder/Info");
  GoldeninfoPanelHolder = Find("GoldenInfoPanel/Holder");
  if (GoldeninfoPanelHolder) {
    GoldenrightArrow = dynamic_cast<engine::RectTransform*>(GoldeninfoPanelHolder->Find("RightArrow"));
    GoldenleftArrow = dynamic_cast<engine::RectTransform*>(GoldeninfoPanelHolder->Find("LeftArrow"));
  }
}

void PopupView::ShowGoldenInfoTip(const PanelTipInfoPtr& tipInfo) {
  if (!GoldeninfoPanel) return;
  GoldeninfoPanel->SetActive(true);
  if (GoldeninfoText) GoldeninfoText->text(tipInfo->Text(0));
  // Measured after the new text is set, since the arrow positions follow from its width.
  PlaceArrows(GoldeninfoText.get(), GoldenrightArrow.get(), GoldenleftArrow.get());
  SetEffect(GoldeninfoPanel->transform(), GoldeninfoPanelHolder.get(), true, false);
}

void PopupView::InitCommonTipTip() {
  if (auto* t = Find("GameTipOne")) commonTip = t->gameObject();
  commonTipHolder = Find("GameTipOne/Holder");
  tipOneIcon = FindComp<engine::Image>("GameTipOne/Holder/EngagementUnlock/Icon/Head");
  tipOneName = FindComp<engine::Text>("GameTipOne/Holder/EngagementUnlock/Name");
  tipOnedes = FindComp<engine::Text>("GameTipOne/Holder/EngagementUnlock/Des");
}

void PopupView::ShowCommonTipTip(const PanelTipInfoPtr& tipInfo) {
  if (!commonTip) return;
  // The icon and the heading are fixed, icon 1001 and text row 146. Only the description below
  // comes from the record.
  if (tipOneIcon) tipOneIcon->sprite(SpriteLoader::loadGoodFeelIconSprite(1001));
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(146) : nullptr;
  if (tipOneName) tipOneName->text(row ? row->Text : std::string());
  if (tipOnedes) tipOnedes->text(tipInfo->Text(0));
  SetEffect(commonTip->transform(), commonTipHolder.get(), true, false);
}

void PopupView::InitGaChaCouponTips() {
  gachaCouponTipsTrans = Find("GachaCoupon");
  gachaCouponTipsHolder = Find("GachaCoupon/Holder");
  gachaCouponTipsItemImg = FindComp<engine::Image>("GachaCoupon/Holder/Content/Image");
  gachaCouponTipsNum = FindComp<engine::Text>("GachaCoupon/Holder/Content/Num");
}

void PopupView::ShowGaChaCouponTips(const PanelTipInfoPtr& tipInfo) {
  auto* res = tipInfo->Get<std::shared_ptr<Resource>>(0);
  // Two things can be absent: the parameter may be missing or of another type, and the pointer it
  // holds may be null. In both cases the icon is cleared.
  if (gachaCouponTipsItemImg) gachaCouponTipsItemImg->sprite(res && *res ? (*res)->IconSprite() : nullptr);
  if (gachaCouponTipsNum) gachaCouponTipsNum->text(fmt::format("X{}", tipInfo->Int(1)));
  SetEffect(gachaCouponTipsTrans.get(), gachaCouponTipsHolder.get(), true, true);
}

// A tap ends the tip now, without waiting for the automatic fade.
void PopupView::ClickCloseGaChaCouponTips() { EndEffect(gachaCouponTipsTrans.get()); }

void PopupView::InitShortInfoTips() {
  ShortInfoTipsTrans = Find("ShortInfoTips");
  ShortInfoTipsHolder = Find("ShortInfoTips/Holder");
  ShortInfoTipsText = FindComp<engine::Text>("ShortInfoTips/Holder/Content/Text");
}

void PopupView::ShowShortInfoTips(const PanelTipInfoPtr& tipInfo) {
  if (ShortInfoTipsText) ShortInfoTipsText->text(tipInfo->Text(0));
  SetEffect(ShortInfoTipsTrans.get(), ShortInfoTipsHolder.get(), true, true);
}

void PopupView::ClickCloseShortInfoTips() { EndEffect(ShortInfoTipsTrans.get()); }

// ---- small confirmation box

void PopupView::InitSmallTips() {
  smallTipsTrans = Find("SmallTips");
  smallTipsBgTrans = Find("SmallTips/Holder");
  sTipsContent = FindComp<engine::Text>("SmallTips/Holder/Text");
  btnCancle = FindComp<engine::Button>("SmallTips/Holder/BtnLeft");
  btnComfirm = FindComp<engine::Button>("SmallTips/Holder/BtnRight");
  btnMiddle = FindComp<engine::Button>("SmallTips/Holder/BtnMiddle");
  // The box's height is measured once, before a show has resized it. ShowSmallTips adds to this
  // base; measuring at each show would make the box taller every time.
  if (auto* holder = dynamic_cast<engine::RectTransform*>(smallTipsBgTrans.get()))
    holdHeight = engine::RectTransformUtil::GetRect(holder).height;
}

// Parameter 0 is the text. With two buttons, 1 is the cancel action and 2 the confirm action; with
// one button the action is parameter 3.
void PopupView::ShowSmallTips(const PanelTipInfoPtr& tipInfo) {
  if (!smallTipsTrans) return;
  smallTipsTipInfo = tipInfo;
  if (sTipsContent) sTipsContent->text(tipInfo->Text(0));
  // Finds the label by its name below the button, so its depth does not matter. A missing button,
  // label or text component leaves the caption as it was.
  auto label = [](engine::Button* b, const char* name, const char* key) {
    if (!b) return;
    if (engine::Transform* t = ExtensionTransform::FindChildWithName(b->transform(), name))
      if (auto* text = t->gameObject()->GetComponent<engine::Text>()) text->text(LanguageText(key));
  };
  label(btnCancle.get(), "BlueCancelText", "取消");
  label(btnComfirm.get(), "YellowConfirmText", "确认");
  // The middle button's label has the same child name as the cancel button's but gets the confirm
  // text.
  label(btnMiddle.get(), "BlueCancelText", "确认");

  engine::Ref<PopupView> self(this);
  // Hide the box; the record's action n runs once the hide has reported the end.
  auto hideThenRun = [self, tipInfo](size_t n) {
    // The record is captured by shared pointer, so its actions stay available after the queue has
    // let go of it. The action is looked up by its index only when the hide has finished.
    return CallBack<>([self, tipInfo, n] {
      if (!self) return;
      self->SetHideEffect(self->smallTipsTrans.get(), self->smallTipsBgTrans.get(),
                          CallBack<>([tipInfo, n] { Run(tipInfo->Action(n)); }), true);
    });
  };
  // The length of the parameter list decides the form: four or more entries mean one button, fewer
  // mean two.
  const bool oneButton = tipInfo->param.size() >= 4;
  SetActive(btnCancle.get(), !oneButton);
  SetActive(btnComfirm.get(), !oneButton);
  SetActive(btnMiddle.get(), oneButton);
  if (oneButton) {
    Wire(btnMiddle.get(), hideThenRun(3));
  } else {
    Wire(btnCancle.get(), hideThenRun(1));
    Wire(btnComfirm.get(), hideThenRun(2));
  }
  if (sTipsContent) sTipsContent->SetVerticesDirty();
  auto* holder = dynamic_cast<engine::RectTransform*>(smallTipsBgTrans.get());
  auto* textRect = sTipsContent ? dynamic_cast<engine::RectTransform*>(sTipsContent->transform()) : nullptr;
  if (holder && textRect) {
    const float textHeight = engine::RectTransformUtil::GetRect(textRect).height;
    // The height is the base plus the text plus a margin of 18: a base of 200 and a text of 60
    // give 278. It is always computed from holdHeight, so a short text after a long one makes the
    // box shrink again.
    holder->sizeDelta({holder->sizeDelta().x, holdHeight + std::max(0.0f, textHeight + 18)});
  }
  if (sTipsContent) sTipsContent->SetVerticesDirty();
  // No automatic hide, since the box waits for an answer.
  SetEffect(smallTipsTrans.get(), smallTipsBgTrans.get(), false, true);
}

void PopupView::ClickCloseSmallTips() {
  // The turn is ended first and the action runs afterwards, so a box opened by the action is not
  // closed by this call.
  EndEffect(smallTipsTrans.get());
  if (smallTipsTipInfo) Run(smallTipsTipInfo->Action(1));
}

// ---- blue dialog

void PopupView::InitBlueTip() { popupWindow = FindComp<CommonPopupWindow>("UIPopupPanel"); }

void PopupView::ShowBlueTip(const PanelTipInfoPtr& tipInfo) {
  if (tipInfo->Int(0) == static_cast<int>(BlueTipType::ConfirmAndCancel)) ShowPopupWindow(tipInfo);
  else ShowPopupWindowMidleType(tipInfo);
}

// Two-button form: parameter 1 is the text, 2 and 3 the left caption and action, 4 and 5 the right
// caption and action.
void PopupView::ShowPopupWindow(const PanelTipInfoPtr& tipInfo) {
  if (!popupWindow) return;
  if (popupWindow->txtContent) popupWindow->txtContent->text(tipInfo->Text(1));
  SetActive(popupWindow->btnLeft.get(), true);
  SetActive(popupWindow->btnRight.get(), true);
  SetActive(popupWindow->btnMid.get(), false);
  // Kept in a member because ClickCloseBlueTip runs it too: leaving the dialog that way counts as
  // pressing the left button.
  blueLeftCallback = tipInfo->Action(3);
  auto* frame = popupWindow->gameObject()->GetComponent<UIPopupPanel>();
  if (frame) frame->hasCloseButton = true;
  engine::Ref<UIPopupPanel> frameRef(frame);
  SetCaption(popupWindow->btnLeft.get(), tipInfo->Text(2));
  engine::Ref<PopupView> self(this);
  Wire(popupWindow->btnLeft.get(), CallBack<>([frameRef, self] {
         // Copied before the dialog closes. If closing leads to another dialog that replaces the
         // member, the action that runs is still the one of the dialog that was pressed.
         CallBack<> left = self ? self->blueLeftCallback : CallBack<>();
         if (frameRef) frameRef->DefaultClose();
         Run(left);
       }));
  SetCaption(popupWindow->btnRight.get(), tipInfo->Text(4));
  Wire(popupWindow->btnRight.get(), CallBack<>([frameRef, tipInfo] {
         // Closed before the action runs, so that an action opening another blue dialog does not
         // have it closed again.
         if (frameRef) frameRef->DefaultClose();
         Run(tipInfo->Action(5));
       }));
  if (frame) frame->SetTitle("", "");
  popupWindow->gameObject()->SetActive(true);
}

// One-button form: parameter 1 is the text, 2 the caption and 3 the action.
void PopupView::ShowPopupWindowMidleType(const PanelTipInfoPtr& tipInfo) {
  if (!popupWindow) return;
  if (popupWindow->txtContent) popupWindow->txtContent->text(tipInfo->Text(1));
  SetActive(popupWindow->btnLeft.get(), false);
  SetActive(popupWindow->btnRight.get(), false);
  SetActive(popupWindow->btnMid.get(), true);
  // Cleared because ClickCloseBlueTip runs whatever is stored here. Otherwise closing this dialog
  // would run the left action of an earlier two-button one.
  blueLeftCallback = {};
  auto* frame = popupWindow->gameObject()->GetComponent<UIPopupPanel>();
  SetCaption(popupWindow->btnMid.get(), tipInfo->Text(2));
  if (frame) frame->hasCloseButton = true;
  engine::Ref<UIPopupPanel> frameRef(frame);
  Wire(popupWindow->btnMid.get(), CallBack<>([frameRef, tipInfo] {
         if (frameRef) frameRef->DefaultClose();
         Run(tipInfo->Action(3));
       }));
  if (frame) frame->SetTitle("", "");
  popupWindow->gameObject()->SetActive(true);
}

void PopupView::ClickCloseBlueTip() {
  // Copied first for the same reason as in the left button's handler: closing may change the
  // member.
  CallBack<> left = blueLeftCallback;
  if (popupWindow)
    if (auto* frame = popupWindow->gameObject()->GetComponent<UIPopupPanel>()) frame->DefaultClose();
  Run(left);
}

// ---- buy tip

namespace {
// Longest count the field takes: far below what an int holds, far above any purchase limit.
constexpr int kCountDigits = 6;

// Item goods read their item row; anything else its element type's row.
std::string GoodsName(const Resource& r) {
  if (auto row = r.ToolLocalData()) return TextById(row->Name);
  auto kinds = ResourceEnumDB::gi();
  auto kind = kinds ? kinds->GetDataById(static_cast<int>(r.Type)) : nullptr;
  return kind ? TextById(kind->Name) : std::string();
}
std::string GoodsTag(const Resource& r) {
  auto row = r.ToolLocalData();
  auto tags = ItemTagDB::gi();
  // The tag's key joins type and kind as type * 100 + kind, so type 6 and kind 3 look up row 603.
  // Goods without an item row have no tag and get an empty text.
  auto tag = row && tags ? tags->GetDataById(row->Type * 100 + row->Kind) : nullptr;
  return tag ? TextById(tag->Tag) : std::string();
}
std::string GoodsDescription(const Resource& r) {
  auto row = r.ToolLocalData();
  return row ? TextById(row->Desc) : std::string();
}
int GoodsQuality(const Resource& r) {
  // The item row decides when there is one, then the element type's row. With neither, the quality
  // is 0 and ShowBuyTip lights no quality icon.
  if (auto row = r.ToolLocalData()) return row->Quality;
  auto kinds = ResourceEnumDB::gi();
  auto kind = kinds ? kinds->GetDataById(static_cast<int>(r.Type)) : nullptr;
  return kind ? kind->Quality : 0;
}
bool IsPattern(const Resource& r) {
  auto row = r.ToolLocalData();
  return row && row->Type == 6;
}
}  // namespace

void PopupView::InitBuyTip() {
  buyTip = Find("BuyTip");
  holder = Find("BuyTip/Holder");
  const std::string bg = "BuyTip/Holder/bg/";
  itemIcon = FindComp<engine::Image>(bg + "QualitySP/Image/IconSP");
  itemName = FindComp<engine::Text>(bg + "ItemName");
  itemTip = FindComp<engine::Text>(bg + "ItemTip");
  itemDes = FindComp<engine::Text>(bg + "ItemDescription");
  itemCount = FindComp<engine::Text>(bg + "Count");
  // Index i stands for quality i + 1, so the order of the names below matters. Clearing keeps that
  // true if the list is filled again.
  qualityIcons.clear();
  for (const char* q : {"A", "R", "SR", "SSR"}) {
    auto* t = Find(bg + q);
    // A missing icon still takes its place as null. Skipping it would shift the later ones to the
    // wrong quality.
    qualityIcons.emplace_back(t ? t->gameObject() : nullptr);
  }
  curNum = FindComp<engine::InputField>(bg + "Middle/ItemSelectedNum/InputField");
  numSlider = FindComp<engine::Slider>(bg + "Middle/Slider");
  buyTipMiddle = FindComp<UIGray>(bg + "Middle");
  confirmBtn = FindComp<engine::Button>(bg + "ConfirmBtn");
  feeCount = FindComp<engine::Text>(bg + "ConfirmBtn/Fee");
  feeImage = FindComp<engine::Image>(bg + "ConfirmBtn/Icon");
  buyTipBtnClick = FindComp<engine::Button>(bg + "ItemClick");
  if (auto* t = Find(bg + "LimitBuy")) maxBuyTimesRoot = t->gameObject();
  maxBuyTimes = FindComp<engine::Text>(bg + "LimitBuy/Num");
  maxBuyDes = FindComp<engine::Text>(bg + "LimitBuy/Limit");
  publicUnlockTip = FindComp<engine::Text>(bg + "publicUnlockTip");
  if (numSlider) {
    // The slider counts pieces, so it moves in whole steps.
    numSlider->wholeNumbers(true);
    numSlider->onValueChanged.AddListener(CallBack<float>(ENGINE_BIND(this, PopupView::SliderNum)));
  }
  buyPlusBtn = FindComp<engine::Button>(bg + "Middle/plusBtn");
  buyMinusBtn = FindComp<engine::Button>(bg + "Middle/minusBtn");
  Wire(buyPlusBtn.get(), ENGINE_BIND(this, PopupView::ClickBuyRightBtn));
  Wire(buyMinusBtn.get(), ENGINE_BIND(this, PopupView::ClickBuyLeftBtn));
  Wire(confirmBtn.get(), ENGINE_BIND(this, PopupView::BuyTipConfirm));
  Wire(buyTipBtnClick.get(), ENGINE_BIND(this, PopupView::OpenClothingTip));
  if (curNum) {
    curNum->characterLimit(kCountDigits);
    const CallBack<std::string> input = ENGINE_BIND(this, PopupView::InputNum);
    // Removed before it is added, so the field does not call the handler twice for one edit.
    curNum->onValueChanged.RemoveListener(input);
    curNum->onValueChanged.AddListener(input);
  }
}

// Parameter 0 holds the goods and 2 the confirm action, both inside std::any; 1 is the largest
// count that can be chosen. The panel's leftovers are reset first, then filled, and the
// public-shop rules come last because they override the defaults.
void PopupView::ShowBuyTip(const PanelTipInfoPtr& tipInfo) {
  if (!buyTip) return;
  const auto* info = tipInfo->Get<std::any>(0);
  const auto* action = tipInfo->Get<std::any>(2);
  // The pointer form of any_cast gives null for another type and does not throw. The shared
  // pointer inside can be null as well, so both are tested.
  auto goods = info ? std::any_cast<std::shared_ptr<BuyTipInfo>>(info) : nullptr;
  if (!goods || !*goods) {
    engine::console::Error("PopupView: a buy tip without its goods");
    // Nothing will be shown for this record, so no effect will ever report it. Its turn is ended
    // here.
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  buyInfo = *goods;
  buyTipLocked_ = false;
  maxNum = tipInfo->Int(1);
  auto* confirm = action ? std::any_cast<BuyTipAction>(action) : nullptr;
  // Without an action the callback is empty and BuyTipConfirm does nothing, rather than run the
  // previous record's action.
  callBack = confirm ? *confirm : BuyTipAction();

  // Undoes what a locked public-shop item may have left: a grey middle part, a hidden confirm
  // button and the unlock text.
  if (buyTipMiddle) buyTipMiddle->isGray = false;
  SetActive(confirmBtn.get(), true);
  SetActive(publicUnlockTip.get(), false);

  const Resource& res = buyInfo->buyRes;
  if (itemIcon) itemIcon->sprite(res.IconSprite());
  if (itemName) itemName->text(GoodsName(res));
  if (itemTip) itemTip->text(GoodsTag(res));
  if (itemDes) itemDes->text(GoodsDescription(res));
  const int a = res.Amount;
  if (itemCount) {
    // Amounts from 100000 up are shown in units of ten thousand with the rest dropped, followed by
    // text 2041: 99999 is printed in full and 123456 starts with 12.
    itemCount->text(a < 100000 ? std::to_string(a) : std::to_string(a / 10000) + TextById(2041));
    SetActive(itemCount.get(), a > 1);
  }
  SetActive(buyTipBtnClick.get(), IsPattern(res));
  const int quality = GoodsQuality(res);
  for (size_t i = 0; i < qualityIcons.size(); ++i)
    if (qualityIcons[i]) qualityIcons[i]->SetActive(quality == static_cast<int>(i) + 1);

  // Set together with maxNum before the controls are touched, because changing the slider or the
  // field can call SliderNum or InputNum, which read them.
  selectNum = 1;
  if (numSlider) {
    numSlider->minValue(1);
    // At least 1, so the range stays valid when nothing can be bought and maxNum is 0.
    numSlider->maxValue(static_cast<float>(std::max(1, maxNum)));
    numSlider->value(1);
  }
  if (curNum) curNum->text("1");
  if (feeImage) feeImage->sprite(buyInfo->costRes.IconSprite());
  // Called directly so that the fee and the buttons fit this record even if setting the controls
  // raised no change event.
  UpdateBuyTip();

  // A maxBuyTimes of 0 means there is no limit, and the limit line is hidden.
  const bool limited = buyInfo->maxBuyTimes > 0;
  if (buyInfo->publicShopInfo) {
    const bool unlocked = buyInfo->publicShopInfo->unLock;
    if (buyTipMiddle) buyTipMiddle->isGray = !unlocked;
    if (maxBuyTimesRoot) maxBuyTimesRoot->SetActive(unlocked && limited);
    SetActive(confirmBtn.get(), unlocked);
    SetActive(publicUnlockTip.get(), !unlocked);
    if (publicUnlockTip) publicUnlockTip->text(buyInfo->publicShopInfo->unLockTip);
  } else if (maxBuyTimesRoot) {
    maxBuyTimesRoot->SetActive(limited);
  }
  // The largest count that can be chosen now over the limit: with maxNum 3 and a limit of 5 it
  // reads 3/5.
  if (maxBuyTimes) maxBuyTimes->text(std::to_string(maxNum) + "/" + std::to_string(buyInfo->maxBuyTimes));
  if (maxBuyDes) maxBuyDes->text(buyInfo->maxBuyDes);
  SetEffect(buyTip.get(), holder.get(), false, true);
}

// Every way of changing the count ends here, which keeps the buttons, the fee, the confirm lock
// and the goods' buyNum in step with selectNum.
void PopupView::UpdateBuyTip() {
  // At either end of the range its button can do nothing, and shows it.
  if (buyMinusBtn) buyMinusBtn->interactable(selectNum > 1);
  if (buyPlusBtn) buyPlusBtn->interactable(selectNum < maxNum);
  // Choosing another count frees the confirm button. After confirming 2 a second tap is ignored,
  // but moving to 3 makes it a new choice.
  if (selectNum != buyTipLockedNum_) buyTipLocked_ = false;
  if (!buyInfo) return;
  // Multiplied in 64 bits: 999999 pieces at 5000 each cost 4999995000, which does not fit in an
  // int.
  if (feeCount) feeCount->text(std::to_string(static_cast<int64_t>(selectNum) * buyInfo->feeOneBuyRes));
  // Written into the shared goods object, because that object is what the confirm action receives.
  buyInfo->buyNum = selectNum;
}

void PopupView::InputNum(std::string value) {
  // An empty field is a player in the middle of typing. The last valid count stays selected.
  if (value.empty()) return;
  const bool digits = std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits) {
    // Saturates: any count past the maximum is the maximum, however many digits it has.
    int64_t n = 0;
    // Digits are added up under a ceiling of 2 to the power 40, so a long input cannot overflow
    // before it is clamped. With a maximum of 20, "25" becomes 20 and "000" becomes 1.
    for (char c : value) n = std::min<int64_t>(n * 10 + (c - '0'), int64_t{1} << 40);
    selectNum = static_cast<int>(std::clamp<int64_t>(n, 1, std::max(1, maxNum)));
  } else {
    // Input with anything but digits, a minus sign included, falls back to 1 in both the count and
    // the field.
    selectNum = 1;
    if (curNum) curNum->text("1");
  }
  // Writes the clamped number back when the maximum is reached, so the field does not go on
  // showing 25 when 20 is selected.
  if (selectNum >= maxNum && curNum) curNum->text(std::to_string(selectNum));
  if (numSlider) numSlider->value(static_cast<float>(selectNum));
  UpdateBuyTip();
}

void PopupView::SliderNum(float num) {
  // std::clamp requires the upper bound not to be below the lower one, so the upper bound is
  // raised to 1 when maxNum is 0.
  selectNum = std::clamp(engine::mathf::TruncToInt(num), 1, std::max(1, maxNum));
  if (curNum) curNum->text(std::to_string(selectNum));
  UpdateBuyTip();
}

void PopupView::ClickBuyLeftBtn() {
  // Stops at 1. The controls are then set from selectNum, and their change events arrive back at
  // the same number.
  if (selectNum >= 2) --selectNum;
  if (numSlider) numSlider->value(static_cast<float>(selectNum));
  if (curNum) curNum->text(std::to_string(selectNum));
  UpdateBuyTip();
}

void PopupView::ClickBuyRightBtn() {
  // Stops at maxNum, where UpdateBuyTip also disables the button.
  if (selectNum + 1 <= maxNum) ++selectNum;
  if (numSlider) numSlider->value(static_cast<float>(selectNum));
  if (curNum) curNum->text(std::to_string(selectNum));
  UpdateBuyTip();
}

void PopupView::BuyTipConfirm() {
  if (!callBack || !buyInfo || buyTipLocked_) return;
  // Locked before the call, so a second tap cannot send the purchase again. The lock is released
  // by another count or by the next buy tip.
  buyTipLocked_ = true;
  buyTipLockedNum_ = selectNum;
  callBack(buyInfo);
}

void PopupView::OpenClothingTip() {
  // Goods without an item row have no outfit to show, and the tap does nothing.
  auto row = buyInfo ? buyInfo->buyRes.ToolLocalData() : nullptr;
  if (!row) return;
  // A pattern shows the outfit it makes; the tip view, above the popups, is reached by its entry's name.
  if (engine::GameObject* tips = ViewMgr::ShowView(ViewMap::ClothingTipsView))
    tips->SendMessage("IsTip", row->Parm1, true);
}

void PopupView::AfterBuyOneSupplyItem() { CloseBuyTip(); }

void PopupView::CloseBuyTip() { SetHideEffect(buyTip.get(), holder.get(), {}, false); }

// ---- resource exchange

void PopupView::InitResourcePurchase() {
  ResourcePurchaseTrans = Find("ResourcePurchase");
  ResourcePurchaseHolder = Find("ResourcePurchase/Holder");
  BlackBgBtn = FindComp<engine::Button>("ResourcePurchase/Black");
  WTBResourceImage = FindComp<engine::Image>("ResourcePurchase/Holder/WTBLayout/WTBResourceImage");
  WTBResourceText = FindComp<engine::Text>("ResourcePurchase/Holder/WTBLayout/WTBResourceText");
  ConfirmBtn = FindComp<engine::Button>("ResourcePurchase/Holder/ConfirmBtn");
  CostImage = FindComp<engine::Image>("ResourcePurchase/Holder/ConfirmBtn/Image");
  CostAmount = FindComp<engine::Text>("ResourcePurchase/Holder/ConfirmBtn/CostText");
  RPCurrentHaveText = FindComp<engine::Text>("ResourcePurchase/Holder/currentHave/currentHaveText");
  // SetUsable greys the add-vitality buttons with this same material, so they depend on this Init
  // as well.
  m_GrayScale = engine::resources::Load<engine::Material>("Materials/GrayScale");
  Wire(BlackBgBtn.get(), ENGINE_BIND(this, PopupView::CloseResourcePurchase));
}

namespace {
engine::Sprite* PopUpSprite(const char* name) {
  return engine::resources::Load<engine::Sprite>(std::string("Atlas/UI/PopUpView/Atlas1/") + name);
}
}  // namespace

// Parameter 0 is the wanted resource, 1 its amount, 3 the price and 4 whether the player can pay.
// Entry 2 is not used here.
void PopupView::ShowResourcePurchase(const PanelTipInfoPtr& tipInfo) {
  if (!ResourcePurchaseTrans) return;
  const int wanted = tipInfo->Int(0);
  const int amount = tipInfo->Int(1);
  const int price = tipInfo->Int(3);
  const bool affordable = tipInfo->Bool(4);
  if (RPCurrentHaveText) RPCurrentHaveText->text(std::to_string(FrameJoins::Get().Diamond()));
  // Only gold and SP have a picture and a name here. Any other type leaves the icon and the text
  // as they were.
  if (wanted == static_cast<int>(ResourceType::GOLD) || wanted == static_cast<int>(ResourceType::SP)) {
    if (WTBResourceImage) WTBResourceImage->sprite(PopUpSprite(wanted == 3 ? "拉卡N" : "体力N"));
    auto kinds = ResourceEnumDB::gi();
    auto kind = kinds ? kinds->GetDataById(wanted) : nullptr;
    auto texts = TextDB::gi();
    auto name = kind && texts ? texts->GetDataById(kind->Name) : nullptr;
    if (WTBResourceText) WTBResourceText->text((name ? name->Text : std::string()) + "x" + std::to_string(amount));
  }
  if (CostImage) CostImage->sprite(PopUpSprite("幻晶N"));
  if (CostAmount) CostAmount->text(std::to_string(price));
  // A null material gives the graphics their normal look back, so an affordable offer also clears
  // the grey left by an earlier one.
  engine::Material* look = affordable ? nullptr : m_GrayScale.get();
  if (ConfirmBtn)
    if (auto* image = ConfirmBtn->gameObject()->GetComponent<engine::Image>()) image->material(look);
  if (CostAmount) CostAmount->material(look);
  if (CostImage) CostImage->material(look);
  if (ConfirmBtn) {
    // Also unlocks the button again after the tap that answered the previous offer.
    ConfirmBtn->interactable(affordable);
    if (affordable) {
      engine::Ref<PopupView> self(this);
      engine::Ref<engine::Button> button(ConfirmBtn.get());
      // Locked at the first tap until the next show: a double tap buys once. The event names what was
      // offered, so that overlapping offers buy what the player saw.
      Wire(ConfirmBtn.get(), CallBack<>([self, button, wanted] {
             // A tap that arrives after the first finds the button disabled and sends no second
             // event.
             if (!button || !button->interactable()) return;
             button->interactable(false);
             Messenger::DispatchEvent<int>("RESOURCE_PURCHASE_CONFIRM", wanted);
             if (self) self->CloseResourcePurchase();
           }));
    }
  }
  if (m_buyVitalityAndGoldPanel) m_buyVitalityAndGoldPanel->OfferShown();
  engine::StartRoutine(this, tryyixia());
  SetEffect(ResourcePurchaseTrans.get(), ResourcePurchaseHolder.get(), false, true);
}

engine::Routine PopupView::tryyixia() {
  // The new text's size takes effect with the next layout, so the row is rebuilt one frame later.
  // Done at once, picture and text could be spaced for the old text.
  co_await engine::NextFrame{};
  if (!WTBResourceText) co_return;
  if (auto* parent = dynamic_cast<engine::RectTransform*>(WTBResourceText->transform()->parent()))
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
}

void PopupView::CloseResourcePurchase() {
  engine::console::Log("CloseResourcePurchase");
  SetHideEffect(ResourcePurchaseTrans.get(), ResourcePurchaseHolder.get(), {}, false);
}

// ---- purchase confirmation

void PopupView::InitBuyComfirm() {
  BuyComfirmTrans = Find("BuyComfirm");
  BuyComfirmHolder = Find("BuyComfirm/window");
  BuyComfirmComfirmBlackBgBtn = FindComp<engine::Button>("BuyComfirm/Image");
  BuyComfirmBuyItemCostText = FindComp<engine::Text>("BuyComfirm/window/BuyItemText/layout/CostText");
  BuyComfirmBuyItemCostTypeImage = FindComp<engine::Image>("BuyComfirm/window/BuyItemText/layout/Image");
  BuyComfirmBuyItemNameAndCountText = FindComp<engine::Text>("BuyComfirm/window/BuyItemText/layout/CountText");
  BuyConfirmComfirmBtn = FindComp<engine::Button>("BuyComfirm/window/ComfirmBtn");
  BuyComfirmCancelBtn = FindComp<engine::Button>("BuyComfirm/window/CancelBtn");
  Wire(BuyComfirmComfirmBlackBgBtn.get(), ENGINE_BIND(this, PopupView::CloseBuyComfirm));
  Wire(BuyComfirmCancelBtn.get(), ENGINE_BIND(this, PopupView::CloseBuyComfirm));
}

// Parameters: 0 the cost, 1 the cost's type, 2 the goods text, 3 whether the player can pay, 4 the
// confirm action, 5 the success callback.
void PopupView::ShowBuyComfirm(const PanelTipInfoPtr& tipInfo) {
  if (!BuyComfirmTrans) return;
  if (BuyComfirmBuyItemCostText) BuyComfirmBuyItemCostText->text(std::to_string(tipInfo->Int(0)));
  if (BuyComfirmBuyItemCostTypeImage)
    BuyComfirmBuyItemCostTypeImage->sprite(SpriteLoader::LoadResourceIcon(tipInfo->Int(1), -1));
  if (BuyComfirmBuyItemNameAndCountText) BuyComfirmBuyItemNameAndCountText->text(tipInfo->Text(2));
  engine::Ref<PopupView> self(this);
  // One answer per show, however often the button is tapped before the panel is gone.
  auto answered = std::make_shared<bool>(false);
  if (tipInfo->Bool(3)) {
    Wire(BuyConfirmComfirmBtn.get(), CallBack<>([self, tipInfo, answered] {
           if (*answered) return;
           *answered = true;
           // The success callback is not run here. It is passed to the confirm action, which
           // decides when to call it, and the panel closes without waiting for that.
           if (auto* confirm = tipInfo->Get<CallBack<CallBack<>>>(4); confirm && *confirm)
             (*confirm)(tipInfo->Action(5));
           if (self) self->CloseBuyComfirm();
         }));
  } else {
    // When the player cannot pay, the button shows text row 84 as an info tip and closes the
    // panel. The confirm action is not called.
    Wire(BuyConfirmComfirmBtn.get(), CallBack<>([self, answered] {
           if (*answered) return;
           *answered = true;
           auto texts = TextDB::gi();
           auto row = texts ? texts->GetDataById(84) : nullptr;
           PopupMessageManager::ShowInfo(row ? row->Text : std::string("One Tip:84"));
           if (self) self->CloseBuyComfirm();
         }));
  }
  SetEffect(BuyComfirmTrans.get(), BuyComfirmHolder.get(), false, true);
  // Comes after SetEffect because the layout can only be rebuilt on an active object, and
  // SetEffect is what activates the panel.
  if (BuyComfirmBuyItemNameAndCountText)
    if (auto* rect = dynamic_cast<engine::RectTransform*>(BuyComfirmBuyItemNameAndCountText->transform()))
      engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

void PopupView::CloseBuyComfirm() { SetHideEffect(BuyComfirmTrans.get(), BuyComfirmHolder.get(), {}, false); }

// ---- count selector

void PopupView::InitMutiItemsSelect() {
  MultiItemsSelectTrans = Find("MultiItemsSelect");
  m_multiItemsSelectControl = FindComp<MultiItemsSelectControl>("MultiItemsSelect");
}

void PopupView::ShowMultiItemsSelect(const PanelTipInfoPtr& tipInfo) {
  if (!m_multiItemsSelectControl) return;
  CallBack<int> success;
  // A missing callback or one of another type leaves success empty.
  if (auto* s = tipInfo->Get<CallBack<int>>(5)) success = *s;
  // Parameter 4 is passed before parameter 3, the reverse of their order in the record, so they
  // must not be put in sequence.
  m_multiItemsSelectControl->ShowAndInitPanel(tipInfo->Text(0), tipInfo->Int(1), tipInfo->Int(2), tipInfo->Int(4),
                                              tipInfo->Int(3), success, tipInfo->Action(6));
}

void PopupView::ClickCloseMultiItemSelect() {
  if (MultiItemsSelectTrans) MultiItemsSelectTrans->gameObject()->SetActive(false);
}

// ---- vitality and gold purchase

void PopupView::InitBuyVitalityAndGold() {
  BuyVitalityAndGoldTrans = Find("BuyVitalityAndGold");
  BuyVitalityAndGoldHolder = Find("BuyVitalityAndGold/Holder");
  BuyVitalityAndGoldBlackBgBtn = FindComp<engine::Button>("BuyVitalityAndGold/Black");
  m_buyVitalityAndGoldPanel = FindComp<BuyVitalityAndGoldPanel>("BuyVitalityAndGold");
  Wire(BuyVitalityAndGoldBlackBgBtn.get(), ENGINE_BIND(this, PopupView::CloseBuyVitalityAndGold));
}

void PopupView::ShowBuyVitalityAndGold(const PanelTipInfoPtr& tipInfo) {
  if (!BuyVitalityAndGoldTrans || !m_buyVitalityAndGoldPanel) return;
  // Shown first: the page's count-down runs on its object, which must be active to run it.
  SetEffect(BuyVitalityAndGoldTrans.get(), BuyVitalityAndGoldHolder.get(), false, true);
  const CallBack<> close = ENGINE_BIND(this, PopupView::CloseBuyVitalityAndGold);
  // A missing page parameter reads as 0, so the vitality page is the default.
  const int page = tipInfo->Int(0);
  if (page == 0) m_buyVitalityAndGoldPanel->InitVitalityPanel(close);
  else if (page == 1) m_buyVitalityAndGoldPanel->InitGoldPanel(close);
}

void PopupView::CloseBuyVitalityAndGold() {
  SetHideEffect(BuyVitalityAndGoldTrans.get(), BuyVitalityAndGoldHolder.get(), {}, false);
  if (m_buyVitalityAndGoldPanel) m_buyVitalityAndGoldPanel->StopCoolDown();
}

// ---- add-vitality panel

namespace {
// Counts are kept in 64 bits but shown and chosen as int. 3000000000 becomes 2147483647, where a
// plain cast could turn negative.
int OwnedCount(int id) {
  return static_cast<int>(std::clamp<int64_t>(FrameJoins::Get().ItemNum(id), INT32_MIN, INT32_MAX));
}
// Uses the fallback when the table or the key is missing, so the panel still has an id to work
// with.
int ConstantValue(const char* key, int fallback) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(key) : nullptr;
  return row ? row->Value : fallback;
}
int SmallItemId() { return ConstantValue("VitalityItemId", 108101); }
int BigItemId() { return ConstantValue("VitalityItemIdBig", 108102); }
int Gain(int id) {
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(id) : nullptr;
  return row ? row->Parm1 : 0;
}
// Formatted as "80/ 120", the present value and then the maximum. Without account data both are
// shown as 0.
std::string VitalityLine() {
  auto account = AccountDataService::gi();
  if (!account) return "0/ 0";
  return std::to_string(account->getAccountData().vitality) + "/ " + std::to_string(account->GetMaxVitality());
}
void PlayCancel() {
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_Cancel.ogg", false, {}, -1.0f);
}
}  // namespace

void PopupView::InitAddVitality() {
  AddVitalityTrans = Find("AddVitality");
  AddVitalityHolder = Find("AddVitality/Holder");
  AddvitalityBlackBgBtn = FindComp<engine::Button>("AddVitality/Black");
  UseItemBtn = FindComp<engine::Button>("AddVitality/Holder/UseItemBtn");
  UseItemBtnBig = FindComp<engine::Button>("AddVitality/Holder/UseItemBtnBig");
  UseDiamondBtn = FindComp<engine::Button>("AddVitality/Holder/UseDiamondBtn");
  auto object = [this](const char* path) -> engine::GameObject* {
    auto* t = Find(path);
    return t ? t->gameObject() : nullptr;
  };
  UseItemBlock = object("AddVitality/Holder/UseItemBlock");
  UseItemBlockBig = object("AddVitality/Holder/UseItemBlockBig");
  UseDiamondBlock = object("AddVitality/Holder/UseDiamondBlock");
  VitalityItemCurHaveText = FindComp<engine::Text>("AddVitality/Holder/UseItemBtn/CurHaveText");
  VitalityItemCurHaveTextBig = FindComp<engine::Text>("AddVitality/Holder/UseItemBtnBig/CurHaveTextBig");
  GainText = FindComp<engine::Text>("AddVitality/Holder/UseItemBtn/GainText");
  GainTextBig = FindComp<engine::Text>("AddVitality/Holder/UseItemBtnBig/GainText");
  DiamondCostText = FindComp<engine::Text>("AddVitality/Holder/UseDiamondBtn/CostText");
  DiamondCanBuyText = FindComp<engine::Text>("AddVitality/Holder/UseDiamondBtn/CanBuyTimesText");
  CurrentHaveDiamondText = FindComp<engine::Text>("AddVitality/Holder/UseDiamondBtn/currentHaveText");
  cooldownText = FindComp<engine::Text>("AddVitality/Holder/CoolDown");
  CurrVitalityText = FindComp<engine::Text>("AddVitality/Holder/CurrVitalityText");
  // The listeners below also fire while the panel is closed. They then write to hidden widgets,
  // which ShowAddVitality fills again on the next show.
  Wire(AddvitalityBlackBgBtn.get(), ENGINE_BIND(this, PopupView::CloseAddVitality));
  // For the life of the view; the messenger drops them with the view.
  Messenger::AddEventListener("ITEM_INFO_UPDATED", this,
                              CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
                                  ENGINE_BIND(this, PopupView::AddVitalityItemChanged)));
  Messenger::AddEventListener("VITALITY_CANBUYTIMES_UPDATE", this,
                              CallBack<>(ENGINE_BIND(this, PopupView::AddVitalityCanBuyTimes)));
  Messenger::AddEventListener("DIAMOND_UPDATE", this, CallBack<>(ENGINE_BIND(this, PopupView::AddVitalityDiamond)));
  Messenger::AddEventListener("VITALITY_CHANGED", this, CallBack<>(ENGINE_BIND(this, PopupView::AddVitalityCurrent)));
}

void PopupView::SetUsable(engine::Button* button, engine::GameObject* cover, bool usable) {
  if (!button) return;
  button->interactable(usable);
  if (cover) cover->SetActive(!usable);
  engine::Material* look = usable ? nullptr : m_GrayScale.get();
  // The argument true includes inactive children, so a part that is switched on later already has
  // the right look. A null material restores the normal one.
  for (auto* graphic : button->gameObject()->GetComponentsInChildren<engine::Graphic>(true)) graphic->material(look);
  if (auto* group = button->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha(1);
}

void PopupView::AddVitalityCanBuyTimes() {
  const int left = PopupJoins::Get().VitalityCanBuyTimes();
  if (DiamondCanBuyText) DiamondCanBuyText->text("(" + std::to_string(left) + "/10)");
  if (DiamondCostText) DiamondCostText->text(std::to_string(PopupJoins::Get().VitalityPrice()));
  // Called both from ShowAddVitality and from the update event, so the diamond button follows the
  // remaining count while the panel is open.
  SetUsable(UseDiamondBtn.get(), UseDiamondBlock.get(), left != 0);
}

void PopupView::AddVitalityDiamond() {
  if (CurrentHaveDiamondText) CurrentHaveDiamondText->text(std::to_string(FrameJoins::Get().Diamond()));
}

void PopupView::AddVitalityCurrent() {
  if (CurrVitalityText) CurrVitalityText->text(VitalityLine());
}

void PopupView::AddVitalityItemChanged(std::shared_ptr<Materials>, std::shared_ptr<Materials> now) {
  // Without the new state there is no id to compare with, so the event is ignored.
  if (!now) return;
  if (now->id == SmallItemId()) {
    // The count is read again from the inventory and not taken from the event, so it is the same
    // figure that ShowAddVitality shows.
    const int owned = OwnedCount(now->id);
    if (VitalityItemCurHaveText) VitalityItemCurHaveText->text(std::to_string(owned));
    SetUsable(UseItemBtn.get(), UseItemBlock.get(), owned >= 1);
  } else if (now->id == BigItemId()) {
    const int owned = OwnedCount(now->id);
    if (VitalityItemCurHaveTextBig) VitalityItemCurHaveTextBig->text(std::to_string(owned));
    SetUsable(UseItemBtnBig.get(), UseItemBlockBig.get(), owned >= 1);
  }
}

void PopupView::ShowAddVitality(const PanelTipInfoPtr&) {
  if (!AddVitalityTrans) return;
  auto account = AccountDataService::gi();
  maxvitality = account ? account->GetMaxVitality() : 0;
  AddVitalityCurrent();
  const int small = SmallItemId(), big = BigItemId();
  const int ownedSmall = OwnedCount(small), ownedBig = OwnedCount(big);
  if (GainText) GainText->text(std::to_string(Gain(small)));
  if (VitalityItemCurHaveText) VitalityItemCurHaveText->text(std::to_string(ownedSmall));
  if (GainTextBig) GainTextBig->text(std::to_string(Gain(big)));
  if (VitalityItemCurHaveTextBig) VitalityItemCurHaveTextBig->text(std::to_string(ownedBig));
  AddVitalityCanBuyTimes();
  AddVitalityDiamond();
  // Builds the click action for one kind of item. It opens the count selector for 1 up to the
  // number owned when this panel was shown, and the count chosen there goes to the matching use
  // call.
  auto useItems = [](int id, int owned, bool bigItem) {
    return CallBack<>([id, owned, bigItem] {
      PlayCancel();
      PopupMessageManager::ShowMultiItemsSelect(
          TextById(2045), static_cast<int>(ResourceType::TOOL), id, 1, owned, CallBack<int>([bigItem](int n) {
            if (bigItem) PopupJoins::Get().UseBigVitality(n);
            else PopupJoins::Get().UseSmallVitality(n);
          }),
          {});
    });
  };
  // With none owned an empty action replaces the old one. Otherwise the handler from an earlier
  // show, with its outdated count, would stay on the button.
  Wire(UseItemBtn.get(), ownedSmall >= 1 ? useItems(small, ownedSmall, false) : CallBack<>());
  Wire(UseItemBtnBig.get(), ownedBig >= 1 ? useItems(big, ownedBig, true) : CallBack<>());
  SetUsable(UseItemBtn.get(), UseItemBlock.get(), ownedSmall >= 1);
  SetUsable(UseItemBtnBig.get(), UseItemBlockBig.get(), ownedBig >= 1);
  // Both the purchase function and a remaining purchase are needed. The result holds for this
  // show, while later count updates change the button only through SetUsable.
  const bool canBuy = PopupJoins::Get().buyVitality && PopupJoins::Get().VitalityCanBuyTimes() != 0;
  Wire(UseDiamondBtn.get(), canBuy ? CallBack<>([] {
    PlayCancel();
    PopupJoins::Get().BuyVitality();
  })
                                   : CallBack<>());
  SetEffect(AddVitalityTrans.get(), AddVitalityHolder.get(), false, true);
  maxvitality = account ? account->GetMaxVitality() : 0;
  // Started after maxvitality is read, since the count-down receives it.
  ShowCoolDown();
}

void PopupView::CloseAddVitality() {
  SetHideEffect(AddVitalityTrans.get(), AddVitalityHolder.get(), {}, false);
  // This is the flag ShowCoolDown hands to the count-down, cleared here so that it does not read
  // as running after the panel has closed.
  isTimerOn = false;
}

std::string PopupView::buildText(int time) { return BuyVitalityAndGoldPanel::buildText(time); }

void PopupView::ShowCoolDown() {
  // The count-down is shared code. Its state belongs to this view and is passed in, which keeps it
  // apart from other users of the same helper.
  StartVitalityCountDown(this, countDown_, isTimerOn, maxvitality, countDowns_, cooldownText, "PopupView");
}

// ---- reconnect dialog

void PopupView::InitReConnectTip() {
  reConnectTip = Find("ReConnetTip");
  reConnectTipHolder = Find("ReConnetTip/Holder");
  const std::string content_path = "ReConnetTip/Holder/UIPanel/ImgMiddle/Content/";
  leftBtn = FindComp<engine::Button>(content_path + "BtnLeft");
  rightBtn = FindComp<engine::Button>(content_path + "BtnRight");
  middleBtn = FindComp<engine::Button>(content_path + "BtnMid");
  content = FindComp<engine::Text>(content_path + "Text");
  // Wired once for the life of the view. The handlers read the current callback members, so
  // FillReConnect can change the actions without touching the buttons.
  Wire(leftBtn.get(), ENGINE_BIND(this, PopupView::ClickLeftBtn));
  Wire(middleBtn.get(), ENGINE_BIND(this, PopupView::ClickMiddleBtn));
  Wire(rightBtn.get(), ENGINE_BIND(this, PopupView::ClickRightBtn));
}

// Parameter 0 is the text, 1 to 3 the left, middle and right actions, and 4 chooses between the
// middle button alone and the two outer ones.
void PopupView::FillReConnect(const PanelTipInfoPtr& tipInfo) {
  if (content) content->text(tipInfo->Text(0));
  leftCallBack = tipInfo->Action(1);
  middleCallBack = tipInfo->Action(2);
  rightCallBack = tipInfo->Action(3);
  const bool middle = tipInfo->Bool(4);
  SetActive(middleBtn.get(), middle);
  SetActive(leftBtn.get(), !middle);
  SetActive(rightBtn.get(), !middle);
}

void PopupView::ShowReConnectTip(const PanelTipInfoPtr& tipInfo) {
  // Remembered so that HideReConnect can tell whether the manager still holds this dialog's
  // record.
  curShowInfo = tipInfo;
  FillReConnect(tipInfo);
  tipInfo->isShowing(true);
  tipInfo->showTime(static_cast<float>(engine::Time::realtimeSinceStartup()));
  SetEffect(reConnectTip.get(), reConnectTipHolder.get(), false, true);
}

// Changes the text, actions and buttons of the open dialog without a new animation. curShowInfo
// stays the record that opened it, so that one is still the record reported at the end.
void PopupView::SetCurReConnectTip(const PanelTipInfoPtr& tipInfo) { FillReConnect(tipInfo); }

void PopupView::HideReConnect() {
  SetHideEffect(reConnectTip.get(), reConnectTipHolder.get(), {}, false);
  // Only this dialog's record is forgotten: an action may already have asked for a new one.
  if (PopupMessageManager::reConnectTipInfo == curShowInfo) PopupMessageManager::CloseReconnectTip();
}

// The record passed in is not compared with the shown one: a close request hides whatever
// reconnect dialog is open.
void PopupView::CloseReConnectTip(const PanelTipInfoPtr& /*tipInfo*/) { HideReConnect(); }

void PopupView::ClickLeftBtn() {
  // Run from a copy, because the action may refill the dialog and so overwrite the member while it
  // is being executed.
  CallBack<> action = leftCallBack;
  // Runs before the hide, unlike the small box. An action that asks for a new reconnect dialog has
  // already stored its record when HideReConnect compares.
  Run(action);
  HideReConnect();
}

void PopupView::ClickMiddleBtn() {
  // The same order as for the left button: copy, run, then hide.
  CallBack<> action = middleCallBack;
  Run(action);
  HideReConnect();
}

void PopupView::ClickRightBtn() {
  CallBack<> action = rightCallBack;
  Run(action);
  HideReConnect();
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::PopupViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::PopupView, varel::game::View) {
  using varel::game::ui::PopupView;
  t.Field("model", &PopupView::model, engine::Visibility::Private);
  // Each string is the name under which the method can be reached at run time. Renaming the member
  // does not change it, and data that refers to the string depends on it staying the same.
  t.Method("ClickCloseSmallTips", &PopupView::ClickCloseSmallTips);
  t.Method("ClickCloseGaChaCouponTips", &PopupView::ClickCloseGaChaCouponTips);
  t.Method("ClickCloseShortInfoTips", &PopupView::ClickCloseShortInfoTips);
  t.Method("ClickCloseBlueTip", &PopupView::ClickCloseBlueTip);
  t.Method("CloseResourcePurchase", &PopupView::CloseResourcePurchase);
  t.Method("CloseBuyTip", &PopupView::CloseBuyTip);
  t.Method("OpenClothingTip", &PopupView::OpenClothingTip);
  t.Method("CloseBuyComfirm", &PopupView::CloseBuyComfirm);
  t.Method("ClickCloseMultiItemSelect", &PopupView::ClickCloseMultiItemSelect);
  t.Method("CloseBuyVitalityAndGold", &PopupView::CloseBuyVitalityAndGold);
  t.Method("CloseAddVitality", &PopupView::CloseAddVitality);
  t.Field("panelHeight", &PopupView::panelHeight);
  t.Field("roleSize", &PopupView::roleSize);
  t.Method("ClickCloseLikingValue", &PopupView::ClickCloseLikingValue);
  t.Method("ClickCloseGoodFeelingReward", &PopupView::ClickCloseGoodFeelingReward);
  t.Method("ClickCloseGoodFeelReward", &PopupView::ClickCloseGoodFeelReward);
  t.Method("ClickCloseSkillLevel", &PopupView::ClickCloseSkillLevel);
  t.Method("ClickCloseRoleDegree", &PopupView::ClickCloseRoleDegree);
  t.Method("ClickCloseNewGaCha", &PopupView::ClickCloseNewGaCha);
  t.Method("JumpToGacha", &PopupView::JumpToGacha);
  t.Method("ClickCloseRoleAddExp", &PopupView::ClickCloseRoleAddExp);
  t.Method("CloseRewardPanelTip", &PopupView::CloseRewardPanelTip);
  t.Method("ClickCloseSimpleRewardTip", &PopupView::ClickCloseSimpleRewardTip);
  t.Method("ClickCloseBigCg", &PopupView::ClickCloseBigCg);
  t.Method("ClickCloseGiftBag", &PopupView::ClickCloseGiftBag);
  t.Method("ClickCloseFastEquip", &PopupView::ClickCloseFastEquip);
}
ENGINE_REGISTER(varel::game::ui::PopupViewController, varel::game::IUIController) {}
