// The dating screen's fate tab: the character's fates as a timeline, the chosen one's dates as a centred
// strip of pictures, its texts and its reward.
#include <algorithm>

#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "core/utils/cells.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "config/tables/engagement_tables.h"
#include "engine/ui/layout.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/engagement/engagement_fate_info.h"
#include "game/engagement/engagement_info.h"
#include "game/engagement/engagement_manager.h"
#include "game/engagement/engagement_service.h"
#include "game/engagement/engagement_ui.h"
#include "game/engagement/engagement_view.h"
#include "resources/sprite_loader.h"
#include "ui/popup/common_tips_view.h"
#include "ui/widgets/scroll_view_effect.h"
#include "ui/widgets/ui_center_on_child.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/ui_gray.h"

namespace varel::game::ui {

using namespace dates_ui;

namespace {

// Key under which ShowTips stores that the help was opened; InitBranchDate reads it back. Under
// another string, players who have already opened the help would see the mark again.
constexpr const char* kHelpSeen = "Engagementview_DateFate";
// Child names used to build lookup paths such as "LeftItem/Toggle", so their spelling must match
// the item template exactly.
constexpr const char* kSides[] = {"LeftItem", "RigthItem"};

void Sound(const char* clip) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(clip);
}

}  // namespace

// Resolves the tab's parts by path under branchData, which has to be set before this runs.
// rewardTip is looked up before its two children because their paths start from it.
void EngagementView::InitBranchDate() {
  engine::Transform* panel = branchData.get();
  branchDataTitle = At<engine::Text>(panel, "Title/Title/Text (1)");
  newTipBtn = ChildAt(panel, "Title/Button/Image");
  timeLineGrid = ChildAt(panel, "Scroll View/Viewport/Content");
  timelineItem = ChildAt(panel, "Scroll View/Viewport/Item");
  uiCenter = At<UICenterOnChild>(panel, "Scroll View_CG");
  cgFade = At<ScrollViewEffect>(panel, "Scroll View_CG");
  cgGrid = ChildAt(panel, "Scroll View_CG/Viewport/Content");
  cgItem = ChildAt(panel, "Scroll View_CG/Viewport/Item");
  fateName = At<engine::Text>(panel, "Des/Des/Text/Name");
  fateDes = At<engine::Text>(panel, "Des/Des/Text/Scroll View/Viewport/Content/Des");
  fateRewardBtn = ChildAt(panel, "Des/CanGet");
  fateRewardCannotBtn = ChildAt(panel, "Des/CannotGet");
  rewardTip = ChildAt(panel, "RewardTip");
  rewardTipGrid = ChildAt(rewardTip.get(), "Scroll View/Viewport/Content");
  rewardTipPrefab = ChildAt(rewardTip.get(), "Scroll View/Viewport/UIItem");
  engine::Ref<EngagementView> self = this;
  // The pager keeps this callback, so it captures a Ref and tests it rather than holding a bare
  // this.
  if (uiCenter) uiCenter->isCentered = CallBack<>([self] {
      if (self) self->UICenterIsCenter();
    });
  auto store = NativeDataManager::gi();
  // Without a store the help mark is shown, the same as for a player who has never opened the
  // help.
  Show(newTipBtn.get(), !(store && store->GetBool(kHelpSeen, false)));
}

// Records the tab in the manager, hides the other panels, then shows this one and fills it for the
// selected character.
void EngagementView::EnterBrandDate() {
  auto* dates = EngagementManager::gi().get();
  if (!dates) return;
  dates->SetSelectType(dates->SelectRoleID, EngagementType::BranchDate);
  HideAllData();
  MarkTab(branchButton.get());
  Show(branchData.get(), true);
  RefreshBranchDate(dates->SelectRoleID);
}

// Rebuilds the timeline and selects its first fate, which in turn fills the picture strip, texts
// and reward buttons. A missing manager gives an empty list and so ends in the same cleared state
// as a character without fates.
void EngagementView::RefreshBranchDate(int roleID) {
  auto* dates = EngagementManager::gi().get();
  const auto records = dates ? dates->GetEnagementFateInfos(roleID) : std::vector<std::shared_ptr<EngagementFateInfo>>{};
  const int n = static_cast<int>(records.size());
  // Runs before the empty check so that zero fates also asks the pool for zero rows.
  const auto items = Pool(timeLineGrid.get(), timelineItem.get(), n);
  if (n == 0) {
    // Nothing to choose: show nothing of another character's fate, and leave nothing to claim.
    fateinfo.reset();
    SetText(fateName.get(), "");
    SetText(fateDes.get(), "");
    SetText(branchDataTitle.get(), "");
    for (auto& cell : cgTrans) Show(cell.get(), false);
    Show(fateRewardBtn.get(), false);
    Show(fateRewardCannotBtn.get(), false);
    return;
  }
  engine::Ref<EngagementView> self = this;
  for (int i = 0; i < n && i < static_cast<int>(items.size()); ++i) {
    engine::Transform* item = items[i];
    const auto& record = records[i];
    // Both sides of a row are filled alike, and only one is shown further down: even rows use the
    // left, odd rows the right.
    for (const char* sideName : kSides) {
      engine::Transform* side = ChildAt(item, sideName);
      for (const char* look : {"Toggle/Image_Gray", "Toggle/Image"}) {
        SetText(ChildAt(side, look), "Year", record->year);
        SetText(ChildAt(side, look), "Count", record->monthAndDay);
      }
      Show(side, "New", record->isNew());
      // Shown on every row but the last: with three fates, rows 0 and 1 have it and row 2 does
      // not.
      Show(side, "Image", i < n - 1);
      if (auto* toggle = At<engine::Toggle>(side, "Toggle")) {
        engine::Ref<engine::Toggle> ref = toggle;
        // Rows can be filled again by a later refresh; without clearing, one click would run
        // ClickOneTime several times.
        toggle->onValueChanged.RemoveAllListeners();
        toggle->onValueChanged.AddListener(CallBack<bool>([self, ref](bool) {
          if (self && ref) self->ClickOneTime(ref.get());
        }));
      }
    }
    Show(item, "RigthItem", i % 2 == 1);
    Show(item, "LeftItem", i % 2 == 0);
    // The row carries its fate id as text, and ClickOneTime parses it back to learn which fate was
    // chosen.
    SetText(item, "Text", std::to_string(record->id));
  }
  // Row 0 is even, so its visible toggle is the left one. It is switched on silently and the
  // handler called directly, so the fate is loaded exactly once even if the toggle was already on.
  if (auto* first = items.empty() ? nullptr : At<engine::Toggle>(items[0], "LeftItem/Toggle")) {
    first->SetIsOnWithoutNotify(true);
    ClickOneTime(first);
  }
}

// Handles a toggle going either way. Going off only swaps its two images; going on also turns off
// the rest of the timeline and loads the fate.
void EngagementView::ClickOneTime(engine::Toggle* toggle) {
  if (!toggle) return;
  engine::Transform* side = toggle->transform()->parent();
  engine::Transform* item = side ? side->parent() : nullptr;
  auto* idText = At<engine::Text>(item, "Text");
  // Text that is missing or not a number gives id 0, and RefreshOneTime warns if no fate has that
  // id.
  const int id = idText ? Utils::TryParseInt(idText->text()).value_or(0) : 0;
  Show(toggle->transform(), "Image_Gray", !toggle->isOn());
  Show(toggle->transform(), "Image", toggle->isOn());
  if (!toggle->isOn()) return;
  // One fate is chosen at a time.
  if (engine::Transform* grid = item ? item->parent() : nullptr)
    for (int i = 0; i < grid->childCount(); ++i)
      for (const char* sideName : kSides) {
        auto* other = At<engine::Toggle>(grid->GetChild(i), std::string(sideName) + "/Toggle");
        if (!other || other == toggle || !other->isOn()) continue;
        // Switched off without notifying, so this handler is not entered again; the images must
        // therefore be swapped by hand here.
        other->SetIsOnWithoutNotify(false);
        Show(other->transform(), "Image_Gray", true);
        Show(other->transform(), "Image", false);
      }
  Sound("sound_effect_Cancel.ogg");
  RefreshOneTime(id);
}

// Makes the fate current and fills everything that depends on it. An unknown id returns before
// fateinfo changes, leaving the previous fate on screen.
void EngagementView::RefreshOneTime(int id) {
  auto* dates = EngagementManager::gi().get();
  auto record = dates ? dates->GetEnagementFateInfo(dates->SelectRoleID, id) : nullptr;
  if (!record) {
    engine::console::Warning("EngagementView: no fate " + std::to_string(id));
    return;
  }
  fateinfo = record;
  const int k = static_cast<int>(record->dates.size());
  // Two more cells than dates: the loop fills cells 1 to k and skips the first and last. With
  // three dates there are five cells, dates in 1 to 3, so pager page p corresponds to cell p + 1.
  const auto cells = Pool(cgGrid.get(), cgItem.get(), k + 2);
  cgTrans.assign(cells.begin(), cells.end());
  for (int a = 1; a <= k && a < static_cast<int>(cells.size()); ++a) {
    engine::Transform* cell = cells[a];
    const int d = record->dates[a - 1];
    if (auto* picture = At<engine::Image>(cell, "CG/Maks/Image"))
      if (auto* sprite = SpriteLoader::LoadSpriteWithFullPath(EngagementFateInfo::GetCGPath(d))) picture->sprite(sprite);
    SetText(cell, "CG/Name", EngagementFateInfo::GetCGName(d));
    // Packs date id and cell index for EnterSceneDate: date 12 in cell 2 becomes "12|2". Both
    // sides must agree on this format.
    SetText(cell, "CG/Maks/Text", std::to_string(d) + "|" + std::to_string(a));
    const bool open = record->DateIsUnLock(d);
    Show(cell, "CG/LockTip", !open);
    Show(cell, "CG/Name", open);
    const bool fixed = EngagementFateInfo::IsChapter(d);
    Show(cell, "CG/ChpaterIcon", fixed);
    Show(cell, "CG/DateIcon", !fixed);
    if (auto* button = At<engine::Button>(cell, "CG/Maks/Image")) {
      engine::Ref<EngagementView> self = this;
      engine::Ref<engine::Transform> btn = button->transform();
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener(CallBack<>([self, btn] {
        if (self && btn) self->EnterSceneDate(btn.get());
      }));
    }
  }
  ShowRewardButtons();
  SetText(fateName.get(), record->name);
  SetText(fateDes.get(), record->des());
  SetText(branchDataTitle.get(), record->time);
  // The page arrays are rebuilt only after the cells are in place, since the number of pages
  // depends on them. Page 0, the first date, is then selected if there is one.
  if (cgFade) cgFade->InitPageArray();
  if (uiCenter) {
    uiCenter->InitPageArray();
    if (uiCenter->GetTotalPages() > 0) uiCenter->SetCurrentPageIndex(0);
  }
}

// Exactly one of the two buttons is visible. No fate, a reward not yet earned and one already
// taken all show the second.
void EngagementView::ShowRewardButtons() {
  const bool canGet = fateinfo && fateinfo->rewardStage() == EngagementFateInfo::RewardState::CanGet;
  Show(fateRewardBtn.get(), canGet);
  Show(fateRewardCannotBtn.get(), !canGet);
}

// A click on the centred picture opens its date's chapter in the scene tab; a click on another
// picture only scrolls to it. With page 1 current, cell 2 is centred: "12|2" opens, while "13|3"
// moves the pager to page 2.
void EngagementView::EnterSceneDate(engine::Transform* btn) {
  const int cells = static_cast<int>(cgTrans.size());
  // The inner max keeps the upper bound at 0 when there are no cells, because std::clamp requires
  // the low bound not to exceed the high one.
  const int centred = std::clamp((uiCenter ? uiCenter->GetCurrentPageIndex() : 0) + 1, 0, std::max(cells - 1, 0));
  auto* text = At<engine::Text>(btn ? btn->parent() : nullptr, "Text");
  const auto parts = text ? engine::Split(text->text(), '|') : std::vector<std::string>{};
  const int dateId = parts.size() == 2 ? Utils::TryParseInt(parts[0]).value_or(0) : 0;
  // Malformed text yields -1, which leads to the warning below instead of a jump.
  const int c = parts.size() == 2 ? Utils::TryParseInt(parts[1]).value_or(-1) : -1;
  auto* dates = EngagementManager::gi().get();
  if (c < 0 || !dates) {
    engine::console::Warning("EngagementView: a fate cell without its date");
  } else if (c == centred) {
    auto info = dates->GetInfo(dateId);
    const auto* chapters = dates->CurRoleClothingData();
    if (info && info->LocalData && chapters) {
      for (size_t k = 0; k < chapters->size(); ++k)
        if ((*chapters)[k]->LocalData->GroupId == info->LocalData->GroupId) {
          dates->SelectSceneClothingIndex(static_cast<int>(k) + 1);
          SelectSceneData();
          break;
        }
    }
  } else if (uiCenter && c >= 1) {
    uiCenter->SetCurrentPageIndex(std::min(c - 1, std::max(uiCenter->GetTotalPages() - 1, 0)));
  }
  Sound("sound_effect_ClickLong.ogg");
}

// Claims the reward when it can be taken; otherwise opens a list of what the fate gives, marked as
// received if it already was.
void EngagementView::ClickGetReward() {
  if (!fateinfo) return;
  if (fateinfo->rewardStage() == EngagementFateInfo::RewardState::CanGet) {
    Opening<EngagementView> self = this;
    if (auto service = EngagementService::gi()) service->AskGetDateFateReward(fateinfo, CallBack<>([self] {
        // The reply may come after another fate was chosen; ShowRewardButtons reads the current
        // fateinfo, so the buttons match what is on screen then.
        if (self) self->ShowRewardButtons();
      }));
    return;
  }
  const bool got = fateinfo->rewardStage() == EngagementFateInfo::RewardState::HaveGot;
  const auto items = Pool(rewardTipGrid.get(), rewardTipPrefab.get(), static_cast<int>(fateinfo->rewardIds.size()));
  for (size_t i = 0; i < items.size(); ++i) {
    if (auto* item = items[i]->GetComponentInChildren<UIGameItem>(true)) item->WithRewardId(fateinfo->rewardIds[i])->WithoutName();
    Show(items[i], "GotTip", got);
    if (auto* grey = parts::On<UIGray>(items[i])) {
      // Written for both outcomes, so a cell greyed for an earlier fate is reset when this reward
      // has not been taken.
      grey->isGray = got;
      grey->SetGray();
    }
  }
  Show(rewardTip.get(), true);
}

void EngagementView::ClickCloseTip() { Show(rewardTip.get(), false); }

// Hides the help mark and saves the flag to disk before opening the tips, so the mark stays hidden
// in later sessions.
void EngagementView::ShowTips() {
  Show(newTipBtn.get(), false);
  if (auto store = NativeDataManager::gi()) {
    store->SetBool(kHelpSeen, true);
    store->SaveToDisk();
  }
  if (auto* tips = ViewMgr::ShowView<CommonTipsView>()) tips->InitTipsView(1);
}

}  // namespace varel::game::ui
