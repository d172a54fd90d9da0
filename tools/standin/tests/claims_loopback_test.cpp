// Purchases and claims on the stand-in, each answered from the request and the account: what is paid comes out
// of the account and what is bought or claimed goes into it, once, with the pushes that announce it; a
// purchase the account cannot pay, a claim taken before and a request naming what the account or the tables
// do not hold are refused and change nothing. Each table runs in order on one account, each row on the state
// the rows above left, or on what its row puts on file. A list or period marker on file is paid from once: an
// entry listed twice, an entry or list that cannot be read and a count at its top never pay a second time.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"

namespace varel::standin {
namespace {

using game::NetworkManager;
using game::TcpClientEventArgs;
using Strings = std::vector<std::string>;

// 30 free diamonds, 100 gold, three experience items (104001: 100 each); characters 1 (level 2, the cap of
// the others) and 2. By the sample tables: task 1 pays one 10001 and 20 activeness, task 3 500 gold and 40;
// activeness box 2 (at 40) pays 500 gold, box 3 (at 100) 50 diamonds; achievement 1 pays 500 gold and 50
// experience; a gacha ticket (10003) costs 10 diamonds and a claw machine ticket (108201) 50 gold.
constexpr const char* kClaimsPlayer = R"({
  "initialize": {"money": "100", "freeDiamond": 30, "diamond": 0},
  "characters": [{"id": 1, "level": 2, "levelExp": 100}, {"id": 2, "level": 1}],
  "items": [{"id": 104001, "count": 3}]})";

class ClaimsLoopback : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    ASSERT_TRUE(AddAccount("cleo", kClaimsPlayer));
    ASSERT_TRUE(LogInWithoutServices("cleo")) << "logged on";
    // The handlers are registered after the logon. A push whose id is not in this list is not
    // recorded, so no row can expect it or notice it. An id added here needs its own case in
    // Pushes(), whose default branch reads whatever is left as a character update.
    for (int id : {LOGIC_MSG_L2C_UPD_PLAYER, LOGIC_MSG_L2C_UPD_EQUIPMENT, LOGIC_MSG_L2C_UPD_ITEM, LOGIC_MSG_L2C_DAILY_TASK_UPD,
                   LOGIC_MSG_L2C_DAILY_TASK_UPD_ACTIVE_VALUE, LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_UPD,
                   LOGIC_MSG_L2C_ACHIEVEMENT_UPD, LOGIC_MSG_L2C_LOTTERY_POOL_UPD, LOGIC_MSG_L2C_UPD_CHARACTER})
      net->RegisterMsgHandler(static_cast<LogicMsgID>(id),
                              NetworkManager::Handler([this](TcpClientEventArgs a) { pushes.push_back(a); }));
  }

  // One request of a table: what it asks, and the pushes it brings (in order), or nullopt for a refusal.
  struct Row {
    std::string what;
    // The id sent and, in `reply`, the id whose answer ends the wait. The two must belong
    // together, or Play waits for an answer that does not come and stops at that row.
    int request;
    // Shared, so that one message built at the top of a test can stand in several rows; Play only
    // reads it when sending.
    std::shared_ptr<google::protobuf::Message> message;
    int reply;
    // An empty list and nullopt are different outcomes. Strings{} is an answer without errors and
    // without any recorded push, as a claim-all that finds nothing ready; nullopt is an answer
    // with errors, as a single claim of a reward taken before.
    std::optional<Strings> pushed;
  };
  // Sends the rows one after another on the same connection and waits for each answer before the
  // next goes out, so a row sees what the rows above it did to the account. A row whose answer or
  // pushes differ is reported and the rest still run; only a missing answer ends the table.
  void Play(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      // The pushes of the row above must be gone before this request is sent, as the comparison
      // below is of the whole list and not of its tail.
      pushes.clear();
      std::optional<TcpClientEventArgs> got;
      net->SendPktWithCallback(row.request, *row.message, row.reply,
                               NetworkManager::Handler([&](TcpClientEventArgs a) { got = a; }));
      // The answer arrives through the callback, which runs while Pump turns the connection. The
      // ASSERT leaves Play alone, not the test that called it: the rows below are skipped and the
      // caller goes on after its Play call.
      ASSERT_TRUE(Pump([&] { return got.has_value(); })) << row.what << ": no answer";
      if (!row.pushed) {
        // A refusal has two halves: the answer carries errors, and none of the recorded pushes
        // came with it. A request that reported an error after taking the payment would fail the
        // second check, as the purse's push would be in the list.
        EXPECT_TRUE(got->hasErrors) << row.what << ": not refused";
        EXPECT_EQ(Pushes(), Strings{}) << row.what << ": refused, yet changed";
        // Leaves before `last` is set, so `last` stays the reply of the latest row that was not
        // refused. Several tests end a table with refusals and then parse the reply of the
        // accepted row above them.
        continue;
      }
      EXPECT_FALSE(got->hasErrors) << row.what << ": refused";
      // Waits for as many pushes as the row expects. The result is not checked here: when too few
      // come, the comparison below fails and prints both lists, which says more than a wait that
      // ran out. With an empty expectation the condition holds at once, as 0 >= 0.
      Pump([&] { return pushes.size() >= row.pushed->size(); });  // some come after the reply
      // The comparison is exact, in order and number. "gold:600 diamonds:30+0" before "active 60
      // [1,2]" is part of what a row states, so the same pushes the other way round fail it.
      EXPECT_EQ(Pushes(), *row.pushed) << row.what;
      last = got->msg;
    }
  }
  // The pushes as "item id:count", "gold:money diamonds:free+paid", "outfit id:count", "task id:status",
  // "active n [boxes]", "achievement id:status", "achievement exp n", "pool id:draws", "character id:level/exp".
  Strings Pushes() const {
    // The texts come in the order the pushes arrived. Their amounts are what the account holds
    // after the change and not what was added: activeness box 2 pays 500 gold, and its row expects
    // "gold:600" because cleo had 100.
    Strings out;
    for (const auto& p : pushes) {
      switch (p.msgId) {
        case LOGIC_MSG_L2C_UPD_ITEM: {
          l2c_upd_item m;
          // The parse's result is not looked at, here and in the cases below. A body that cannot
          // be read can leave its fields unset and then shows as a text such as "item 0:0", which
          // no row expects.
          m.ParseFromString(p.msg);
          out.push_back(fmt::format("item {}:{}", m.id(), m.count()));
          break;
        }
        case LOGIC_MSG_L2C_UPD_PLAYER: {
          l2c_upd_player m;
          m.ParseFromString(p.msg);
          out.push_back(fmt::format("gold:{} diamonds:{}+{}", m.money(), m.free_diamond(), m.diamond()));
          break;
        }
        case LOGIC_MSG_L2C_UPD_EQUIPMENT: {
          l2c_upd_equipment m;
          m.ParseFromString(p.msg);
          // The count is of the pieces held: the first draw of 30101 gives "outfit 30101:1" and
          // the second "outfit 30101:2".
          out.push_back(fmt::format("outfit {}:{}", m.id(), m.count()));
          break;
        }
        case LOGIC_MSG_L2C_DAILY_TASK_UPD: {
          l2c_daily_task_upd m;
          m.ParseFromString(p.msg);
          // The status is written as its enum's number. A task just paid reads 3, as in "task
          // 1:3"; the list of tasks later in the first test uses the same numbers.
          out.push_back(fmt::format("task {}:{}", m.task_id(), static_cast<int>(m.status())));
          break;
        }
        case LOGIC_MSG_L2C_DAILY_TASK_UPD_ACTIVE_VALUE: {
          l2c_daily_task_upd_active_value m;
          m.ParseFromString(p.msg);
          // The whole list of boxes opened today stands in the brackets, not just the newest:
          // "[1]" before box 2 is taken and "[1,2]" after. With no box opened the text ends in
          // "[]".
          out.push_back(fmt::format("active {} [{}]", m.today_active_num(), fmt::join(m.active_value_reward(), ",")));
          break;
        }
        case LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_UPD: {
          l2c_achievement_stage_upd m;
          m.ParseFromString(p.msg);
          out.push_back(fmt::format("achievement {}:{}", m.stage_id(), static_cast<int>(m.status())));
          break;
        }
        case LOGIC_MSG_L2C_ACHIEVEMENT_UPD: {
          l2c_achievement_upd m;
          m.ParseFromString(p.msg);
          // The experience is a running total: achievement 1 adds 50 to 150 and its row expects
          // "achievement exp 200".
          out.push_back(fmt::format("achievement exp {}", m.exp()));
          break;
        }
        case LOGIC_MSG_L2C_LOTTERY_POOL_UPD: {
          l2c_lottery_pool_upd m;
          m.ParseFromString(p.msg);
          // The number is the pool's draws so far, so pool 1 goes from "pool 1:4" to "pool 1:5"
          // with one more draw.
          out.push_back(fmt::format("pool {}:{}", m.pool_id(), m.draw_num()));
          break;
        }
        // Eight of the nine ids registered in SetUp have a case above; the ninth, the character
        // update, is read here.
        default: {
          l2c_upd_character m;
          m.ParseFromString(p.msg);
          out.push_back(fmt::format("character {}:{}/{}", m.id(), m.level(), m.level_exp()));
        }
      }
    }
    return out;
  }
  // The account's kept state, as the accounts file holds it.
  nlohmann::json Kept() const { return nlohmann::json::parse(standIn->accounts.Find("cleo")->player); }

  // A request of a table on what the account's file holds: `onFile` changes her state as she logged in, and
  // `kept` checks what the file holds after the request.
  struct OnFile {
    std::string what;
    // Gets a copy of the state at logon and changes it in place. Whatever it leaves alone, such as
    // the three items 104001 and the 100 gold, is on file for the case as well, and the expected
    // amounts count on it.
    std::function<void(nlohmann::json& player)> onFile;
    int request;
    std::shared_ptr<google::protobuf::Message> message;
    int reply;
    std::optional<Strings> pushed;  // nullopt: refused
    // Called for each case without a test for emptiness, and calling an empty std::function
    // throws. A case with nothing to check on file therefore passes a lambda that does nothing.
    std::function<void(const nlohmann::json& kept)> kept;
  };
  // Plays each case as a table of one row on a state of its own, so that, unlike the rows of Play,
  // the cases do not build on each other and can be reordered or left out.
  void PlayOnFile(const std::vector<OnFile>& cases) {
    // Taken once, before the first case writes to the file. Were it read inside the loop, a case
    // would start from what the one before it had paid, and 100 gold plus 500 would no longer come
    // to the 600 expected.
    const nlohmann::json start = Kept();
    for (const OnFile& c : cases) {
      SCOPED_TRACE(c.what);
      nlohmann::json player = start;
      c.onFile(player);
      // Replaces the whole player state while cleo stays logged on. The request that follows has
      // to be answered from this state, without a new logon in between.
      ASSERT_TRUE(standIn->accounts.SetPlayer("cleo", player.dump()));
      Play({{c.what, c.request, c.message, c.reply, c.pushed}});
      // The file is read again after the request, so this check sees what was really kept and not
      // the copy edited above. It runs even when the row itself failed.
      c.kept(Kept());
    }
  }

  // Builds a request of type M and lets `fill` set its fields. M is named by the caller and F
  // deduced, so the lambdas can take `auto& m` and still get the concrete message; the result is
  // handed on as the base class that Row and OnFile hold.
  template <class M, class F>
  static std::shared_ptr<google::protobuf::Message> Msg(F fill) {
    auto m = std::make_shared<M>();
    fill(*m);
    return m;
  }

  // Filled by the handlers of SetUp while Pump runs, in order of arrival, and emptied by Play
  // before each row.
  std::vector<TcpClientEventArgs> pushes;
  std::string last;  // the last reply taken
};

std::shared_ptr<google::protobuf::Message> TaskClaim(int id) {
  auto m = std::make_shared<c2l_daily_task_get_reward>();
  m->set_task_id(id);
  return m;
}

std::shared_ptr<google::protobuf::Message> BoxClaim(int id) {
  auto m = std::make_shared<c2l_daily_task_get_active_value_reward>();
  m->set_reward_id(id);
  return m;
}

TEST_F(ClaimsLoopback, TasksAndActivenessBoxesArePaidOnceFromTheTables) {
  const int task = LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD, taskReply = LOGIC_MSG_L2C_DAILY_TASK_GET_REWARD;
  const int box = LOGIC_MSG_C2L_DAILY_TASK_GET_ACTIVE_VALUE_REWARD, boxReply = LOGIC_MSG_L2C_DAILY_TASK_GET_ACTIVE_VALUE_REWARD;
  // Names a task that is ready (3), one paid by then (1) and one not finished (2). A claim for all
  // passes over what it cannot pay and pays the rest, while a claim of task 1 or 2 alone is
  // refused.
  auto all = Msg<c2l_daily_task_get_all_reward>([](auto& m) {
    m.add_task_id(3);
    m.add_task_id(1);
    m.add_task_id(2);
  });
  auto allBoxes = std::make_shared<c2l_daily_task_get_all_active_value_reward>();
  // The gold goes 100, 600 with box 2 and 1100 with task 3; the diamonds go from 30 to 80 with box
  // 3. "all tasks" has to come after task 1's own claim and before "all boxes", which needs the
  // 100 activeness it brings.
  Play({
      {"task 1", task, TaskClaim(1), taskReply, Strings{"item 10001:1", "task 1:3", "active 60 [1]"}},
      {"task 1 again", task, TaskClaim(1), taskReply, std::nullopt},
      {"task 2, not finished", task, TaskClaim(2), taskReply, std::nullopt},
      {"task 99, not offered", task, TaskClaim(99), taskReply, std::nullopt},
      {"box 3 at 60", box, BoxClaim(3), boxReply, std::nullopt},
      {"box 1, taken before", box, BoxClaim(1), boxReply, std::nullopt},
      {"box 2", box, BoxClaim(2), boxReply, Strings{"gold:600 diamonds:30+0", "active 60 [1,2]"}},
      {"box 2 again", box, BoxClaim(2), boxReply, std::nullopt},
      {"box 11, another kind's", box, BoxClaim(11), boxReply, std::nullopt},
      {"all tasks: only 3 is ready", LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_REWARD, all,
       LOGIC_MSG_L2C_DAILY_TASK_GET_ALL_REWARD, Strings{"gold:1100 diamonds:30+0", "task 3:3", "active 100 [1,2]"}},
      {"all boxes", LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD, allBoxes,
       LOGIC_MSG_L2C_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD, Strings{"gold:1100 diamonds:80+0", "active 100 [1,2,3]"}},
      {"all boxes again: nothing left", LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD, allBoxes,
       LOGIC_MSG_L2C_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD, Strings{}},
  });
  // The last row was answered and not refused, so `last` is its reply: a claim for all with
  // nothing left gives an empty list of rewards and no error.
  l2c_daily_task_get_all_active_value_reward none;
  ASSERT_TRUE(none.ParseFromString(last));
  EXPECT_EQ(none.rewards_size(), 0);

  // The list answers as the account stands, and the accounts file keeps it.
  std::optional<NetworkManager::Pages> pages;
  // The task list can come in several pages. The frame function reads each answer's page number
  // and page total, by which the pages are put together, and the callback stores them for the loop
  // below.
  net->SendPktWithMultipleCallback(LOGIC_MSG_C2L_DAILY_TASK_INIT, c2l_daily_task_init(), LOGIC_MSG_L2C_DAILY_TASK_INIT,
                                   NetworkManager::OnePagedCallback([&](bool, NetworkManager::Pages p) { pages = p; }),
                                   NetworkManager::FrameFunc([](const TcpClientEventArgs& a) {
                                     l2c_daily_task_init page;
                                     page.ParseFromString(a.msg);
                                     return std::pair{page.page_num(), page.total_page()};
                                   }));
  ASSERT_TRUE(Pump([&] { return pages.has_value(); }));
  Strings listed;
  for (const auto& [n, answer] : *pages) {
    l2c_daily_task_init page;
    ASSERT_TRUE(page.ParseFromString(answer.msg));
    for (const auto& t : page.task()) listed.push_back(fmt::format("{}:{}", t.task_id(), static_cast<int>(t.status())));
    // Each page carries the activeness of the day, so it is checked on every page and not just the
    // first.
    EXPECT_EQ(page.active_num(), 100);
  }
  // The order is checked too: the paid tasks 1 and 3 stand before task 2. The refused claims of
  // task 2 have left it at status 1.
  EXPECT_EQ(listed, (Strings{"1:3", "3:3", "2:1"}));
  EXPECT_EQ(Kept()["dailyTasks"]["activeNum"], 100);
  // The gold is kept as a text, as in the state cleo starts with, while activeNum is a number.
  // JSON values of different kinds do not compare equal, so 1100 without quotes would fail here.
  EXPECT_EQ(Kept()["initialize"]["money"], "1100");
}

// Activity 7's task 40 (at 1 of 2 by the fixtures) is claimed once finished, paying its row's reward (one
// 10001) and adding its 10 activeness to the activity's.
TEST_F(ClaimsLoopback, AnActivityTaskIsPaidOnceFinished) {
  auto claim = Msg<c2l_task_activity_get_reward_progress>([](auto& m) { m.set_task_id(40); });
  auto all = Msg<c2l_task_activity_get_all_reward_progress>([](auto& m) { m.add_task_id(40); });
  const int one = LOGIC_MSG_C2L_TASK_ACTIVITY_GET_REWARD_PROGRESS, oneReply = LOGIC_MSG_L2C_TASK_ACTIVITY_GET_REWARD_PROGRESS;
  const int every = LOGIC_MSG_C2L_TASK_ACTIVITY_GET_ALL_REWARD_PROGRESS;
  const int everyReply = LOGIC_MSG_L2C_TASK_ACTIVITY_GET_ALL_REWARD_PROGRESS;
  Play({
      {"the list", LOGIC_MSG_C2L_TASK_ACTIVITY_INIT, std::make_shared<c2l_task_activity_init>(),
       LOGIC_MSG_L2C_TASK_ACTIVITY_INIT, Strings{}},
      {"task 40 at 1 of 2", one, claim, oneReply, std::nullopt},
  });
  // Finishes the task on file instead of through play. Entry 0 has to exist already, since
  // operator[] on a JSON value that can be changed creates what is missing, and the edit would
  // then write a task without an id.
  nlohmann::json player = Kept();
  player["activityTasks"]["progressInfos"][0]["completeCount"] = 2;
  ASSERT_TRUE(standIn->accounts.SetPlayer("cleo", player.dump()));
  // The single claim of a task already paid is refused, while the claim for all answers it without
  // errors and without pushes.
  Play({
      {"task 40 at 2 of 2", one, claim, oneReply, Strings{"item 10001:1"}},
      {"task 40 again", one, claim, oneReply, std::nullopt},
      {"all of task 40: taken", every, all, everyReply, Strings{}},
  });
  EXPECT_EQ(Kept()["activityTasks"]["progressInfos"][0]["status"], "TASK_ACTIVITY_STATUS_END");
  // The activity stood at 10 and task 40 added its 10 once. A second payment by either of the
  // later claims would show here as 30, even if no item had been pushed.
  EXPECT_EQ(Kept()["activityTasks"]["activeValueInfos"][0]["todayActiveNum"], 20);
}

TEST_F(ClaimsLoopback, AnAchievementIsPaidOnceWhenItsCountReachesItsTarget) {
  auto stage = [](int id) {
    return Msg<c2l_achievement_get_reward>([id](auto& m) { m.set_stage_id(id); });
  };
  const int claim = LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD, reply = LOGIC_MSG_L2C_ACHIEVEMENT_GET_REWARD;
  // Achievement 1 is the only one of the five rows that is ready: it pays 500 gold on 100 and 50
  // experience on 150. The others are refused for four different reasons: count too low, just
  // paid, paid earlier and not on the account's list.
  Play({
      {"achievement 2 at 3 of 10", claim, stage(2), reply, std::nullopt},
      {"achievement 1", claim, stage(1), reply, Strings{"gold:600 diamonds:30+0", "achievement 1:2", "achievement exp 200"}},
      {"achievement 1 again", claim, stage(1), reply, std::nullopt},
      {"achievement 3, taken before", claim, stage(3), reply, std::nullopt},
      {"achievement 9, none", claim, stage(9), reply, std::nullopt},
  });
  EXPECT_EQ(Kept()["achievements"]["stage"][0]["status"], "ACHIEVEMENT_STATUS_END");
}

// The claim-all pays every ready achievement of the kind named (achievement 1 is of kind 0, 2 of kind 1 and
// not ready); the level's reward (level 2: 50 diamonds and two 10001) is paid once its experience counted
// from level 1 (100 for level 1, then 200) is reached, and the level moves on.
TEST_F(ClaimsLoopback, AchievementsOfAKindAreClaimedTogetherAndALevelIsPaidOnceReached) {
  auto kind = [](int type) {
    return Msg<c2l_achievement_get_all_reward>([type](auto& m) { m.set_type(type); });
  };
  auto up = std::make_shared<c2l_achievement_level_up>();
  const int all = LOGIC_MSG_C2L_ACHIEVEMENT_GET_ALL_REWARD,
            allReply = LOGIC_MSG_L2C_ACHIEVEMENT_GET_ALL_REWARD;
  const int level = LOGIC_MSG_C2L_ACHIEVEMENT_LEVEL_UP, levelReply = LOGIC_MSG_L2C_ACHIEVEMENT_LEVEL_UP;
  // The experience a level needs is counted on top of the levels below it. Level 2 is complete at
  // 100 + 200 = 300; at 150 cleo has 50 of its 200 and at 200 she has 100, so both claims are
  // refused.
  Play({
      {"level 2 at 150", level, up, levelReply, std::nullopt},
      {"kind 1: nothing ready", all, kind(1), allReply, Strings{}},
      {"kind 0", all, kind(0), allReply,
       Strings{"gold:600 diamonds:30+0", "achievement 1:2", "achievement exp 200"}},
      {"kind 0 again", all, kind(0), allReply, Strings{}},
      {"level 2 at 200, 100 of its 200", level, up, levelReply, std::nullopt},
  });
  nlohmann::json player = Kept();
  // Set to exactly 300, the lowest total that completes level 2, so the claim also checks that
  // reaching the mark is enough.
  player["achievementLevel"]["exp"] = 300;
  ASSERT_TRUE(standIn->accounts.SetPlayer("cleo", player.dump()));
  // The push after the level's reward still says 300: the experience is not spent by moving up.
  // That leaves none of the 300 that level 3 needs, so the next claim is refused.
  Play({
      {"level 2 at 300", level, up, levelReply,
       Strings{"gold:600 diamonds:80+0", "item 10001:2", "achievement exp 300"}},
      {"level 3 at 300, none of its 300", level, up, levelReply, std::nullopt},
  });
  EXPECT_EQ(Kept()["achievementLevel"]["nowLevel"], 3);
}

TEST_F(ClaimsLoopback, GachaTicketsAreBoughtForDiamondsAndDrawsSpendThem) {
  auto buy = [](int pool, int count) {
    return Msg<c2l_lottery_add>([=](auto& m) {
      m.set_pool_id(pool);
      m.set_add_cnts(count);
    });
  };
  auto draw = [](int pool, int count) {
    return Msg<c2l_lottery_cost>([=](auto& m) {
      m.set_pool_id(pool);
      m.set_cost_cnts(count);
    });
  };
  const int add = LOGIC_MSG_C2L_LOTTERY_ADD, added = LOGIC_MSG_L2C_LOTTERY_ADD;
  const int cost = LOGIC_MSG_C2L_LOTTERY_COST, drawn = LOGIC_MSG_L2C_LOTTERY_COST;
  // With 30 diamonds at 10 a ticket, four are refused and two leave 10. The first draw takes one
  // ticket and brings pool 1 to 4 draws, so it stood at 3 before. The refused ten draws neither
  // spend the ticket left nor count as draws, as the next table shows.
  Play({
      {"four tickets for 40 diamonds, with 30", add, buy(1, 4), added, std::nullopt},
      {"no tickets", add, buy(1, 0), added, std::nullopt},
      {"a draw without a ticket", cost, draw(1, 1), drawn, std::nullopt},
      {"two tickets", add, buy(1, 2), added, Strings{"gold:100 diamonds:10+0", "item 10003:2"}},
      {"one draw", cost, draw(1, 1), drawn, Strings{"item 10003:1", "outfit 30101:1", "pool 1:4"}},
      {"ten draws with one ticket", cost, draw(1, 10), drawn, std::nullopt},
  });
  // The row of ten draws was refused, so `last` is still the reply to the single draw above it.
  l2c_lottery_cost card;
  ASSERT_TRUE(card.ParseFromString(last));
  ASSERT_EQ(card.results_size(), 1);
  EXPECT_EQ(card.results(0).items().nid(), 30101);
  EXPECT_TRUE(card.results(0).is_new());
  // The second draw gives the same piece, now two held. Pool 2 has had 10 of its 100 draws, and 91
  // more would make 101, one past the limit.
  Play({
      {"a second draw of the piece", cost, draw(1, 1), drawn, Strings{"item 10003:0", "outfit 30101:2", "pool 1:5"}},
      {"pool 2's limit of 100 after 10", cost, draw(2, 91), drawn, std::nullopt},
  });
  // ParseFromString clears the message first, so `card` can be used again without results of the
  // first draw staying in it.
  ASSERT_TRUE(card.ParseFromString(last));
  EXPECT_FALSE(card.results(0).is_new()) << "held before";
  // A pool that is not listed is answered rather than refused: the reply comes without errors,
  // says the pool is not enabled and brings no push. It has a Play of its own because `last` is
  // needed from the rows above first.
  Play({{"a pool not listed", cost, draw(7, 1), drawn, Strings{}}});
  ASSERT_TRUE(card.ParseFromString(last));
  EXPECT_FALSE(card.is_enable());
  // Three draws at the start and the two that went through. The refused ones, for want of tickets
  // or over a limit, were not counted. The pool's id is the key and so a text.
  EXPECT_EQ(Kept()["lotteryPools"]["1"], 5);
}

TEST_F(ClaimsLoopback, TheClawMachinePaysTheDollsCaughtOfTheGameItDealt) {
  auto start = Msg<c2l_grab_doll_start>([](auto& m) { m.set_machine_id(1); });
  // Builds a result naming each doll with its index. The list is copied into the lambda, and the
  // type and count set for each doll are deliberately absurd, 9999 coins, so that a reward taken
  // from the request would show at once in the pushes.
  auto caught = [](std::vector<std::pair<int, int>> dolls) {  // (doll, index)
    return Msg<c2l_grab_doll_result>([dolls](auto& m) {
      m.set_machine_id(1);
      for (auto [doll, index] : dolls) {
        Doll* d = m.add_grabbed_doll_id();
        d->set_doll_id(doll);
        d->set_index(index);
        d->set_type(GAME_ELE_T_COIN);  // what the client says it caught is not what it gets
        d->set_count(9999);
      }
    });
  };
  const int ticket = LOGIC_MSG_C2L_BUY_GRAB_DOLL_TICKET, bought = LOGIC_MSG_L2C_BUY_GRAB_DOLL_TICKET;
  const int begin = LOGIC_MSG_C2L_GRAB_DOLL_START, begun = LOGIC_MSG_L2C_GRAB_DOLL_START;
  const int end = LOGIC_MSG_C2L_GRAB_DOLL_RESULT, ended = LOGIC_MSG_L2C_GRAB_DOLL_RESULT;
  auto buy = std::make_shared<c2l_buy_grab_doll_ticket>();
  // Two tickets at 50 use up the 100 gold and the start takes one of them. The two refused results
  // leave the game open, since the next one is paid; the paid result closes it, so sending doll 11
  // again gives nothing. Doll 11 pays outfit 31113 and doll 12 five of 108202, whatever the
  // request claims.
  Play({
      {"a result before any game", end, caught({{11, 1}}), ended, std::nullopt},
      {"a start without a ticket", begin, start, begun, std::nullopt},
      {"a ticket for 50 gold", ticket, buy, bought, Strings{"gold:50 diamonds:30+0", "item 108201:1"}},
      {"a second ticket", ticket, buy, bought, Strings{"gold:0 diamonds:30+0", "item 108201:2"}},
      {"a third, with no gold", ticket, buy, bought, std::nullopt},
      {"the start", begin, start, begun, Strings{"item 108201:1"}},
      {"a doll that only rode past", end, caught({{21, 3}}), ended, std::nullopt},
      {"one doll twice", end, caught({{11, 1}, {11, 1}}), ended, std::nullopt},
      {"both catchable dolls", end, caught({{11, 1}, {12, 2}}), ended, Strings{"outfit 31113:1", "item 108202:5"}},
      {"the same result again", end, caught({{11, 1}}), ended, std::nullopt},
  });
}

TEST_F(ClaimsLoopback, ACharacterLevelsUpOnTheItemsSpentUpToTheCap) {
  auto up = [](int character, std::vector<std::pair<int, int>> items) {
    return Msg<c2l_character_uplevel>([=](auto& m) {
      m.set_character_id(character);
      for (auto [id, count] : items) {
        auto* c = m.add_consumables();
        c->set_item_id(id);
        c->set_item_count(count);
      }
    });
  };
  const int ask = LOGIC_MSG_C2L_CHARACTER_UPLEVEL, reply = LOGIC_MSG_L2C_CHARACTER_UPLEVEL;
  // A shortage of items is an answer with a result code and not a refusal, so its rows expect
  // Strings{} and the code is checked here from `last`. Each such row is played on its own, as
  // `last` holds one reply only.
  auto shortage = [&](const std::string& what) {
    l2c_character_uplevel answer;
    ASSERT_TRUE(answer.ParseFromString(last)) << what;
    EXPECT_EQ(answer.result(), l2c_character_uplevel::CHARACTER_UPLEVEL_CONSUMABLES_DEFICIENCY) << what;
  };
  Play({{"four items, with three", ask, up(2, {{104001, 4}}), reply, Strings{}}});
  shortage("four items");
  Play({{"an item of no experience", ask, up(2, {{10001, 1}}), reply, Strings{}}});
  shortage("no experience");
  // Each 104001 gives 100 experience. Two bring character 2 to level 2, the level of character 1
  // and so the cap, at 200; the third fills the bar at 300. By the last row no item is left
  // either, yet it expects a refusal and not the shortage answer: the full bar decides.
  Play({
      {"character 9, none", ask, up(9, {{104001, 1}}), reply, std::nullopt},
      {"two items: level 2, the cap", ask, up(2, {{104001, 2}}), reply,
       Strings{"item 104001:1", "character 2:2/200"}},
      {"one more: the bar fills at the cap", ask, up(2, {{104001, 1}}), reply,
       Strings{"item 104001:0", "character 2:2/300"}},
      {"a full bar at the cap", ask, up(2, {{104001, 1}}), reply, std::nullopt},
  });
  // Entry 1 is character 2. The refused request left the experience at 300.
  EXPECT_EQ(Kept()["characters"][1]["levelExp"], 300);
}

TEST_F(ClaimsLoopback, AMailsAttachmentsArePaidOnceAndAMailThatGoesOnceTakenLeaves) {
  auto op = [](MailOptType type, int id) {
    return Msg<c2l_mail_read>([=](auto& m) {
      m.set_opt_type(type);
      m.set_id(id);
    });
  };
  const int ask = LOGIC_MSG_C2L_MAIL_READ, reply = LOGIC_MSG_L2C_MAIL_READ;
  // Taking the attachments of mail 3 alone is refused, since it has none, but the take-all passes
  // over it and pays mail 2: 100 diamonds on 30 and one 104001 on the three held. The take-all
  // sends id 0, as it names no mail.
  Play({
      {"mail 3 read", ask, op(MAIL_OPT_READ_ONE, 3), reply, Strings{}},
      {"mail 3's attachments: it has none", ask, op(MAIL_OPT_HOLD_ONE, 3), reply, std::nullopt},
      {"mail 9, none", ask, op(MAIL_OPT_READ_ONE, 9), reply, std::nullopt},
      {"mail 1's attachments", ask, op(MAIL_OPT_HOLD_ONE, 1), reply, Strings{"item 10001:5"}},
      {"mail 1's again", ask, op(MAIL_OPT_HOLD_ONE, 1), reply, std::nullopt},
      {"all the rest: mail 2's", ask, op(MAIL_OPT_HOLD_ALL, 0), reply,
       Strings{"gold:100 diamonds:130+0", "item 104001:4"}},
  });
  l2c_mail_read taken;
  ASSERT_TRUE(taken.ParseFromString(last));
  EXPECT_EQ(taken.opt_type(), MAIL_OPT_HOLD_ALL);
  // The reply names only the mails that were paid. Mail 1 was taken before and mail 3 has nothing
  // to take, so neither is listed.
  EXPECT_EQ(std::vector<int>(taken.id().begin(), taken.id().end()), std::vector<int>{2});
  Play({{"all again: nothing left", ask, op(MAIL_OPT_HOLD_ALL, 0), reply, Strings{}}});
  ASSERT_TRUE(taken.ParseFromString(last));
  EXPECT_EQ(taken.id_size(), 0);
  // Mail 2 went once taken; the others stay as they stand.
  Strings kept;
  // Held in a variable because the loop runs over a part of it. In `for (... : Kept()["mails"])`
  // the temporary would, before C++23, be destroyed before the first pass and leave the loop on
  // freed memory.
  const nlohmann::json player = Kept();
  for (const auto& m : player["mails"])
    kept.push_back(fmt::format("{} read {} held {}", m["id"].get<int>(), m.value("isRead", false), m.value("isHold", false)));
  // Mail 1 counts as read although no row read it: taking its attachments marked it. Mail 3 was
  // read but not held, as the refused claim left no mark.
  EXPECT_EQ(kept, (Strings{"1 read true held true", "3 read true held false"}));
}

TEST_F(ClaimsLoopback, AShareIsPaidItsRowsRewardOnceADayAndOnlyWhenOffered) {
  auto claim = [](int id) { return Msg<c2l_share_reward>([=](auto& m) { m.set_id(id); }); };
  const int ask = LOGIC_MSG_C2L_SHARE_REWARD, reply = LOGIC_MSG_L2C_SHARE_REWARD;
  Play({
      {"share 2: in the table, not offered", ask, claim(2), reply, std::nullopt},
      {"share 7: no such share", ask, claim(7), reply, std::nullopt},
      {"share 1: Reward row 3, 20 diamonds on the 30 held", ask, claim(1), reply, Strings{"gold:100 diamonds:50+0"}},
      {"share 1 again today", ask, claim(1), reply, std::nullopt},
  });
  // The second claim was refused, so `last` is the reply to the one that was paid.
  l2c_share_reward paid;
  ASSERT_TRUE(paid.ParseFromString(last));
  EXPECT_TRUE(paid.result());
  ASSERT_EQ(paid.awards_size(), 1);
  EXPECT_EQ(paid.awards(0).ncount(), 20);
  // The next login's list shows it taken.
  Play({{"the list", LOGIC_MSG_C2L_SHARE_INIT, Msg<c2l_share_init>([](auto&) {}), LOGIC_MSG_L2C_SHARE_INIT, Strings{}}});
  // Share 2 is in the table but not offered, so the list holds share 1 alone, and with is_reward
  // false now that it has been taken.
  l2c_share_init listed;
  ASSERT_TRUE(listed.ParseFromString(last));
  ASSERT_EQ(listed.infos_size(), 1);
  EXPECT_EQ(listed.infos(0).id(), 1);
  EXPECT_FALSE(listed.infos(0).is_reward());
}

// Runs through the ways a purchase can fail, too little money, more than is left, goods of another
// store and no such store, between purchases that go through, so that each refusal is met with a
// known balance. It also shows that the weekly award of tokens is what makes nation 1's goods
// affordable.
TEST_F(ClaimsLoopback, StorePurchasesPayTheTablesCostAndGiveTheGoodsOnceLeft) {
  auto buy = [](int store, int content, int num) {
    return Msg<c2l_store_buy>([=](auto& m) {
      m.set_store_id(store);
      m.set_content_id(content);
      m.set_num(num);
    });
  };
  const int ask = LOGIC_MSG_C2L_STORE_BUY, reply = LOGIC_MSG_L2C_STORE_BUY;
  const int opinion = LOGIC_MSG_C2L_REPUTATION_INIT, settled = LOGIC_MSG_L2C_REPUTATION_INIT;
  // One message serves the three requests for the week's award; it has no fields to set.
  auto week = std::make_shared<c2l_reputation_init>();
  // Store 1's goods 101: 20 diamonds for one 10001, five purchases; 102: 100 gold for one 10002; nation 1's
  // 421: three reputation tokens for one 10001; the gift bag 101: 60 diamonds for 100 gold and one 10001.
  Play({
      {"two of 101 for 40 diamonds, with 30", ask, buy(1, 101, 2), reply, std::nullopt},
      {"one of 101", ask, buy(1, 101, 1), reply, Strings{"gold:100 diamonds:10+0", "item 10001:1"}},
      {"five more of 101, with four left", ask, buy(1, 101, 5), reply, std::nullopt},
      {"goods store 1 does not hold", ask, buy(1, 421, 1), reply, std::nullopt},
      {"a store that is none", ask, buy(99, 101, 1), reply, std::nullopt},
      {"the gift bag for 60 diamonds, with 10", ask, buy(3, 101, 1), reply, std::nullopt},
      {"102 for the 100 gold", ask, buy(1, 102, 1), reply, Strings{"gold:0 diamonds:10+0", "item 10002:1"}},
      {"421 without tokens", ask, buy(42, 421, 1), reply, std::nullopt},
      {"the week's award of tokens", opinion, week, settled, Strings{"item 108301:500"}},
      {"the award again", opinion, week, settled, Strings{}},
      {"421 for three tokens", ask, buy(42, 421, 1), reply, Strings{"item 108301:497", "item 10001:2"}},
  });
  l2c_reputation_init again;
  // Played again on its own because the last accepted row above was a purchase. Parsing `last`
  // without this row would read a store reply as the award's.
  Play({{"the award again", opinion, week, settled, Strings{}}});
  ASSERT_TRUE(again.ParseFromString(last));
  EXPECT_FALSE(again.is_award_this_week());
  EXPECT_EQ(again.awards_size(), 0);
  // A variable for the same reason as in the mail test: the loop below runs over a part of it.
  const nlohmann::json player = Kept();
  for (const auto& store : player["stores"]) {
    if (store["storeId"] == 1) {
      // Five purchases less the one that went through. The refused requests for two and for five
      // took nothing off.
      EXPECT_EQ(store["goods"][0]["count"], 4) << "goods 101's purchases left";
    }
  }
}

// Store 1's refreshes cost 10, 20 and 50 diamonds by its row; there is no fourth.
TEST_F(ClaimsLoopback, AStoresRefreshesArePaidAtTheirPricesAndEndWithTheLast) {
  nlohmann::json player = Kept();
  player["initialize"]["freeDiamond"] = 200;
  ASSERT_TRUE(standIn->accounts.SetPlayer("cleo", player.dump()));
  auto refresh = Msg<c2l_store_refresh>([](auto& m) { m.set_store_id(1); });
  const int ask = LOGIC_MSG_C2L_STORE_REFRESH, reply = LOGIC_MSG_L2C_STORE_REFRESH;
  // 200 diamonds less 10, 20 and 50 leave 190, 170 and 120. The fourth is refused with 120 still
  // in the purse, more than the dearest refresh, so it is the end of the price list that stops it
  // and not the money.
  Play({
      {"the first", ask, refresh, reply, Strings{"gold:100 diamonds:190+0"}},
      {"the second", ask, refresh, reply, Strings{"gold:100 diamonds:170+0"}},
      {"the third", ask, refresh, reply, Strings{"gold:100 diamonds:120+0"}},
      {"a fourth", ask, refresh, reply, std::nullopt},
  });
}

// An exploration start names a character the account holds and is not sending elsewhere (2 is out on task 1)
// and its own skill cards (it holds card 1); the task's drops are paid once, and only once its time has passed.
TEST_F(ClaimsLoopback, AnExplorationSendsWhatTheAccountHoldsAndPaysItsDropsOnce) {
  // Builds a start for the offer in slot 0. The refresh time has to be the one the offer was made
  // with, so it is the same in all rows and only the character and the cards differ.
  auto start = [](int character, std::vector<int> cards) {
    return Msg<c2l_exploration_start>([=](auto& m) {
      m.set_index(0);
      m.set_character_id(character);
      m.set_refresh_time(1767225600);  // the first offer's
      for (int card : cards) m.add_skill_cards(card);
    });
  };
  // By the rows below, operation 2 collects a task's drops and 1 cancels it.
  auto award = [](int index, int oper) {
    return Msg<c2l_exploration_award>([=](auto& m) {
      m.set_index(index);
      m.set_oper_type(oper);
    });
  };
  const int go = LOGIC_MSG_C2L_EXPLORATION_START, started = LOGIC_MSG_L2C_EXPLORATION_START;
  const int end = LOGIC_MSG_C2L_EXPLORATION_AWARD, ended = LOGIC_MSG_L2C_EXPLORATION_AWARD;
  // The four refused starts must leave both the offer and character 1 free, as the accepted start
  // uses them with the same slot and refresh time. Slot 0 is asked for its drops twice: before it
  // is sent out, when it is only an offer, and right after, when its time has not passed.
  Play({
      {"character 9, not held", go, start(9, {1}), started, std::nullopt},
      {"character 2, out on task 1", go, start(2, {1}), started, std::nullopt},
      {"card 2, not held", go, start(1, {2}), started, std::nullopt},
      {"card 1 twice", go, start(1, {1, 1}), started, std::nullopt},
      {"collecting the offer", end, award(0, 2), ended, std::nullopt},
      {"cancelling the finished task", end, award(2, 1), ended, std::nullopt},
      {"collecting task 7, none", end, award(7, 2), ended, std::nullopt},
      {"character 1 with card 1", go, start(1, {1}), started, Strings{}},
      {"its drops before its time", end, award(0, 2), ended, std::nullopt},
  });
  // Its time passed by the server's clock: every sub-event ended a second ago.
  nlohmann::json out = Kept();
  // Confirms that entry 0 is the task just sent out before its times are edited; otherwise the
  // loop would change an offer and the claim below would fail for a reason hard to see.
  ASSERT_EQ(out["exploration"]["missions"][0]["status"], 1) << "out on its task";
  // The end times are moved on file instead of waiting for them. They are kept as texts, hence
  // to_string, and all sub-events are changed, since the claim needs the whole task to be over.
  for (auto& child : out["exploration"]["missions"][0]["children"])
    child["endTime"] = std::to_string(state::Now() - 1);
  ASSERT_TRUE(standIn->accounts.SetPlayer("cleo", out.dump()));
  Play({
      {"its drops", end, award(0, 2), ended, Strings{"item 10001:2"}},
      {"its drops again", end, award(0, 2), ended, std::nullopt},
  });
  l2c_exploration_award collected;
  ASSERT_TRUE(collected.ParseFromString(last));
  // Status 3 is the task after its drops were paid, both in the reply and on file; it was 1 while
  // the character was out.
  EXPECT_EQ(collected.mission().status(), 3);
  EXPECT_EQ(Kept()["exploration"]["missions"][0]["status"], 3);
  // A copy in a variable, so that begin() and end() belong to the same object; two calls of Kept()
  // would give iterators of two different ones.
  const nlohmann::json items = Kept()["items"];
  EXPECT_TRUE(
      std::any_of(items.begin(), items.end(),
                  [](const auto& i) { return i.value("id", 0) == 10001 && i.value("count", 0) == 2; }))
      << "the drops held: " << items.dump();
}

// Today's sign-in: the stamps are the month's, today's reward group (by the sample tables 500 gold, with two
// 10001 on the 7th, 14th, 21st and 28th) is paid at the day's first login only, with the month card's daily
// drops (two groups of 100 diamonds) while a card bought runs (a new account holds none), and a month's
// stamps do not carry into the next.
TEST_F(ClaimsLoopback, TodaysSignInIsStampedAndPaidOnceAMonthsStampsStayInTheirMonth) {
  // The system clock's day in UTC. The expected stamps, rewards and texts below are all built from
  // this one date, so the test holds on whichever day it runs.
  const std::chrono::year_month_day date{
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  const int day = static_cast<int>(static_cast<unsigned>(date.day()));
  const int month = static_cast<int>(static_cast<unsigned>(date.month()));
  // Year and month in one number, year times 100 plus month: July 2025 is 202507. The stamps on
  // file carry their month in this form.
  const int64_t thisMonth = int64_t{static_cast<int>(date.year())} * 100 + month;
  const bool weekDay = day % 7 == 0 && day <= 28;
  // The pushes of the `n`th paid sign-in, `carded` of them with the card's drops.
  auto paid = [&](int n, int carded, bool card) {
    // Gold grows by 500 with each sign-in. A card adds 200 diamonds, but when this sign-in has one
    // its own 200 are pushed after the reward, so the first push counts only the earlier ones. For
    // paid(2, 2, true) that is 1100 gold and 30 + 200 = 230 diamonds, then 330 and 430; for
    // paid(3, 2, false) it is 1600 gold and 430 diamonds.
    const int gold = 100 + 500 * n, diamonds = 30 + 200 * (card ? carded - 1 : carded);
    Strings pushes{fmt::format("gold:{} diamonds:{}+0", gold, diamonds)};
    // The count is of the items held after this sign-in, two for each paid so far, which is why it
    // is 2 * n and not 2.
    if (weekDay) pushes.push_back(fmt::format("item 10001:{}", 2 * n));
    if (card) {
      pushes.push_back(fmt::format("gold:{} diamonds:{}+0", gold, diamonds + 100));
      pushes.push_back(fmt::format("gold:{} diamonds:{}+0", gold, diamonds + 200));
    }
    return pushes;
  };
  // What the reply said: "stamped days / fresh / month.day / rewards / card's drops / cards running".
  auto replied = [&] {
    // Returns a text instead of asserting, since an ASSERT cannot be used in a function that
    // returns a value. The text matches no expected reply, so the comparison reports it.
    l2c_sign_in_init r;
    if (!r.ParseFromString(last)) return std::string("unreadable");
    auto listed = [](const auto& elements) {
      std::vector<std::string> out;
      for (const auto& e : elements)
        out.push_back(fmt::format("{}:{}:{}", static_cast<int>(e.etype()), e.nid(), e.ncount()));
      return fmt::format("{}", fmt::join(out, ","));
    };
    // On the 14th of July, at a first login with a card running, this gives "14 / true / 7.14 /
    // 3:0:500,1:10001:2 / 4:0:100,4:0:100 / 1". An empty list leaves two spaces between its
    // slashes, and the expected texts are written the same way.
    return fmt::format("{} / {} / {}.{} / {} / {} / {}", fmt::join(r.punch_days(), ","), r.is_punch(),
                       r.info().cur_month(), r.info().cur_day(), listed(r.info().eles()),
                       listed(r.info().month()), r.info().month_cards_size());
  };
  const std::string rewards = weekDay ? "3:0:500,1:10001:2" : "3:0:500";
  const std::string drops = "4:0:100,4:0:100";
  auto ask = std::make_shared<c2l_sign_in_init>();
  // Replaces the sign-in record on file with the given stamps and month, leaving gold, diamonds
  // and items as the earlier cases left them. With `cardEnd` it also moves the end of the month
  // card; without it the card runs on.
  auto restamp = [&](nlohmann::json days, int64_t inMonth, std::optional<int64_t> cardEnd = std::nullopt) {
    nlohmann::json player = Kept();
    player["signIn"] = {{"month", inMonth}, {"days", std::move(days)}};
    if (cardEnd) player["monthCard"]["endTime"] = *cardEnd;
    ASSERT_TRUE(standIn->accounts.SetPlayer("cleo", player.dump()));
  };
  // The first of a month has no earlier day in it. Then this is 0, the list of stamps is empty and
  // no number stands before today's in the expected reply.
  const int earlier = day > 1 ? day - 1 : 0;
  const std::string stampedBefore = earlier ? std::to_string(earlier) + "," : "";
  struct Case {
    std::string what;
    // Run just before the case's request, not when the table is built, so it edits the state the
    // cases above it have left.
    std::function<void()> before;
    Strings pushed;
    std::string reply;
  };
  // Checks first that the account has no card, so that the drops in the first case can only come
  // from the one added here, then writes the extended state back before the first login is asked
  // for.
  auto buyCard = [&] {
    nlohmann::json player = Kept();
    EXPECT_FALSE(player.contains("monthCard")) << "a new account's card";
    state::ExtendMonthCard(player, 1001);
    ASSERT_TRUE(standIn->accounts.SetPlayer("cleo", player.dump()));
  };
  // The cases build on each other: the numbers given to paid() are the sign-ins and card drops
  // paid so far, so a case put in or taken out shifts those below it. The second case has no push,
  // as the first has stamped the day.
  const std::vector<Case> cases = {
      {"the day's first login", buyCard, paid(1, 1, true),
       fmt::format("{} / true / {}.{} / {} / {} / 1", day, month, day, rewards, drops)},
      {"a later login that day", [] {}, Strings{},
       fmt::format("{} / false / {}.{} /  /  / 1", day, month, day)},
      {"last month's stamps",
       [&] {
         // Today's number is among last month's stamps, so a check that looked at the days and not
         // the month would take today as signed and pay nothing. In January the month less one is
         // no real month, for example 202600, but it still differs from the current one, which is
         // all the case needs.
         restamp({1, 2, day}, thisMonth - 1);
       },
       paid(2, 2, true), fmt::format("{} / true / {}.{} / {} / {} / 1", day, month, day, rewards, drops)},
      {"an earlier day of this month stamped, the card ended",
       [&] { restamp(earlier ? nlohmann::json{earlier} : nlohmann::json::array(), thisMonth, 1); },
       paid(3, 2, false),
       fmt::format("{}{} / true / {}.{} / {} /  / 0", stampedBefore, day, month, day, rewards)},
  };
  for (const Case& c : cases) {
    c.before();
    Play({{c.what, LOGIC_MSG_C2L_SIGN_IN_INIT, ask, LOGIC_MSG_L2C_SIGN_IN_INIT, c.pushed}});
    EXPECT_EQ(replied(), c.reply) << c.what;
  }
  EXPECT_EQ(Kept()["signIn"]["month"], thisMonth);
  EXPECT_EQ(Kept()["signIn"]["days"].back(), day) << "today kept stamped";
}

// Each case: what cleo's file holds of a list or of a period's marker, over her state as she logged in, and a
// claim on it. A list is read entry by entry: each entry once by its id, one that is no entry or names no row of
// its table passed over; a list or marker that cannot be read is the account's own, never a new account's or
// an earlier period's, so nothing in it is paid a second time (the marker kept as the current period's).
TEST_F(ClaimsLoopback, WhatIsListedTwiceOrCannotBeReadIsNeverPaidTwice) {
  constexpr int64_t kMost64 = std::numeric_limits<int64_t>::max();
  // Today() counts days and the week is that count divided by 7 without the rest: day 20000 falls
  // in week 2857. The marker on file is compared with this number, so thisWeek - 1 is the week
  // just before.
  const int64_t today = state::Today(), thisWeek = today / 7;
  // In this library's brace syntax a list made only of pairs that start with a text becomes an
  // object, and other lists become arrays. The extra pair of braces around the attachment is what
  // makes it an array holding one object.
  const nlohmann::json mail1 = {{"id", 1}, {"attachment", {{{"eType", "GAME_ELE_T_ITEM"}, {"nID", 10001}, {"nCount", 5}}}}};
  // Ready to be claimed: open, with its count at its target. Only being listed more than once can
  // then make it pay more than once.
  const nlohmann::json ready1 = {{"stageId", 1}, {"completeCount", 1}, {"status", "ACHIEVEMENT_STATUS_OPEN"}, {"progressTarget", 1}};
  // Already paid, at 3 of 3. The cases using it keep it on file and spoil the day or the record
  // around it: if the bad marker were taken for an earlier day, the tasks would be dealt anew and
  // task 1 could be claimed again.
  const nlohmann::json task1Taken = {{"taskId", 1}, {"status", "TASK_STATUS_END"}, {"completeCount", 3}, {"target", 3}};
  const nlohmann::json task40Taken = {{"taskId", 40}, {"status", "TASK_ACTIVITY_STATUS_END"}, {"completeCount", 2}, {"target", 2}};
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{today}}};
  const int day = static_cast<int>(static_cast<unsigned>(date.day()));
  const int64_t thisMonth = int64_t{static_cast<int>(date.year())} * 100 + static_cast<int>(static_cast<unsigned>(date.month()));
  auto takeAll = Msg<c2l_mail_read>([](auto& m) { m.set_opt_type(MAIL_OPT_HOLD_ALL); });
  auto kindZero = Msg<c2l_achievement_get_all_reward>([](auto& m) { m.set_type(0); });
  auto achievement1 = Msg<c2l_achievement_get_reward>([](auto& m) { m.set_stage_id(1); });
  auto task40 = Msg<c2l_task_activity_get_reward_progress>([](auto& m) { m.set_task_id(40); });
  auto share1 = Msg<c2l_share_reward>([](auto& m) { m.set_id(1); });
  const int mail = LOGIC_MSG_C2L_MAIL_READ, mailed = LOGIC_MSG_L2C_MAIL_READ;
  const int all = LOGIC_MSG_C2L_ACHIEVEMENT_GET_ALL_REWARD, allPaid = LOGIC_MSG_L2C_ACHIEVEMENT_GET_ALL_REWARD;
  const int one = LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD, onePaid = LOGIC_MSG_L2C_ACHIEVEMENT_GET_REWARD;
  const int task = LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD, taskPaid = LOGIC_MSG_L2C_DAILY_TASK_GET_REWARD;
  const int activity = LOGIC_MSG_C2L_TASK_ACTIVITY_GET_REWARD_PROGRESS;
  const int activityPaid = LOGIC_MSG_L2C_TASK_ACTIVITY_GET_REWARD_PROGRESS;
  const int opinion = LOGIC_MSG_C2L_REPUTATION_INIT, settled = LOGIC_MSG_L2C_REPUTATION_INIT;
  const int signIn = LOGIC_MSG_C2L_SIGN_IN_INIT, signedIn = LOGIC_MSG_L2C_SIGN_IN_INIT;
  const int sevenDays = LOGIC_MSG_C2L_SEVENLOGIN_INIT, reached = LOGIC_MSG_L2C_SEVENLOGIN_REWARD;
  const int share = LOGIC_MSG_C2L_SHARE_REWARD, shared = LOGIC_MSG_L2C_SHARE_REWARD;
  // Reads one number of each entry in a list. value() throws on an entry that is no object, so
  // this also depends on the texts put among the mails having been dropped from what is kept.
  const auto ids = [](const nlohmann::json& list, const char* key) {
    std::vector<int> out;
    for (const auto& entry : list) out.push_back(entry.value(key, 0));
    return out;
  };
  const auto nothing = [](const nlohmann::json&) {};
  // Two outcomes are set against each other. A marker that is a text or lies in the future counts
  // as the current period, and nothing already given is paid again; one that reads as an earlier
  // period, as last week's award does, starts a new period and pays.
  const std::vector<OnFile> cases = {
      {"take-all of mail 1 listed three times", [&](auto& p) { p["mails"] = {mail1, mail1, mail1}; }, mail,
       takeAll, mailed, Strings{"item 10001:5"},
       [&](const auto& kept) { EXPECT_EQ(ids(kept["mails"], "id"), std::vector<int>{1}); }},
      {"take-all of mail 1 beside entries that are no mail, and mail 2 whose attachments are no list",
       [&](auto& p) { p["mails"] = {"x", {{"id", "y"}}, mail1, {{"id", 2}, {"attachment", 5}}}; }, mail, takeAll,
       mailed, Strings{"item 10001:5"},
       [&](const auto& kept) {
         EXPECT_EQ(ids(kept["mails"], "id"), (std::vector<int>{1, 2})) << "mail 2 kept, its attachments none";
       }},
      {"take-all of mails that are no list", [&](auto& p) { p["mails"] = kMost64; }, mail, takeAll, mailed, Strings{},
       [&](const auto& kept) { EXPECT_EQ(kept["mails"], nlohmann::json::array()) << "the welcome mails dealt again"; }},
      {"claim-all of achievement 1 listed three times",
       [&](auto& p) {
         // The level is set along with the list so that the experience is known: 150 plus 50,
         // once, is the 200 expected. Paying all three copies would give 300.
         p["achievements"] = {{"stage", {ready1, ready1, ready1}}};
         p["achievementLevel"] = {{"nowLevel", 2}, {"exp", 150}};
       },
       all, kindZero, allPaid, Strings{"gold:600 diamonds:30+0", "achievement 1:2", "achievement exp 200"},
       [&](const auto& kept) { EXPECT_EQ(ids(kept["achievements"]["stage"], "stageId"), std::vector<int>{1}); }},
      {"claim-all of an achievement no table holds",
       [&](auto& p) {
         nlohmann::json none = ready1;
         // The entry is ready in every other way, so it is the missing row for 999 alone that
         // keeps it from being paid, and the entry is gone from the list afterwards.
         none["stageId"] = 999;
         p["achievements"] = {{"stage", {none}}};
       },
       all, kindZero, allPaid, Strings{},
       [&](const auto& kept) { EXPECT_EQ(kept["achievements"].value("stage", nlohmann::json::array()).size(), 0u); }},
      {"claim-all of achievements that cannot be read", [&](auto& p) { p["achievements"] = kMost64; }, all, kindZero,
       allPaid, Strings{}, nothing},
      {"a claim of achievement 1, the achievements a text", [&](auto& p) { p["achievements"] = "x"; }, one,
       achievement1, onePaid, std::nullopt, nothing},
      {"task 1 taken today, the day a text",
       [&](auto& p) {
         p["dailyTasks"] = {{"task", {task1Taken}}, {"activeNum", 60}};
         p["dailyTasksDay"] = "x";
       },
       task, TaskClaim(1), taskPaid, std::nullopt, nothing},
      {"task 3 beside task 1 taken today, the day a text",
       [&](auto& p) {
         // Only the day is spoilt, so task 3 can still be claimed as one of today's: its 40 go on
         // top of the 60 on file, giving 100. Had the record been dealt anew, the activeness would
         // not have started from that 60. The brackets are empty because no opened box is on file.
         p["dailyTasks"] = {{"task", {task1Taken, {{"taskId", 3}, {"status", "TASK_STATUS_UNAWARD"}}}}, {"activeNum", 60}};
         p["dailyTasksDay"] = "x";
       },
       task, TaskClaim(3), taskPaid, Strings{"gold:600 diamonds:30+0", "task 3:3", "active 100 []"},
       [&](const auto& kept) { EXPECT_EQ(kept["dailyTasksDay"], today) << "kept as today's"; }},
      {"task 1 taken, the day one to come",
       [&](auto& p) {
         p["dailyTasks"] = {{"task", {task1Taken}}, {"activeNum", 60}};
         // A day later than today is not taken for a new one; otherwise a marker that had run
         // ahead would let the same rewards be claimed again.
         p["dailyTasksDay"] = kMost64;
       },
       task, TaskClaim(1), taskPaid, std::nullopt, nothing},
      {"today's tasks that are no record", [&](auto& p) {
         // Here the day can be read and the record cannot. It must not be replaced by a fresh
         // list, on which task 1 would be ready to claim once more.
         p["dailyTasks"] = kMost64;
         p["dailyTasksDay"] = today;
       },
       task, TaskClaim(1), taskPaid, std::nullopt, nothing},
      {"activity task 40 taken today, the day a text",
       [&](auto& p) {
         p["activityTasks"] = {{"progressInfos", {task40Taken}}, {"activeValueInfos", {{{"activeId", 7}, {"todayActiveNum", 20}}}}};
         p["activityTasksDay"] = "x";
       },
       activity, task40, activityPaid, std::nullopt, nothing},
      {"activity 7 listed twice, its task 40 claimed",
       [&](auto& p) {
         nlohmann::json finished = task40Taken;
         // The task is put back to open at 2 of 2, so that its claim goes through and the repeated
         // activity entries are what the case is about.
         finished["status"] = "TASK_ACTIVITY_STATUS_OPEN";
         const nlohmann::json seven = {{"activeId", 7}, {"todayActiveNum", 10}};
         // Of the two copies of activity 7 one is kept, and task 40's 10 are added to it once: 10
         // + 10 = 20. The entry for activity 99 names no row and is left out.
         p["activityTasks"] = {{"progressInfos", {finished}}, {"activeValueInfos", {seven, seven, {{"activeId", 99}}}}};
         p["activityTasksDay"] = today;
       },
       activity, task40, activityPaid, Strings{"item 10001:1"},
       [&](const auto& kept) {
         const auto& active = kept["activityTasks"]["activeValueInfos"];
         EXPECT_EQ(ids(active, "activeId"), std::vector<int>{7});
         EXPECT_EQ(active[0].value("todayActiveNum", 0), 20);
       }},
      {"the week's award, the week one to come", [&](auto& p) { p["reputationAwardWeek"] = kMost64; }, opinion,
       std::make_shared<c2l_reputation_init>(), settled, Strings{},
       [&](const auto& kept) { EXPECT_EQ(kept["reputationAwardWeek"], thisWeek) << "kept as this week's"; }},
      {"the week's award, the week a text", [&](auto& p) { p["reputationAwardWeek"] = "x"; }, opinion,
       std::make_shared<c2l_reputation_init>(), settled, Strings{}, nothing},
      {"the week's award, last week's paid", [&](auto& p) { p["reputationAwardWeek"] = thisWeek - 1; }, opinion,
       std::make_shared<c2l_reputation_init>(), settled, Strings{"item 108301:500"}, nothing},
      {"today's sign-in stamped, the month a text", [&](auto& p) { p["signIn"] = {{"month", "x"}, {"days", {day}}}; },
       signIn, std::make_shared<c2l_sign_in_init>(), signedIn, Strings{},
       [&](const auto& kept) { EXPECT_EQ(kept["signIn"]["month"], thisMonth); }},
      {"the sign-in's stamps no list", [&](auto& p) { p["signIn"] = {{"month", thisMonth}, {"days", 5}}; }, signIn,
       std::make_shared<c2l_sign_in_init>(), signedIn, Strings{}, nothing},
      {"the sign-in no record", [&](auto& p) { p["signIn"] = kMost64; }, signIn, std::make_shared<c2l_sign_in_init>(),
       signedIn, Strings{}, nothing},
      {"the seven-day track's day a text", [&](auto& p) { p["sevenLogin"] = {{"days", 3}, {"day", "x"}}; }, sevenDays,
       std::make_shared<c2l_sevenlogin_init>(), reached, Strings{},
       [&](const auto& kept) { EXPECT_EQ(kept["sevenLogin"]["days"], 3); }},
      {"the seven-day track no record", [&](auto& p) { p["sevenLogin"] = kMost64; }, sevenDays,
       std::make_shared<c2l_sevenlogin_init>(), reached, Strings{}, nothing},
      {"share 1 taken today, the day a text", [&](auto& p) { p["shares"] = {{"day", "x"}, {"taken", {1}}}; }, share,
       share1, shared, std::nullopt, nothing},
      {"the shares taken today no list", [&](auto& p) { p["shares"] = {{"day", today}, {"taken", 5}}; }, share,
       share1, shared, std::nullopt, nothing},
  };
  PlayOnFile(cases);
}

// Each case: a list inside an entry on file (a mail's attachments, an exploration task's sub-events and their
// drops, a tower award's rewards) naming a reward twice, nesting a list or naming what no table holds: each
// reward is paid once by its kind and id, and nothing of no table is paid or kept.
TEST_F(ClaimsLoopback, AListInsideAnEntryIsPaidEachOfItsEntriesOnceOfTheTables) {
  using nlohmann::json;
  const auto element = [](const char* kind, int id, int count) {
    return json{{"eType", kind}, {"nID", id}, {"nCount", count}};
  };
  // Both are items cleo does not hold at the start, so the count pushed is exactly what was paid:
  // "item 10001:5" means one payment of five, and a second would read 10.
  const json five = element("GAME_ELE_T_ITEM", 10001, 5), three = element("GAME_ELE_T_ITEM", 102001, 3);
  // Returns the edit that leaves a single mail with the given attachment on file. The attachment
  // is captured by value because the edit runs later, in PlayOnFile, when the argument is gone.
  const auto mail = [](json attachment) {
    return [attachment](json& p) { p["mails"] = {{{"id", 1}, {"attachment", attachment}}}; };
  };
  const auto takeMail1 = Msg<c2l_mail_read>([](auto& m) {
    m.set_opt_type(MAIL_OPT_HOLD_ONE);
    m.set_id(1);
  });
  // A finished task (slot 2, task 3) of sub-events `children`, collected.
  const auto finished = [](json children) {
    return [children](json& p) {
      // The task stands at status 2, finished and not yet collected, so that the claim can go
      // through without any time having to pass.
      p["exploration"] = {{"missions", {{{"index", 2}, {"missionId", 3}, {"status", 2}, {"characterId", 3},
                                          {"children", children}}}},
                          {"ownSkillCards", {1}}};
    };
  };
  const auto event13 = [](json drops) { return json{{"eventIdx", 1}, {"missionId", 13}, {"items", drops}}; };
  const auto collect2 = Msg<c2l_exploration_award>([](auto& m) {
    m.set_index(2);
    m.set_oper_type(2);
  });
  const auto award = [](json rewards) {
    return [rewards](json& p) {
      p["singleTower"] = {{"lastReward", {{{"roleId", 3}, {"isAward", true}, {"awards", rewards}}}}};
    };
  };
  const auto reward3 = Msg<c2l_single_reward>([](auto& m) { m.add_role_id(3); });
  const int mailAsk = LOGIC_MSG_C2L_MAIL_READ, mailed = LOGIC_MSG_L2C_MAIL_READ;
  const int collect = LOGIC_MSG_C2L_EXPLORATION_AWARD, collected = LOGIC_MSG_L2C_EXPLORATION_AWARD;
  const int tower = LOGIC_MSG_C2L_SINGLE_REWARD, towerPaid = LOGIC_MSG_L2C_SINGLE_REWARD;
  // Lists what is held as "id:count" in the order on file, so an extra entry, a second entry of
  // the same id and a wrong count all fail the comparison.
  const auto items = [](const json& kept) {
    Strings held;
    for (const auto& i : kept["items"]) held.push_back(fmt::format("{}:{}", i.value("id", 0), i.value("count", 0)));
    return held;
  };
  const auto heldOnly = [&](Strings expected) { return [=](const json& kept) { EXPECT_EQ(items(kept), expected); }; };
  // What the file holds after one payment: the three 104001 cleo starts with, and then the reward.
  const Strings fiveHeld = {"104001:3", "10001:5"}, threeHeld = {"104001:3", "102001:3"};
  // A repeated reward is known by its kind and id together. That is why five of 10001 three times
  // over pay 5, while 100 gold and 100 diamonds, both with id 0, are two rewards and each is paid.
  const std::vector<OnFile> cases = {
      {"an attachment of five of 10001 listed three times", mail({five, five, five}), mailAsk, takeMail1, mailed,
       Strings{"item 10001:5"}, heldOnly(fiveHeld)},
      {"an attachment with a list of it nested in the list", mail({five, {five, five}}), mailAsk, takeMail1, mailed,
       Strings{"item 10001:5"}, heldOnly(fiveHeld)},
      {"an attachment naming an item no table holds, and one of no kind",
       mail({five, element("GAME_ELE_T_ITEM", 999999, 1), {{"eType", 99}, {"nID", 1}, {"nCount", 1}}}), mailAsk,
       takeMail1, mailed, Strings{"item 10001:5"},
       [&](const json& kept) {
         EXPECT_EQ(items(kept), fiveHeld);
         // The record is cleaned as well as the payment: item 999999 and the element of kind 99
         // are gone from the mail, so a later reading does not meet them again.
         EXPECT_EQ(kept["mails"][0]["attachment"], json::array({five})) << "what cannot be paid is not kept";
       }},
      {"two kinds of one id are two rewards",
       mail({element("GAME_ELE_T_COIN", 0, 100), element("GAME_ELE_T_DIAMOND", 0, 100)}), mailAsk, takeMail1,
       mailed, Strings{"gold:200 diamonds:30+0", "gold:200 diamonds:130+0"}, [](const json&) {}},
      {"a sub-event's drop listed twice", finished({event13({three, three})}), collect, collect2, collected,
       Strings{"item 102001:3"}, heldOnly(threeHeld)},
      {"a sub-event's drop with a list of it nested", finished({event13({three, {three}})}), collect, collect2,
       collected, Strings{"item 102001:3"}, heldOnly(threeHeld)},
      {"a sub-event listed twice", finished({event13({three}), event13({three})}), collect, collect2, collected,
       Strings{"item 102001:3"}, heldOnly(threeHeld)},
      {"a sub-event nested in a list of its own", finished({event13({three}), {event13({three})}}), collect,
       collect2, collected, Strings{"item 102001:3"}, heldOnly(threeHeld)},
      {"a tower award's reward listed twice and nested",
       award({element("GAME_ELE_T_COIN", 0, 100), element("GAME_ELE_T_COIN", 0, 100),
              {element("GAME_ELE_T_COIN", 0, 100)}}),
       tower, reward3, towerPaid, Strings{"gold:200 diamonds:30+0"}, [](const json&) {}},
      {"a tower award beside a reward of no table",
       award({element("GAME_ELE_T_COIN", 0, 100), element("GAME_ELE_T_ITEM", 999999, 1)}), tower, reward3, towerPaid, Strings{"gold:200 diamonds:30+0"}, [](const json&) {}},
  };
  PlayOnFile(cases);
}

// Each case: a finished exploration task whose sub-event is copied under a mission id that names no event, or
// whose drops are 5,000 of no table beside its three of 102001: its drops are paid once, and what names no
// event or cannot be paid is left out of the record (and of the answer, which 5,000 drops would swell past a
// frame).
TEST_F(ClaimsLoopback, AnExplorationsSubEventsArePaidOnceByTheirEventAndWhatCannotBePaidIsNotKept) {
  using nlohmann::json;
  const auto drop = [](int id, int count) {
    return json{{"eType", "GAME_ELE_T_ITEM"}, {"nID", id}, {"nCount", count}};
  };
  const json three = drop(102001, 3);
  const auto event = [](int id, json drops) { return json{{"eventIdx", 1}, {"missionId", id}, {"items", drops}}; };
  const auto finished = [](json children) {
    return [children](json& p) {
      p["exploration"] = {{"missions", {{{"index", 2}, {"missionId", 3}, {"status", 2}, {"characterId", 3},
                                          {"children", children}}}},
                          {"ownSkillCards", {1}}};
    };
  };
  const auto collect2 = Msg<c2l_exploration_award>([](auto& m) {
    m.set_index(2);
    m.set_oper_type(2);
  });
  // Held: the start's three 104001 and three 102001; kept of the task: sub-event 13 alone, with its three.
  const auto paidOnce = [](const json& kept) {
    // Checks the purse and the record separately: the items show that the three were paid once,
    // the task's sub-events that only number 13 is left, with one drop.
    std::vector<std::string> held;
    for (const auto& i : kept["items"]) held.push_back(fmt::format("{}:{}", i.value("id", 0), i.value("count", 0)));
    EXPECT_EQ(held, (Strings{"104001:3", "102001:3"}));
    const json& children = kept["exploration"]["missions"][0]["children"];
    // An ASSERT, as the lines below read entry 0, and reading past the end of a constant JSON
    // array is undefined behaviour.
    ASSERT_EQ(children.size(), 1u) << children;
    EXPECT_EQ(children[0].value("missionId", 0), 13);
    EXPECT_EQ(children[0]["items"].size(), 1u);
  };
  std::vector<OnFile> cases;
  // The copy has the same eventIdx and the same drops as the real sub-event and differs only in
  // its mission id. None of the four ids names an event, so a payment for the copy would show as
  // six of 102001 instead of three.
  for (int id : {14, 999999, 0, -13})
    cases.push_back({"sub-event 13 copied under mission id " + std::to_string(id),
                     finished({event(13, {three}), event(id, {three})}), LOGIC_MSG_C2L_EXPLORATION_AWARD, collect2,
                     LOGIC_MSG_L2C_EXPLORATION_AWARD, Strings{"item 102001:3"}, paidOnce});
  json many = {three};
  // The ids run from 300000 to 304999 without a repeat, so the drops cannot be thinned out as
  // duplicates; they are dropped because no table holds them.
  for (int i = 0; i < 5000; ++i) many.push_back(drop(300000 + i, 1));
  cases.push_back({"5,000 drops of no table beside three of 102001", finished({event(13, many)}),
                   LOGIC_MSG_C2L_EXPLORATION_AWARD, collect2, LOGIC_MSG_L2C_EXPLORATION_AWARD,
                   Strings{"item 102001:3"}, paidOnce});
  PlayOnFile(cases);
}

// Each case: a mark on file that something was given (a mail's attachments taken, a task's or an achievement's
// reward claimed, today's boxes or a suit's nodes claimed, an exploration task collected) that cannot be read:
// it counts as given, so the claim is refused and pays nothing.
TEST_F(ClaimsLoopback, AMarkOfWhatWasGivenThatCannotBeReadCountsAsGiven) {
  using nlohmann::json;
  const int64_t today = state::Today();
  // None of these is a JSON true or false. Some look like true (1, "true", a list holding true)
  // and others could pass for "not taken" (null, an empty object), and each has to count as taken.
  const std::vector<json> flags = {1, "true", "x", {true}, json::object(), 0.5, nullptr};
  // Near misses of a status: a fraction, a known name with a space after it, a number in quotes,
  // one beyond the known states, and values of the wrong kind. Reading any of them as "still open"
  // would pay the reward.
  const std::vector<json> states = {2.5, "x", "TASK_STATUS_END ", true, {2}, json::object(), "3", 99, nullptr};
  const auto takeMail1 = Msg<c2l_mail_read>([](auto& m) {
    m.set_opt_type(MAIL_OPT_HOLD_ONE);
    m.set_id(1);
  });
  const auto task40 = Msg<c2l_task_activity_get_reward_progress>([](auto& m) { m.set_task_id(40); });
  const auto achievement1 = Msg<c2l_achievement_get_reward>([](auto& m) { m.set_stage_id(1); });
  const auto collect2 = Msg<c2l_exploration_award>([](auto& m) {
    m.set_index(2);
    m.set_oper_type(2);
  });
  const auto nothing = [](const json&) {};
  std::vector<OnFile> cases;
  for (const json& flag : flags)
    cases.push_back({"a mail's attachments taken: " + flag.dump(),
                     [flag](json& p) {
                       // The mail has five of 10001 to give, so the claim would be paid if the
                       // mark were read as false; nothing else stands in its way.
                       p["mails"] = {{{"id", 1}, {"isHold", flag},
                                      {"attachment", {{{"eType", "GAME_ELE_T_ITEM"}, {"nID", 10001}, {"nCount", 5}}}}}};
                     },
                     LOGIC_MSG_C2L_MAIL_READ, takeMail1, LOGIC_MSG_L2C_MAIL_READ, std::nullopt, nothing});
  // Each value is tried on four kinds of record, which makes 36 cases. The values are captured by
  // copy, as the edits run after this loop has ended.
  for (const json& state : states) {
    const std::string as = ": " + state.dump();
    cases.push_back({"task 3's reward claimed" + as,
                     [=](json& p) {
                       // The task is complete at 1 of 1 and the day below is today's, so neither
                       // the count nor the period can be the reason for the refusal.
                       p["dailyTasks"] = {{"task", {{{"taskId", 3}, {"status", state}, {"completeCount", 1}, {"target", 1}}}},
                                          {"activeNum", 60}};
                       p["dailyTasksDay"] = today;
                     },
                     LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD, TaskClaim(3), LOGIC_MSG_L2C_DAILY_TASK_GET_REWARD,
                     std::nullopt, nothing});
    cases.push_back({"activity task 40's reward claimed" + as,
                     [=](json& p) {
                       p["activityTasks"] = {
                           {"progressInfos", {{{"taskId", 40}, {"status", state}, {"completeCount", 2}, {"target", 2}}}},
                           {"activeValueInfos", {{{"activeId", 7}}}}};
                       p["activityTasksDay"] = today;
                     },
                     LOGIC_MSG_C2L_TASK_ACTIVITY_GET_REWARD_PROGRESS, task40,
                     LOGIC_MSG_L2C_TASK_ACTIVITY_GET_REWARD_PROGRESS, std::nullopt, nothing});
    cases.push_back({"achievement 1's reward claimed" + as,
                     [=](json& p) {
                       p["achievements"] = {
                           {"stage", {{{"stageId", 1}, {"completeCount", 1}, {"status", state}, {"progressTarget", 1}}}}};
                     },
                     LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD, achievement1, LOGIC_MSG_L2C_ACHIEVEMENT_GET_REWARD,
                     std::nullopt, nothing});
    cases.push_back({"exploration task 2 collected" + as,
                     [=](json& p) {
                       // The same finished task with three of 102001 to collect as in the tests
                       // above, where status 2 pays it. Only the status is changed here.
                       p["exploration"] = {
                           {"missions",
                            {{{"index", 2}, {"missionId", 3}, {"status", state}, {"characterId", 3},
                              {"children", {{{"missionId", 13},
                                             {"items", {{{"eType", "GAME_ELE_T_ITEM"}, {"nID", 102001}, {"nCount", 3}}}}}}}}}},
                           {"ownSkillCards", {1}}};
                     },
                     LOGIC_MSG_C2L_EXPLORATION_AWARD, collect2, LOGIC_MSG_L2C_EXPLORATION_AWARD, std::nullopt, nothing});
  }
  // The record of claimed nodes should be a list, and none of these values is one. The suit has
  // active pieces 1 and 2 on file, and what was claimed of it cannot be told, so its reward is
  // refused.
  for (const json& nodes : {json("x"), json(5), json::object(), json(true)})
    cases.push_back({"suit 1's nodes claimed: " + nodes.dump(),
                     [=](json& p) { p["suits"] = {{{"suitId", 1}, {"actives", {1, 2}}, {"nodes", nodes}}}; },
                     LOGIC_MSG_C2L_SUIT_REWARD, Msg<c2l_suit_reward>([](auto& m) { m.set_suit_id(1); }),
                     LOGIC_MSG_L2C_SUIT_REWARD, std::nullopt, nothing});
  for (const json& boxes : {json("x"), json(5), json::object(), json(true)})
    cases.push_back({"today's boxes opened: " + boxes.dump(),
                     [=](json& p) {
                       // 100 activeness is well over the 40 that box 2 needs, so the refusal can
                       // only come from the list of opened boxes being unreadable.
                       p["dailyTasks"] = {{"task", json::array()}, {"activeNum", 100}, {"activeValueReward", boxes}};
                       p["dailyTasksDay"] = today;
                     },
                     LOGIC_MSG_C2L_DAILY_TASK_GET_ACTIVE_VALUE_REWARD, BoxClaim(2),
                     LOGIC_MSG_L2C_DAILY_TASK_GET_ACTIVE_VALUE_REWARD, std::nullopt, nothing});
  PlayOnFile(cases);
}

// Each case: an entry of a list on file with one value past its field (the int's, or int64's top): the entry
// keeps its other values and that one is held to its field, so the claim is paid and what the entry holds
// (an activity's activeness and the boxes it gave) is kept.
TEST_F(ClaimsLoopback, AnEntryWithAValuePastItsFieldKeepsItsOtherValues) {
  using nlohmann::json;
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  // One more than an int can hold, 2147483648. A plain cast to 32 bits would commonly turn it into
  // the lowest negative number instead of the highest positive one.
  constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max(), kPastInt = int64_t{kMax} + 1;
  const int64_t today = state::Today();
  // Takes the activeness as JSON so that the cases can pass a number or a text. The boxes already
  // given are listed as 1, 2, 2: the repeat should go and the other two stay, even though the
  // value beside them is out of range.
  const auto activity = [&](json activeness) {
    return [=](json& p) {
      p["activityTasks"] = {
          {"progressInfos", {{{"taskId", 40}, {"completeCount", 2}, {"target", 2}, {"status", "TASK_ACTIVITY_STATUS_OPEN"}}}},
          {"activeValueInfos", {{{"activeId", 7}, {"todayActiveNum", activeness}, {"activeValueReward", {1, 2, 2}}}}}};
      p["activityTasksDay"] = today;
    };
  };
  const auto activityKept = [&](const json& kept) {
    // Looks the list up by its path with an empty list as fallback, so that a record that was
    // thrown away whole fails the size check below with a message and does not end in an invalid
    // access.
    const json active = kept.value("/activityTasks/activeValueInfos"_json_pointer, json::array());
    ASSERT_EQ(active.size(), 1u) << kept["activityTasks"];
    // The value is first held to 2147483647, and the 10 that task 40 adds leave it there.
    EXPECT_EQ(active[0].value("todayActiveNum", 0), kMax);
    EXPECT_EQ(active[0].value("activeValueReward", json()), json::array({1, 2})) << "the boxes given stay given";
  };
  const auto claim40 = Msg<c2l_task_activity_get_reward_progress>([](auto& m) { m.set_task_id(40); });
  const int activityAsk = LOGIC_MSG_C2L_TASK_ACTIVITY_GET_REWARD_PROGRESS;
  const int activityPaid = LOGIC_MSG_L2C_TASK_ACTIVITY_GET_REWARD_PROGRESS;
  const std::vector<OnFile> cases = {
      {"activity 7's activeness at 2^31", activity(kPastInt), activityAsk, claim40, activityPaid,
       Strings{"item 10001:1"}, activityKept},
      {"activity 7's activeness at int64's top", activity(kMax64), activityAsk, claim40, activityPaid,
       Strings{"item 10001:1"}, activityKept},
      {"activity 7's activeness a text past int64", activity("99999999999999999999"), activityAsk, claim40,
       activityPaid, Strings{"item 10001:1"}, activityKept},
      {"task 3's time left past the int",
       [&](json& p) {
         // The time left has no part in the claim, so task 3 is paid as usual, with 0 + 40
         // activeness, and the time is kept at the int's top.
         p["dailyTasks"] = {{"task", {{{"taskId", 3}, {"status", "TASK_STATUS_UNAWARD"}, {"remainTime", kMax64}}}},
                            {"activeNum", 0}};
         p["dailyTasksDay"] = today;
       },
       LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD, TaskClaim(3), LOGIC_MSG_L2C_DAILY_TASK_GET_REWARD,
       Strings{"gold:600 diamonds:30+0", "task 3:3", "active 40 []"},
       [&](const json& kept) { EXPECT_EQ(kept.value("/dailyTasks/task/0/remainTime"_json_pointer, 0), kMax); }},
      {"achievement 1's count past the int",
       [&](json& p) {
         // No achievementLevel is written here, and the experience then counts from 0: the push
         // says 50 and not the 200 of an account whose achievements were not touched.
         p["achievements"] = {{"stage", {{{"stageId", 1}, {"completeCount", kPastInt}, {"status", "ACHIEVEMENT_STATUS_OPEN"},
                                          {"progressTarget", 1}}}}};
       },
       LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD, Msg<c2l_achievement_get_reward>([](auto& m) { m.set_stage_id(1); }),
       LOGIC_MSG_L2C_ACHIEVEMENT_GET_REWARD, Strings{"gold:600 diamonds:30+0", "achievement 1:2", "achievement exp 50"},
       [&](const json& kept) { EXPECT_EQ(kept.value("/achievements/stage/0/completeCount"_json_pointer, 0), kMax); }},
      {"mail 1's tick past the int and its attachment's count past it",
       [&](json& p) {
         // Two values are out of range at different depths, one in the mail and one in its
         // attachment. Each is held on its own, so the mail still pays, with 2147483647 of the
         // item.
         p["mails"] = {{{"id", 1}, {"counterTick", kMax64},
                        {"attachment", {{{"eType", "GAME_ELE_T_ITEM"}, {"nID", 10001}, {"nCount", kPastInt}}}}}};
       },
       LOGIC_MSG_C2L_MAIL_READ, Msg<c2l_mail_read>([](auto& m) {
         m.set_opt_type(MAIL_OPT_HOLD_ONE);
         m.set_id(1);
       }),
       LOGIC_MSG_L2C_MAIL_READ, Strings{fmt::format("item 10001:{}", kMax)},
       [&](const json& kept) { EXPECT_EQ(kept.value("/mails/0/counterTick"_json_pointer, 0), kMax); }},
  };
  PlayOnFile(cases);
}

// Each case: a count or amount on file at INT_MAX (the gold at int64's top) that a claim adds to: answered and
// kept there, never wrapped.
TEST_F(ClaimsLoopback, AClaimOntoACountAtItsTopHoldsItThere) {
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  const int64_t today = state::Today();
  const std::vector<OnFile> cases = {
      {"today's activeness at INT_MAX, task 1's 20 added",
       [&](auto& p) {
         // Task 1 is paid in full, with its item and its status, although its 20 activeness find
         // no room: reaching the top is no reason to refuse the claim.
         p["dailyTasks"] = {{"task", {{{"taskId", 1}, {"status", "TASK_STATUS_UNAWARD"}}}}, {"activeNum", kMax}};
         p["dailyTasksDay"] = today;
       },
       LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD, TaskClaim(1), LOGIC_MSG_L2C_DAILY_TASK_GET_REWARD,
       Strings{"item 10001:1", "task 1:3", fmt::format("active {} []", kMax)},
       [&](const auto& kept) { EXPECT_EQ(kept["dailyTasks"]["activeNum"], kMax); }},
      {"activity 7's activeness at INT_MAX, task 40's 10 added",
       [&](auto& p) {
         p["activityTasks"] = {
             {"progressInfos", {{{"taskId", 40}, {"completeCount", 2}, {"target", 2}, {"status", "TASK_ACTIVITY_STATUS_OPEN"}}}},
             {"activeValueInfos", {{{"activeId", 7}, {"todayActiveNum", kMax}}}}};
         p["activityTasksDay"] = today;
       },
       LOGIC_MSG_C2L_TASK_ACTIVITY_GET_REWARD_PROGRESS, Msg<c2l_task_activity_get_reward_progress>([](auto& m) { m.set_task_id(40); }),
       LOGIC_MSG_L2C_TASK_ACTIVITY_GET_REWARD_PROGRESS, Strings{"item 10001:1"},
       [&](const auto& kept) { EXPECT_EQ(kept["activityTasks"]["activeValueInfos"][0]["todayActiveNum"], kMax); }},
      {"the achievements' experience at INT_MAX, achievement 1's 50 added",
       [&](auto& p) {
         p["achievements"] = {{"stage", {{{"stageId", 1}, {"completeCount", 1}, {"status", "ACHIEVEMENT_STATUS_OPEN"}, {"progressTarget", 1}}}}};
         // The 50 of achievement 1 would take the total past the int. The gold is still paid, and
         // the push and the file both stay at the top.
         p["achievementLevel"] = {{"nowLevel", 2}, {"exp", kMax}};
       },
       LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD, Msg<c2l_achievement_get_reward>([](auto& m) { m.set_stage_id(1); }),
       LOGIC_MSG_L2C_ACHIEVEMENT_GET_REWARD,
       Strings{"gold:600 diamonds:30+0", "achievement 1:2", fmt::format("achievement exp {}", kMax)},
       [&](const auto& kept) { EXPECT_EQ(kept["achievementLevel"]["exp"], kMax); }},
      {"the achievements' level at INT_MAX, a level-up: no row above", [&](auto& p) {
         p["achievements"] = {{"stage", nlohmann::json::array()}};
         // The next level would be one past the int, and the table has no row so high. The claim
         // is refused despite the largest possible experience, and the level is kept as it was.
         p["achievementLevel"] = {{"nowLevel", kMax}, {"exp", kMax}};
       },
       LOGIC_MSG_C2L_ACHIEVEMENT_LEVEL_UP, std::make_shared<c2l_achievement_level_up>(),
       LOGIC_MSG_L2C_ACHIEVEMENT_LEVEL_UP, std::nullopt,
       [&](const auto& kept) { EXPECT_EQ(kept["achievementLevel"]["nowLevel"], kMax); }},
      {"item 10001 at INT_MAX, mail 1's five taken",
       [&](auto& p) { p["items"].push_back({{"id", 10001}, {"count", kMax}}); }, LOGIC_MSG_C2L_MAIL_READ,
       Msg<c2l_mail_read>([](auto& m) {
         m.set_opt_type(MAIL_OPT_HOLD_ONE);
         m.set_id(1);
       }),
       LOGIC_MSG_L2C_MAIL_READ, Strings{fmt::format("item 10001:{}", kMax)}, [](const auto&) {}},
  };
  PlayOnFile(cases);
}

}  // namespace
}  // namespace varel::standin
