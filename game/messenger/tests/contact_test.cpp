// A contact's card (names, nickname, favourability, counts) and its history: pages of ten, the order of
// complete, unfinished and locked chats, the press on a cell and the tips of locked ones.
#include <nlohmann/json.hpp>

#include "config/tables/character_tables.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/text_tables.h"
#include "account/login_name_panel.h"
#include "core/main_thread_dispatcher.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/text.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/messenger/history_panel.h"
#include "game/messenger/person_detailed.h"
#include "game/messenger/wechat_service.h"
#include "game/stages/tests/stage_test_support.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

// Runs the contact card and the history panel on small tables written in memory, with the
// services' data set by hand instead of by a login. Contact 2 has the 21 chats, contact 9 is the
// non-player character, and contact 5 has neither chats nor a description. Each test loads its
// panel's prefab, calls SetData with a contact and reads the widgets; tips are read from the
// shared popup queue.
class ContactTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    canvas = UseGameResources();
    NetworkManager::Create(true);
    WechatService::Create();
    CharacterService::Create();
    // The queue is static and LastTip reads its end, so tips from an earlier test must go.
    PopupMessageManager::needShows.clear();
    WeChatListDB::Create();
    WeChatListDB::gi()->Init(nlohmann::json{{"WeChatList", {{{"Id", 2}, {"LabelType", 1}, {"Role", "2"}},
                                                           {{"Id", 9}, {"LabelType", 1}, {"Role", "9"}},
                                                           {{"Id", 5}, {"LabelType", 1}, {"Role", "5"}}}}});
    RoleDB::Create();
    // Name, ShortName and Desc are ids into the text table below. Type 2 is what gives contact 9
    // the other panel.
    RoleDB::gi()->Init(nlohmann::json{{"Role", {{{"Id", 2}, {"Type", 1}, {"Name", 90}, {"ShortName", 90}, {"Desc", 91}},
                                               {{"Id", 9}, {"Type", 2}, {"Name", 92}, {"ShortName", 92}, {"Desc", 93}},
                                               {{"Id", 5}, {"Type", 1}, {"Name", 94}, {"ShortName", 94}}}}});
    FavorabilityExpDB::Create();
    // Each level takes 100 points, which makes a total of 130 at level 2 read as 30 of 100.
    FavorabilityExpDB::gi()->Init(nlohmann::json{{"FavorabilityExp", {{{"Id", 1}, {"Level", 1}, {"Exp", 100}},
                                                                     {{"Id", 2}, {"Level", 2}, {"Exp", 100}}}}});
    TextDB::Create();
    // 90 to 94 are the names and descriptions, 100 the chats' title, and the last three the tips
    // the tests expect. {level} is a placeholder filled in before the tip is shown.
    TextDB::gi()->Init(nlohmann::json{{"Text",
                                       {{{"Id", 90}, {"Text", "Lin"}},
                                        {{"Id", 91}, {"Text", "A painter."}},
                                        {{"Id", 92}, {"Text", "Grocer"}},
                                        {{"Id", 93}, {"Text", "Sells apples."}},
                                        {{"Id", 94}, {"Text", "Kai"}},
                                        {{"Id", 100}, {"Text", "chat"}},
                                        {{"Id", 2160}, {"Text", "needs liking {level}"}},
                                        {{"Id", 2549}, {"Text", "renamed"}},
                                        {{"Id", 2790}, {"Text", "not finished"}}}}});
    nlohmann::json rows = nlohmann::json::array();
    // Sort is 30 - i, so 301 has 29 and 321 has 9. The last two chats carry the limits: 321 one
    // with three parts, 320 one with two.
    for (int i = 1; i <= 21; ++i)  // contact 2's chats; Sort runs against the ids
      rows.push_back({{"Id", 300 + i}, {"ListId", 2}, {"Type", 1 + i % 3}, {"Title", 100}, {"Time", 0},
                      {"Sort", 30 - i}, {"Limit", i == 21 ? "x_2_5" : i == 20 ? "x_2" : ""}});
    WeChatMessageDB::Create();
    WeChatMessageDB::gi()->Init(nlohmann::json{{"WeChatMessage", rows}});
    // Unlocked: 301..305 complete, 306 unfinished; the rest locked.
    auto contact = std::make_shared<WechatService::UnLockMsg>();
    contact->phoneid = 2;
    for (int id = 301; id <= 306; ++id) {
      auto chat = std::make_shared<MsgChildren>();
      chat->id = id;
      // 306 is unlocked but not complete, which gives the history its middle state.
      chat->iscompleted = id != 306;
      contact->children.push_back(chat);
    }
    // Replaces the whole list, so contact 2 is the only one with unlocked chats.
    WechatService::gi()->unlockedMessageData->unlockedtextmessages = {contact};
  }

  template <class T>
  T* Load(const char* path) {
    // A prefab that is not found gives null instead of a crash, and the tests assert on it before
    // going on.
    auto* pref = ResourceManager::LoadByResources<engine::GameObject>(path);
    return pref ? engine::Instantiate(pref, canvas->transform())->GetComponent<T>() : nullptr;
  }

  // exp is the total over the levels and not the progress within the present one. A second call
  // for the same role replaces the first.
  void Favour(int role, int level, int exp) {
    auto info = std::make_shared<CharacterInfo>();
    info->Id(role);
    info->Favourite(level);
    info->FavouriteExp(exp);
    CharacterService::gi()->characterDatas[role] = info;
  }

  // Reads the newest tip without taking it off the queue, so an unchanged result can be an older
  // tip. An empty queue, or a first parameter that is not a string, gives an empty string.
  static std::string LastTip() {
    if (PopupMessageManager::needShows.empty()) return {};
    const auto& para = PopupMessageManager::needShows.back()->param;
    return !para.empty() && std::holds_alternative<std::string>(para.front()) ? std::get<std::string>(para.front())
                                                                                : std::string();
  }

  engine::GameObject* canvas = nullptr;
};

TEST_F(ContactTest, TheCardShowsTheCharacterItsNicknameAndItsFavour) {
  auto* card = Load<PersonDetailed>("Prefabs/UI/WeChat/panels/PersonDetailed");
  ASSERT_NE(card, nullptr);
  // 130 less the 100 of level 1 leaves 30 of level 2's 100: the bar stands at 0.3 and the text
  // reads 30/100.
  Favour(2, 2, 130);
  card->SetData(2);
  EXPECT_EQ(card->model->roleId, 2);
  EXPECT_EQ(card->userName->text(), "Lin");
  // The parent is what gets hidden, so the whole second name row goes and not just its text.
  EXPECT_FALSE(card->standardName->transform()->parent()->gameObject()->activeSelf()) << "no nickname: one name";
  EXPECT_FALSE(card->resetBtn->gameObject()->activeSelf());
  EXPECT_EQ(card->favorLv->text(), "2");
  EXPECT_FLOAT_EQ(card->slider->value(), 0.3f);
  EXPECT_EQ(card->favorInfo->text(), "<color=#ffffff>30</color>/100");
  EXPECT_EQ(card->personDetailed->text(), "A painter.");
  // Six chats are unlocked, the unfinished 306 among them, out of the 21 in the table.
  EXPECT_EQ(card->historyVal->text(), "6/21");
  EXPECT_TRUE(card->mainPanel->activeSelf());
  EXPECT_FALSE(card->npcPanel->activeSelf());

  // Written straight into the service, so the card knows nothing of it until SetData reads the
  // names again.
  WechatService::gi()->nickNameDic[2] = "Linny";
  card->SetData(2);
  EXPECT_EQ(card->userName->text(), "Linny");
  EXPECT_TRUE(card->resetBtn->gameObject()->activeSelf());
  // No answer is fed in after this call: the card goes back to the character's own name at once.
  card->ResetName();
  EXPECT_EQ(card->userName->text(), "Lin");
  EXPECT_FALSE(card->resetBtn->gameObject()->activeSelf());

  // A level the table lacks leaves an empty bar; a non-player character shows its own panel.
  Favour(5, 7, 0);
  card->SetData(5);
  EXPECT_FLOAT_EQ(card->slider->value(), 0.f);
  // Contact 9 has no CharacterInfo and no rows in the chat table, so the card must do without
  // favour and counts "0/0".
  card->SetData(9);
  EXPECT_TRUE(card->npcPanel->activeSelf());
  EXPECT_FALSE(card->favorBar->activeSelf());
  EXPECT_EQ(card->standardName_npc->text(), "Grocer");
  EXPECT_EQ(card->historyVal->text(), "0/0");
}

// The card is kept with the phone: a rename answered after the card was shut and opened again tells what the
// server said and gives the button back, but leaves the editor the player has open again as it is.
TEST_F(ContactTest, ARenameAnsweredAfterTheCardWasOpenedAgainLeavesItsEditorAndGivesTheButtonBack) {
  MainThreadDispatcher::Create(true);
  auto net = NetworkManager::gi();
  // An empty list that is present differs from none at all: with it the name passes the check
  // within the call, and the request is already out when ChangeName returns.
  ChangeNamePanel::sensitiveWords.emplace();  // the word list at hand: the check answers at once
  auto* card = Load<PersonDetailed>("Prefabs/UI/WeChat/panels/PersonDetailed");
  ASSERT_NE(card, nullptr);
  card->SetData(2);
  card->EditName();
  card->editNameField->text("Linny");
  card->ChangeName();
  // The button stays off while the request is under way; it has to come back even if the card is
  // shut meanwhile.
  EXPECT_FALSE(card->editorReturnBtn->interactable());
  int sent = 0;
  // Counts the rename requests alone, as other packets may be in the list.
  for (const auto& p : net->sentPackets) sent += p.proto == LOGIC_MSG_C2L_WECHAT_NICKNAME_RENAME;
  ASSERT_EQ(sent, 1);

  // Shutting just deactivates the card. The same object comes back, so the waiting request still
  // has a live card to answer to.
  card->gameObject()->SetActive(false);  // the phone shut
  card->gameObject()->SetActive(true);
  card->SetData(2);
  card->EditName();
  l2c_wechat_nickname_rename reply;
  reply.set_result(1);
  net->Receive(LOGIC_MSG_L2C_WECHAT_NICKNAME_RENAME, reply.SerializeAsString());
  // The answer takes effect on the next frame, so nothing is checked before this step.
  driver.Step();
  EXPECT_EQ(LastTip(), "renamed");
  EXPECT_TRUE(card->editorReturnBtn->interactable()) << "given back";
  EXPECT_TRUE(card->editorPopup->activeSelf()) << "the editor opened again stays open";
  EXPECT_EQ(card->userName->text(), "Lin") << "the card opened again is not written by the earlier request";
  // The service has the new name although the open card still shows the old one.
  EXPECT_EQ(WechatService::gi()->GetUsername(2, true), "Linny");
  card->SetData(2);
  EXPECT_EQ(card->userName->text(), "Linny") << "the next showing reads the name the server took";
  // The word list is static too; it is put back to none for the tests that follow.
  ChangeNamePanel::sensitiveWords.reset();
}

TEST_F(ContactTest, TheHistoryPagesByTenInStateOrderAndPressesActOnTheShownChat) {
  auto* history = Load<HistoryPanel>("Prefabs/UI/WeChat/panels/HistoryPanel");
  ASSERT_NE(history, nullptr);
  history->SetData(2);
  // 21 chats at ten a page make three pages. currentPage counts from 0 while the label counts from
  // 1.
  EXPECT_EQ(history->pageCount, 3);
  EXPECT_EQ(history->textPageInfo->text(), "1/3");
  std::vector<int> states;
  for (const auto& [row, state] : history->data) states.push_back(state);
  // The states rise from complete through unfinished to locked, so sorting by the number gives the
  // order shown.
  EXPECT_TRUE(std::is_sorted(states.begin(), states.end()));
  // Among the complete chats 305 has the lowest Sort, 25, against 29 for 301.
  EXPECT_EQ(history->data.front().first->Id, 305) << "complete ones by Sort: 305 sorts first";
  // Five complete chats fill the places 0 to 4, so the unfinished one comes next.
  EXPECT_EQ(history->data[5].first->Id, 306);
  ASSERT_EQ(history->grid->childCount(), 10);
  ASSERT_TRUE(history->previousBtn && history->nextBtn);
  EXPECT_FALSE(history->previousBtn->interactable()) << "no page before the first";
  EXPECT_TRUE(history->nextBtn->interactable());

  history->NextPage();
  EXPECT_TRUE(history->previousBtn->interactable());
  history->NextPage();
  EXPECT_EQ(history->currentPage, 2);
  EXPECT_FALSE(history->nextBtn->interactable()) << "no page after the last";
  history->NextPage();
  EXPECT_EQ(history->currentPage, 2) << "the last page";
  int shown = 0;
  // The third page holds one chat, 21 less 20. The other cells remain in the grid but are
  // inactive.
  for (int i = 0; i < history->grid->childCount(); ++i) shown += history->grid->GetChild(i)->gameObject()->activeSelf();
  EXPECT_EQ(shown, 1);
  engine::GameObject* cell = history->grid->GetChild(0)->gameObject();
  EXPECT_TRUE(cell->transform()->Find("BGs/BG_Locked/lock")->gameObject()->activeSelf());
  EXPECT_FALSE(cell->transform()->Find("Time")->gameObject()->activeSelf());

  // The press acts on the chat the cell shows now; locked chats tell why, a short "2" limit the general way.
  const auto& last = history->data[20].first;
  // Cell 0 on page 2 stands for place 2 * 10 + 0 = 20, which the log line names. A cell tied to
  // the page it was first filled for would log 0.
  cell->GetComponent<engine::Button>()->Press();
  EXPECT_TRUE(log.Contains("index20ID:" + std::to_string(last->Id)));
  history->PreviousPage();
  history->PreviousPage();
  // One step more than there are pages to go back, to show that it stops at 0.
  history->PreviousPage();
  EXPECT_EQ(history->currentPage, 0);
  // Back on the first page cell 5 is 306 again, and its press gives the tip for an unfinished
  // chat.
  history->grid->GetChild(5)->gameObject()->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(LastTip(), "not finished");
  // The two limited chats are found by their Limit, so the check does not depend on where the
  // sorting puts them.
  for (const auto& [row, state] : history->data) {
    if (row->Limit == "x_2_5") {
      // The third part of "x_2_5" is the level that replaces {level} in the tip.
      history->popupLimit(*row);
      EXPECT_EQ(LastTip(), "needs liking 5");
    }
    if (row->Limit == "x_2") {
      // With no third part there is no level to put in, so the tip with its bare placeholder must
      // not appear.
      history->popupLimit(*row);
      EXPECT_NE(LastTip(), "needs liking {level}");
    }
  }

  // A contact without chats has zero pages but still starts on the first, hence "1/0"; turning
  // either way must leave the page at 0.
  history->SetData(7);
  EXPECT_EQ(history->textPageInfo->text(), "1/0");
  history->NextPage();
  history->PreviousPage();
  EXPECT_EQ(history->currentPage, 0);
}

}  // namespace
}  // namespace varel::game
