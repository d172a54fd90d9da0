#pragma once
// Every harness under the name of its corpus folder (tests/fuzz/corpus/<name>/) and of its fuzzer.
#include "tests/fuzz/graphs_harness.h"
#include "tests/fuzz/harness.h"

namespace varel::fuzz {

struct Reader {
  const char* name;
  Harness run;
};

inline constexpr Reader kReaders[] = {
    {"frames", FuzzFrames},       {"config", FuzzConfigTable},          {"cells", FuzzCells},
    {"template", FuzzTemplate},   {"scene", FuzzScene},                 {"bundle", FuzzBundle},
    {"prefs", FuzzPrefs},         {"reslist", FuzzResList},             {"account-data", FuzzAccountData},
    {"story-graph", FuzzStoryGraph}, {"skill-graph", FuzzSkillGraph}, {"standin-answers", FuzzStandinAnswers},
};

}  // namespace varel::fuzz
