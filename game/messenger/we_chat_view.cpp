/*
 * Switches the phone between its pages by showing a panel, filling it and telling it where its
 * back button leads. The panels come from one lazy loader that keeps each in its own slot, so
 * reopening a page refills the same object. Back targets are set anew at each opening: an article
 * leads to its account's list, that list to the chats, and the chat list closes the phone.
 * Enabling and disabling frame all this with the background's growth and the red dot notices.
 */
#include "game/messenger/we_chat_view.h"

#include "config/tables/messenger_tables.h"
#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/messenger/history_panel.h"
#include "game/messenger/information_panels.h"
#include "game/messenger/lookups.h"
#include "game/messenger/msg_detailed.h"
#include "game/messenger/msg_list_panel.h"
#include "game/messenger/person_detailed.h"
#include "game/messenger/we_chat_tab.h"
#include "game/messenger/wechat_service.h"
#include "resources/resource_manager.h"

namespace varel::game {

// ---- View

template <class P>
P* WeChatView::Panel(engine::Ref<P>& slot, const char* path) {
  // A filled slot means the panel was made earlier; its template is not loaded again.
  if (slot) return slot.get();
  auto* pref = ResourceManager::LoadByResources<engine::GameObject>(path);
  if (!pref) {
    engine::console::Error(std::string("WeChatView: no panel template ") + path);
    return nullptr;
  }
  engine::GameObject* go = engine::Instantiate(pref, holder ? holder.get() : transform());
  slot = go->GetComponent<P>();
  // Set before the panel is handed out, so its code can reach the phone from the first SetData on.
  if (slot) slot->weChatView = this;
  return slot.get();
}

MsgListPanel* WeChatView::listPanel() { return Panel(_listPanel, listPanelPath); }
MsgDetailed* WeChatView::msgDetailed() { return Panel(_msgDetailed, msgDetailedPath); }
PersonDetailed* WeChatView::personDetailed() { return Panel(_personDetailed, personDetailedPath); }
HistoryPanel* WeChatView::historyPanel() { return Panel(_historyPanel, historyPanelPath); }
InformationPanel* WeChatView::informationPanel() { return Panel(_infoPanel, informationPanelPath); }
InformationDetailedPanel* WeChatView::infoDetailedPanel() { return Panel(_infoDetailed, infoDetailedPanelPath); }

void WeChatView::HideSidePanels() {
  // The slots are used directly, not the accessors, which would create a panel just to hide it.
  messenger::Show(_personDetailed, false);
  messenger::Show(_infoPanel, false);
  messenger::Show(_infoDetailed, false);
}

void WeChatView::BottomBar(bool on) {
  for (engine::GameObject* go : {btmBar.get(), btmBGL.get(), btmBGR.get()})
    if (go) go->SetActive(on);
}

void WeChatView::Tabs(bool msg) {
  if (!uiTab) return;
  uiTab->ChangeTab(msg, "Msg");
  uiTab->ChangeTab(!msg, "Voice");
}

void WeChatView::OpenMsgList() {
  Messenger::DispatchEvent(Notif::SHOW_VIEW, std::string("WeChatView"));
  // Runs before SetData below, so the list is filled after the service has done its check.
  if (auto service = WechatService::gi()) service->CheckAutoComplete();
  BottomBar(true);
  Tabs(true);
  HideSidePanels();
  MsgListPanel* panel = listPanel();
  if (!panel) return;
  panel->gameObject()->SetActive(true);
  // Chats and calls share one panel; the type passed here decides which it lists, so going from
  // one to the other refills it.
  panel->SetData(static_cast<int>(MsgListPanel::PanelType::Msg))->SetCallback([this] { Back(); });
  SetTitleText_Panel(501);
}

// Same panel, title and back target as the chat list, but without the view notice and the service
// check.
void WeChatView::OpenVoiceList() {
  BottomBar(true);
  Tabs(false);
  HideSidePanels();
  MsgListPanel* panel = listPanel();
  if (!panel) return;
  panel->gameObject()->SetActive(true);
  panel->SetData(static_cast<int>(MsgListPanel::PanelType::Voice))->SetCallback([this] { Back(); });
  SetTitleText_Panel(501);
}

void WeChatView::OpenMsg(int id, EnterMode enterMode) {
  // The bar is hidden while a chat is open; the chat list brings it back.
  BottomBar(false);
  MsgDetailed* panel = msgDetailed();
  if (!panel) return;
  panel->gameObject()->SetActive(true);
  auto* chat = panel->SetData(id, static_cast<int>(enterMode));
  // From inside the phone, back returns to the chat list under the contact's name as title. Story
  // and Mainview both take the other branch, where back closes the phone, as the player did not
  // come through the list.
  if (enterMode == EnterMode::Wechat) {
    chat->SetCallback([this] {
      BottomBar(true);
      OpenMsgList();
    });
    SetTitleText_phoneId(id);
  } else {
    chat->SetCallback([this] { Back(); });
    SetTitleText_Panel(501);
  }
}

void WeChatView::OpenOAList(int phoneId) {
  BottomBar(true);
  InformationPanel* panel = informationPanel();
  if (!panel) return;
  panel->gameObject()->SetActive(true);
  // The back callback runs after the panel has hidden itself, so the chat list need not hide it
  // first.
  panel->SetData(phoneId)->SetCallback([this] { OpenMsgList(); });
  SetTitleText_phoneId(phoneId);
}

void WeChatView::OpenOA(int OAId, EnterMode enterMode) {
  BottomBar(true);
  InformationDetailedPanel* panel = infoDetailedPanel();
  if (!panel) return;
  panel->gameObject()->SetActive(true);
  auto row = messenger::RowOf<WeChatOfficialAccountsDB>(OAId);
  // The article's row names the account it belongs to. Without a row the account is 0, and both
  // the title and the back target use that 0.
  const int account = row ? row->ListId : 0;
  auto* page = panel->SetData(OAId);
  if (enterMode == EnterMode::Wechat)
    page->SetCallback([this, account] { OpenOAList(account); });
  else
    page->SetCallback([this] { Back(); });
  SetTitleText_phoneId(account);
}

void WeChatView::OpenPersonDetail(int phoneId) {
  BottomBar(true);
  PersonDetailed* panel = personDetailed();
  if (!panel) return;
  panel->gameObject()->SetActive(true);
  panel->SetData(phoneId)->SetCallback([this, phoneId] {
    // Back always reopens the chat in Wechat mode, so a further back leads to the chat list even
    // if the chat was first entered from a story.
    OpenMsg(phoneId, EnterMode::Wechat);
    SetTitleText_phoneId(phoneId);
  });
  SetTitleText_Panel(506);
}

void WeChatView::OpenHistoryList(int phoneId) {
  BottomBar(false);
  HistoryPanel* panel = historyPanel();
  if (!panel) return;
  panel->gameObject()->SetActive(true);
  // Leads back to the contact's card, whose own back leads to the chat: history, card, chat, list.
  panel->SetData(phoneId)->SetCallback([this, phoneId] { OpenPersonDetail(phoneId); });
  SetTitleText_Panel(510);
}

void WeChatView::Back() {
  Close();
  if (auto audio = AudioManager::gi()) audio->PlayUISound("WeChat/sound_effect_OPSAT_Fish.ogg");
}

void WeChatView::SetTitleText_phoneId(int phoneId) {
  auto service = WechatService::gi();
  // Without the service the title is emptied, so the previous page's name does not stay.
  if (title) title->text(service ? service->GetUsername(phoneId, true) : std::string());
}

void WeChatView::SetTitleText_Panel(int TextId) {
  if (title) title->text(messenger::TextOf(TextId));
}

void WeChatView::OnEnabled() {
  View::OnEnabled();
  if (auto service = WechatService::gi()) service->hasEntered = true;
  if (auto store = NativeDataManager::gi()) store->SetWechatNewReport(false);
  if (BG) {
    // Read before the tweens start; later the values would be those of a half-grown background,
    // and OnDisabled restores from them.
    bgSize = BG->sizeDelta();
    bgPos = BG->anchoredPosition();
    engine::DoSizeDelta(BG.get(), {0, 0}, 0.5f);
    engine::DoAnchorPos(BG.get(), {0, 0}, 0.5f);
  }
}

void WeChatView::OnDisabled() {
  View::OnDisabled();
  if (BG) {
    // The tweens are killed first, otherwise one still inside its half second would overwrite the
    // restored size and position. The next OnEnabled then starts from the same values.
    engine::Tweens::Kill(BG.get());
    BG->sizeDelta(bgSize);
    BG->anchoredPosition(bgPos);
  }
  // Sent on leaving so that listeners recount what is still unread; WeChatTab does so while it is
  // enabled.
  Messenger::DispatchEvent(Notif::WECHAT_REDDOT);
  Messenger::DispatchEvent(Notif::ENCYCLEOPEDIA_CHECK_NEW);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::WeChatView, varel::game::View) {
  using V = varel::game::WeChatView;
  t.Field("uiTab", &V::uiTab);
  t.Field("title", &V::title);
  t.Field("btmBar", &V::btmBar);
  t.Field("btmBGL", &V::btmBGL);
  t.Field("btmBGR", &V::btmBGR);
  t.Field("holder", &V::holder);
  t.Field("BG", &V::BG);
  // The cast picks the overload of Close that takes no arguments.
  t.Method("Close", static_cast<void (varel::game::BaseView::*)()>(&varel::game::BaseView::Close));
  t.Method("Back", &V::Back);
  // The home screen opens the phone on its chat list by this name.
  t.Method("OpenMsgList", &V::OpenMsgList);
}
