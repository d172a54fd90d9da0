// A cheating or broken client against the games whose outcome a client reports (fishing, the speech game, the
// multi tower, outfit growth): each row a request a server refuses, the refusal it gets, and every account as
// it was.
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

// A namespace of its own: the tests compile in batches, and the refusal tables share their names.
namespace varel::standin::games_refusals {
namespace {

using game::NetworkManager;
using game::TcpClientEventArgs;
using nlohmann::json;

// By the sample tables and fixtures: fishing spaces 1 to 3, space 2 of random stages; the fixtures' pool offers a
// new account random fishing stage 2 (RandomStageData Coin 100) created at kFishingOffer; speech 3's steps are a sequence, a choice of answers 201 to 203
// and a sequence, speech 1 has none; the fixtures' multi-tower run stands on stage 3 with characters 2 and 3
// alive at full health; 30201 has neither a star nor an ItemEquip row, 30101's stages go up to 3, 30102's
// first star asks for 1000 gold.
constexpr const char* kPlayer = R"({
  "initialize": {"money": "500"},
  "items": [{"id": 10001, "count": 1}],
  "equipments": [{"id": 30201, "level": 1, "count": 1}, {"id": 30101, "level": 1, "stage": 3, "count": 1},
                 {"id": 30102, "level": 2, "count": 1}],
  "characters": [{"id": 2, "level": 1}, {"id": 3, "level": 1}]})";

constexpr int64_t kFishingOffer = 1767225601;

class RefusalsGamesLoopback : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    ASSERT_TRUE(AddAccount("ada", kPlayer));
    ASSERT_TRUE(LogInWithoutServices("ada")) << "logged on";
  }

  std::optional<TcpClientEventArgs> Send(int request, const google::protobuf::Message& message, int reply) {
    std::optional<TcpClientEventArgs> got;
    net->SendPktWithCallback(request, message, reply, NetworkManager::Handler([&](TcpClientEventArgs a) { got = a; }));
    Pump([&] { return got.has_value(); });
    return got;
  }
  // A start, of the random fishing stage `stage` created at `created` when it names one (as the client's first
  // start of it does).
  std::optional<TcpClientEventArgs> Cast(int space, int stage = 0, int64_t created = 0) {
    c2l_start_fishing m;
    m.set_fishing_space(space);
    if (stage) {
      m.mutable_random_info()->set_stage_id(stage);
      m.mutable_random_info()->set_create_time(created);
      m.set_is_random_init(true);
    }
    return Send(LOGIC_MSG_C2L_START_FISHING, m, LOGIC_MSG_L2C_START_FISHING);
  }
  // A random fishing stage's outcome as the client reports it: its refusal comes as l2c_error, an outcome
  // taken as the push 58720, which these wait for in `outcome`.
  std::optional<TcpClientEventArgs> RandomOutcome(int stage, int64_t created, bool won) {
    c2l_random_fishing_result m;
    m.mutable_random_info()->set_stage_id(stage);
    m.mutable_random_info()->set_create_time(created);
    m.set_result(won);
    return Send(LOGIC_MSG_C2L_RANDOM_FISHING_RESULT, m, LOGIC_MSG_L2C_RANDOM_FISHING_RESULT);
  }
  std::optional<TcpClientEventArgs> Catch(int space) {
    c2l_fishing_success m;
    m.set_fishing_space(space);
    m.set_result(1);
    return Send(LOGIC_MSG_C2L_FISHING_SUCCESS, m, LOGIC_MSG_L2C_FISHING_SUCCESS);
  }
  std::optional<TcpClientEventArgs> Speech(int speech, const std::vector<int>& steps) {
    c2l_speech_result m;
    m.set_speech_id(speech);
    for (int step : steps) m.add_options(step);
    return Send(LOGIC_MSG_C2L_SPEECH_RESULT, m, LOGIC_MSG_L2C_SPEECH_RESULT);
  }
  std::optional<TcpClientEventArgs> TowerStart(int stage) {
    c2l_multi_tower_start m;
    m.set_stage_id(stage);
    return Send(LOGIC_MSG_C2L_MULTI_TOWER_START, m, LOGIC_MSG_L2C_MULTI_TOWER_START);
  }
  struct Role {
    int id;
    bool alive;
    float hp;
  };
  std::optional<TcpClientEventArgs> TowerResult(int stage, const std::vector<Role>& roles) {
    c2l_multi_tower_result m;
    m.set_stage_id(stage);
    m.set_result(true);
    for (const Role& r : roles) {
      auto* role = m.add_role_info();
      role->set_role_id(r.id);
      role->set_is_alive(r.alive);
      role->set_hp(r.hp);
    }
    return Send(LOGIC_MSG_C2L_MULTI_TOWER_RESULT, m, LOGIC_MSG_L2C_MULTI_TOWER_RESULT);
  }
  std::optional<TcpClientEventArgs> Grow(int type, int outfit) {
    c2l_strengthen_equipment m;
    m.set_op_type(static_cast<c2l_strengthen_equipment::Type>(type));
    m.set_equipment_id(outfit);
    return Send(LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT, m, LOGIC_MSG_L2C_STRENGTHEN_EQUIPMENT);
  }
  json Player() const { return json::parse(standIn->accounts.Find("ada")->player); }
  std::map<std::string, std::string> Accounts() const {
    std::map<std::string, std::string> all;
    for (const auto& account : standIn->accounts.All()) all[account.name] = account.player;
    return all;
  }
};

bool Answered(const std::optional<TcpClientEventArgs>& got) { return got && !got->hasErrors; }

using Refused = std::function<bool(const std::optional<TcpClientEventArgs>&)>;
const Refused kError = [](const auto& got) { return got && got->hasErrors; };
const Refused kShortOf = [](const auto& got) {
  l2c_strengthen_equipment m;
  return Answered(got) && m.ParseFromString(got->msg) &&
         m.result() == l2c_strengthen_equipment::STRENGTHEN_RESULT_CONSUMABLES_DEFICIENCY;
};

TEST_F(RefusalsGamesLoopback, EveryOutcomeTheServerDidNotSeeHappenIsRefusedAndChangesNoAccount) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr int kStar = c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_STAR;
  constexpr int kStage = c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_STAGE;
  struct Row {
    const char* what;
    std::function<std::optional<TcpClientEventArgs>()> ask;
    Refused refused;
    std::function<void()> before = {};  // what the row needs first, changes made before the accounts are read
  };
  const Row rows[] = {
      // A catch pays once, for the start under way and at its space.
      {"a catch with no start", [&] { return Catch(1); }, kError},
      {"a second catch of one start", [&] { return Catch(1); }, kError,
       [&] {
         ASSERT_TRUE(Answered(Cast(1)));
         ASSERT_TRUE(Answered(Catch(1)));
       }},
      {"a catch at a space other than the one started", [&] { return Catch(1); }, kError,
       [&] { ASSERT_TRUE(Answered(Cast(2))); }},
      {"a catch after the start's fish was reported lost", [&] { return Catch(1); }, kError,
       [&] {
         ASSERT_TRUE(Answered(Cast(1)));
         c2l_fishing_success lost;
         lost.set_fishing_space(1);
         net->SendPkt(LOGIC_MSG_C2L_FISHING_SUCCESS, lost);  // handled before the catch that follows it
       }},
      // A random fishing stage's outcome is the game's under way: its stage and creation time, and a win the
      // account's own offer.
      {"a random fishing win with none under way", [&] { return RandomOutcome(2, kFishingOffer, true); }, kError},
      {"a random fishing loss with none under way", [&] { return RandomOutcome(2, kFishingOffer, false); }, kError},
      {"a random fishing win of a stage other than the one under way", [&] { return RandomOutcome(1, kFishingOffer, true); },
       kError, [&] { ASSERT_TRUE(Answered(Cast(2, 2, kFishingOffer))); }},
      {"a random fishing win created at another time", [&] { return RandomOutcome(2, kFishingOffer + 1, true); }, kError,
       [&] { ASSERT_TRUE(Answered(Cast(2, 2, kFishingOffer))); }},
      {"a random fishing win of a stage not offered to the account", [&] { return RandomOutcome(2, 99, true); }, kError,
       [&] { ASSERT_TRUE(Answered(Cast(2, 2, 99))); }},
      {"a random fishing win of a fight's stage", [&] { return RandomOutcome(1, 1767225600, true); }, kError,
       [&] { ASSERT_TRUE(Answered(Cast(2, 1, 1767225600))); }},
      // The speech's score comes from its own steps, each at most once.
      {"300 success steps", [&] { return Speech(3, std::vector<int>(300, 1)); }, kError},
      {"one answer sent six times", [&] { return Speech(3, std::vector<int>(6, 201)); }, kError},
      {"two answers of the one choice", [&] { return Speech(3, {1, 201, 203}); }, kError},
      {"three outcomes for the speech's two sequences", [&] { return Speech(3, {1, 1, 1}); }, kError},
      {"a step of a speech that has none", [&] { return Speech(1, {1}); }, kError},
      // The multi tower's characters are the run's: health a share of 0 to 1, the dead staying dead.
      {"a character's health of 1000", [&] { return TowerResult(3, {{2, true, 1000.f}}); }, kError,
       [&] { ASSERT_TRUE(Answered(TowerStart(3))); }},
      {"a character's health of NaN", [&] { return TowerResult(3, {{2, true, kNaN}}); }, kError,
       [&] { ASSERT_TRUE(Answered(TowerStart(3))); }},
      {"a character's health below 0", [&] { return TowerResult(3, {{2, true, -0.5f}}); }, kError,
       [&] { ASSERT_TRUE(Answered(TowerStart(3))); }},
      {"a dead character back at full health", [&] { return TowerResult(4, {{2, true, 1.f}, {3, true, 1.f}}); },
       kError,
       [&] {
         ASSERT_TRUE(Answered(TowerStart(3)));
         ASSERT_TRUE(Answered(TowerResult(3, {{2, true, 0.5f}, {3, false, 0.f}})));
         ASSERT_TRUE(Answered(TowerStart(4)));
       }},
      // Outfit growth is of a kind there is, and each step costs what its table names.
      {"a growth of kind 99", [&] { return Grow(99, 30101); }, kError},
      {"a star-up of an outfit whose table names no star", [&] { return Grow(kStar, 30201); }, kError},
      {"a stage-up of an outfit no table holds", [&] { return Grow(kStage, 30201); }, kError},
      {"a star-up the account cannot pay", [&] { return Grow(kStar, 30102); }, kShortOf},
      {"a stage-up past the outfit's last stage", [&] { return Grow(kStage, 30101); }, kShortOf},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.before) row.before();
    const auto before = Accounts();
    const auto got = row.ask();
    ASSERT_TRUE(got) << "no answer";
    EXPECT_TRUE(row.refused(got)) << "not refused";
    EXPECT_EQ(Accounts(), before) << "an account changed";
  }
}

// A random fishing win under way pays what its outcome names, once: the offer is withdrawn and the game ended.
TEST_F(RefusalsGamesLoopback, ARandomFishingWinPaysWhatItNamesOnce) {
  std::optional<l2c_random_fishing_result> outcome;
  std::vector<int> pushed;
  net->RegisterEventHandler(LOGIC_MSG_L2C_RANDOM_FISHING_RESULT, NetworkManager::Handler([&](TcpClientEventArgs a) {
                              outcome.emplace();
                              outcome->ParseFromString(a.msg);
                            }));
  net->RegisterEventHandler(LOGIC_MSG_L2C_RANDOM_STAGE_UPD,
                            NetworkManager::Handler([&](TcpClientEventArgs a) { pushed.push_back(a.msgId); }));
  auto gold = [&] { return std::stoll(Player()["initialize"]["money"].get<std::string>()); };
  const int64_t before = gold();
  ASSERT_TRUE(Answered(Cast(2, 2, kFishingOffer)));
  ASSERT_TRUE(Answered(Catch(2)));
  const int64_t caught = gold();
  c2l_random_fishing_result won;
  won.mutable_random_info()->set_stage_id(2);
  won.mutable_random_info()->set_create_time(kFishingOffer);
  won.set_result(true);
  net->SendPkt(LOGIC_MSG_C2L_RANDOM_FISHING_RESULT, won);
  ASSERT_TRUE(Pump([&] { return outcome.has_value(); })) << "the outcome pushed back";
  EXPECT_TRUE(outcome->result());
  ASSERT_EQ(outcome->rewards_size(), 1);
  EXPECT_EQ(outcome->rewards(0).etype(), GAME_ELE_T_COIN);
  EXPECT_EQ(outcome->rewards(0).ncount(), 100);
  EXPECT_EQ(gold(), caught + 100) << "what it names is paid";
  EXPECT_GT(caught, before);
  EXPECT_EQ(pushed, std::vector<int>{LOGIC_MSG_L2C_RANDOM_STAGE_UPD}) << "the offer withdrawn";
  const json player = Player();
  for (const json& offer : player["randomStages"]) EXPECT_NE(offer.value("id", 0), 2);
  // The game is over: the same win again is refused and pays nothing.
  const auto accounts = Accounts();
  EXPECT_TRUE(kError(RandomOutcome(2, kFishingOffer, true)));
  EXPECT_EQ(Accounts(), accounts);
}

// A speech's score is held to its row's maximum (speech 3: max_700), however far the gauge runs past it.
TEST_F(RefusalsGamesLoopback, ASpeechScoresNoMoreThanItsMaximum) {
  const auto got = Speech(3, {1, 201, 1});
  l2c_speech_result result;
  ASSERT_TRUE(Answered(got) && result.ParseFromString(got->msg));
  EXPECT_EQ(result.score(), 700);
  EXPECT_EQ(Player()["speeches"]["3"]["best"], 700);
}

// Beside the refused: one start pays one catch; a result keeps what it leaves out and never raises health.
TEST_F(RefusalsGamesLoopback, TheRunKeepsACharacterLeftOutAndHealthOnlyFalls) {
  const int64_t gold = std::stoll(Player()["initialize"]["money"].get<std::string>());
  ASSERT_TRUE(Answered(Cast(1)));
  ASSERT_TRUE(Answered(Catch(1)));
  EXPECT_EQ(std::stoll(Player()["initialize"]["money"].get<std::string>()), gold + 50);

  ASSERT_TRUE(Answered(TowerStart(3)));
  ASSERT_TRUE(Answered(TowerResult(3, {{2, true, 0.4f}})));
  ASSERT_TRUE(Answered(TowerStart(4)));
  ASSERT_TRUE(Answered(TowerResult(4, {{2, true, 0.9f}})));
  l2c_multi_tower_init run;
  const auto got = Send(LOGIC_MSG_C2L_MULTI_TOWER_INIT, c2l_multi_tower_init(), LOGIC_MSG_L2C_MULTI_TOWER_INIT);
  ASSERT_TRUE(Answered(got) && run.ParseFromString(got->msg));
  ASSERT_EQ(run.role_info_size(), 2);
  EXPECT_EQ(run.role_info(0).role_id(), 2);
  EXPECT_FLOAT_EQ(run.role_info(0).hp(), 0.4f) << "a higher share keeps the run's";
  EXPECT_EQ(run.role_info(1).role_id(), 3);
  EXPECT_TRUE(run.role_info(1).is_alive()) << "left out of both results";
  EXPECT_FLOAT_EQ(run.role_info(1).hp(), 1.f);
}

}  // namespace
}  // namespace varel::standin::games_refusals
