#pragma once
// How the outfit screens write attribute values and read their texts.
#include <cstdint>
#include <string>

namespace varel::game {

namespace outfit_text {

// A percent attribute holds hundredths of a percent: 1250 -> "12.5%"; any other the integer.
std::string Plain(int value, bool isPercent);
// "+" and the plain form.
std::string Bonus(int value, bool isPercent);
// The value truncated toward zero (saturating) first; percent in shortest form.
std::string ChangeRow(float value, bool isPercent);
// As ChangeRow, percent with at most one decimal, rounded half away from zero: 1234 -> "12.3%".
std::string DetailedChangeRow(float value, bool isPercent);
// A listed attribute: percent as value / 100 in the general format, any other truncated: 1550 -> "15.5%".
std::string Stat(float value, bool isPercent);
// hundredths / 100 with at most one decimal, rounded half away from zero ("0.#"): 1255 -> "12.6".
std::string OneDecimalOfHundredths(int64_t hundredths);

// A text of the text table, empty when missing; an attribute's name and whether it holds hundredths of a percent.
std::string TextOf(int id);
std::string AttrName(int id);
bool AttrIsPercent(int id);

}  // namespace outfit_text

}  // namespace varel::game
