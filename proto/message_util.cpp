/*
 * Turns protobuf messages and enum numbers into comparable values and log text. SameMessage and
 * MessageHash both rest on DeterministicBytes, so the unknown fields count in each. EnumLogName
 * resolves a number through the descriptor, strips the repeated enum name and hands the rest to
 * CodeMemberName.
 */
#include "proto/message_util.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>

#include <cctype>
#include <functional>

namespace varel::game {

std::string DeterministicBytes(const google::protobuf::Message& message) {
  std::string out;
  out.reserve(message.ByteSizeLong());  // also fills the cached sizes the writer relies on
  {
    // The inner scope ends the coded stream before out is returned: its destructor flushes and
    // trims the string to the bytes written.
    google::protobuf::io::StringOutputStream stream(&out);
    google::protobuf::io::CodedOutputStream coded(&stream);
    coded.SetSerializationDeterministic(true);
    message.SerializeWithCachedSizes(&coded);
  }
  return out;
}

bool SameMessage(const google::protobuf::Message& a, const google::protobuf::Message& b) {
  if (&a == &b) return true;
  if (a.GetDescriptor() != b.GetDescriptor()) return false;
  // A size mismatch settles the answer without serializing either message.
  if (a.ByteSizeLong() != b.ByteSizeLong()) return false;
  return DeterministicBytes(a) == DeterministicBytes(b);
}

std::size_t MessageHash(const google::protobuf::Message& message) {
  // Mixing in the type name keeps empty messages of different types, whose bytes are alike, from
  // sharing a hash by construction.
  const std::size_t type = std::hash<std::string>{}(message.GetDescriptor()->full_name());
  return type ^ (std::hash<std::string>{}(DeterministicBytes(message)) + 0x9e3779b97f4a7c15ULL + (type << 6));
}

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
    // TYPE_2D_MAP gives Type2DMap: D is raised because it follows a digit, M because it follows an
    // underscore.
    if (std::isalpha(c))
      out.push_back(static_cast<char>(wordStart || afterDigit ? std::toupper(c) : std::tolower(c)));
    else
      out.push_back(ch);
    afterDigit = std::isdigit(c) != 0;
    wordStart = false;
  }
  return out;
}

namespace {
// The value name without a leading run that spells the enum's name (case and underscores aside), or the name
// whole when it does not start so or nothing would be left.
std::string WithoutEnumPrefix(const std::string& enumName, const std::string& valueName) {
  std::string prefix;
  for (char ch : enumName)
    if (ch != '_') prefix.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  size_t p = 0;
  size_t v = 0;
  while (p < prefix.size() && v < valueName.size()) {
    if (valueName[v] == '_') {
      ++v;
      continue;
    }
    // The prefix is already lower case without underscores. For StageStartResult,
    // STAGE_START_LIMIT_ZERO matches up to stagestart, then l meets r and the whole name is kept.
    if (std::tolower(static_cast<unsigned char>(valueName[v])) != prefix[p]) return valueName;
    ++p;
    ++v;
  }
  if (p < prefix.size()) return valueName;
  while (v < valueName.size() && valueName[v] == '_') ++v;
  return v < valueName.size() ? valueName.substr(v) : valueName;
}
}  // namespace

std::string EnumLogName(const google::protobuf::EnumDescriptor* type, int value) {
  const google::protobuf::EnumValueDescriptor* member = type ? type->FindValueByNumber(value) : nullptr;
  if (!member) return std::to_string(value);
  return CodeMemberName(WithoutEnumPrefix(type->name(), member->name()));
}

}  // namespace varel::game
