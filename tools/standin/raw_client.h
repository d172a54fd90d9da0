#pragma once
// A bare client end of the game frame, written from the codec alone, for checking the stand-ins in tests and
// for the round-trip benchmark. It reads and writes on the calling thread; no resends, no handlers.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/sys/socket.h"
#include "net/frame.h"
#include "tools/waits.h"

namespace varel::standin {

class RawClient {
 public:
  explicit RawClient(uint16_t port);

  void SendRaw(const std::string& body);  // an empty body is a heartbeat
  void Send(int id, const std::string& msg, const std::string& opId = "");
  template <typename M>
  void SendMessage(int id, const M& message, const std::string& opId = "") {
    Send(id, message.SerializeAsString(), opId);
  }

  struct Frame {
    uint8_t header[4] = {};
    int8_t counter = 0;
    bool heartbeat = false;
    game::Envelope envelope;
  };
  // The next frame, or nothing within `wait` (a test that shows that nothing comes passes a short one). Throws
  // std::runtime_error for a header out of step or a body that is no envelope, engine::sys::SocketError when
  // the connection fails.
  std::optional<Frame> Read(std::chrono::milliseconds wait = testing::kMustCome);
  // The next frame's envelope; throws std::runtime_error when nothing comes or another id does.
  game::Envelope Expect(int id, std::chrono::milliseconds wait = testing::kMustCome);
  // Sends a heartbeat and reads up to its echo: every frame the server sent before it, which holds every answer
  // to what was sent before, since the server answers a connection's frames in order. Throws
  // std::runtime_error when the echo does not come; only for a server that echoes heartbeats.
  std::vector<game::Envelope> ReadToEcho();
  template <typename M>
  M ExpectMessage(int id) {
    M m;
    if (!m.ParseFromString(Expect(id).msg)) throw std::runtime_error("message " + std::to_string(id) + " does not parse");
    return m;
  }

  engine::sys::TcpSocket socket;
  int8_t sendIdx = 0, receiveIdx = 0;
};

}  // namespace varel::standin
