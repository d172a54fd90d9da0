// A character's cards, suits, encyclopedia and voice lines on the stand-in: a card's level-up spends what it
// names up to the card's top level, taking it off a slot costs the table's price, a suit's claim pays its nodes'
// reward groups once, the encyclopedia and the voice review keep what was read, and a new account's cards,
// suits, entries and lines become its own at their first list.
#include <nlohmann/json.hpp>
#include <optional>

#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"
#include "tools/waits.h"

namespace varel::standin {
namespace {

using game::NetworkManager;
using game::TcpClientEventArgs;
using nlohmann::json;
using Strings = std::vector<std::string>;

// By the sample tables: card 1's levels cost 0, 100, 300, ... 3600 experience (12000 to its top level 10), item
// 104001 gives 100 and 10001 60; suit 1's second node pays reward group 8, one of 102002; taking a card off
// costs 100 gold.
constexpr const char* kGrowthPlayer = R"({
  "initialize": {"money": "150"},
  "items": [{"id": 104001, "count": 200}, {"id": 10001, "count": 1}],
  "memory": {"cgInfos": [{"cgid": 1, "sumExp": 50}], "posInfos": [{"positionId": 101, "unlock": true}]},
  "suits": [{"suitId": 1, "nodes": [1], "actives": [1, 2]}]})";

// Gives each test two accounts, "ada" with a known state and "new" with next to nothing, and
// collects the pushes that come with each answer so that their content and order can be compared
// as short strings.
class GrowthLoopback : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    ASSERT_TRUE(AddAccount("ada", kGrowthPlayer));
    // Only an empty item list is written, with no cards, suits or read entries, so the lists this
    // account gets have to come from elsewhere on first asking.
    ASSERT_TRUE(AddAccount("new", R"({"items": []})"));
  }
  void LogInAs(const std::string& name) {
    // The ids registered below must agree with the branches of Pushes(): its last branch reads
    // anything left over as a suit update, so a further id needs a branch of its own.
    ASSERT_TRUE(LogInWithoutServices(name)) << "logged on";
    for (int id : {LOGIC_MSG_L2C_UPD_ITEM, LOGIC_MSG_L2C_UNLOCK_MEMORY_POWER_CG, LOGIC_MSG_L2C_SUIT_UPD,
                   LOGIC_MSG_L2C_UPD_PLAYER, LOGIC_MSG_L2C_UNLOCK_MEMORY_POWER_POS})
      net->RegisterMsgHandler(static_cast<LogicMsgID>(id),
                              NetworkManager::Handler([this](TcpClientEventArgs a) { pushes.push_back(a); }));
  }
  // The reply (nullopt for l2c_error); `pushes` holds what came before it.
  template <class M>
  std::optional<M> Ask(int request, const google::protobuf::Message& message, int reply) {
    // Cleared before sending, so a test sees the pushes of its latest request only.
    pushes.clear();
    // The base class name is needed: this Ask hides the inherited one, and an unqualified call
    // would call itself.
    return StandInTest::Ask<M>(request, message, reply);
  }
  // The pushes as "item id:count", "card id:sumExp", "suit id:nodes", "gold:money", "slot id:card".
  Strings Pushes() const {
    Strings out;
    for (const auto& p : pushes) {
      if (p.msgId == LOGIC_MSG_L2C_UPD_ITEM) {
        l2c_upd_item m;
        m.ParseFromString(p.msg);
        out.push_back("item " + std::to_string(m.id()) + ":" + std::to_string(m.count()));
      } else if (p.msgId == LOGIC_MSG_L2C_UNLOCK_MEMORY_POWER_CG) {
        l2c_unlock_memory_power_cg m;
        m.ParseFromString(p.msg);
        // One push can list several cards, and each gets its own string. The slots below are
        // handled alike.
        for (const auto& c : m.cg_infos()) out.push_back("card " + std::to_string(c.cgid()) + ":" + std::to_string(c.sum_exp()));
      } else if (p.msgId == LOGIC_MSG_L2C_UPD_PLAYER) {
        l2c_upd_player m;
        m.ParseFromString(p.msg);
        out.push_back("gold:" + std::to_string(m.money()));
      } else if (p.msgId == LOGIC_MSG_L2C_UNLOCK_MEMORY_POWER_POS) {
        l2c_unlock_memory_power_pos m;
        m.ParseFromString(p.msg);
        for (const auto& slot : m.pos_infos())
          out.push_back("slot " + std::to_string(slot.position_id()) + ":" + std::to_string(slot.cgid()));
      } else {
        l2c_suit_upd m;
        m.ParseFromString(p.msg);
        std::string nodes;
        // Joins the nodes with commas, so a suit 1 with nodes 1 and 2 reads "suit 1:1,2".
        for (int n : m.suit().nodes()) nodes += (nodes.empty() ? "" : ",") + std::to_string(n);
        out.push_back("suit " + std::to_string(m.suit().suit_id()) + ":" + nodes);
      }
    }
    return out;
  }
  // Parses the stored account anew on each call, so the result is a snapshot: a copy taken earlier
  // can be compared with the state after later requests. The name must be that of an account
  // already added.
  json Player(const std::string& name = "ada") { return json::parse(standIn->accounts.Find(name)->player); }

  std::vector<TcpClientEventArgs> pushes;
};

TEST_F(GrowthLoopback, ACardsLevelUpSpendsItsItemsUpToTheTopLevel) {
  LogInAs("ada");
  using R = l2c_up_memory_power_cg;
  // The cases run in order on one account, each starting from what the last one left. Experience
  // goes 50, then 150 with one 104001, then 310 with 100 + 60 more. The 150 items named later
  // would make 15310, which is cut to 12000, yet all 150 are spent: 198 becomes 48.
  struct Case {
    const char* what;
    int card;
    std::vector<std::pair<int, int>> items;
    R::Result result;
    // Order counts here: items come in order of id, not in the order named, and the card comes
    // after them. A refusal pushes nothing.
    Strings pushed;
  } cases[] = {
      {"one item", 1, {{104001, 1}}, R::MEMORY_POWER_CG_UPLEVEL_SUCCEED, {"item 104001:199", "card 1:150"}},
      {"two kinds", 1, {{104001, 1}, {10001, 1}}, R::MEMORY_POWER_CG_UPLEVEL_SUCCEED,
       {"item 10001:0", "item 104001:198", "card 1:310"}},
      {"none of it", 1, {{104001, 0}}, R::MEMORY_POWER_CG_UPLEVEL_CONSUMABLES, {}},
      {"nothing named", 1, {}, R::MEMORY_POWER_CG_UPLEVEL_CONSUMABLES, {}},
      {"more than held", 1, {{104001, 199}}, R::MEMORY_POWER_CG_UPLEVEL_CONSUMABLES_DEFICIENCY, {}},
      {"spent before", 1, {{10001, 1}}, R::MEMORY_POWER_CG_UPLEVEL_CONSUMABLES_DEFICIENCY, {}},
      {"a card not held", 2, {{104001, 1}}, R::MEMORY_POWER_CG_UPLEVEL_CG, {}},
      {"past the top", 1, {{104001, 150}}, R::MEMORY_POWER_CG_UPLEVEL_SUCCEED, {"item 104001:48", "card 1:12000"}},
      {"at the top", 1, {{104001, 1}}, R::MEMORY_POWER_CG_UPLEVEL_MAX_LEVEL, {}},
  };
  for (const auto& c : cases) {
    c2l_up_memory_power_cg ask;
    ask.set_cgid(c.card);
    for (auto [id, count] : c.items) {
      auto* item = ask.add_consumables();
      item->set_item_id(id);
      item->set_item_count(count);
    }
    auto reply = Ask<R>(LOGIC_MSG_C2L_UP_MEMORY_POWER_CG, ask, LOGIC_MSG_L2C_UP_MEMORY_POWER_CG);
    // Even a refused level-up is answered by its own reply with a result code, never by l2c_error,
    // so a reply is required in each case.
    ASSERT_TRUE(reply) << c.what;
    EXPECT_EQ(reply->result(), c.result) << c.what;
    EXPECT_EQ(reply->cgid(), c.card) << c.what;
    EXPECT_EQ(Pushes(), c.pushed) << c.what;
  }
  const json player = Player();
  EXPECT_EQ(player["memory"]["cgInfos"][0]["sumExp"], 12000);
  EXPECT_EQ(player["items"][0]["count"], 48);
  // Cards and slots share the "memory" object, so writing back a changed card must not lose the
  // slots beside it.
  EXPECT_EQ(player["memory"]["posInfos"][0]["positionId"], 101) << "the slots kept as they were";
}

TEST_F(GrowthLoopback, TakingACardOffASlotCostsTheTablesPrice) {
  LogInAs("ada");
  using R = l2c_set_memory_power_pos;
  // These cases build on each other too. Gold starts at 150, setting a card is free, the first
  // removal leaves 50, and the last one is refused because 50 does not cover the price of 100.
  struct Case {
    const char* what;
    int card;
    R::Result result;
    Strings pushed;
  } cases[] = {
      {"set", 1, R::SET_MEMORY_POWER_POS_SUCCEED, {"slot 101:1"}},
      {"taken off", 0, R::SET_MEMORY_POWER_POS_SUCCEED, {"gold:50", "slot 101:0"}},
      {"nothing to take off", 0, R::SET_MEMORY_POWER_POS_DIS_NOTHING, {}},
      {"set again", 1, R::SET_MEMORY_POWER_POS_SUCCEED, {"slot 101:1"}},
      {"taken off without the gold", 0, R::SET_MEMORY_POWER_POS_CONSUMABLES_DEFICIENCY, {}},
  };
  for (const auto& c : cases) {
    c2l_set_memory_power_pos ask;
    ask.set_position_id(101);
    // Card 0 stands for taking the card off, and the power type has to go along with it: "nothing"
    // for a removal, an attribute for a card.
    ask.set_cgid(c.card);
    ask.set_power_type(c.card ? c2l_set_memory_power_pos::POWER_TYPE_ATTR1 : c2l_set_memory_power_pos::POWER_TYPE_NOTHING);
    auto reply = Ask<R>(LOGIC_MSG_C2L_SET_MEMORY_POWER_POS, ask, LOGIC_MSG_L2C_SET_MEMORY_POWER_POS);
    ASSERT_TRUE(reply) << c.what;
    EXPECT_EQ(reply->result(), c.result) << c.what;
    EXPECT_EQ(Pushes(), c.pushed) << c.what;
  }
  const json player = Player();
  EXPECT_EQ(player["memory"]["posInfos"][0]["cgid"], 1) << "the card left in when it could not be paid for";
  // The gold is stored as a JSON string, unlike sumExp, and a string never equals a number in this
  // library, so the comparison has to be with "50".
  EXPECT_EQ(player["initialize"]["money"], "50");
}

// Suit 1 starts with nodes 1 and 2 active but only node 1 claimed, so the claim has just node 2
// left to pay for.
TEST_F(GrowthLoopback, ASuitsClaimPaysItsNodesRewardOnce) {
  LogInAs("ada");
  c2l_suit_reward ask;
  ask.set_suit_id(1);
  auto paid = Ask<l2c_suit_reward>(LOGIC_MSG_C2L_SUIT_REWARD, ask, LOGIC_MSG_L2C_SUIT_REWARD);
  ASSERT_TRUE(paid);
  ASSERT_EQ(paid->eles_size(), 1);
  EXPECT_EQ(paid->eles(0).etype(), GAME_ELE_T_ITEM);
  EXPECT_EQ(paid->eles(0).nid(), 102002);
  EXPECT_EQ(paid->eles(0).ncount(), 1);
  // The item is pushed before the suit, and the suit then lists both nodes as claimed.
  EXPECT_EQ(Pushes(), (Strings{"item 102002:1", "suit 1:1,2"}));
  json player = Player();
  EXPECT_EQ(player["suits"][0]["nodes"], json::parse("[1, 2]"));

  // Unlike the card requests, a refused claim is answered by l2c_error, which Ask turns into an
  // empty result.
  EXPECT_FALSE(Ask<l2c_suit_reward>(LOGIC_MSG_C2L_SUIT_REWARD, ask, LOGIC_MSG_L2C_SUIT_REWARD)) << "taken before";
  ask.set_suit_id(9);
  EXPECT_FALSE(Ask<l2c_suit_reward>(LOGIC_MSG_C2L_SUIT_REWARD, ask, LOGIC_MSG_L2C_SUIT_REWARD)) << "not the account's";
  // Ask clears the pushes each time, so this covers the claim for suit 9 alone. The repeated claim
  // for suit 1 is covered by comparing the items on the next line.
  EXPECT_TRUE(Pushes().empty());
  EXPECT_EQ(Player()["items"], player["items"]) << "nothing paid twice";
}

// The fixtures' lists are where a new account starts; what it changes is its own from then on.
TEST_F(GrowthLoopback, ANewAccountsCardsSuitsAndEntriesBecomeItsOwn) {
  LogInAs("new");
  auto memory = Ask<l2c_memory_power_rep>(LOGIC_MSG_C2L_MEMORY_POWER_INIT, c2l_memory_power_init(),
                                          LOGIC_MSG_L2C_MEMORY_POWER_REP);
  ASSERT_TRUE(memory);
  ASSERT_EQ(memory->cg_infos_size(), 1);
  EXPECT_EQ(memory->cg_infos(0).sum_exp(), 50);
  auto suits = Ask<l2c_suit_init>(LOGIC_MSG_C2L_SUIT_INIT, c2l_suit_init(), LOGIC_MSG_L2C_SUIT_INIT);
  ASSERT_TRUE(suits);
  ASSERT_EQ(suits->suits_size(), 1);
  // Read only after both lists were asked for, since it is the asking that writes them into the
  // account.
  json player = Player("new");
  EXPECT_EQ(player["memory"]["cgInfos"][0]["sumExp"], 50);
  EXPECT_EQ(player["suits"][0]["actives"], json::parse("[1, 2]"));

  // A list's ids unlocked and read, its pages joined.
  auto listed = [&]<class Page, class Request>(int request, int reply) {
    std::vector<int> values, read;
    std::vector<TcpClientEventArgs> pages;
    // The reply may come as several pages. The last argument reads a page's number and the total
    // from its body, and the callback gets the pages together. A body that does not parse gives 0
    // and 0.
    net->SendPktWithMultipleCallback(
        request, Request(), reply,
        NetworkManager::OnePagedCallback([&](bool failed, NetworkManager::Pages all) {
          EXPECT_FALSE(failed);
          for (const auto& [index, page] : all) pages.push_back(page);
        }),
        [](const TcpClientEventArgs& page) -> std::pair<int, int> {
          Page m;
          if (!m.ParseFromString(page.msg)) return {0, 0};
          return {m.page_num(), m.total_page()};
        });
    // The callback fills `pages` by reference, so the network has to be pumped before they are
    // read. If none came, both lists stay empty and the caller's comparison fails.
    Pump([&] { return !pages.empty(); });
    for (const auto& page : pages) {
      Page m;
      m.ParseFromString(page.msg);
      values.insert(values.end(), m.values().begin(), m.values().end());
      read.insert(read.end(), m.read_values().begin(), m.read_values().end());
    }
    return std::pair{values, read};
  };
  auto entries = [&] {
    // The message types appear only inside the lambda and cannot be deduced from the arguments, so
    // operator() has to be named to pass them.
    return listed.operator()<l2c_encyclopedia_init, c2l_encyclopedia_init>(LOGIC_MSG_C2L_ENCYCLOPEDIA_INIT,
                                                                          LOGIC_MSG_L2C_ENCYCLOPEDIA_INIT);
  };
  auto lines = [&] {
    return listed.operator()<l2c_voice_review_init, c2l_voice_review_init>(LOGIC_MSG_C2L_VOICE_REVIEW_INIT,
                                                                          LOGIC_MSG_L2C_VOICE_REVIEW_INIT);
  };
  using Ids = std::pair<std::vector<int>, std::vector<int>>;
  EXPECT_EQ(entries(), (Ids{{1, 2, 3}, {1}}));
  EXPECT_EQ(lines(), (Ids{{1, 2, 201}, {1}}));
  // Entry 2 read, and 9, not unlocked, ignored; line 2 read twice, line 7 not unlocked.
  c2l_encyclopedia_read read;
  read.add_read_node(2);
  read.add_read_node(9);
  // Forgets earlier requests, so the wait for three voice reads below counts only those sent from
  // here on.
  standIn->logic.ClearReceived();
  net->SendPkt(LOGIC_MSG_C2L_ENCYCLOPEDIA_READ, read);
  for (int line : {2, 2, 7}) {
    c2l_voice_review_read heard;
    heard.set_read_node(line);
    net->SendPkt(LOGIC_MSG_C2L_VOICE_REVIEW_READ, heard);
  }
  ASSERT_TRUE(standIn->logic.WaitForReceived(LOGIC_MSG_C2L_VOICE_REVIEW_READ, 3, testing::kMustCome));
  EXPECT_EQ(entries(), (Ids{{1, 2, 3}, {1, 2}}));
  EXPECT_EQ(lines(), (Ids{{1, 2, 201}, {1, 2}}));
  EXPECT_EQ(Player("new")["encyclopedia"]["readValues"], json::parse("[1, 2]"));
  EXPECT_EQ(Player("new")["voiceReview"]["readValues"], json::parse("[1, 2]"));
}

}  // namespace
}  // namespace varel::standin
