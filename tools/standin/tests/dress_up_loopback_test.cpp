// The dress-up challenge's answer on the stand-in: the outfit named scored against the challenge's row, its
// reward paid into the account, and a challenge or piece it may not name refused. Then the speech after it:
// the steps reported scored as the gauge runs with the challenge's rank, its drops paid on a pass.
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

namespace varel::standin {
namespace {

using game::NetworkManager;
using game::TcpClientEventArgs;

class DressUpLoopback : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    // Owns 31101 (tag 3 at 12), 31102 (3 at 8, 5 at 4) and 31103 (5 at 6, 7 at 3); challenge 1 wants tag 3 up
    // to 20 and tag 5 up to 10, and takes off tag 7 up to 5.
    ASSERT_TRUE(AddAccount("ada", R"({"initialize": {"money": "100"},
      "equipments": [{"id": 31101, "count": 1}, {"id": 31102, "count": 1}, {"id": 31103, "count": 1}]})"));
    ASSERT_TRUE(LogInWithoutServices("ada")) << "logged on";
  }
  // The answer to handing in `pieces` for `challenge`; nullopt when refused.
  std::optional<l2c_send_minigame_cloth_success> HandIn(int challenge, const std::vector<int>& pieces) {
    c2l_minigame_cloth_star ask;
    ask.set_id(challenge);
    for (int piece : pieces) ask.add_cloth_id(piece);
    std::optional<TcpClientEventArgs> got;
    net->SendPktWithCallback(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR, ask, LOGIC_MSG_L2C_MINIGAME_CLOTHCHANGING_SUCCESS,
                             NetworkManager::Handler([&](TcpClientEventArgs a) { got = a; }));
    Pump([&] { return got.has_value(); });
    if (!got || got->hasErrors) return std::nullopt;
    l2c_send_minigame_cloth_success answer;
    EXPECT_TRUE(answer.ParseFromString(got->msg));
    return answer;
  }
  // The answer to the report of speech `speech`; nullopt when refused.
  std::optional<l2c_speech_result> Report(int speech, const std::vector<int>& steps, const std::vector<int>& pieces) {
    c2l_speech_result ask;
    ask.set_speech_id(speech);
    for (int step : steps) ask.add_options(step);
    for (int piece : pieces) ask.add_cloth_ids(piece);
    std::optional<TcpClientEventArgs> got;
    net->SendPktWithCallback(LOGIC_MSG_C2L_SPEECH_RESULT, ask, LOGIC_MSG_L2C_SPEECH_RESULT,
                             NetworkManager::Handler([&](TcpClientEventArgs a) { got = a; }));
    Pump([&] { return got.has_value(); });
    if (!got || got->hasErrors) return std::nullopt;
    l2c_speech_result answer;
    EXPECT_TRUE(answer.ParseFromString(got->msg));
    return answer;
  }
  nlohmann::json Player() { return nlohmann::json::parse(standIn->accounts.Find("ada")->player); }

};

TEST_F(DressUpLoopback, TheOutfitNamedIsScoredAndTheRewardPaid) {
  const struct {
    std::vector<int> pieces;
    unsigned score;
  } cases[] = {
      {{31101, 31102}, 80},   // tag 3 at 20 of 20, tag 5 at 4 of 10
      {{31101}, 40},          // tag 3 at 12
      {{31102, 31103}, 50},   // 8 + 10 - 3 of 30
      {{31103}, 10},          // 6 - 3
      {{31101, 31101}, 67},   // a piece named twice counts twice, up to what is wanted: 20 of 30, rounded
      {{31107}, 0},           // a lent piece (7 at 6, 4 at 2): the unwanted tag takes off below 0, kept at 0
  };
  int64_t gold = 100;
  for (const auto& c : cases) {
    auto answer = HandIn(1, c.pieces);
    ASSERT_TRUE(answer) << c.pieces.size();
    EXPECT_EQ(answer->star(), c.score) << c.pieces.size();
    // The challenge's reward, each time it is handed in with a score; an outfit that scores nothing earns
    // nothing.
    if (c.score == 0) {
      EXPECT_EQ(answer->rewards_size(), 0);
      EXPECT_EQ(Player()["initialize"]["money"], std::to_string(gold));
      continue;
    }
    ASSERT_EQ(answer->rewards_size(), 2);
    EXPECT_EQ(answer->rewards(0).etype(), GAME_ELE_T_COIN);
    EXPECT_EQ(answer->rewards(0).ncount(), 80);
    EXPECT_EQ(answer->rewards(1).nid(), 10001);
    EXPECT_EQ(answer->rewards(1).ncount(), 2);
    gold += 80;
    EXPECT_EQ(Player()["initialize"]["money"], std::to_string(gold));
  }
}

TEST_F(DressUpLoopback, AChallengeOrPieceItMayNotNameIsRefused) {
  const std::string before = standIn->accounts.Find("ada")->player;
  EXPECT_FALSE(HandIn(9, {31101})) << "no such challenge";
  EXPECT_FALSE(HandIn(1, {31104})) << "a piece the account does not hold, nor lent by the challenge";
  EXPECT_FALSE(HandIn(1, {999999})) << "no such piece";
  EXPECT_EQ(standIn->accounts.Find("ada")->player, before) << "nothing paid";
  const auto bare = HandIn(1, {});
  ASSERT_TRUE(bare) << "nothing worn is scored, not refused";
  EXPECT_EQ(bare->star(), 0u);
  EXPECT_EQ(bare->rewards_size(), 0) << "and earns nothing";
}

TEST_F(DressUpLoopback, TheSpeechIsScoredFromItsStepsWithTheChallengesRankAndPaysItsDropsOnAPass) {
  ASSERT_TRUE(HandIn(1, {31101, 31102})) << "rank 80: a standard score of 1265, the gauge starting at 633";
  const struct {
    std::vector<int> steps;
    int score;
    std::vector<int> gold;  // the drops paid
  } cases[] = {
      // A success (combo 1), the failing answer's step mark, a normal: above the success score of 400, the
      // first pass's 200 and the every-pass 100.
      {{1, 203, 2}, 569, {200, 100}},
      {{3, 203, 3}, 0, {}},  // three failures: the gauge stops at 0, no pass, nothing paid
      // The best answer's mark counts as a success: combos 1 to 3 run the gauge to 1101, the score held to
      // the row's maximum of 700.
      {{1, 201, 1}, 700, {100}},
  };
  int64_t gold = 180;  // 100 and the challenge's 80
  for (const auto& c : cases) {
    auto answer = Report(3, c.steps, {31101, 31102});
    ASSERT_TRUE(answer) << c.score;
    EXPECT_EQ(answer->score(), c.score);
    std::vector<int> paid;
    for (const auto& e : answer->awards()) paid.push_back(e.ncount());
    EXPECT_EQ(paid, c.gold) << c.score;
    EXPECT_TRUE(answer->all_best_tag()) << "both tags the challenge wants are worn";
    EXPECT_FALSE(answer->have_worst_tag()) << "not its unwanted tag 7";
    for (int g : c.gold) gold += g;
    EXPECT_EQ(Player()["initialize"]["money"], std::to_string(gold));
  }
  const auto kept = Player()["speeches"]["3"];
  EXPECT_EQ(kept["best"], 700);
  EXPECT_EQ(kept["passed"], true);
  EXPECT_FALSE(Report(3, {1}, {})) << "speech 3's DailyLimit of 3 plays a day";
}

TEST_F(DressUpLoopback, ASpeechStepOrPieceItDoesNotKnowIsRefused) {
  const std::string before = standIn->accounts.Find("ada")->player;
  EXPECT_FALSE(Report(9, {1}, {})) << "no such speech";
  EXPECT_FALSE(Report(3, {1, 999}, {})) << "999 is neither an outcome nor a step of speech 3";
  EXPECT_FALSE(Report(3, {1}, {31104})) << "a piece the account does not hold, lent by no challenge it played";
  EXPECT_EQ(standIn->accounts.Find("ada")->player, before) << "nothing kept, nothing paid";
}

}  // namespace
}  // namespace varel::standin
