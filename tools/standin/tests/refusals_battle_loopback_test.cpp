// A cheating client against the logic stand-in, over raw connections: each row a request a server refuses
// (a fight's result it never started, stars the stage does not give, a log of a stage not open, a hand-in of
// nothing, ids no table holds, a story read or a date's end naming nodes its story does not have), with the
// refusal it gets and the accounts file left as it was. And one mail
// or task claimed at once on two connections of one account, and one purchase token reported at once by two
// accounts: paid once; an offer won, listed again in the same logon: not dealt again, its second win unpaid.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "engine/crypto/crypto.h"
#include "proto/logic.pb.h"
#include "tools/standin/tests/account_on_file.h"

namespace varel::standin::battle_refusals {

using namespace std::chrono_literals;
using namespace loopback;

// Kim logged on, her state set by each test.
class BattleRefusals : public AccountOnFile {
 protected:
  void SetUp() override { Open(); }

  void Set(const std::string& player) { ASSERT_TRUE(s->accounts.SetPlayer("kim", player)); }
  nlohmann::json Player() const { return nlohmann::json::parse(State()); }
};

// The requests of this file's own, built once so that a row's preparation and its request can share them.
c2l_combat_verify LogPage(c2l_combat_verify::CombatType type, int stage) {
  c2l_combat_verify m;
  m.set_total_page(1);
  m.set_cur_idx(1);
  m.set_combat_type(type);
  m.set_stage_id(stage);
  m.add_round_info()->set_nidx(1);
  return m;
}
c2l_ends_engagement DateEnd(int date, std::vector<uint32_t> nodes) {
  c2l_ends_engagement m;
  m.set_engagement_id(date);
  m.set_finish_count(static_cast<int>(nodes.size()));
  for (uint32_t node : nodes) m.add_choosed_nodes(node);
  return m;
}
std::vector<int> Numbers(int from, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(from + i);
  return out;
}

// An account with character 1, a single tower's ladder at level 2001, a multi tower's run at stage 3 with
// character 2, and the dress-up pieces 31101 and 31112 (which scores nothing on challenge 1).
constexpr const char* kPlayer = R"({"characters": [{"id": 1}, {"id": 2}],
  "initialize": {"vitality": 120, "money": "0"},
  "equipments": [{"id": 31101, "count": 1}],
  "singleTower": {"roleInfo": [{"roleId": 2, "stageInfo": {"role": 2, "stageIdx": 1, "stageId": 2001}}]},
  "multiTower": {"stageInfo": {"stageId": 3}, "roleInfo": [{"roleId": 2, "isAlive": true, "hp": 1}]}})";

TEST_F(BattleRefusals, EachCheatIsRefusedAndTheAccountsFileStaysAsItWas) {
  using Type = c2l_combat_verify;
  struct Row {
    const char* name;
    std::function<void()> prepare;  // what the account did before, through the server
    int request;
    std::function<std::string()> body;
    int reply;  // the refusal: l2c_error naming the request, or this reply with its failure
    std::function<bool(const std::string&)> refused;
  };
  auto error = [](int request) {
    return [request](const std::string& body) {
      l2c_error e;
      return e.ParseFromString(body) && e.id() == request;
    };
  };
  auto started = [&](int stage) { return [this, stage] { Ask(LOGIC_MSG_C2L_STORY_START, StoryStart(stage)); }; };
  auto logRefused = [](const std::string& body) {
    l2c_combat_verify v;
    return v.ParseFromString(body) && !v.result();
  };
  auto startResult = [](StageStartResult result) {
    return [result](const std::string& body) {
      l2c_story_start m;
      return m.ParseFromString(body) && m.result() == result;
    };
  };
  auto nothing = [] {};
  auto dated = [this] {
    c2l_start_engagement start;
    start.set_engagement_id(20101);
    Ask(LOGIC_MSG_C2L_START_ENGAGEMENT, start);
  };
  auto closed = [](int reply) {
    return [reply](const std::string& body) {
      if (reply == LOGIC_MSG_L2C_LOTTERY_ADD) {
        l2c_lottery_add m;
        return m.ParseFromString(body) && !m.is_enable();
      }
      l2c_lottery_cost m;
      return m.ParseFromString(body) && !m.is_enable();
    };
  };
  std::vector<uint32_t> made700;
  for (int n : Numbers(50000, 700)) made700.push_back(static_cast<uint32_t>(n));
  const std::vector<int> twelve = {101, 102, 103, 101, 102, 103, 101, 102, 103, 101, 102, 103};
  const Row rows[] = {
      {"a won story result with no start", nothing, LOGIC_MSG_C2L_STORY_RESULT,
       [] { return StoryWon(103, {101, 102, 103}).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_STORY_RESULT)},
      {"a second won result for one start",
       [&] {
         started(103)();
         Ask(LOGIC_MSG_C2L_STORY_RESULT, StoryWon(103, {101}));
       },
       LOGIC_MSG_C2L_STORY_RESULT, [] { return StoryWon(103, {101, 102, 103}).SerializeAsString(); }, 0,
       error(LOGIC_MSG_C2L_STORY_RESULT)},
      {"a result for another stage than the one started", started(103), LOGIC_MSG_C2L_STORY_RESULT,
       [] { return StoryWon(107, {101}).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_STORY_RESULT)},
      {"12 stars on a stage of 3", started(103), LOGIC_MSG_C2L_STORY_RESULT,
       [&] { return StoryWon(103, twelve).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_STORY_RESULT)},
      {"stars that are not the stage's conditions", started(103), LOGIC_MSG_C2L_STORY_RESULT,
       [] { return StoryWon(103, {1, 2, 3}).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_STORY_RESULT)},
      {"a team with a character the account does not hold", started(103), LOGIC_MSG_C2L_STORY_RESULT,
       [] { return StoryWon(103, {101}, {7, 0, 0, 0, 0, 0}).SerializeAsString(); }, 0,
       error(LOGIC_MSG_C2L_STORY_RESULT)},
      {"a won activity result with no start", nothing, LOGIC_MSG_C2L_ACTIVITY_STORY_RESULT,
       [] { return StoryWon(8101, {1}).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_ACTIVITY_STORY_RESULT)},
      {"a won daily result with no start", nothing, LOGIC_MSG_C2L_DAILY_RESULT,
       [] { return DailyWon(101, {101, 102, 103}).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_DAILY_RESULT)},
      {"4 stars on a daily stage of 3", [&] { Ask(LOGIC_MSG_C2L_DAILY_START, DailyStart(101)); },
       LOGIC_MSG_C2L_DAILY_RESULT, [] { return DailyWon(101, {101, 102, 103, 104}).SerializeAsString(); }, 0,
       error(LOGIC_MSG_C2L_DAILY_RESULT)},
      {"a won single tower result with no start", nothing, LOGIC_MSG_C2L_SINGLE_COMBAT_RESULT,
       [] { return SingleWon(2001).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_SINGLE_COMBAT_RESULT)},
      {"a won multi tower result with no start", nothing, LOGIC_MSG_C2L_MULTI_TOWER_RESULT,
       [] { return MultiWon(3, 2).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_MULTI_TOWER_RESULT)},
      {"a multi tower result naming a character not of the run",
       [&] { Ask(LOGIC_MSG_C2L_MULTI_TOWER_START, MultiStart(3)); }, LOGIC_MSG_C2L_MULTI_TOWER_RESULT,
       [] { return MultiWon(3, 1).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_MULTI_TOWER_RESULT)},
      {"the log of a stage not open", nothing, LOGIC_MSG_C2L_COMBAT_VERIFY,
       [] { return LogPage(Type::COMBAT_TYPE_MAIN_STORY, 104).SerializeAsString(); }, LOGIC_MSG_L2C_COMBAT_VERIFY,
       logRefused},
      {"the log of a stage no table holds", nothing, LOGIC_MSG_C2L_COMBAT_VERIFY,
       [] { return LogPage(Type::COMBAT_TYPE_MAIN_STORY, 999).SerializeAsString(); }, LOGIC_MSG_L2C_COMBAT_VERIFY,
       logRefused},
      {"the log of a daily stage no table holds", nothing, LOGIC_MSG_C2L_COMBAT_VERIFY,
       [] { return LogPage(Type::COMBAT_TYPE_DAILY_COMBAT, 999).SerializeAsString(); }, LOGIC_MSG_L2C_COMBAT_VERIFY,
       logRefused},
      // Refused before this change, and still.
      {"the start of a stage not open", nothing, LOGIC_MSG_C2L_STORY_START,
       [] { return StoryStart(104).SerializeAsString(); }, LOGIC_MSG_L2C_STORY_START,
       startResult(STAGE_START_STAGE_NOT_OPEN)},
      {"the start of a stage no table holds", nothing, LOGIC_MSG_C2L_STORY_START,
       [] { return StoryStart(999).SerializeAsString(); }, LOGIC_MSG_L2C_STORY_START,
       startResult(STAGE_START_STAGE_NOT_EXIST)},
      {"a won result of a stage not open", started(104), LOGIC_MSG_C2L_STORY_RESULT,
       [] { return StoryWon(104, {101}).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_STORY_RESULT)},
      {"a won result of a stage no table holds", nothing, LOGIC_MSG_C2L_STORY_RESULT,
       [] { return StoryWon(999, {}).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_STORY_RESULT)},
      {"a sweep of a stage not passed with three stars", nothing, LOGIC_MSG_C2L_STORY_FAST,
       [] {
         c2l_story_fast m;
         m.set_stage_id(103);
         m.set_times(1);
         return m.SerializeAsString();
       },
       0, error(LOGIC_MSG_C2L_STORY_FAST)},
      {"a daily result of a stage no table holds", nothing, LOGIC_MSG_C2L_DAILY_RESULT,
       [] { return DailyWon(999, {101}).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_DAILY_RESULT)},
      {"a dress-up challenge no table holds", nothing, LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR,
       [] { return HandIn(9, {31101}).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR)},
      {"a dress-up piece the account does not hold", nothing, LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR,
       [] { return HandIn(1, {31104}).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR)},
      {"an outfit piece no table holds", nothing, LOGIC_MSG_C2L_EQUIP_OUTFITS,
       [] { return Wearing(1, 999999).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_EQUIP_OUTFITS)},
      {"an outfit piece the account does not hold", nothing, LOGIC_MSG_C2L_EQUIP_OUTFITS,
       [] { return Wearing(1, 31104).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_EQUIP_OUTFITS)},
      {"an outfit on a character the account does not hold", nothing, LOGIC_MSG_C2L_EQUIP_OUTFITS,
       [] { return Wearing(7, 31101).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_EQUIP_OUTFITS)},
      {"the attachments of a mail the account does not hold", nothing, LOGIC_MSG_C2L_MAIL_READ,
       [] {
         c2l_mail_read m;
         m.set_id(99999);
         m.set_opt_type(MAIL_OPT_HOLD_ONE);
         return m.SerializeAsString();
       },
       0, error(LOGIC_MSG_C2L_MAIL_READ)},
      {"a daily task no list offers", nothing, LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD,
       [] {
         c2l_daily_task_get_reward m;
         m.set_task_id(99999);
         return m.SerializeAsString();
       },
       0, error(LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD)},
      {"an achievement no list offers", nothing, LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD,
       [] {
         c2l_achievement_get_reward m;
         m.set_stage_id(99999);
         return m.SerializeAsString();
       },
       0, error(LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD)},
      {"a team member the account does not hold", nothing, LOGIC_MSG_C2L_UPD_PHALANX,
       [] { return Joining(7).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_UPD_PHALANX)},
      // Stage 1 is story 101, "1_1": 12 actions, its nodes 1100 to 1105.
      {"a story read naming 800 nodes with a count of INT32_MAX", nothing, LOGIC_MSG_C2L_STORY_RESULT,
       [] { return StoryRead(1, Numbers(60000, 800), INT32_MAX).SerializeAsString(); }, 0,
       error(LOGIC_MSG_C2L_STORY_RESULT)},
      {"a story read naming a node of another story", nothing, LOGIC_MSG_C2L_STORY_RESULT,
       [] { return StoryRead(1, {1101, 2101}, 2).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_STORY_RESULT)},
      {"a story read counting more actions than its story has", nothing, LOGIC_MSG_C2L_STORY_RESULT,
       [] { return StoryRead(1, {1101}, 13).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_STORY_RESULT)},
      // Date 20101 is story 9001, "date_const": its nodes 21 and 22.
      {"a date's end naming 700 nodes no table holds", dated, LOGIC_MSG_C2L_ENDS_ENGAGEMENT,
       [&] { return DateEnd(20101, made700).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_ENDS_ENGAGEMENT)},
      {"a date's end naming a node of another date's story", dated, LOGIC_MSG_C2L_ENDS_ENGAGEMENT,
       [] { return DateEnd(20101, {21, 3}).SerializeAsString(); }, 0, error(LOGIC_MSG_C2L_ENDS_ENGAGEMENT)},
      {"tickets of a pool no table holds", nothing, LOGIC_MSG_C2L_LOTTERY_ADD,
       [] {
         c2l_lottery_add m;
         m.set_pool_id(999);
         m.set_add_cnts(1);
         return m.SerializeAsString();
       },
       LOGIC_MSG_L2C_LOTTERY_ADD, closed(LOGIC_MSG_L2C_LOTTERY_ADD)},
      {"a draw of a pool no table holds", nothing, LOGIC_MSG_C2L_LOTTERY_COST,
       [] {
         c2l_lottery_cost m;
         m.set_pool_id(999);
         m.set_cost_cnts(1);
         return m.SerializeAsString();
       },
       LOGIC_MSG_L2C_LOTTERY_COST, closed(LOGIC_MSG_L2C_LOTTERY_COST)},
      {"the collection of an exploration task the account does not have", nothing, LOGIC_MSG_C2L_EXPLORATION_AWARD,
       [] {
         c2l_exploration_award m;
         m.set_index(99);
         m.set_oper_type(2);
         return m.SerializeAsString();
       },
       0, error(LOGIC_MSG_C2L_EXPLORATION_AWARD)},
      {"the start of an exploration task the account does not have", nothing, LOGIC_MSG_C2L_EXPLORATION_START,
       [] {
         c2l_exploration_start m;
         m.set_index(99);
         m.set_character_id(1);
         return m.SerializeAsString();
       },
       LOGIC_MSG_L2C_EXPLORATION_START,
       [](const std::string& body) {
         l2c_exploration_start m;
         return m.ParseFromString(body) && m.result() == 2;
       }},
      {"a share's reward no list offers", nothing, LOGIC_MSG_C2L_SHARE_REWARD,
       [] {
         c2l_share_reward m;
         m.set_id(999);
         return m.SerializeAsString();
       },
       0, error(LOGIC_MSG_C2L_SHARE_REWARD)},
      {"an activeness box not reached", nothing, LOGIC_MSG_C2L_DAILY_TASK_GET_ACTIVE_VALUE_REWARD,
       [] {
         c2l_daily_task_get_active_value_reward m;
         m.set_reward_id(1);
         return m.SerializeAsString();
       },
       0, error(LOGIC_MSG_C2L_DAILY_TASK_GET_ACTIVE_VALUE_REWARD)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Set(kPlayer);
    row.prepare();
    const std::string before = File(), held = State();
    c->Send(row.request, row.body(), "cheat");
    const game::Envelope answer = c->Expect(row.reply ? row.reply : LOGIC_MSG_L2C_ERROR);
    EXPECT_EQ(answer.opId, "cheat");
    EXPECT_TRUE(row.refused(answer.msg));
    EXPECT_FALSE(c->Read(100ms)) << "nothing of the success follows";
    EXPECT_EQ(File(), before) << "the accounts file";
    EXPECT_EQ(State(), held);
  }
}

// What the cheats could not have: the fight started is paid once, with the stars the stage gives, and a
// hand-in that scores nothing earns nothing.
TEST_F(BattleRefusals, AStartTakesOneResultAndAnOutfitOfNoScoreEarnsNothing) {
  Set(kPlayer);
  EXPECT_EQ(Ask(LOGIC_MSG_C2L_STORY_START, StoryStart(103)).at(0).id, LOGIC_MSG_L2C_STORY_START);
  const auto paid = Ask(LOGIC_MSG_C2L_STORY_RESULT, StoryWon(103, {101, 102, 103}));
  ASSERT_FALSE(paid.empty());
  EXPECT_EQ(paid[0].id, LOGIC_MSG_L2C_STORY_REWARD);
  EXPECT_EQ(Player()["stages"]["103"]["combateResult"]["stars"].size(), 3u);
  EXPECT_EQ(Player()["initialize"]["money"], "100");
  EXPECT_EQ(Ask(LOGIC_MSG_C2L_STORY_RESULT, StoryWon(103, {101, 102, 103})).at(0).id, LOGIC_MSG_L2C_ERROR);
  EXPECT_EQ(Player()["initialize"]["money"], "100") << "paid once";
  // A lost fight spends its start too.
  EXPECT_EQ(Ask(LOGIC_MSG_C2L_STORY_START, StoryStart(103)).at(0).id, LOGIC_MSG_L2C_STORY_START);
  auto lost = StoryWon(103, {});
  lost.mutable_combate_result()->set_win(false);
  EXPECT_EQ(Ask(LOGIC_MSG_C2L_STORY_RESULT, lost).at(0).id, LOGIC_MSG_L2C_STORY_REWARD);
  EXPECT_EQ(Ask(LOGIC_MSG_C2L_STORY_RESULT, StoryWon(103, {101})).at(0).id, LOGIC_MSG_L2C_ERROR);

  // Piece 31112 (tag 8) is lent by challenge 1 and wanted by none of its tags; nothing worn scores nothing too.
  for (const std::vector<int>& pieces : {std::vector<int>{31112}, std::vector<int>{}}) {
    SCOPED_TRACE(pieces.size());
    const auto scoreless = Ask(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR, HandIn(1, pieces));
    ASSERT_EQ(scoreless.size(), 1u) << "no pushes of a payment";
    l2c_send_minigame_cloth_success result;
    ASSERT_TRUE(result.ParseFromString(scoreless[0].msg));
    EXPECT_EQ(result.star(), 0u);
    EXPECT_EQ(result.rewards_size(), 0);
    EXPECT_EQ(Player()["initialize"]["money"], "100");
  }
}

// An offer won is dealt again at the account's next logon alone: listed again and again in the same logon it is
// not, so that its second win is refused and pays nothing; the next logon deals it anew, once.
TEST_F(BattleRefusals, AnOfferWonIsDealtAgainAtTheNextLogonAlone) {
  Set(R"({"characters": [{"id": 1}], "initialize": {"vitality": 120, "money": "0"}})");
  // The fixtures' pool: fight 1 on stage 190, paying 100 gold, and fishing task 2.
  auto offerOfFight = [&](RawClient& on) -> std::optional<RandomStageInfo> {
    const auto got = Ask(LOGIC_MSG_C2L_RANDOM_STAGE_INIT, c2l_random_stage_init(), on);
    l2c_random_stage_init list;
    EXPECT_TRUE(got.size() == 1 && got[0].id == LOGIC_MSG_L2C_RANDOM_STAGE_INIT && list.ParseFromString(got[0].msg));
    EXPECT_TRUE(std::any_of(list.infos().begin(), list.infos().end(), [](const auto& o) { return o.id() == 2; }))
        << "the offer not fought stays";
    for (const auto& offer : list.infos())
      if (offer.id() == 1) return offer;
    return std::nullopt;
  };
  auto fight = [&](RawClient& on, int64_t created) {
    Ask(LOGIC_MSG_C2L_STORY_START, Offered(StoryStart(190), created), on);
    return Ask(LOGIC_MSG_C2L_STORY_RESULT, Offered(StoryWon(190, {}), created), on).at(0).id;
  };
  auto money = [&] { return Player()["initialize"]["money"]; };

  const auto first = offerOfFight(*c);
  ASSERT_TRUE(first);
  EXPECT_EQ(fight(*c, first->create_time()), LOGIC_MSG_L2C_STORY_REWARD);
  EXPECT_EQ(money(), "100");
  for (int again = 0; again < 3; ++again) {
    SCOPED_TRACE(again);
    EXPECT_FALSE(offerOfFight(*c)) << "not dealt again in the same logon";
    EXPECT_EQ(fight(*c, first->create_time()), LOGIC_MSG_L2C_ERROR) << "won before";
    EXPECT_EQ(money(), "100") << "paid once";
  }

  c = Connect();  // the next logon
  const auto dealt = offerOfFight(*c);
  ASSERT_TRUE(dealt) << "dealt again";
  EXPECT_NE(dealt->create_time(), first->create_time());
  EXPECT_FALSE(dealt->is_accept());
  EXPECT_EQ(fight(*c, first->create_time()), LOGIC_MSG_L2C_ERROR) << "the offer of before is gone";
  EXPECT_EQ(fight(*c, dealt->create_time()), LOGIC_MSG_L2C_STORY_REWARD);
  EXPECT_EQ(money(), "200");
  EXPECT_FALSE(offerOfFight(*c));
  EXPECT_EQ(money(), "200");
}

// A read of a story and a date's end that name their story's nodes are kept, the record's own nodes sent
// back among them; what a file of before holds beyond the story is not shown, and left behind at the next read.
TEST_F(BattleRefusals, AStoryReadAndADatesEndKeepTheirStorysNodes) {
  nlohmann::json player = nlohmann::json::parse(kPlayer);
  player["stages"]["1"] = {{"stageId", 1}, {"state", "STAGE_STATE_OPEN"}, {"nodes", {1101, 77777}}, {"finishedCount", 900}};
  Set(player.dump());
  c2l_story_stage_init records;
  records.add_stage_ids(1);
  const auto shown = Ask(LOGIC_MSG_C2L_STORY_STAGE_INIT, records);
  l2c_story_stage_init listed;
  ASSERT_TRUE(!shown.empty() && listed.ParseFromString(shown[0].msg) && listed.stage_info_size() == 1);
  EXPECT_EQ(std::vector<int>(listed.stage_info(0).nodes().begin(), listed.stage_info(0).nodes().end()),
            std::vector<int>{1101})
      << "only its story's nodes are shown";
  EXPECT_EQ(listed.stage_info(0).finished_count(), 12);
  const auto read = Ask(LOGIC_MSG_C2L_STORY_RESULT, StoryRead(1, {1101, 77777, 1102}, 5));
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read[0].id, LOGIC_MSG_L2C_STORY_REWARD);
  EXPECT_EQ(Player()["stages"]["1"]["nodes"], nlohmann::json({1101, 1102}));
  EXPECT_EQ(Player()["stages"]["1"]["finishedCount"], 12) << "no more than its story's actions";

  c2l_start_engagement start;
  start.set_engagement_id(20101);
  ASSERT_EQ(Ask(LOGIC_MSG_C2L_START_ENGAGEMENT, start).back().id, LOGIC_MSG_L2C_START_ENGAGEMENT);
  const auto ended = Ask(LOGIC_MSG_C2L_ENDS_ENGAGEMENT, DateEnd(20101, {21, 22, 22}));
  ASSERT_FALSE(ended.empty());
  EXPECT_EQ(ended.back().id, LOGIC_MSG_L2C_ENDS_ENGAGEMENT);
  EXPECT_EQ(Player()["engagement"]["dates"]["20101"]["nodes"], nlohmann::json({21, 22}));
}

// One mail and one task claimed on two connections of one account at the same moment, many times over: the
// second connection's logon ends the first, but a claim the first sent just before can still be in hand
// while the second claims. No more than one of the two is told it was paid, and the account holds one payment.
TEST_F(BattleRefusals, OneClaimOnTwoConnectionsAtOnceIsPaidOnce) {
  struct Claim {
    const char* name;
    std::string player;
    int request;
    std::string body;
    int paidReply;
    std::function<int64_t(const nlohmann::json&)> gained;
  };
  c2l_mail_read mail;
  mail.set_id(1);
  mail.set_opt_type(MAIL_OPT_HOLD_ONE);
  c2l_achievement_get_reward achievement;
  achievement.set_stage_id(1);
  auto money = [](const nlohmann::json& player) {
    return std::stoll(player["initialize"].value("money", std::string("0")));
  };
  const Claim claims[] = {
      {"a mail's attachment",
       R"({"initialize": {"money": "0"}, "mails": [{"id": 1, "attachment": [{"eType": "GAME_ELE_T_COIN", "nCount": 50}]}]})",
       LOGIC_MSG_C2L_MAIL_READ, mail.SerializeAsString(), LOGIC_MSG_L2C_MAIL_READ, money},
      {"an achievement",
       R"({"initialize": {"money": "0"}, "achievements": {"stage": [{"stageId": 1, "status": "ACHIEVEMENT_STATUS_OPEN",
           "completeCount": 1, "progressTarget": 1}]}})",
       LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD, achievement.SerializeAsString(), LOGIC_MSG_L2C_ACHIEVEMENT_GET_REWARD,
       [](const nlohmann::json& player) {
         return int64_t{player["achievements"]["stage"][0].value("status", std::string()) == "ACHIEVEMENT_STATUS_END"};
       }},
  };
  for (const Claim& claim : claims) {
    SCOPED_TRACE(claim.name);
    const int64_t once = [&] {
      Set(claim.player);
      const int64_t was = claim.gained(Player());
      c->Send(claim.request, claim.body, "once");
      c->ReadToEcho();
      return claim.gained(Player()) - was;
    }();
    ASSERT_GT(once, 0) << "a claim alone is paid";
    for (int round = 0; round < 24; ++round) {
      Set(claim.player);
      const int64_t was = claim.gained(Player());
      // The first connection is ended by the second's logon: its send or its reads may find it closed.
      std::thread first([&] {
        try {
          c->Send(claim.request, claim.body, "one" + std::to_string(round));
        } catch (const std::exception&) {
        }
      });
      auto second = Connect();
      second->Send(claim.request, claim.body, "two" + std::to_string(round));
      first.join();
      int paid = 0;
      for (RawClient* on : {c.get(), second.get()}) {
        try {
          for (const auto& envelope : on->ReadToEcho())
            if (envelope.id == claim.paidReply) ++paid;
        } catch (const std::exception&) {
          ASSERT_EQ(on, c.get()) << "only the ended connection is closed";
        }
      }
      // The ended connection may be closed before its answer is read: at most one is told it was paid.
      EXPECT_LE(paid, 1) << "round " << round;
      EXPECT_EQ(claim.gained(Player()) - was, once) << "round " << round;
      c = std::move(second);  // the logged-on connection of the next round
    }
  }
}

// One Google Play purchase token reported at the same moment by two accounts, each for an open order of its
// own, many times over: whatever pays one account pays no other, so one of the two is paid and keeps it.
TEST_F(BattleRefusals, OneTokenReportedByTwoAccountsAtOnceIsPaidOnce) {
  s->SetDevelopment(true);  // a token pays only behind the development door
  ASSERT_NE(Register("lee"), 0u);
  auto lees = Connect("lee");
  const std::string start = R"({"initialize": {"money": "0", "diamond": 0, "freeDiamond": 0}})";
  ASSERT_TRUE(s->accounts.SetPlayer("lee", start));
  Set(start);
  auto order = [&](RawClient& on) {
    c2l_google_purchase_create create;
    create.set_commodity_id(1);
    for (const auto& e : Ask(LOGIC_MSG_C2L_GOOGLE_PURCHASE_CREATE, create, on))
      if (l2c_google_purchase_create created; e.id == LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE && created.ParseFromString(e.msg))
        return created.app_order_no();
    ADD_FAILURE() << "no order";
    return 0;
  };
  auto holds = [&](const std::string& name, const std::string& digest) {
    const auto player = nlohmann::json::parse(s->accounts.Find(name)->player);
    const auto tokens = player["recharge"].value("tokens", nlohmann::json::array());
    return std::find(tokens.begin(), tokens.end(), digest) != tokens.end();
  };
  for (int round = 0; round < 24; ++round) {
    const std::string token = "tok-" + std::to_string(round);
    c2l_google_purchase_token reports[2];
    RawClient* on[2] = {c.get(), lees.get()};
    for (int i = 0; i < 2; ++i) {
      reports[i].set_app_order_no(order(*on[i]));
      reports[i].set_product_id("bag6");
      reports[i].set_token(token);
    }
    std::thread first([&] { on[0]->SendMessage(LOGIC_MSG_C2L_GOOGLE_PURCHASE_TOKEN, reports[0], "one"); });
    on[1]->SendMessage(LOGIC_MSG_C2L_GOOGLE_PURCHASE_TOKEN, reports[1], "two");
    first.join();
    int paid = 0, refused = 0;
    for (RawClient* client : on) {
      const auto frame = client->Read();
      ASSERT_TRUE(frame) << "round " << round;
      if (l2c_google_purchase_token verified; frame->envelope.id == LOGIC_MSG_L2C_GOOGLE_PURCHASE_TOKEN &&
                                              verified.ParseFromString(frame->envelope.msg) && verified.result())
        ++paid;
      else if (frame->envelope.id == LOGIC_MSG_L2C_ERROR)
        ++refused;
      client->ReadToEcho();
    }
    EXPECT_EQ(paid, 1) << "round " << round;
    EXPECT_EQ(refused, 1) << "round " << round;
    const std::string digest = engine::crypto::Md5Hex(token);
    EXPECT_NE(holds("kim", digest), holds("lee", digest)) << "round " << round << ": one account keeps the token";
  }
}

}  // namespace varel::standin::battle_refusals
