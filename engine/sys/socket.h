#pragma once
// Blocking TCP for the game connection and the local stand-in servers: connect with a time-out, read-exact,
// write-all, a data-available test, and a shutdown that any thread may call to end a read blocked on
// another thread.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine::sys {

class StopFlag;

// A connect, read or write that failed; the text says why (the system's reason where there is one).
class SocketError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The peer ended the stream (a read returned no bytes), also in the middle of a read-exact.
class PeerClosedError : public SocketError {
 public:
  using SocketError::SocketError;
};

class TcpSocket {
 public:
  TcpSocket() = default;  // no connection
  ~TcpSocket();
  TcpSocket(TcpSocket&& other) noexcept;
  TcpSocket& operator=(TcpSocket&& other) noexcept;
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Resolves `host` (a name or a numeric address; the lookup itself is not bounded) and connects to the
  // first of its addresses that accepts within `timeout`, counted once for all of them. A stop flag that is
  // set meanwhile ends the attempt within about 20 ms. Throws SocketError.
  static TcpSocket Connect(const std::string& host, uint16_t port, std::chrono::milliseconds timeout,
                           const StopFlag* stop = nullptr);

  // Has a descriptor and was not shut down.
  bool IsOpen() const { return fd_ >= 0 && !shut_; }

  // Blocks until exactly `length` bytes have arrived. PeerClosedError when the stream ends first,
  // SocketError on any other failure, a shutdown from another thread included.
  void ReadExact(void* buffer, size_t length);
  // Reads what is there, at most `length` bytes, blocking until at least one arrives; 0 at the stream's end.
  size_t ReadSome(void* buffer, size_t length);
  // Blocks until every byte is written. SocketError on failure (a closed peer included; no SIGPIPE).
  void WriteAll(const void* data, size_t length);
  // True when a read would not block, waiting up to `wait`: bytes have arrived, or the stream has ended or
  // failed (so that the read that follows reports it instead of the close going unnoticed). False on a
  // socket that is not open.
  bool DataAvailable(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) const;

  // Ends both directions at once; safe from any thread and idempotent. A read or write blocked on another
  // thread returns with SocketError. The descriptor itself is released by Close or the destructor, so a
  // thread still using the socket never meets a reused descriptor.
  void Shutdown();
  // Shutdown and release the descriptor. Not while another thread is inside a call on this socket.
  void Close();

  // Turns Nagle's algorithm off (on) for small frames that must go out at once.
  void SetNoDelay(bool on);
  uint16_t LocalPort() const;

 private:
  friend class TcpListener;
  explicit TcpSocket(int fd) : fd_(fd) {}
  int fd_ = -1;
  std::atomic<bool> shut_{false};
};

// A listening socket on 127.0.0.1 only, for the local stand-in servers and tests.
class TcpListener {
 public:
  TcpListener() = default;
  ~TcpListener();
  TcpListener(TcpListener&& other) noexcept;
  TcpListener& operator=(TcpListener&& other) noexcept;
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // Binds 127.0.0.1:`port`; port 0 takes a free one (see Port). Throws SocketError.
  static TcpListener Loopback(uint16_t port = 0);
  uint16_t Port() const { return port_; }
  bool IsOpen() const { return fd_ >= 0 && !closed_; }

  // The next connection, waiting up to `wait`; a socket that is not open on time-out or once closed.
  TcpSocket Accept(std::chrono::milliseconds wait);
  // Stops accepting; safe from any thread (an Accept under way returns within about 20 ms).
  void Close();

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> closed_{false};
};

}  // namespace engine::sys
