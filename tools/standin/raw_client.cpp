/*
 * Speaks the framed protocol over one loopback connection, with a separate running counter for
 * each direction. All sending goes through SendRaw and all receiving through Read, so that each
 * frame is coded with its direction's counter.
 */
#include "tools/standin/raw_client.h"

#include <stdexcept>

namespace varel::standin {

RawClient::RawClient(uint16_t port) : socket(engine::sys::TcpSocket::Connect("127.0.0.1", port, testing::kMustCome)) {
  socket.SetNoDelay(true);
}

void RawClient::SendRaw(const std::string& body) {
  const std::string frame = game::EncodeFrame(sendIdx, body);
  socket.WriteAll(frame.data(), frame.size());
}

void RawClient::Send(int id, const std::string& msg, const std::string& opId) {
  SendRaw(game::EncodeEnvelope({id, opId, 0, msg}));
}

std::optional<RawClient::Frame> RawClient::Read(std::chrono::milliseconds wait) {
  // The wait covers only the arrival of a frame's first bytes, not the reads that follow.
  if (!socket.DataAvailable(wait)) return std::nullopt;
  Frame f;
  socket.ReadExact(f.header, 4);
  f.counter = game::StepCounter(receiveIdx);
  const int32_t length = game::DecodeHeader(f.header, f.counter);
  // Checked before the cast to size_t below, where a negative length would become a huge one.
  if (length < 0 || length > game::GameMessage::max_body_length) {
    throw std::runtime_error("frame header out of step: length " + std::to_string(length));
  }
  std::string body(static_cast<size_t>(length), '\0');
  if (length > 0) socket.ReadExact(body.data(), body.size());
  f.heartbeat = length == 0;
  if (!f.heartbeat && !game::DecodeEnvelope(body, f.envelope)) throw std::runtime_error("a body that is no envelope");
  return f;
}

// Skips nothing: a frame of another id is consumed too, and a heartbeat is reported as id 0.
game::Envelope RawClient::Expect(int id, std::chrono::milliseconds wait) {
  auto f = Read(wait);
  if (!f) throw std::runtime_error("nothing arrived, waiting for " + std::to_string(id));
  if (f->heartbeat || f->envelope.id != id) {
    throw std::runtime_error("got " + std::to_string(f->heartbeat ? 0 : f->envelope.id) + ", waiting for " +
                             std::to_string(id));
  }
  return f->envelope;
}

std::vector<game::Envelope> RawClient::ReadToEcho() {
  SendRaw("");
  std::vector<game::Envelope> got;
  for (;;) {
    // Each frame gets a fresh wait, so the whole call can last longer than one.
    auto f = Read();
    if (!f) throw std::runtime_error("the heartbeat's echo did not come");
    if (f->heartbeat) return got;
    got.push_back(std::move(f->envelope));
  }
}

}  // namespace varel::standin
