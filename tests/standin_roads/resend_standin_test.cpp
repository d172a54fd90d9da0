// The real client through a slow link to the stand-in: every answer held 4 s, so the client's resend (after 3 s,
// under the same op id) reaches the server while the first is still out. A mall purchase and a gacha draw each
// change the account once; the same op id sent again after a reconnect and after a stand-in restart on the same
// accounts file is answered alike and acted on by neither.
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_setting.h"
#include "tests/support/standin_session.h"
#include "tools/standin/raw_client.h"

namespace varel::game {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class ResendStandInTest : public varel::testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    // On an accounts file, so that a second stand-in can start on it.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    standIn->Stop();
    Restart();
    ASSERT_TRUE(AddAccount("ria", R"({"initialize": {"name": "Ria", "money": "100", "freeDiamond": 300, "diamond": 0},
                                      "items": [{"id": 10003, "count": 5}]})"));
    ASSERT_TRUE(LogInWithoutServices("ria"));
    id = standIn->accounts.Find("ria")->id;
  }
  void TearDown() override {
    StandInTest::TearDown();
    std::filesystem::remove_all(folder);
  }
  // A stand-in (again) on the accounts file.
  void Restart() {
    if (standIn) standIn->Stop();
    standIn.reset();
    standIn = std::make_unique<standin::StandIn>((folder / "accounts.json").string(), SRP6::Group());
    standIn->logic.KeepReceived(true);
    standIn->Start();
    varel::testing::WriteGameSetting(DataPath(), standIn->auth.Port());
  }
  json Player() const { return json::parse(standIn->accounts.Find("ria")->player); }
  int64_t FreeDiamonds() const { return Player().at("initialize").value("freeDiamond", int64_t{0}); }
  int Tickets() const {
    const json player = Player();
    for (const json& item : player.at("items"))
      if (item.value("id", 0) == 10003) return item.value("count", 0);
    return 0;
  }
  // The request `id` as the client sent it, each time: its resends carry the op id of the first.
  std::vector<Envelope> Sent(int request) const {
    std::vector<Envelope> sent;
    for (const auto& frame : standIn->logic.Received())
      if (!frame.heartbeat && frame.envelope.id == request) sent.push_back(frame.envelope);
    return sent;
  }
  // A raw connection logged on to ria with a session the auth server would have handed out.
  std::unique_ptr<standin::RawClient> RawLogon() {
    const Bytes key(40, 7);
    standIn->sessions.Put(id, {"ria", key});
    auto c = std::make_unique<standin::RawClient>(standIn->logic.Port());
    const auto ask = c->ExpectMessage<l2c_logon_ask>(LOGIC_MSG_L2C_LOGON_ASK);
    c2l_logon_proof proof;
    proof.set_account_id(id);
    proof.set_username(SRP6::Ascii("ria", true));
    proof.set_client_seed(7);
    proof.set_proof(SRP6::LogicProof("ria", 7, ask.key_seed(), key));
    c->SendMessage(LOGIC_MSG_C2L_LOGON_PROOF, proof);
    EXPECT_EQ(c->ExpectMessage<l2c_logon_rep>(LOGIC_MSG_L2C_LOGON_REP).result(), COR_OK);
    c->Expect(LOGIC_MSG_L2C_READY);
    return c;
  }
  static std::vector<std::string> Encoded(const std::vector<Envelope>& frames) {
    std::vector<std::string> out;
    for (const auto& f : frames) out.push_back(EncodeEnvelope(f));
    return out;
  }

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("varel-resend-" + std::to_string(::getpid()));
  uint32_t id = 0;
};

TEST_F(ResendStandInTest, APurchaseAndADrawThroughASlowLinkChangeTheAccountOnce) {
  standIn->logic.script().DelayAll(4s);
  c2l_store_buy buy;
  buy.set_store_id(1);
  buy.set_content_id(101);
  buy.set_num(1);
  const int64_t diamonds = FreeDiamonds();
  int answers = 0;
  std::optional<l2c_upd_player> shown;
  net->RegisterMsgHandler(LOGIC_MSG_L2C_UPD_PLAYER, NetworkManager::Handler([&](TcpClientEventArgs a) {
                            shown.emplace();
                            EXPECT_TRUE(shown->ParseFromString(a.msg));
                          }));
  net->SendPktWithCallback(LOGIC_MSG_C2L_STORE_BUY, buy, LOGIC_MSG_L2C_STORE_BUY,
                           NetworkManager::Handler([&](TcpClientEventArgs a) {
                             EXPECT_FALSE(a.hasErrors);
                             ++answers;
                           }));
  ASSERT_TRUE(Pump([&] { return Sent(LOGIC_MSG_C2L_STORE_BUY).size() == 1; }));
  Seconds(NetworkManager::WAIT_TIME + 0.2f);  // the client's wait, in game time: the answer is still held
  ASSERT_TRUE(Pump([&] { return answers == 1 && Sent(LOGIC_MSG_C2L_STORE_BUY).size() >= 2; }))
      << "the client sent again under the same op id and took one answer";
  const auto bought = Sent(LOGIC_MSG_C2L_STORE_BUY);
  ASSERT_EQ(bought[1].opId, bought[0].opId) << "the client's resend";
  const int64_t paid = diamonds - FreeDiamonds();
  EXPECT_GT(paid, 0) << "the purchase paid for";
  // The copy's answer, 4 s after it, is the first's again: the client drops a reply under an op id answered.
  ASSERT_TRUE(Pump([&] { return shown.has_value(); }));
  EXPECT_EQ(shown->free_diamond(), FreeDiamonds()) << "the client shows what the account holds";

  c2l_lottery_cost draw;
  draw.set_pool_id(1);
  draw.set_cost_cnts(1);
  const int tickets = Tickets();
  int drawn = 0;
  net->SendPktWithCallback(LOGIC_MSG_C2L_LOTTERY_COST, draw, LOGIC_MSG_L2C_LOTTERY_COST,
                           NetworkManager::Handler([&](TcpClientEventArgs a) {
                             EXPECT_FALSE(a.hasErrors);
                             ++drawn;
                           }));
  ASSERT_TRUE(Pump([&] { return Sent(LOGIC_MSG_C2L_LOTTERY_COST).size() == 1; }));
  Seconds(NetworkManager::WAIT_TIME + 0.2f);
  ASSERT_TRUE(Pump([&] { return drawn == 1 && Sent(LOGIC_MSG_C2L_LOTTERY_COST).size() >= 2; }));
  EXPECT_EQ(Tickets(), tickets - 1) << "one ticket for one draw";
  EXPECT_EQ(FreeDiamonds(), diamonds - paid) << "the purchase still paid once";
  standIn->logic.script().DelayAll(0ms);

  // The same op ids again: after a reconnect, and after a restart of the stand-in on the same file.
  const json kept = Player();
  const Envelope purchase = Sent(LOGIC_MSG_C2L_STORE_BUY).front(), lottery = Sent(LOGIC_MSG_C2L_LOTTERY_COST).front();
  std::vector<std::vector<std::string>> answered;
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "after a reconnect");
    if (restarted) Restart();
    auto c = RawLogon();
    for (const Envelope& request : {purchase, lottery}) {
      c->Send(request.id, request.msg, request.opId);
      const auto got = c->ReadToEcho();
      ASSERT_FALSE(got.empty());
      EXPECT_NE(got.back().id, LOGIC_MSG_L2C_ERROR) << request.id << " answered";
      answered.push_back(Encoded(got));
    }
    EXPECT_EQ(Player(), kept) << "acted on by neither";
  }
  EXPECT_EQ(answered[2], answered[0]) << "the purchase's answer alike, byte for byte";
  EXPECT_EQ(answered[3], answered[1]) << "the draw's answer alike, byte for byte";
}

}  // namespace
}  // namespace varel::game
