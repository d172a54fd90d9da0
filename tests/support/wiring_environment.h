#pragma once
// A test executable without the top wires the libraries below what it tests, as the client's wiring step
// does, before its tests: `WiredBefore<&WireConfigJoins, &WireResourcesJoins>()` from a namespace-scope
// initialiser of the executable's one environment file.
#include <gtest/gtest.h>

namespace varel::testing {

template <void (*... Wire)()>
class WiringEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { (Wire(), ...); }
};

template <void (*... Wire)()>
::testing::Environment* WiredBefore() {
  return ::testing::AddGlobalTestEnvironment(new WiringEnvironment<Wire...>);
}

}  // namespace varel::testing
