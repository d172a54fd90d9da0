/*
 * Checks the names used in logs: underscore-separated words become capitalised words run together,
 * an id without a name is shown as its decimal digits, and zero has a name of its own.
 */
#include "net/msg_ids.h"

#include <gtest/gtest.h>

namespace varel::game {
namespace {

TEST(MsgIdsTest, LogNamesFollowTheCodeForm) {
  EXPECT_EQ(LogicMsgName(60000), "LogicMsgL2CError");
  EXPECT_EQ(LogicMsgName(59715), "LogicMsgC2LStoryStarTreasure");
  EXPECT_EQ(LogicMsgName(57303), "LogicMsgC2LExplorationStart");
  EXPECT_EQ(AuthMsgName(62011), "AuthMsgC2ALogonAppleGamecenter");
  EXPECT_EQ(LogicMsgName(55303), "55303") << "an unassigned value";
  EXPECT_EQ(AuthMsgName(62007), "62007");
  EXPECT_EQ(LogicMsgName(0), "LogicMsgNull");
  EXPECT_EQ(CodeMemberName("AOR_OK"), "AorOk");
  EXPECT_EQ(CodeMemberName("GAME_ELE_T_NULL"), "GameEleTNull");
}

}  // namespace
}  // namespace varel::game
