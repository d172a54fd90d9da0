#include "core/utils/logic_expr.h"

#include <unordered_map>
#include <vector>

namespace varel::game::Utils {

namespace {
bool IsOperator(char c) { return c == '&' || c == '|'; }
bool IsSyntax(char c) { return IsOperator(c) || c == '(' || c == ')'; }
}  // namespace

bool CalculateLogicString(const std::string& cfgExpress, const LogicChecker& checker) {
  if (cfgExpress.empty()) return true;
  return CalExpress(Convert2Expression(cfgExpress, checker));
}

// Terms are rewritten as whole tokens, so a term never hits the characters of a longer one ("1_1" inside
// "1_10").
std::string Convert2Expression(const std::string& cfgExpress, const LogicChecker& checker) {
  std::unordered_map<std::string, bool> answers;
  std::string out;
  size_t i = 0;
  while (i < cfgExpress.size()) {
    if (IsSyntax(cfgExpress[i])) {
      out += cfgExpress[i++];
      continue;
    }
    size_t end = i;
    while (end < cfgExpress.size() && !IsSyntax(cfgExpress[end])) ++end;
    std::string term = cfgExpress.substr(i, end - i);
    bool answer = checker(term);
    out += answers.try_emplace(term, answer).first->second ? 'T' : 'F';
    i = end;
  }
  return out;
}

bool CalExpress(const std::string& express) {
  std::string text = express;
  for (;;) {
    size_t open = text.rfind('(');
    if (open == std::string::npos) return CalNoBracketsExpree(text);
    size_t close = text.find(')', open);
    if (close == std::string::npos)
      throw LogicExpressionError("the bracket at " + std::to_string(open) + " of '" + express + "' is not closed");
    bool inner = CalNoBracketsExpree(text.substr(open + 1, close - open - 1));
    text.replace(open, close - open + 1, inner ? "T" : "F");
  }
}

bool CalNoBracketsExpree(const std::string& express) {
  std::vector<std::string> pieces(1);
  std::vector<char> operators;
  for (char c : express) {
    if (IsOperator(c)) {
      operators.push_back(c);
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  bool value = pieces[0] == "T";
  for (size_t i = 0; i < operators.size(); ++i) {
    bool p = pieces[i + 1] == "T";
    value = operators[i] == '&' ? (p && value) : (p || value);
  }
  return value;
}

}  // namespace varel::game::Utils
