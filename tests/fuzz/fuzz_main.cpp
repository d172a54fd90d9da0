// The libFuzzer entry of one harness, named by VAREL_FUZZ_HARNESS at compile time.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/graphs_harness.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return varel::fuzz::VAREL_FUZZ_HARNESS(data, size);
}
