// A chapter's star boxes and the timed vitality on the stand-in: a box opens once, when the chapter's stars
// reach it, and pays its reward group; the period's vitality is collected once.
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

namespace varel::standin {
namespace {

class ChapterBoxesLoopback : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    // Chapter 1's normal stages 101 and 103 passed with three stars each: six of the chapter's stars, enough
    // for box 1 (3) and short of box 2 (9).
    ASSERT_TRUE(AddAccount("ada", R"({"initialize": {"money": "100", "freeDiamond": 0, "vitality": 50},
      "stages": {"101": {"stageId": 101, "state": "STAGE_STATE_FINISH", "combateResult": {"stars": [1, 2, 3]}},
                 "103": {"stageId": 103, "state": "STAGE_STATE_FINISH", "combateResult": {"stars": [1, 2, 3]}}}})"));
    ASSERT_TRUE(LogInWithoutServices("ada")) << "logged on";
  }
  // The reply `replyId` to `request` sent as `id`; nullopt when refused.
  std::optional<l2c_star_treasure> Open(int chapter, int difficulty, const std::vector<int>& boxes) {
    c2l_star_treasure ask;
    ask.set_chapter(chapter);
    ask.set_diffcultly(difficulty);
    for (int box : boxes) ask.add_treasure_num(box);
    return Ask<l2c_star_treasure>(LOGIC_MSG_C2L_STORY_STAR_TREASURE, ask, LOGIC_MSG_L2C_STORY_STAR_TREASURE);
  }
  nlohmann::json Player() { return nlohmann::json::parse(standIn->accounts.Find("ada")->player); }

};

TEST_F(ChapterBoxesLoopback, ABoxOpensOnceWhenTheChaptersStarsReachItAndPaysItsGroup) {
  const std::string before = standIn->accounts.Find("ada")->player;
  EXPECT_FALSE(Open(1, 1, {2})) << "box 2 needs 9 stars";
  EXPECT_FALSE(Open(1, 1, {1, 2})) << "one box short refuses the claim whole";
  EXPECT_FALSE(Open(1, 1, {4})) << "the chapter has three boxes";
  EXPECT_FALSE(Open(1, 2, {1})) << "the hard chapter's box 1 needs 3 of its own stars";
  EXPECT_FALSE(Open(1, 1, {})) << "no box asked for";
  EXPECT_EQ(standIn->accounts.Find("ada")->player, before) << "nothing paid";

  auto opened = Open(1, 1, {1});
  ASSERT_TRUE(opened);
  EXPECT_EQ(std::vector<int>(opened->treasure_id().begin(), opened->treasure_id().end()), std::vector<int>{1});
  ASSERT_EQ(opened->eles_size(), 1) << "box 1's group: 20 diamonds";
  EXPECT_EQ(opened->eles(0).ncount(), 20);
  EXPECT_EQ(Player()["initialize"]["freeDiamond"], 20);
  EXPECT_EQ(Player()["starTreasures"]["1_1"], nlohmann::json::array({1}));
  EXPECT_FALSE(Open(1, 1, {1})) << "opened before";
  EXPECT_EQ(Player()["initialize"]["freeDiamond"], 20);

  // The chapter's record lists it opened.
  auto chapters = Ask<l2c_chapter_init>(LOGIC_MSG_C2L_CHAPTER_INIT, c2l_chapter_init(), LOGIC_MSG_L2C_CHAPTER_INIT);
  ASSERT_TRUE(chapters);
  bool listed = false;
  for (const auto& c : chapters->chapter_info())
    if (c.chapter() == 1 && c.diffcultly() == 1) {
      listed = true;
      EXPECT_EQ(c.cur_stage_stars(), 6);
      EXPECT_EQ(std::vector<int>(c.cur_stage_treasures().begin(), c.cur_stage_treasures().end()), std::vector<int>{1});
    }
  EXPECT_TRUE(listed);
}

TEST_F(ChapterBoxesLoopback, TheOpenPeriodsVitalityIsCollectedOnce) {
  // The periods are hours of the server's day: outside them (before 05:00) nothing is collectable.
  auto state = Ask<l2c_ontime_vit_init>(LOGIC_MSG_C2L_ONTIME_VIT_INIT, c2l_ontime_vit_init(), LOGIC_MSG_L2C_ONTIME_VIT_INIT);
  ASSERT_TRUE(state);
  const bool open = state->type() != ONTIME_VIT_TYPE_END;
  EXPECT_EQ(state->vit_num(), open ? 30 : 0);
  auto collect = [&] {
    return Ask<l2c_ontime_vit_recv>(LOGIC_MSG_C2L_ONTIME_VIT_RECV, c2l_ontime_vit_recv(), LOGIC_MSG_L2C_ONTIME_VIT_RECV);
  };
  auto first = collect();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->success_flag(), open ? 1 : 0);
  EXPECT_EQ(Player()["initialize"]["vitality"], open ? 80 : 50);
  auto second = collect();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->success_flag(), 0) << "collected before, or no period open";
  EXPECT_EQ(Player()["initialize"]["vitality"], open ? 80 : 50);
  state = Ask<l2c_ontime_vit_init>(LOGIC_MSG_C2L_ONTIME_VIT_INIT, c2l_ontime_vit_init(), LOGIC_MSG_L2C_ONTIME_VIT_INIT);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->vit_num(), 0);
}

}  // namespace
}  // namespace varel::standin
