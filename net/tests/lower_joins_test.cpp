// The libraries below the top answer core's joins among themselves: the client's wiring of config,
// resources and the network leaves none of them for the top, whatever the top does.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/base/join.h"

namespace varel::game {
namespace {

TEST(LowerJoinsTest, TheLowerLibrariesFillEveryJoinCoreDeclaresForThem) {
  const std::set<std::string> answered{
      "CoreJoins::tableText",   "CoreJoins::itemNameId", "CoreJoins::resourceNameId",
      "CoreJoins::rewardGroup", "CoreJoins::reward",     "CoreJoins::assetsAvailable",
      "CoreJoins::loadAsset",   "CoreJoins::decipher",   "CoreJoins::networkTimeScale"};
  size_t seen = 0;
  for (const engine::JoinBase* join : engine::joins::All()) {
    if (!answered.count(join->name())) continue;
    ++seen;
    EXPECT_TRUE(join->filled()) << join->name();
  }
  EXPECT_EQ(seen, answered.size()) << "every one of them is declared";
}

}  // namespace
}  // namespace varel::game
