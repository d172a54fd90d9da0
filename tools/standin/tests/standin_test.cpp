#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "engine/base/log.h"
#include "engine/sys/socket.h"
#include "net/frame.h"
#include "net/srp6.h"
#include "proto/auth.pb.h"
#include "proto/logic.pb.h"
#include "tests/support/game_setting.h"
#include "tools/standin/player_state.h"
#include "tools/standin/raw_client.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"
#include "tools/standin/tests/account_on_file.h"
#include "tools/waits.h"

namespace varel::standin {
namespace {

// Each send its own op id, as the client's: one sent again under an op id is a copy, answered and not acted on.
std::string Op(const std::string& name) {
  static int sent = 0;
  return name + "#" + std::to_string(++sent);
}

using namespace std::chrono_literals;
using engine::sys::TcpSocket;
using game::SRP6;

// Client and stand-in share the group of the game settings, as in the client.
using SettingsGroup = loopback::ClientGroupTest;
class StandInAuth : public SettingsGroup {};
class StandInLogic : public SettingsGroup {};
class StandInSettings : public SettingsGroup {};
class StandInAccounts : public SettingsGroup {};

struct AuthResult {
  a2c_logon_rep rep;
  a2c_logon_region region;
};

// Challenge, registration when the name is new, proof: what the client's auth processor does.
AuthResult AuthLogon(StandIn& s, const std::string& name, const std::string& password) {
  RawClient c(s.auth.Port());
  c2a_logon_challenge challenge;
  challenge.set_username(name);
  c.SendMessage(AUTH_MSG_C2A_LOGON_CHALLENGE, challenge);
  auto first = c.Read();
  EXPECT_TRUE(first);
  if (!first) return {};
  if (first->envelope.id == AUTH_MSG_A2C_LOGON_REP) {
    a2c_logon_rep refused;
    refused.ParseFromString(first->envelope.msg);
    EXPECT_EQ(refused.result(), AOR_NAME_NOT_EXIST);
    const auto reg = SRP6::Register(SRP6::Group(), password);
    c2a_register_req req;
    req.set_username(name);
    req.set_s(reg.saltText);
    req.set_v(reg.verifierText);
    c.SendMessage(AUTH_MSG_C2A_REGISTER_REQ, req);
    EXPECT_EQ(c.ExpectMessage<a2c_register_rep>(AUTH_MSG_A2C_REGISTER_REP).result(), AOR_OK);
    first = c.Read();
  }
  a2c_logon_ask ask;
  EXPECT_EQ(first->envelope.id, AUTH_MSG_A2C_LOGON_ASK);
  ask.ParseFromString(first->envelope.msg);
  const auto proof = SRP6::Logon(name, password, ask.public_key(), ask.s());
  c2a_logon_proof p;
  p.set_a(proof.AText);
  p.set_m1(proof.M1Text);
  c.SendMessage(AUTH_MSG_C2A_LOGON_PROOF, p);
  AuthResult r;
  r.rep = c.ExpectMessage<a2c_logon_rep>(AUTH_MSG_A2C_LOGON_REP);
  if (r.rep.result() == AOR_OK) r.region = c.ExpectMessage<a2c_logon_region>(AUTH_MSG_A2C_LOGON_REGION);
  return r;
}

// The logic logon of `name`'s session with the key of the last SRP-6 logon; the client is left after l2c_ready.
std::unique_ptr<RawClient> LogicLogon(StandIn& s, uint32_t accountId, const std::string& name,
                                      CharacterOpResult expect = COR_OK) {
  auto c = std::make_unique<RawClient>(s.logic.Port());
  EXPECT_EQ(loopback::ProveLogon(*c, accountId, name, SRP6::ToBytes(SRP6::K)), expect);
  if (expect == COR_OK) c->Expect(LOGIC_MSG_L2C_READY);
  return c;
}

TEST_F(StandInAuth, NewNameRegistersThenLogsOnAndNamesTheLogicServer) {
  StandIn s;
  s.Start();
  const AuthResult first = AuthLogon(s, "alice", "secret");
  ASSERT_EQ(first.rep.result(), AOR_OK);
  EXPECT_EQ(first.rep.username(), "alice");
  EXPECT_NE(first.rep.account_id(), 0u);
  EXPECT_EQ(first.region.ip(), "127.0.0.1");
  EXPECT_EQ(first.region.port(), s.logic.Port());
  // Known now: the second logon goes straight to the challenge.
  const AuthResult again = AuthLogon(s, "alice", "secret");
  EXPECT_EQ(again.rep.result(), AOR_OK);
  EXPECT_EQ(again.rep.account_id(), first.rep.account_id());
  EXPECT_EQ(s.accounts.Size(), 1u);
  EXPECT_EQ(AuthLogon(s, "alice", "wrong").rep.result(), AOR_PASS_WRONG_ERROR);
}

TEST_F(StandInAuth, RegistrationRefusals) {
  StandIn s;
  s.Start();
  RawClient c(s.auth.Port());
  const auto reg = SRP6::Register(SRP6::Group(), "pw");
  struct Case {
    std::string name, salt, verifier;
    AccountOpResult result;
  } cases[] = {
      {"bob", reg.saltText, reg.verifierText, AOR_OK},
      {"bob", reg.saltText, reg.verifierText, AOR_NAME_ALREADY_EXIST},
      {"", reg.saltText, reg.verifierText, AOR_NAME_WRONG_LENGTH},
      {std::string(65, 'n'), reg.saltText, reg.verifierText, AOR_NAME_WRONG_LENGTH},
      {"carol", reg.saltText, "zz", AOR_PASS_WRONG_LENGTH},
      {"dave", reg.saltText, "0", AOR_PASS_WRONG_LENGTH},
  };
  for (const Case& k : cases) {
    c2a_register_req req;
    req.set_username(k.name);
    req.set_s(k.salt);
    req.set_v(k.verifier);
    c.SendMessage(AUTH_MSG_C2A_REGISTER_REQ, req);
    EXPECT_EQ(c.ExpectMessage<a2c_register_rep>(AUTH_MSG_A2C_REGISTER_REP).result(), k.result) << k.name;
    if (k.result == AOR_OK) c.Expect(AUTH_MSG_A2C_LOGON_ASK);
  }
  EXPECT_EQ(s.accounts.Size(), 1u);
}

TEST_F(StandInAuth, APublicValueOfZeroModNIsRefused) {
  StandIn s;
  s.Start();
  ASSERT_EQ(AuthLogon(s, "eve", "pw").rep.result(), AOR_OK);
  RawClient c(s.auth.Port());
  c2a_logon_challenge challenge;
  challenge.set_username("eve");
  c.SendMessage(AUTH_MSG_C2A_LOGON_CHALLENGE, challenge);
  c.Expect(AUTH_MSG_A2C_LOGON_ASK);
  c2a_logon_proof p;
  p.set_a(SRP6::Hex(SRP6::Group().N));
  p.set_m1("0");
  c.SendMessage(AUTH_MSG_C2A_LOGON_PROOF, p);
  EXPECT_EQ(c.ExpectMessage<a2c_logon_rep>(AUTH_MSG_A2C_LOGON_REP).result(), AOR_PASS_WRONG_ERROR);
}

TEST_F(StandInLogic, ProofFromTheAuthSessionKeyLeadsToTheInitialState) {
  StandIn s;
  s.Start();
  const AuthResult auth = AuthLogon(s, "Frank", "pw");
  ASSERT_EQ(auth.rep.result(), AOR_OK);
  auto c = LogicLogon(s, auth.rep.account_id(), "frank");
  c->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
  auto init = c->ExpectMessage<l2c_initialize>(LOGIC_MSG_L2C_INITIALIZE);
  EXPECT_EQ(init.name(), "Frank");
  EXPECT_EQ(init.maxnomal(), 0) << "a new account has passed no stage: it is sent to the first story";
  EXPECT_EQ(init.vitality(), 120) << "a new account starts at level 1's vitality cap";
  EXPECT_EQ(init.free_diamond(), 300) << "and with the new account's gift of diamonds";
  EXPECT_EQ(init.diamond(), 0);
  // A proof over another key, or for an account with no auth logon, is refused.
  LogicLogon(s, auth.rep.account_id(), "frankie", COR_PASS_WRONG_ERROR);
  LogicLogon(s, auth.rep.account_id() + 1, "frank", COR_PASS_WRONG_ERROR);
  // The highest stage the account's records hold passed is its progress.
  ASSERT_TRUE(s.accounts.SetPlayer("Frank", R"({"stages": {"1": {"state": "STAGE_STATE_FINISH"},
      "101": {"state": "STAGE_STATE_FINISH"}, "102": {"state": "STAGE_STATE_OPEN"}}})"));
  auto passed = LogicLogon(s, auth.rep.account_id(), "frank");
  passed->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
  EXPECT_EQ(passed->ExpectMessage<l2c_initialize>(LOGIC_MSG_L2C_INITIALIZE).maxnomal(), 101);
  // Vitality on file, spent to nothing, stays so.
  ASSERT_TRUE(s.accounts.SetPlayer("Frank", R"({"initialize": {"vitality": 0}})"));
  auto again = LogicLogon(s, auth.rep.account_id(), "frank");
  again->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
  EXPECT_EQ(again->ExpectMessage<l2c_initialize>(LOGIC_MSG_L2C_INITIALIZE).vitality(), 0);
  // Diamonds on file, spent to nothing, stay so too.
  ASSERT_TRUE(s.accounts.SetPlayer("Frank", R"({"initialize": {"freeDiamond": 0}})"));
  auto spent = LogicLogon(s, auth.rep.account_id(), "frank");
  spent->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
  EXPECT_EQ(spent->ExpectMessage<l2c_initialize>(LOGIC_MSG_L2C_INITIALIZE).free_diamond(), 0);
  // A purse of gold alone (a fixture's login snapshot kept) still comes with the gift of diamonds.
  ASSERT_TRUE(s.accounts.SetPlayer("Frank", R"({"initialize": {"money": "100000"}})"));
  auto golden = LogicLogon(s, auth.rep.account_id(), "frank");
  golden->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
  const auto purse = golden->ExpectMessage<l2c_initialize>(LOGIC_MSG_L2C_INITIALIZE);
  EXPECT_EQ(purse.money(), 100000);
  EXPECT_EQ(purse.free_diamond(), 300);
}

TEST_F(StandInLogic, WithoutACharacterReadyWaitsForItsCreation) {
  StandIn s;
  s.logic.noCharacter = true;
  s.Start();
  const AuthResult auth = AuthLogon(s, "gina", "pw");
  RawClient c(s.logic.Port());
  EXPECT_EQ(loopback::ProveLogon(c, auth.rep.account_id(), "gina", SRP6::ToBytes(SRP6::K)), COR_OK);
  c.Expect(LOGIC_MSG_L2C_NO_CHARACTER);
  EXPECT_FALSE(c.Read(100ms));
  c.Send(LOGIC_MSG_C2L_CREATE_CHARACTER_REQ, "", "op-1");
  EXPECT_EQ(c.Expect(LOGIC_MSG_L2C_CREATE_CHARACTER_REP).opId, "op-1");
  c.Expect(LOGIC_MSG_L2C_READY);
}

// A logged-on logic client for the request tests.
struct LogicFixture : SettingsGroup {
  StandIn s;
  std::unique_ptr<RawClient> c;
  void SetUp() override {
    s.Start();
    const AuthResult auth = AuthLogon(s, "hal", "pw");
    c = LogicLogon(s, auth.rep.account_id(), "hal");
  }
};

// Nothing answers these requests: each is refused with the server's error, at its op id, and logged as an error
// naming it; unless a test scripted the bodies of its paired replies.
TEST_F(LogicFixture, ARequestNothingAnswersIsRefusedAndLogged) {
  std::vector<std::string> errors;
  std::mutex logged;
  const int listener = engine::console::AddListener([&](const engine::LogEntry& e) {
    std::lock_guard lock(logged);
    if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
  });
  // Paired with request + 1, with an answer below the request, with two answers.
  const int cases[] = {57303, 57403, 56001};
  for (int request : cases) s.logic.fixtures.Override(R"({"request": )" + std::to_string(request) + "}");
  for (int request : cases) {
    const std::string op = "op-" + std::to_string(request);
    c->Send(request, "", op);
    const Envelope e = c->Expect(60000);
    EXPECT_EQ(e.opId, op);
    l2c_error error;
    ASSERT_TRUE(error.ParseFromString(e.msg));
    EXPECT_EQ(error.id(), request);
  }
  // Bodies a test scripted answer at the paired ids.
  s.logic.script().ReplyBody(57304, "scripted");
  c->Send(57303, "", "op-scripted");
  const Envelope scripted = c->Expect(57304);
  EXPECT_EQ(scripted.opId, "op-scripted");
  EXPECT_EQ(scripted.msg, "scripted");
  // Sent without waiting: nothing comes back.
  for (int request : {57603, 55105, 55504, 58504}) c->Send(request, "", "no-answer");
  EXPECT_FALSE(c->Read(100ms));
  engine::console::RemoveListener(listener);
  std::lock_guard lock(logged);
  ASSERT_EQ(errors.size(), std::size(cases));
  for (size_t i = 0; i < errors.size(); ++i)
    EXPECT_NE(errors[i].find("request " + std::to_string(cases[i]) + " ("), std::string::npos) << errors[i];
  EXPECT_NE(errors[0].find("c2l_"), std::string::npos) << errors[0];
}

// A new account's tutorial progress is the fixtures'; once the account has a record of its own, that answers.
TEST_F(LogicFixture, TheTutorialProgressOfANewAccountComesFromTheFixtures) {
  s.logic.fixtures.Override(R"({"request": 57601, "replies": [{"message": "l2c_guide_init",
    "json": {"guide": [{"sectionID": 31, "stepID": 31002}]}}]})");
  c->Send(LOGIC_MSG_C2L_GUIDE_INIT, "", "new");
  auto fresh = c->ExpectMessage<l2c_guide_init>(LOGIC_MSG_L2C_GUIDE_INIT);
  ASSERT_EQ(fresh.guide_size(), 1);
  EXPECT_EQ(fresh.guide(0).sectionid(), 31);
  ASSERT_TRUE(s.accounts.SetPlayer("hal", R"({"guide": [{"sectionID": 11, "stepID": 11002}]})"));
  c->Send(LOGIC_MSG_C2L_GUIDE_INIT, "", "kept");
  auto kept = c->ExpectMessage<l2c_guide_init>(LOGIC_MSG_L2C_GUIDE_INIT);
  ASSERT_EQ(kept.guide_size(), 1);
  EXPECT_EQ(kept.guide(0).sectionid(), 11);
}

// Accepting a random stage of the login's list brings back its whole record, marked accepted; an offer the
// list does not hold (another id, or another creation) gets nothing.
TEST_F(LogicFixture, AcceptingARandomStageComesBackAsAChangePush) {
  s.logic.fixtures.OverrideFile(DefaultFixturesDirectory() + "/random_stages.json");
  c2l_random_stage_progress accept;
  accept.set_stage_id(2);
  accept.set_create_time(1767225600);  // stage 1's creation
  c->SendMessage(LOGIC_MSG_C2L_RANDOM_STAGE_PROGRESS, accept, "stale");
  accept.set_stage_id(9);
  c->SendMessage(LOGIC_MSG_C2L_RANDOM_STAGE_PROGRESS, accept, "unknown");
  EXPECT_FALSE(c->Read(100ms));
  accept.set_stage_id(2);
  accept.set_create_time(1767225601);
  c->SendMessage(LOGIC_MSG_C2L_RANDOM_STAGE_PROGRESS, accept, "accept");
  const Envelope e = c->Expect(LOGIC_MSG_L2C_RANDOM_STAGE_UPD);
  EXPECT_TRUE(e.opId.empty()) << "a push";
  l2c_random_stage_upd upd;
  ASSERT_TRUE(upd.ParseFromString(e.msg));
  EXPECT_EQ(upd.opts(), RANDOM_STAGE_OPT_T_UPD);
  EXPECT_EQ(upd.info().id(), 2);
  EXPECT_TRUE(upd.info().is_accept());
  EXPECT_EQ(upd.info().create_time(), 1767225601);
  EXPECT_EQ(upd.info().cur_secs(), 1800);
  EXPECT_EQ(std::vector<int>(upd.info().int_param().begin(), upd.info().int_param().end()), (std::vector<int>{2, 3}));
  EXPECT_FALSE(c->Read(100ms));
}

// A push scripted among the replies goes out in its place, without the op id and without taking a part.
TEST_F(LogicFixture, APushAmongTheRepliesCarriesNoOpId) {
  s.logic.fixtures.Override(R"({"request": 56001, "replies": [
    {"message": "l2c_achievement_stage_init", "json": {"totalPage": 1, "pageNum": 1}},
    {"message": "l2c_achievement_upd", "push": true, "json": {"nowLevel": 3}},
    {"message": "l2c_achievement_upd", "json": {"nowLevel": 2}}]})");
  c->Send(LOGIC_MSG_C2L_ACHIEVEMENT_INIT, "", "load");
  const Envelope page = c->Expect(LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT);
  const Envelope push = c->Expect(LOGIC_MSG_L2C_ACHIEVEMENT_UPD);
  const Envelope level = c->Expect(LOGIC_MSG_L2C_ACHIEVEMENT_UPD);
  EXPECT_EQ(std::make_pair(page.opId, page.opIdIdx), std::make_pair(std::string("load"), 0));
  EXPECT_EQ(std::make_pair(push.opId, push.opIdIdx), std::make_pair(std::string(), 0));
  EXPECT_EQ(std::make_pair(level.opId, level.opIdIdx), std::make_pair(std::string("load"), 1));
  l2c_achievement_upd pushed;
  ASSERT_TRUE(pushed.ParseFromString(push.msg));
  EXPECT_EQ(pushed.now_level(), 3);
}

// A delivered order's paid diamonds are the account's from then on: the player push follows the order, in
// a reply list as among the unasked pushes; an order of other things brings none.
TEST_F(LogicFixture, DeliveredDiamondsAreKeptAndAnnouncedAfterTheOrder) {
  s.logic.fixtures.Override(R"({"request": 58101, "replies": [
    {"message": "l2c_generate_recharge_order", "json": {"appOrderNo": "1|1", "isTest": true}},
    {"message": "l2c_recharge_order_upd", "push": true, "json": {"appOrderNo": "1|1",
      "eles": [{"eType": "GAME_ELE_T_RECHARGE_DIAMOND", "nCount": 120}]}}]})");
  s.logic.fixtures.Override(R"({"request": 54407, "pushes": [
    {"message": "l2c_recharge_order_upd", "json": {"appOrderNo": "7|1",
      "eles": [{"eType": "GAME_ELE_T_RECHARGE_DIAMOND", "nCount": 60}]}}],
    "replies": [{"message": "l2c_google_purchase_token", "json": {"result": true}}]})");
  s.logic.fixtures.Override(R"({"request": 58111, "replies": [
    {"message": "l2c_recharge_order_upd", "push": true, "json": {"appOrderNo": "2|2",
      "eles": [{"eType": "GAME_ELE_T_COIN", "nCount": 1000}]}},
    {"message": "l2c_recharge_get_sum_award", "json": {"result": true}}]})");
  c->Send(LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER, "", "order");
  c->Expect(LOGIC_MSG_L2C_GENERATE_RECHARGE_ORDER);
  c->Expect(LOGIC_MSG_L2C_RECHARGE_ORDER_UPD);
  auto first = c->ExpectMessage<l2c_upd_player>(LOGIC_MSG_L2C_UPD_PLAYER);
  EXPECT_EQ(first.diamond(), 120);
  EXPECT_EQ(first.free_diamond(), 300) << "the new account's gift untouched";
  EXPECT_EQ(first.vitality(), 120);
  c->Send(LOGIC_MSG_C2L_GOOGLE_PURCHASE_TOKEN, "", "token");
  c->Expect(LOGIC_MSG_L2C_RECHARGE_ORDER_UPD);
  EXPECT_EQ(c->ExpectMessage<l2c_upd_player>(LOGIC_MSG_L2C_UPD_PLAYER).diamond(), 180);
  c->Expect(LOGIC_MSG_L2C_GOOGLE_PURCHASE_TOKEN);
  c->Send(LOGIC_MSG_C2L_RECHARGE_GET_SUM_AWARD, "", "award");
  c->Expect(LOGIC_MSG_L2C_RECHARGE_ORDER_UPD);
  c->Expect(LOGIC_MSG_L2C_RECHARGE_GET_SUM_AWARD);
  EXPECT_FALSE(c->Read(100ms)) << "no diamonds, no player push";
  // Kept: the next login starts from them.
  c->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
  auto init = c->ExpectMessage<l2c_initialize>(LOGIC_MSG_L2C_INITIALIZE);
  EXPECT_EQ(init.diamond(), 180);
  EXPECT_EQ(init.free_diamond(), 300);
}

// The recharge is the account's: an order names a Recharge row (refused otherwise) and is paid from it once,
// a top-up product doubled on its first purchase only; the first-recharge award (the Constant's reward group)
// is refused before a recharge and the second time; the state survives the next login.
TEST_F(LogicFixture, RechargeOrdersAndTheFirstAwardAreTheAccounts) {
  s.SetDevelopment(true);  // the recharge's test mode
  c->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
  c->Expect(LOGIC_MSG_L2C_INITIALIZE);
  auto goods = [&] {
    c->Send(LOGIC_MSG_C2L_RECHARGE_GOODS_INIT, "", Op("goods"));
    return c->ExpectMessage<l2c_recharge_goods_init>(LOGIC_MSG_L2C_RECHARGE_GOODS_INIT).goods();
  };
  auto claim = [&] {
    c2l_recharge_get_sum_award first;
    first.set_active_id(-1);
    c->SendMessage(LOGIC_MSG_C2L_RECHARGE_GET_SUM_AWARD, first, Op("claim"));
  };
  auto order = [&](int product) {
    c2l_generate_recharge_order ask;
    ask.set_commodity_id(product);
    c->SendMessage(LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER, ask, Op("order"));
  };
  const l2c_recharge_goods_upd fresh = goods();
  EXPECT_EQ(fresh.double_goods_size(), 0);
  EXPECT_FALSE(fresh.is_cost());
  ASSERT_EQ(fresh.sum_info_size(), 1);
  EXPECT_EQ(fresh.sum_info(0).recharge_point(), 0);
  claim();
  c->Expect(60000);  // l2c_error
  order(77);
  c->Expect(60000);  // l2c_error

  struct Case {
    int product;
    int delivered, diamonds, points;  // the order's diamonds, the account's paid ones and points after it
  };
  for (const Case& k : {Case{1, 120, 120, 60}, Case{1, 60, 180, 120}, Case{2, 600, 780, 420}, Case{2, 330, 1110, 720}}) {
    SCOPED_TRACE(k.product);
    order(k.product);
    const auto opened = c->ExpectMessage<l2c_generate_recharge_order>(LOGIC_MSG_L2C_GENERATE_RECHARGE_ORDER);
    EXPECT_TRUE(opened.is_test());
    EXPECT_EQ(opened.commodity_id(), k.product);
    EXPECT_EQ(opened.app_order_no().substr(opened.app_order_no().find('|')), "|" + std::to_string(k.product));
    const auto delivered = c->ExpectMessage<l2c_recharge_order_upd>(LOGIC_MSG_L2C_RECHARGE_ORDER_UPD);
    ASSERT_EQ(delivered.eles_size(), 1);
    EXPECT_EQ(delivered.eles(0).etype(), GAME_ELE_T_RECHARGE_DIAMOND);
    EXPECT_EQ(delivered.eles(0).ncount(), k.delivered);
    EXPECT_EQ(c->ExpectMessage<l2c_upd_player>(LOGIC_MSG_L2C_UPD_PLAYER).diamond(), k.diamonds);
    const auto state = c->ExpectMessage<l2c_recharge_goods_upd>(LOGIC_MSG_L2C_RECHARGE_GOODS_UPD);
    EXPECT_EQ(state.sum_info(0).recharge_point(), k.points);
    EXPECT_FALSE(state.is_cost());
  }
  auto gold = [&] {
    const auto money = nlohmann::json::parse(s.accounts.Find("hal")->player)["initialize"]["money"];
    return money.is_string() ? std::stoll(money.get<std::string>()) : money.get<int64_t>();
  };
  const int64_t before = gold();
  claim();
  const auto award = c->ExpectMessage<l2c_upd_player>(LOGIC_MSG_L2C_UPD_PLAYER);
  const auto claimed = c->ExpectMessage<l2c_recharge_get_sum_award>(LOGIC_MSG_L2C_RECHARGE_GET_SUM_AWARD);
  ASSERT_TRUE(claimed.result());
  ASSERT_EQ(claimed.awards_size(), 1) << "reward group 7 of the Constant FirstRechargeReward";
  EXPECT_EQ(claimed.awards(0).etype(), GAME_ELE_T_COIN);
  EXPECT_EQ(claimed.awards(0).ncount(), 1000);
  EXPECT_EQ(award.money(), before + 1000);
  EXPECT_TRUE(c->ExpectMessage<l2c_recharge_goods_upd>(LOGIC_MSG_L2C_RECHARGE_GOODS_UPD).is_cost());
  claim();
  c->Expect(60000);  // l2c_error
  // Kept: the next login's state is the same.
  const l2c_recharge_goods_upd kept = goods();
  EXPECT_TRUE(kept.is_cost());
  EXPECT_EQ(std::vector<int>(kept.double_goods().begin(), kept.double_goods().end()), (std::vector<int>{1, 2}));
  EXPECT_EQ(kept.sum_info(0).recharge_point(), 720);
}

// A store's order is paid once its store reports it: a Google Play order when its token names it with its
// row's store product, an App Store order when a sound receipt's transaction does. The order numbers are the
// account's, one counter for every store. A report for an order not open (unknown, another store product, or
// delivered already) is refused, with the server's error or the receipt's error verdict, and pays nothing.
// A one-page App Store receipt of one transaction; `token` is the receipt's text, its own for each so that
// none reads as a resend.
c2l_ios_recharge OneTransactionReceipt(const std::string& token, const std::string& transaction,
                                       const std::string& order, const std::string& product) {
  c2l_ios_recharge page;
  page.set_total_package(1);
  page.set_package_index(1);
  page.set_pay_token(token);
  auto* t = page.add_id_closed();
  t->set_transaction_id(transaction);
  t->set_commodity_id(product);
  t->set_num(1);
  t->set_order_index(order);
  return page;
}

TEST_F(LogicFixture, StoreOrdersArePaidOnceTheirStoreReportsThem) {
  s.SetDevelopment(true);  // the recharge's test mode
  c->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
  c->Expect(LOGIC_MSG_L2C_INITIALIZE);
  auto player = [&] { return nlohmann::json::parse(s.accounts.Find("hal")->player); };
  auto paid = [&] { return player()["initialize"].value("diamond", 0); };

  auto create = [&](int product) {
    c2l_google_purchase_create ask;
    ask.set_commodity_id(product);
    c->SendMessage(LOGIC_MSG_C2L_GOOGLE_PURCHASE_CREATE, ask, Op("create"));
  };
  auto token = [&](int order, const std::string& sku, const std::string& proof) {
    c2l_google_purchase_token report;
    report.set_app_order_no(order);
    report.set_product_id(sku);
    report.set_token(proof);
    c->SendMessage(LOGIC_MSG_C2L_GOOGLE_PURCHASE_TOKEN, report, Op("token"));
  };
  create(77);
  c->Expect(60000);  // l2c_error: no Recharge row
  create(1);
  const auto created = c->ExpectMessage<l2c_google_purchase_create>(LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE);
  EXPECT_TRUE(created.result());
  EXPECT_TRUE(created.is_test());
  EXPECT_EQ(created.commodity_id(), 1);
  EXPECT_EQ(created.app_order_no(), 1) << "the account's first order";
  EXPECT_FALSE(c->Read(100ms)) << "nothing delivered before the store reports the purchase";
  const struct {
    const char* what;
    int order;
    std::string sku, proof;
  } refused[] = {
      {"an order never made", created.app_order_no() + 1, "bag6", "proof"},
      {"another store product", created.app_order_no(), "bag30", "proof"},
      {"no token", created.app_order_no(), "bag6", ""},
  };
  for (const auto& k : refused) {
    SCOPED_TRACE(k.what);
    token(k.order, k.sku, k.proof);
    c->Expect(60000);
  }
  EXPECT_EQ(paid(), 0);
  token(created.app_order_no(), "bag6", "proof");
  const auto verified = c->ExpectMessage<l2c_google_purchase_token>(LOGIC_MSG_L2C_GOOGLE_PURCHASE_TOKEN);
  EXPECT_TRUE(verified.result());
  EXPECT_EQ(verified.app_order_no(), created.app_order_no());
  const auto delivered = c->ExpectMessage<l2c_recharge_order_upd>(LOGIC_MSG_L2C_RECHARGE_ORDER_UPD);
  EXPECT_EQ(delivered.app_order_no(), "1|1");
  ASSERT_EQ(delivered.eles_size(), 1);
  EXPECT_EQ(delivered.eles(0).ncount(), 120) << "product 1 doubled on its first purchase";
  EXPECT_EQ(c->ExpectMessage<l2c_upd_player>(LOGIC_MSG_L2C_UPD_PLAYER).diamond(), 120);
  EXPECT_EQ(c->ExpectMessage<l2c_recharge_goods_upd>(LOGIC_MSG_L2C_RECHARGE_GOODS_UPD).double_goods_size(), 1);
  token(created.app_order_no(), "bag6", "proof");
  c->Expect(60000);  // delivered already
  EXPECT_EQ(paid(), 120);

  auto ask = [&](const std::string& product, int quantity) {
    c2l_recharge_commodity_ask order;
    order.set_commodity_id(product);
    order.set_qutity(quantity);
    c->SendMessage(LOGIC_MSG_C2L_RECHARGE_COMMODITY_ASK, order, Op("ask"));
    return c->ExpectMessage<l2c_recharge_commodity_rep>(LOGIC_MSG_L2C_RECHARGE_COMMODITY_REP);
  };
  EXPECT_EQ(ask("77", 1).result(), RECHARGE_ASK_NO_COMMODITY);
  EXPECT_EQ(ask("1x", 1).result(), RECHARGE_ASK_NO_COMMODITY);
  EXPECT_EQ(ask("1001", 2).result(), RECHARGE_ASK_NOT_ALLOW);
  const auto card = ask("1001", 1);
  ASSERT_EQ(card.result(), RECHARGE_ASK_SUCCESS);
  EXPECT_EQ(card.commodity_id(), "1001");
  EXPECT_EQ(card.order_index(), "2") << "the account's next order";
  int receipts = 0;
  auto receipt = [&](const std::string& transaction, const std::string& order, const std::string& product) {
    c->SendMessage(LOGIC_MSG_C2L_IOS_RECHARGE,
                   OneTransactionReceipt("receipt " + std::to_string(++receipts), transaction, order, product));
  };
  auto verdict = [&] {
    const auto v = c->ExpectMessage<l2c_ios_recharge_rep>(LOGIC_MSG_L2C_IOS_RECHARGE_REP);
    std::string said = std::to_string(v.recharge_result()) + ":";
    for (const auto& id : v.transaction_ids()) said += (said.back() == ':' ? "" : ",") + id;
    return said;
  };
  receipt("t-card", card.order_index(), "monthcard");
  EXPECT_EQ(c->ExpectMessage<l2c_recharge_order_upd>(LOGIC_MSG_L2C_RECHARGE_ORDER_UPD).app_order_no(), "2|1001");
  EXPECT_EQ(c->ExpectMessage<l2c_upd_player>(LOGIC_MSG_L2C_UPD_PLAYER).diamond(), 420);
  c->Expect(LOGIC_MSG_L2C_RECHARGE_GOODS_UPD);
  const auto started = c->ExpectMessage<l2c_sign_in_upd>(LOGIC_MSG_L2C_SIGN_IN_UPD);
  EXPECT_EQ(verdict(), "0:t-card");  // RECHARGE_RECEIVE
  ASSERT_EQ(started.month_cards_size(), 1) << "the month card started";
  EXPECT_EQ(started.month_cards(0).month_card_id(), 1001);
  EXPECT_EQ(started.month_cards(0).month_card_end_time(), player()["monthCard"]["endTime"].get<int64_t>());
  EXPECT_NEAR(started.month_cards(0).month_card_end_secs(), 30 * 86400, 5);

  const auto other = ask("1", 1);
  ASSERT_EQ(other.result(), RECHARGE_ASK_SUCCESS);
  const struct {
    const char* what;
    std::string transaction, order, product;
    std::string verdict;  // the result, and the transactions the client is to finish
  } unpaid[] = {
      {"a transaction settled before", "t-card", card.order_index(), "monthcard", "2:t-card"},
      {"an order never made", "t-x", "999", "bag6", "2:"},
      {"another store product than the order's", "t-y", other.order_index(), "monthcard", "2:"},
  };
  for (const auto& k : unpaid) {
    SCOPED_TRACE(k.what);
    receipt(k.transaction, k.order, k.product);
    EXPECT_EQ(verdict(), k.verdict) << "nothing delivered before it";
  }
  EXPECT_EQ(paid(), 420);

  // A card bought while it runs goes on a month past its end.
  const int64_t end = player()["monthCard"]["endTime"].get<int64_t>();
  c2l_generate_recharge_order renew;
  renew.set_commodity_id(1001);
  c->SendMessage(LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER, renew, "renew");
  EXPECT_EQ(c->ExpectMessage<l2c_generate_recharge_order>(LOGIC_MSG_L2C_GENERATE_RECHARGE_ORDER).app_order_no(), "4|1001");
  c->Expect(LOGIC_MSG_L2C_RECHARGE_ORDER_UPD);
  c->Expect(LOGIC_MSG_L2C_UPD_PLAYER);
  c->Expect(LOGIC_MSG_L2C_RECHARGE_GOODS_UPD);
  const auto renewed = c->ExpectMessage<l2c_sign_in_upd>(LOGIC_MSG_L2C_SIGN_IN_UPD);
  ASSERT_EQ(renewed.month_cards_size(), 1);
  EXPECT_EQ(renewed.month_cards(0).month_card_end_time(), end + 30 * 86400);
  EXPECT_EQ(player()["monthCard"]["endTime"].get<int64_t>(), end + 30 * 86400);
  EXPECT_EQ(paid(), 720);
}

// The App Store recovery after login names the transactions settled that the store has not finished and the
// orders still open; a transaction finished or an order reported failed is named no more. A failed order's
// transaction in a later sound receipt is paid once (the store took the money), under its own product only.
TEST_F(LogicFixture, TheAppStoreRecoveryNamesWhatIsSettledUnfinishedAndWhatIsOpen) {
  s.SetDevelopment(true);  // receipts are paid only behind the development door
  c->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
  c->Expect(LOGIC_MSG_L2C_INITIALIZE);
  auto recovery = [&] {
    c->SendMessage(LOGIC_MSG_C2L_IOS_RECHARGE_INIT, c2l_ios_recharge_init(), Op("recover"));
    const auto r = c->ExpectMessage<l2c_ios_recharge_init>(LOGIC_MSG_L2C_IOS_RECHARGE_INIT);
    std::string said;
    for (const auto& id : r.id_to_close()) said += id + ",";
    said += "|";
    for (const auto& no : r.order_index()) said += no + ",";
    return said;
  };
  auto ask = [&](const std::string& product) {
    c2l_recharge_commodity_ask order;
    order.set_commodity_id(product);
    order.set_qutity(1);
    c->SendMessage(LOGIC_MSG_C2L_RECHARGE_COMMODITY_ASK, order, Op("ask"));
    return c->ExpectMessage<l2c_recharge_commodity_rep>(LOGIC_MSG_L2C_RECHARGE_COMMODITY_REP).order_index();
  };
  int receipts = 0;
  // The verdict's result and transactions, past the deliveries before it.
  auto receipt = [&](const std::string& transaction, const std::string& order, const std::string& product) {
    c->SendMessage(LOGIC_MSG_C2L_IOS_RECHARGE,
                   OneTransactionReceipt("receipt " + std::to_string(++receipts), transaction, order, product));
    for (auto frame = c->Read(); frame; frame = c->Read()) {
      if (frame->envelope.id != LOGIC_MSG_L2C_IOS_RECHARGE_REP) continue;
      l2c_ios_recharge_rep v;
      v.ParseFromString(frame->envelope.msg);
      std::string said = std::to_string(v.recharge_result()) + ":";
      for (const auto& id : v.transaction_ids()) said += id + ",";
      return said;
    }
    return std::string("no verdict");
  };
  auto plain = [&](int id, const google::protobuf::Message& m) {
    c->Send(id, m.SerializeAsString());
    EXPECT_FALSE(c->Read(100ms)) << "a plain send";
  };
  auto closed = [&](const std::string& transaction) {
    c2l_ios_recharge_closed done;
    done.add_order_deleted(transaction);
    plain(LOGIC_MSG_C2L_IOS_RECHARGE_CLOSED, done);
  };
  auto diamonds = [&] { return nlohmann::json::parse(s.accounts.Find("hal")->player)["initialize"].value("diamond", 0); };

  EXPECT_EQ(recovery(), "|") << "a new account";
  const std::string bag = ask("1"), card = ask("1001");
  c2l_google_purchase_create google;
  google.set_commodity_id(1);
  c->SendMessage(LOGIC_MSG_C2L_GOOGLE_PURCHASE_CREATE, google, "google");
  c->Expect(LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE);
  EXPECT_EQ(recovery(), "|" + bag + "," + card + ",") << "the App Store's open orders alone";
  EXPECT_EQ(receipt("t-bag", bag, "bag6"), "0:t-bag,");
  EXPECT_EQ(recovery(), "t-bag,|" + card + ",") << "settled, the store not told to finish it yet";
  closed("t-unknown");
  EXPECT_EQ(recovery(), "t-bag,|" + card + ",") << "a transaction never settled changes nothing";
  closed("t-bag");
  EXPECT_EQ(recovery(), "|" + card + ",");

  c2l_ios_recharge_fail failed;
  failed.set_order_index(card);
  plain(LOGIC_MSG_C2L_IOS_RECHARGE_FAIL, failed);
  EXPECT_EQ(recovery(), "|") << "reported failed";
  const int before = diamonds();
  EXPECT_EQ(receipt("t-card", card, "bag6"), "2:") << "another store product than the failed order's";
  EXPECT_EQ(diamonds(), before);
  EXPECT_EQ(receipt("t-card", card, "monthcard"), "0:t-card,") << "the failed order's own transaction";
  EXPECT_EQ(diamonds(), before + 300);
  EXPECT_EQ(receipt("t-card2", card, "monthcard"), "2:") << "paid once";
  EXPECT_EQ(recovery(), "t-card,|");
}

// A kind of daily stage has its first row's attempts a day, and the month card's extra one while a card runs:
// given once on the day, also when the card is bought during it.
TEST_F(LogicFixture, TheMonthCardGivesTheDailyKindsTheirExtraAttempt) {
  auto left = [&] {
    c->Send(LOGIC_MSG_C2L_DAILY_STAGE_INIT, "", Op("daily"));
    const auto init = c->ExpectMessage<l2c_daily_stage_init>(LOGIC_MSG_L2C_DAILY_STAGE_INIT);
    for (const auto& kind : init.daily_stage_info())
      if (kind.type() == 1) return kind.remainchallengecount();
    return -1;
  };
  EXPECT_EQ(left(), 2) << "a new account's list";
  nlohmann::json player = nlohmann::json::object();
  state::ExtendMonthCard(player, 1001);
  ASSERT_TRUE(s.accounts.SetPlayer("hal", player.dump()));
  EXPECT_EQ(left(), 3) << "a new account's list, with a card";
  ASSERT_TRUE(s.accounts.SetPlayer("hal", R"({"daily": {"stages": {"101": {"state": 1}}, "left": {}}})"));
  EXPECT_EQ(left(), 2) << "the gold kind's first row, without a card";
  player = nlohmann::json::parse(s.accounts.Find("hal")->player);
  state::ExtendMonthCard(player, 1001);
  ASSERT_TRUE(s.accounts.SetPlayer("hal", player.dump()));
  EXPECT_EQ(left(), 3) << "the card bought today";
  EXPECT_EQ(left(), 3) << "given once";
  player = nlohmann::json::parse(s.accounts.Find("hal")->player);
  player["daily"]["day"] = 0;
  ASSERT_TRUE(s.accounts.SetPlayer("hal", player.dump()));
  EXPECT_EQ(left(), 3) << "a new day with the card";
}

// A hard stage of the story has its DailyLimit a day and the Constant MonthCardExtraHardStageNum more while a
// month card runs, given once on the day (also when the card is bought during it) and counted down by its
// results and sweeps; a purchase of attempts gives the whole day's again. A normal stage gets no extra.
TEST_F(LogicFixture, TheMonthCardGivesTheHardStagesTheirExtraAttempts) {
  auto player = [&] { return nlohmann::json::parse(s.accounts.Find("hal")->player); };
  auto set = [&](const nlohmann::json& held) { ASSERT_TRUE(s.accounts.SetPlayer("hal", held.dump())); };
  auto limits = [&] {
    c2l_story_stage_init ask;
    ask.add_stage_ids(102);
    ask.add_stage_ids(103);
    c->SendMessage(LOGIC_MSG_C2L_STORY_STAGE_INIT, ask, Op("records"));
    std::map<int, int> left;
    const auto records = c->ExpectMessage<l2c_story_stage_init>(LOGIC_MSG_L2C_STORY_STAGE_INIT);
    for (const auto& r : records.stage_info())
      left[r.stage_id()] = r.combate_result().limit();
    return left;
  };
  auto start = [&] {
    c2l_story_start request;
    request.set_stage_id(102);
    c->SendMessage(LOGIC_MSG_C2L_STORY_START, request, Op("start"));
    return c->ExpectMessage<l2c_story_start>(LOGIC_MSG_L2C_STORY_START).result();
  };
  using Left = std::map<int, int>;
  EXPECT_EQ(limits(), (Left{{102, 3}, {103, 3}})) << "a new account's records";
  nlohmann::json held = nlohmann::json::object();
  state::ExtendMonthCard(held, 1001);
  set(held);
  EXPECT_EQ(limits(), (Left{{102, 5}, {103, 3}})) << "a new account's records, with a card";
  EXPECT_EQ(player()["stages"]["102"]["combateResult"]["limit"], 5) << "kept";
  EXPECT_EQ(limits(), (Left{{102, 5}, {103, 3}})) << "given once";

  EXPECT_EQ(start(), STAGE_START_OK);
  c2l_story_result won;
  won.set_stage_id(102);
  won.set_settlement(1);
  won.mutable_combate_result()->set_win(true);
  for (int star : {101, 102, 103}) won.mutable_combate_result()->add_stars(star);  // the stage's StarCondition
  for (int id : {1, 0, 0, 0, 0, 0}) won.mutable_combate_result()->add_phalanx(id);
  c->SendMessage(LOGIC_MSG_C2L_STORY_RESULT, won, Op("result"));
  c->Expect(LOGIC_MSG_L2C_STORY_REWARD);
  EXPECT_EQ(c->ExpectMessage<l2c_story_upd>(LOGIC_MSG_L2C_STORY_UPD).combate_result().limit(), 4);
  EXPECT_EQ(c->ExpectMessage<l2c_story_upd>(LOGIC_MSG_L2C_STORY_UPD).stage_id(), 202) << "chapter 2's hard stage opens";
  c->Expect(LOGIC_MSG_L2C_UPD_PLAYER);
  auto sweep = [&](int times) {
    c2l_story_fast request;
    request.set_stage_id(102);
    request.set_times(times);
    c->SendMessage(LOGIC_MSG_C2L_STORY_FAST, request, "sweep");
  };
  sweep(5);
  EXPECT_EQ(c->Expect(60000).opId, "sweep") << "more runs than the attempts left";
  sweep(4);
  c->Expect(LOGIC_MSG_L2C_STORY_FAST);
  EXPECT_EQ(c->ExpectMessage<l2c_story_upd>(LOGIC_MSG_L2C_STORY_UPD).combate_result().limit(), 0);
  c->Expect(LOGIC_MSG_L2C_UPD_PLAYER);
  EXPECT_EQ(start(), STAGE_START_LIMIT_ZERO);

  c2l_story_add_cnts buy;
  buy.set_story_id(102);
  c->SendMessage(LOGIC_MSG_C2L_STORY_ADD_CNTS, buy, Op("buy"));
  EXPECT_EQ(c->ExpectMessage<l2c_story_upd>(LOGIC_MSG_L2C_STORY_UPD).combate_result().limit(), 5) << "the day's again";
  c->Expect(LOGIC_MSG_L2C_UPD_PLAYER);

  held = player();
  held["stagesDay"] = 0;
  set(held);
  EXPECT_EQ(limits(), (Left{{102, 5}, {103, 3}})) << "a new day with the card";
  // A card bought during the day adds to what is left of it.
  held = player();
  held.erase("monthCard");
  held["stagesDay"] = 0;
  set(held);
  EXPECT_EQ(limits(), (Left{{102, 3}, {103, 3}})) << "a new day without a card";
  held = player();
  held["stages"]["102"]["combateResult"]["limit"] = 1;
  state::ExtendMonthCard(held, 1001);
  set(held);
  EXPECT_EQ(limits(), (Left{{102, 3}, {103, 3}})) << "the card bought today";
  EXPECT_EQ(limits(), (Left{{102, 3}, {103, 3}})) << "given once";
}

// The packages on offer are the account's: a new account's are the fixtures' login answers; a package priced
// in diamonds is paid at its price, gives its reward group and is offered no more; one priced in money, one not
// on offer and one of another kind than its row's are refused.
TEST_F(LogicFixture, APackageBoughtWithDiamondsIsPaidOnceFromItsRow) {
  c->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
  c->Expect(LOGIC_MSG_L2C_INITIALIZE);
  c->Send(LOGIC_MSG_C2L_CHAPTER_PACKAGE_INIT, "", Op("chapters"));
  const auto chapters = c->ExpectMessage<l2c_chapter_package_init>(LOGIC_MSG_L2C_CHAPTER_PACKAGE_INIT);
  ASSERT_EQ(chapters.infos_size(), 1);
  EXPECT_EQ(chapters.infos(0).package_id(), 2);
  EXPECT_GT(chapters.infos(0).remain_time(), 7000);
  c->Send(LOGIC_MSG_C2L_TIME_LIMIT_PACKAGE_INIT, "", "limit");
  EXPECT_EQ(c->ExpectMessage<l2c_time_limit_package_init>(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_INIT).package_id(), 1);
  auto buy = [&](int id, int kind) {
    c2l_value_package_buy ask;
    ask.set_id(id);
    ask.set_package_type(kind);
    c->SendMessage(LOGIC_MSG_C2L_VALUE_PACKAGE_BUY, ask, Op("buy"));
  };
  for (auto [id, kind] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{4, 4}, std::pair{99, 2}}) {
    buy(id, kind);
    c->Expect(60000);  // l2c_error
  }
  buy(2, 2);  // 60 diamonds for 100 gold and one 10001
  EXPECT_EQ(c->ExpectMessage<l2c_upd_player>(LOGIC_MSG_L2C_UPD_PLAYER).free_diamond(), 240);
  c->Expect(LOGIC_MSG_L2C_UPD_PLAYER);
  c->Expect(LOGIC_MSG_L2C_UPD_ITEM);
  const auto bought = c->ExpectMessage<l2c_value_package_buy>(LOGIC_MSG_L2C_VALUE_PACKAGE_BUY);
  EXPECT_TRUE(bought.result());
  EXPECT_EQ(bought.reweards_size(), 2);
  const auto ended = c->ExpectMessage<l2c_time_limit_package_upd>(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_UPD);
  EXPECT_EQ(ended.type(), TIME_LIMIT_UPD_OPTION_END);
  EXPECT_EQ(ended.package_id(), 2);
  buy(2, 2);
  c->Expect(60000);  // l2c_error
  c->Send(LOGIC_MSG_C2L_CHAPTER_PACKAGE_INIT, "", Op("chapters"));
  EXPECT_EQ(c->ExpectMessage<l2c_chapter_package_init>(LOGIC_MSG_L2C_CHAPTER_PACKAGE_INIT).infos_size(), 0);
}

// The stores start the day afresh: a store's refreshes count from none again; a store of daily limits (3)
// holds its stock again, one of weekly limits (1) keeps its goods within the week; the same day changes nothing.
TEST_F(LogicFixture, TheStoresResetAtTheDaysStart) {
  auto kept = [](int64_t day) {
    return nlohmann::json{
        {"initialize", {{"freeDiamond", 100}}},
        {"storesDay", day},
        {"stores",
         {{{"storeId", 1}, {"refreshCnts", 3}, {"goods", {{{"goodId", 102}, {"count", 0}}, {{"goodId", 104}, {"count", 1}}}}},
          {{"storeId", 3}, {"packages", {{{"packageId", 101}, {"remainCnts", 0}}}}}}}}
        .dump();
  };
  auto ask = [&] {
    c2l_store_init stores;
    stores.add_store_ids(1);
    stores.add_store_ids(3);
    c->SendMessage(LOGIC_MSG_C2L_STORE_INIT, stores, Op("stores"));
    return c->ExpectMessage<l2c_store_init>(LOGIC_MSG_L2C_STORE_INIT);
  };
  const int64_t today = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count() / 86400;
  ASSERT_TRUE(s.accounts.SetPlayer("hal", kept(today)));
  const auto same = ask();
  EXPECT_EQ(same.infos(0).refresh_cnts(), 3) << "the same day";
  EXPECT_EQ(same.infos(1).packages(0).remain_cnts(), 0);
  // Yesterday's: of the same week unless today is a Monday.
  const bool monday = (today + 3) % 7 == 0;
  ASSERT_TRUE(s.accounts.SetPlayer("hal", kept(today - 1)));
  const auto fresh = ask();
  EXPECT_EQ(fresh.infos(0).refresh_cnts(), 0);
  EXPECT_EQ(fresh.infos(1).packages(0).remain_cnts(), 3) << "bag 101's three a day";
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_NEAR(fresh.infos(1).packages(0).refresh_secs(), (today + 1) * 86400 - now, 2) << "restocked at the next day's start";
  ASSERT_GE(fresh.infos(0).goods_size(), 1);
  EXPECT_EQ(fresh.infos(0).goods(0).good_id(), monday ? 101 : 102) << "store 1's limits run for the week";
  EXPECT_EQ(nlohmann::json::parse(s.accounts.Find("hal")->player)["storesDay"], today);
}

TEST_F(LogicFixture, HeartbeatsAreEchoedWithBothCountersWrapping) {
  // 300 frames each way pass 127 -> -128 and -1 -> 0 on both sides without the headers going out of step.
  s.logic.KeepReceived(true);
  for (int i = 0; i < 300; ++i) {
    c->SendRaw("");
    auto f = c->Read();
    ASSERT_TRUE(f) << i;
    ASSERT_TRUE(f->heartbeat);
  }
  auto frames = s.logic.Received();
  const ReceivedFrame& hb = frames.back();
  EXPECT_TRUE(hb.heartbeat);
  EXPECT_EQ(hb.counter, c->sendIdx);
  // A heartbeat's header is its counter widened with its sign.
  const int32_t widened = hb.counter;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(hb.header[i], static_cast<uint8_t>(widened >> (8 * i)));

  s.logic.script().EchoHeartbeats(false);
  c->SendRaw("");
  EXPECT_FALSE(c->Read(100ms));
}

TEST_F(LogicFixture, ScriptedAnswers) {
  // The answers the rules act on.
  for (int reply : {57302, 57304, 57309}) s.logic.script().ReplyBody(reply, "scripted");
  s.logic.script().Drop(57303);
  c->Send(57303, "", "dropped");
  EXPECT_FALSE(c->Read(100ms));
  c->Send(57303, "", "next");  // the rule was for one use
  EXPECT_EQ(c->Expect(57304).opId, "next");

  s.logic.script().Delay(57301, 500ms);
  c->Send(57301, "", "slow");
  c->Send(57308, "", "fast");
  EXPECT_EQ(c->Expect(57309).opId, "fast") << "a delayed answer holds nothing else up";
  EXPECT_EQ(c->Expect(57302).opId, "slow");

  s.logic.script().Duplicate(57308);
  c->Send(57308, "", "twice");
  EXPECT_EQ(c->Expect(57309).opId, "twice");
  EXPECT_EQ(c->Expect(57309).opId, "twice");

  s.logic.script().Error(57303);
  c->Send(57303, "", "refused");
  const Envelope error = c->Expect(60000);
  EXPECT_EQ(error.opId, "refused");
  l2c_error e;
  ASSERT_TRUE(e.ParseFromString(error.msg));
  EXPECT_EQ(e.id(), 57303);

  // A scripted refusal sends nothing of the success: an entry's pushes wait for the next, answered request.
  s.logic.fixtures.Override(R"({"request": 56604,
    "pushes": [{"message": "l2c_upd_item", "json": {"id": 10003, "count": 10}}],
    "replies": [{"message": "l2c_lottery_add", "json": {"isEnable": true, "result": 1}}]})");
  s.logic.script().Error(LOGIC_MSG_C2L_LOTTERY_ADD);
  c->Send(LOGIC_MSG_C2L_LOTTERY_ADD, "", "refused draw");
  EXPECT_EQ(c->Expect(60000).opId, "refused draw") << "the l2c_error comes first, no push before it";
  c->Send(LOGIC_MSG_C2L_LOTTERY_ADD, "", "bought");
  EXPECT_EQ(c->Expect(LOGIC_MSG_L2C_UPD_ITEM).opId, "");
  EXPECT_EQ(c->Expect(LOGIC_MSG_L2C_LOTTERY_ADD).opId, "bought");
  s.logic.fixtures.ClearOverrides();

  // The account's state answers before any fixture (a stock of its own: a new account's comes from the files).
  {
    const std::string before = s.accounts.Find("hal")->player;
    nlohmann::json player = before.empty() ? nlohmann::json::object() : nlohmann::json::parse(before);
    player["items"] = nlohmann::json::array();
    ASSERT_TRUE(s.accounts.SetPlayer("hal", player.dump()));
  }
  s.logic.fixtures.Override(R"({"request": 59925, "error": true})");
  c->Send(LOGIC_MSG_C2L_INITIALIZE_ITEM, "", "items");
  EXPECT_EQ(c->Expect(LOGIC_MSG_L2C_INITIALIZE_ITEM).opId, "items");
  s.logic.fixtures.ClearOverrides();

  // Pages as the test builds them: total_page (field 1) and page_num (field 2).
  std::vector<std::string> pages;
  for (char i = 0; i < 3; ++i) pages.push_back(std::string{0x08, 3, 0x10, i});
  s.logic.script().Pages(59925, 59926, pages);
  c->Send(59925, "", "paged");
  for (int i = 0; i < 3; ++i) {
    const Envelope p = c->Expect(59926);
    EXPECT_EQ(p.opId, "paged");
    EXPECT_EQ(p.msg, pages[static_cast<size_t>(i)]);
  }

  l2c_error pushed;
  pushed.set_id(LOGIC_MSG_C2L_MAIL_INIT);
  EXPECT_TRUE(s.logic.Push(57505, pushed.SerializeAsString()));
  EXPECT_EQ(c->Expect(57505).msg, pushed.SerializeAsString());
}

TEST_F(LogicFixture, CloseInTheMiddleOfAFrame) {
  s.logic.script().CloseMidFrame(57303);
  s.logic.script().ReplyBody(57304, std::string(100, 'x'));
  c->Send(57303, "", "cut");
  uint8_t header[4];
  c->socket.ReadExact(header, 4);
  const int32_t length = game::DecodeHeader(header, game::StepCounter(c->receiveIdx));
  ASSERT_GT(length, 50);
  std::string body(static_cast<size_t>(length), '\0');
  EXPECT_THROW(c->socket.ReadExact(body.data(), body.size()), engine::sys::PeerClosedError);
}

TEST_F(LogicFixture, AHeaderOutOfStepClosesTheConnection) {
  const std::string frame = game::EncodeFrame(c->sendIdx, std::string(10, 'x'));
  std::string broken = frame;
  broken[3] = static_cast<char>(0x40);  // length far above 4096
  c->socket.WriteAll(broken.data(), broken.size());
  ASSERT_TRUE(c->socket.DataAvailable(testing::kMustCome));
  char byte;
  EXPECT_THROW(c->socket.ReadExact(&byte, 1), engine::sys::PeerClosedError);
}

// Page counts and numbers, counts and stage ids past what the server takes are refused with l2c_error naming
// the request, before anything of the answer (no push, nothing kept): worked to, they would have the server
// spin, fill its memory or overflow. In range, the same requests are answered.
TEST_F(LogicFixture, NumbersOutOfRangeAreRefusedWithTheServersError) {
  // The server's own answers, not the files' records.
  s.logic.fixtures.Override(R"({"request": )" + std::to_string(LOGIC_MSG_C2L_STORY_RESULT) + "}");
  auto page = [](int total, int index) {
    c2l_ios_recharge p;
    p.set_total_package(total);
    p.set_package_index(index);
    p.set_pay_token("r");
    p.add_id_closed()->set_transaction_id("t1");
    return p.SerializeAsString();
  };
  auto ends = [](int nodes) {
    c2l_ends_engagement m;
    m.set_engagement_id(20101);
    m.set_finish_count(nodes);
    return m.SerializeAsString();
  };
  auto start = [](int date) {
    c2l_start_engagement m;
    m.set_engagement_id(date);
    return m.SerializeAsString();
  };
  auto endsGiving = [](int item) {
    c2l_ends_engagement m;
    m.set_engagement_id(20101);
    auto* given = m.add_gifts();
    given->set_id(item);
    given->set_count(1);
    return m.SerializeAsString();
  };
  auto choice = [](int date) {
    c2l_unlock_engagement_node m;
    m.set_engagement_id(date);
    m.set_node_id(1);
    return m.SerializeAsString();
  };
  auto fate = [](int id) {
    c2l_destiny_reward m;
    m.set_id(id);
    return m.SerializeAsString();
  };
  auto gift = [](int units) {
    c2l_engagement_present m;
    m.set_item_id(10001);
    m.set_item_cnts(units);
    return m.SerializeAsString();
  };
  auto won = [](auto m, int stageId) {
    m.set_stage_id(stageId);
    m.set_settlement(1);
    m.mutable_combate_result()->set_win(true);
    return m.SerializeAsString();
  };
  constexpr int kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  const struct {
    const char* name;
    int request;
    std::string body;
  } cases[] = {
      {"a receipt of a million pages", LOGIC_MSG_C2L_IOS_RECHARGE, page(1'000'000, 1'000'000)},
      {"a page number past any receipt", LOGIC_MSG_C2L_IOS_RECHARGE, page(2, 1025)},
      {"a receipt of no pages", LOGIC_MSG_C2L_IOS_RECHARGE, page(0, 0)},
      {"a page before the first", LOGIC_MSG_C2L_IOS_RECHARGE, page(2, -1)},
      {"a receipt of 2^31-1 pages", LOGIC_MSG_C2L_IOS_RECHARGE, page(kMax, kMax)},
      {"a date's end with 2^31-1 nodes read", LOGIC_MSG_C2L_ENDS_ENGAGEMENT, ends(kMax)},
      {"a date's end with -1 nodes read", LOGIC_MSG_C2L_ENDS_ENGAGEMENT, ends(-1)},
      {"a gift of 2^31-1 units", LOGIC_MSG_C2L_ENGAGEMENT_PRESENT, gift(kMax)},
      {"the start of a date no table holds", LOGIC_MSG_C2L_START_ENGAGEMENT, start(1)},
      {"a date's end with a gift that is no present for its role", LOGIC_MSG_C2L_ENDS_ENGAGEMENT, endsGiving(10001)},
      {"a choice of a date no table holds", LOGIC_MSG_C2L_UNLOCK_ENGAGEMENT_NODE, choice(1)},
      {"the claim of a fate no table holds", LOGIC_MSG_C2L_DESTINY_REWARD, fate(99)},
      {"a won stage of id 2^31-1, which no table holds", LOGIC_MSG_C2L_STORY_RESULT, won(c2l_story_result(), kMax)},
      {"a won activity stage of id -2^31", LOGIC_MSG_C2L_ACTIVITY_STORY_RESULT, won(c2l_activity_story_result(), kMin)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    c->Send(k.request, k.body, "op");
    l2c_error error;
    ASSERT_TRUE(error.ParseFromString(c->Expect(LOGIC_MSG_L2C_ERROR).msg));
    EXPECT_EQ(error.id(), k.request);
  }
  EXPECT_FALSE(c->Read(100ms)) << "a part of an answer came";
  EXPECT_TRUE(s.logic.Receipts().empty());

  s.SetDevelopment(true);  // a receipt is judged only behind the development door
  c->Send(LOGIC_MSG_C2L_IOS_RECHARGE, page(1, 1), "op");
  // Judged, and refused only because its transaction names no order.
  EXPECT_EQ(c->ExpectMessage<l2c_ios_recharge_rep>(LOGIC_MSG_L2C_IOS_RECHARGE_REP).recharge_result(), RECHARGE_ERROR);
  ASSERT_EQ(s.logic.Receipts().size(), 1u);
  EXPECT_TRUE(s.logic.Receipts()[0].faults.empty());
  // Role 2's date with one of its gifts held.
  ASSERT_TRUE(s.accounts.SetPlayer("hal", R"({"characters": [{"id": 2}], "items": [{"id": 220001, "count": 1}]})"));
  c->Send(LOGIC_MSG_C2L_START_ENGAGEMENT, start(20101), "op");
  c->Expect(LOGIC_MSG_L2C_ENGAGEMENT_UPD);
  EXPECT_EQ(c->ExpectMessage<l2c_start_engagement>(LOGIC_MSG_L2C_START_ENGAGEMENT).engagement_id(), 20101);
  c2l_engagement_present given;
  given.ParseFromString(gift(1));
  given.set_engagement_id(20101);
  given.set_charater_id(2);
  given.set_item_id(220001);
  c->Send(LOGIC_MSG_C2L_ENGAGEMENT_PRESENT, given.SerializeAsString(), "op");
  c->Expect(LOGIC_MSG_L2C_UPD_ITEM);
  c->Expect(LOGIC_MSG_L2C_UPD_CHARACTER);
  c->Expect(LOGIC_MSG_L2C_RETURN_PRESENT);
  c->Send(LOGIC_MSG_C2L_ENDS_ENGAGEMENT, endsGiving(220001), "op");
  c->Expect(LOGIC_MSG_L2C_ENGAGEMENT_UPD);
  c->Expect(LOGIC_MSG_L2C_UPD_PLAYER);  // the date's first-finish reward
  const auto settled = c->ExpectMessage<l2c_ends_engagement>(LOGIC_MSG_L2C_ENDS_ENGAGEMENT);
  EXPECT_EQ(settled.engagement_id(), 20101);
  EXPECT_EQ(settled.favor_exp(), 10) << "the present's 10 favour";
  c2l_story_result cave;
  cave.ParseFromString(won(c2l_story_result(), 103));
  cave.mutable_combate_result()->add_phalanx(20001);  // lent by the stage
  c2l_story_start fight;
  fight.set_stage_id(103);
  c->SendMessage(LOGIC_MSG_C2L_STORY_START, fight, "op");
  c->Expect(LOGIC_MSG_L2C_STORY_START);
  c->Send(LOGIC_MSG_C2L_STORY_RESULT, cave.SerializeAsString(), "op");
  const auto reward = c->ExpectMessage<l2c_story_reward>(LOGIC_MSG_L2C_STORY_REWARD);
  ASSERT_GT(reward.elements_size(), 0);
  EXPECT_EQ(reward.elements(0).ncount(), 100);
}

// The verification upload, page by page: in step from 1 with one page count, each page with a record.
TEST_F(LogicFixture, VerificationPagesOutOfStepAreRefused) {
  int n = 0;
  auto page = [&](int total, int cur, int records, std::string op = "") {
    c2l_combat_verify p;
    p.set_total_page(total);
    p.set_cur_idx(cur);
    p.set_stage_id(101);
    for (int i = 0; i < records; ++i) p.add_round_info()->set_nidx(i + 1);
    c->Send(LOGIC_MSG_C2L_COMBAT_VERIFY, p.SerializeAsString(), op.empty() ? "v" + std::to_string(++n) : op);
    const auto got = c->ReadToEcho();  // a silence is what comes before the echo: nothing
    if (got.empty()) return std::optional<bool>();
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, LOGIC_MSG_L2C_COMBAT_VERIFY);
    l2c_combat_verify v;
    EXPECT_TRUE(v.ParseFromString(got[0].msg));
    return std::optional<bool>(v.result());
  };
  const struct {
    int total, cur, records;
    bool accepted;
    const char* why;
  } steps[] = {
      {3, 1, 2, true, "a first page"},     {3, 3, 1, false, "page 2 left out"},
      {3, 1, 1, true, "a new upload"},     {4, 2, 1, false, "another page count"},
      {2, 1, 1, true, "a new upload"},     {2, 2, 0, false, "a page without records"},
      {2, 1, 1, true, "a new upload"},     {2, 2, 1, true, "verified"},
      {1, 2, 1, false, "past the count"},  {0, 0, 1, false, "no count"},
  };
  for (const auto& k : steps) EXPECT_EQ(page(k.total, k.cur, k.records), std::optional<bool>(k.accepted)) << k.why;
  const auto pages = s.logic.VerifyPages();
  ASSERT_EQ(pages.size(), std::size(steps)) << "every page recorded";
  EXPECT_EQ(pages[0].records, 2);
  EXPECT_EQ(pages[0].stageId, 101);

  // Scripted: silence at page 2; the client's resend of it (same op id) gets silence again while the script
  // holds, and the answer once it is gone; a resend of an answered page gets its verdict once more.
  s.logic.fixtures.Override(R"({"request": 53200, "when": {"curIdx": 2}, "silence": true})");
  EXPECT_EQ(page(2, 1, 1), std::optional<bool>(true));
  EXPECT_EQ(page(2, 2, 1, "late"), std::nullopt);
  EXPECT_EQ(page(2, 2, 1, "late"), std::nullopt);
  s.logic.fixtures.ClearOverrides();
  EXPECT_EQ(page(2, 2, 1, "late"), std::optional<bool>(true));
  EXPECT_EQ(page(2, 2, 1, "late"), std::optional<bool>(true)) << "a resend of the last page";
  EXPECT_EQ(page(2, 2, 1), std::optional<bool>(false)) << "the same page anew: the upload was over";
}

TEST_F(LogicFixture, TeamPagesCarryTheRequestsOpIdPushesNone) {
  s.logic.fixtures.OverrideFile(DefaultFixturesDirectory() + "/faults/phalanx_push.json");
  c2l_upd_phalanx team;
  auto* op = team.add_op_info();
  op->set_id(1);
  op->set_inphalanx(true);
  team.add_op_info()->set_id(2);
  c->SendMessage(LOGIC_MSG_C2L_UPD_PHALANX, team, "team");
  const Envelope push = c->Expect(LOGIC_MSG_L2C_UPD_CHARACTER);
  EXPECT_EQ(push.opId, "") << "a push of another character first";
  for (int i = 0; i < 2; ++i) {
    const Envelope page = c->Expect(LOGIC_MSG_L2C_UPD_CHARACTER);
    EXPECT_EQ(page.opId, "team");
    EXPECT_EQ(page.opIdIdx, i);
    l2c_upd_character character;
    ASSERT_TRUE(character.ParseFromString(page.msg));
    EXPECT_EQ(character.id(), i + 1);
    EXPECT_EQ(character.inphalanx(), i == 0);
  }
  // The outfit change: one answer, for the first character.
  c2l_equip_outfits outfits;
  auto* o = outfits.add_char_outfits();
  o->set_character_id(1);
  o->set_second_cape(30101);
  c->SendMessage(LOGIC_MSG_C2L_EQUIP_OUTFITS, outfits, "dress");
  const Envelope dressed = c->Expect(LOGIC_MSG_L2C_UPD_CHARACTER);
  EXPECT_EQ(dressed.opId, "dress");
  l2c_upd_character character;
  ASSERT_TRUE(character.ParseFromString(dressed.msg));
  EXPECT_EQ(character.second_cape(), 30101);
  EXPECT_FALSE(c->Read(100ms));
}

// The sets of error answers: each request named gets l2c_error with its own id.
TEST_F(LogicFixture, FaultSetsOfErrorAnswers) {
  for (const char* set : {"login_init_errors", "chapter_init_error", "error_answers"}) {
    s.logic.fixtures.ClearOverrides();
    const std::string path = DefaultFixturesDirectory() + "/faults/" + set + ".json";
    s.logic.fixtures.OverrideFile(path);
    std::ifstream in(path);
    const nlohmann::json doc = nlohmann::json::parse(in);
    for (const auto& entry : doc.at("answers")) {
      const int request = entry.at("request").get<int>();
      c->Send(request, "", set);
      const Envelope e = c->Expect(60000);
      EXPECT_EQ(e.opId, set);
      l2c_error error;
      ASSERT_TRUE(error.ParseFromString(e.msg));
      EXPECT_EQ(error.id(), request) << set;
    }
  }
}

// The login's records name rows of the sample tables.
TEST_F(LogicFixture, LoginRecordsMatchTheSampleTables) {
  auto table = [](const std::string& name) {
    std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/" + name + ".json");
    const auto doc = nlohmann::json::parse(in);
    std::set<int> ids;
    for (const auto& row : doc.at(name)) ids.insert(row.at("Id").get<int>());
    return ids;
  };
  c2l_story_stage_init ask;
  ask.add_stage_ids(101);
  ask.add_stage_ids(102);
  c->SendMessage(LOGIC_MSG_C2L_STORY_STAGE_INIT, ask, "stages");
  auto stages = c->ExpectMessage<l2c_story_stage_init>(LOGIC_MSG_L2C_STORY_STAGE_INIT);
  ASSERT_EQ(stages.stage_info_size(), 2);
  for (const auto& stage : stages.stage_info()) EXPECT_TRUE(table("StageData").count(stage.stage_id()));

  c->SendMessage(LOGIC_MSG_C2L_MEMORY_POWER_INIT, c2l_memory_power_init(), "power");
  auto power = c->ExpectMessage<l2c_memory_power_rep>(LOGIC_MSG_L2C_MEMORY_POWER_REP);
  ASSERT_GT(power.cg_infos_size(), 0);
  ASSERT_GT(power.pos_infos_size(), 0);
  for (const auto& card : power.cg_infos()) EXPECT_TRUE(table("MemoryPower").count(card.cgid()));
  for (const auto& slot : power.pos_infos()) {
    EXPECT_TRUE(table("MemoryPowerPosition").count(slot.position_id()));
    if (slot.cgid()) {
      EXPECT_TRUE(table("MemoryPower").count(slot.cgid()));
    }
  }

  c->SendMessage(LOGIC_MSG_C2L_SUIT_INIT, c2l_suit_init(), "suits");
  auto suits = c->ExpectMessage<l2c_suit_init>(LOGIC_MSG_L2C_SUIT_INIT);
  ASSERT_GT(suits.suits_size(), 0);
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/EquipSuitReward.json");
  const auto rewards = nlohmann::json::parse(in).at("EquipSuitReward");
  for (const auto& suit : suits.suits()) {
    EXPECT_TRUE(table("EquipSuit").count(suit.suit_id()));
    std::set<int> sorts;
    for (const auto& row : rewards)
      if (row.at("SuitId") == suit.suit_id()) sorts.insert(row.at("Sort").get<int>());
    for (int node : suit.nodes()) EXPECT_TRUE(sorts.count(node)) << node;
    for (int node : suit.actives()) EXPECT_TRUE(sorts.count(node)) << node;
  }
  // The paged answers of the encyclopedia and the voice review: every page with the request's op id.
  struct Page {
    int total = 0, number = 0;
    std::vector<int> values;
  };
  auto read = [](auto message, const std::string& bytes) {
    EXPECT_TRUE(message.ParseFromString(bytes));
    return Page{message.total_page(), message.page_num(), {message.values().begin(), message.values().end()}};
  };
  const struct {
    int request, reply;
    const char* table;
    std::function<Page(const std::string&)> parse;
  } paged[] = {
      {LOGIC_MSG_C2L_ENCYCLOPEDIA_INIT, LOGIC_MSG_L2C_ENCYCLOPEDIA_INIT, "WikiInfo",
       [&](const std::string& b) { return read(l2c_encyclopedia_init(), b); }},
      {LOGIC_MSG_C2L_VOICE_REVIEW_INIT, LOGIC_MSG_L2C_VOICE_REVIEW_INIT, "VoiceReview",
       [&](const std::string& b) { return read(l2c_voice_review_init(), b); }},
  };
  for (const auto& k : paged) {
    c->Send(k.request, "", "paged");
    const auto rows = table(k.table);
    std::set<int> numbers;
    for (int i = 0; i < 2; ++i) {
      const Envelope e = c->Expect(k.reply);
      EXPECT_EQ(e.opId, "paged");
      const Page page = k.parse(e.msg);
      EXPECT_EQ(page.total, 2);
      numbers.insert(page.number);
      for (int id : page.values) EXPECT_TRUE(rows.count(id)) << k.table << " " << id;
    }
    EXPECT_EQ(numbers, (std::set<int>{1, 2}));
  }
}

// The towers' answers stand on the sample ladders: every character's levels numbered from 1 without a gap, the
// levels the inits name on the ladder of their character, and the multi tower's stage a row of its own.
TEST_F(LogicFixture, TowerAnswersNameLevelsOfTheSampleLadders) {
  auto rows = [](const std::string& name) {
    std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/" + name + ".json");
    return nlohmann::json::parse(in).at(name);
  };
  std::map<int, std::pair<int, int>> levels;  // id -> (role, level)
  std::map<int, std::set<int>> ladders;
  for (const auto& row : rows("SingleStage")) {
    const int role = row.at("RoleId").get<int>(), level = row.at("StageNum").get<int>();
    levels[row.at("Id").get<int>()] = {role, level};
    EXPECT_TRUE(ladders[role].insert(level).second) << "role " << role << " level " << level << " twice";
  }
  ASSERT_FALSE(ladders.empty());
  for (const auto& [role, numbers] : ladders) {
    EXPECT_EQ(*numbers.begin(), 1) << role;
    EXPECT_EQ(*numbers.rbegin(), static_cast<int>(numbers.size())) << "role " << role << " has a gap";
  }
  c->Send(LOGIC_MSG_C2L_SINGLE_COMBAT_INIT, "", "single");
  auto single = c->ExpectMessage<l2c_single_combat_init>(LOGIC_MSG_L2C_SINGLE_COMBAT_INIT);
  ASSERT_GT(single.role_info_size(), 0);
  for (const auto& role : single.role_info()) {
    if (!role.has_stage_info()) continue;
    const auto it = levels.find(role.stage_info().stage_id());
    ASSERT_NE(it, levels.end()) << role.stage_info().stage_id();
    EXPECT_EQ(it->second, std::make_pair(role.role_id(), role.stage_info().stage_idx()));
  }
  for (const auto& award : single.last_reward()) {
    const auto it = levels.find(award.last_stage_id());
    ASSERT_NE(it, levels.end()) << award.last_stage_id();
    EXPECT_EQ(it->second.first, award.role_id());
  }
  // A won level: its reward, then the character's next level pushed.
  const SingleStageInfo& first = single.role_info(0).stage_info();
  c2l_single_combat_result won;
  won.set_stage_id(first.stage_id());
  won.set_result(true);
  c2l_single_combat_start fight;
  fight.set_stage_id(first.stage_id());
  c->SendMessage(LOGIC_MSG_C2L_SINGLE_COMBAT_START, fight, "start");
  EXPECT_TRUE(c->ExpectMessage<l2c_single_combat_start>(LOGIC_MSG_L2C_SINGLE_COMBAT_START).result());
  c->SendMessage(LOGIC_MSG_C2L_SINGLE_COMBAT_RESULT, won, "won");
  auto reward = c->ExpectMessage<l2c_single_combat_result>(LOGIC_MSG_L2C_SINGLE_COMBAT_RESULT);
  EXPECT_EQ(reward.reward_size(), 1);
  auto next = c->ExpectMessage<l2c_single_stage_upd>(LOGIC_MSG_L2C_SINGLE_STAGE_UPD);
  EXPECT_TRUE(next.is_finish());
  EXPECT_EQ(next.stage_id(), first.stage_id());
  const auto it = levels.find(next.stage_info().stage_id());
  ASSERT_NE(it, levels.end()) << next.stage_info().stage_id();
  EXPECT_EQ(it->second, std::make_pair(first.role(), first.stage_idx() + 1));
  EXPECT_EQ(next.stage_info().stage_idx(), first.stage_idx() + 1);
  EXPECT_FALSE(next.stage_info().is_finish());
  c->Expect(LOGIC_MSG_L2C_UPD_PLAYER);  // the level's gold

  c->Send(LOGIC_MSG_C2L_MULTI_TOWER_INIT, "", "multi");
  auto multi = c->ExpectMessage<l2c_multi_tower_init>(LOGIC_MSG_L2C_MULTI_TOWER_INIT);
  std::set<int> stages;
  for (const auto& row : rows("DeepDreamStageData")) stages.insert(row.at("Id").get<int>());
  EXPECT_TRUE(stages.count(multi.stage_info().stage_id())) << multi.stage_info().stage_id();
  EXPECT_EQ(stages.size(), 30u);
}

// The multi tower's result on the account's run: the next stage after a won one (the last stays, passed), the
// same stage after a lost one, and a won third stage's offer of the sample wishes; a stage that is not the run's
// is refused, and so is its start.
TEST_F(LogicFixture, MultiTowerResultsMoveTheAccountsRunOn) {
  struct Case {
    int at;     // the run's stage
    int stage;  // the stage reported
    bool won;
    int next;
    bool finished;
    bool offer;
    bool refused;
  };
  for (const Case& k : {Case{1, 1, true, 2, false, false, false}, Case{3, 3, true, 4, false, true, false},
                        Case{3, 3, false, 3, false, false, false}, Case{30, 30, true, 30, true, true, false},
                        Case{3, 4, true, 3, false, false, true}}) {
    SCOPED_TRACE(::testing::Message() << "stage " << k.stage << " of a run at " << k.at);
    ASSERT_TRUE(s.accounts.SetPlayer("hal", nlohmann::json{{"multiTower",
        {{"stageInfo", {{"stageId", k.at}, {"cfgNpcset", "1300"}}},
         {"roleInfo", {{{"roleId", 2}, {"isAlive", true}, {"hp", 1}}}}}}}.dump()));
    c2l_multi_tower_start start;
    start.set_stage_id(k.stage);
    c->SendMessage(LOGIC_MSG_C2L_MULTI_TOWER_START, start, Op("start"));
    EXPECT_EQ(c->ExpectMessage<l2c_multi_tower_start>(LOGIC_MSG_L2C_MULTI_TOWER_START).result(), !k.refused);
    c2l_multi_tower_result request;
    request.set_stage_id(k.stage);
    request.set_result(k.won);
    MultiTowerRoleInfo* role = request.add_role_info();
    role->set_role_id(2);
    role->set_is_alive(true);
    role->set_hp(0.25f);
    c->SendMessage(LOGIC_MSG_C2L_MULTI_TOWER_RESULT, request, Op("result"));
    if (k.refused) {
      EXPECT_NO_THROW(c->Expect(LOGIC_MSG_L2C_ERROR));
    } else {
      auto reply = c->ExpectMessage<l2c_multi_tower_result>(LOGIC_MSG_L2C_MULTI_TOWER_RESULT);
      EXPECT_EQ(reply.stage_info().stage_id(), k.next);
      EXPECT_EQ(reply.stage_info().is_finish(), k.finished);
      EXPECT_EQ(reply.stage_info().cfg_npcset(), "1300") << "the next stage set up as the one won";
      ASSERT_EQ(reply.role_info_size(), 1);
      EXPECT_FLOAT_EQ(reply.role_info(0).hp(), 0.25f);
      EXPECT_EQ(reply.reward_size(), k.won ? 1 : 0);
      ASSERT_EQ(reply.has_buff_info(), k.offer);
      if (k.offer) {
        EXPECT_EQ(reply.buff_info().stage_id(), k.stage);
        EXPECT_EQ(reply.buff_info().buff_info_size(), 3);
        EXPECT_FALSE(reply.buff_info().choose_state());
      }
      if (k.won) c->Expect(LOGIC_MSG_L2C_UPD_PLAYER);
    }
    const auto kept = nlohmann::json::parse(s.accounts.Find("hal")->player)["multiTower"];
    EXPECT_EQ(kept["stageInfo"].value("stageId", 0), k.next);
  }
}

// The single tower's ladders are the account's: only a ladder's open level starts and reports, a won one moves
// the ladder on, and last week's reward is paid once.
TEST_F(LogicFixture, TheSingleTowersLaddersAndRewardAreTheAccounts) {
  ASSERT_TRUE(s.accounts.SetPlayer("hal", R"({"singleTower": {"roleInfo": [
      {"roleId": 2, "stageInfo": {"role": 2, "stageIdx": 1, "stageId": 2001, "cfgNpcset": "1102"}}],
      "lastReward": [{"roleId": 3, "awards": [{"eType": "GAME_ELE_T_COIN", "nCount": 100}], "isAward": true}]},
      "initialize": {"money": "10"}})"));
  auto starts = [&](int stage) {
    c2l_single_combat_start start;
    start.set_stage_id(stage);
    c->SendMessage(LOGIC_MSG_C2L_SINGLE_COMBAT_START, start, Op("start"));
    return c->ExpectMessage<l2c_single_combat_start>(LOGIC_MSG_L2C_SINGLE_COMBAT_START).result();
  };
  EXPECT_FALSE(starts(2002)) << "a level above the open one";
  EXPECT_FALSE(starts(3001)) << "a ladder the account does not climb";
  EXPECT_TRUE(starts(2001));
  c2l_single_combat_result won;
  won.set_stage_id(2001);
  won.set_result(true);
  c->SendMessage(LOGIC_MSG_C2L_SINGLE_COMBAT_RESULT, won, "won");
  auto paid = c->ExpectMessage<l2c_single_combat_result>(LOGIC_MSG_L2C_SINGLE_COMBAT_RESULT);
  ASSERT_EQ(paid.reward_size(), 1);
  EXPECT_EQ(paid.reward(0).ncount(), 100) << "the level's row";
  auto next = c->ExpectMessage<l2c_single_stage_upd>(LOGIC_MSG_L2C_SINGLE_STAGE_UPD);
  EXPECT_EQ(next.stage_info().stage_id(), 2002);
  EXPECT_EQ(next.stage_info().cfg_npcset(), "1102");
  c->Expect(LOGIC_MSG_L2C_UPD_PLAYER);
  c->SendMessage(LOGIC_MSG_C2L_SINGLE_COMBAT_RESULT, won, "again");
  EXPECT_NO_THROW(c->Expect(LOGIC_MSG_L2C_ERROR)) << "the level won is no longer open";
  EXPECT_TRUE(starts(2002));

  c2l_single_reward claim;
  claim.add_role_id(3);
  c->SendMessage(LOGIC_MSG_C2L_SINGLE_REWARD, claim, "claim");
  c->Expect(LOGIC_MSG_L2C_UPD_PLAYER);
  auto reward = c->ExpectMessage<l2c_single_reward>(LOGIC_MSG_L2C_SINGLE_REWARD);
  ASSERT_EQ(reward.awards_size(), 1);
  EXPECT_EQ(reward.awards(0).ncount(), 100);
  ASSERT_EQ(reward.last_reward_size(), 1);
  EXPECT_FALSE(reward.last_reward(0).is_award());
  const auto player = nlohmann::json::parse(s.accounts.Find("hal")->player);
  EXPECT_EQ(player["initialize"]["money"], "210") << "the level's 100 and the reward's 100";
  c->SendMessage(LOGIC_MSG_C2L_SINGLE_REWARD, claim, "twice");
  EXPECT_NO_THROW(c->Expect(LOGIC_MSG_L2C_ERROR)) << "paid once";
}

// An activity's sweep, like the main story's: a stage passed with three stars, swept as often as the vitality
// lasts, each run paid its row's gold; one with fewer stars is refused.
TEST_F(LogicFixture, AnActivitysSweepNeedsThreeStarsAndPaysEachRun) {
  ASSERT_TRUE(s.accounts.SetPlayer("hal", R"({"activityStages": {
      "8102": {"stageId": 8102, "state": "STAGE_STATE_FINISH", "combateResult": {"win": true, "stars": [1, 2, 3]}},
      "8103": {"stageId": 8103, "state": "STAGE_STATE_FINISH", "combateResult": {"win": true, "stars": [1]}}},
      "initialize": {"vitality": 20, "money": "0"}})"));
  auto sweep = [&](int stage, int times) {
    c2l_activity_story_fast request;
    request.set_stage_id(stage);
    request.set_times(times);
    c->SendMessage(LOGIC_MSG_C2L_ACTIVITY_STORY_FAST, request, "sweep");
  };
  sweep(8103, 1);
  EXPECT_NO_THROW(c->Expect(LOGIC_MSG_L2C_ERROR)) << "one star";
  sweep(8102, 4);
  EXPECT_NO_THROW(c->Expect(LOGIC_MSG_L2C_ERROR)) << "24 vitality asked of 20";
  sweep(8102, 2);
  const auto runs = c->ExpectMessage<l2c_activity_story_fast>(LOGIC_MSG_L2C_ACTIVITY_STORY_FAST);
  ASSERT_EQ(runs.reward_size(), 2);
  EXPECT_EQ(runs.reward(1).elements(0).ncount(), 100);
  EXPECT_EQ(c->ExpectMessage<l2c_activity_story_upd>(LOGIC_MSG_L2C_ACTIVITY_STORY_UPD).stage_info().stage_id(), 8102);
  const auto pushed = c->ExpectMessage<l2c_upd_player>(LOGIC_MSG_L2C_UPD_PLAYER);
  EXPECT_EQ(pushed.vitality(), 20 - 12);
  EXPECT_EQ(pushed.money(), 200);
}

// A chapter's records and stars are the account's: what it has passed shows in its chapter, with the stars won.
TEST_F(LogicFixture, AChaptersRecordsAndStarsAreTheAccounts) {
  ASSERT_TRUE(s.accounts.SetPlayer("hal", R"({"stages": {
      "1": {"stageId": 1, "state": "STAGE_STATE_FINISH"},
      "103": {"stageId": 103, "state": "STAGE_STATE_FINISH", "combateResult": {"win": true, "stars": [1, 2, 3]}},
      "104": {"stageId": 104, "state": "STAGE_STATE_FINISH", "combateResult": {"win": true, "stars": [1, 2]}},
      "105": {"stageId": 105, "state": "STAGE_STATE_OPEN"}}})"));
  c2l_story_init chapter;
  chapter.set_chapter_id(1);
  c->SendMessage(LOGIC_MSG_C2L_STORY_INIT, chapter, "chapter");
  const auto records = c->ExpectMessage<l2c_story_init>(LOGIC_MSG_L2C_STORY_INIT);
  std::set<int> listed;
  for (const auto& record : records.stage_info()) listed.insert(record.stage_id());
  EXPECT_EQ(listed, (std::set<int>{103, 104, 105})) << "the prologue is on no map";
  c->Send(LOGIC_MSG_C2L_CHAPTER_INIT, "", "chapters");
  const auto chapters = c->ExpectMessage<l2c_chapter_init>(LOGIC_MSG_L2C_CHAPTER_INIT);
  auto normal = std::find_if(chapters.chapter_info().begin(), chapters.chapter_info().end(),
                             [](const auto& c) { return c.chapter() == 1 && c.diffcultly() == 1; });
  ASSERT_NE(normal, chapters.chapter_info().end());
  EXPECT_EQ(normal->cur_stage_stars(), 5);
}

// A random fight on offer is the account's: its start and result must name an offer the account holds; a won
// one pays the offer's row, is withdrawn and leaves the story's records alone, and the next login deals it anew.
TEST_F(LogicFixture, ARandomFightWonIsPaidWithdrawnAndDealtAgain) {
  ASSERT_TRUE(s.accounts.SetPlayer("hal", R"({"characters": [{"id": 1}], "initialize": {"vitality": 30, "money": "0"}})"));
  c->Send(LOGIC_MSG_C2L_RANDOM_STAGE_INIT, "", Op("list"));
  const auto offers = c->ExpectMessage<l2c_random_stage_init>(LOGIC_MSG_L2C_RANDOM_STAGE_INIT);
  ASSERT_EQ(offers.infos_size(), 2);
  const int64_t created = offers.infos(0).create_time();
  auto fight = [&](int64_t when, bool win) {
    c2l_story_result request;
    request.set_stage_id(190);
    request.set_settlement(1);
    request.mutable_random_info()->set_stage_id(1);
    request.mutable_random_info()->set_create_time(when);
    request.mutable_combate_result()->set_win(win);
    request.mutable_combate_result()->add_phalanx(1);
    c->SendMessage(LOGIC_MSG_C2L_STORY_RESULT, request, Op("result"));
  };
  c2l_story_start start;
  start.set_stage_id(190);
  start.mutable_random_info()->set_stage_id(1);
  start.mutable_random_info()->set_create_time(created + 1);
  c->SendMessage(LOGIC_MSG_C2L_STORY_START, start, Op("start"));
  EXPECT_EQ(c->ExpectMessage<l2c_story_start>(LOGIC_MSG_L2C_STORY_START).result(), STAGE_START_STAGE_NOT_EXIST)
      << "an offer made at another time";
  fight(created + 1, true);
  EXPECT_NO_THROW(c->Expect(LOGIC_MSG_L2C_ERROR));
  start.mutable_random_info()->set_create_time(created);
  auto started = [&] {
    c->SendMessage(LOGIC_MSG_C2L_STORY_START, start, Op("start"));
    return c->ExpectMessage<l2c_story_start>(LOGIC_MSG_L2C_STORY_START).result();
  };
  EXPECT_EQ(started(), STAGE_START_OK);
  fight(created, false);
  EXPECT_EQ(c->ExpectMessage<l2c_story_reward>(LOGIC_MSG_L2C_STORY_REWARD).elements_size(), 0) << "lost";
  EXPECT_EQ(started(), STAGE_START_OK);
  fight(created, true);
  const auto reward = c->ExpectMessage<l2c_story_reward>(LOGIC_MSG_L2C_STORY_REWARD);
  ASSERT_EQ(reward.elements_size(), 1);
  EXPECT_EQ(reward.elements(0).ncount(), 100) << "the offer's row";
  const auto withdrawn = c->ExpectMessage<l2c_random_stage_upd>(LOGIC_MSG_L2C_RANDOM_STAGE_UPD);
  EXPECT_EQ(withdrawn.opts(), RANDOM_STAGE_OPT_T_DEL);
  EXPECT_EQ(withdrawn.info().id(), 1);
  const auto pushed = c->ExpectMessage<l2c_upd_player>(LOGIC_MSG_L2C_UPD_PLAYER);
  EXPECT_EQ(pushed.vitality(), 30 - 6);
  EXPECT_EQ(pushed.maxnomal(), 0) << "no story stage passed";
  EXPECT_FALSE(nlohmann::json::parse(s.accounts.Find("hal")->player).contains("stages"));
  fight(created, true);
  EXPECT_NO_THROW(c->Expect(LOGIC_MSG_L2C_ERROR)) << "withdrawn";
  c = LogicLogon(s, s.accounts.Find("hal")->id, "hal");  // the next logon deals it anew
  c->Send(LOGIC_MSG_C2L_RANDOM_STAGE_INIT, "", Op("relist"));
  const auto dealt = c->ExpectMessage<l2c_random_stage_init>(LOGIC_MSG_L2C_RANDOM_STAGE_INIT);
  ASSERT_EQ(dealt.infos_size(), 2);
  EXPECT_EQ(dealt.infos(1).id(), 1);
  EXPECT_GT(dealt.infos(1).create_time(), created) << "dealt anew";
  EXPECT_FALSE(dealt.infos(1).is_accept());
}

// The main story's stages are the account's: a start is checked against the stage's fronts, the vitality and
// the day's attempts; a won result records the stage passed with its stars, spends the table's vitality, pays
// its gold and opens the stages behind it; a sweep needs three stars. The login then names the stage reached.
TEST_F(LogicFixture, StoryStagesAreCheckedAndRecordedInTheAccount) {
  auto start = [&](int stage) {
    c->SendMessage(LOGIC_MSG_C2L_STORY_START, loopback::StoryStart(stage), Op("start"));
    return c->ExpectMessage<l2c_story_start>(LOGIC_MSG_L2C_STORY_START).result();
  };
  auto result = [&](int stage, bool win, std::vector<int> stars, std::vector<int> team = {1, 0, 0, 0, 0, 0}) {
    c2l_story_result request = loopback::StoryWon(stage, stars, team);
    request.mutable_combate_result()->set_win(win);
    c->SendMessage(LOGIC_MSG_C2L_STORY_RESULT, request, Op("result"));
  };
  auto sweep = [&](int stage, int times) {
    c2l_story_fast request;
    request.set_stage_id(stage);
    request.set_times(times);
    c->SendMessage(LOGIC_MSG_C2L_STORY_FAST, request, Op("sweep"));
  };
  auto player = [&] { return nlohmann::json::parse(s.accounts.Find("hal")->player); };

  EXPECT_EQ(start(104), STAGE_START_STAGE_NOT_OPEN);  // behind the cave
  EXPECT_EQ(start(999), STAGE_START_STAGE_NOT_EXIST);
  EXPECT_EQ(start(103), STAGE_START_OK);
  result(103, false, {});
  EXPECT_EQ(c->ExpectMessage<l2c_story_reward>(LOGIC_MSG_L2C_STORY_REWARD).elements_size(), 0);
  EXPECT_FALSE(c->Read(100ms));  // a loss records nothing
  EXPECT_EQ(start(103), STAGE_START_OK);
  result(103, true, {101, 102, 103}, {0, 0, 0, 0, 0, 0});
  EXPECT_EQ(c->Expect(60000).opId.substr(0, 7), "result#");  // no team

  result(103, true, {101, 102, 103});
  const auto reward = c->ExpectMessage<l2c_story_reward>(LOGIC_MSG_L2C_STORY_REWARD);
  ASSERT_EQ(reward.elements_size(), 1);
  EXPECT_EQ(reward.elements(0).etype(), GAME_ELE_T_COIN);
  EXPECT_EQ(reward.elements(0).ncount(), 100);  // the table's
  const auto record = c->ExpectMessage<l2c_story_upd>(LOGIC_MSG_L2C_STORY_UPD);
  EXPECT_EQ(record.state(), STAGE_STATE_FINISH);
  EXPECT_EQ(record.combate_result().stars_size(), 3);
  EXPECT_EQ(record.combate_result().limit(), 2);
  const auto opened = c->ExpectMessage<l2c_story_upd>(LOGIC_MSG_L2C_STORY_UPD);
  EXPECT_EQ(opened.stage_id(), 104);
  EXPECT_EQ(opened.state(), STAGE_STATE_OPEN);
  auto pushed = c->ExpectMessage<l2c_upd_player>(LOGIC_MSG_L2C_UPD_PLAYER);
  EXPECT_EQ(pushed.vitality(), 120 - 6);
  EXPECT_EQ(pushed.money(), 100);
  EXPECT_EQ(pushed.name(), "hal");
  EXPECT_EQ(start(104), STAGE_START_OK);
  // Fewer stars later keep the best.
  EXPECT_EQ(start(103), STAGE_START_OK);
  result(103, true, {101});
  c->Expect(LOGIC_MSG_L2C_STORY_REWARD);
  EXPECT_EQ(c->ExpectMessage<l2c_story_upd>(LOGIC_MSG_L2C_STORY_UPD).combate_result().stars_size(), 3);
  c->Expect(LOGIC_MSG_L2C_UPD_PLAYER);

  sweep(103, 1);
  const auto runs = c->ExpectMessage<l2c_story_fast>(LOGIC_MSG_L2C_STORY_FAST);
  ASSERT_EQ(runs.elements_size(), 1);
  EXPECT_EQ(runs.elements(0).elements(0).ncount(), 100);
  EXPECT_EQ(c->ExpectMessage<l2c_story_upd>(LOGIC_MSG_L2C_STORY_UPD).combate_result().limit(), 0);
  EXPECT_EQ(c->ExpectMessage<l2c_upd_player>(LOGIC_MSG_L2C_UPD_PLAYER).vitality(), 120 - 18);
  EXPECT_EQ(start(103), STAGE_START_LIMIT_ZERO);
  const std::pair<int, int> refused[] = {{103, 1}, {102, 1}, {101, 0}};  // no attempts, not passed, no runs
  for (auto [stage, times] : refused) {
    sweep(stage, times);
    EXPECT_EQ(c->Expect(60000).opId.substr(0, 6), "sweep#") << stage;
  }
  auto held = player();
  EXPECT_EQ(held["stages"]["103"]["state"], "STAGE_STATE_FINISH");
  EXPECT_EQ(held["initialize"]["vitality"], 102);
  held["initialize"]["vitality"] = 5;
  ASSERT_TRUE(s.accounts.SetPlayer("hal", held.dump()));
  EXPECT_EQ(start(104), STAGE_START_VITALITY_NOT_ENOUGH);

  c->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
  EXPECT_EQ(c->ExpectMessage<l2c_initialize>(LOGIC_MSG_L2C_INITIALIZE).maxnomal(), 103);
  c2l_story_stage_init ask;
  ask.add_stage_ids(103);
  ask.add_stage_ids(105);
  c->SendMessage(LOGIC_MSG_C2L_STORY_STAGE_INIT, ask, Op("records"));
  const auto records = c->ExpectMessage<l2c_story_stage_init>(LOGIC_MSG_L2C_STORY_STAGE_INIT);
  ASSERT_EQ(records.stage_info_size(), 1);  // none of 105 yet
  EXPECT_EQ(records.stage_info(0).combate_result().limit(), 0);
}

TEST_F(StandInLogic, RequestsBeforeTheLogonAreNotServed) {
  StandIn s;
  s.Start();
  RawClient c(s.logic.Port());
  c.Expect(LOGIC_MSG_L2C_LOGON_ASK);
  c.Send(57303, "", "early");
  // Refused with the server's error at its op id (the client waits for an answer).
  const game::Envelope refused = c.Expect(LOGIC_MSG_L2C_ERROR);
  EXPECT_EQ(refused.opId, "early");
}

// The process's soft limit of open handles lowered to the handles in use now plus `spare`, put back at the end.
class HandleLimit {
 public:
  explicit HandleLimit(int spare) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
      highest = std::max(highest, std::stoi(entry.path().filename().string()));
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(highest + 1 + spare);
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  }
  ~HandleLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout = testing::kMustCome) {
  for (auto end = std::chrono::steady_clock::now() + timeout; !done();)
    if (std::chrono::steady_clock::now() > end) return false;
    else std::this_thread::sleep_for(5ms);
  return true;
}

// Each login takes a connection of each server; a handle kept per connection ran out within the first two
// dozen. (The run build serves 10,000 in a row under a limit of 256.)
TEST_F(StandInLogic, LoginsInARowOutlastALowHandleLimit) {
  StandIn s;
  s.Start();
  ASSERT_EQ(AuthLogon(s, "kim", "pw").rep.result(), AOR_OK);
  {
    HandleLimit limit(48);
    for (int i = 0; i < 300; ++i) {
      const AuthResult auth = AuthLogon(s, "kim", "pw");
      ASSERT_EQ(auth.rep.result(), AOR_OK) << "login " << i;
      LogicLogon(s, auth.rep.account_id(), "kim");
    }
  }
  // The closed connections' records go too, not only their handles.
  EXPECT_TRUE(Eventually([&] { return s.auth.KeptConnections() + s.logic.KeptConnections() == 0; }));
  EXPECT_EQ(s.logic.AcceptedConnections(), 300u);
}

TEST_F(StandInLogic, AcceptingWaitsOutALackOfHandlesAndGoesOn) {
  StandIn s;
  s.Start();
  std::vector<int> held;
  std::unique_ptr<RawClient> client;
  {
    HandleLimit limit(8);
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
    ASSERT_EQ(errno, EMFILE);
    // Room for the client's end only: the server's accept finds no handle, again and again.
    close(held.back());
    held.pop_back();
    client = std::make_unique<RawClient>(s.logic.Port());
    EXPECT_FALSE(client->Read(300ms)) << "accepted without a handle to spare";
    for (int fd : held) close(fd);
  }
  client->Expect(LOGIC_MSG_L2C_LOGON_ASK);
  const AuthResult auth = AuthLogon(s, "lou", "pw");
  ASSERT_EQ(auth.rep.result(), AOR_OK);
  LogicLogon(s, auth.rep.account_id(), "lou");
}

TEST_F(StandInSettings, TheGroupComesFromTheSettingsFile) {
  const std::string path = ::testing::TempDir() + "standin_settings_" + std::to_string(getpid()) + ".asset";
  { std::ofstream(path) << R"({"srpN": ")" << testing::kTestSrpN << R"(", "srpG": )" << testing::kTestSrpG << "}"; }
  EXPECT_EQ(GroupFromSettingsFile(path).g, game::BigInt(2));
  { std::ofstream(path) << R"({"srpN": "", "srpG": 2})"; }
  EXPECT_THROW(GroupFromSettingsFile(path), std::runtime_error);
  std::filesystem::remove(path);
  EXPECT_THROW(GroupFromSettingsFile(path), std::runtime_error);
}

TEST_F(StandInAccounts, KeptInAFileAcrossRuns) {
  const std::string path = ::testing::TempDir() + "standin_accounts_" + std::to_string(getpid()) + ".json";
  std::filesystem::remove(path);
  uint32_t id;
  {
    StandIn s(path);
    s.Start();
    const AuthResult r = AuthLogon(s, "ivy", "pw");
    ASSERT_EQ(r.rep.result(), AOR_OK);
    id = r.rep.account_id();
    EXPECT_THROW(s.accounts.SetPlayer("ivy", "[1]"), AccountFileError) << "the state is an object";
    EXPECT_FALSE(s.accounts.SetPlayer("nobody", "{}"));
    ASSERT_TRUE(s.accounts.SetPlayer("ivy", R"({"initialize": {"money": "70"}})"));
  }
  {
    StandIn s(path);
    s.Start();
    EXPECT_EQ(s.accounts.Size(), 1u);
    RawClient c(s.auth.Port());
    c2a_logon_challenge challenge;
    challenge.set_username("ivy");
    c.SendMessage(AUTH_MSG_C2A_LOGON_CHALLENGE, challenge);
    c.Expect(AUTH_MSG_A2C_LOGON_ASK);  // known: no registration this time
    const AuthResult r = AuthLogon(s, "ivy", "pw");
    EXPECT_EQ(r.rep.account_id(), id);
    // The player's state came back from the file and is what the logic server answers with.
    auto logic = LogicLogon(s, id, "ivy");
    logic->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
    auto init = logic->ExpectMessage<l2c_initialize>(LOGIC_MSG_L2C_INITIALIZE);
    EXPECT_EQ(init.money(), 70);
    EXPECT_EQ(init.vitality(), 120) << "no vitality on file yet: a new account's";
    EXPECT_EQ(init.name(), "ivy") << "no name on file: the account's";
    // Another account gets another id, also after a restart.
    EXPECT_NE(AuthLogon(s, "jon", "pw").rep.account_id(), id);
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find("\"pw\""), std::string::npos) << "no password on file";

  // A file that is not an accounts file is refused and left as it was.
  { std::ofstream(path, std::ios::trunc) << "not json"; }
  EXPECT_THROW(StandIn{path}, AccountFileError);
  std::ifstream again(path);
  std::string kept((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "not json");
  std::filesystem::remove(path);
}

// The stand-in's own players are kept on file with their fixed ids, are never logged on to, and leave the
// ids of registrations as they were.
TEST_F(StandInAccounts, OwnPlayersAreKeptButNeverLoggedOnTo) {
  const std::string path = ::testing::TempDir() + "standin_residents_" + std::to_string(getpid()) + ".json";
  std::filesystem::remove(path);
  {
    AccountStore store(path);
    ASSERT_TRUE(store.AddResident(20001, "Mira", R"({"friends": {"thumbs": 4}})"));
    EXPECT_FALSE(store.AddResident(20001, "Other", "{}")) << "the id is taken";
    EXPECT_FALSE(store.Add("Mira", game::BigInt(1), game::BigInt(1))) << "the name is taken";
  }
  AccountStore again(path);
  ASSERT_TRUE(again.FindById(20001).has_value());
  EXPECT_TRUE(again.FindById(20001)->resident);
  EXPECT_NE(again.FindById(20001)->player.find("\"thumbs\":4"), std::string::npos);
  EXPECT_FALSE(again.Find("Mira").has_value());
  ASSERT_TRUE(again.Add("ivy", game::BigInt(1), game::BigInt(1)));
  EXPECT_EQ(again.Find("ivy")->id, 10001u);
  std::filesystem::remove(path);
}

// The files this process syncs, each with its mode and size at that moment (recorded by the fsync below).
struct Synced {
  std::string path;
  mode_t mode = 0;
  off_t size = 0;
};
std::mutex syncedMutex;
std::vector<Synced> synced;

TEST_F(StandInAccounts, TheFileIsOwnerOnlyFromItsCreationAndSyncedBeforeItReplacesTheOld) {
  const std::string name = "standin_private_" + std::to_string(getpid()) + ".json";
  const std::string path = ::testing::TempDir() + name;
  std::filesystem::remove(path);
  {
    std::lock_guard lock(syncedMutex);
    synced.clear();
  }
  // With no mask at all, a file made readable by others and narrowed only later would show it.
  const mode_t mask = umask(0);
  {
    StandIn s(path);
    s.Start();
    EXPECT_EQ(AuthLogon(s, "mia", "pw").rep.result(), AOR_OK);
  }
  umask(mask);
  std::vector<Synced> temps;
  {
    std::lock_guard lock(syncedMutex);
    for (const Synced& f : synced)
      if (std::filesystem::path(f.path).filename().string().rfind(name + ".tmp", 0) == 0) temps.push_back(f);
  }
  ASSERT_EQ(temps.size(), 1u) << "the accounts are synced once before they replace the file";
  EXPECT_EQ(temps[0].mode, 0600u);
  EXPECT_EQ(static_cast<uintmax_t>(temps[0].size), std::filesystem::file_size(path)) << "synced whole";
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::filesystem::remove(path);
}

// What writes killed midway left beside the accounts file goes at the start: the temp files of its name whose
// writer has gone, regular files only. Anything else of a like name stays, and a link's target is untouched.
TEST_F(StandInAccounts, StaleTempFilesAreRemovedAtStart) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(::testing::TempDir()) / ("standin_temps_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  auto make = [&](const std::string& name) { std::ofstream(folder / name) << "partial"; };
  // 99999999 is above the kernel's highest pid; this process writes no accounts file yet; pid 1 runs.
  const std::string stale[] = {"accounts.json.tmp99999999", "accounts.json.tmp" + std::to_string(getpid())};
  const std::string kept[] = {"accounts.json.tmp1",  "accounts.json.tmp",        "accounts.json.tmpx9",
                              "accounts.json.tmp099", "accounts.json.tmp9x",      "accounts.json.corrupt",
                              "other.json.tmp99999999", "accounts.json.tmp1234567890", "target"};
  for (const auto& name : stale) make(name);
  for (const auto& name : kept) make(name);
  fs::create_directory(folder / "accounts.json.tmp99999998");
  fs::create_symlink(folder / "target", folder / "accounts.json.tmp99999997");
  {
    StandIn s((folder / "accounts.json").string());
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::is_directory(folder / "accounts.json.tmp99999998"));
    EXPECT_TRUE(fs::is_symlink(folder / "accounts.json.tmp99999997"));
    s.Start();
    EXPECT_EQ(AuthLogon(s, "ned", "pw").rep.result(), AOR_OK);
  }
  std::ifstream target(folder / "target");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "partial");
  EXPECT_EQ(StandIn((folder / "accounts.json").string()).accounts.Size(), 1u) << "the accounts file as written";
  fs::remove_all(folder);
}

// A new account's purse, items and outfits are the fixtures' and become its own, so that what it spends
// later is taken from them; an account with its own answers from them.
TEST_F(LogicFixture, ANewAccountsHoldingsComeFromTheFixturesAndAreKept) {
  s.logic.fixtures.Override(R"({"request": 59922, "replies": [{"message": "l2c_initialize", "json": {"money": "5000"}}]})");
  s.logic.fixtures.Override(R"({"request": 59925, "replies": [{"message": "l2c_initialize_item",
    "json": {"items": [{"id": 102001, "count": 4}]}}]})");
  s.logic.fixtures.Override(R"({"request": 59928, "replies": [{"message": "l2c_initialize_equip",
    "json": {"equipments": [{"id": 30102, "level": 1, "count": 2}]}}]})");
  c->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
  auto init = c->ExpectMessage<l2c_initialize>(LOGIC_MSG_L2C_INITIALIZE);
  EXPECT_EQ(init.money(), 5000);
  EXPECT_EQ(init.name(), "hal");
  EXPECT_EQ(init.vitality(), 120);
  c->Send(LOGIC_MSG_C2L_INITIALIZE_ITEM, "", "items");
  auto items = c->ExpectMessage<l2c_initialize_item>(LOGIC_MSG_L2C_INITIALIZE_ITEM);
  ASSERT_EQ(items.items_size(), 1);
  EXPECT_EQ(items.items(0).count(), 4);
  c->Send(LOGIC_MSG_C2L_INITIALIZE_EQUIP, "", "outfits");
  auto outfits = c->ExpectMessage<l2c_initialize_equip>(LOGIC_MSG_L2C_INITIALIZE_EQUIP);
  ASSERT_EQ(outfits.equipments_size(), 1);
  EXPECT_EQ(outfits.equipments(0).count(), 2);
  const auto player = nlohmann::json::parse(s.accounts.Find("hal")->player);
  EXPECT_EQ(player["initialize"]["money"], "5000");
  EXPECT_EQ(player["items"], nlohmann::json::parse(R"([{"id": 102001, "count": 4}])"));
  EXPECT_EQ(player["equipments"], nlohmann::json::parse(R"([{"id": 30102, "level": 1, "count": 2}])"));
  // Held now: the account's own records answer, whatever the fixtures say.
  s.logic.fixtures.ClearOverrides();
  s.logic.fixtures.Override(R"({"request": 59925, "error": true})");
  ASSERT_TRUE(s.accounts.SetPlayer("hal", R"({"initialize": {"money": "7"}, "items": [{"id": 10001, "count": 1}]})"));
  c->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
  EXPECT_EQ(c->ExpectMessage<l2c_initialize>(LOGIC_MSG_L2C_INITIALIZE).money(), 7);
  c->Send(LOGIC_MSG_C2L_INITIALIZE_ITEM, "", "kept");
  auto kept = c->ExpectMessage<l2c_initialize_item>(LOGIC_MSG_L2C_INITIALIZE_ITEM);
  ASSERT_EQ(kept.items_size(), 1);
  EXPECT_EQ(kept.items(0).id(), 10001);
}

// The profile changes work on the account's options, a new account's being the fixtures' login answer:
// a change it may make is pushed (options, then the player for the name and pictures), answered true and
// kept; a name the rules refuse or a picture it does not own is answered false and changes nothing.
TEST_F(LogicFixture, ProfileChangesAreCheckedPushedAndKept) {
  s.logic.fixtures.Override(R"({"request": 56802, "replies": [{"message": "l2c_options_init",
    "json": {"infos": {"ownHeadImage": [1, 2], "ownHeadFrame": [1], "curHeadImage": 1, "isFirstRename": true}}}]})");
  auto modify = [&](OptionsType type, const std::string& value) {
    c2l_options_modify request;
    request.set_type(type);
    request.set_value(value);
    c->SendMessage(LOGIC_MSG_C2L_OPTIONS_MODIFY, request, "modify");
  };
  const struct {
    OptionsType type;
    std::string value;
    bool taken;
  } cases[] = {
      {OPTIONS_NAME, "Varelia", true},
      {OPTIONS_NAME, "\xE5\x90\x8D\xE5\xAD\x97" "ab", true},  // Han characters and letters
      {OPTIONS_NAME, "Var3lia", false},
      {OPTIONS_NAME, "", false},
      {OPTIONS_NAME, "abcdefghijklmnopqrs", false},  // 19 bytes
      {OPTIONS_HEAD_IMAGE, "2", true},
      {OPTIONS_HEAD_IMAGE, "3", false},
      {OPTIONS_HEAD_FRAME, "2", false},
      {OPTIONS_HEAD_FRAME, "x", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.value);
    modify(k.type, k.value);
    if (k.taken) {
      auto options = c->ExpectMessage<l2c_options_upd>(LOGIC_MSG_L2C_OPTIONS_UPD);
      auto player = c->ExpectMessage<l2c_upd_player>(LOGIC_MSG_L2C_UPD_PLAYER);
      if (k.type == OPTIONS_NAME) {
        EXPECT_FALSE(options.is_first_rename());
        EXPECT_EQ(player.name(), k.value);
      } else {
        EXPECT_EQ(options.cur_head_image(), 2);
        EXPECT_EQ(player.icon(), 2);
      }
    }
    EXPECT_EQ(c->ExpectMessage<l2c_options_modify>(LOGIC_MSG_L2C_OPTIONS_MODIFY).is_result(), k.taken);
  }
  const auto player = nlohmann::json::parse(s.accounts.Find("hal")->player);
  EXPECT_EQ(player["initialize"]["name"], "\xE5\x90\x8D\xE5\xAD\x97" "ab");
  EXPECT_EQ(player["options"]["curHeadImage"], 2);
  EXPECT_EQ(player["options"]["ownHeadImage"], nlohmann::json::parse("[1, 2]"));
  c->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
  EXPECT_EQ(c->ExpectMessage<l2c_initialize>(LOGIC_MSG_L2C_INITIALIZE).name(), "\xE5\x90\x8D\xE5\xAD\x97" "ab");
  c->Send(LOGIC_MSG_C2L_OPTIONS_INIT, "", "login");
  EXPECT_EQ(c->ExpectMessage<l2c_options_init>(LOGIC_MSG_L2C_OPTIONS_INIT).infos().cur_head_image(), 2);
}

// A logic logon of `name` (registered with "pw" when new), the client left after l2c_ready.
std::unique_ptr<RawClient> LogOn(StandIn& s, const std::string& name) {
  const AuthResult auth = AuthLogon(s, name, "pw");
  return LogicLogon(s, auth.rep.account_id(), name);
}

// An avatar change: the pushes it sent before its reply ("options:<cur>", "player:<icon>") and the reply
// ("true"/"false", "error" for l2c_error).
std::vector<std::string> ChangeAvatar(RawClient& c, const std::string& value) {
  c2l_options_modify request;
  request.set_type(OPTIONS_HEAD_IMAGE);
  request.set_value(value);
  c.SendMessage(LOGIC_MSG_C2L_OPTIONS_MODIFY, request, "avatar");
  std::vector<std::string> out;
  for (;;) {
    auto f = c.Read();
    if (!f) {
      out.push_back("nothing");
      return out;
    }
    if (f->heartbeat) continue;
    const Envelope& e = f->envelope;
    if (e.id == LOGIC_MSG_L2C_OPTIONS_UPD) {
      l2c_options_upd m;
      m.ParseFromString(e.msg);
      out.push_back("options:" + std::to_string(m.cur_head_image()));
    } else if (e.id == LOGIC_MSG_L2C_UPD_PLAYER) {
      l2c_upd_player m;
      m.ParseFromString(e.msg);
      out.push_back("player:" + std::to_string(m.icon()));
    } else if (e.id == LOGIC_MSG_L2C_OPTIONS_MODIFY) {
      l2c_options_modify m;
      m.ParseFromString(e.msg);
      out.push_back(m.is_result() ? "true" : "false");
      return out;
    } else {
      out.push_back(e.id == LOGIC_MSG_L2C_ERROR ? "error" : std::to_string(e.id));
      return out;
    }
  }
}

// The avatars the client's list offers are the ones taken: the own picture (0 or 9999, kept as 9999, what the
// list sends for it) and the table's avatars the account owns; an id the record lists as owned but the table
// lacks, or one not owned, is refused and changes nothing. The choice is kept in the accounts file and is
// what the next run's login answers with.
TEST_F(StandInAccounts, AnAvatarIsTheOwnPictureOrAnOwnedTableAvatarAndIsKeptOnFile) {
  ASSERT_TRUE(tables::Row("HeadImagePic", 2));
  ASSERT_FALSE(tables::Row("HeadImagePic", 3)) << "the sample avatar table holds 1 and 2";
  const std::string path = ::testing::TempDir() + "standin_avatar_" + std::to_string(getpid()) + ".json";
  std::filesystem::remove(path);
  const std::string options = R"({"request": 56802, "replies": [{"message": "l2c_options_init",
    "json": {"infos": {"ownHeadImage": [1, 3], "curHeadImage": 1}}}]})";
  using Strings = std::vector<std::string>;
  {
    StandIn s(path);
    s.logic.fixtures.Override(options);
    s.Start();
    auto c = LogOn(s, "ivo");
    const struct {
      std::string value;
      Strings answer;
    } cases[] = {
        {"9999", {"options:9999", "player:9999", "true"}},
        {"1", {"options:1", "player:1", "true"}},
        {"0", {"options:9999", "player:9999", "true"}},
        {"3", {"false"}},  // owned by the record, but no avatar of the table
        {"2", {"false"}},  // of the table, not owned
        {"12", {"false"}},
        {"-1", {"false"}},
        {"", {"false"}},
        {"9999 ", {"false"}},
    };
    for (const auto& k : cases) EXPECT_EQ(ChangeAvatar(*c, k.value), k.answer) << '"' << k.value << '"';
  }
  std::ifstream in(path);
  const auto file = nlohmann::json::parse(in);
  ASSERT_EQ(file["accounts"].size(), 1u);
  const auto& player = file["accounts"][0]["player"];
  EXPECT_EQ(player["options"]["curHeadImage"], 9999);
  EXPECT_EQ(player["options"]["ownHeadImage"], nlohmann::json::parse("[1, 3]"));
  EXPECT_EQ(player["initialize"]["icon"], 9999);
  {
    StandIn s(path);
    s.logic.fixtures.Override(options);  // the account's own record answers, not the fixture's
    s.Start();
    auto c = LogOn(s, "ivo");
    c->Send(LOGIC_MSG_C2L_OPTIONS_INIT, "", "login");
    EXPECT_EQ(c->ExpectMessage<l2c_options_init>(LOGIC_MSG_L2C_OPTIONS_INIT).infos().cur_head_image(), 9999);
    c->SendMessage(LOGIC_MSG_C2L_READY, c2l_ready());
    EXPECT_EQ(c->ExpectMessage<l2c_initialize>(LOGIC_MSG_L2C_INITIALIZE).icon(), 9999);
  }
  std::filesystem::remove(path);
}

// A change the store cannot keep (here the state would outgrow what it keeps) is answered with l2c_error alone:
// no push tells the client of a change that is not there.
TEST_F(LogicFixture, AnAvatarChangeTheStoreLosesIsAnsweredWithTheErrorAlone) {
  const nlohmann::json full = {{"pad", std::string(kMaxStateBytes - 40, 'x')}};  // 30 bytes short of the bound
  ASSERT_TRUE(s.accounts.SetPlayer("hal", full.dump()));
  const std::string before = s.accounts.Find("hal")->player;
  EXPECT_EQ(ChangeAvatar(*c, "9999"), std::vector<std::string>{"error"});
  EXPECT_EQ(s.accounts.Find("hal")->player, before);
}

// The dispatch table: a request's handler found in its stage only, a request routed twice in one stage refused
// as the table is built, and the logic server's own routes building.
enum class DispatchStage { First, Second };
int RoutedOne() { return 1; }
int RoutedTwo() { return 2; }

TEST(DispatchTable, FindsAHandlerInItsStageAndRefusesARequestRoutedTwiceInOne) {
  using Table = DispatchTable<DispatchStage, int (*)()>;
  const Table table({{7, DispatchStage::First, RoutedOne}, {7, DispatchStage::Second, RoutedTwo},
                     {8, DispatchStage::Second, RoutedOne}});
  ASSERT_TRUE(table.Find(DispatchStage::First, 7));
  EXPECT_EQ((*table.Find(DispatchStage::First, 7))(), 1);
  EXPECT_EQ((*table.Find(DispatchStage::Second, 7))(), 2);
  EXPECT_FALSE(table.Find(DispatchStage::First, 8));
  EXPECT_FALSE(table.Find(DispatchStage::Second, 9));

  EXPECT_THROW(Table({{7, DispatchStage::First, RoutedOne}, {8, DispatchStage::First, RoutedOne},
                      {7, DispatchStage::First, RoutedTwo}}),
               std::logic_error);
  EXPECT_THROW(Table({{7, DispatchStage::First, nullptr}}), std::logic_error);

  AccountStore accounts;
  SessionStore sessions;
  EXPECT_NO_THROW(LogicServer(accounts, sessions));
}

}  // namespace
}  // namespace varel::standin

// This executable's own fsync, taking the C library's place for every caller in it: it notes what is synced,
// then syncs.
extern "C" int fsync(int fd) {
  char link[PATH_MAX] = {};
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  struct stat st {};
  if (readlink(self.c_str(), link, sizeof link - 1) > 0 && fstat(fd, &st) == 0) {
    std::lock_guard lock(varel::standin::syncedMutex);
    varel::standin::synced.push_back({link, st.st_mode & 0777, st.st_size});
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}
