#pragma once
// What other protobuf runtimes give every message class and ours does not: value equality and a hash that
// take the kept unknown fields in, and the code form of enum values that log lines write. Light on purpose:
// messages are named by their protobuf base class only.
#include <cstddef>
#include <string>

namespace google::protobuf {
class Message;
class EnumDescriptor;
}  // namespace google::protobuf

namespace varel::game {

// The message's deterministic wire bytes: known fields in number order, floats bit for bit, the kept unknown
// fields last. Equality and the hash are taken over them.
std::string DeterministicBytes(const google::protobuf::Message& message);

// Same message type and the same deterministic bytes: every field equal, lists element by element, an empty
// sub-message that is present unlike an absent one, and the unknown fields equal too.
bool SameMessage(const google::protobuf::Message& a, const google::protobuf::Message& b);

// Equal messages hash alike.
std::size_t MessageHash(const google::protobuf::Message& message);

// The code form of a schema member name: each underscore-separated word capitalised, the rest lower case,
// a letter after a digit capitalised, the underscores dropped.
std::string CodeMemberName(const std::string& schemaName);

// How a log line names an enum value: its code form, without a leading prefix that repeats the enum's own
// name (COMBAT_TYPE_MAIN_STORY of CombatType reads MainStory; STAGE_START_LIMIT_ZERO of StageStartResult
// reads StageStartLimitZero). A number the enum does not name reads as that number.
std::string EnumLogName(const google::protobuf::EnumDescriptor* type, int value);

}  // namespace varel::game
