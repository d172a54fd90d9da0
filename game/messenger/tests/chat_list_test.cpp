// The phone's lists and the pages that open a chat from them or from a story.
#include "config/tables/character_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/messenger/history_panel.h"
#include "game/messenger/information_panels.h"
#include "game/messenger/msg_detailed.h"
#include "game/messenger/person_detailed.h"
#include "game/messenger/msg_list_panel.h"
#include "game/messenger/tests/chat_fixture.h"
#include "game/messenger/we_chat_tab.h"
#include "game/messenger/wechat_checkout_effect.h"
#include "game/messenger/we_chat_view.h"
#include "ui/widgets/empty_duve_helper.h"

namespace varel::game {
namespace {

// Adds the contact, role and call tables that the lists need for names, and helpers to load a page
// and read its visible entries.
class ChatListTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    WeChatListDB::Create();
    // Contact 10 has no title, so its name comes through role 2 and text 76, "Lin". Contact 11 has
    // its own title, text 75, "Club", and three roles, which makes it a group.
    WeChatListDB::gi()->Init(nlohmann::json{{"WeChatList",
                                             {{{"Id", 10}, {"LabelType", 1}, {"Role", "2"}},
                                              {{"Id", 11}, {"LabelType", 2}, {"Title", 75}, {"Role", "2|3|4"}}}}});
    RoleDB::Create();
    RoleDB::gi()->Init(nlohmann::json{{"Role", {{{"Id", 2}, {"Name", 76}}}}});
    WeChatVoiceDB::Create();
    // Call 20's RoleId is a contact id, not a row of the role table: 10 leads to contact 10 and
    // from there to "Lin". Call 21 is hidden and must stay out of the list.
    WeChatVoiceDB::gi()->Init(nlohmann::json{
        {"WeChatVoice", {{{"Id", 20}, {"RoleId", 10}, {"Desc", 77}}, {{"Id", 21}, {"IsHidden", 1}}}}});
  }
  template <class T>
  T* Load(const char* path) {
    auto* pref = ResourceManager::LoadByResources<engine::GameObject>(path);
    return engine::Instantiate(pref, canvas->transform())->GetComponent<T>();
  }
  // Skips inactive children, so the result counts the entries on show and not every object the
  // scroll content still holds.
  static std::vector<engine::GameObject*> Entries(MsgListPanel* list) {
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < list->scroll->content()->childCount(); ++i)
      if (auto* go = list->scroll->content()->GetChild(i)->gameObject(); go->activeSelf()) out.push_back(go);
    return out;
  }
};

// A text within the limit stays whole. A longer one keeps one unit less than the limit and gains
// two dots: 17 letters with limit 16 become 15 letters and "..". In the emoji case the 15th unit
// is the first half of a surrogate pair, so only the 14 letters before it stay.
TEST_F(ChatListTest, PreviewsAreCutByUtf16Units) {
  const struct {
    std::string text;
    int length;
    std::string shown;
  } cases[] = {
      {std::string(16, 'a'), 16, std::string(16, 'a')},
      {std::string(17, 'a'), 16, std::string(15, 'a') + ".."},
      {std::string(15, 'b'), 14, std::string(13, 'b') + ".."},
      {"一二三四五六七八九十一二三四五六七", 16, "一二三四五六七八九十一二三四五.."},
      {std::string(14, 'c') + "😀" + "dd", 16, std::string(14, 'c') + ".."},  // the pair is not split
      {"", 16, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UIWechatItemRenderer::Cut(c.text, c.length), c.shown) << c.text;
}

// Covers the entry model without any page: its title, its preview, its new mark and its order in a
// list.
TEST_F(ChatListTest, EntriesNameTheirContactAndPreviewWhatIsDue) {
  Contact({{205, false, {}}, {206, false, {}}, {201, true, {}}});
  auto contact = service->GetUnlockedMsg(10);
  contact->hasUnCompleted = true;
  WechatItemModel entry(*contact);
  EXPECT_EQ(entry.title, "Lin");
  EXPECT_TRUE(entry.isNew);
  EXPECT_EQ(entry.text, "");  // 206, the latest automatic chat, has no title

  // Leaves chat 205 saved at action 2. The saved chat then takes over the preview, so the entry
  // shows 205's title, text 73, in place of 206's empty one.
  MsgDetailedModel(10, 0).SaveUnFinished(205, 2, {}, {});
  EXPECT_EQ(WechatItemModel::CheckTmpSave(10), 205);
  EXPECT_EQ(WechatItemModel(*contact).text, "topic");
  // children[0] is 205, the first record filed above. Once it is completed the save no longer
  // counts, and CheckTmpSave answers -1 and logs the reason.
  contact->children[0]->iscompleted = true;  // the server completed the saved chat
  EXPECT_EQ(WechatItemModel::CheckTmpSave(10), -1);
  EXPECT_TRUE(log.Contains("本地缓存记录205已经被自动完成"));

  WechatService::VoiceCallItemServerData call;
  call.id = 20;
  WechatItemModel voice(call);
  EXPECT_EQ(voice.title, "Lin");
  EXPECT_EQ(voice.text, "a call about the festival");
  EXPECT_TRUE(voice.isNew);

  // Builds an entry from the three values the order depends on; state 0 makes a call new and state
  // 2 does not.
  auto item = [](bool isNew, int64_t time, int id) {
    WechatService::VoiceCallItemServerData c;
    c.id = id, c.state = isNew ? 0 : 2, c.timestamp = static_cast<uint32_t>(time);
    return WechatItemModel(c);
  };
  // Newness outranks time: the new entry goes first although its time, 9, is later than 1. Among
  // entries of equal newness the smaller time goes first, even with the larger id.
  EXPECT_TRUE(WechatItemModel::Less(item(true, 9, 1), item(false, 1, 2)));
  EXPECT_TRUE(WechatItemModel::Less(item(false, 1, 5), item(false, 2, 1)));
  EXPECT_FALSE(WechatItemModel::Less(item(false, 1, 5), item(false, 1, 5)));  // irreflexive
  // Equal entries compare as 1 and not 0, so a caller cannot use CompareTo to test for equality.
  // Less still has to be false for them, because std::sort requires a strict order.
  EXPECT_EQ(item(false, 1, 5).CompareTo(item(false, 1, 5)), 1);
}

// Takes one list panel through chats, calls, chats again and an empty list, then presses an entry.
// SetData(0) shows chats and SetData(1) shows calls.
TEST_F(ChatListTest, TheListsShowEntriesAndKeepTheirPlacePerKind) {
  Contact({{206, false, {}}});
  service->GetUnlockedMsg(10)->hasUnCompleted = true;
  auto group = std::make_shared<WechatService::UnLockMsg>();
  group->phoneid = 11;
  group->timestamp = 5;
  service->unlockedMessageData->unlockedtextmessages.push_back(group);
  for (int id : {20, 21}) {
    auto call = std::make_shared<WechatService::VoiceCallItemServerData>();
    call->id = id;
    service->unlockedMessageData->unlockedvoicecalls.push_back(call);
  }
  auto* list = Load<MsgListPanel>("Prefabs/UI/WeChat/panels/MsgList");
  list->SetData(0);
  auto entries = Entries(list);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->name(), "10");  // something unfinished first
  auto* groupEntry = entries[1]->GetComponent<UIWechatItemRenderer>();
  EXPECT_EQ(groupEntry->msgTitle->text(), "Club");
  EXPECT_FALSE(groupEntry->imgNew->activeSelf());
  // The portrait frame has one layout per number of faces. Contact 11 has the three roles "2|3|4",
  // so the group background and the third mask are on, while the single portrait and the fourth
  // mask are off.
  auto* frame = groupEntry->transMaskImg.get();
  EXPECT_FALSE(frame->Find("ImgFull")->gameObject()->activeSelf());
  EXPECT_TRUE(frame->Find("GroupBG")->gameObject()->activeSelf());
  EXPECT_TRUE(frame->Find("MaskItem3/Image")->gameObject()->activeSelf());
  EXPECT_FALSE(frame->Find("MaskItem4/Image")->gameObject()->activeSelf());
  // Entries are 208 high with 13 between them, so two need 2 * 208 + 13 = 429.
  EXPECT_FLOAT_EQ(list->scroll->content()->sizeDelta().y, 2 * 208 + 13);
  EXPECT_FALSE(list->duve->gameObject()->activeSelf());

  // Scrolls the chat list before switching to the calls. Coming back must restore 120, so the
  // panel has to remember a position for each kind.
  list->scroll->content()->anchoredPosition({0, 120});
  list->SetData(1);
  entries = Entries(list);
  ASSERT_EQ(entries.size(), 1u);  // the hidden call is not listed
  EXPECT_TRUE(entries[0]->GetComponent<UIWechatItemRenderer>()->btnVoice->gameObject()->activeSelf());
  list->SetData(0);
  EXPECT_FLOAT_EQ(list->scroll->content()->anchoredPosition().y, 120);

  service->unlockedMessageData->unlockedvoicecalls.clear();
  list->SetData(1);
  EXPECT_TRUE(Entries(list).empty());
  EXPECT_TRUE(list->duve->gameObject()->activeSelf());
  // The same sum for no entries, 0 * 208 + (0 - 1) * 13, gives -13; the height is not clamped at
  // zero.
  EXPECT_FLOAT_EQ(list->scroll->content()->sizeDelta().y, -13);

  Messenger::DispatchEvent(Notif::WECHAT_ITEM_PRESSED, static_cast<int>(WechatItem::Voice), 20);
  ASSERT_TRUE(WeChatManager::gi());
  // The press reached the call check (this call has no row, so nothing opens).
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "voice call 20 has no call row"));
  // The list hides on the press itself, whether or not a call opens after it.
  EXPECT_FALSE(list->gameObject()->activeSelf());
}

TEST_F(ChatListTest, ACallsButtonPlacesTheCallAsATapOnItsEntryDoes) {
  auto call = std::make_shared<WechatService::VoiceCallItemServerData>();
  call->id = 20;
  service->unlockedMessageData->unlockedvoicecalls.push_back(call);
  std::vector<std::pair<int, int>> pressed;
  // Listens to the event itself, so the test sees the exact kind and id the button sends without
  // opening a phone.
  Messenger::AddEventListener(Notif::WECHAT_ITEM_PRESSED, CallBack<int, int>([&](int kind, int id) {
                                pressed.emplace_back(kind, id);
                              }));
  auto* list = Load<MsgListPanel>("Prefabs/UI/WeChat/panels/MsgList");
  list->SetData(1);
  auto entries = Entries(list);
  ASSERT_EQ(entries.size(), 1u);
  entries[0]->GetComponent<UIWechatItemRenderer>()->btnVoice->Press();
  EXPECT_EQ(pressed, (std::vector<std::pair<int, int>>{{static_cast<int>(WechatItem::Voice), 20}}));
}

// Follows one chat panel through both ways in: from the list, where back returns to the list, and
// from a story, where back closes the phone.
TEST_F(ChatListTest, ThePhoneOpensAChatFromItsListOrFromAStory) {
  Contact({{201, true, {1}}});
  auto* phone = Load<WeChatView>("Prefabs/UI/MVCUI/WeChatView");
  // The phone is opened by a direct call here; the title is text 501, and the list panel is placed
  // under the phone's holder.
  phone->OpenMsgList();
  EXPECT_TRUE(service->hasEntered);
  EXPECT_EQ(phone->title->text(), "Phone");
  EXPECT_TRUE(phone->btmBar->activeSelf());
  MsgListPanel* list = phone->listPanel();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->transform()->parent(), phone->holder.get());
  // Sends what a tap on contact 10's entry sends. The phone answers by showing the chat, hiding
  // the list and the bottom bar, and putting the contact's name in the title.
  Messenger::DispatchEvent(Notif::WECHAT_ITEM_PRESSED, static_cast<int>(WechatItem::Message), 10);
  MsgDetailed* chat = phone->msgDetailed();
  ASSERT_TRUE(chat);
  EXPECT_TRUE(chat->gameObject()->activeSelf());
  EXPECT_FALSE(list->gameObject()->activeSelf());
  EXPECT_FALSE(phone->btmBar->activeSelf());
  EXPECT_EQ(phone->title->text(), "Lin");
  chat->BackOnClick();  // back to the chat list with the bottom bar
  EXPECT_TRUE(list->gameObject()->activeSelf());
  EXPECT_TRUE(phone->btmBar->activeSelf());

  std::vector<std::string> closed;
  CallBack<engine::GameObject*> heard([&](engine::GameObject* go) { closed.push_back(go->name()); });
  phone->allCloseHandler += heard;
  // Takes a record id and not a contact id; the model finds contact 10 through the ListId of
  // record 201. In story mode the title stays "Phone" although the contact is the same.
  phone->OpenMsg(201, WeChatManager::EnterMode::Story);
  EXPECT_FALSE(phone->btmBar->activeSelf());
  EXPECT_EQ(phone->title->text(), "Phone");
  EXPECT_EQ(chat->model->currentPhoneId, 10);
  chat->transform()->Find("Back")->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(closed.size(), 1u);  // a story's chat closes the whole phone
}

// The home screen opens the phone by the list's name, as a message to the screen's object.
TEST_F(ChatListTest, ThePhoneOpensOnItsChatListByName) {
  Contact({{201, true, {1}}});
  auto* phone = Load<WeChatView>("Prefabs/UI/MVCUI/WeChatView");
  // The method is found by its name at run time, so renaming OpenMsgList would still compile and
  // fail only here.
  EXPECT_TRUE(phone->gameObject()->SendMessage("OpenMsgList", {}, true));
  MsgListPanel* list = phone->listPanel();
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->gameObject()->activeSelf());
  EXPECT_EQ(list->data.size(), 1u);
}

// Each page's back names its target: an article its own account's list, the card its contact's chat, the
// history the card; the list pages hide the card and the article pages.
TEST_F(ChatListTest, ThePhonesPagesGoBackWhereEachOneNames) {
  WeChatOfficialAccountsDB::Create();
  // Article 5 belongs to list 11, which is how its page gets the title "Club" and how its back
  // button knows which account to show.
  WeChatOfficialAccountsDB::gi()->Init(nlohmann::json{{"WeChatOfficialAccounts",
                                                       {{{"Id", 5}, {"ListId", 11}, {"StoryFile", "oa_short"}}}}});
  auto account = std::make_shared<WechatService::OfficialArticleServerData>();
  account->phoneid = 11;
  auto article = std::make_shared<WechatService::OffcialArticleChilren>();
  article->Id = 5;
  account->children = {article};
  service->unlockedMessageData->unlockedgzh = {account};
  Contact({{201, true, {1}}});
  auto* phone = Load<WeChatView>("Prefabs/UI/MVCUI/WeChatView");
  // Presses the button by its place in the prefab: every panel passed in needs a child named
  // "Back" with a Button on it.
  auto back = [](engine::Component* panel) { panel->transform()->Find("Back")->GetComponent<engine::Button>()->Press(); };

  // Opens the article directly, without passing through the account's list. Back must therefore
  // work out its target from the article and cannot rely on the page shown before.
  phone->OpenOA(5, WeChatManager::EnterMode::Wechat);
  InformationDetailedPanel* page = phone->infoDetailedPanel();
  ASSERT_TRUE(page && page->gameObject()->activeSelf());
  EXPECT_EQ(phone->title->text(), "Club") << "the name of the article's own account";
  back(page);
  EXPECT_FALSE(page->gameObject()->activeSelf());
  InformationPanel* list = phone->informationPanel();
  ASSERT_TRUE(list && list->gameObject()->activeSelf());
  // The list holds the service's own account object, not a copy.
  EXPECT_EQ(list->model, account);

  phone->OpenPersonDetail(10);
  PersonDetailed* card = phone->personDetailed();
  ASSERT_TRUE(card);
  // Opening the chat list has to hide pages opened over it earlier; both the card and the
  // account's list are checked.
  phone->OpenMsgList();
  EXPECT_FALSE(card->gameObject()->activeSelf());
  EXPECT_FALSE(list->gameObject()->activeSelf());

  // The card pointer from the first opening is used again, so the phone must show the same panel a
  // second time and not build another.
  phone->OpenPersonDetail(10);
  card->btnHistory->Press();
  EXPECT_FALSE(card->gameObject()->activeSelf());
  HistoryPanel* history = phone->historyPanel();
  ASSERT_TRUE(history && history->gameObject()->activeSelf());
  EXPECT_FALSE(phone->btmBar->activeSelf());
  back(history);
  EXPECT_TRUE(card->gameObject()->activeSelf()) << "the history goes back to the card";
  // The second step back reaches the chat though no chat was opened before in this test: the card
  // itself names contact 10.
  back(card);
  ASSERT_TRUE(phone->msgDetailed()->gameObject()->activeSelf()) << "the card goes back to the chat";
  EXPECT_EQ(phone->msgDetailed()->model->currentPhoneId, 10);
  EXPECT_EQ(phone->title->text(), "Lin");
}

TEST_F(ChatListTest, TheTabsSwitchListsAndMarkWhatIsNew) {
  auto* phone = Load<WeChatView>("Prefabs/UI/MVCUI/WeChatView");
  WeChatTab* tabs = phone->uiTab.get();
  ASSERT_TRUE(tabs);
  phone->OpenMsgList();
  MsgListPanel* list = phone->listPanel();
  // A tab shows that it is current through its "Select" child; the "New" child is separate and is
  // checked further down.
  auto marked = [&](engine::Button* tab) { return tab->transform()->Find("Select")->gameObject()->activeSelf(); };
  EXPECT_TRUE(marked(tabs->btnMsg.get()));
  EXPECT_FALSE(marked(tabs->btnVoice.get()));
  tabs->btnMsg->Press();  // already current: nothing reopens
  EXPECT_EQ(list->panelType, MsgListPanel::PanelType::Msg);
  tabs->btnVoice->Press();
  EXPECT_EQ(list->panelType, MsgListPanel::PanelType::Voice);
  EXPECT_EQ(tabs->currentTab, 1);
  EXPECT_FALSE(marked(tabs->btnMsg.get()));
  EXPECT_TRUE(marked(tabs->btnVoice.get()));
  // Sets the panel's kind back by hand as a marker. Had the second press on the calls tab reopened
  // the list, the kind would be Voice again; it stays Msg because currentTab is already 1.
  list->panelType = MsgListPanel::PanelType::Msg;
  tabs->btnVoice->Press();
  EXPECT_EQ(list->panelType, MsgListPanel::PanelType::Msg);  // the calls tab was current
  tabs->btnMsg->Press();
  EXPECT_EQ(tabs->currentTab, 0);

  // All four combinations, so neither mark can follow the other's state.
  const struct {
    bool chat, call;
  } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& c : cases) {
    // Record 206 is completed exactly when no chat should be marked. Contact replaces the records
    // on each round, and the calls are cleared, so no case inherits from the one before.
    Contact({{206, !c.chat, {}}});
    service->unlockedMessageData->unlockedvoicecalls.clear();
    if (c.call) {
      auto call = std::make_shared<WechatService::VoiceCallItemServerData>();
      call->id = 20;
      service->unlockedMessageData->unlockedvoicecalls.push_back(call);
    }
    // The marks are refreshed by this check, so it has to come after the data has changed.
    service->CheckRedDot();
    EXPECT_EQ(tabs->btnMsg->transform()->Find("New")->gameObject()->activeSelf(), c.chat) << c.chat << c.call;
    EXPECT_EQ(tabs->btnVoice->transform()->Find("New")->gameObject()->activeSelf(), c.call) << c.chat << c.call;
  }
}

// Builds the effect by hand from four bare objects, so the timing can be tested without a prefab.
// The steps add up: the checks fall at 0, 0.45, 1.5 and 2.1 seconds.
TEST_F(ChatListTest, TheFlowAndSparksRunEachSideOnTheScaledClock) {
  auto* root = engine::GameObject::Create("Effect");
  auto* effect = root->AddComponent<WechatCheckoutEffect>();
  engine::GameObject* parts[4];
  const char* names[] = {"LeftFlow", "LeftSparks", "RightFlow", "RightSparks"};
  for (int i = 0; i < 4; ++i) {
    parts[i] = engine::GameObject::Create(names[i]);
    parts[i]->transform()->SetParent(root->transform(), false);
    // Everything starts inactive, so an active part later proves that the effect switched it on.
    parts[i]->SetActive(false);
  }
  effect->goLeftFlow = parts[0], effect->goLeftSparks = parts[1];
  effect->goRightFlow = parts[2], effect->goRightSparks = parts[3];
  EXPECT_FALSE(effect->IsRunning());
  // The flows start at once on both sides; the sparks wait and are on by 0.45 seconds.
  effect->PlayEffect();
  EXPECT_TRUE(parts[0]->activeSelf() && parts[2]->activeSelf());
  EXPECT_FALSE(parts[1]->activeSelf());
  driver.StepSeconds(0.45f);
  EXPECT_TRUE(parts[1]->activeSelf() && parts[3]->activeSelf());
  driver.StepSeconds(1.05f);  // the rise is over: back at the start height
  EXPECT_FLOAT_EQ(parts[1]->transform()->localPosition().y, 20);
  // At 1.5 seconds the sparks' rise is over but the effect still runs. It ends by 2.1 seconds,
  // when all four parts are off again.
  EXPECT_TRUE(effect->IsRunning());
  driver.StepSeconds(0.6f);
  for (auto* part : parts) EXPECT_FALSE(part->activeSelf()) << part->name();
  EXPECT_FALSE(effect->IsRunning());
}

}  // namespace
}  // namespace varel::game
