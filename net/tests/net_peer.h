#pragma once
// A game server stand-in for the client's tests: one loopback listener, one connection at a time, frames
// read and written byte for byte with the server's own counter pair.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <google/protobuf/message.h>

#include "engine/sys/socket.h"
#include "net/frame.h"
#include "tools/waits.h"

namespace varel::testing {

class NetPeer {
 public:
  struct Frame {
    std::array<uint8_t, 4> header{};
    int8_t counter = 0;
    std::string body;
    game::Envelope env;
    bool heartbeat() const { return body.empty(); }
  };

  NetPeer() : listener_(engine::sys::TcpListener::Loopback()) {}
  uint16_t Port() const { return listener_.Port(); }

  // The next connection; the counters start again.
  bool Accept(std::chrono::milliseconds wait = kMustCome) {
    socket_ = listener_.Accept(wait);
    recv_ = send_ = 0;
    return socket_.IsOpen();
  }

  // The next frame, or nothing when none came in time or the stream ended.
  std::optional<Frame> Read(std::chrono::milliseconds wait = kMustCome) {
    if (!socket_.IsOpen() || !socket_.DataAvailable(wait)) return std::nullopt;
    Frame f;
    try {
      socket_.ReadExact(f.header.data(), 4);
      f.counter = game::StepCounter(recv_);
      int32_t length = game::DecodeHeader(f.header.data(), f.counter);
      if (length < 0 || length > game::GameMessage::max_body_length) {
        ADD_FAILURE() << "frame length " << length;
        return std::nullopt;
      }
      f.body.resize(static_cast<size_t>(length));
      if (length > 0) socket_.ReadExact(f.body.data(), f.body.size());
    } catch (const engine::sys::SocketError&) {
      return std::nullopt;
    }
    if (!f.body.empty()) {
      EXPECT_TRUE(game::DecodeEnvelope(f.body, f.env));
    }
    return f;
  }
  // The next frame that is not a heartbeat; heartbeats met are answered.
  std::optional<Frame> ReadMessage(std::chrono::milliseconds wait = kMustCome) {
    for (;;) {
      auto f = Read(wait);
      if (!f || !f->heartbeat()) return f;
      SendRaw("");
    }
  }

  void SendRaw(std::string_view body) {
    std::string frame = game::EncodeFrame(send_, body);
    socket_.WriteAll(frame.data(), frame.size());
  }
  void Send(int id, const google::protobuf::Message& msg, const std::string& opId = "", int idx = 0) {
    SendRaw(game::EncodeEnvelope({id, opId, idx, msg.SerializeAsString()}));
  }
  void SendBytes(const void* data, size_t n) { socket_.WriteAll(data, n); }
  int8_t& SendCounter() { return send_; }
  // True once the client has ended the stream (nothing more arrives).
  bool ClosedByClient(std::chrono::milliseconds wait = kMustCome) {
    auto end = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < end) {
      if (!socket_.DataAvailable(std::chrono::milliseconds(20))) continue;
      char c;
      try {
        if (socket_.ReadSome(&c, 1) == 0) return true;
      } catch (const engine::sys::SocketError&) {
        return true;
      }
    }
    return false;
  }
  void Drop() { socket_.Close(); }

 private:
  engine::sys::TcpListener listener_;
  engine::sys::TcpSocket socket_;
  int8_t recv_ = 0;
  int8_t send_ = 0;
};

}  // namespace varel::testing
