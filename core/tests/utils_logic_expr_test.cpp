/*
 * Pins how strings of terms joined by & and | are evaluated. A callback answers for the terms, the
 * answers replace them as T or F, and the letters are then folded, bracketed parts before the
 * rest. Checker stands in for that callback and keeps the questions it was asked, so a test can
 * check the result, the rewritten string and the asking order separately.
 */
#include "core/utils/logic_expr.h"

#include <gmock/gmock.h>

#include <map>

namespace varel::game {
namespace {

using ::testing::ElementsAre;

// Answers from a table of terms (missing terms are false) and records every question.
struct Checker {
  std::map<std::string, bool> truth;
  std::vector<std::string> asked;
  // The returned function holds a pointer to this Checker, so the Checker must outlive it; the
  // tests keep theirs in a named local.
  Utils::LogicChecker Fn() {
    return [this](const std::string& term) {
      asked.push_back(term);
      auto it = truth.find(term);
      return it != truth.end() && it->second;
    };
  }
};

TEST(LogicExpression, EmptyIsTrueWithoutAsking) {
  Checker c;
  EXPECT_TRUE(Utils::CalculateLogicString("", c.Fn()));
  EXPECT_TRUE(c.asked.empty());
}

TEST(LogicExpression, FoldsLeftToRightWithInnermostBracketsFirst) {
  struct Case {
    const char* expression;
    std::map<std::string, bool> truth;
    bool expected;
  };
  // Nested example: in A&(B|(C&D)) with B and D false, C&D gives F, B|F gives F and A&F gives F.
  const Case cases[] = {
      {"A", {{"A", true}}, true},
      {"A", {{"A", false}}, false},
      {"A|B&C", {{"A", true}, {"B", false}, {"C", false}}, false},  // (A or B) and C: no precedence
      {"A&B|C", {{"A", true}, {"B", false}, {"C", true}}, true},
      {"(A|B)&C", {{"A", true}, {"B", true}, {"C", true}}, true},
      {"A&(B|(C&D))", {{"A", true}, {"B", true}, {"C", true}, {"D", true}}, true},
      {"A&(B|(C&D))", {{"A", true}, {"B", false}, {"C", true}, {"D", false}}, false},
      {"(A|B)&(C|D)", {{"A", false}, {"B", true}, {"C", false}, {"D", true}}, true},
      {"A)", {{"A", true}}, false},  // a stray closing bracket sticks to its piece
      {"()", {}, false},
      {"A|", {{"A", true}}, true},  // the empty piece is false
      {"A&", {{"A", true}}, false},
      {" A ", {{" A ", true}}, true},  // blanks belong to the term
      {"2_5&1_101_102", {{"2_5", true}, {"1_101_102", true}}, true},
  };
  for (const Case& c : cases) {
    Checker checker{c.truth, {}};
    EXPECT_EQ(Utils::CalculateLogicString(c.expression, checker.Fn()), c.expected) << c.expression;
  }
}

TEST(LogicExpression, RewritesEachTermToALetter) {
  Checker c{{{"A", true}, {"B", false}}, {}};
  EXPECT_EQ(Utils::Convert2Expression("A&B", c.Fn()), "T&F");
  EXPECT_FALSE(Utils::CalExpress("T&F"));
  EXPECT_TRUE(Utils::CalNoBracketsExpree("T&F|T"));
  // Folding from the left gives (T|F)&F, which is false; binding & tighter would give T|(F&F),
  // which is true.
  EXPECT_FALSE(Utils::CalNoBracketsExpree("T|F&F"));
  EXPECT_FALSE(Utils::CalNoBracketsExpree("t"));  // only the capital letter is true
}

TEST(LogicExpression, TermsAreReplacedAsWholeTokens) {
  // "1_1" must not rewrite the start of "1_10".
  Checker c{{{"1_1", true}, {"1_10", false}}, {}};
  EXPECT_EQ(Utils::Convert2Expression("1_1&1_10", c.Fn()), "T&F");
  EXPECT_THAT(c.asked, ElementsAre("1_1", "1_10"));
  EXPECT_FALSE(Utils::CalculateLogicString("1_1&1_10", c.Fn()));

  Checker d{{{"1_1", true}, {"1_10", true}}, {}};
  EXPECT_TRUE(Utils::CalculateLogicString("1_1&1_10", d.Fn()));
  // The longer term comes first here, so both orders of a term and its prefix are covered.
  Checker e{{{"1_10", false}, {"1_1", true}}, {}};
  EXPECT_EQ(Utils::Convert2Expression("(1_10|1_1)&1_1", e.Fn()), "(F|T)&T");
}

TEST(LogicExpression, ARepeatedTermKeepsItsFirstAnswer) {
  int calls = 0;
  auto flipping = [&](const std::string&) { return ++calls == 1; };  // true, then false
  // The second question is answered false, yet the first answer fills both places.
  EXPECT_EQ(Utils::Convert2Expression("A&A", flipping), "T&T");
  EXPECT_EQ(calls, 2);  // asked once per occurrence
  // Without the reset the next answers would be calls 3 and 4, both false.
  calls = 0;
  EXPECT_TRUE(Utils::CalculateLogicString("A&A", flipping));
}

TEST(LogicExpression, AnUnclosedBracketFails) {
  Checker c{{{"A", true}, {"B", true}}, {}};
  EXPECT_THROW(Utils::CalculateLogicString("(A", c.Fn()), LogicExpressionError);
  EXPECT_THROW(Utils::CalculateLogicString("A&(B", c.Fn()), LogicExpressionError);
  // A closed pair earlier in the string does not make up for the open one.
  EXPECT_THROW(Utils::CalExpress("(T)&(F"), LogicExpressionError);
}

}  // namespace
}  // namespace varel::game
