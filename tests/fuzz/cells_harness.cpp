// The config cells' parsers. Strict ones refuse with FormatException, shape errors with ArgumentException,
// too many components with IndexOutOfRangeException; nothing else may escape.
#include <cmath>
#include <string>

#include "core/utils/cells.h"
#include "proto/logic.pb.h"
#include "tests/fuzz/harness.h"

namespace varel::fuzz {
namespace {

constexpr const char* kReader = "cells";
using namespace game::Utils;

// A strict integer read back from its decimal form is the same number.
void CheckInt(std::string_view text) {
  auto value = TryParseInt(text);
  if (!value) return;
  Check(TryParseInt(std::to_string(*value)) == value, kReader, "an integer does not read back");
}

void Run(unsigned pick, const std::string& cell, int keyIndex, int valueIndex) {
  switch (pick % 18) {
    case 0: CheckInt(cell); (void)TryParseInt64(cell); break;
    case 1: (void)TryParseFloat(cell); break;
    case 2: (void)ParseInt(cell); break;
    case 3: (void)ParseFloat(cell); break;
    case 4: (void)ParseEncodedIntArray(cell); break;
    case 5: (void)ParseEncodedFloatArray(cell); break;
    case 6: (void)ParseEncodedStringArrayArray(cell); break;
    case 7: (void)ParseEncodedIntArrayArray(cell); break;
    case 8: (void)ParseEncodedfloatArrayArray(cell); break;
    case 9: (void)ParseEncodedIntArrayArrayWithDefault(cell); break;
    case 10: (void)ParseEncodedIntIntDic(cell); break;
    case 11: (void)ParseEncodedIntFloatDic(cell); break;
    case 12: (void)ParseEncodedFloatIntDic(cell); break;
    case 13: (void)ParseEncodedFloatFloatDic(cell); break;
    case 14: (void)ParseEncodedCustomIndexIntIntDic(cell, keyIndex, valueIndex); break;
    case 15: (void)ParseEncodedVec2(cell); (void)ParseEncodedVec3(cell); break;
    case 16:
      if (auto element = ParseEncodedPTGameElement(cell)) (void)ConvertPTGameElementToString(*element);
      break;
    case 17:
      for (const auto& element : ParseEncodedPTGameElementArray(cell)) (void)ConvertPTGameElementToString(element);
      break;
  }
}

}  // namespace

int FuzzCells(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Positions as a table column names them: small, and now and then out of any group.
  const int keyIndex = static_cast<int8_t>(data[1]) % 8;
  const int valueIndex = static_cast<int8_t>(data[1] >> 4) % 8;
  const std::string cell(reinterpret_cast<const char*>(data) + 2, size - 2);
  try {
    Run(data[0], cell, keyIndex, valueIndex);
  } catch (const game::FormatException& e) {
    CheckRefusal(kReader, e.what());
  } catch (const game::ArgumentException& e) {
    CheckRefusal(kReader, e.what());
  } catch (const game::IndexOutOfRangeException& e) {
    CheckRefusal(kReader, e.what());
  }
  return 0;
}

}  // namespace varel::fuzz
