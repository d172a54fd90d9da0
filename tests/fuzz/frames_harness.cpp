// The receive path of the network client: a stream of frames, each header read under the direction's
// counter, a length out of range ending the connection, an empty body a heartbeat, every other body an
// envelope whose message a handler parses with the class of its id.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstring>
#include <memory>

#include "net/frame.h"
#include "proto/logic.pb.h"
#include "proto/message_util.h"
#include "tests/fuzz/harness.h"

namespace varel::fuzz {
namespace {

constexpr const char* kReader = "frames";

// The logic messages in declaration order (the servers know them by their place).
const google::protobuf::FileDescriptor& LogicFile() { return *LogicMsgID_descriptor()->file(); }

void ParseBody(int id, const std::string& bytes) {
  const auto& file = LogicFile();
  if (file.message_type_count() == 0) return;
  const auto* type = file.message_type(static_cast<int>(static_cast<unsigned>(id) % file.message_type_count()));
  const auto* prototype = google::protobuf::MessageFactory::generated_factory()->GetPrototype(type);
  std::unique_ptr<google::protobuf::Message> message(prototype->New());
  if (!message->ParseFromString(bytes)) return;
  // What was read reads back the same, unknown fields included.
  std::unique_ptr<google::protobuf::Message> again(prototype->New());
  Check(again->ParseFromString(game::DeterministicBytes(*message)), kReader, "a parsed message does not read back");
  Check(game::SameMessage(*message, *again), kReader, "a parsed message reads back different");
  Check(game::MessageHash(*message) == game::MessageHash(*again), kReader, "equal messages hash apart");
}

}  // namespace

int FuzzFrames(const uint8_t* data, size_t size) {
  int8_t counter = 0;
  size_t at = 0;
  while (size - at >= static_cast<size_t>(game::GameMessage::header_length)) {
    auto frame = std::make_shared<game::GameMessage>();
    std::memcpy(frame->Data(), data + at, game::GameMessage::header_length);
    at += game::GameMessage::header_length;
    const int8_t step = game::StepCounter(counter);
    const bool inRange = frame->decode_header(step);
    Check(frame->BodyLength() == game::DecodeHeader(data + at - 4, step), kReader, "two header readers disagree");
    if (!inRange) {
      // The client closes the connection here; nothing of the length is read.
      Check(frame->BodyLength() < 0 || frame->BodyLength() > game::GameMessage::max_body_length, kReader,
            "an in-range length was refused");
      return 0;
    }
    const size_t length = static_cast<size_t>(frame->BodyLength());
    if (size - at < length) return 0;  // the stream ends inside the body: the read waits for more
    std::memcpy(frame->Data() + game::GameMessage::header_length, data + at, length);
    at += length;
    if (length == 0) continue;  // heartbeat
    game::Envelope wrap;
    if (!game::DecodeEnvelope(frame->Body(), wrap)) continue;  // dropped with a warning
    // The envelope reads back from what the sender side would write of it.
    game::Envelope back;
    Check(game::DecodeEnvelope(game::EncodeEnvelope(wrap), back), kReader, "an envelope does not read back");
    Check(back.id == wrap.id && back.opId == wrap.opId && back.opIdIdx == wrap.opIdIdx && back.msg == wrap.msg,
          kReader, "an envelope reads back different");
    ParseBody(wrap.id, wrap.msg);
  }
  return 0;
}

}  // namespace varel::fuzz
