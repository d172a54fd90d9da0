#pragma once
// The tests' name for the scoped join replacement, which lives among the tools so that the benchmarks, which
// may not include tests/, share it.
#include "tools/replace_join.h"
