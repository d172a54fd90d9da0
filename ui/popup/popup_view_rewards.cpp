// The reward list and the single reward tip of the popup view.
#include <algorithm>

#include "core/audio_manager.h"
#include "core/guide_signal.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "ui/popup/popup_texts.h"
#include "ui/popup/popup_view.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game::ui {

namespace {

constexpr int kRewardTitle = 2040;
// Used when a title was passed but is empty; a record with no title parameter at all gets
// kRewardTitle instead.
constexpr int kRewardTitleForEmpty = 2140;
constexpr int kGuideAnimationFinished = 4;
// Height added to the panel for each extra row, on top of panelHeight.
constexpr float kRewardRowHeight = 180;

void PlayResultSound() {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(UISoundName::Result);
}

}  // namespace

void PopupView::InitRewardPanelTip() {
  rewardPanelTrans = Find("RwardPanel");
  rewardPanelHolder = Find("RwardPanel/Holder");
  if (auto* close = FindComp<engine::Button>("RwardPanel/Image (3)")) {
    // Listeners are cleared first, so running this again still leaves one close per tap.
    close->onClick.RemoveAllListeners();
    close->onClick.AddListener(CallBack<>(ENGINE_BIND(this, PopupView::CloseRewardPanelTip)));
  }
  rewardScrollRect = FindComp<engine::ScrollRect>("RwardPanel/Holder/Scroll View");
  rewardGrid = FindComp<engine::GridLayoutGroup>("RwardPanel/Holder/Scroll View/Viewport/Content");
  if (auto* t = Find("RwardPanel/Holder/Scroll View/UIItem")) rewardItemPrefab = t->gameObject();
  rewardTitle = FindComp<engine::Text>("RwardPanel/Holder/title/Text");
}

// Parameter 0 is the reward list, 1 an optional title, 2 an optional action to run on closing. The
// list goes through CombineReward first, so the count and the cells follow the combined entries,
// not the raw ones.
void PopupView::ShowRewardPanelTip(const PanelTipInfoPtr& tipInfo) {
  std::vector<std::shared_ptr<Resource>> rewards;
  if (const auto* list = tipInfo->Get<std::vector<std::shared_ptr<Resource>>>(0))
    rewards = Resource::CombineReward(*list);
  const int count = static_cast<int>(rewards.size());
  std::string title = TextById(kRewardTitle);
  if (tipInfo->param.size() > 1) title = tipInfo->Text(1);
  // Stored before the early exit below, so that a list with nothing to show still runs its action
  // through CloseRewardPanelTip.
  if (tipInfo->param.size() > 2) rewardPanelCallBack = tipInfo->Action(2);
  if (count < 1 || !rewardPanelTrans || !rewardPanelHolder) {
    // Only a list that had something to show is logged; an empty one is a normal case and closes
    // quietly.
    if (count >= 1) engine::console::Error("PopupView: the reward list has no panel");
    CloseRewardPanelTip();
    return;
  }
  rewardPanelTrans->gameObject()->SetActive(true);
  if (rewardTitle) {
    if (title.empty()) {
      rewardTitle->text(TextById(kRewardTitleForEmpty));
      PlayResultSound();
    } else {
      rewardTitle->text(title);
    }
  }
  if (auto* rect = dynamic_cast<engine::RectTransform*>(rewardPanelHolder.get())) {
    // Integer division and the clamp set the steps: 1 to 7 entries add no row, 8 to 11 add one
    // (180), 12 or more add two (360). Beyond that the panel stops growing and the list has to
    // scroll.
    const int extraRows = std::clamp(count / 4 - 1, 0, 2);
    rect->sizeDelta({rect->sizeDelta().x, panelHeight + extraRows * kRewardRowHeight});
  }
  if (rewardScrollRect && rewardGrid && rewardItemPrefab) {
    std::vector<UIGameItem*> cells = ScrollViewUtil::CreatePrefabInGridLayoutGroup<UIGameItem>(
        rewardScrollRect.get(), rewardGrid.get(), rewardItemPrefab.get(), count);
    // Bounded by both sizes, so fewer cells than asked for leave the last rewards out rather than
    // reading past the end.
    for (int i = 0; i < count && i < static_cast<int>(cells.size()); ++i) {
      const Resource& entry = *rewards[i];
      UIGameItem* cell = cells[i];
      // Entries that can't be shown keep their index, so cells and rewards stay paired, and they
      // still count towards the panel height. The cell is switched both ways, not just off.
      cell->gameObject()->SetActive(entry.CanShow());
      if (!entry.CanShow()) continue;
      // The belonging tag is taken off first and put back only for tools and favour, so a cell
      // carries no tag from an earlier use.
      cell->WithoutBelongingTag()->WithRoundRectMask()->WithResource(entry)->WithAmount(entry.Amount);
      if (entry.Type == ResourceType::TOOL) cell->WithBelongingTag()->WithOutRoundMask();
      else if (entry.Type == ResourceType::GOODFEELING) cell->WithBelongingTag(entry.RoleID);
    }
  }
  if (rewardScrollRect) {
    // The list starts at the top and can't be dragged until the opening effect calls back, which
    // frees it and signals the guide.
    rewardScrollRect->verticalNormalizedPosition(1);
    rewardScrollRect->vertical = false;
  }
  engine::Ref<engine::ScrollRect> scroll = rewardScrollRect;
  SetEffect(rewardPanelTrans.get(), rewardPanelHolder.get(), false, false, CallBack<>([scroll] {
              if (scroll) scroll->vertical = true;
              GuideAnimationFinished(kGuideAnimationFinished);
            }));
  PlayResultSound();
}

// Runs for the close button and also from ShowRewardPanelTip when a list can't be shown. The two
// cases differ in whose turn ends: the record being dispatched, or the one that is on the panel.
void PopupView::CloseRewardPanelTip() {
  // A list with nothing to show ends its own turn and leaves a list of another record on screen.
  const bool unshown = dispatching_ && dispatching_->type == PanelType::RewardPanel &&
                       (!rewardPanelTrans || effectDic[rewardPanelTrans.get()].record != dispatching_);
  if (rewardPanelTrans && !unshown) rewardPanelTrans->gameObject()->SetActive(false);
  // The action leaves the field before it runs, so an action that closes the panel again won't run
  // twice, and one it sets meanwhile isn't wiped.
  CallBack<> action = std::move(rewardPanelCallBack);
  rewardPanelCallBack = {};
  if (action) action();
  if (unshown) PopupMessageManager::OneTipIsFinish(dispatching_);
  else ReportCurrent(rewardPanelTrans.get());
}

void PopupView::InitSimpleRewardTip() {
  simpleRewardTrans = Find("SimpleRewardTip");
  simpleRewardHolder = Find("SimpleRewardTip/Holder");
  simpleRewardItem = FindComp<UIGameItem>("SimpleRewardTip/Holder/UIItem");
  simpleRewardValue = FindComp<engine::Text>("SimpleRewardTip/Holder/Value");
}

void PopupView::ShowSimpleRewardTip(const PanelTipInfoPtr& tipInfo) {
  const auto* reward = tipInfo->Get<std::shared_ptr<Resource>>(0);
  // Tests both the parameter and the pointer inside it, since either may be null.
  if (!reward || !*reward || !simpleRewardTrans) {
    engine::console::Error("PopupView: a single reward tip without its reward or panel");
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  const Resource& res = **reward;
  // The amount is written here, for example "+50", which is why both cell variants below are set
  // up without one.
  if (simpleRewardValue) simpleRewardValue->text("+" + std::to_string(res.Amount));
  if (UIGameItem* cell = simpleRewardItem.get()) {
    cell->Init();
    // A reward with tool data is drawn from its item id; others are drawn from their type and
    // country.
    if (res.ToolLocalData()) cell->WithItemID(res.id, ResourceType::TOOL)->WithoutAmount();
    else cell->WithResourceType(res.Type, res.CountryID)->WithoutAmount();
    cell->WithoutButtonToItemView()->WithRoundRectMask();
  }
  simpleRewardTrans->gameObject()->SetActive(true);
  // Held for ClickCloseSimpleRewardTip, which ends this turn when the tip closes.
  simpleRewardShown_ = tipInfo;
  SetEffectCanvasGroup(simpleRewardHolder.get());
}

void PopupView::ClickCloseSimpleRewardTip() {
  if (simpleRewardTrans) simpleRewardTrans->gameObject()->SetActive(false);
  // Emptied before the report, so repeated closes end the turn only once.
  PanelTipInfoPtr record = std::move(simpleRewardShown_);
  simpleRewardShown_.reset();
  if (record) PopupMessageManager::OneTipIsFinish(record);
}

}  // namespace varel::game::ui
