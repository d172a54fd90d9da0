// The shared ask: a read asked again while the same request is out sends nothing and hands the later asker
// the first's answer.
#include <set>

#include "net/network_manager.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

// Ask sends, while Answer and net->ReceiveError feed in what comes back. The tests then compare
// the order of notes in `seen` with the sends recorded in net->sentPackets.
class SharedAskTest : public testing::NetTest {
 protected:
  // A daily stage's start asked for `daily`, its answer noted as "who:daily" ("who:!" for an error).
  void Ask(const std::string& who, int daily) {
    c2l_daily_start ask;
    ask.set_daily_id(daily);
    net->AskWithCallback(LOGIC_MSG_C2L_DAILY_START, ask, LOGIC_MSG_L2C_DAILY_START,
                         NetworkManager::Handler([this, who](TcpClientEventArgs a) {
                           l2c_daily_start reply;
                           reply.ParseFromString(a.msg);
                           // An error is noted from hasErrors alone; the id parsed above is
                           // ignored then.
                           seen.push_back(who + ":" + (a.hasErrors ? "!" : std::to_string(reply.daily_id())));
                         }));
  }
  void Answer(int daily) {
    l2c_daily_start reply;
    reply.set_daily_id(daily);
    net->Receive(LOGIC_MSG_L2C_DAILY_START, reply.SerializeAsString());
    // Receive only queues the message. Its handlers run in the next frame, so without this step
    // `seen` would still be unchanged when the test reads it.
    driver.Step();
  }
  // The sends of the request, resends included, and the op ids they went under.
  int Sends() const {
    int n = 0;
    // The comparison adds 0 or 1. A resend is one more entry with the same guid, so after one
    // resend this gives 2 while Requests() holds a single id.
    for (const auto& p : net->sentPackets) n += p.proto == LOGIC_MSG_C2L_DAILY_START;
    return n;
  }
  std::set<std::string> Requests() const {
    std::set<std::string> guids;
    for (const auto& p : net->sentPackets)
      if (p.proto == LOGIC_MSG_C2L_DAILY_START) guids.insert(p.guid);
    return guids;
  }

  std::vector<std::string> seen;
};

TEST_F(SharedAskTest, TheSameRequestAskedWhileOutIsSentOnceAndItsAnswerReachesBothInOrder) {
  Ask("first", 1);
  Ask("again", 1);
  Ask("other", 2);  // another body: a request of its own
  EXPECT_EQ(Sends(), 2);
  // These answers carry no op id and share one reply id, so they go to the oldest waiting request
  // first. Answering 2 before 1 would hand daily 2's body to the askers of daily 1.
  Answer(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"first:1", "again:1"}));
  Answer(2);
  EXPECT_EQ(seen.back(), "other:2");

  // Answered, it is out no more: the next ask sends.
  seen.clear();
  Ask("later", 1);
  EXPECT_EQ(Sends(), 3);
  Answer(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"later:1"}));

  // An error ends it for every asker, once.
  seen.clear();
  Ask("first", 3);
  Ask("again", 3);
  net->ReceiveError(LOGIC_MSG_C2L_DAILY_START);
  driver.Step();
  // The error has already ended the request, so this late answer finds nobody waiting and `seen`
  // keeps just the two error notes.
  Answer(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"first:!", "again:!"}));
  // One send each for daily 1, daily 2 and "later", then one shared by both askers of daily 3.
  EXPECT_EQ(Sends(), 4);
  EXPECT_FALSE(msgLoading);
}

TEST_F(SharedAskTest, AResendUnderTheOpIdStaysTheOneRequestAsked) {
  Ask("first", 1);
  // Just past the three-second check, so exactly one resend is due.
  Seconds(3.1f);
  ASSERT_EQ(Sends(), 2) << "unanswered for three seconds: sent again";
  Ask("again", 1);
  EXPECT_EQ(Sends(), 2);
  EXPECT_EQ(Requests().size(), 1u) << "one op id for the send, its resend and the second ask";
  Answer(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"first:1", "again:1"}));
  // Two more check periods pass; a request still waiting would be sent again here and raise the
  // count.
  Seconds(3.1f);
  Seconds(3.1f);
  EXPECT_EQ(Sends(), 2) << "answered: sent no more";
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(SharedAskTest, ARequestTheClientNoLongerAwaitsIsAskedAnew) {
  // Ways for a request to end with neither answer nor error. Its asker is not called back, and a
  // later ask must not join it, since no answer would ever reach the pair.
  struct Row {
    const char* name;
    std::function<void()> end;
  };
  const std::vector<Row> rows = {
      {"its pending requests dropped", [this] { client->ClearPending(); }},
      {"given up at the player's choice",
       [this] {
         // The third unanswered check brings up the reconnect dialog. A failed ASSERT leaves only
         // this lambda, but that still keeps back() from being called on an empty list.
         for (int check = 0; check < 3; ++check) Seconds(3.1f);
         ASSERT_EQ(dialogs.size(), 1u);
         dialogs.back().right();  // back to the login screen
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    seen.clear();
    dialogs.clear();
    Ask("lost", 7);
    // Op ids of an earlier row can still be in the list, so the test looks at growth and not at a
    // fixed number: in the first row the set goes from 1 to 2.
    const auto before = Requests();
    row.end();
    driver.Step();
    Ask("anew", 7);
    const auto after = Requests();
    EXPECT_EQ(after.size(), before.size() + 1) << "a request of its own";
    // Only "anew" may note this answer; a "lost:7" would mean the dropped asker was still
    // attached.
    Answer(7);
    EXPECT_EQ(seen, (std::vector<std::string>{"anew:7"}));
  }
}

TEST_F(SharedAskTest, APagedAskWhileOutIsSentOnceAndItsPagesReachEveryAsker) {
  auto page = [](int index, int total) {
    PTGameElement e;
    e.set_nid(index);
    e.set_ncount(total);
    return e.SerializeAsString();
  };
  // Gives the page's index and the total, so page(1, 2) reads as {1, 2}. The request is complete
  // once as many different indexes have arrived as the total says.
  NetworkManager::FrameFunc frame = [](const TcpClientEventArgs& a) {
    PTGameElement e;
    e.ParseFromString(a.msg);
    return std::make_pair(e.nid(), e.ncount());
  };
  std::vector<std::string> got;
  auto one = [&](const std::string& who) {
    return NetworkManager::OnePagedCallback([&got, who](bool failed, NetworkManager::Pages pages) {
      got.push_back(who + ":" + (failed ? "!" : std::to_string(pages.size())));
    });
  };
  auto sends = [&] {
    int n = 0;
    for (const auto& p : net->sentPackets) n += p.proto == LOGIC_MSG_C2L_INITIALIZE_ITEM;
    return n;
  };
  net->AskWithMultipleCallback(LOGIC_MSG_C2L_INITIALIZE_ITEM, c2l_ready(), LOGIC_MSG_L2C_INITIALIZE_ITEM,
                               one("first"), frame);
  net->AskWithMultipleCallback(LOGIC_MSG_C2L_INITIALIZE_ITEM, c2l_ready(), LOGIC_MSG_L2C_INITIALIZE_ITEM,
                               one("again"), frame);
  // The form by reply ids asks the same request.
  net->AskWithMultipleCallback(
      LOGIC_MSG_C2L_INITIALIZE_ITEM, c2l_ready(), std::vector<int>{LOGIC_MSG_L2C_INITIALIZE_ITEM},
      NetworkManager::PagedCallback([&](bool failed, NetworkManager::PagedResult r) {
        // A failure comes with an empty map, so the page count is looked up only on success.
        got.push_back("ids:" +
                      (failed ? std::string("!") : std::to_string(r[LOGIC_MSG_L2C_INITIALIZE_ITEM].size())));
      }),
      {{LOGIC_MSG_L2C_INITIALIZE_ITEM, frame}});
  // Three asks in two call forms, one send: the callback's form does not make it a different
  // request.
  EXPECT_EQ(sends(), 1);
  net->Receive(LOGIC_MSG_L2C_INITIALIZE_ITEM, page(0, 2));
  driver.Step();
  Seconds(3.1f);
  EXPECT_EQ(sends(), 2) << "resent, a page still missing";
  // This asker joins when page 0 is already in and must still be given both pages, as "after the
  // resend:2" shows below.
  net->AskWithMultipleCallback(LOGIC_MSG_C2L_INITIALIZE_ITEM, c2l_ready(), LOGIC_MSG_L2C_INITIALIZE_ITEM,
                               one("after the resend"), frame);
  EXPECT_EQ(sends(), 2);
  net->Receive(LOGIC_MSG_L2C_INITIALIZE_ITEM, page(1, 2));
  driver.Step();
  // Askers are called in the order they asked, whichever form they used.
  EXPECT_EQ(got, (std::vector<std::string>{"first:2", "again:2", "ids:2", "after the resend:2"}));

  // Failed, every asker learns it once; the next ask sends.
  got.clear();
  net->AskWithMultipleCallback(LOGIC_MSG_C2L_INITIALIZE_ITEM, c2l_ready(), LOGIC_MSG_L2C_INITIALIZE_ITEM,
                               one("first"), frame);
  net->AskWithMultipleCallback(LOGIC_MSG_C2L_INITIALIZE_ITEM, c2l_ready(), LOGIC_MSG_L2C_INITIALIZE_ITEM,
                               one("again"), frame);
  // The two sends of the answered request plus one for this new pair.
  EXPECT_EQ(sends(), 3);
  net->ReceiveError(LOGIC_MSG_C2L_INITIALIZE_ITEM);
  driver.Step();
  EXPECT_EQ(got, (std::vector<std::string>{"first:!", "again:!"}));
  net->AskWithMultipleCallback(LOGIC_MSG_C2L_INITIALIZE_ITEM, c2l_ready(), LOGIC_MSG_L2C_INITIALIZE_ITEM,
                               one("next"), frame);
  // The failure released the request, so this ask goes out instead of waiting on one that has
  // ended.
  EXPECT_EQ(sends(), 4);
}

TEST_F(SharedAskTest, AnAskThatCannotBeSentFailsAtOnceAndLeavesNothingOut) {
  c2l_options_modify big;
  // A value of 5000 characters makes the request too large to frame, so it fails inside the ask
  // itself and no driver.Step() is needed before `got` is read.
  big.set_value(std::string(5000, 'x'));
  std::vector<std::string> got;
  for (const char* who : {"first", "again"})
    net->AskWithCallback(LOGIC_MSG_C2L_OPTIONS_MODIFY, big, LOGIC_MSG_L2C_OPTIONS_MODIFY,
                         NetworkManager::Handler([&got, who](TcpClientEventArgs a) {
                           got.push_back(std::string(who) + (a.hasErrors ? "!" : ""));
                         }));
  // Had the first failure left its request marked as out, the second ask would have joined it and
  // waited, and "again!" would be absent.
  EXPECT_EQ(got, (std::vector<std::string>{"first!", "again!"})) << "each ask fails on its own";
  EXPECT_EQ(client->MsgHandleCount(), 0u);
}

}  // namespace
}  // namespace varel::game
