// A request sent again under its op id (the client's resend of a late answer) is answered as the first was and
// acted on once: on the same connection, after a reconnect and after a restart on the same accounts file. A
// refusal keeps nothing and its copy is refused alike; the change and its op id are kept in one write.
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "proto/logic.pb.h"
#include "tools/standin/tests/account_on_file.h"

namespace varel::standin {
namespace {

using loopback::AccountOnFile;
using nlohmann::json;

class OpIds : public AccountOnFile {
 protected:
  // Every frame that answers `body` sent under `op`.
  std::vector<game::Envelope> Sent(int request, const std::string& body, const std::string& op) {
    c->Send(request, body, op);
    return c->ReadToEcho();
  }
  json Player() const { return json::parse(State().empty() ? "{}" : State()); }
  // Kim's entry in the accounts file.
  json KimOnFile() const {
    const json doc = json::parse(File());
    for (const json& a : doc.at("accounts"))
      if (a.value("name", "") == "kim") return a;
    return json();
  }
  // The op ids kim's entry on file records.
  std::vector<std::string> OpsOnFile() const {
    std::vector<std::string> ops;
    const json kim = KimOnFile();
    for (const json& r : kim.value("answered", json::array())) ops.push_back(r.value("op", ""));
    return ops;
  }
};

// The envelopes as bytes: a copy is answered alike in every part, its op id and part indices too.
std::vector<std::string> Bytes(const std::vector<game::Envelope>& frames) {
  std::vector<std::string> out;
  for (const auto& f : frames) out.push_back(game::EncodeEnvelope(f));
  return out;
}

std::vector<int> Ids(const std::vector<game::Envelope>& frames) {
  std::vector<int> ids;
  for (const auto& f : frames) ids.push_back(f.id);
  return ids;
}

struct Acted {
  std::string what;
  std::string player;  // kim's state before it
  int request;
  std::string body;
  std::string otherBody;  // another request of the kind, under the same op id
};

std::vector<Acted> Requests() {
  c2l_store_buy buy;
  buy.set_store_id(1);
  buy.set_content_id(101);
  buy.set_num(1);
  c2l_store_buy buyTwo = buy;
  buyTwo.set_num(2);
  c2l_lottery_cost draw;
  draw.set_pool_id(1);
  draw.set_cost_cnts(1);
  c2l_lottery_cost drawTen = draw;
  drawTen.set_cost_cnts(10);
  return {
      {"a mall purchase", R"({"initialize": {"money": "100", "freeDiamond": 300, "diamond": 0}})", LOGIC_MSG_C2L_STORE_BUY, buy.SerializeAsString(), buyTwo.SerializeAsString()},
      {"a gacha draw", R"({"initialize": {"money": "0"}, "items": [{"id": 10003, "count": 30}]})",
       LOGIC_MSG_C2L_LOTTERY_COST, draw.SerializeAsString(), drawTen.SerializeAsString()},
  };
}

TEST_F(OpIds, ACopyIsAnsweredAsTheFirstWasAndChangesNothing) {
  enum class Where { SameConnection, AfterAReconnect, AfterARestart };
  for (const Acted& row : Requests())
    for (const Where where : {Where::SameConnection, Where::AfterAReconnect, Where::AfterARestart}) {
      SCOPED_TRACE(row.what + (where == Where::SameConnection    ? ", on the same connection"
                               : where == Where::AfterAReconnect ? ", after a reconnect"
                                                                 : ", after a restart"));
      Open(row.player);
      if (HasFatalFailure()) return;
      const json before = Player();
      const auto first = Sent(row.request, row.body, "tap-1");
      ASSERT_FALSE(first.empty());
      ASSERT_NE(first.back().id, LOGIC_MSG_L2C_ERROR) << "the first is acted on";
      const json after = Player();
      ASSERT_NE(after, before) << "the first changed the account";
      // The change and its op id in the one write that kept it.
      EXPECT_EQ(KimOnFile().at("player"), after);
      EXPECT_EQ(OpsOnFile(), std::vector<std::string>{"tap-1"});
      if (where == Where::AfterAReconnect) c = Connect();
      if (where == Where::AfterARestart) Restart();
      if (HasFatalFailure()) return;
      const std::string onFile = KimOnFile().dump();
      for (int copy = 0; copy < 2; ++copy) {
        EXPECT_EQ(Bytes(Sent(row.request, row.body, "tap-1")), Bytes(first)) << "copy " << copy;
        EXPECT_EQ(Player(), after) << "acted on once";
        EXPECT_EQ(KimOnFile().dump(), onFile) << "nothing written for a copy";
      }
      // The same op id with another body is no copy: the client never sends it, but it is a request of its own.
      const auto other = Sent(row.request, row.otherBody, "tap-1");
      ASSERT_FALSE(other.empty());
      EXPECT_NE(other.back().id, LOGIC_MSG_L2C_ERROR);
      EXPECT_NE(Player(), after) << "another body is acted on";
      // And another op id with the first body is a second tap.
      const json afterOther = Player();
      const auto again = Sent(row.request, row.body, "tap-2");
      ASSERT_FALSE(again.empty());
      EXPECT_NE(again.back().id, LOGIC_MSG_L2C_ERROR);
      EXPECT_NE(Player(), afterOther) << "a second tap is acted on";
    }
}

// A refused request keeps nothing, and its copy is refused alike even once the account could pay: the client
// was told no, and a resend of that one tap must not turn it into a yes.
TEST_F(OpIds, ARefusalsCopyIsRefusedAlike) {
  c2l_lottery_cost draw;
  draw.set_pool_id(1);
  draw.set_cost_cnts(1);
  Open(R"({"initialize": {"money": "0"}, "items": [{"id": 10003, "count": 0}]})");
  if (HasFatalFailure()) return;
  const std::string onDisk = File(), held = State();
  const auto refused = Sent(LOGIC_MSG_C2L_LOTTERY_COST, draw.SerializeAsString(), "no-tickets");
  ASSERT_EQ(Ids(refused), std::vector<int>{LOGIC_MSG_L2C_ERROR});
  EXPECT_EQ(File(), onDisk) << "a refusal writes nothing";
  EXPECT_EQ(State(), held);
  json player = Player();
  player["items"] = json::array({{{"id", 10003}, {"count", 30}}});
  ASSERT_TRUE(s->accounts.SetPlayer("kim", player.dump()));
  EXPECT_EQ(Bytes(Sent(LOGIC_MSG_C2L_LOTTERY_COST, draw.SerializeAsString(), "no-tickets")), Bytes(refused));
  EXPECT_EQ(Player(), player) << "the copy drew nothing";
  // Kept in memory beside the others, it reaches the file with the account's next write.
  const auto drawn = Sent(LOGIC_MSG_C2L_LOTTERY_COST, draw.SerializeAsString(), "tickets");
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().id, LOGIC_MSG_L2C_LOTTERY_COST);
  EXPECT_EQ(OpsOnFile(), (std::vector<std::string>{"no-tickets", "tickets"}));
  Restart();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Bytes(Sent(LOGIC_MSG_C2L_LOTTERY_COST, draw.SerializeAsString(), "no-tickets")), Bytes(refused))
      << "after a restart";
}

// The last 64 op ids of an account are kept, the oldest dropped first: the 65th request back is no longer known
// and is acted on again.
TEST_F(OpIds, TheLast64OpIdsAreKept) {
  c2l_lottery_cost draw;
  draw.set_pool_id(1);
  draw.set_cost_cnts(1);
  Open(R"({"initialize": {"money": "0"}, "items": [{"id": 10003, "count": 100}]})");
  if (HasFatalFailure()) return;
  const auto tickets = [&] {
    const json player = Player();
    for (const json& item : player.at("items"))
      if (item.value("id", 0) == 10003) return item.value("count", 0);
    return 0;
  };
  for (int tap = 1; tap <= 65; ++tap) {
    const auto got = Sent(LOGIC_MSG_C2L_LOTTERY_COST, draw.SerializeAsString(), "tap-" + std::to_string(tap));
    ASSERT_FALSE(got.empty());
    ASSERT_EQ(got.back().id, LOGIC_MSG_L2C_LOTTERY_COST) << tap;
  }
  ASSERT_EQ(tickets(), 35);
  EXPECT_EQ(OpsOnFile().size(), AccountStore::kAnsweredKept);
  EXPECT_EQ(OpsOnFile().front(), "tap-2");
  Sent(LOGIC_MSG_C2L_LOTTERY_COST, draw.SerializeAsString(), "tap-2");
  EXPECT_EQ(tickets(), 35) << "the oldest kept is a copy";
  Sent(LOGIC_MSG_C2L_LOTTERY_COST, draw.SerializeAsString(), "tap-1");
  EXPECT_EQ(tickets(), 34) << "one dropped is acted on again";
}

// An answer that cannot be sent keeps nothing: over a frame, it is refused whole and the account and file stay as
// they were; a change the file will not take records no op id, so that the resend may still be acted on.
TEST_F(OpIds, AnAnswerNotSentOrAChangeNotKeptLeavesTheFileAsItWas) {
  // A friendship agreed changes both sides; its answer carries bea's profile, whose background on file takes
  // more than a frame.
  Open(R"({"initialize": {"money": "0"}})");
  if (HasFatalFailure()) return;
  const uint32_t bea = Register("bea");
  ASSERT_TRUE(s->accounts.SetPlayer("bea", json{{"friends", {{"background", std::string(5000, 'b')}}}}.dump()));
  s->logic.ApplyForFriend(bea, id);
  std::string onDisk = File(), held = State();
  c2l_friend_opt_apply agree;
  agree.set_account_id(bea);
  agree.set_type(ENM_FRIEND_APPLY_OPT_AGREE);
  EXPECT_EQ(Ids(Sent(LOGIC_MSG_C2L_FRIEND_OPT_APPLY, agree.SerializeAsString(), "big")),
            std::vector<int>{LOGIC_MSG_L2C_ERROR});
  EXPECT_EQ(File(), onDisk) << "over a frame: neither side on file";
  EXPECT_EQ(State(), held);
  EXPECT_EQ(s->logic.FriendApplicants(id), std::vector<uint32_t>{bea})
      << "nor in the books the server keeps beside the accounts: the application still stands";

  c2l_exploration_award collect;
  collect.set_index(0);
  collect.set_oper_type(2);
  const json drop = {{"eType", "GAME_ELE_T_ITEM"}, {"nID", 10001}, {"nCount", 1}};
  json task = {{"index", 0}, {"missionId", 1}, {"status", 2}, {"children", {{{"missionId", 11}, {"items", {drop}}}}}};
  json player = {{"initialize", {{"money", "0"}}}, {"exploration", {{"missions", {task}}}}};
  ASSERT_TRUE(s->accounts.SetPlayer("kim", player.dump()));
  onDisk = File();
  held = State();
  // The write refused as a full disk refuses it: a folder in the place of its temporary file.
  const std::filesystem::path temp = file + ".tmp" + std::to_string(::getpid());
  std::filesystem::create_directory(temp);
  EXPECT_EQ(Ids(Sent(LOGIC_MSG_C2L_EXPLORATION_AWARD, collect.SerializeAsString(), "lost")),
            std::vector<int>{LOGIC_MSG_L2C_ERROR});
  EXPECT_EQ(File(), onDisk) << "a lost write";
  EXPECT_EQ(State(), held);
  std::filesystem::remove(temp);
  const auto resent = Sent(LOGIC_MSG_C2L_EXPLORATION_AWARD, collect.SerializeAsString(), "lost");
  ASSERT_FALSE(resent.empty());
  EXPECT_EQ(resent.back().id, LOGIC_MSG_L2C_EXPLORATION_AWARD) << "the resend of a lost write is acted on";
  // The refusal over a frame is known (on file since the next write); the lost write's op id once, with the
  // change of its resend.
  EXPECT_EQ(OpsOnFile(), (std::vector<std::string>{"big", "lost"}));
}

}  // namespace
}  // namespace varel::standin
