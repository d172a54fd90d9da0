/*
 * Drives the game's TCP client against a local peer that reads and writes raw frames. Outgoing
 * messages go into a send queue, or onto a hold list when they are key messages and the server has
 * not yet reported ready; a table of pending records, keyed by op id, serves resends and the
 * dropping of duplicates. Network work runs beside the test, so results are awaited with Pump
 * instead of being read at once. Some tests only set the client's fields as if it were connected
 * and then inspect its queues.
 */
#include "net/game_tcp_client.h"

#include "core/timer_manager.h"
#include "engine/loop/time.h"
#include "net/tests/net_fixture.h"
#include "net/tests/net_peer.h"
#include "proto/auth.pb.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"

namespace varel::game {
namespace {

using testing::NetPeer;

class TcpTest : public testing::NetTest {
 protected:
  // Returns void because gtest's ASSERT macros leave with a bare return. A failed one ends this
  // helper, not the test that called it.
  void Open(NetPeer& peer) {
    client->Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(peer.Accept());
    // The peer can accept before the client has noticed that it is connected, so both sides are
    // awaited.
    ASSERT_TRUE(Pump([&] { return !client->closed; }));
  }
};

TEST_F(TcpTest, TimeScaleReachesTheClientWithTheEngine) {
  auto manager = TimerManager::Create(true);
  manager->TimeScale(1.3f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
  EXPECT_FLOAT_EQ(client->timeScale, 1.3f);
  manager->Init();
  // Init puts the scale back to normal, and the client has to follow that as well as an explicit
  // change.
  EXPECT_FLOAT_EQ(client->timeScale, 1.0f);
}

TEST_F(TcpTest, FramesCountFromOneAtEveryConnectAndAResendKeepsItsBytes) {
  NetPeer peer;
  Open(peer);
  c2a_logon_challenge hello;
  hello.set_username("alice");
  auto plain = net->SendAuth(AUTH_MSG_C2A_LOGON_CHALLENGE, hello);
  auto f = peer.Read();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->counter, 1);
  // The header depends on the counter as well as on the length, so comparing it whole shows that a
  // new connection starts at 1.
  EXPECT_EQ(f->header, EncodeHeader(plain->BodyLength(), 1));
  EXPECT_EQ(f->env.id, 62001);
  EXPECT_EQ(f->env.opId, plain->guid);
  EXPECT_EQ(f->env.opId.size(), 36u);

  // A key message waits for the server's ready, then goes out with the next counter value.
  auto key = net->SendLogic(LOGIC_MSG_C2L_READY, c2l_ready());
  EXPECT_EQ(client->WaitForSendSnapshot().size(), 1u);
  client->isInitReady = true;
  // The held message is put on its way by this call, once the ready flag is set.
  client->SendWaitingMsg();
  f = peer.Read();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->counter, 2);
  const std::string firstBody = f->body;
  ASSERT_TRUE(Pump([&] { return client->WaitForSendSnapshot().empty(); })) << "written: off the hold list";

  // After a reconnect the same frame goes out again under counter 1, byte for byte the same body.
  client->Reconnect();
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(Pump([&] { return !client->closed; }));
  // Sending under the first message's guid keeps the op id inside the body. A fresh guid would
  // change the bytes, and the two sends could not be matched as one request.
  client->SendPkt(LOGIC_MSG_C2L_READY, c2l_ready(), key->guid, true);
  client->isInitReady = true;
  client->SendWaitingMsg();
  f = peer.Read();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->counter, 1);
  EXPECT_EQ(f->body, firstBody);

  // The server's counter starts again too: its first frame decodes under 1.
  std::vector<int> got;
  // The handler is registered before the peer sends, so the frame cannot arrive with nobody to
  // take it.
  net->RegisterMsgHandler(59921, NetworkManager::Handler([&](TcpClientEventArgs a) { got.push_back(a.msgId); }), true);
  peer.Send(59921, l2c_ready());
  ASSERT_TRUE(Pump([&] { return !got.empty(); }));
}

TEST_F(TcpTest, ReconnectHoldsQueuedKeyMessagesInOrderAndDropsTheRest) {
  client->isInitReady = true;
  client->closed = false;  // as if open, so that sends queue
  client->remote_ip = "127.0.0.1";
  client->remote_port = 1;  // nothing listens: the reconnect only tries
  // With the ready flag set and the client marked open, the two logic messages, the auth message
  // and the heartbeat all go to the send queue. The reconnect then moves just the logic messages
  // to the hold list.
  auto a = net->SendLogic(LOGIC_MSG_C2L_READY, c2l_ready());
  net->SendAuth(AUTH_MSG_C2A_LOGON_CHALLENGE, c2a_logon_challenge());
  auto b = net->SendLogic(LOGIC_MSG_C2L_LOGON_PROOF, c2l_logon_proof());
  auto beat = std::make_shared<GameMessage>();
  beat->guid = GameTcpClient::HEART_BEAT;
  client->SendPkt(beat);
  const size_t records = client->MsgHandleCount();
  client->Reconnect();
  // The vectors compare pointers, so the held entries must be the very messages returned above, in
  // sending order.
  EXPECT_EQ(client->WaitForSendSnapshot(), (std::vector<MessagePtr>{a, b}));
  EXPECT_EQ(client->MsgHandleCount(), records) << "the pending requests stay";
  EXPECT_TRUE(client->snd_pkt.Empty());

  // A fresh connect may be another account's: nothing held survives it.
  client->Connect("127.0.0.1", 1);
  EXPECT_TRUE(client->WaitForSendSnapshot().empty());
  EXPECT_EQ(client->MsgHandleCount(), 0u);
}

TEST_F(TcpTest, OutOfRangeLengthsAndAPeerLeavingMidFrameClose) {
  int closes = 0;
  // 4097 is the first length above the body limit, and -1 checks that a negative length is not
  // taken for a small or a huge unsigned one.
  for (int32_t length : {4097, -1}) {
    NetPeer peer;
    Open(peer);
    client->close_callback = CallBack<>([&closes] { ++closes; });
    // The peer's first frame must be encoded under counter 1. Another value would make the client
    // decode a different length from the one under test.
    int8_t c = 1;
    auto header = EncodeHeader(length, c);
    peer.SendBytes(header.data(), 4);
    EXPECT_TRUE(peer.ClosedByClient()) << length;
    EXPECT_TRUE(Pump([&] { return client->closed.load(); }));
    const int expected = length == 4097 ? 1 : 2;
    EXPECT_TRUE(Pump([&] { return closes == expected; })) << "one close notification per close";
  }
  // Half a frame, then the peer goes: the reader fails at once instead of waiting.
  NetPeer peer;
  Open(peer);
  auto header = EncodeHeader(100, 1);
  peer.SendBytes(header.data(), 4);
  // The header promises 100 bytes and 3 follow, so the reader is left waiting for 97 when the
  // stream ends.
  peer.SendBytes("abc", 3);
  peer.Drop();
  client->close_callback = CallBack<>([&closes] { ++closes; });
  EXPECT_TRUE(Pump([&] { return client->closed.load(); }));
  EXPECT_TRUE(Pump([&] { return closes == 3; }));
  // The condition is never true, so this keeps pumping for the given time and lets a second,
  // unwanted close notification show up.
  Pump([] { return false; }, 200);
  EXPECT_EQ(closes, 3);
}

TEST_F(TcpTest, CloseEndsAReadBlockedMidFrame) {
  NetPeer peer;
  Open(peer);
  auto header = EncodeHeader(100, 1);
  peer.SendBytes(header.data(), 4);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the reader is inside the body now
  const auto start = std::chrono::steady_clock::now();
  client->Close();
  // The body never arrives, so a Close that waited for the reader to finish its frame would not
  // return in time.
  EXPECT_LT(std::chrono::steady_clock::now() - start, varel::testing::kMustCome) << "waited for the body";
  EXPECT_TRUE(client->closed);
}

// The client's own close cuts short a write blocked on a peer that reads nothing: that is the way out, not a
// fault, so the writer says it as information, as the reader does.
TEST_F(TcpTest, OurOwnCloseEndsABlockedWriteWithoutAnError) {
  NetPeer peer;
  Open(peer);
  client->isInitReady = true;
  c2a_logon_challenge big;
  // The name stays below the 4096-byte body limit with room for the envelope. The 4000 sends
  // together come to more than 15 MB.
  big.set_username(std::string(3900, 'x'));
  // Far more than the loopback's buffers hold: the writer blocks inside the queue.
  for (int i = 0; i < 4000; ++i) client->SendPkt(AUTH_MSG_C2A_LOGON_CHALLENGE, big, "", false);
  // A falling count shows that the writer has started. Messages still queued after the pause below
  // show that it is stuck.
  ASSERT_TRUE(Pump([&] { return client->snd_pkt.Count() < 4000; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_GT(client->snd_pkt.Count(), 0u) << "the writer is blocked";
  // This capture hides the fixture's log and begins just before Close, so the error count covers
  // what closing causes and not the set-up.
  engine::LogCapture log;
  client->Close();
  ASSERT_TRUE(Pump([&] { return log.Contains("do_write() Exception"); }));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_FALSE(client->lost) << "our own close is no lost connection";
}

TEST_F(TcpTest, UnansweredHeartbeatsCloseTheConnectionAndNoneQueueWhileClosed) {
  NetPeer peer;
  // Set before the connection opens, so that the shortened ping interval applies from the first
  // heartbeat on.
  client->pingPasses = 40;  // above the receive pass's 30, as in the real ratio
  Open(peer);
  int beats = 0;
  while (auto f = peer.Read()) {  // to the stream's end
    if (f->heartbeat()) ++beats;
    if (beats == 1) {
      // A heartbeat has an empty body, so its header is 0 XOR the counter: the first one on a
      // connection is 1 in the low byte.
      EXPECT_EQ(f->header, (std::array<uint8_t, 4>{1, 0, 0, 0}));
    }
  }
  EXPECT_EQ(beats, 10) << "the tenth unanswered heartbeat closes";
  EXPECT_TRUE(Pump([&] { return client->closed.load(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Heartbeats queued before the close would look like new ones, so the queue is emptied first and
  // then watched for a while.
  client->snd_pkt.TakeAll();  // what was queued before the close
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(client->snd_pkt.TakeAll().empty()) << "no heartbeat queues while closed";
}

TEST_F(TcpTest, AnsweredHeartbeatsKeepTheConnection) {
  NetPeer peer;
  client->pingPasses = 40;  // above the receive pass's 30, as in the real ratio
  Open(peer);
  // Twenty answered rounds are twice the ten that close a silent connection, so the count of
  // unanswered heartbeats must fall again when an answer comes.
  for (int i = 0; i < 20; ++i) {
    auto f = peer.Read();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->heartbeat());
    // A frame with an empty body is the peer's heartbeat.
    peer.SendRaw("");
  }
  EXPECT_FALSE(client->closed);
  EXPECT_LT(client->_ping_out, 10);
}

TEST_F(TcpTest, DuplicatesAreDroppedByOpIdAndPartIndex) {
  NetPeer peer;
  Open(peer);
  std::vector<std::string> got;
  net->RegisterMsgHandler(59921, NetworkManager::Handler([&](TcpClientEventArgs a) {
                            got.push_back(a.wrap.opId + "/" + std::to_string(a.wrap.opIdIdx));
                          }),
                          true);
  // A real request comes first, so that the replies below carry an op id the client already has a
  // record for.
  net->SendAuth(AUTH_MSG_C2A_LOGON_CHALLENGE, c2a_logon_challenge());
  auto f = peer.Read();
  ASSERT_TRUE(f);
  const std::string op = f->env.opId;
  peer.Send(59921, l2c_ready(), op, 0);
  peer.Send(59921, l2c_ready(), op, 0);  // a repeat
  peer.Send(59921, l2c_ready(), op, 1);
  peer.Send(59921, l2c_ready(), "", 0);  // no op id: always handled
  peer.Send(59921, l2c_ready(), "", 0);
  peer.Send(59921, l2c_ready(), "unknown", 0);  // a record is made for it
  peer.Send(59921, l2c_ready(), "unknown", 0);
  ASSERT_TRUE(Pump([&] { return got.size() >= 5; }));
  // Five handled messages may be reached before the last repeat arrives. The extra time lets a
  // wrongly accepted one appear in the list.
  Pump([] { return false; }, 200);
  EXPECT_EQ(got, (std::vector<std::string>{op + "/0", op + "/1", "/0", "/0", "unknown/0"}));
  EXPECT_TRUE(log.Contains("真香警告！！理论上来说，应该很小几率走到这逻辑！！"));
}

TEST_F(TcpTest, ThePendingTableKeepsTwoHundredRecordsWhateverMadeThem) {
  std::vector<std::string> guids;
  // The 201st record pushes out the oldest, so the first guid is gone while the second is still
  // there.
  for (int i = 0; i < 201; ++i) guids.push_back(net->SendAuth(AUTH_MSG_C2A_LOGON_CHALLENGE, c2a_logon_challenge())->guid);
  EXPECT_EQ(client->MsgHandleCount(), 200u);
  EXPECT_FALSE(client->HasMsgHandle(guids[0]));
  EXPECT_TRUE(client->HasMsgHandle(guids[1]));
  // Incoming messages with unknown op ids make records too. Each is accepted on first sight, yet
  // the table stays at its limit.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(client->CheckMsgHandle(Envelope{59921, "late-" + std::to_string(i), 0, ""}));
  EXPECT_EQ(client->MsgHandleCount(), 200u);
  // A resend takes the stored frame from the record, so once the record is evicted the old guid
  // can no longer be sent.
  EXPECT_THROW(client->SendPkt(59921, c2l_ready(), guids[0], true), SendError) << "its frame is gone";
}

TEST_F(TcpTest, KeyMessagesWaitForReadyExceptTheProofAndTheCreationWithoutCharacter) {
  client->closed = false;
  client->remote_ip = "127.0.0.1";
  net->SendLogic(LOGIC_MSG_C2L_LOGON_PROOF, c2l_logon_proof());
  // The message id alone decides the route here, so an unrelated message type serves as the body.
  auto create = net->SendLogic(LOGIC_MSG_C2L_CREATE_CHARACTER_REQ, c2l_ready());
  auto other = net->SendLogic(LOGIC_MSG_C2L_READY, c2l_ready());
  EXPECT_EQ(client->WaitForSendSnapshot(), (std::vector<MessagePtr>{create, other}));
  client->isNoCharacter = true;
  // This releases the character creation but not the other held message: the queue then holds the
  // proof, 59902, and the creation, 59911.
  client->SendWaitingCreateCharacterReq();
  std::vector<int> queued;
  ASSERT_FALSE(client->snd_pkt.Empty());
  while (client->snd_pkt.Count() > 0) {
    queued.push_back((*client->snd_pkt.Peek())->proto);
    client->snd_pkt.Dequeue();
  }
  EXPECT_EQ(queued, (std::vector<int>{59902, 59911}));
  auto again = net->SendLogic(LOGIC_MSG_C2L_CREATE_CHARACTER_REQ, c2l_ready());
  EXPECT_FALSE(client->snd_pkt.Empty()) << "no character: the creation goes straight out";
}

TEST_F(TcpTest, InGameConnectFailuresAskThePlayerThenGiveUp) {
  NetPeer closedPort;  // listening but never accepting would connect; use a port nothing listens on
  client->wait_time = 30;
  client->remote_ip = "127.0.0.1";
  client->remote_port = 1;
  client->Reconnect();
  ASSERT_TRUE(Pump([&] { return !dialogs.empty(); }));
  EXPECT_FALSE(dialogs[0].middleOnly) << "the reconnect dialog after four failed attempts";
  for (int choice = 1; choice <= 4; ++choice) {
    // Counted before the click, so that a dialog raised by this very choice is recognised as the
    // new one.
    const size_t before = dialogs.size();
    dialogs.back().left();
    ASSERT_TRUE(Pump([&] { return dialogs.size() > before; })) << choice;
  }
  EXPECT_TRUE(dialogs.back().middleOnly) << "after the fourth reconnect choice: back to login";
  EXPECT_EQ(dialogs.back().text, "连接超时，请重试");
}

TEST_F(TcpTest, TheReturnChoiceDropsEverythingHeldAndRunsTheGiveUpActions) {
  client->remote_ip = "127.0.0.1";
  client->remote_port = 1;
  client->wait_time = 100000;
  auto held = net->SendLogic(LOGIC_MSG_C2L_READY, c2l_ready());
  EXPECT_EQ(client->WaitForSendSnapshot().size(), 1u);
  std::vector<int> order;
  client->ReconnectPopup("a", CallBack<>([&] { order.push_back(1); }), CallBack<>([&] { order.push_back(-1); }));
  // The same op id again: the reconnect action 99 is dropped as a repeat, but the give-up action
  // -2 is kept beside -1.
  client->ReconnectPopup("a", CallBack<>([&] { order.push_back(99); }), CallBack<>([&] { order.push_back(-2); }));
  client->ReconnectPopup("b", CallBack<>([&] { order.push_back(2); }), {});
  // The popups are requested above and become dialogs in this step.
  driver.Step();
  ASSERT_EQ(dialogs.size(), 3u);
  // The reconnect choice on one dialog runs the waiting actions of all op ids, so b's 2 runs
  // although the dialog belongs to a.
  dialogs[0].left();
  EXPECT_EQ(order, (std::vector<int>{1, 2})) << "one action per op id, the first";
  client->ReconnectPopup("c", CallBack<>([&] { order.push_back(3); }), CallBack<>([&] { order.push_back(-3); }));
  driver.Step();
  // Give-up actions outlive the earlier reconnect choice, so -1 and -2 run before -3. The empty
  // one given for b is skipped, and action 3 does not run.
  dialogs.back().right();
  EXPECT_EQ(order, (std::vector<int>{1, 2, -1, -2, -3})) << "both dialogs' give-up actions, in order";
  EXPECT_TRUE(client->WaitForSendSnapshot().empty());
  EXPECT_EQ(client->MsgHandleCount(), 0u);
  EXPECT_FALSE(client->shouldPing);
  EXPECT_EQ(net->state, NET_STATE_NULL);
}

TEST_F(TcpTest, TheWayBackToTheLoginScreenCancelsEveryDownload) {
  auto downloads = ResourceDownloaderManager::Create(true);
  client->remote_ip = "127.0.0.1";
  client->remote_port = 1;
  client->wait_time = 100000;
  client->ReconnectPopup("a", {}, {});
  driver.Step();
  ASSERT_EQ(dialogs.size(), 1u);
  bool called = false;
  auto request = std::make_shared<DownloadRequest>();
  request->finishCallback = CallBack<bool>([&](bool) { called = true; });
  // Put straight into the queue, so the request is still waiting when the player chooses to
  // return.
  downloads->downloadQueue.push_back(request);
  dialogs[0].right();
  EXPECT_TRUE(downloads->downloadQueue.empty());
  EXPECT_FALSE(called) << "a cancelled request is dropped without its callback";
}

}  // namespace
}  // namespace varel::game
