// The libraries below the top fill each other's joins as the client does: core reads the tables, loads its
// assets, deciphers config texts and hands the time scale to the client through them.
#include <gtest/gtest.h>

#include "config/config_joins.h"
#include "net/net_joins.h"
#include "resources/resources_joins.h"

namespace {

class LowerJoins : public ::testing::Environment {
  void SetUp() override {
    varel::game::WireConfigJoins();
    varel::game::WireResourcesJoins();
    varel::game::WireNetJoins();
  }
};

[[maybe_unused]] ::testing::Environment* const kNetTestJoins = ::testing::AddGlobalTestEnvironment(new LowerJoins);

}  // namespace
