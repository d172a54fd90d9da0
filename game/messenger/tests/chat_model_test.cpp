// The chat panel's rows, topics and replies, and the chat record model: rebuilt history, completion and the
// chat left in the middle.
#include <nlohmann/json.hpp>

#include "config/tables/chapter_tables.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/wiki_tables.h"
#include "frame/local/native_data_manager.h"
#include "game/messenger/msg_detailed_model.h"
#include "game/messenger/tests/chat_fixture.h"
#include "game/messenger/wechat_service.h"
#include "game/story/graph/story_types.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/sent_frames.h"

namespace varel::game {
namespace {

using nlohmann::json;

using ChatModelTest = ChatTest;

// Text is 18 wide per narrow character with 60 added around it: 36 * 18 + 60 = 708. A line holds
// at most 650, so the width stops at 710, and each further line adds 42 to the height of 160.
// Pictures fit a height of 360 at their own ratio, plus 80 across and 60 down: 1000 x 500 becomes
// 720 x 360, giving 800 x 420.
TEST_F(ChatModelTest, RowsAreMeasuredByKind) {
  struct Case {
    const char* name;
    MsgRow row;
    float width, height;
  };
  StoryActionEvent wide, square;
  wide.imageMessagePath = "WechatData/Images/chat_wide";  // only a .png is there
  square.imageMessagePath = "WechatData/Images/chat_square";
  square.imageMessageRoleID = 1;
  const Case cases[] = {
      {"date", std::make_shared<MsgDetailedItemModel>("Mon09:00", 1), 0, 40},
      {"line", std::make_shared<MsgDetailedItemModel>(2, 1), 0, 70},
      {"36 narrow characters, 648 wide: one line", std::make_shared<MsgDetailedItemModel>(std::string(36, 'a'), 2, 1, true), 708, 160},
      {"37 narrow characters, 666 wide: two lines", std::make_shared<MsgDetailedItemModel>(std::string(37, 'a'), 2, 1, true), 710, 202},
      {"78 narrow characters: three lines", std::make_shared<MsgDetailedItemModel>(std::string(78, 'a'), 2, 1, true), 710, 244},
      {"white space alone is one line", std::make_shared<MsgDetailedItemModel>("\n", 2, 1, true), 60, 160},
      {"1000 x 500 picture", MsgDetailedItemModel::ImageRow(wide, 1, true), 800, 420},
      {"360 x 360 picture", MsgDetailedItemModel::ImageRow(square, 1, false), 440, 420},
  };
  for (const Case& c : cases) {
    // ImageRow returns null when its picture cannot be loaded, so the row is checked before it is
    // read.
    ASSERT_TRUE(c.row) << c.name;
    EXPECT_FLOAT_EQ(c.row->msgWidth, c.width) << c.name;
    EXPECT_FLOAT_EQ(c.row->widgetHeight, c.height) << c.name;
  }
  // Reads the table by position: 2 is the 36 character line of role 2, and 7 is the square picture
  // of role 1. Inserting a case above them moves these indexes. Passing true as the last argument
  // leaves the animation still to play, and false marks it as played.
  EXPECT_EQ(cases[2].row->type, kMaster);
  EXPECT_FALSE(cases[2].row->animationPlayed);
  EXPECT_EQ(cases[7].row->type, kQueen);
  EXPECT_TRUE(cases[7].row->animationPlayed);
  EXPECT_TRUE(cases[7].row->msg.empty());

  // A picture that does not load gives no row at all, and the error names its path.
  StoryActionEvent missing;
  missing.imageMessagePath = "WechatData/Images/none";
  EXPECT_FALSE(MsgDetailedItemModel::ImageRow(missing, 1, true));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "WechatData/Images/none"));
}

// Conditions are read in order and the first one that locks gives the state and the tip. The state
// is 0 with no conditions, 1 when none of them locks, and -1 when one does.
TEST_F(ChatModelTest, TheFirstLockingConditionDecidesAReply) {
  WikiInfoDB::Create();
  // Entry 7 leads to title 8 and text 74, "Atlas". Entry 9 points at title 99, which has no row.
  WikiInfoDB::gi()->Init(json{{"WikiInfo", {{{"Id", 7}, {"TitleId", 8}}, {{"Id", 9}, {"TitleId", 99}}}}});
  WikiTitleDB::Create();
  WikiTitleDB::gi()->Init(json{{"WikiTitle", {{{"Id", 8}, {"ShortName", 74}}}}});
  // At level 1 a need of 1 is met, while 3 and 5 fall short.
  auto like = [](int need) {
    StoryChoiceUnlock u;
    u.storyUnlockType = StoryUnlockType::LikeValue;
    u.needLikeValue = need;
    u.roleID = 2;  // not owned: level 1
    return u;
  };
  auto wiki = [](int id) {
    StoryChoiceUnlock u;
    u.storyUnlockType = StoryUnlockType::Wiki;
    u.wikiID = id;  // no encyclopedia: locked
    return u;
  };
  StoryChoiceUnlock node;
  node.storyUnlockType = StoryUnlockType::NodeID;
  node.needUnlockID = 9999;  // not finished, and its stage has no row
  struct Case {
    const char* name;
    std::vector<StoryChoiceUnlock> list;
    int state;
    std::string tip;
  };
  // In "met, then short" the first condition passes, so the tip comes from the second and reads
  // "liking 3". Rows that are missing do not lock: wiki entry 9 and the node both give 1 with no
  // tip.
  const Case cases[] = {
      {"no conditions", {}, 0, ""},
      {"liking met", {like(1)}, 1, ""},
      {"liking short", {like(5)}, -1, "liking 5"},
      {"met, then short", {like(1), like(3)}, -1, "liking 3"},
      {"locked wiki entry", {wiki(7)}, -1, "read Atlas"},
      {"wiki entry without a title row", {wiki(9)}, 1, ""},
      {"node of a stage without a row", {node}, 1, ""},
      {"declared none", {StoryChoiceUnlock{}}, 1, ""},
  };
  for (const Case& c : cases) {
    // Starts with leftover text, so the cases expecting "" prove that the check clears the tip
    // even when nothing is locked.
    std::string tip = "stale";
    EXPECT_EQ(MsgDetailedChoiceModel::CheckChoiceUnlock(c.list, tip), c.state) << c.name;
    EXPECT_EQ(tip, c.tip) << c.name;
  }

  // Loads by message id: 201 leads to story 900 and so to the chat_branch script. Its action 5
  // offers two replies, one free and one that needs a liking of 5.
  auto script = MsgDetailedModel::LoadFile(201);
  ASSERT_TRUE(script);
  MsgDetailedChoiceModel choices;
  choices.SetChoice(*script->GetStoryActionData(5));
  ASSERT_EQ(choices.choiceList.size(), 2u);
  EXPECT_EQ(choices.choiceList[0].actionId, 6);
  EXPECT_EQ(choices.choiceList[0].state, 0);
  EXPECT_EQ(choices.choiceList[0].fullText, "好的");
  EXPECT_EQ(choices.choiceList[1].text, "不");
  EXPECT_EQ(choices.choiceList[1].state, -1);
  EXPECT_EQ(choices.choiceList[1].lockTips, "liking 5");
}

// A recorded choice is the action its reply leads to, or the reply's index when that reply ended
// the chat. {3, 6} follows action 3 to "给我看看" and then action 6 to "好的", while {1} picks the
// second reply, "下次再聊".
TEST_F(ChatModelTest, CompletedChatsAreRebuiltFromTheirRecordedChoices) {
  // The rows every case begins with: the date from text 72 and the contact's opening message.
  const std::vector<RowView> head = {{kDate, 0, "Mon09:00"}, {kMaster, 2, "早上好"}};
  struct Case {
    const char* name;
    std::vector<int> choices;
    std::vector<RowView> body;  // between the head and the line
    const char* logged;
  };
  // Records that do not fit the script end the walk early instead of failing: the rows found so
  // far stay, the closing line follows, and the log tells why.
  const Case cases[] = {
      {"two recorded branches; the event's last picture, an unread action skipped",
       {3, 6},
       {{kQueen, 1, "给我看看"}, {kMaster, 2, ""}, {kQueen, 1, "好的"}, {kMaster, 2, "那就这样"}},
       "不支持的节点类型！！！！"},
      {"a reply that ended the chat, by its index", {1}, {{kQueen, 1, "下次再聊"}}, nullptr},
      {"a loop back to the choice ends the walk", {3, 7, 3}, {{kQueen, 1, "给我看看"}, {kMaster, 2, ""},
                                                             {kQueen, 1, "不要"}, {kMaster, 2, "再想想"}},
       "reached again"},
      {"a value matching no reply shows the first", {5}, {{kQueen, 1, "给我看看"}}, "找不到记录的id！:5"},
      {"an index past the replies ends it", {2}, {}, "recorded reply 2 is past its replies"},
      {"no choices recorded", {}, {}, nullptr},
  };
  for (const Case& c : cases) {
    // Without this, a message logged by an earlier case could satisfy the check of a later one.
    log.Clear();
    Contact({{201, true, c.choices}});
    MsgDetailedModel model(10, 0);
    std::vector<RowView> expected = head;
    expected.insert(expected.end(), c.body.begin(), c.body.end());
    expected.push_back({kLine, 0, ""});
    EXPECT_EQ(Rows(model), expected) << c.name;
    // totalHeight is kept by the model itself, so it is compared with the sum over the rows it
    // really holds.
    float height = 0;
    for (const auto& r : model.displayList) height += r->widgetHeight;
    EXPECT_FLOAT_EQ(model.totalHeight, height) << c.name;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    }
  }

  Contact({{204, true, {3}}});  // its script is missing: the date and the line alone
  MsgDetailedModel bare(10, 0);
  EXPECT_EQ(Rows(bare), (std::vector<RowView>{{kDate, 0, "Mon09:00"}, {kLine, 0, ""}}));
}

// Only the newest completed chat is shown at first; older ones are added above it one by one. Each
// chat here has four rows: date, opening message, reply and line.
TEST_F(ChatModelTest, HistoryLoadsOneOlderChatAtATimeAboveWhatIsShown) {
  Contact({{201, true, {1}}, {202, true, {1}}, {203, true, {1}}, {205, false, {}}, {206, false, {}}});
  MsgDetailedModel model(10, 0);
  EXPECT_EQ(model.displayedIdList, std::vector<int>{203});
  ASSERT_EQ(model.displayCount(), 4);
  EXPECT_TRUE(model.HasMoreHistory());
  // Returns the number of rows put on top. What was at index 0 is now at index 4, which a view
  // needs to keep its place.
  EXPECT_EQ(model.AddHistory(), 4);
  EXPECT_EQ(model.displayList[0]->msgId, 202);
  EXPECT_EQ(model.displayList[4]->msgId, 203);
  EXPECT_TRUE(model.HasMoreHistory());
  // Returns the row index of the chat's date, loading older chats until it is there. Chat 203 sits
  // at 4 below the rows of 202; loading 201 puts that one at 0.
  EXPECT_EQ(model.LoadToHistory(203), 4);  // already shown: its date row
  EXPECT_EQ(model.LoadToHistory(201), 0);
  EXPECT_EQ(model.displayedIdList, (std::vector<int>{203, 202, 201}));
  EXPECT_FALSE(model.HasMoreHistory());
  EXPECT_EQ(model.AddHistory(), 0);
  // An unknown id also gives 0, the same answer as for the topmost chat.
  EXPECT_EQ(model.LoadToHistory(999), 0);
  EXPECT_FLOAT_EQ(model.totalHeight, 3 * (40 + 160 + 160 + 70));
  // Three chats of four rows fill indexes 0 to 11, so 12 is the first one past the end; both ends
  // give null.
  EXPECT_FALSE(model.GetAItemModel(12));
  EXPECT_FALSE(model.GetAItemModel(-1));

  // Only the unfinished chats become topics, split by StartType: 205 goes to the direct ones with
  // its title and type, 206 to the automatic ones.
  model.CheckTopics();
  ASSERT_EQ(model.directTopicModel.topicList.size(), 1u);
  EXPECT_EQ(model.directTopicModel.topicList[0].msgId, 205);
  EXPECT_EQ(model.directTopicModel.topicList[0].text, "topic");
  EXPECT_EQ(model.directTopicModel.topicList[0].type, 2);
  ASSERT_EQ(model.autoTopicModel.topicList.size(), 1u);
  EXPECT_EQ(model.autoTopicModel.topicList[0].msgId, 206);
}

TEST_F(ChatModelTest, TheModelSharesTheServiceRecordsAndTakesNewOnesOneByOne) {
  Contact({{201, true, {1}}, {205, false, {}}});
  MsgDetailedModel model(10, 0);
  EXPECT_FALSE(model.TryGetANewData());
  auto later = std::make_shared<MsgChildren>();
  later->id = 206;
  service->GetUnlockedMsg(10)->children.push_back(later);
  // The model has its own list of shared records. A record added to the contact later is not seen
  // until TryGetANewData takes it over.
  EXPECT_EQ(model.dataList.size(), 2u);  // built before the record came
  EXPECT_TRUE(model.TryGetANewData());
  EXPECT_EQ(model.dataList.back(), later);

  // Finishing a chat writes into the shared record, sends the update to the server and adds the
  // chat to the displayed ones. The service sees the change because both hold the same object.
  model.TextFinish(205, {1}, {301, 302});
  auto record = service->GetUnlockedMsg(10)->children[1];
  EXPECT_TRUE(record->iscompleted);  // the service's own object
  EXPECT_EQ(record->nodes, (std::vector<int>{301, 302}));
  c2l_wechat_msg_upd sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_WECHAT_MSG_UPD)));
  EXPECT_EQ(sent.id(), 205);
  EXPECT_EQ(model.displayedIdList.back(), 205);
}

TEST_F(ChatModelTest, StoryModeHoldsOneRecordOfItsOwn) {
  Contact({{201, false, {}}});
  // With mode 1 the first argument is a message id, where mode 0 takes a contact id; the contact
  // is looked up from the message's row.
  MsgDetailedModel model(201, 1);
  EXPECT_EQ(model.currentPhoneId, 10);
  ASSERT_EQ(model.dataList.size(), 1u);
  // A separate object, so finishing the chat inside a story does not change the service's record
  // through a shared pointer.
  EXPECT_NE(model.dataList[0], service->GetUnlockedMsg(10)->children[0]);
  // The record starts unfinished, so there are no rows yet; finishing it is what adds 201 to the
  // displayed ids.
  EXPECT_EQ(model.displayCount(), 0);
  model.TextFinish(201, {3, 6}, {});
  EXPECT_TRUE(model.dataList[0]->iscompleted);
  EXPECT_EQ(model.dataList[0]->choices, (std::vector<int>{3, 6}));
  EXPECT_EQ(model.displayedIdList, std::vector<int>{201});

  // A mode other than 0 or 1, here 2, leaves the model without records.
  MsgDetailedModel none(201, 2);
  EXPECT_TRUE(none.dataList.empty());
}

TEST_F(ChatModelTest, TheUnfinishedChatIsKeptPerContactUntilTheServerCompletesIt) {
  Contact({{201, false, {}}, {202, false, {}}});
  MsgDetailedModel model(10, 0);
  auto store = NativeDataManager::gi();
  model.SaveUnFinished(201, 5, {3}, {301, 302});
  // Compares the stored text exactly, so the key, the field names and their order are all fixed by
  // this check.
  EXPECT_EQ(store->GetString("WECHATDATA_10", ""), R"({"msgid":201,"lastActionId":5,"choices":[3],"nodes":[301,302]})");
  auto save = model.GetSavedMessage();
  ASSERT_TRUE(save);
  EXPECT_EQ(save->msgid, 201);
  EXPECT_EQ(save->lastActionId, 5);
  EXPECT_EQ(save->choices, std::vector<int>{3});
  EXPECT_EQ(save->nodes, (std::vector<int>{301, 302}));
  EXPECT_TRUE(MsgDetailedModel(201, 1).GetSavedMessage());  // one save per contact for both modes

  // Overwrites the save of 201, since the key holds the contact's id and not the chat's.
  model.SaveUnFinished(202, 2, {}, {});
  EXPECT_EQ(store->GetString("WECHATDATA_10", ""), R"({"msgid":202,"lastActionId":2,"choices":[],"nodes":[]})");
  // children[1] is 202, the chat just saved. Reading a save checks the service's record first; a
  // completed one is logged, its key is deleted and no save is returned.
  service->GetUnlockedMsg(10)->children[1]->iscompleted = true;  // auto-completed meanwhile
  EXPECT_FALSE(model.GetSavedMessage());
  EXPECT_TRUE(log.Contains("本地缓存记录202已经被自动完成"));
  EXPECT_FALSE(store->HasKey("WECHATDATA_10"));

  // A hand-edited number that is no int ignores the save too (1e300 was cast, stopping the game).
  for (const char* text : {"", "[1,2]", "{\"msgid\":", "{\"msgid\":\"x\"}", "{\"msgid\":1e300}",
                           "{\"msgid\":201,\"lastActionId\":9223372036854775808}", "{\"msgid\":201,\"nodes\":[2147483648]}",
                           "{\"msgid\":201,\"choices\":[1.5]}"}) {
    // Every text here has to be refused as a whole: nothing at all, an array, a cut-off object, a
    // string for a number, a fraction, and numbers beyond int. 2147483648 is one past the largest
    // 32-bit int, and a single bad element in a list is enough.
    store->SetString("WECHATDATA_10", text);
    EXPECT_FALSE(model.GetSavedMessage()) << text;
  }
}

}  // namespace
}  // namespace varel::game
