#pragma once
// What the program's registries held when main began, before the engine started or the wiring ran: a
// program whose static set-up registers nothing reads zero in each (tests/support/wired_main.cpp records it).
#include <cstddef>
#include <string>
#include <vector>

namespace varel::testing {

struct StaticSetup {
  int phaseHandlers = -1;    // the engine loop's phase and fixed-step handlers
  int resourceKinds = -1;    // the resource loaders
  int resetHandlers = -1;    // the engine loop's reset handlers
  int singletonTypes = -1;   // the singleton types that made an instance
  std::size_t skillNodeMakers = 0;
  int types = -1;            // the reflection registry's classes
  int enums = -1;            // and its enumerations
  std::vector<std::string> joinsDeclaredIn;  // the file of each join that exists already
};

const StaticSetup& StaticSetupAtMain();

}  // namespace varel::testing
