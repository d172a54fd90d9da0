// The two login processors against stand-in auth and logic servers on loopback.
#include <algorithm>
#include <memory>

#include "core/messenger.h"
#include "core/notif.h"
#include "net/auth_processor.h"
#include "net/logic_processor.h"
#include "net/srp6.h"
#include "net/tests/net_fixture.h"
#include "net/tests/net_peer.h"
#include "net/wall_clock.h"
#include "proto/auth.pb.h"
#include "proto/logic.pb.h"
#include "resources/game_setting.h"
#include "resources/resource_manager.h"
#include "resources/resources_joins.h"
#include "tests/support/game_setting.h"

namespace varel::game {
namespace {

using testing::NetPeer;

// Runs the client over real loopback sockets while the test body plays both servers by hand:
// accept a connection, read the client's message with Next, check it with As, send the reply. The
// two listeners open when the fixture is constructed, so their ports are known before SetUp writes
// the settings. Notifications are collected in events in the order they are dispatched.
class LoginTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // The scene hook reads this member on every call, so a test can change the scene later without
    // replacing the hook.
    scene = "Login";
    // The settings asset points at the stand-in auth server.
    root = testing::WriteGameSetting(DataPath(), auth.Port(), 5);
    AuthProcessor::Init();
    LogicProcessor::Init();
    // Only the result code is kept, as decimal text after the name; the other two arguments are
    // dropped.
    Messenger::AddEventListener(Notif::LOGIN_FAIL, CallBack<int, unsigned int, long long>([this](int r, unsigned int, long long) {
                                  events.push_back("LOGIN_FAIL " + std::to_string(r));
                                }));
    Messenger::AddEventListener(Notif::LoginAuth_FAIL, CallBack<>([this] { events.push_back("LoginAuth_FAIL"); }));
    Messenger::AddEventListener(Notif::LoginAuth_SUCCESS, CallBack<>([this] { events.push_back("LoginAuth_SUCCESS"); }));
  }

  // The next message the client sends, main thread pumped meanwhile.
  NetPeer::Frame Next(NetPeer& peer) {
    // Short reads of 5 ms alternate with frames, because one long blocking read would stop the
    // main thread work that makes the client send. Heartbeats are answered and skipped by
    // ReadMessage.
    std::optional<NetPeer::Frame> got;
    Pump([&] {
      got = peer.ReadMessage(std::chrono::milliseconds(5));
      return got.has_value();
    });
    EXPECT_TRUE(got) << "the client sent nothing";
    // A missing message is recorded as a failure and an empty frame is returned, so the test goes
    // on without reading an empty optional.
    return got.value_or(NetPeer::Frame{});
  }

  // Reports a wrong id or a body that does not parse without ending the test, so the returned
  // message may be only partly filled.
  template <class M>
  M As(const NetPeer::Frame& f, int id) {
    EXPECT_EQ(f.env.id, id);
    M m;
    EXPECT_TRUE(m.ParseFromString(f.env.msg));
    return m;
  }

  NetPeer auth;
  NetPeer logic;
  std::string root;
  std::vector<std::string> events;
};

TEST_F(LoginTest, AccountLogonWithSrp6ThenTheLogicProofAndReady) {
  const Srp6Group& group = SRP6::Group();
  // The server's side works from the salt and verifier alone; the password itself goes into the
  // client's login call and nowhere into the messages built here.
  const BigInt salt = SRP6::Num(SRP6::SecureRandom(32));
  const BigInt verifier = SRP6::Verifier(group, salt, "secret");
  HotUpdateConfig installed;
  installed.version = "1.4.2";
  // Set before the login starts, since the version is expected in the logic proof further down.
  ResourceManager::Create(true)->hotUpdateConfig = installed;

  net->ConnectAuth_Login("alice", "secret");
  EXPECT_EQ(net->state, NET_STATE_AUTH_CONNECTING);
  ASSERT_TRUE(auth.Accept());
  auto challenge = As<c2a_logon_challenge>(Next(auth), 62001);
  EXPECT_EQ(challenge.username(), "alice");
  EXPECT_EQ(net->state, NET_STATE_AUTH_CHALLENGE);

  SRP6::Challenge server = SRP6::MakeChallenge(group, verifier);
  a2c_logon_ask ask;
  ask.set_public_key(SRP6::Hex(server.B));
  ask.set_s(SRP6::Hex(salt));
  auth.Send(62002, ask);
  auto proof = As<c2a_logon_proof>(Next(auth), 62003);
  const BigInt A = SRP6::Parse(proof.a());
  // The server derives the key from A, its own challenge and the verifier. The client's m1 can
  // match only if it reached the same K from the password, and the same K is used again for the
  // logic proof.
  const BigInt K = SRP6::ServerSessionKey(group, A, server, verifier);
  EXPECT_EQ(proof.m1(), SRP6::Hex(SRP6::ClientProof(group, "alice", salt, A, server.B, K)));
  EXPECT_EQ(net->state, NET_STATE_AUTH_PROOF);

  a2c_logon_rep rep;
  rep.set_result(AOR_OK);
  rep.set_username("alice");
  rep.set_account_id(4242);
  rep.set_guid(77);
  auth.Send(62004, rep);
  a2c_logon_region region;
  region.set_ip("127.0.0.1");
  region.set_port(logic.Port());
  region.set_http_upload("up.example:1");
  auth.Send(62005, region);
  ASSERT_TRUE(Pump([&] { return net->state == NET_STATE_LOGIC_CONNECTING; }));
  EXPECT_TRUE(auth.ClosedByClient()) << "the auth connection ends once the logic server is named";
  ASSERT_TRUE(logic.Accept());
  // The listener can accept before the client has marked its own side open, so the test waits for
  // the flag as well.
  ASSERT_TRUE(Pump([&] { return !client->closed; }));
  // The id comes from account_id, 4242, and not from the guid, 77.
  EXPECT_EQ(AuthProcessor::ID, 4242u);
  EXPECT_EQ(AuthProcessor::gi()->Http_Upload_Address(), "up.example:1");
  EXPECT_EQ(events, std::vector<std::string>{"LoginAuth_SUCCESS"});

  // The logic server opens; the proof covers the upper-case name, both seeds and bytes(K).
  l2c_logon_ask seed;
  // This is 2 to the power 31, one more than a signed 32-bit integer holds, so a seed squeezed
  // through a signed type would show up in the proof.
  seed.set_key_seed(2147483648u);
  logic.Send(59901, seed);
  auto lp = As<c2l_logon_proof>(Next(logic), 59902);
  EXPECT_EQ(lp.username(), "ALICE");
  EXPECT_EQ(lp.account_id(), 4242u);
  EXPECT_LE(lp.client_seed(), 2147483646u);
  auto key = SRP6::ToBytes(K);
  EXPECT_EQ(lp.proof(), SRP6::LogicProof("alice", lp.client_seed(), 2147483648u, key));
  EXPECT_EQ(lp._operation_data().device_brand(), lp._operation_data().device_model());
  EXPECT_EQ(lp._operation_data().game_vercode(), "1.4.2") << "the installed hot-update version";
  EXPECT_EQ(net->state, NET_STATE_LOGIC_PROOF_REQ);

  // A key message sent now waits for ready and goes out before c2l_ready.
  auto held = net->SendLogic(LOGIC_MSG_C2L_FUNC_LOCK_INIT, c2l_func_lock_init());
  l2c_logon_rep ok;
  ok.set_result(COR_OK);
  logic.Send(59903, ok);
  // The accepted proof alone brings the in-game state. The message held above still waits for the
  // ready message sent next, and must then be the first of the two on the wire.
  EXPECT_TRUE(Pump([&] { return net->state == NET_STATE_LOGIC_IN_GAME; }));
  l2c_ready ready;
  ready.set_local_time(1700000000);
  logic.Send(59921, ready);
  EXPECT_EQ(Next(logic).env.id, 53900);
  EXPECT_EQ(Next(logic).env.id, 59922);
  EXPECT_FALSE(log.Contains("secret"));
}

TEST_F(LoginTest, TheSdkTokenLoginAndTheLogicProofCarryTheBridgesParameters) {
  ResourcesJoins::Sdk bridge;
  bridge.sdkType = ResourcesJoins::Sdk::kNative;
  bridge.appKey = "key-7";
  bridge.appId = 101356;
  bridge.cchId = 213;
  bridge.mdId = 20000;
  bridge.pf = 1356020000;
  bridge.deviceId = "device-1";
  // The lambda holds its own copy of bridge, so the fields must be filled before this line.
  joins.Replace(ResourcesJoins::Get().sdk, [bridge] { return bridge; });

  net->ConnectAuth_TokenLogin("token-1", "open-1");
  ASSERT_TRUE(auth.Accept());
  // A token login has no key exchange: its first message is already the logon, and the server can
  // answer with the result straight away.
  auto logon = As<c2a_logon_sdk>(Next(auth), 62006);
  EXPECT_EQ(logon.open_id(), "open-1");
  EXPECT_EQ(logon.access_token(), "token-1");
  EXPECT_EQ(logon.sdk_type(), "chinese");
  EXPECT_EQ(logon.app_key(), "key-7");
  // The numeric ids travel as text in this message; the logic proof below carries appid as a
  // number again.
  EXPECT_EQ(logon.app_id(), "101356");
  EXPECT_EQ(logon.cch_id(), "213");
  EXPECT_EQ(logon.os_type(), c2a_logon_sdk::OS_TYPE_ANDROID) << "every platform but the iPhone";

  a2c_logon_rep rep;
  rep.set_result(AOR_OK);
  rep.set_account_id(4242);
  auth.Send(62004, rep);
  a2c_logon_region region;
  region.set_ip("127.0.0.1");
  region.set_port(logic.Port());
  auth.Send(62005, region);
  ASSERT_TRUE(Pump([&] { return net->state == NET_STATE_LOGIC_CONNECTING; }));
  ASSERT_TRUE(logic.Accept());
  l2c_logon_ask seed;
  seed.set_key_seed(7);
  logic.Send(59901, seed);
  auto proof = As<c2l_logon_proof>(Next(logic), 59902);
  const auto& device = proof._operation_data();
  EXPECT_EQ(device.pf(), "1356020000") << "the native SDK's platform number, not the channel";
  EXPECT_EQ(device.cchid(), "213");
  EXPECT_EQ(device.appid(), 101356u);
  EXPECT_EQ(device.mdid(), 20000u);
  EXPECT_EQ(device.device(), "device-1");
  EXPECT_EQ(device.sdk_id(), 0);
}

TEST_F(LoginTest, TheWaitForTheServerLastsItsWallSecondsHoweverFastTheGameClockRuns) {
  gameClockSpeed = 4;  // a headless run's default --speed
  // The speed is shared by the whole process. The destructor puts it back even when an ASSERT
  // leaves the test early, so later tests do not run at four times the speed.
  struct Restore {
    ~Restore() { gameClockSpeed = 1; }
  } restore;
  net->ConnectAuth_Login("alice", "secret");
  ASSERT_TRUE(auth.Accept());
  ASSERT_TRUE(Pump([&] {
    return std::any_of(waits.begin(), waits.end(), [](const auto& w) { return w.first == NetLoading::TCP; });
  }));
  // The overlay counts game seconds: ten of the wall are forty of this game clock.
  const auto tcp = std::find_if(waits.begin(), waits.end(), [](const auto& w) { return w.first == NetLoading::TCP; });
  EXPECT_FLOAT_EQ(tcp->second, 40.0f);
}

TEST_F(LoginTest, OnlyAnUnknownNameIsRegistered) {
  struct Case {
    AccountOpResult result;
    bool registers;
  };
  for (const Case& c : {Case{AOR_NAME_NOT_EXIST, true}, Case{AOR_PASS_WRONG_ERROR, false},
                        Case{AOR_SVC_MAINTENANCE, false}}) {
    // The cases share one fixture, so the failures of the previous round must go before this
    // round's events are compared.
    events.clear();
    net->ConnectAuth_Login("bob", "pw");
    ASSERT_TRUE(auth.Accept());
    Next(auth);  // the challenge
    a2c_logon_rep rep;
    rep.set_result(c.result);
    auth.Send(62004, rep);
    if (c.registers) {
      auto reg = As<c2a_register_req>(Next(auth), 61001);
      EXPECT_EQ(reg.username(), "bob");
      // The client picks the salt and sends it with the verifier. Recomputing the verifier from
      // that salt and "pw" shows that the pair belongs together.
      EXPECT_EQ(SRP6::Parse(reg.v()), SRP6::Verifier(SRP6::Group(), SRP6::Parse(reg.s()), "pw"));
      // 64 hex digits are 32 bytes; a shorter text passes too.
      EXPECT_LE(reg.s().size(), 64u);
      EXPECT_EQ(net->state, NET_STATE_AUTH_REG);
      EXPECT_TRUE(events.empty());
    } else {
      // A refusal gives two events in a fixed order: first the one with the result code, then the
      // plain one.
      EXPECT_TRUE(Pump([&] { return events.size() == 2; }));
      EXPECT_EQ(events, (std::vector<std::string>{"LOGIN_FAIL " + std::to_string(c.result), "LoginAuth_FAIL"}));
      EXPECT_FALSE(auth.ReadMessage(std::chrono::milliseconds(100))) << "no registration";
    }
  }
}

TEST_F(LoginTest, AChallengeThatMakesTheKeyPredictableIsRefused) {
  // Both values are zero modulo N. A check for the text "0" alone would let N through, although
  // the arithmetic sees the same remainder.
  for (const std::string& B : {std::string("0"), SRP6::Hex(SRP6::Group().N)}) {
    net->ConnectAuth_Login("carol", "pw");
    ASSERT_TRUE(auth.Accept());
    Next(auth);
    a2c_logon_ask ask;
    ask.set_public_key(B);
    ask.set_s("0abc");
    auth.Send(62002, ask);
    EXPECT_FALSE(auth.ReadMessage(std::chrono::milliseconds(300))) << "no proof for B = " << B;
    EXPECT_EQ(net->state, NET_STATE_AUTH_CHALLENGE);
  }
}

// A login whose auth or logic server misbehaves at one point of the exchange, on a login screen whose lock
// is held while the attempt is under way.
class BrokenLoginTest : public LoginTest {
 protected:
  void SetUp() override {
    // Must come first: it creates the client whose heartbeat interval is changed below, and
    // installs the hooks that these ones add to.
    LoginTest::SetUp();
    auto& hooks = NetJoins::Get();
    joins.Replace(hooks.loginScreenShown, [] { return true; });
    joins.Replace(hooks.loginUnderWay, [this] { return locked; });
    joins.Replace(hooks.unlockLogin, [this] { locked = false; });
    joins.Replace(hooks.resetLoginData, [this] { ++resets; });
    // Reports the scene as loaded within the same call, so whatever waits for the load continues
    // without another frame.
    joins.Replace(hooks.loadLoginScene, [this](CallBack<> loaded) {
      ++sceneLoads;
      loaded();
    });
    // Heartbeats every 20 update passes: ten unanswered ones take a fraction of a second.
    client->pingPasses = 20;
  }

  // An account logon that the auth server accepts at once, naming the logic server.
  void AcceptAuth() {
    // Answers the challenge directly with the result, leaving out the key exchange. Both replies
    // repeat the challenge's operation id, the second with index 1. A failed ASSERT leaves only
    // this helper; the caller carries on.
    auto challenge = Next(auth);
    a2c_logon_rep rep;
    rep.set_result(AOR_OK);
    rep.set_username("dora");
    rep.set_account_id(5);
    auth.Send(62004, rep, challenge.env.opId);
    a2c_logon_region region;
    region.set_ip("127.0.0.1");
    region.set_port(logic.Port());
    auth.Send(62005, region, challenge.env.opId, 1);
    ASSERT_TRUE(Pump([&] { return net->state == NET_STATE_LOGIC_CONNECTING; }));
  }

  // Stands for the login screen's lock: a test sets it when an attempt begins, and the unlock hook
  // clears it.
  bool locked = false;
  int resets = 0;
  int sceneLoads = 0;
};

TEST_F(BrokenLoginTest, AConnectionThatBreaksMidExchangeEndsInTheReturnToLoginDialog) {
  enum class Fault { Close, BadFrame, Silence, Refusal };
  struct Case {
    const char* name;
    bool logicServer;  // the fault comes from the logic server (else from the auth server)
    Fault fault;
    // The state the client must have reached before the fault strikes, so that the break falls in
    // the middle of the exchange.
    NetState during;
    const char* text;
    std::string scene;  // "Splash": the first login, before any scene transition
    CharacterOpResult refusal = COR_NULL;  // the logic server's answer to the proof (Fault::Refusal)
  };
  // The dialog's text names the server the connection was to.
  const char* const atAuth = "连接超时，请重试";
  const char* const atLogic = "连接超时，请重新登陆";
  // The two refusals differ in their text: a wrong-password result means the session was replaced
  // and gets its own message, while an internal error gets the same text as a lost logic
  // connection.
  const Case cases[] = {
      {"auth closes", false, Fault::Close, NET_STATE_AUTH_CHALLENGE, atAuth, "Splash"},
      {"auth sends a bad frame", false, Fault::BadFrame, NET_STATE_AUTH_CHALLENGE, atAuth, "Login"},
      {"auth goes silent", false, Fault::Silence, NET_STATE_AUTH_CHALLENGE, atAuth, "Splash"},
      {"logic closes", true, Fault::Close, NET_STATE_LOGIC_PROOF_REQ, atLogic, "Login"},
      {"logic sends a bad frame", true, Fault::BadFrame, NET_STATE_LOGIC_PROOF_REQ, atLogic, "Splash"},
      {"logic goes silent", true, Fault::Silence, NET_STATE_LOGIC_PROOF_REQ, atLogic, "Login"},
      // A proof over a session that a later logon of the account has replaced: logged in elsewhere.
      {"logic refuses the proof", true, Fault::Refusal, NET_STATE_LOGIC_PROOF_REQ, LogicProcessor::kLoggedInElsewhere,
       "Splash", COR_PASS_WRONG_ERROR},
      {"logic fails on its side", true, Fault::Refusal, NET_STATE_LOGIC_PROOF_REQ, atLogic, "Login",
       COR_DB_INTERNAL_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene = c.scene;
    // All cases run on one fixture, and each expects exactly one dialog and one reset of its own.
    dialogs.clear();
    resets = sceneLoads = 0;
    locked = true;
    net->ConnectAuth_Login("dora", "pw");
    ASSERT_TRUE(auth.Accept());
    // Points at the connection under test, so that reading the last message and injecting the
    // fault use the same peer.
    NetPeer* peer = &auth;
    if (c.logicServer) {
      AcceptAuth();
      ASSERT_TRUE(logic.Accept());
      ASSERT_TRUE(Pump([&] { return !client->closed; }));
      l2c_logon_ask ask;
      ask.set_key_seed(9);
      logic.Send(59901, ask);
      peer = &logic;
    }
    auto last = Next(*peer);  // the challenge, or the logic proof
    // The message can reach the peer before the client's state has moved on.
    ASSERT_TRUE(Pump([&] { return net->state == c.during; }));
    switch (c.fault) {
      case Fault::Close: peer->Drop(); break;
      // Four bytes make up a frame header. They are written raw, past the encoder, so they are not
      // adjusted to the send counter.
      case Fault::BadFrame: peer->SendBytes("\xff\xff\xff\x7f", 4); break;
      // Nothing is sent and the pump below does not read the peer, so the client's heartbeats stay
      // unanswered.
      case Fault::Silence: break;
      case Fault::Refusal: {
        l2c_logon_rep no;
        no.set_result(c.refusal);
        // The refusal carries the proof's operation id, which makes it the answer to that request.
        logic.Send(59903, no, last.env.opId);
        break;
      }
    }
    ASSERT_TRUE(Pump([&] { return !dialogs.empty(); })) << "the login never ends";
    EXPECT_EQ(dialogs.back().text, c.text);
    EXPECT_TRUE(dialogs.back().middleOnly);
    EXPECT_TRUE(locked) << "the dialog waits for the player";
    // Pressing the button unlocks and resets within the call, so the checks below need no further
    // frame.
    dialogs.back().middle();  // the way back
    EXPECT_FALSE(locked) << "the login screen takes the next attempt";
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(sceneLoads, 0) << "the login screen is on screen already";
    EXPECT_EQ(net->state, NET_STATE_NULL);
    // 200 / 2 = 100 frames, at least 200 ms of real time, in which a second dialog would appear.
    Pump([] { return false; }, 200);
    EXPECT_EQ(dialogs.size(), 1u) << "one dialog per broken login";
  }
  // The login screen works again: the next attempt reaches the auth server.
  locked = true;
  net->ConnectAuth_Login("dora", "pw");
  ASSERT_TRUE(auth.Accept());
  EXPECT_EQ(Next(auth).env.id, 62001);
}

TEST_F(BrokenLoginTest, ALogonRefusedBeforeTheServerClosesEndsOnceWithItsText) {
  locked = true;
  net->ConnectAuth_Login("dora", "wrong");
  ASSERT_TRUE(auth.Accept());
  auto challenge = Next(auth);
  a2c_logon_rep rep;
  rep.set_result(AOR_PASS_WRONG_ERROR);
  auth.Send(62004, rep, challenge.env.opId);
  // A refusal with a result releases the lock by itself; no button press is involved, unlike a
  // broken connection.
  ASSERT_TRUE(Pump([&] { return !locked; }));
  EXPECT_EQ(events, (std::vector<std::string>{"LOGIN_FAIL 7", "LoginAuth_FAIL"}));
  // The attempt has ended: the server's close that follows opens no dialog.
  auth.Drop();
  // Waits until the client has noticed the close, so that the 150 frames after it really cover the
  // time when a dialog could open.
  ASSERT_TRUE(Pump([&] { return client->closed.load(); }));
  Pump([] { return false; }, 300);
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(BrokenLoginTest, AConnectionLostInTheGameIsNotALogin) {
  // A player in the game: the state stays in the game and the key messages reconnect.
  scene = "Main";
  // Overrides the fixture's answer for this test: the player is past the login screen, and no
  // attempt holds the lock.
  joins.Replace(NetJoins::Get().loginScreenShown, [] { return false; });
  locked = false;
  net->ConnectAuth_Login("dora", "pw");
  ASSERT_TRUE(auth.Accept());
  AcceptAuth();
  ASSERT_TRUE(logic.Accept());
  ASSERT_TRUE(Pump([&] { return !client->closed; }));
  l2c_logon_ask ask;
  logic.Send(59901, ask);
  auto proof = Next(logic);
  l2c_logon_rep ok;
  ok.set_result(COR_OK);
  logic.Send(59903, ok, proof.env.opId);
  ASSERT_TRUE(Pump([&] { return net->state == NET_STATE_LOGIC_IN_GAME; }));
  logic.Drop();
  ASSERT_TRUE(Pump([&] { return client->closed.load(); }));
  Pump([] { return false; }, 300);
  EXPECT_TRUE(dialogs.empty());
  EXPECT_EQ(net->state, NET_STATE_LOGIC_IN_GAME);
  EXPECT_TRUE(client->shouldPing) << "the heartbeat stays on for the reconnect";
}

TEST_F(BrokenLoginTest, ABindingLeftUnfinishedByAReturnToLoginDoesNotSwallowTheNextLoginsInitialize) {
  // The hooks stay installed after this body returns, so they share ownership of the flag instead
  // of referring to a local.
  auto bindPending = std::make_shared<bool>(false);
  joins.Replace(NetJoins::Get().bindSwitch, [bindPending] { return *bindPending; });
  joins.Replace(NetJoins::Get().clearBindSwitch, [bindPending] { *bindPending = false; });
  l2c_initialize init;
  init.set_maxnomal(3);
  // The binding's own login: the session's account is loaded already, and the binding is over.
  *bindPending = true;
  net->Receive(59923, init.SerializeAsString());
  driver.Step();
  EXPECT_FALSE(LogicProcessor::gi()->StartingUp());
  EXPECT_FALSE(*bindPending);

  // A binding whose login the player gave up for the login screen: the next login loads its account.
  *bindPending = true;
  // Called directly, without a dialog, to take the way back to the login screen; it must clear the
  // binding flag along with the login data.
  client->DoReturnLogin();
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(*bindPending);
  net->Receive(59923, init.SerializeAsString());
  driver.Step();
  // The same message that was absorbed by the binding above now begins a start-up, because the
  // flag is gone.
  EXPECT_TRUE(LogicProcessor::gi()->StartingUp());
}

TEST_F(LoginTest, AStartUpThatNeverCompletesReturnsToLoginOnTheWallClock) {
  GameSetting::gi()->loginStartupTimeoutSeconds = 1;
  // Connects straight to the logic server, since the auth exchange plays no part in the start-up.
  client->Connect("127.0.0.1", logic.Port());
  ASSERT_TRUE(logic.Accept());
  ASSERT_TRUE(Pump([&] { return !client->closed; }));
  l2c_initialize init;
  init.set_maxnomal(3);
  logic.Send(59923, init);
  ASSERT_TRUE(Pump([&] { return LogicProcessor::gi()->StartingUp(); }));
  // Eight reports are one short of the nine that complete the start-up, so it stays pending.
  for (int i = 0; i < 8; ++i) Messenger::DispatchEvent(Notif::MODULE_INIT_FINISHED);
  // A game clock far ahead of the wall (a headless run's --speed) does not bring the time-out on.
  driver.StepDelta(100.0f, 20);
  // Twenty frames of 100 s are 2000 game seconds, far beyond the limit of one second, yet nothing
  // has timed out.
  EXPECT_TRUE(dialogs.empty());
  EXPECT_TRUE(LogicProcessor::gi()->StartingUp());
  // A second of the wall clock does.
  ASSERT_TRUE(Pump([&] { return !dialogs.empty(); }));
  EXPECT_TRUE(dialogs.back().middleOnly);
  EXPECT_EQ(dialogs.back().text, "连接超时，请重新登陆");
  // The time-out itself ends the start-up, before the player presses the button.
  EXPECT_FALSE(LogicProcessor::gi()->StartingUp());

  // Nine reports within the time complete it once; a tenth does nothing.
  int completed = 0;
  Messenger::AddEventListener(Notif::INHOUSE_LOGIN_INIT_DATA_COMPLETED, CallBack<int>([&](int) { ++completed; }));
  // A start-up can begin again after one has timed out.
  net->Receive(59923, init.SerializeAsString());
  driver.Step();
  ASSERT_TRUE(LogicProcessor::gi()->StartingUp());
  for (int i = 0; i < 10; ++i) Messenger::DispatchEvent(Notif::MODULE_INIT_FINISHED);
  EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace varel::game
