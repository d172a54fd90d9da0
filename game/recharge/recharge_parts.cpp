/*
 * Converts a protobuf message to JSON text, falling back to its short debug string when the
 * conversion fails.
 */
#include "game/recharge/recharge_parts.h"

#include <google/protobuf/util/json_util.h>

namespace varel::game::recharge {

std::string AsJson(const google::protobuf::Message& msg) {
  std::string out;
  if (!google::protobuf::util::MessageToJsonString(msg, &out).ok()) out = msg.ShortDebugString();
  return out;
}

}  // namespace varel::game::recharge
