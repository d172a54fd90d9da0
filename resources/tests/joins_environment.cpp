// The libraries below the top fill each other's joins as the client does: core reads the tables and loads
// its assets (the audio manager's clips) through this library.
#include <gtest/gtest.h>

#include "config/config_joins.h"
#include "resources/resources_joins.h"

namespace {

class LowerJoins : public ::testing::Environment {
  void SetUp() override {
    varel::game::WireConfigJoins();
    varel::game::WireResourcesJoins();
  }
};

[[maybe_unused]] ::testing::Environment* const kResourcesTestJoins =
    ::testing::AddGlobalTestEnvironment(new LowerJoins);

}  // namespace
