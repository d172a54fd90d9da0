#pragma once
// Conditions written as terms joined by "&" (and), "|" (or) and round brackets, folded strictly from left
// to right (no precedence). A caller-supplied checker tells whether each term holds.
#include <functional>
#include <stdexcept>
#include <string>

namespace varel::game {

// An opening bracket without a closing one after it.
class LogicExpressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace Utils {

using LogicChecker = std::function<bool(const std::string& term)>;

// True for an empty expression (the checker is not called).
bool CalculateLogicString(const std::string& cfgExpress, const LogicChecker& checker);
// Every term (a run of characters between operators and brackets, blanks included) replaced by "T" or "F".
// The checker is asked once per occurrence; the first answer for a term stands for all its occurrences.
std::string Convert2Expression(const std::string& cfgExpress, const LogicChecker& checker);
// Truth of a rewritten text: the innermost, right-most bracket folds first.
bool CalExpress(const std::string& express);
// Truth of a rewritten text without brackets; a piece is true only when it is exactly "T".
bool CalNoBracketsExpree(const std::string& express);

}  // namespace Utils
}  // namespace varel::game
