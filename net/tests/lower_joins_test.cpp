// The libraries below the top answer core's joins among themselves: the client's wiring of config,
// resources and the network leaves none of them for the top, whatever the top does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/join.h"

namespace varel::game {
namespace {

TEST(LowerJoinsTest, TheLowerLibrariesFillEveryJoinCoreDeclaresForThem) {
  const std::vector<std::string> answered{"TableSource::",      "AssetSource::", "Utils::Decipher",
                                          "TimerManager::NetworkTimeScaleSink"};
  size_t seen = 0;
  for (const engine::JoinBase* join : engine::joins::All()) {
    for (const std::string& prefix : answered) {
      if (join->name().rfind(prefix, 0) != 0) continue;
      ++seen;
      EXPECT_TRUE(join->filled()) << join->name();
    }
  }
  EXPECT_EQ(seen, 9u) << "the five table joins, the two of the asset source, the decipher and the time scale";
}

}  // namespace
}  // namespace varel::game
