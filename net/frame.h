#pragma once
// The frame both game servers speak: a 4-byte little-endian header L XOR C (C the direction's counter after
// its step, widened with its sign) followed by L body bytes, 0 <= L <= 4096. The body is one serialized
// MsgWrap envelope; an empty body is a heartbeat. Shared by the client and the stand-in servers.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varel::game {

// A body that does not fit a frame; nothing is cut.
class FrameTooLarge : public std::length_error {
 public:
  using std::length_error::length_error;
};

// The direction counter's step: a signed 8-bit wrap, 127 -> -128, -1 -> 0. Returns the stepped value.
inline int8_t StepCounter(int8_t& counter) {
  counter = static_cast<int8_t>(static_cast<uint8_t>(counter) + 1);
  return counter;
}

// One frame in memory, from its making until it is written or handled. The buffer is fixed and owned; once
// built, the body never changes, only the header is rewritten at each write.
class GameMessage {
 public:
  static constexpr int header_length = 4;
  static constexpr int max_body_length = 4096;
  static constexpr int max_length = header_length + max_body_length;

  // The frame is a key message: held while the logic server is not ready, carried over a reconnect.
  bool connectionCheck = false;
  // Message id and op id of the envelope in the body, set by the sender (0 / "" on frames the reader made).
  int proto = 0;
  std::string guid;
  // How many times the request has been sent.
  int reconnectCount = 1;

  GameMessage() = default;
  // Copies `data` after the header. Over 4096 bytes throws FrameTooLarge.
  explicit GameMessage(std::string_view data);

  uint8_t* Data() { return _data.data(); }
  const uint8_t* Data() const { return _data.data(); }
  int BodyLength() const { return _body_length; }
  int Length() const { return _body_length + header_length; }
  std::string_view Body() const { return {reinterpret_cast<const char*>(_data.data()) + header_length,
                                          static_cast<size_t>(_body_length)}; }
  // The bytes the frame takes on the wire.
  std::string_view Wire() const { return {reinterpret_cast<const char*>(_data.data()), static_cast<size_t>(Length())}; }

  // Writes seed XOR L into bytes 0..3, little-endian.
  void encode_header(int32_t seed);
  // Reads bytes 0..3, sets L = H XOR seed (also when out of range); true when 0 <= L <= 4096.
  bool decode_header(int32_t seed);

 private:
  std::array<uint8_t, max_length> _data{};
  int _body_length = 0;
};

// The header of a body of `length` bytes under counter value `counter` (already stepped).
std::array<uint8_t, 4> EncodeHeader(int length, int8_t counter);
// The body length a header announces under `counter` (already stepped); may be out of 0..4096.
int32_t DecodeHeader(const uint8_t header[4], int8_t counter);
// A whole frame for `body`: steps `counter` and prefixes the header. Over 4096 bytes throws FrameTooLarge.
std::string EncodeFrame(int8_t& counter, std::string_view body);

// The envelope's fields, without the generated class (which stays out of headers).
struct Envelope {
  int id = 0;
  std::string opId;
  int opIdIdx = 0;
  std::string msg;
};
std::string EncodeEnvelope(const Envelope& envelope);
// False for bytes that are not an envelope.
bool DecodeEnvelope(std::string_view bytes, Envelope& out);

// What every message handler receives.
struct TcpClientEventArgs {
  enum class ErrorReason { ServerSideError = 0, TimeoutError = 1, Null = 2 };

  TcpClientEventArgs() = default;
  explicit TcpClientEventArgs(Envelope envelope)
      : wrap(std::move(envelope)), msg(wrap.msg), msgId(wrap.id) {}

  Envelope wrap;
  // The inner message bytes; a handler parses them with the message class of its id.
  std::string msg;
  bool hasErrors = false;
  ErrorReason errorReason = ErrorReason::Null;
  // The envelope's id (the message this event carries).
  int msgId = 0;
};

}  // namespace varel::game
