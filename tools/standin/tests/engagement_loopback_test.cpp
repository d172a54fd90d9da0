// Dates on the stand-in, answered from the account: which dates are open, the one under way, the gifts taken
// from the bag with their favour, the nodes kept, the fates claimed once. A request for a date not open or not
// under way, a gift not held or not the role's, an end naming gifts not given and a second claim are refused
// and change nothing. The rows run in order on one account, each on the state the rows above left.
#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

namespace varel::standin {
namespace {

using game::NetworkManager;
using game::TcpClientEventArgs;
using Strings = std::vector<std::string>;
using Message = std::shared_ptr<google::protobuf::Message>;

// Role 2 at 95 favour (level 1: the sample FavorabilityExp rows need 100, 200, 300), three of its gift
// 220001 (10 favour each), two of 108301 (the price of date 20202, once date 20101 is finished). By the sample
// tables role 2 has the fixed date 20101 (Reward group 3: 20 diamonds) and the scene dates 20201 (group 1: 100
// gold and one 10001) and 20202, role 3 the scene date 30201; fate 1 (group 4: 500 gold) is 20101 and 20201.
constexpr const char* kDatingPlayer = R"({
  "characters": [{"id": 1, "level": 10}, {"id": 2, "level": 1, "favourite": 1, "favouriteExp": 95}, {"id": 3}],
  "items": [{"id": 220001, "count": 3}, {"id": 108301, "count": 2}]})";

class EngagementLoopback : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    ASSERT_TRUE(AddAccount("dana", kDatingPlayer));
    ASSERT_TRUE(LogInWithoutServices("dana")) << "logged on";
    for (int id : {LOGIC_MSG_L2C_UPD_ITEM, LOGIC_MSG_L2C_UPD_CHARACTER, LOGIC_MSG_L2C_ENGAGEMENT_UPD})
      net->RegisterMsgHandler(static_cast<LogicMsgID>(id),
                              NetworkManager::Handler([this](TcpClientEventArgs a) { pushes.push_back(a); }));
  }

  struct Row {
    std::string what;
    int request;
    Message message;
    int reply;
    std::optional<Strings> pushed;  // nullopt: refused
    std::string answer = "";        // the reply in short, when it says something
  };
  void Play(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what);
      pushes.clear();
      std::optional<TcpClientEventArgs> got;
      net->SendPktWithCallback(row.request, *row.message, row.reply,
                               NetworkManager::Handler([&](TcpClientEventArgs a) { got = a; }));
      ASSERT_TRUE(Pump([&] { return got.has_value(); })) << "no answer";
      if (!row.pushed) {
        EXPECT_TRUE(got->hasErrors) << "not refused";
        Pump([] { return false; }, 50);
        EXPECT_EQ(Pushes(), Strings{}) << "refused, yet changed";
        continue;
      }
      ASSERT_FALSE(got->hasErrors) << "refused";
      Pump([&] { return pushes.size() >= row.pushed->size(); });
      EXPECT_EQ(Pushes(), *row.pushed);
      if (!row.answer.empty()) {
        EXPECT_EQ(Short(row.reply, got->msg), row.answer);
      }
    }
  }
  // A plain send, the item unlock: its pushes, none when it was refused.
  Strings Unlock(int date, int item, int count) {
    pushes.clear();
    c2l_engagement_unlock m;
    m.set_id(date);
    m.mutable_ele()->set_etype(GAME_ELE_T_ITEM);
    m.mutable_ele()->set_nid(item);
    m.mutable_ele()->set_ncount(count);
    net->SendPkt(LOGIC_MSG_C2L_ENGAGEMENT_UNLOCK, m);
    // The stand-in answers a connection's requests in order, so once a later request is answered every push of
    // the unlock has come: a refusal shows none without a guess at how long they may take.
    if (Dates(4) == Strings{"no answer"}) return {"no answer"};  // role 4 has no dates
    return Pushes();
  }
  // The dates of a role as its login list sends them: "id:state[nodes]" each.
  Strings Dates(int role) {
    c2l_engagement_init m;
    m.set_role(role);
    std::optional<NetworkManager::Pages> pages;
    net->SendPktWithMultipleCallback(LOGIC_MSG_C2L_ENGAGEMENT_INIT, m, LOGIC_MSG_L2C_ENGAGEMENT_INIT,
                                     NetworkManager::OnePagedCallback([&](bool, NetworkManager::Pages p) { pages = p; }),
                                     NetworkManager::FrameFunc([](const TcpClientEventArgs& a) {
                                       l2c_engagement_init page;
                                       page.ParseFromString(a.msg);
                                       return std::make_pair(page.page_num(), page.total_page());
                                     }));
    if (!Pump([&] { return pages.has_value(); })) return {"no answer"};
    Strings out;
    for (const auto& [index, page] : *pages) {
      l2c_engagement_init m;
      m.ParseFromString(page.msg);
      for (const auto& d : m.engagement()) out.push_back(Record(d));
    }
    return out;
  }
  static std::string Record(const l2c_engagement_upd& d) {
    return fmt::format("{}:{}[{}]", d.id(), static_cast<int>(d.state()), fmt::join(d.nodes(), ","));
  }
  Strings Pushes() const {
    Strings out;
    for (const auto& p : pushes) {
      if (p.msgId == LOGIC_MSG_L2C_UPD_ITEM) {
        l2c_upd_item m;
        m.ParseFromString(p.msg);
        out.push_back(fmt::format("item {}:{}", m.id(), m.count()));
      } else if (p.msgId == LOGIC_MSG_L2C_UPD_CHARACTER) {
        l2c_upd_character m;
        m.ParseFromString(p.msg);
        out.push_back(fmt::format("favour {}:{}/{}", m.id(), m.favourite(), m.favourite_exp()));
      } else {
        l2c_engagement_upd m;
        m.ParseFromString(p.msg);
        out.push_back("date " + Record(m));
      }
    }
    return out;
  }
  static std::string Short(int reply, const std::string& body) {
    std::string out;
    auto elements = [](const auto& list) {
      Strings e;
      for (const auto& x : list) e.push_back(fmt::format("{}/{}:{}", static_cast<int>(x.etype()), x.nid(), x.ncount()));
      return fmt::format("{}", fmt::join(e, " "));
    };
    if (reply == LOGIC_MSG_L2C_RETURN_PRESENT) {
      l2c_return_present m;
      m.ParseFromString(body);
      return fmt::format("return {} [{}]", m.role_stage_id(), elements(m.rewards()));
    }
    if (reply == LOGIC_MSG_L2C_ENDS_ENGAGEMENT) {
      l2c_ends_engagement m;
      m.ParseFromString(body);
      return fmt::format("level {} exp {} [{}]", m.favor_level(), m.favor_exp(), elements(m.rewards()));
    }
    if (reply == LOGIC_MSG_L2C_DESTINY_REWARD) {
      l2c_destiny_reward m;
      m.ParseFromString(body);
      return fmt::format("{} [{}]", m.result() ? "granted" : "not granted", elements(m.reward()));
    }
    if (reply == LOGIC_MSG_L2C_DESTINY_REWARD_STATUS) {
      l2c_destiny_reward_status m;
      m.ParseFromString(body);
      return fmt::format("claimed [{}]", fmt::join(m.id(), ","));
    }
    return "";
  }
  nlohmann::json Kept() const { return nlohmann::json::parse(standIn->accounts.Find("dana")->player); }

  std::vector<TcpClientEventArgs> pushes;
};

Message Start(int date) {
  auto m = std::make_shared<c2l_start_engagement>();
  m->set_engagement_id(date);
  return m;
}
Message Gift(int date, int role, int item, int count) {
  auto m = std::make_shared<c2l_engagement_present>();
  m->set_engagement_id(date);
  m->set_charater_id(role);
  m->set_item_id(item);
  m->set_item_cnts(count);
  return m;
}
Message End(int date, std::vector<uint32_t> nodes, std::vector<int> gifts) {
  auto m = std::make_shared<c2l_ends_engagement>();
  m->set_engagement_id(date);
  m->set_finish_count(static_cast<int>(nodes.size()));
  for (uint32_t n : nodes) m->add_choosed_nodes(n);
  for (int g : gifts) {
    auto* gift = m->add_gifts();
    gift->set_id(g);
    gift->set_count(1);
  }
  return m;
}
Message Choice(int date, int node) {
  auto m = std::make_shared<c2l_unlock_engagement_node>();
  m->set_engagement_id(date);
  m->set_node_id(node);
  return m;
}
Message Fate(int id) {
  auto m = std::make_shared<c2l_destiny_reward>();
  m->set_id(id);
  return m;
}

TEST_F(EngagementLoopback, DatesGiftsAndFatesAreTheAccountsAndCheckedAgainstItAndTheTables) {
  EXPECT_EQ(Dates(2), (Strings{"20101:0[]", "20201:0[]"})) << "a new player's: 20202 waits for 20101 and its price";
  EXPECT_EQ(Dates(3), Strings{"30201:0[]"});
  EXPECT_EQ(Dates(4), Strings{}) << "a role without dates";
  EXPECT_EQ(Unlock(20202, 108301, 2), Strings{}) << "its front date is not finished";

  const int start = LOGIC_MSG_C2L_START_ENGAGEMENT, started = LOGIC_MSG_L2C_START_ENGAGEMENT;
  const int gift = LOGIC_MSG_C2L_ENGAGEMENT_PRESENT, returned = LOGIC_MSG_L2C_RETURN_PRESENT;
  const int end = LOGIC_MSG_C2L_ENDS_ENGAGEMENT, settled = LOGIC_MSG_L2C_ENDS_ENGAGEMENT;
  const int choice = LOGIC_MSG_C2L_UNLOCK_ENGAGEMENT_NODE, choiceReply = LOGIC_MSG_L2C_UNLOCK_ENGAGEMENT_NODE;
  const int fate = LOGIC_MSG_C2L_DESTINY_REWARD, fateReply = LOGIC_MSG_L2C_DESTINY_REWARD;
  Play({
      {"a start of 20202, not open", start, Start(20202), started, std::nullopt},
      {"a start of a date no table holds", start, Start(1), started, std::nullopt},
      {"a gift before any date is under way", gift, Gift(20101, 2, 220001, 1), returned, std::nullopt},
      {"a choice of a date not under way", choice, Choice(20101, 1), choiceReply, std::nullopt},
      {"an end of a date not under way", end, End(20101, {21}, {}), settled, std::nullopt},
      {"fate 1 before its dates are finished", fate, Fate(1), fateReply, std::nullopt},
      {"the start of 20101", start, Start(20101), started, Strings{"date 20101:1[]"}},
      {"a gift to role 3 in role 2's date", gift, Gift(20101, 3, 220001, 1), returned, std::nullopt},
      {"a gift that is no present for role 2", gift, Gift(20101, 2, 10001, 1), returned, std::nullopt},
      {"four gifts of the three held", gift, Gift(20101, 2, 220001, 4), returned, std::nullopt},
      {"a gift of -1 units", gift, Gift(20101, 2, 220001, -1), returned, std::nullopt},
      {"two gifts: 20 favour, level 2 from the table", gift, Gift(20101, 2, 220001, 2), returned,
       Strings{"item 220001:1", "favour 2:2/115"}, "return 1 [10/2:20]"},
      {"a choice the date's story does not lock", choice, Choice(20101, 21), choiceReply, std::nullopt},
      {"an end naming three gifts of the two given", end, End(20101, {21, 22}, {220001, 220001, 220001}), settled,
       std::nullopt},
      {"the end of 20101: its Reward group's 20 diamonds, the first time", end, End(20101, {21, 22}, {220001, 220001}),
       settled, Strings{"date 20101:2[21,22]"}, "level 2 exp 115 [4/0:20]"},
      {"the same end again", end, End(20101, {21, 22}, {}), settled, std::nullopt},
      {"a gift after the date's end", gift, Gift(20101, 2, 220001, 1), returned, std::nullopt},
  });
  EXPECT_EQ(Unlock(20202, 108301, 1), Strings{}) << "a price that is not the date's";
  EXPECT_EQ(Unlock(20202, 108301, 2), (Strings{"item 108301:0", "date 20202:0[]"}));
  EXPECT_EQ(Unlock(20202, 108301, 2), Strings{}) << "open already";
  Play({
      {"fate 1 with 20201 unfinished", fate, Fate(1), fateReply, std::nullopt},
      {"20101 played again", start, Start(20101), started, Strings{}},
      {"its end keeps the nodes reached before", end, End(20101, {22}, {}), settled,
       Strings{"date 20101:2[21,22]"}, "level 2 exp 115 []"},
      {"the start of 20201", start, Start(20201), started, Strings{"date 20201:1[]"}},
      {"the end of 20201: 100 gold and an item", end, End(20201, {12}, {}), settled,
       Strings{"date 20201:2[12]", "item 10001:1"}, "level 2 exp 115 [3/0:100 1/10001:1]"},
      {"fate 1: its Reward group's 500 gold", fate, Fate(1), fateReply, Strings{}, "granted [3/0:500]"},
      {"fate 1 again", fate, Fate(1), fateReply, std::nullopt},
      {"the claims", LOGIC_MSG_C2L_DESTINY_REWARD_STATUS, std::make_shared<c2l_destiny_reward_status>(),
       LOGIC_MSG_L2C_DESTINY_REWARD_STATUS, Strings{}, "claimed [1]"},
  });

  // The next login's list is the account's, as the accounts file keeps it.
  EXPECT_EQ(Dates(2), (Strings{"20101:2[21,22]", "20201:2[12]", "20202:0[]"}));
  const nlohmann::json kept = Kept();
  EXPECT_EQ(kept["characters"][1]["favouriteExp"], 115);
  EXPECT_EQ(kept["items"][0]["count"], 1);
  EXPECT_EQ(kept["engagement"]["fates"], nlohmann::json::array({1}));
  EXPECT_FALSE(kept["engagement"].contains("underWay"));
}

// Each key: date 20101 finished, its record filed under a key that is not its id plainly. It is found by the
// date it names: listed once as finished, played again without its first finish's 20 diamonds, and kept in its
// own record, no second one written beside it.
TEST_F(EngagementLoopback, AFinishedDateFiledUnderAnotherSpellingOfItsIdNeverPaysAgain) {
  for (const std::string key : {"020101", "20101 ", "+20101", "20101.0"}) {
    SCOPED_TRACE("\"" + key + "\"");
    nlohmann::json player = nlohmann::json::parse(kDatingPlayer);
    player["engagement"] = {
        {"dates", {{key, {{"id", 20101}, {"state", "ENGA_FINISHED"}, {"nodes", {21, 22}}}}}}, {"fates", nlohmann::json::array()}};
    ASSERT_TRUE(standIn->accounts.SetPlayer("dana", player.dump()));
    EXPECT_EQ(Dates(2), (Strings{"20101:2[21,22]", "20201:0[]"}));
    Play({
        {"20101 played again", LOGIC_MSG_C2L_START_ENGAGEMENT, Start(20101), LOGIC_MSG_L2C_START_ENGAGEMENT, Strings{}},
        {"its end: no first finish", LOGIC_MSG_C2L_ENDS_ENGAGEMENT, End(20101, {21}, {}), LOGIC_MSG_L2C_ENDS_ENGAGEMENT,
         Strings{"date 20101:2[21,22]"}, "level 1 exp 95 []"},
    });
    const nlohmann::json dates = Kept()["engagement"]["dates"];
    EXPECT_FALSE(dates.contains("20101")) << dates;
    ASSERT_TRUE(dates.contains(key)) << dates;
    EXPECT_EQ(dates[key].value("state", ""), "ENGA_FINISHED");
  }
}

// Date 20101 finished by one record and not by another, or by a record the answers once missed: its id a text
// or a float that spells it, filed under another date's key, or its state a value that cannot be read. The date
// counts as finished by any record that names it: listed finished, played again without its first finish's 20
// diamonds, its end written into the one record it is found by (the plain key's, else the first in key order),
// and no record written beside them.
TEST_F(EngagementLoopback, ADateIsFinishedWhenAnyRecordThatNamesItSaysSo) {
  const nlohmann::json nodes = {21, 22};
  const auto record = [&](nlohmann::json id, nlohmann::json state) {
    nlohmann::json r = {{"id", std::move(id)}, {"nodes", nodes}};
    if (!state.is_null()) r["state"] = std::move(state);
    return r;
  };
  const nlohmann::json done = "ENGA_FINISHED";
  struct Case {
    std::string what;
    nlohmann::json dates;
    std::string foundBy;  // the record the date's end is written into
    Strings listed;
  };
  std::vector<Case> cases = {
      {"\"20101\" unfinished beside \"020101\" finished",
       {{"20101", record(20101, nullptr)}, {"020101", record(20101, done)}}, "20101", {"20101:2[21,22]", "20201:0[]"}},
      {"\" 20101\" beside \"020101\"", {{" 20101", record(20101, nullptr)}, {"020101", record(20101, done)}}, " 20101",
       {"20101:2[21,22]", "20201:0[]"}},
      {"\"+20101\" beside \"020101\"", {{"+20101", record(20101, nullptr)}, {"020101", record(20101, done)}}, "+20101",
       {"20101:2[21,22]", "20201:0[]"}},
      {"its id a text", {{"020101", record("20101", done)}}, "020101", {"20101:2[21,22]", "20201:0[]"}},
      {"its id a float", {{"020101", record(20101.0, done)}}, "020101", {"20101:2[21,22]", "20201:0[]"}},
      {"kept under 20201's key: finished for both", {{"20201", record(20101, done)}}, "20201",
       {"20101:2[21,22]", "20201:2[]"}},  // 20201's story has neither node
  };
  for (const nlohmann::json& state :
       {nlohmann::json(2.5), nlohmann::json("x"), nlohmann::json("ENGA_FINISHED "), nlohmann::json(true),
        nlohmann::json::array({2}), nlohmann::json::object(), nlohmann::json("2"), nlohmann::json(99),
        nlohmann::json()})
    cases.push_back({"its state " + state.dump(), {{"20101", {{"id", 20101}, {"nodes", nodes}, {"state", state}}}},
                     "20101", {"20101:2[21,22]", "20201:0[]"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json player = nlohmann::json::parse(kDatingPlayer);
    player["engagement"] = {{"dates", c.dates}, {"fates", nlohmann::json::array()}};
    ASSERT_TRUE(standIn->accounts.SetPlayer("dana", player.dump()));
    EXPECT_EQ(Dates(2), c.listed);
    Play({
        {"20101 played again", LOGIC_MSG_C2L_START_ENGAGEMENT, Start(20101), LOGIC_MSG_L2C_START_ENGAGEMENT, Strings{}},
        {"its end: no first finish", LOGIC_MSG_C2L_ENDS_ENGAGEMENT, End(20101, {21}, {}), LOGIC_MSG_L2C_ENDS_ENGAGEMENT,
         Strings{"date 20101:2[21,22]"}, "level 1 exp 95 []"},
    });
    // The records given, and 20201's opened by the list where none names it.
    Strings keys, given;
    const nlohmann::json dates = Kept()["engagement"]["dates"];
    for (auto it = dates.begin(); it != dates.end(); ++it) keys.push_back(it.key());
    for (auto it = c.dates.begin(); it != c.dates.end(); ++it) given.push_back(it.key());
    if (!c.dates.contains("20201")) given.push_back("20201");
    std::sort(given.begin(), given.end());
    ASSERT_EQ(keys, given) << "a record written beside them: " << dates;
    EXPECT_EQ(dates[c.foundBy].value("state", ""), "ENGA_FINISHED") << dates;
  }
  // Its record under its key no record: a finished date's, written over as one by its end.
  nlohmann::json player = nlohmann::json::parse(kDatingPlayer);
  player["engagement"] = {{"dates", {{"20101", "x"}}}, {"fates", nlohmann::json::array()}};
  ASSERT_TRUE(standIn->accounts.SetPlayer("dana", player.dump()));
  EXPECT_EQ(Dates(2), (Strings{"20101:2[]", "20201:0[]"}));
  Play({
      {"20101 played again", LOGIC_MSG_C2L_START_ENGAGEMENT, Start(20101), LOGIC_MSG_L2C_START_ENGAGEMENT, Strings{}},
      {"its end: no first finish", LOGIC_MSG_C2L_ENDS_ENGAGEMENT, End(20101, {21}, {}), LOGIC_MSG_L2C_ENDS_ENGAGEMENT,
       Strings{"date 20101:2[21]"}, "level 1 exp 95 []"},
  });
  EXPECT_EQ(Kept()["engagement"]["dates"]["20101"].value("state", ""), "ENGA_FINISHED");
}

// Ten thousand records of no table's date beside 20101's, finished under another spelling: the list answers
// and the date pays nothing again.
TEST_F(EngagementLoopback, TenThousandDateRecordsAreListedAndPayNothingAgain) {
  nlohmann::json player = nlohmann::json::parse(kDatingPlayer);
  nlohmann::json dates = {{"020101", {{"id", 20101}, {"state", "ENGA_FINISHED"}, {"nodes", {21, 22}}}}};
  for (int i = 0; i < 10000; ++i) dates[std::to_string(900000 + i)] = {{"id", 900000 + i}, {"state", "ENGA_NULL"}};
  player["engagement"] = {{"dates", dates}, {"fates", nlohmann::json::array()}};
  ASSERT_TRUE(standIn->accounts.SetPlayer("dana", player.dump()));
  EXPECT_EQ(Dates(2), (Strings{"20101:2[21,22]", "20201:0[]"}));
  Play({
      {"20101 played again", LOGIC_MSG_C2L_START_ENGAGEMENT, Start(20101), LOGIC_MSG_L2C_START_ENGAGEMENT, Strings{}},
      {"its end: no first finish", LOGIC_MSG_C2L_ENDS_ENGAGEMENT, End(20101, {21}, {}), LOGIC_MSG_L2C_ENDS_ENGAGEMENT,
       Strings{"date 20101:2[21,22]"}, "level 1 exp 95 []"},
  });
  EXPECT_EQ(Kept()["engagement"]["dates"].size(), 10002u) << "20201 opened by the list, and no other";
}

}  // namespace
}  // namespace varel::standin
