// The logic stand-in's answers as the client's network manager receives them, over a whole login.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "net/srp6.h"
#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

namespace varel::standin {
namespace {

using game::NetworkManager;
using game::TcpClientEventArgs;

// A logged-on client: the login runs up to the start-up's services, which the test leaves alone.
class StandInLoopback : public testing::StandInTest {
 protected:
  // A failed ASSERT returns from SetUp only, but gtest then skips the test body, so no test here
  // runs against a client that is not logged on. The base's SetUp has to come first, since adding
  // the account and logging in work on what it sets up.
  void SetUp() override {
    StandInTest::SetUp();
    // The tests lean on these two records: character 1 is in the team and character 2 is not,
    // which the team change swaps, and character 2's level 7 is where the experience test starts.
    // The state holds characters alone, with no items, stages or tower run, so those are first
    // answered from elsewhere.
    ASSERT_TRUE(AddAccount("kim", R"({"characters": [
      {"id": 1, "level": 12, "relation": "CHARACTER_RELATION_BOSOM", "inphalanx": true},
      {"id": 2, "level": 7, "relation": "CHARACTER_RELATION_BOSOM"}]})"));
    ASSERT_TRUE(LogInWithoutServices("kim")) << "logged on";
  }

  // One request and its answer, or nothing when none came.
  std::optional<TcpClientEventArgs> Ask(int request, const google::protobuf::Message& message, int reply) {
    // An error answer fills `got` as well, with hasErrors set, so a value means only that
    // something came back. Tests that need a success check both the optional and hasErrors.
    std::optional<TcpClientEventArgs> got;
    net->SendPktWithCallback(request, message, reply, NetworkManager::Handler([&](TcpClientEventArgs a) { got = a; }));
    Pump([&] { return got.has_value(); });
    return got;
  }
  // A paged request's pages by reply id, keyed by `key`, with the count from `count`; nothing on a failure.
  std::optional<NetworkManager::Pages> AskPages(int request, const google::protobuf::Message& message, int reply,
                                                NetworkManager::FrameFunc frame) {
    // An empty return stands for two cases: no complete answer came, so `got` was never set, or
    // the callback reported a failure.
    std::optional<NetworkManager::Pages> got;
    bool failed = false;
    // For each reply `frame` returns a pair: the key the page is held under, and how many pages
    // make up the whole answer.
    net->SendPktWithMultipleCallback(request, message, reply,
                                     NetworkManager::OnePagedCallback([&](bool f, NetworkManager::Pages pages) {
                                       failed = f;
                                       // Set on a failure too, because the wait below looks at
                                       // `got` alone: a failed request ends it at once instead of
                                       // running to the timeout.
                                       got = std::move(pages);
                                     }),
                                     std::move(frame));
    Pump([&] { return got.has_value(); });
    if (failed) return std::nullopt;
    return got;
  }

};

TEST_F(StandInLoopback, RepliesUnderAnotherIdThanTheRequestsNext) {
  c2l_story_result result;
  result.set_stage_id(103);
  result.set_settlement(1);
  // The result never sets win, which protobuf then reads as false, so this reports a lost fight
  // and the reward below has to be empty.
  result.mutable_combate_result()->add_phalanx(20001);  // lent by the stage
  c2l_story_start fight;
  fight.set_stage_id(103);
  ASSERT_TRUE(Ask(LOGIC_MSG_C2L_STORY_START, fight, LOGIC_MSG_L2C_STORY_START));
  auto reward = Ask(LOGIC_MSG_C2L_STORY_RESULT, result, LOGIC_MSG_L2C_STORY_REWARD);
  ASSERT_TRUE(reward && !reward->hasErrors);
  l2c_story_reward r;
  ASSERT_TRUE(r.ParseFromString(reward->msg));
  EXPECT_EQ(r.elements_size(), 0);  // lost

  c2l_story_add_cnts buy;
  buy.set_story_id(102);
  auto stage = Ask(LOGIC_MSG_C2L_STORY_ADD_CNTS, buy, LOGIC_MSG_L2C_STORY_UPD);
  ASSERT_TRUE(stage && !stage->hasErrors);
  l2c_story_upd upd;
  ASSERT_TRUE(upd.ParseFromString(stage->msg));
  EXPECT_EQ(upd.stage_id(), 102);
  // The account has no record of stage 102 yet, so its first purchase counts up from none to 1.
  EXPECT_EQ(upd.buy_cnts(), 1);

  c2l_multi_tower_start start;
  start.set_stage_id(3);  // the new account's open stage
  auto started = Ask(LOGIC_MSG_C2L_MULTI_TOWER_START, start, LOGIC_MSG_L2C_MULTI_TOWER_START);
  ASSERT_TRUE(started && !started->hasErrors);
  l2c_multi_tower_start s;
  ASSERT_TRUE(s.ParseFromString(started->msg));
  EXPECT_TRUE(s.result());
  EXPECT_EQ(s.stage_id(), 3);
}

// Stage starts open to a new account are accepted for the stage asked for, each under its own reply id; a
// fixture refuses one.
TEST_F(StandInLoopback, StageStartsAreAcceptedForTheStageAskedFor) {
  c2l_story_start story;
  story.set_stage_id(101);
  auto reply = Ask(LOGIC_MSG_C2L_STORY_START, story, LOGIC_MSG_L2C_STORY_START);
  ASSERT_TRUE(reply && !reply->hasErrors);
  l2c_story_start s;
  ASSERT_TRUE(s.ParseFromString(reply->msg));
  EXPECT_EQ(s.stage_id(), 101);
  EXPECT_EQ(s.result(), STAGE_START_OK);

  c2l_activity_story_start activity;
  activity.set_stage_id(8102);
  reply = Ask(LOGIC_MSG_C2L_ACTIVITY_STORY_START, activity, LOGIC_MSG_L2C_ACTIVITY_STORY_START);
  ASSERT_TRUE(reply && !reply->hasErrors);
  l2c_activity_story_start a;
  ASSERT_TRUE(a.ParseFromString(reply->msg));
  EXPECT_EQ(a.stage_id(), 8102);
  EXPECT_EQ(a.result(), STAGE_START_OK);

  c2l_daily_start daily;
  daily.set_daily_id(201);
  reply = Ask(LOGIC_MSG_C2L_DAILY_START, daily, LOGIC_MSG_L2C_DAILY_START);
  ASSERT_TRUE(reply && !reply->hasErrors);
  l2c_daily_start d;
  ASSERT_TRUE(d.ParseFromString(reply->msg));
  EXPECT_EQ(d.daily_id(), 201);
  EXPECT_TRUE(d.result());

  c2l_single_combat_start tower;
  tower.set_stage_id(2001);  // character 2's open level
  reply = Ask(LOGIC_MSG_C2L_SINGLE_COMBAT_START, tower, LOGIC_MSG_L2C_SINGLE_COMBAT_START);
  ASSERT_TRUE(reply && !reply->hasErrors);
  l2c_single_combat_start t;
  ASSERT_TRUE(t.ParseFromString(reply->msg));
  EXPECT_EQ(t.stage_id(), 2001);
  EXPECT_TRUE(t.result());

  // The override goes in after the accepted starts because it stays in force for later requests of
  // this id. Its JSON follows protobuf's mapping: stage_id is written stageId, and an enum value
  // is given by its name.
  standIn->logic.fixtures.Override(R"({"request": 59707,
    "replies": [{"message": "l2c_story_start", "json": {"stageId": 101, "result": "STAGE_START_LIMIT_ZERO"}}]})");
  reply = Ask(LOGIC_MSG_C2L_STORY_START, story, LOGIC_MSG_L2C_STORY_START);
  ASSERT_TRUE(reply && !reply->hasErrors);
  // ParseFromString clears the message first, so the STAGE_START_OK read into `s` earlier cannot
  // stay behind and hide a reply without a result.
  ASSERT_TRUE(s.ParseFromString(reply->msg));
  EXPECT_EQ(s.result(), STAGE_START_LIMIT_ZERO);
}

// The battle service's upload: each page after the previous one was accepted, until one is refused.
TEST_F(StandInLoopback, AThreePageUploadStopsAtAScriptedFalse) {
  // The `when` part limits the entry to requests whose curIdx is 2, so page 1 still gets the
  // server's own verdict.
  standIn->logic.fixtures.Override(R"({"request": 53200, "when": {"curIdx": 2},
    "replies": [{"message": "l2c_combat_verify", "json": {"result": false}}]})");
  std::vector<bool> answers;
  // A std::function, so that the lambda can call itself by name from the reply's handler. The
  // handler captures `page` by value, because the call that sent the page has returned by the time
  // its answer arrives, while `send` and `answers` live in the test body.
  std::function<void(int)> send = [&](int page) {
    c2l_combat_verify pkt;
    pkt.set_total_page(3);
    pkt.set_cur_idx(page);
    pkt.set_stage_id(101);
    // Each page carries a record, since the server refuses a page without any, and that would end
    // the upload at page 1 instead of at the scripted refusal.
    pkt.add_round_info()->set_nidx(page);
    net->SendPktWithCallback(LOGIC_MSG_C2L_COMBAT_VERIFY, pkt, LOGIC_MSG_L2C_COMBAT_VERIFY,
                             NetworkManager::Handler([&, page](TcpClientEventArgs a) {
                               l2c_combat_verify v;
                               // An error answer, a body that does not parse and a false verdict
                               // all count as a refusal.
                               answers.push_back(!a.hasErrors && v.ParseFromString(a.msg) && v.result());
                               // The chain runs page 1, true, send page 2; page 2, false, stop.
                               // The page < 3 test would end an upload whose pages are all
                               // accepted.
                               if (answers.back() && page < 3) send(page + 1);
                             }));
  };
  send(1);
  ASSERT_TRUE(Pump([&] { return answers.size() == 2; }));
  // The condition never holds, so this pumps for the full 200 ms. A page 3 sent by mistake gets
  // time to arrive; without the wait the counts below could be checked too early to see it.
  Pump([] { return false; }, 200);
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  const auto pages = standIn->logic.VerifyPages();
  ASSERT_EQ(pages.size(), 2u) << "page 3 never sent";
  EXPECT_EQ(pages[1].curIdx, 2);
  EXPECT_EQ(pages[1].verdict, LogicServer::Verdict::Refused);
}

TEST_F(StandInLoopback, TheTeamChangeIsAnsweredPerCharacterAndKept) {
  c2l_upd_phalanx team;
  auto* in = team.add_op_info();
  in->set_id(2);
  in->set_inphalanx(true);
  // inphalanx is left unset and so reads as false: character 1 leaves the team in the same request
  // that brings character 2 in.
  team.add_op_info()->set_id(1);
  auto pages = AskPages(LOGIC_MSG_C2L_UPD_PHALANX, team, LOGIC_MSG_L2C_UPD_CHARACTER, [&](const TcpClientEventArgs& a) {
    l2c_upd_character c;
    c.ParseFromString(a.msg);
    // These replies carry no page number or total, so the character's id serves as the key and the
    // number of changes asked for, 2, as the count.
    return std::make_pair(c.id(), team.op_info_size());
  });
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->size(), 2u);
  l2c_upd_character second, first;
  ASSERT_TRUE(pages->Find(2) && pages->Find(1));
  ASSERT_TRUE(second.ParseFromString(pages->Find(2)->msg));
  ASSERT_TRUE(first.ParseFromString(pages->Find(1)->msg));
  EXPECT_TRUE(second.inphalanx());
  EXPECT_EQ(second.level(), 7) << "the account's record, changed";
  EXPECT_FALSE(first.inphalanx());
  EXPECT_EQ(first.relation(), CHARACTER_RELATION_BOSOM);
  // The next login reads the team as changed.
  const std::string kept = standIn->accounts.Find("kim")->player;
  // The search compares text: nlohmann's dump writes keys in alphabetical order and without
  // spaces. Matching the whole record shows that level and relation survived the change, not only
  // that inphalanx was set.
  EXPECT_NE(kept.find(R"({"id":2,"inphalanx":true,"level":7,"relation":"CHARACTER_RELATION_BOSOM"})"), std::string::npos)
      << kept;
}

TEST_F(StandInLoopback, ANewAccountTakesTheFixturesItemStockAsItsOwn) {
  auto stock = [&] {
    auto pages = AskPages(LOGIC_MSG_C2L_INITIALIZE_ITEM, c2l_initialize_item(), LOGIC_MSG_L2C_INITIALIZE_ITEM,
                          [](const TcpClientEventArgs& a) {
                            l2c_initialize_item p;
                            p.ParseFromString(a.msg);
                            return std::make_pair(p.page_num(), p.total_page());
                          });
    std::vector<std::pair<int, int>> items;
    // Without an answer the list stays empty, which fails the comparisons below rather than
    // crashing on a missing value.
    if (pages)
      for (const auto& [index, page] : *pages) {
        l2c_initialize_item p;
        p.ParseFromString(page.msg);
        for (const auto& item : p.items()) items.emplace_back(item.id(), item.count());
      }
    return items;
  };
  using Items = std::vector<std::pair<int, int>>;
  EXPECT_EQ(stock(), (Items{{102001, 400}, {102002, 2}, {10001, 200}, {110014, 1}, {104001, 30}, {220001, 3}}))
      << "the fixtures' stock";
  // Read only after the first stock() call, because it is that request which writes the fixtures'
  // items into the account.
  std::string kept = standIn->accounts.Find("kim")->player;
  EXPECT_NE(kept.find(R"({"count":30,"id":104001})"), std::string::npos) << kept;
  // From then on the account's own stock answers, as it has changed.
  nlohmann::json player = nlohmann::json::parse(kept);
  // SetPlayer takes the player's state as one text, so the kept state is parsed, its items alone
  // replaced, and the whole written back.
  player["items"] = nlohmann::json::array({{{"id", 104001}, {"count", 1}}});
  ASSERT_TRUE(standIn->accounts.SetPlayer("kim", player.dump()));
  EXPECT_EQ(stock(), (Items{{104001, 1}}));
}

// The fixtures start the run; a result moves it on and a wish taken settles the offer, as the next init shows.
TEST_F(StandInLoopback, TheMultiTowersRunIsKeptThroughResultsAndWishes) {
  auto init = [&] {
    l2c_multi_tower_init run;
    auto got = Ask(LOGIC_MSG_C2L_MULTI_TOWER_INIT, c2l_multi_tower_init(), LOGIC_MSG_L2C_MULTI_TOWER_INIT);
    // EXPECT and not ASSERT, as gtest's fatal checks work only in functions returning void. With
    // no answer the lambda returns an empty run, whose stage id of 0 fails the caller's check.
    EXPECT_TRUE(got && run.ParseFromString(got->msg));
    return run;
  };
  auto choose = [&](int wish) {
    c2l_multi_tower_choose_buff request;
    request.set_buff_id(wish);
    request.set_position(-1);
    l2c_multi_tower_choose_buff reply;
    auto got = Ask(LOGIC_MSG_C2L_MULTI_TOWER_CHOOSE_BUFF, request, LOGIC_MSG_L2C_MULTI_TOWER_CHOOSE_BUFF);
    EXPECT_TRUE(got && reply.ParseFromString(got->msg));
    return reply;
  };
  ASSERT_EQ(init().stage_info().stage_id(), 3) << "the fixtures' run";
  c2l_multi_tower_result won;
  won.set_stage_id(3);
  won.set_result(true);
  auto* fighter = won.add_role_info();
  fighter->set_role_id(2);
  fighter->set_is_alive(true);
  fighter->set_hp(0.5f);
  c2l_multi_tower_start start;
  start.set_stage_id(3);
  ASSERT_TRUE(Ask(LOGIC_MSG_C2L_MULTI_TOWER_START, start, LOGIC_MSG_L2C_MULTI_TOWER_START));
  ASSERT_TRUE(Ask(LOGIC_MSG_C2L_MULTI_TOWER_RESULT, won, LOGIC_MSG_L2C_MULTI_TOWER_RESULT));
  l2c_multi_tower_init run = init();
  // Stage 3 was won, so the run stands at 4 while the highest stage passed is 3.
  EXPECT_EQ(run.stage_info().stage_id(), 4);
  EXPECT_EQ(run.max_stage_idx(), 3);
  ASSERT_EQ(run.role_info_size(), 2) << "character 3, left out of the result, stays in the run";
  // The result is merged into the run by role: character 2 takes the reported 0.5, and character
  // 3, not reported, keeps its full 1.0.
  EXPECT_FLOAT_EQ(run.role_info(0).hp(), 0.5f);
  EXPECT_FLOAT_EQ(run.role_info(1).hp(), 1.0f);
  EXPECT_TRUE(run.role_info(1).is_alive());
  ASSERT_EQ(run.stage_buff_info_size(), 1);
  EXPECT_FALSE(run.stage_buff_info(0).choose_state());

  // The refusal must leave the offer open, or the valid choice that follows would fail.
  EXPECT_FALSE(choose(9).result()) << "a wish not offered";
  l2c_multi_tower_choose_buff taken = choose(3);
  EXPECT_TRUE(taken.result());
  // Wish 3 takes the first entry and the second is still 0.
  EXPECT_EQ(std::vector<int>(taken.use_buff().begin(), taken.use_buff().end()), (std::vector<int>{3, 0}));
  ASSERT_EQ(taken.buff_info_size(), 1);
  EXPECT_TRUE(taken.buff_info(0).choose_state());
  // Index 2 is the third wish of the offer, the one with id 3 just taken.
  EXPECT_TRUE(taken.buff_info(0).buff_info(2).if_choose());
  // Asked again to show that the choice was kept in the run and not only written into the reply.
  run = init();
  EXPECT_EQ(std::vector<int>(run.use_buff().begin(), run.use_buff().end()), (std::vector<int>{3, 0}));
  EXPECT_TRUE(run.stage_buff_info(0).choose_state());
  EXPECT_FALSE(choose(0).result()) << "no offer left open";
}

TEST_F(StandInLoopback, PagesInAnyOrderCompleteTheAnswer) {
  standIn->logic.fixtures.Override(R"({"request": 58501, "pages": {"message": "l2c_encyclopedia_init", "json": [
    {"pageNum": 3, "values": [3]}, {"pageNum": 1, "values": [1]}, {"pageNum": 2, "values": [2]}]}})");
  auto pages = AskPages(LOGIC_MSG_C2L_ENCYCLOPEDIA_INIT, c2l_encyclopedia_init(), LOGIC_MSG_L2C_ENCYCLOPEDIA_INIT,
                        [](const TcpClientEventArgs& a) {
                          l2c_encyclopedia_init p;
                          p.ParseFromString(a.msg);
                          return std::make_pair(p.page_num(), p.total_page());
                        });
  ASSERT_TRUE(pages);
  std::vector<int> order;
  // Iterating gives the pages as they arrived, not by number; code that wants a certain page looks
  // it up with Find, as the team test does.
  for (const auto& [index, page] : *pages) order.push_back(index);
  EXPECT_EQ(order, (std::vector<int>{3, 1, 2})) << "held in arrival order";
}

TEST_F(StandInLoopback, PushesComeBeforeTheCodeReply) {
  std::vector<std::string> seen;
  // Handlers registered by id see the pushes, while the reply goes to the callback of its own
  // request. All three append to `seen`, so its order is the order in which the client handled
  // them.
  net->RegisterMsgHandler(LOGIC_MSG_L2C_UPD_CHARACTER, NetworkManager::Handler([&](TcpClientEventArgs a) {
                            l2c_upd_character c;
                            c.ParseFromString(a.msg);
                            seen.push_back("character level " + std::to_string(c.level()));
                          }));
  net->RegisterMsgHandler(LOGIC_MSG_L2C_UPD_ITEM, NetworkManager::Handler([&](TcpClientEventArgs a) {
                            l2c_upd_item i;
                            i.ParseFromString(a.msg);
                            seen.push_back("item count " + std::to_string(i.count()));
                          }));
  // Character 2 at level 7 with its bar empty: seven items of 100 experience take it to level 8.
  nlohmann::json player = nlohmann::json::parse(standIn->accounts.Find("kim")->player);
  // Index 1 is character 2, the second record of SetUp. Seven items of 100 take 2100 to 2800, and
  // the stock of 10 falls to 3, the count the item push must show.
  player["characters"][1]["levelExp"] = 2100;
  player["items"] = nlohmann::json::array({{{"id", 104001}, {"count", 10}}});
  ASSERT_TRUE(standIn->accounts.SetPlayer("kim", player.dump()));
  c2l_character_uplevel up;
  up.set_character_id(2);
  auto* items = up.add_consumables();
  items->set_item_id(104001);
  items->set_item_count(7);
  std::optional<l2c_character_uplevel> reply;
  net->SendPktWithCallback(LOGIC_MSG_C2L_CHARACTER_UPLEVEL, up, LOGIC_MSG_L2C_CHARACTER_UPLEVEL,
                           NetworkManager::Handler([&](TcpClientEventArgs a) {
                             seen.push_back("code");
                             // Filled before the checks, so an error or an unreadable body also
                             // ends the wait below and shows up as a failed expectation instead of
                             // a timeout.
                             reply.emplace();
                             EXPECT_FALSE(a.hasErrors);
                             EXPECT_TRUE(reply->ParseFromString(a.msg));
                           }));
  ASSERT_TRUE(Pump([&] { return reply.has_value(); }));
  EXPECT_EQ(reply->result(), l2c_character_uplevel::CHARACTER_UPLEVEL_SUCCEED);
  EXPECT_EQ(seen, (std::vector<std::string>{"item count 3", "character level 8", "code"}));
}

TEST_F(StandInLoopback, AnErrorEntryAnswersWithTheRequestsError) {
  standIn->logic.fixtures.OverrideFile(DefaultFixturesDirectory() + "/faults/login_init_errors.json");
  auto answer = Ask(LOGIC_MSG_C2L_SUIT_INIT, c2l_suit_init(), LOGIC_MSG_L2C_SUIT_INIT);
  // The error comes back through the callback that waits for the suit reply, although it is not
  // that message: the client ties it to the request.
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->hasErrors);
}

// A plain TEST without the fixture class, as no client or login is needed: the constructor alone
// has to refuse the files, before any Start.
TEST(StandInFixtureFiles, ABadFixtureIsRefusedAtStart) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const std::string dir = ::testing::TempDir() + "standin_bad_fixtures_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/story.json") << R"({"answers": [{"request": 59709, "replies": [{"message": "l2c_story_reward",
    "json": {"elements": [{"eType": "NO_SUCH_TYPE"}]}}]}]})";
  try {
    StandIn s("", game::SRP6::MakeGroup(testing::kTestSrpN, testing::kTestSrpG), dir);
    // ADD_FAILURE records the failure without leaving the function, so the directory is still
    // removed below.
    ADD_FAILURE() << "started";
  } catch (const FixtureError& e) {
    // The message has to lead to the faulty place: the file's name and the entry, counted from 1,
    // so the first one in the list is entry 1.
    EXPECT_NE(std::string(e.what()).find("story.json, entry 1"), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace varel::standin
