#include "net/network_manager.h"

#include "engine/loop/time.h"
#include "net/tests/net_fixture.h"
#include "net/tests/net_peer.h"
#include "net/wall_clock.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

using RequestTest = testing::NetTest;

NetworkManager::Handler Note(std::vector<std::string>& seen, const std::string& who) {
  return NetworkManager::Handler([&seen, who](TcpClientEventArgs a) {
    seen.push_back(who + ":" + std::to_string(a.msgId) + (a.hasErrors ? "!" : ""));
  });
}

TEST_F(RequestTest, HandlerFormsReplaceOrAppendAndOnceHandlersFireOnce) {
  std::vector<std::string> seen;
  net->RegisterMsgHandler(53905, Note(seen, "old"), false);
  net->RegisterMsgHandler(static_cast<LogicMsgID>(53905), Note(seen, "a"));  // the typed callback form replaces
  auto b = net->RegisterEventHandler(53905, Note(seen, "b"));               // the event form appends
  net->RegisterEventHandler(53905, b);                                        // twice: runs twice
  net->RegisterOnceMsgHandler(53905, Note(seen, "once1"));
  net->RegisterOnceMsgHandler(53905, Note(seen, "once2"));
  net->Receive(53905, "");
  EXPECT_TRUE(seen.empty()) << "nothing runs before the main thread's next frame";
  driver.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"a:53905", "b:53905", "b:53905", "once1:53905", "once2:53905"}));

  seen.clear();
  net->RemoveMsgHandler(53905, b);  // one of the two
  net->Receive(53905, "");
  driver.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"a:53905", "b:53905"})) << "the once-handlers are gone";

  // A null callback registers a wrapper that does nothing.
  net->RegisterMsgHandler(static_cast<LogicMsgID>(53906), NetworkManager::Handler());
  net->Receive(53906, "");
  net->Receive(53907, "");  // no key at all: logged and dropped
  driver.Step();
  EXPECT_TRUE(log.Contains("未监听的消息:53907"));
  EXPECT_FALSE(log.Contains("未监听的消息:53906"));
}

TEST_F(RequestTest, AnErrorEndsOnlyTheRequestItNames) {
  std::vector<std::string> seen;
  net->SendPktWithCallback(53903, c2l_func_lock_init_guonei(), 53904, Note(seen, "domestic"));
  net->SendPktWithCallback(53900, c2l_func_lock_init(), 53901, Note(seen, "abroad"));
  ASSERT_EQ(net->sentPackets.size(), 2u);
  EXPECT_EQ(net->sentPackets[1].callbackProto, 53901);
  EXPECT_EQ(client->WaitForSendSnapshot().size(), 2u) << "key messages are held while nothing is connected";

  net->ReceiveError(53900);
  driver.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"abroad:60000!"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "收到错误协议， ID为LogicMsgC2LFuncLockInit"));

  // The other still waits for its own reply, error handler included.
  net->Receive(53904, "");
  driver.Step();
  EXPECT_EQ(seen.back(), "domestic:53904");
  net->ReceiveError(53903);
  driver.Step();
  EXPECT_EQ(seen.size(), 2u) << "each callback runs at most once";
}

TEST_F(RequestTest, RequestsForOneReplyIdTakeTheirAnswersInOrder) {
  std::vector<std::string> seen;
  std::vector<int> order;
  auto taker = [&](int who) {
    return NetworkManager::Handler([&, who](TcpClientEventArgs a) {
      order.push_back(who);
      seen.push_back(a.hasErrors ? "!" : a.msg);
    });
  };
  net->RegisterEventHandler(53904, Note(seen, "listener"));
  net->SendPktWithCallback(53903, c2l_func_lock_init_guonei(), 53904, taker(1));
  net->SendPktWithCallback(53903, c2l_func_lock_init_guonei(), 53904, taker(2));
  net->Receive(53904, "a");
  driver.Step();
  EXPECT_EQ(order, (std::vector<int>{1}));
  EXPECT_EQ(seen, (std::vector<std::string>{"listener:53904", "a"})) << "other handlers still see every arrival";

  // The second times out and is sent again after the third went out: it keeps its place ahead of it.
  Seconds(1.5f);
  net->SendPktWithCallback(53903, c2l_func_lock_init_guonei(), 53904, taker(3));
  Seconds(1.6f);
  ASSERT_EQ(net->sentPackets.size(), 4u);
  ASSERT_EQ(net->sentPackets.back().guid, net->sentPackets[1].guid);
  net->ReceiveError(53903);  // an error naming the request ends the oldest waiting one
  net->Receive(53904, "c");
  net->Receive(53904, "late");
  driver.Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::vector<std::string>(seen.end() - 4, seen.end()),
            (std::vector<std::string>{"!", "listener:53904", "c", "listener:53904"}))
      << "one arrival each; once none waits, the arrival reaches the listener alone";
  EXPECT_FALSE(msgLoading);
  Seconds(10);
  EXPECT_TRUE(dialogs.empty()) << "answered requests are not sent again";

  // A handler registered in replacing mode replaces the other listeners, not the line's handler: the waiting
  // request still takes its answer.
  net->SendPktWithCallback(53903, c2l_func_lock_init_guonei(), 53904, taker(4));
  net->RegisterMsgHandler(53904, Note(seen, "only"), true);
  net->Receive(53904, "d");
  driver.Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(std::vector<std::string>(seen.end() - 2, seen.end()), (std::vector<std::string>{"only:53904", "d"}));

  // Requests the client no longer holds (a return to login drops them) wait no more.
  net->SendPktWithCallback(53903, c2l_func_lock_init_guonei(), 53904, taker(6));
  client->ClearPending();
  net->SendPktWithCallback(53903, c2l_func_lock_init_guonei(), 53904, taker(7));
  net->Receive(53904, "e");
  driver.Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 7}));
}

TEST_F(RequestTest, UnansweredRequestsAreResentAskThePlayerAndGiveUpAfterTwelveSends) {
  std::vector<std::string> seen;
  net->SendPktWithCallback(53903, c2l_func_lock_init_guonei(), 53904, Note(seen, "r"));
  auto frame = client->WaitForSendSnapshot().at(0);
  const std::string guid = frame->guid;
  const std::string bytes(frame->Body());

  std::vector<int> dialogAt;
  for (int check = 1; check <= 12; ++check) {
    Seconds(3.1f);
    if (dialogs.size() > dialogAt.size()) {
      dialogAt.push_back(check);
      if (!dialogs.back().middleOnly) dialogs.back().left();  // the player chooses to reconnect
    }
  }
  EXPECT_EQ(dialogAt, (std::vector<int>{3, 6, 9, 12}));
  EXPECT_EQ(dialogs.back().text, "连接超时，请重新登陆");
  EXPECT_TRUE(dialogs.back().middleOnly) << "the twelfth send unanswered: back to the login screen";
  EXPECT_EQ(frame->reconnectCount, 12);
  EXPECT_EQ(frame->guid, guid);
  EXPECT_EQ(std::string(frame->Body()), bytes) << "every send is the very same frame";
  EXPECT_TRUE(seen.empty()) << "a time-out never calls back";
  driver.Step();
  EXPECT_EQ(client->MsgHandleCount(), 0u) << "the return dialog drops the pending requests";
}

TEST_F(RequestTest, TheCheckWaitsInScaledTimeAndStandsStillAtScaleZero) {
  engine::Time::timeScale(0);
  net->SendPktWithCallback(53903, c2l_func_lock_init_guonei(), 53904, {});
  auto frame = client->WaitForSendSnapshot().at(0);
  Seconds(10);
  EXPECT_EQ(frame->reconnectCount, 1);
  engine::Time::timeScale(2);
  Seconds(1.6f);  // the 3 s taken at scale 0 pass twice as fast now
  EXPECT_EQ(frame->reconnectCount, 2);
  Seconds(2.8f);
  EXPECT_EQ(frame->reconnectCount, 2) << "taken at scale 2: 6 s of game time, 3 of real time";
  Seconds(0.3f);
  EXPECT_EQ(frame->reconnectCount, 3);
}

TEST_F(RequestTest, AGameClockFasterThanTheWallStretchesTheCheckToItsWallSeconds) {
  gameClockSpeed = 100;  // a headless run at --speed 100
  struct Restore {
    ~Restore() { gameClockSpeed = 1; }
  } restore;
  net->SendPktWithCallback(53903, c2l_func_lock_init_guonei(), 53904, {});
  auto frame = client->WaitForSendSnapshot().at(0);
  Seconds(30);
  EXPECT_EQ(frame->reconnectCount, 1) << "ten checks' worth of game time, three tenths of a wall second";
  Seconds(271);
  EXPECT_EQ(frame->reconnectCount, 2) << "3 s of the wall clock: 300 s of this game clock";
}

TEST_F(RequestTest, PagesAreCollectedOnceEachAndSurviveAResend) {
  // A page: nID its index, nCount the total.
  auto page = [](int index, int total) {
    PTGameElement e;
    e.set_nid(index);
    e.set_ncount(total);
    return e.SerializeAsString();
  };
  NetworkManager::FrameFunc frame = [](const TcpClientEventArgs& a) {
    PTGameElement e;
    e.ParseFromString(a.msg);
    return std::make_pair(e.nid(), e.ncount());
  };
  std::vector<std::pair<bool, size_t>> results;
  net->SendPktWithMultipleCallback(59925, c2l_ready(), 59926,
                                   NetworkManager::OnePagedCallback([&](bool failed, NetworkManager::Pages pages) {
                                     results.emplace_back(failed, pages.size());
                                   }),
                                   frame);
  auto sent = client->WaitForSendSnapshot().at(0);
  net->Receive(59926, page(0, 3));
  net->Receive(59926, page(1, 3));
  net->Receive(59926, page(1, 3));  // the same page again: nothing
  driver.Step();
  EXPECT_TRUE(results.empty());
  Seconds(3.1f);
  EXPECT_EQ(sent->reconnectCount, 2) << "resent";
  net->Receive(59926, page(0, 3));  // a late page of the first send
  net->Receive(59926, page(2, 3));
  driver.Step();
  EXPECT_EQ(results, (std::vector<std::pair<bool, size_t>>{{false, 3}}));
  Seconds(3.1f);
  EXPECT_EQ(sent->reconnectCount, 2) << "complete: no more sends";

  // Two reply ids: complete only when both are; a total of 0 completes at its first page.
  std::vector<size_t> both;
  net->SendPktWithMultipleCallback(58301, c2l_ready(), std::vector<int>{58303, 58304},
                                   NetworkManager::PagedCallback([&](bool failed, NetworkManager::PagedResult r) {
                                     EXPECT_FALSE(failed);
                                     both.push_back(r[58303].size() + r[58304].size());
                                   }),
                                   {{58303, frame}, {58304, frame}});
  net->Receive(58303, page(1, 2));
  driver.Step();
  net->Receive(58304, page(0, 0));
  driver.Step();
  EXPECT_TRUE(both.empty());
  net->Receive(58303, page(0, 2));
  driver.Step();
  EXPECT_EQ(both, std::vector<size_t>{3});

  // An error naming the request fails it with an empty map.
  net->SendPktWithMultipleCallback(59928, c2l_ready(), 59929,
                                   NetworkManager::OnePagedCallback([&](bool failed, NetworkManager::Pages pages) {
                                     results.emplace_back(failed, pages.size());
                                   }),
                                   frame);
  net->Receive(59929, page(0, 2));
  net->ReceiveError(59928);
  driver.Step();
  EXPECT_EQ(results.back(), (std::pair<bool, size_t>{true, 0}));
}

// Requests and answers over a connection to a peer, through the receive path's duplicate filter.
class AnswerPairingTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    client->Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(Pump([&] { return !client->closed; }));
    client->isInitReady = true;
  }
  // A daily-stage list request whose answers are noted by their mark.
  void Ask(const std::string& who, std::function<void()> then = {}) {
    net->SendPktWithCallback(LOGIC_MSG_C2L_DAILY_STAGE_INIT, c2l_daily_stage_init(), LOGIC_MSG_L2C_DAILY_STAGE_INIT,
                             NetworkManager::Handler([this, who, then](TcpClientEventArgs a) {
                               l2c_daily_stage_init reply;
                               reply.ParseFromString(a.msg);
                               answers.push_back(who + ":" + (a.hasErrors ? "!" : std::to_string(reply.opentypes(0))));
                               if (then) then();
                             }));
  }
  // The op id of the next request the peer reads.
  std::string Read() {
    auto f = peer.ReadMessage();
    EXPECT_TRUE(f);
    return f ? f->env.opId : "";
  }
  void Answer(const std::string& opId, int mark) {
    l2c_daily_stage_init reply;
    reply.add_opentypes(mark);
    peer.Send(LOGIC_MSG_L2C_DAILY_STAGE_INIT, reply, opId);
  }
  bool Answered(size_t n) {
    return Pump([&] { return answers.size() >= n; });
  }
  // Whether the client sent anything but heartbeats within `ms` of real time.
  bool SentMore(int ms = 200) { return peer.ReadMessage(std::chrono::milliseconds(ms)).has_value(); }

  testing::NetPeer peer;
  std::vector<std::string> answers;
};

TEST_F(AnswerPairingTest, AnswersReachTheirRequestsThoughTheFirstAnswerReplacesTheIdsHandlers) {
  // The daily stages' service: its first answer registers its own handler of the reply id in replacing
  // mode, while a second tap's request is still under way.
  auto service = [this] {
    net->RegisterMsgHandler(LOGIC_MSG_L2C_DAILY_STAGE_INIT,
                            NetworkManager::Handler([this](TcpClientEventArgs) { answers.push_back("service"); }));
  };
  Ask("first", service);
  Ask("second", service);
  const std::string first = Read(), second = Read();
  ASSERT_NE(first, second);
  Answer(first, 1);
  ASSERT_TRUE(Answered(1));
  Answer(second, 2);
  ASSERT_TRUE(Answered(3));
  EXPECT_EQ(answers, (std::vector<std::string>{"first:1", "service", "second:2"}));
  for (int check = 0; check < 4; ++check) Seconds(3.1f);
  EXPECT_FALSE(SentMore()) << "an answered request is not sent again";
  EXPECT_TRUE(dialogs.empty());
  EXPECT_FALSE(msgLoading);
}

TEST_F(AnswerPairingTest, AnAnswerGoesToTheRequestWhoseOpIdItEchoesElseToTheOldest) {
  Ask("a");
  Ask("b");
  Ask("c");
  const std::string a = Read(), b = Read(), c = Read();
  Answer(c, 3);   // out of order, echoed: c's
  Answer("", 9);  // no echo: the oldest waiting, a
  Answer(b, 2);
  ASSERT_TRUE(Answered(3));
  EXPECT_EQ(answers, (std::vector<std::string>{"c:3", "a:9", "b:2"}));

  // An error that echoes an op id ends that request, not the oldest of its id.
  answers.clear();
  Ask("d");
  Ask("e");
  Read();
  const std::string e = Read();
  l2c_error error;
  error.set_id(LOGIC_MSG_C2L_DAILY_STAGE_INIT);
  peer.Send(NetworkManager::kErrorId, error, e);
  ASSERT_TRUE(Answered(1));
  EXPECT_EQ(answers, (std::vector<std::string>{"e:!"}));
  Answer("", 4);
  ASSERT_TRUE(Answered(2));
  EXPECT_EQ(answers.back(), "d:4");
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(AnswerPairingTest, AResentRequestTakesTheLateAnswerOnceAndLeavesTheRepeatToNobody) {
  Ask("slow");
  const std::string slow = Read();
  Seconds(3.1f);
  EXPECT_EQ(Read(), slow) << "unanswered for three seconds: the same op id again";
  Ask("next");
  const std::string next = Read();
  Answer(slow, 1);  // the first send's answer, late
  Answer(slow, 1);  // and the resend's: a repeat of it
  Answer(next, 2);
  ASSERT_TRUE(Answered(2));
  Pump([] { return false; }, 100);
  EXPECT_EQ(answers, (std::vector<std::string>{"slow:1", "next:2"})) << "the repeat reached no other request";
  for (int check = 0; check < 4; ++check) Seconds(3.1f);
  EXPECT_FALSE(SentMore());
  EXPECT_TRUE(dialogs.empty());
}

// A paged answer is past the duplicate filter (its pages share an op id): a repeat of an answered request's
// pages must still be nobody's, though a new request of the same reply id waits for pages.
TEST_F(AnswerPairingTest, TheRepeatOfAnAnsweredPagedRequestIsTakenByNoOtherRequest) {
  auto page = [](int index, int total, int mark) {
    PTGameElement e;
    e.set_nid(index);
    e.set_ncount(total);
    e.set_etype(static_cast<GameElementType>(mark));
    return e;
  };
  std::vector<std::string> loads;
  auto load = [&](const std::string& who) {
    net->SendPktWithMultipleCallback(
        LOGIC_MSG_C2L_INITIALIZE_ITEM, c2l_ready(), LOGIC_MSG_L2C_INITIALIZE_ITEM,
        NetworkManager::OnePagedCallback([&loads, who](bool failed, NetworkManager::Pages p) {
          std::string marks = who + ":";
          for (const auto& [index, args] : p) {
            PTGameElement e;
            e.ParseFromString(args.msg);
            marks += std::to_string(e.etype());
          }
          loads.push_back(failed ? who + ":!" : marks);
        }),
        [](const TcpClientEventArgs& a) {
          PTGameElement e;
          e.ParseFromString(a.msg);
          return std::make_pair(e.nid(), e.ncount());
        });
  };
  load("first");
  const std::string first = Read();
  peer.Send(LOGIC_MSG_L2C_INITIALIZE_ITEM, page(0, 2, 1), first, 0);
  peer.Send(LOGIC_MSG_L2C_INITIALIZE_ITEM, page(1, 2, 1), first, 1);
  ASSERT_TRUE(Pump([&] { return loads.size() == 1; }));
  load("second");
  const std::string second = Read();
  peer.Send(LOGIC_MSG_L2C_INITIALIZE_ITEM, page(0, 2, 1), first, 0);  // the first's answer again
  peer.Send(LOGIC_MSG_L2C_INITIALIZE_ITEM, page(1, 2, 1), first, 1);
  peer.Send(LOGIC_MSG_L2C_INITIALIZE_ITEM, page(0, 2, 2), second, 0);
  peer.Send(LOGIC_MSG_L2C_INITIALIZE_ITEM, page(1, 2, 2), second, 1);
  ASSERT_TRUE(Pump([&] { return loads.size() == 2; }));
  Pump([] { return false; }, 100);
  EXPECT_EQ(loads, (std::vector<std::string>{"first:11", "second:22"}));
  for (int check = 0; check < 2; ++check) Seconds(3.1f);
  EXPECT_FALSE(SentMore()) << "both complete";
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(RequestTest, APagedRequestKeepsItsHandlersThroughAReplacingRegistration) {
  auto page = [](int index, int total) {
    PTGameElement e;
    e.set_nid(index);
    e.set_ncount(total);
    return e.SerializeAsString();
  };
  std::vector<size_t> done;
  net->SendPktWithMultipleCallback(59925, c2l_ready(), 59926,
                                   NetworkManager::OnePagedCallback([&](bool failed, NetworkManager::Pages pages) {
                                     EXPECT_FALSE(failed);
                                     done.push_back(pages.size());
                                   }),
                                   [](const TcpClientEventArgs& a) {
                                     PTGameElement e;
                                     e.ParseFromString(a.msg);
                                     return std::make_pair(e.nid(), e.ncount());
                                   });
  net->Receive(59926, page(0, 2));
  driver.Step();
  net->RegisterMsgHandler(59926, NetworkManager::Handler([](TcpClientEventArgs) {}), true);
  net->RegisterMsgHandler(NetworkManager::kErrorId, NetworkManager::Handler([](TcpClientEventArgs) {}), true);
  net->Receive(59926, page(1, 2));
  driver.Step();
  EXPECT_EQ(done, std::vector<size_t>{2});
  // Ended, its handlers are no longer kept: a replacing registration leaves the new handler alone.
  net->RegisterMsgHandler(59926, NetworkManager::Handler([](TcpClientEventArgs) {}), true);
  EXPECT_EQ(client->HandlersOf(59926).size(), 1u);
  EXPECT_EQ(client->HandlersOf(NetworkManager::kErrorId).size(), 1u);
}

TEST_F(RequestTest, ARequestThatCannotBeFramedFailsAtOnce) {
  std::vector<std::string> seen;
  l2c_func_lock_init_guonei big;
  big.set_func_status_command(std::string(5000, 'x'));
  net->SendPktWithCallback(53904, big, 53905, Note(seen, "big"));
  EXPECT_EQ(seen, (std::vector<std::string>{"big:53905!"}));
  EXPECT_EQ(client->MsgHandleCount(), 0u);
  EXPECT_FALSE(msgLoading);
}

}  // namespace
}  // namespace varel::game
