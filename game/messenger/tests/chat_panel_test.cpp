// The chat panel from its template: the input bar's states and items, the recycled bubble views, and a chat
// played from its script with replies, a reward popup, its end report, the next topic and the resume.
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/messenger/msg_detailed.h"
#include "game/messenger/tests/chat_fixture.h"
#include "game/messenger/wechat_detailed_btm.h"
#include "game/messenger/wechat_scroll.h"
#include "game/story/graph/story_types.h"
#include "proto/logic.pb.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using State = MsgDetailed::PanelState;
using Bar = WechatDetailedBtm::BtmPanelState;

// Loads the chat panel's prefab under the canvas from ChatTest before a test runs, then drives it
// by direct calls on the panel and its input bar. The fixture holds plain pointers: the objects
// belong to the canvas's tree. A scripted test goes from Contact, which sets the unlocked chats,
// to SetData, then Play, then a pick on the bar, and reads the outcome from the panel's state, its
// model and the held frames.
class ChatPanelTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    // The popup queue is static, so tips left by an earlier test would still be in it when a test
    // searches for its own.
    PopupMessageManager::needShows.clear();
    panel = Open();
    bar = panel->btmControl.get();
  }
  // Makes a new panel at each call. The resume test calls it a second time to get a panel that has
  // nothing but the saved data to build from.
  MsgDetailed* Open() {
    auto* pref = ResourceManager::LoadByResources<engine::GameObject>("Prefabs/UI/WeChat/panels/MsgDetailed");
    return engine::Instantiate(pref, canvas->transform())->GetComponent<MsgDetailed>();
  }
  // Gives null when the path is not found. The tests use the result at once, so a path must match
  // the prefab's hierarchy.
  static engine::GameObject* Child(engine::GameObject* of, const char* path) {
    engine::Transform* t = of->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  // List items stay under the content when they are not needed and are merely inactive, so
  // childCount would count too many. An index into the result is a position among the shown items.
  static std::vector<engine::GameObject*> ShownItems(engine::ScrollRect* list) {
    std::vector<engine::GameObject*> items;
    for (int i = 0; i < list->content()->childCount(); ++i)
      if (auto* go = list->content()->GetChild(i)->gameObject(); go->activeSelf()) items.push_back(go);
    return items;
  }
  // Steps frames until the panel is no longer talking.
  void Play() {
    // Stops at a reply as well as at the end of the chat. A failed ASSERT leaves just this helper,
    // not the test that called it, so callers check the state they expect afterwards.
    ASSERT_TRUE(driver.StepUntil([&] { return panel->currentState != State::Talking; }, 200));
  }
  static c2l_wechat_msg_upd LastReport() {
    c2l_wechat_msg_upd sent;
    sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_WECHAT_MSG_UPD));
    return sent;
  }

  MsgDetailed* panel = nullptr;
  WechatDetailedBtm* bar = nullptr;
};

TEST_F(ChatPanelTest, TheBarOffersTopicsAndRepliesAndReportsThePick) {
  MsgDetailedTopicModel topics;
  // The type is written through back(), which relies on SetTopic putting the new topic last. The
  // ids 1, 2, 3 get the types 1, 2, 4.
  for (auto [id, type] : {std::pair{1, 1}, {2, 2}, {3, 4}}) {
    topics.SetTopic(id);
    topics.topicList.back().type = type;
  }
  int picked = 0;
  // The waiting state and the topics are both in place before OpenPanel, which picks the list to
  // open by the bar's state.
  bar->SetToWaitTopic([] {});
  bar->SetTopic(topics, [&](int id) { picked = id; });
  EXPECT_TRUE(Child(bar->chat->gameObject(), "TxtHint")->activeSelf());
  bar->OpenPanel();
  EXPECT_TRUE(bar->topics->gameObject()->activeSelf());
  EXPECT_FALSE(bar->staticpart->activeSelf());
  auto items = ShownItems(bar->topics.get());
  ASSERT_EQ(items.size(), 3u);
  // Expected looks in topic order: type 1 has the yellow background, type 2 the blue one, and type
  // 4 neither, with the yellow text colour.
  const struct {
    bool yellow, blue;
    engine::Color text;
  } looks[] = {{true, false, bar->mYellow}, {false, true, bar->mBlue}, {false, false, bar->mYellow}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Child(items[i], "BG_Yellow")->activeSelf(), looks[i].yellow) << i;
    EXPECT_EQ(Child(items[i], "BG_Blue")->activeSelf(), looks[i].blue) << i;
    EXPECT_FALSE(Child(items[i], "BG_Purple")->activeSelf()) << i;
    EXPECT_EQ(Child(items[i], "Text")->GetComponent<engine::Text>()->color(), looks[i].text) << i;
  }
  EXPECT_EQ(Child(items[1], "Text")->GetComponent<engine::Outline>()->effectColor(), bar->oBlue);
  // The second item carries topic id 2. The pick hands over the id, clears the bar's state and
  // shuts the list.
  items[1]->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(picked, 2);
  EXPECT_EQ(bar->currentState, Bar::None);
  EXPECT_FALSE(bar->topics->gameObject()->activeSelf());

  // Builds one reply for each state given. {0, -1} makes id 10 with "r0" and "full 0", and id 11
  // with "r1", "full 1" and the reason "locked 1"; a state of zero or more gets an empty reason.
  auto replies = [](std::vector<int> states) {
    MsgDetailedChoiceModel m;
    for (size_t i = 0; i < states.size(); ++i)
      m.choiceList.emplace_back(static_cast<int>(10 + i), states[i], "r" + std::to_string(i), "full " + std::to_string(i),
                                states[i] < 0 ? "locked " + std::to_string(i) : "");
    return m;
  };
  // Starts at -1 because 0 is a valid pick.
  int sent = -1;
  // Three replies first, so that the two set next leave an item over from the longer list.
  bar->SetChoices(replies({0, 0, 0}), [&](int i) { sent = i; });
  bar->SetChoices(replies({0, -1}), [&](int i) { sent = i; });
  bar->SetToWaitChoice([] {});
  bar->OpenPanel();
  items = ShownItems(bar->choices.get());
  ASSERT_EQ(items.size(), 2u);  // the third item is hidden
  EXPECT_FALSE(Child(items[0], "lock")->activeSelf());
  EXPECT_TRUE(Child(items[1], "lock")->activeSelf());
  // A press on a locked reply shows its reason as a tip and drafts nothing: the send row stays
  // hidden.
  items[1]->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(TakeLastTip(), "locked 1");
  EXPECT_FALSE(bar->sendchat->gameObject()->activeSelf());

  // State 1 is a reply that may be picked but still wears its lock until the unlock animation has
  // run.
  bar->SetChoices(replies({0, 1}), [&](int i) { sent = i; });
  items = ShownItems(bar->choices.get());
  EXPECT_TRUE(items[1]->GetComponent<engine::Button>() && Child(items[1], "lock")->activeSelf());
  // The lock's first child is the part that moves; its x is read after 1.2 seconds, when the
  // animation has reached its end at -30.
  auto* shackle = Child(items[1], "lock")->transform()->GetChild(0)->gameObject()->rectTransform();
  bar->TryPlayLockAnimation();
  driver.StepSeconds(1.2f);
  EXPECT_FLOAT_EQ(shackle->anchoredPosition().x, -30);
  // Two presses before Send: the later one decides the draft, so the bar shows "full 0".
  items[1]->GetComponent<engine::Button>()->onClick.Invoke();
  items[0]->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(bar->waitText->text(), "full 0");
  EXPECT_TRUE(bar->sendchat->gameObject()->activeSelf());
  EXPECT_FALSE(bar->chat->gameObject()->activeSelf());
  // Send passes on the reply's index, 0, and not its id, 10.
  bar->Send();
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(bar->currentState, Bar::None);

  bar->OpenPanel();  // inactive: nothing opens
  EXPECT_FALSE(bar->choices->gameObject()->activeSelf());
  EXPECT_FALSE(bar->topics->gameObject()->activeSelf());
}

TEST_F(ChatPanelTest, TwentyViewsShowTheLastRowsAndRecycleOneAtATime) {
  WechatScroll* scroll = panel->scroll.get();
  ASSERT_EQ(scroll->content()->childCount(), WechatScroll::itemCount);
  MsgDetailedModel rows(0, 2);
  for (int i = 0; i < 5; ++i) rows.AddData(std::make_shared<MsgDetailedItemModel>("row", 2, i, false));
  scroll->BindModel(&rows);
  scroll->ScrollToButtom();
  EXPECT_EQ(scroll->firstIndex, 0);
  EXPECT_FLOAT_EQ(scroll->disToTop, 0);
  for (int i = 0; i < 20; ++i) {
    auto* view = scroll->Item(i);
    // Five rows sit at the bottom of the 20 views: view 15 shows row 0 and view 19 row 4. Views 0
    // to 14 ask for rows -15 to -1 and are hidden by their alpha.
    EXPECT_EQ(view->model, rows.GetAItemModel(i - 15)) << i;
    EXPECT_EQ(view->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), i < 15 ? 0.f : 1.f) << i;
  }
  EXPECT_FALSE(scroll->ScrollUp());  // 20 rows or fewer never recycle

  for (int i = 5; i < 25; ++i) rows.AddData(std::make_shared<MsgDetailedItemModel>(i % 2 ? "x" : std::string(40, 'y'), 1, i, false));
  scroll->ScrollToButtom();
  // 25 rows less 20 views leaves row 5 as the first one shown.
  EXPECT_EQ(scroll->firstIndex, 5);
  float above = 0;
  // Rows 0 to 4 have no view now. Their summed heights become disToTop, and the layout's top
  // padding keeps their space.
  for (int i = 0; i < 5; ++i) above += rows.displayList[i]->widgetHeight;
  EXPECT_FLOAT_EQ(scroll->disToTop, above);
  // The padding is a whole number, so it holds the truncated sum while disToTop keeps the
  // fraction.
  EXPECT_EQ(scroll->vgroup()->padding().top, static_cast<int>(above));
  rows.AddData(std::make_shared<MsgDetailedItemModel>("new", 2, 25, false));
  // Taken before the scroll, because Item counts by the present order and this view is about to
  // change places.
  auto* first = scroll->Item(0);
  // The top view moves to the bottom and takes row 25, so the window goes from rows 5..24 to
  // 6..25.
  scroll->ScrollOneItemAtBtm();
  EXPECT_EQ(scroll->firstIndex, 6);
  EXPECT_EQ(scroll->Item(19), first);
  EXPECT_EQ(first->model, rows.displayList[25]);
  // The reverse step: the same view returns to the top and is given row 5 again.
  scroll->ScrollDown();
  EXPECT_EQ(scroll->firstIndex, 5);
  EXPECT_EQ(scroll->Item(0), first);
  EXPECT_EQ(first->model, rows.displayList[5]);
  scroll->ScrollToIndex(2);
  EXPECT_EQ(scroll->Item(0)->model, rows.displayList[2]);
  // Row 2 is brought to the top edge: the content is moved by exactly the height of the rows above
  // it.
  EXPECT_FLOAT_EQ(scroll->content()->anchoredPosition().y, scroll->disToTop);
  // rows lives on the test's stack and the panel outlives it, so the scroll has to let go of it
  // first.
  scroll->BindModel(nullptr);
}

TEST_F(ChatPanelTest, ABubbleTypesOnceThenShowsItsText) {
  auto* view = panel->scroll->Item(0);
  // Side 1 is shown by the queen object and side 2 by the master object. The last argument asks
  // for the typing animation.
  auto row = std::make_shared<MsgDetailedItemModel>("你好", 1, 1, true);
  view->SetData(row);
  EXPECT_TRUE(view->queen->activeSelf());
  EXPECT_FALSE(view->master->activeSelf());
  auto* text = Child(view->queen.get(), "Msg/Text")->GetComponent<engine::Text>();
  // Right after SetData the typing has just begun, so the full text must not be there yet.
  EXPECT_NE(text->text(), "你好");
  driver.StepSeconds(1.3f);
  EXPECT_EQ(text->text(), "你好");
  // The mark is kept on the row and not on the view, since views are handed from row to row.
  EXPECT_TRUE(row->animationPlayed);
  EXPECT_FLOAT_EQ(view->rect()->sizeDelta().y, row->widgetHeight);
  // The same view takes a row of the other side. Without the animation flag its text is complete
  // at once, with no frame stepped.
  view->SetData(std::make_shared<MsgDetailedItemModel>("他", 2, 1, false));
  EXPECT_TRUE(view->master->activeSelf());
  EXPECT_EQ(Child(view->master.get(), "Msg/Text")->GetComponent<engine::Text>()->text(), "他");
}

TEST_F(ChatPanelTest, AnAutomaticChatPlaysToItsReportThenTheDirectTopicIsOffered) {
  // 201 is complete with choice 1 on record. Of the two open chats 206 starts by itself although
  // 205 comes first in the list; 205 waits to be offered as a topic.
  Contact({{201, true, {1}}, {205, false, {}}, {206, false, {}}});
  panel->SetData(10, 0);
  EXPECT_EQ(panel->currentMsgId, 206);
  EXPECT_TRUE(panel->scroll->EnableScrollHistory == false);  // one completed chat: shown already
  Play();
  ASSERT_EQ(panel->currentState, State::WaitingChoice);
  EXPECT_EQ(bar->currentState, Bar::Choice);
  bar->MakeChoice(0);
  bar->Send();
  Play();  // the event: its last picture, the liking popup; the narration is skipped
  ASSERT_EQ(panel->currentState, State::WaitingChoice);
  bool liking = false;
  // The queue may hold other popups too, so it is searched by type. The one wanted names role 2
  // and the value 15.
  for (const auto& tip : PopupMessageManager::needShows)
    if (tip->type == PanelType::LikingValue) liking = *tip->Get<int>(0) == 2 && *tip->Get<int>(1) == 15;
  EXPECT_TRUE(liking);
  EXPECT_TRUE(log.Contains("Reward \"9\" skipped"));
  ASSERT_EQ(bar->choiceM.choiceList.size(), 2u);
  // The second reply is locked here, so the chat goes on with index 0.
  EXPECT_EQ(bar->choiceM.choiceList[1].state, -1);
  bar->MakeChoice(0);
  bar->Send();
  Play();
  EXPECT_EQ(panel->currentState, State::Idle);

  auto report = LastReport();
  EXPECT_EQ(report.id(), 206);
  // Both picks were index 0, yet the report carries 3 and 6: it does not send the positions in the
  // list.
  EXPECT_EQ(std::vector<int>(report.choices().begin(), report.choices().end()), (std::vector<int>{3, 6}));
  EXPECT_EQ(std::vector<int>(report.nodes().begin(), report.nodes().end()), (std::vector<int>{301, 302, 303}));
  // The history holds both chats, each closed by a line row: four rows for 201, then seven for
  // 206. The reply sent in 201 is rebuilt from its recorded choice.
  EXPECT_EQ(Rows(*panel->model),
            (std::vector<RowView>{{kDate, 0, "Mon09:00"}, {kMaster, 2, "早上好"}, {kQueen, 1, "下次再聊"}, {kLine, 0, ""},
                                  {kDate, 0, "Mon09:00"}, {kMaster, 2, "早上好"}, {kQueen, 1, "给我看看"},
                                  {kMaster, 2, ""}, {kQueen, 1, "好的"}, {kMaster, 2, "那就这样"}, {kLine, 0, ""}}));
  EXPECT_EQ(bar->currentState, Bar::Topic);
  // With 201 and 206 complete, 205 is the one topic left.
  ASSERT_EQ(bar->topicM.topicList.size(), 1u);
  EXPECT_EQ(bar->topicM.topicList[0].msgId, 205);
  bar->MakeTopic(205);
  EXPECT_EQ(panel->currentMsgId, 205);
}

TEST_F(ChatPanelTest, AChatLeftInTheMiddleResumes) {
  Contact({{206, false, {}}});
  panel->SetData(10, 0);
  Play();
  ASSERT_EQ(panel->currentState, State::WaitingChoice);
  // Deactivating the panel is what writes the save, so the store is read after it.
  panel->gameObject()->SetActive(false);
  auto store = NativeDataManager::gi();
  // The key ends in the contact's id. Action 2 is the choice still waiting, hence the empty
  // choices.
  EXPECT_EQ(store->GetString("WECHATDATA_10", ""), R"({"msgid":206,"lastActionId":2,"choices":[],"nodes":[301,302]})");

  panel->gameObject()->SetActive(true);
  const int rows = panel->model->displayCount();
  panel->SetData(10, 0);  // the same contact and mode: on at once, no second date row
  driver.Step();
  EXPECT_EQ(panel->currentState, State::WaitingChoice);
  EXPECT_EQ(panel->model->displayCount(), rows);
  // Resuming runs the waiting action again, which appends its node 302 a second time.
  EXPECT_EQ(panel->nodes, (std::vector<int>{301, 302, 302}));  // the choice's mark again

  auto* other = Open();  // a new panel: rebuilt from the save without typing
  other->SetData(10, 0);
  EXPECT_EQ(Rows(*other->model), (std::vector<RowView>{{kDate, 0, "Mon09:00"}, {kMaster, 2, "早上好"}}));
  EXPECT_TRUE(other->model->displayList[1]->animationPlayed);
  EXPECT_EQ(other->currentAction->actionID, 2);
  // No frame has been stepped for this panel, so it has not yet moved on from Talking to the
  // choice.
  EXPECT_EQ(other->currentState, State::Talking);
  panel->gameObject()->SetActive(false);
  other->gameObject()->SetActive(false);
}

TEST_F(ChatPanelTest, AReplyPastTheRepliesEndsTheChat) {
  Contact({{206, false, {}}});
  panel->SetData(10, 0);
  Play();
  ASSERT_EQ(panel->currentState, State::WaitingChoice);
  // Calls the panel directly, since the bar offers just the replies that exist. The chat still
  // closes in the normal way, with its line row, report and completed mark, so a bad index cannot
  // leave it open.
  panel->HandleChoice(7);
  Play();
  EXPECT_EQ(panel->currentState, State::Idle);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "reply 7 is past the replies"));
  EXPECT_EQ(panel->model->displayList.back()->type, kLine);
  EXPECT_EQ(LastReport().id(), 206);
  EXPECT_TRUE(service->CheckMsgIsComplete(10, 206));
}

TEST_F(ChatPanelTest, StoryModeAndChatsThatCannotPlay) {
  Contact({{205, false, {}}});
  // In mode 1 the first argument is a chat's id; in mode 0 it is a contact's.
  panel->SetData(205, 1);  // a direct topic: offered alone
  EXPECT_EQ(bar->currentState, Bar::Topic);
  ASSERT_EQ(bar->topicM.topicList.size(), 1u);
  EXPECT_FALSE(panel->personBtn->activeSelf());
  // Kept to compare addresses: the repeated call must leave the same model in place.
  const MsgDetailedModel* built = panel->model.get();
  panel->SetData(205, 1);  // the same id and mode as the last call, though the model's contact is 10
  EXPECT_EQ(panel->model.get(), built);

  // Counted beforehand, because what matters is that the chat that cannot play adds no report.
  const int reports = varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_MSG_UPD);
  Contact({{204, false, {}}});
  panel->SetData(10, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "204 cannot be played"));
  EXPECT_EQ(panel->currentState, State::Idle);
  EXPECT_EQ(bar->currentState, Bar::None);
  // Gives a delayed report time to show up before the count is compared.
  driver.StepSeconds(2);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_MSG_UPD), reports);
  EXPECT_TRUE(panel->personBtn->activeSelf());
}

}  // namespace
}  // namespace varel::game
