// Core's text and reward helpers read the config tables through joins the config library fills; the tests
// load tables and read them through core, so the tables are wired first, as the client wires them.
#include <gtest/gtest.h>

#include "config/config_joins.h"

namespace {

class ConfigJoins : public ::testing::Environment {
  void SetUp() override { varel::game::WireConfigJoins(); }
};

[[maybe_unused]] ::testing::Environment* const kCoreTestJoins = ::testing::AddGlobalTestEnvironment(new ConfigJoins);

}  // namespace
