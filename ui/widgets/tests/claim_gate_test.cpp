// One claim in flight per key: the gate closes on the send, opens on the answer, and an answer that comes
// after its owner has gone is still run.
#include "ui/widgets/claim_gate.h"

#include <gtest/gtest.h>

#include <optional>

namespace varel::game {
namespace {

TEST(ClaimGateTest, AClaimIsSentOnceUntilItsAnswerAndKeysAreApart) {
  ClaimGate gate;
  EXPECT_TRUE(gate.Enter("task:1"));
  EXPECT_FALSE(gate.Enter("task:1")) << "the second tap";
  EXPECT_TRUE(gate.Enter("task:2"));
  int answers = 0;
  auto answer = gate.Answered("task:1", [&](int got) { answers += got; });
  answer(3);
  EXPECT_EQ(answers, 3);
  EXPECT_FALSE(gate.Awaited("task:1"));
  EXPECT_TRUE(gate.Awaited("task:2"));
  EXPECT_TRUE(gate.Enter("task:1"));
  gate.Clear();
  EXPECT_TRUE(gate.Enter("task:2"));
}

TEST(ClaimGateTest, AnAnswerAfterTheOwnerHasGoneStillRuns) {
  bool ran = false;
  std::optional<ClaimGate> gate(std::in_place);
  gate->Enter("box:1");
  auto answer = gate->Answered("box:1", [&] { ran = true; });
  gate.reset();
  answer();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace varel::game
