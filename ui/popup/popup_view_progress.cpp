// The character progress tips of the popup view that read no progress tables: first meeting, favour and
// experience gained, and the fishing level; the others are in popup_view_favour.cpp.
#include <string>

#include "account/account_joins.h"
#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_view.h"

namespace varel::game::ui {

namespace {

// A parameter shown through its text form: numbers as numbers, texts as they are.
std::string TextForm(const PopupParam& p) {
  // get_if yields null unless the parameter holds that very type, so at most one branch answers:
  // an int 20 gives "20", a true gives "True". A parameter of another kind falls through to an
  // empty text, which ShowGain then prints as a bare "+".
  if (const auto* i = std::get_if<int>(&p)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&p)) return engine::FormatNumber(*f);
  if (const auto* s = std::get_if<std::string>(&p)) return *s;
  if (const auto* b = std::get_if<bool>(&p)) return *b ? "True" : "False";
  return std::string();
}

}  // namespace

// The root and the holder decide whether ShowFirstMeetTip can show anything. A missing button only
// costs the jump to the character view.
void PopupView::InitFirstMeetTip() {
  firstMeetTrans = Find("FirstMeet");
  firstMeetHolder = Find("FirstMeet/Holder");
  firstMeetPortrait = FindComp<engine::Image>("FirstMeet/Holder/LikeValueUp/Head/Head");
  if (auto* button = FindComp<engine::Button>("FirstMeet/Holder/LikeValueUp/Button"))
    button->onClick.AddListener(CallBack<>(ENGINE_BIND(this, PopupView::ClickGotoRoleView)));
}

// Without its root or holder the tip can't appear, so its turn is ended at once; otherwise the
// queue would wait for a tip nobody can see or close.
void PopupView::ShowFirstMeetTip(const PanelTipInfoPtr& tipInfo) {
  if (!firstMeetTrans || !firstMeetHolder) {
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  // Kept in a field because ClickGotoRoleView runs later, from a tap, and gets no tip record to
  // read the role from.
  firstMeetroleID = tipInfo->Int(0);
  SetPortrait(firstMeetPortrait.get(), firstMeetroleID, RoleSize(firstMeetroleID));
  SetEffect(firstMeetTrans.get(), firstMeetHolder.get(), true, false);
}

// Does nothing while a guide is running, so a tap can't pull the player out of its steps. The
// tip's turn is not ended here.
void PopupView::ClickGotoRoleView() {
  if (AccountJoins::Get().GuideRunning()) return;
  ViewMgr::CloseView(ViewMap::MainView);
  ViewMgr::CloseView(ViewMap::StageMapView);
  // The role is handed over before the character view is shown, so the view can find it on
  // opening. With no setter joined in, the view still opens, only without a chosen role.
  if (auto& setRole = PopupJoins::Get().setCharacterRoleID) setRole(firstMeetroleID);
  ViewMgr::ShowView(ViewMap::CharacterView);
}

void PopupView::InitLikingValueTip() {
  likingValueTrans = Find("LikingValue");
  likingValueHolder = Find("LikingValue/Holder");
  likingValueHead = FindComp<engine::Image>("LikingValue/Holder/HeadMask/HeadIcon");
  likingValueText = FindComp<engine::Text>("LikingValue/Holder/Value");
}

void PopupView::InitRoleAddEXPTip() {
  roleAddExpTrans = Find("RoleAddEXP");
  roleAddExpHolder = Find("RoleAddEXP/Holder");
  roleAddExpHead = FindComp<engine::Image>("RoleAddEXP/Holder/HeadMask/HeadIcon");
  roleAddExpText = FindComp<engine::Text>("RoleAddEXP/Holder/Value");
}

// Shared body of the favour and experience tips, which differ only in their widgets and in the
// field that keeps the record. Parameter 0 is the role and parameter 1 the gain.
void PopupView::ShowGain(Transform* root, Transform* holder, engine::Image* head, engine::Text* value,
                         const PanelTipInfoPtr& tipInfo, PanelTipInfoPtr& shown) {
  if (!root || !holder) {
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  if (auto audio = AudioManager::gi()) audio->PlayUISound(UISoundName::Result);
  // The size test guards the read of parameter 1: a role and 20 show "+20", a role alone shows
  // "+".
  if (value) value->text("+" + (tipInfo->param.size() > 1 ? TextForm(tipInfo->param[1]) : std::string()));
  SetPortrait(head, tipInfo->Int(0), 0.55f);
  // Alpha goes back to full first, whatever value an earlier showing left on the holder.
  if (auto* group = holder->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha(1);
  root->gameObject()->SetActive(true);
  // The record stays in the caller's field until CloseGain takes it out; that is how the close
  // knows which turn to end.
  shown = tipInfo;
  SetEffectCanvasGroup(holder);
}

// Takes the record out of the field before reporting it. A second close then finds nothing to
// report, and a tip that comes up during the report can store its own record without losing it.
void PopupView::CloseGain(Transform* root, PanelTipInfoPtr& shown) {
  if (root) root->gameObject()->SetActive(false);
  PanelTipInfoPtr record = std::move(shown);
  shown.reset();
  // A close after the tip has ended reports nothing: the next queued tip keeps its turn.
  if (record) PopupMessageManager::OneTipIsFinish(record);
}

void PopupView::ShowLikingValueTip(const PanelTipInfoPtr& tipInfo) {
  ShowGain(likingValueTrans.get(), likingValueHolder.get(), likingValueHead.get(), likingValueText.get(), tipInfo, likingValueShown_);
}

void PopupView::ShowRoleAddEXPTip(const PanelTipInfoPtr& tipInfo) {
  ShowGain(roleAddExpTrans.get(), roleAddExpHolder.get(), roleAddExpHead.get(), roleAddExpText.get(), tipInfo, roleAddExpShown_);
}

void PopupView::ClickCloseLikingValue() { CloseGain(likingValueTrans.get(), likingValueShown_); }

void PopupView::ClickCloseRoleAddExp() { CloseGain(roleAddExpTrans.get(), roleAddExpShown_); }

void PopupView::InitfishingLevel() {
  fishingLevelTrans = Find("FishingLevel");
  fishingLevelHolder = Find("FishingLevel/Holder");
  fishingOldLevel = FindComp<engine::Text>("FishingLevel/Holder/LikeValueUp/Level/SuccessOriginLevel");
  fishingNewLevel = FindComp<engine::Text>("FishingLevel/Holder/LikeValueUp/Level/TargetLevel");
}

// Parameter 0 is the old level and parameter 1 the new one, so 3 and 4 read as a rise from 3 to 4.
// A missing label is skipped, while a missing root or holder ends the turn.
void PopupView::ShowFishingLevel(const PanelTipInfoPtr& tipInfo) {
  if (!fishingLevelTrans || !fishingLevelHolder) {
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  if (fishingOldLevel) fishingOldLevel->text(std::to_string(tipInfo->Int(0)));
  if (fishingNewLevel) fishingNewLevel->text(std::to_string(tipInfo->Int(1)));
  SetEffect(fishingLevelTrans.get(), fishingLevelHolder.get(), true, false);
}

}  // namespace varel::game::ui
