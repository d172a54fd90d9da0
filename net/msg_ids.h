#pragma once
// Message ids as log lines write them: the id member's name in its code form (LOGIC_MSG_L2C_ERROR reads
// LogicMsgL2CError), or the number when no member has the value.
#include <string>

namespace varel::game {

std::string LogicMsgName(int id);
std::string AuthMsgName(int id);

// The code form of a schema member name: each underscore-separated word capitalised, the rest lower case,
// a letter after a digit capitalised, the underscores dropped.
std::string CodeMemberName(const std::string& schemaName);

}  // namespace varel::game
