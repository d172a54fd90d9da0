// One request in flight per key: the gate closes on the send, opens on the answer or a new session, an
// answer opens only its own entry, and an answer that comes after its owner has gone is still run.
#include "ui/widgets/claim_gate.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/messenger.h"
#include "core/notif.h"
#include "tests/support/engine_fixture.h"

namespace varel::game {
namespace {

// The bus the gate listens on lives on an engine object.
class ClaimGateTest : public varel::testing::EngineTest {};

TEST_F(ClaimGateTest, AClaimIsSentOnceUntilItsAnswerAndKeysAreApart) {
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

TEST_F(ClaimGateTest, ALogOutOpensEveryKeyAndALateAnswerOfTheOldSessionOpensNothingNew) {
  ClaimGate gate;
  ASSERT_TRUE(gate.Enter("start"));
  ASSERT_TRUE(gate.Enter("buy:3"));
  // The request's callback outlives a return to login only in a test; it must not open the next session's.
  auto stale = gate.Answered("start", [] {});
  Messenger::DispatchEvent(Notif::LOG_OUT);
  EXPECT_FALSE(gate.Awaited("buy:3"));
  EXPECT_TRUE(gate.Enter("start")) << "the new session's first tap";
  stale();
  EXPECT_TRUE(gate.Awaited("start"));
  EXPECT_FALSE(gate.Enter("start"));
  EXPECT_EQ(Messenger::ListenerCount(Notif::LOG_OUT), 1u) << "one listener however many gates and taps";
  // The bus dropping its names does not blind the gate to the next log-out.
  Messenger::Cleanup();
  ClaimGate other;
  ASSERT_TRUE(other.Enter("start"));
  Messenger::DispatchEvent(Notif::LOG_OUT);
  EXPECT_TRUE(other.Enter("start"));
}

TEST_F(ClaimGateTest, AnAnswerAfterTheOwnerHasGoneStillRuns) {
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
