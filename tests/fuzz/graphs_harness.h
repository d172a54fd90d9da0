#pragma once
// The graph readers' harnesses, apart from the others: they need the feature libraries.
#include "tests/fuzz/harness.h"

namespace varel::fuzz {

// A story graph file through the resource loader, then walked.
int FuzzStoryGraph(const uint8_t* data, size_t size);
// The skill graph file through the resource loader, then a tree built per template.
int FuzzSkillGraph(const uint8_t* data, size_t size);

}  // namespace varel::fuzz
