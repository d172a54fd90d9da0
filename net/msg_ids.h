#pragma once
// Message ids as log lines write them: the id member's name in its code form (LOGIC_MSG_L2C_ERROR reads
// LogicMsgL2CError), or the number when no member has the value.
#include <string>

#include "proto/message_util.h"  // CodeMemberName, EnumLogName

namespace varel::game {

std::string LogicMsgName(int id);
std::string AuthMsgName(int id);

}  // namespace varel::game
