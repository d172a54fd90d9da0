/*
 * Lists one contact's chats page by page and reacts to taps on them. SetData pairs each table row
 * with a state, sorts the pairs and shows page 0; SetList then fills the existing cells, creates
 * those still lacking and updates the page controls. A cell remembers only its place on the page,
 * and ItemCallback works out the entry from currentPage, so data, currentPage and the visible
 * cells have to change together. A tap opens a complete chat, and otherwise explains why the chat
 * can't be opened.
 */
#include "game/messenger/history_panel.h"

#include <algorithm>

#include "config/tables/messenger_tables.h"
#include "config/tables/text_tables.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/collection/encyclopedia_manager.h"
#include "game/messenger/lookups.h"
#include "game/messenger/msg_detailed.h"
#include "game/messenger/we_chat_view.h"
#include "game/messenger/wechat_service.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

using namespace messenger;

engine::GameObject* HistoryPanel::ItemPref() {
  // A loaded template is kept for later pages. A failed load is not remembered, so the next page
  // that needs new cells tries again.
  if (_historyItemPref) return _historyItemPref.get();
  _historyItemPref = LoadOrNull<engine::GameObject>(itemPath);
  if (!_historyItemPref) engine::console::Error(std::string("HistoryPanel: no cell template ") + itemPath);
  return _historyItemPref.get();
}

HistoryPanel* HistoryPanel::SetData(int phoneId) {
  data.clear();
  currentPhoneId = phoneId;
  auto messages = WeChatMessageDB::gi();
  auto service = WechatService::gi();
  if (messages) {
    const auto& rows = messages->GetDatasByProperty("ListId", phoneId);
    for (const auto& row : rows) {
      // Locked is the starting point, so without the service each chat is listed as locked.
      int state = 2;
      if (service && service->CheckMsgIsUnlocked(phoneId, row->Id)) state = service->CheckMsgIsComplete(phoneId, row->Id) ? 0 : 1;
      data.emplace_back(row, state);
    }
  }
  // Rounds up: 23 chats give (23 + 9) / 10 = 3 pages, 20 give 2, and none give 0.
  pageCount = static_cast<int>((data.size() + pageCapacity - 1) / pageCapacity);
  // Complete chats come first, then unfinished, then locked, each group ordered by Sort. Rows with
  // equal Sort keep the order of the table.
  std::stable_sort(data.begin(), data.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second < b.second;
    return a.first->Sort < b.first->Sort;
  });
  SetList(0);
  return this;
}

void HistoryPanel::SetList(int pageIndex) {
  const int first = pageIndex * pageCapacity;
  const int total = static_cast<int>(data.size());
  const int existing = grid ? grid->childCount() : 0;
  // Cells are reused from page to page, and -1 hides those without an entry. On page index 2 of 23
  // chats, first is 20, so cells 0 to 2 show entries 20 to 22 and the others are hidden.
  for (int i = 0; i < existing; ++i)
    SetItem(grid->GetChild(i)->gameObject(), first + i < total && i < pageCapacity ? first + i : -1);
  const int n = std::clamp(total - first, 0, pageCapacity);
  // The template is asked for only when the page needs more cells than the grid has. Without it
  // the existing cells still work.
  engine::GameObject* pref = n > existing ? ItemPref() : nullptr;
  for (int i = existing; i < n && pref && grid; ++i) {
    engine::GameObject* cell = engine::Instantiate(pref, grid.get());
    cell->transform()->localScale({1, 1, 1});
    const int slot = i;
    if (auto* button = cell->GetComponent<engine::Button>())
      // The entry the cell shows when pressed, whichever page that is.
      button->onClick.AddListener([this, slot] { ItemCallback(currentPage * pageCapacity + slot); });
    SetItem(cell, first + i);
  }
  // The cells' listeners read this value, so it has to match the entries just shown.
  currentPage = pageIndex;
  if (textPageInfo) textPageInfo->text(std::to_string(pageIndex + 1) + "/" + std::to_string(pageCount));
  if (previousBtn) previousBtn->interactable(pageIndex > 0);
  // With no chats the test is 0 < -1, so the button stays off.
  if (nextBtn) nextBtn->interactable(pageIndex < pageCount - 1);
}

void HistoryPanel::SetItem(engine::GameObject* cell, int contentIndex) {
  if (!cell) return;
  if (contentIndex < 0 || contentIndex >= static_cast<int>(data.size())) {
    cell->SetActive(false);
    return;
  }
  // The cell may have been hidden or have shown another kind of chat before, so each background is
  // set again, on or off.
  cell->SetActive(true);
  const auto& [row, state] = data[contentIndex];
  auto* title = Child(cell, "Text") ? Child(cell, "Text")->GetComponent<engine::Text>() : nullptr;
  auto* time = Child(cell, "Time") ? Child(cell, "Time")->GetComponent<engine::Text>() : nullptr;
  if (title) title->text(TextOf(row->Title));
  if (time) {
    time->text(WechatService::GetTimeText(row->Time, false));
    time->gameObject()->SetActive(state != 2);
  }
  Show(Child(cell, "BGs/BG_Yellow"), state == 0 && row->Type == 1);
  Show(Child(cell, "BGs/BG_Blue"), state == 0 && row->Type == 2);
  Show(Child(cell, "BGs/BG_Purple"), state == 0 && row->Type == 3);
  Show(Child(cell, "BGs/BG_Locked"), state != 0);
  // The icons below are children of BG_Locked, so a complete chat need not switch them off: their
  // parent is already hidden.
  if (state != 0) {
    if (title) title->color(mGray);
    Show(Child(cell, "BGs/BG_Locked/story"), row->Type == 1);
    Show(Child(cell, "BGs/BG_Locked/cloth"), row->Type == 2);
    Show(Child(cell, "BGs/BG_Locked/date"), row->Type == 3);
    Show(Child(cell, "BGs/BG_Locked/lock"), state == 2);
    return;
  }
  const bool blue = row->Type == 2, purple = row->Type == 3;
  // Any kind other than 2 or 3 falls back to the yellow colours.
  if (title) title->color(blue ? mBlue : purple ? mPurple : mYellow);
  if (time) time->color(blue ? tBlue : purple ? tPurple : tYellow);
}

void HistoryPanel::ItemCallback(int index) {
  // The index comes from page and place, so it is checked here as well and not only when the cell
  // is filled.
  if (index < 0 || index >= static_cast<int>(data.size())) return;
  const auto& [row, state] = data[index];
  if (state == 0) {
    if (weChatView) {
      // The chat is opened first, because the scroll to this message acts on the detail panel of
      // the view.
      weChatView->OpenMsg(currentPhoneId, WeChatManager::EnterMode::Wechat);
      if (MsgDetailed* chat = weChatView->msgDetailed()) chat->ScrollToHistory(row->Id);
    }
    gameObject()->SetActive(false);
    return;
  }
  engine::console::Log("index" + std::to_string(index) + "ID:" + std::to_string(row->Id));
  if (state == 2)
    popupLimit(*row);
  else
    PopupMessageManager::ShowInfo(TextOf(2790));
}

void HistoryPanel::popupLimit(const WeChatMessageModel& row) {
  // A limit such as "1_2_15" splits into "1", "2" and "15", and the tip then names level 15.
  const std::vector<std::string> parts = engine::Split(row.Limit, '_');
  // A "2" limit names its level third; one too short to do so is told the general way.
  if (parts.size() >= 3 && parts[1] == "2") {
    PopupMessageManager::ShowInfo(engine::ReplaceAll(TextOf(2160), "{level}", parts[2]));
    return;
  }
  PopupMessageManager::ShowInfo(EncyclopediaManager::GetLimitTips(row.Limit));
}

void HistoryPanel::NextPage() {
  // The limits are tested here too, so a call that doesn't come from the buttons can't leave the
  // page range.
  if (currentPage < pageCount - 1) SetList(currentPage + 1);
}

void HistoryPanel::PreviousPage() {
  if (currentPage > 0) SetList(currentPage - 1);
}

}  // namespace varel::game

// Registers the references and colours by name. The page state is left out, as SetData works it
// out for each contact.
ENGINE_REGISTER(varel::game::HistoryPanel, varel::game::WechatBasePanel) {
  using H = varel::game::HistoryPanel;
  t.Field("textPageInfo", &H::textPageInfo);
  t.Field("grid", &H::grid);
  t.Field("previousBtn", &H::previousBtn);
  t.Field("nextBtn", &H::nextBtn);
  t.Field("mGray", &H::mGray);
  t.Field("mYellow", &H::mYellow);
  t.Field("mBlue", &H::mBlue);
  t.Field("mPurple", &H::mPurple);
  t.Field("tYellow", &H::tYellow);
  t.Field("tBlue", &H::tBlue);
  t.Field("tPurple", &H::tPurple);
  t.Method("NextPage", &H::NextPage);
  t.Method("PreviousPage", &H::PreviousPage);
}
