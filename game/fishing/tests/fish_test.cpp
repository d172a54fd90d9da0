// Size classes from the bands of a fish row, and the client's fish and length draws.
#include <set>

#include <nlohmann/json.hpp>

#include "config/tables/fishing_tables.h"
#include "game/fishing/fish.h"
#include "game/fishing/reel_rotate.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

class FishTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    FishDB::Create();
    FishDB::gi()->Init(json{{"Fish",
                             {{{"Id", 1}, {"Size", "1_0_10|2_11_20|3_21_30|4_31_99"}, {"Quality", 1}},
                              {{"Id", 2}, {"Size", "1_0_20|2_15_30|1_5|x_40_50"}, {"Quality", 2}},
                              {{"Id", 3}, {"Size", ""}, {"Quality", 3}}}}});
  }
};

TEST_F(FishTest, TheLastBandHoldingTheLengthGivesTheClass) {
  struct Case {
    int fish, length, size;
  };
  const Case cases[] = {
      {1, 10, 1}, {1, 11, 2}, {1, 31, 4}, {1, 100, 0},
      {2, 18, 2},  // overlapping bands: the later wins
      {2, 45, 0},  // an unreadable class counts as 0
      {3, 5, 0},   // no bands
      {9, 5, 0},   // no row
  };
  for (const auto& c : cases)
    EXPECT_EQ(Fish::GetSizeBaseOnLength(c.fish, c.length), c.size) << c.fish << " at " << c.length;
  EXPECT_EQ(Fish::SizeName(4), "XL");
  EXPECT_EQ(Fish::SizeName(0), "0");
}

TEST_F(FishTest, ALengthIsDrawnInsideItsClassBand) {
  auto row = FishDB::gi()->GetDataById(1);
  for (int i = 0; i < 20; ++i) {
    const int length = randomALength(2, *row);
    EXPECT_GE(length, 11);
    EXPECT_LE(length, 20);
  }
  EXPECT_EQ(randomALength(7, *row), 0);
  EXPECT_EQ(randomALength(1, *FishDB::gi()->GetDataById(3)), 0);
}

TEST_F(FishTest, TheFishDrawFollowsWeightsBaitAndCompanion) {
  FishingSpaceDB::Create();
  FishingSpaceDB::gi()->Init(json{{"FishingSpace",
                                   {{{"Id", 1}, {"FishWeight", "1_1000000|2_0"}},
                                    {{"Id", 2}, {"FishWeight", "1_0|2_1"}},
                                    {{"Id", 3}, {"FishWeight", ""}}}}});
  FishingBaitDB::Create();
  FishingBaitDB::gi()->Init(json{{"FishingBait", {{{"Id", 1}, {"Config", "2_1000000"}}}}});
  FishAccessoryDB::Create();
  FishAccessoryDB::gi()->Init(json{{"FishAccessory", {{{"Id", 1}, {"Type", 2}, {"Parm1", "2_2000000"}},
                                                      {{"Id", 2}, {"Type", 1}, {"Parm1", "2_2000000"}}}}});
  // A weight far beyond the other's and the total's draw wins every time.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(RandomAFish(1, 0, 0), 1);
  EXPECT_EQ(RandomAFish(3, 0, 0), 0);
  EXPECT_EQ(RandomAFish(9, 0, 0), 0);
  // Space 2 with weights 0 and 1: only a multiplier makes fish 2 certain.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(RandomAFish(2, 1, 0), 2);  // bait: 1 × 1000000
    EXPECT_EQ(RandomAFish(2, 0, 1), 2);  // the companion raises quality 2
  }
  std::set<int> drawn;
  for (int i = 0; i < 200; ++i) drawn.insert(RandomAFish(2, 0, 2));  // a companion of another kind: no rise
  EXPECT_EQ(drawn.size(), 2u);
}

TEST_F(FishTest, TheReelTurnsOnItsFirstFrameAndForASecondAfterEachTap) {
  auto* go = engine::GameObject::Create("reel");
  auto* reel = go->AddComponent<ReelRotate>();
  reel->rotateTarget = engine::Ref<engine::Transform>(go->transform());
  auto angle = [&] { return go->transform()->localRotation().eulerAngles().z; };
  driver.Step(5);  // 0.1 s a frame: only the first turns
  EXPECT_NEAR(angle(), 1, 0.01);
  reel->OnReelClick();
  driver.Step(20);
  EXPECT_NEAR(angle(), 1 + 10 * 1.1f, 1.01);  // a second of spin, give or take a frame
}

}  // namespace
}  // namespace varel::game
