// The dating screen's unlock tips: a locked scene date's conditions and the offer to buy it open, and the
// story player's panel for a locked fixed date.
#include <algorithm>

#include "config/tables/engagement_tables.h"
#include "config/tables/stage_tables.h"
#include "config/texts.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/layout.h"
#include "frame/items/resource.h"
#include "frame/view/opening.h"
#include "game/engagement/engagement_info.h"
#include "game/engagement/engagement_joins.h"
#include "game/engagement/engagement_manager.h"
#include "game/engagement/engagement_service.h"
#include "game/engagement/engagement_ui.h"
#include "game/engagement/engagement_view.h"
#include "game/items/inventory_service.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game::ui {

using namespace dates_ui;

namespace {

constexpr int kStagePrefix = 2038, kClothingTip = 2039, kUnlockConfirm = 2037, kNotEnoughItems = 84;
constexpr int kFrontDateTip = 10, kActorLevelTip = 2519, kFavourTip = 22;
constexpr const char* kConditionsNotMet = "前置条件未开启";
constexpr const char* kShortFee = "#d37272";

// Puts a condition row into one of two states: met shows BlackBg and a ticked Toggle, unmet shows
// GrayBg and hides the Toggle. Both backgrounds are set on each call because rows are reused
// between dates and may still carry the other state.
void ShowCondition(engine::Transform* row, bool holds) {
  Show(row, "BlackBg", holds);
  Show(row, "GrayBg", !holds);
  Show(row, "Toggle", holds);
  if (auto* check = At<engine::Toggle>(row, "Toggle")) check->isOn(holds);
}

// Drops the old listeners before adding the new one. The same two buttons serve each date that
// opens the tip, so a plain add would leave the previous date's action on the button and one click
// would run both.
void ReplaceClick(engine::Transform* part, CallBack<> action) {
  auto* button = At<engine::Button>(part, "");
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(action));
}

}  // namespace

// Fills the whole tip for one date: condition rows first, then the clothing block, then the fee
// and the buttons. Null info or a date without its table row leaves the tip as it was.
void EngagementView::OpenUnLockTip(std::shared_ptr<EngagementInfo> info) {
  if (!info || !info->LocalData) return;
  needUpdateRect = true;
  const int count = info->ConditionCount();
  if (clothingLockTip) clothingLockTip->SetAsLastSibling();
  const auto& clothing = info->UnLockInfos();
  Show(unLockTip.get(), count >= 1 || !clothing.empty());

  // The rows are the list's children other than the clothing block, which always stands after them.
  std::vector<engine::Transform*> rows;
  // One row more than ConditionCount is prepared, because that count leaves favourability out.
  // With a stage, a front date and a favourability condition the count is 2 and three rows are
  // made ready. Surplus rows from an earlier date are hidden, not destroyed.
  if (engine::Transform* list = unLockTipListRoot.get()) {
    for (int i = 0; i < list->childCount(); ++i) {
      engine::Transform* child = list->GetChild(i);
      if (child == clothingLockTip.get()) continue;
      Show(child, static_cast<int>(rows.size()) < count + 1);
      if (static_cast<int>(rows.size()) < count + 1) rows.push_back(child);
    }
    // Only the shortfall is instantiated. The copies stay children of the list, so the loop above
    // finds them again at the next opening.
    while (unLockItemPrefab && static_cast<int>(rows.size()) < count + 1) {
      engine::GameObject* copy = engine::Instantiate(unLockItemPrefab->gameObject(), list, false);
      copy->SetActive(true);
      rows.push_back(copy->transform());
    }
    // New copies are appended behind the clothing block, so it has to be moved to the end again.
    if (clothingLockTip && clothingLockTip->parent() == list) clothingLockTip->SetAsLastSibling();
  }

  auto item = info->UnlockItem();
  // The number owned is taken once, at opening. The unlock button's action and the fee colour
  // below both use this value.
  const int haveCount = item ? InventoryService::GetItemNum(item->id) : 0;
  engine::Ref<EngagementView> self = this;
  ReplaceClick(ChildAt(unLockTip.get(), "Holder/Button"), CallBack<>([self, info, haveCount] {
                 if (self) self->UnlockPressed(info, haveCount);
               }));
  ReplaceClick(ChildAt(unLockTip.get(), "Holder/ButtonGray"), CallBack<>([info] {
                 if (info->AdvanceConditionUnlock()) PopupMessageManager::ShowInfo(kNotEnoughItems);
                 else PopupMessageManager::ShowInfo(std::string(kConditionsNotMet));
               }));

  // The index of the next free row. It moves on only when a condition really takes a row, which
  // keeps the visible rows without gaps.
  int next = 0;
  if (info->MainStageID() >= 1 && !rows.empty()) {
    auto stages = StageDataDB::gi();
    auto stage = stages ? stages->GetDataById(info->MainStageID()) : nullptr;
    engine::Transform* row = rows[0];
    if (stage) {
      SetText(row, "txtDetail", TextById(kStagePrefix) + TextById(stage->Title));
      ShowOnlyChild(ChildAt(row, "LockTip"), 0);
      // The answer may come later; it fills the row only while the screen that asked is shown and the tip is
      // still this date's.
      engine::Ref<engine::Transform> rowRef = row;
      auto opening = info;
      Opening<EngagementView> shown = this;
      info->MainStageIDUnLocked([shown, rowRef, opening](bool flag) {
        if (!shown || !rowRef || shown->shownTip.lock() != opening) return;
        ShowCondition(rowRef.get(), flag);
      });
      next = 1;
    } else {
      engine::console::Warning("EngagementView: date " + std::to_string(info->LocalData->Id) + " names stage " +
                               std::to_string(info->MainStageID()) + " missing from the stage table");
      Show(row, false);
    }
  }
  shownTip = info;
  const int used = AdvanceTip(next, *info, rows);
  // A missing stage leaves row 0 to the next condition.
  for (int i = used; i < static_cast<int>(rows.size()); ++i) Show(rows[i], false);

  if (clothing.empty()) {
    Show(clothingLockTip.get(), false);
  } else if (clothingLockTip) {
    // Sorts a copy, since clothing refers to the date's own list. Pieces owned in greater number
    // come first, and the stable sort keeps table order among equals.
    auto sorted = clothing;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
      return InventoryService::GetItemNum(a->ClothingID()) > InventoryService::GetItemNum(b->ClothingID());
    });
    unLockTipRect = At<engine::ScrollRect>(clothingLockTip.get(), "Scroll View");
    if (unLockTipListRoot) clothingLockTip->SetParent(unLockTipListRoot.get(), false);
    clothingLockTip->SetAsLastSibling();
    clothingLockTip->localScale({1, 1, 1});
    Show(clothingLockTip.get(), true);
    // The block's mark continues the numbering of the rows: rows 0 to 2 show LockTip children 0 to
    // 2, so with three rows used the block shows child 3.
    ShowOnlyChild(ChildAt(clothingLockTip.get(), "LockTip"), used);
    // A cost item with a positive amount takes the first cell and pushes the clothing along by
    // one: three pieces plus the item make four cells, and cell 1 then shows sorted[0]. The
    // indexing relies on Pool returning no more than cellCount cells.
    const bool withItem = item && item->Amount > 0;
    const int cellCount = static_cast<int>(sorted.size()) + (withItem ? 1 : 0);
    auto cells = Pool(ChildAt(clothingLockTip.get(), "Scroll View/Viewport/Content"),
                      ChildAt(clothingLockTip.get(), "Scroll View/Item"), cellCount);
    for (int k = 0; k < static_cast<int>(cells.size()); ++k) {
      engine::Transform* cell = cells[k];
      auto* button = At<UIGameItem>(cell, "UIItem");
      auto* check = At<engine::Toggle>(cell, "Toggle");
      engine::Transform* stars = ChildAt(cell, "Star");
      if (withItem && k == 0) {
        const bool enough = haveCount >= item->Amount;
        for (int m = 0; stars && m < stars->childCount(); ++m) Show(stars->GetChild(m), false);
        if (button) button->WithItemID(item->id, ResourceType::TOOL)->WithName()->WithAmount(item->Amount);
        Show(cell, "Toggle", enough);
        if (check) check->isOn(enough);
        Show(cell, "Mask", !enough);
        Show(cell, "Tip", false);
        continue;
      }
      const auto& condition = sorted[k - (withItem ? 1 : 0)];
      // The stars lit are those the condition asks for, not those the piece has: a two-star
      // condition lights children 0 and 1, and nothing is lit while the piece is not owned.
      const int owned = InventoryService::GetItemNum(condition->ClothingID());
      for (int m = 0; stars && m < stars->childCount(); ++m)
        Show(stars->GetChild(m), m < condition->ClothingStar() && owned > 0);
      if (button) button->WithItemID(condition->ClothingID(), ResourceType::TOOL)->WithName()->WithoutAmount()->WithClothinTipsView();
      // Mask and Tip answer different questions. A piece that is owned but short of stars keeps
      // its Mask, while Tip is shown only when none is owned.
      const bool got = condition->TheClothingIsGet();
      Show(cell, "Toggle", got);
      if (check) check->isOn(got);
      Show(cell, "Mask", !got);
      Show(cell, "Tip", owned < 1);
    }
    SetText(clothingLockTip.get(), "DesTip", TextById(kClothingTip));
  }

  auto* dates = EngagementManager::gi().get();
  auto* fee = At<engine::Text>(unLockTip.get(), "Holder/Tip/Fee");
  // The text is the number the player holds, not the price, and reads 0 when there is no manager.
  SetText(fee, std::to_string(dates ? InventoryService::GetItemNum(dates->itemID()) : 0));
  if (item) {
    const bool ready = info->AdvanceConditionUnlock();
    Show(unLockTip.get(), "Holder/Button", ready);
    Show(unLockTip.get(), "Holder/ButtonGray", !ready);
    Show(unLockTip.get(), "Holder/Tip", true);
    // Starts from white on each opening, because the text object keeps the colour that the last
    // date gave it.
    engine::Color colour = engine::Color::white();
    if (haveCount < item->Amount) engine::ParseHtmlColor(kShortFee, colour);
    if (fee) fee->color(colour);
  } else {
    // Without an unlock item the date cannot be bought open, so the tip only lists its conditions.
    Show(unLockTip.get(), "Holder/Button", false);
    Show(unLockTip.get(), "Holder/ButtonGray", false);
    Show(unLockTip.get(), "Holder/Tip", false);
  }
}

// Owning exactly the price is enough: with a price of 2, holding 2 goes on to the confirmation and
// holding 1 ends in the message. Expects info with its LocalData, which OpenUnLockTip has checked
// before binding the button.
void EngagementView::UnlockPressed(std::shared_ptr<EngagementInfo> info, int haveCount) {
  auto item = info->UnlockItem();
  if (!item) return;
  if (haveCount < item->Amount) {
    PopupMessageManager::ShowInfo(kNotEnoughItems);
    return;
  }
  engine::Ref<EngagementView> self = this;
  const int id = info->LocalData->Id;
  // The request needs only the id, so it is sent even if the view has gone by then; closing the
  // tip needs the view. The tip closes at once, without waiting for the service's answer.
  PopupMessageManager::ShowSmallTip(kUnlockConfirm, CallBack<>(), CallBack<>([self, id] {
                                      if (auto service = EngagementService::gi()) service->AskUnlockFromItem(id);
                                      if (self) self->CloseUnLockTip();
                                    }));
}

// Offers the front date, the player level and the favourability in this order, handing the row
// index from one call to the next. Texts and checks are evaluated before each call, so they also
// run for conditions the date does not have.
int EngagementView::AdvanceTip(int index, EngagementInfo& info, const std::vector<engine::Transform*>& rows) {
  index = SetOneAdvanceTip(index, rows, info.FrontID(), FilledText(kFrontDateTip, {std::to_string(info.Index - 1)}),
                           info.FrontIDIsUnLocked());
  index = SetOneAdvanceTip(index, rows, info.MainActorLevel(),
                           FilledText(kActorLevelTip, {std::to_string(info.MainActorLevel())}),
                           info.MainActorLevelIsUnLocked());
  auto& actorName = EngagementJoins::Get().actorName;
  // Without the actorName join the tip is still written, with an empty name.
  const std::string actor = actorName ? actorName(info.FavorabilityRoleID()) : "";
  index = SetOneAdvanceTip(index, rows, info.FavorabilityLevel(),
                           FilledText(kFavourTip, {actor, std::to_string(info.FavorabilityLevel())}),
                           info.FavorabilityLevelIsUnLocked());
  return index;
}

int EngagementView::SetOneAdvanceTip(int index, const std::vector<engine::Transform*>& rows, int value,
                                     const std::string& tip, bool flag) {
  // A value below 1 means the date has no such condition; the unchanged index leaves the row to
  // the next one.
  if (value < 1) return index;
  if (index < 0 || index >= static_cast<int>(rows.size())) {
    engine::console::Warning("EngagementView: no unlock tip row " + std::to_string(index));
    return index;
  }
  engine::Transform* row = rows[index];
  // The row may have been hidden just before, as row 0 is when the stage is missing from its
  // table.
  Show(row, true);
  SetText(row, "txtDetail", tip);
  ShowOnlyChild(ChildAt(row, "LockTip"), index);
  ShowCondition(row, flag);
  return index + 1;
}

void EngagementView::CloseUnLockTip() {
  Show(unLockTip.get(), false);
  // Forgetting the date also makes a stage answer that arrives after closing fail its comparison,
  // so it no longer touches the row.
  shownTip.reset();
  needUpdateRect = false;
}

// Differs from OpenUnLockTip only by a capital letter, but serves the story player's panel and
// leaves unLockTip alone. The drawing is done by a join, and nothing happens while that join is
// not set.
void EngagementView::OpenUnlockTip(std::shared_ptr<EngagementInfo> info) {
  if (!info || !info->LocalData || !EngagementJoins::Get().openConstUnlockTip) return;
  EngagementJoins::Get().openConstUnlockTip(storyUnlockTip.get(), *info->LocalData);
}

}  // namespace varel::game::ui
