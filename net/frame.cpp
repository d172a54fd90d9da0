/*
 * Builds and reads the two layers of a message: the XORed length header with its body, and the
 * envelope inside that body. GameMessage rewrites the header in its own buffer, while the free
 * functions do the same arithmetic on loose bytes. A length reads right only under the counter
 * value it was written with, so both ends must step their counters once per frame.
 */
#include "net/frame.h"

#include <cstring>

#include "proto/msgwrap.pb.h"

namespace varel::game {

GameMessage::GameMessage(std::string_view data) {
  if (data.size() > static_cast<size_t>(max_body_length))
    throw FrameTooLarge("frame body of " + std::to_string(data.size()) + " bytes is over " +
                        std::to_string(max_body_length));
  std::memcpy(_data.data() + header_length, data.data(), data.size());
  _body_length = static_cast<int>(data.size());
}

void GameMessage::encode_header(int32_t seed) {
  // XOR undoes itself, so decode_header needs the same seed. L = 5 under seed 1 gives 4, bytes 04
  // 00 00 00; under seed -1 it gives FA FF FF FF.
  uint32_t h = static_cast<uint32_t>(seed ^ _body_length);
  for (int i = 0; i < 4; ++i) _data[i] = static_cast<uint8_t>(h >> (8 * i));
}

bool GameMessage::decode_header(int32_t seed) {
  uint32_t h = 0;
  for (int i = 0; i < 4; ++i) h |= static_cast<uint32_t>(_data[i]) << (8 * i);
  _body_length = static_cast<int32_t>(h) ^ seed;
  return _body_length >= 0 && _body_length <= max_body_length;
}

std::array<uint8_t, 4> EncodeHeader(int length, int8_t counter) {
  uint32_t h = static_cast<uint32_t>(static_cast<int32_t>(counter) ^ length);
  return {static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h >> 16),
          static_cast<uint8_t>(h >> 24)};
}

int32_t DecodeHeader(const uint8_t header[4], int8_t counter) {
  uint32_t h = 0;
  for (int i = 0; i < 4; ++i) h |= static_cast<uint32_t>(header[i]) << (8 * i);
  return static_cast<int32_t>(h) ^ static_cast<int32_t>(counter);
}

std::string EncodeFrame(int8_t& counter, std::string_view body) {
  if (body.size() > static_cast<size_t>(GameMessage::max_body_length))
    throw FrameTooLarge("frame body of " + std::to_string(body.size()) + " bytes is over " +
                        std::to_string(GameMessage::max_body_length));
  // Stepped after the size check, so a body that is refused leaves the counter as it was.
  auto header = EncodeHeader(static_cast<int>(body.size()), StepCounter(counter));
  std::string out(reinterpret_cast<const char*>(header.data()), header.size());
  out.append(body);
  return out;
}

std::string EncodeEnvelope(const Envelope& envelope) {
  MsgWrap wrap;
  wrap.set_id(envelope.id);
  wrap.set_op_id(envelope.opId);
  wrap.set_op_id_idx(envelope.opIdIdx);
  wrap.set_msg(envelope.msg);
  return wrap.SerializeAsString();
}

bool DecodeEnvelope(std::string_view bytes, Envelope& out) {
  MsgWrap wrap;
  // On failure `out` keeps its earlier content.
  if (!wrap.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) return false;
  out.id = wrap.id();
  out.opId = wrap.op_id();
  out.opIdIdx = wrap.op_id_idx();
  out.msg = std::move(*wrap.mutable_msg());
  return true;
}

}  // namespace varel::game
