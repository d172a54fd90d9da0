#pragma once
// Parsers of the config cells that hold several values: groups joined by "|", the parts of a group by "_".
// Strict parsers fail the whole cell on a part that is not a number; lenient ones read it as 0.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ordered_map.h"
#include "proto/logic_fwd.h"

namespace varel::game {

// A part that must be a number is not one.
class FormatException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A cell whose shape is wrong: a map group without a value, a repeated map key.
class ArgumentException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// More parts than the target has components.
class IndexOutOfRangeException : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

namespace Utils {

// Number reading shared by the parsers: an optional sign and surrounding blanks; floats in plain decimal
// notation with "." as the decimal point (an exponent is accepted too).
std::optional<int32_t> TryParseInt(std::string_view text);
std::optional<int64_t> TryParseInt64(std::string_view text);
std::optional<float> TryParseFloat(std::string_view text);
// Strict forms: throw FormatException.
int32_t ParseInt(std::string_view text);
float ParseFloat(std::string_view text);

std::vector<int32_t> ParseEncodedIntArray(const std::string& encodedString, char separator = '|');
std::vector<float> ParseEncodedFloatArray(const std::string& encodedString, char separator = '|');

// Empty groups are skipped, and empty parts inside a group.
std::vector<std::vector<std::string>> ParseEncodedStringArrayArray(const std::string& encodedString,
                                                                   char separator_1 = '|', char separator_2 = '_');
std::vector<std::vector<int32_t>> ParseEncodedIntArrayArray(const std::string& encodedString, char separator_1 = '|',
                                                            char separator_2 = '_');
std::vector<std::vector<float>> ParseEncodedfloatArrayArray(const std::string& encodedString, char separator_1 = '|',
                                                            char separator_2 = '_');
// Lenient: every group gives a list (an empty group an empty one), every part a number.
std::vector<std::vector<int32_t>> ParseEncodedIntArrayArrayWithDefault(const std::string& encodedString,
                                                                       char separator_1 = '|',
                                                                       char separator_2 = '_');

// Each group is key then value; later parts are ignored. Maps keep the order of the cell.
engine::OrderedMap<int32_t, int32_t> ParseEncodedIntIntDic(const std::string& encodedString, char separator_1 = '|',
                                                           char separator_2 = '_');
engine::OrderedMap<int32_t, float> ParseEncodedIntFloatDic(const std::string& encodedString, char separator_1 = '|',
                                                           char separator_2 = '_');
engine::OrderedMap<float, int32_t> ParseEncodedFloatIntDic(const std::string& encodedString, char separator_1 = '|',
                                                           char separator_2 = '_');
engine::OrderedMap<float, float> ParseEncodedFloatFloatDic(const std::string& encodedString, char separator_1 = '|',
                                                           char separator_2 = '_');
// Key and value at the given positions of each group; a group too short for them is logged with the cell and
// ends the parse, keeping the pairs read before it.
engine::OrderedMap<int32_t, int32_t> ParseEncodedCustomIndexIntIntDic(const std::string& encodedString, int keyIndex,
                                                                      int valueIndex, char separator_1 = '|',
                                                                      char separator_2 = '_');

// Lenient; fewer than two parts give (0, 0).
engine::Vector2 ParseEncodedVec2(const std::string& encodedString, char separator = '_');
// Lenient; missing components are 0, a blank separator gives (0, 0, 0), more than three parts throw.
engine::Vector3 ParseEncodedVec3(const std::string& encodedString, char separator = '|');

// Type, id, amount (lenient). An empty cell gives no entry; a short cell or type 0 an all-zero entry.
std::optional<PTGameElement> ParseEncodedPTGameElement(const std::string& encodedString, char separator_2 = '_');
// Short groups, empty groups and type 0 are left out.
std::vector<PTGameElement> ParseEncodedPTGameElementArray(const std::string& encodedString, char separator_1 = '|',
                                                          char separator_2 = '_');

// The element's name from the text table followed by "X" and the amount ("RoseX3"); a missing row gives an
// empty name.
std::string ConvertPTGameElementToString(const PTGameElement& pTGameElement);

}  // namespace Utils
}  // namespace varel::game
