#include "net/msg_ids.h"

#include <google/protobuf/descriptor.h>

#include <cctype>

#include "proto/auth.pb.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {
std::string NameIn(const google::protobuf::EnumDescriptor* ids, int id) {
  const auto* value = ids->FindValueByNumber(id);
  return value ? CodeMemberName(value->name()) : std::to_string(id);
}
}  // namespace

std::string CodeMemberName(const std::string& schemaName) {
  std::string out;
  bool wordStart = true;
  bool afterDigit = false;
  for (char ch : schemaName) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '_') {
      wordStart = true;
      afterDigit = false;
      continue;
    }
    if (std::isalpha(c))
      out.push_back(static_cast<char>(wordStart || afterDigit ? std::toupper(c) : std::tolower(c)));
    else
      out.push_back(ch);
    afterDigit = std::isdigit(c) != 0;
    wordStart = false;
  }
  return out;
}

std::string LogicMsgName(int id) { return NameIn(LogicMsgID_descriptor(), id); }
std::string AuthMsgName(int id) { return NameIn(AuthMsgID_descriptor(), id); }

}  // namespace varel::game
