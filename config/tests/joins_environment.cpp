// The tables' readers in core (texts, rewards) reach the tables through the joins this library fills, as
// the client fills them.
#include <gtest/gtest.h>

#include "config/config_joins.h"

namespace {

class ConfigJoins : public ::testing::Environment {
  void SetUp() override { varel::game::WireConfigJoins(); }
};

[[maybe_unused]] ::testing::Environment* const kConfigTestJoins = ::testing::AddGlobalTestEnvironment(new ConfigJoins);

}  // namespace
