/*
 * Looks an id up in the protobuf descriptor of the logic or auth enum.
 */
#include "net/msg_ids.h"

#include "proto/auth.pb.h"
#include "proto/logic.pb.h"

namespace varel::game {

std::string LogicMsgName(int id) { return EnumLogName(LogicMsgID_descriptor(), id); }
std::string AuthMsgName(int id) { return EnumLogName(AuthMsgID_descriptor(), id); }

}  // namespace varel::game
