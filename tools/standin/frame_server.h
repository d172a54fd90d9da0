#pragma once
// A server end of the game frame on 127.0.0.1: one reader per connection, replies written in due order by a
// writer per connection (so a delayed reply holds up nothing else), each connection with its own pair of
// frame counters. The auth and logic stand-ins build on it; tests script it through Script.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/sys/socket.h"
#include "engine/sys/thread.h"
#include "net/frame.h"
#include "tools/standin/refusal_log.h"

namespace varel::standin {

using game::Envelope;
using Millis = std::chrono::milliseconds;

// The longest op id a request may carry; one longer is refused, so that every answer's envelope is known
// to fit around a body that FitsFrame passes.
constexpr size_t kMaxOpIdBytes = 64;
// Whether a message body of `bytes` fits one frame as part of any answer (its envelope, with the longest op
// id, included). An answer that would not fit is refused before anything of it changes the account.
bool FitsFrame(size_t bytes);
inline bool FitsFrame(const std::string& body) { return FitsFrame(body.size()); }

// What a test asks of the next answers to one request id. Each rule applies `times` times (-1: always),
// then falls away; the default answer follows.
struct Rule {
  enum class Kind {
    Delay,          // answer after `delay`
    Drop,           // no answer
    Duplicate,      // the answer twice
    Error,          // l2c_error{id = the request id} in place of the answer
    CloseMidFrame,  // half of the answer's frame, then the connection closes
  };
  Kind kind = Kind::Drop;
  Millis delay{0};
  int times = 1;
};

// Test controls shared by every connection of one server; safe from any thread.
class Script {
 public:
  void Add(int requestId, Rule rule);
  void Delay(int requestId, Millis delay, int times = 1) { Add(requestId, {Rule::Kind::Delay, delay, times}); }
  void Drop(int requestId, int times = 1) { Add(requestId, {Rule::Kind::Drop, {}, times}); }
  void Duplicate(int requestId, int times = 1) { Add(requestId, {Rule::Kind::Duplicate, {}, times}); }
  void Error(int requestId, int times = 1) { Add(requestId, {Rule::Kind::Error, {}, times}); }
  void CloseMidFrame(int requestId, int times = 1) { Add(requestId, {Rule::Kind::CloseMidFrame, {}, times}); }
  // Every answer, of whatever request, held `delay` (0: none), after any rule of its own: a slow link.
  void DelayAll(Millis delay);
  // Pages for a paged request: each body goes out as one message of `replyId` with the request's op id and
  // its place as the part index. Replaces the default answer for every such request until cleared.
  void Pages(int requestId, int replyId, std::vector<std::string> bodies);
  // The body of the default answer of `replyId` (empty unless set).
  void ReplyBody(int replyId, std::string body);
  void EchoHeartbeats(bool on);
  bool EchoesHeartbeats() const;
  Millis DelayOfAll() const;
  void Clear();

  // For the servers: the rule that applies now to `requestId` (taking one use of it), if any.
  std::optional<Rule> Take(int requestId);
  // Whether the rule that applies next to `requestId` is an error (nothing taken).
  bool Refuses(int requestId) const;
  struct PageSet {
    int replyId = 0;
    std::vector<std::string> bodies;
  };
  std::optional<PageSet> PagesFor(int requestId) const;
  std::string BodyFor(int replyId) const;

 private:
  mutable std::mutex mutex_;
  std::map<int, std::deque<Rule>> rules_;
  std::map<int, PageSet> pages_;
  std::map<int, std::string> bodies_;
  bool echoHeartbeats_ = true;
  Millis delayAll_{0};
};

// One frame as the server read it.
struct ReceivedFrame {
  uint8_t header[4] = {};
  int8_t counter = 0;  // the receive counter's value for this frame
  int bodyLength = 0;
  bool heartbeat = false;
  Envelope envelope;  // empty for a heartbeat
  int connection = 0;
};

class FrameServer;

// One accepted client. Sends may come from any thread.
class Connection {
 public:
  Connection(FrameServer& server, engine::sys::TcpSocket socket, int number);
  ~Connection();

  int Number() const { return number_; }
  bool Open() const;
  // Queues a message (an envelope of `id` around `msg`) to go out after `delay`.
  void Send(int id, std::string msg, const std::string& opId = "", int opIdIdx = 0, Millis delay = Millis(0));
  // Queues a frame of its raw body (an empty one is a heartbeat).
  void SendBody(std::string body, Millis delay = Millis(0));
  // Queues the first half of a frame for `body`, after which the connection closes.
  void SendHalfThenClose(std::string body, Millis delay = Millis(0));
  // Queues a message that is the connection's last: once it is written, the connection closes.
  void SendThenClose(int id, std::string msg);
  void Close();
  // True the first time `kind` is asked for on this connection: what a client repeats is logged once.
  bool FirstOf(const std::string& kind);

  // Per-connection state the servers keep between messages.
  std::shared_ptr<void> state;

  void Start();
  void Join();
  // Both threads have run to their end: the connection can be joined and dropped at once.
  bool Ended() const;

 private:
  enum class Ending { None, HalfThenClose, ThenClose };
  struct Outgoing {
    std::chrono::steady_clock::time_point due;
    uint64_t order;
    std::string body;
    Ending ending;
  };
  void ReadLoop(engine::sys::StopFlag& stop);
  void WriteLoop(engine::sys::StopFlag& stop);
  void Queue(std::string body, Millis delay, Ending ending);

  FrameServer& server_;
  engine::sys::TcpSocket socket_;
  int number_;
  int8_t receiveIdx_ = 0;  // reader thread only
  int8_t sendIdx_ = 0;     // writer thread only
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable room_;  // the reader's, while the queue is full
  static constexpr size_t kMaxQueued = 4096;
  std::vector<Outgoing> outgoing_;
  uint64_t order_ = 0;
  std::vector<std::string> logged_;  // the kinds FirstOf has seen
  engine::sys::Thread reader_, writer_;
};

class FrameServer {
 public:
  FrameServer(std::string name);
  virtual ~FrameServer();

  // Listens on 127.0.0.1:`port` (0: a free port). Throws engine::sys::SocketError.
  void Start(uint16_t port = 0);
  // Closes the listener and every connection and waits for their threads.
  void Stop();
  uint16_t Port() const { return port_; }
  const std::string& Name() const { return name_; }

  Script& script() { return script_; }
  // The bound on the refusals' lines across connections; a test sets its clock.
  RefusalLog& Refusals() { return refusals_; }
  // A test peer's rewrite of each message's body just before it is framed (tools/standin/hostile_values.h);
  // none by default. Set before Start: the connections' threads call it.
  std::function<std::string(int id, const std::string& body)> rewriteSent;
  // Sends a message unasked on every open connection; false when there is none.
  bool Push(int id, const std::string& msg);
  // Closes every open connection (the listener keeps accepting).
  void CloseConnections();
  size_t OpenConnections() const;
  size_t AcceptedConnections() const;
  // The connections the server still holds: the open ones and those closed but not yet dropped.
  size_t KeptConnections() const;

  // A test seam, off by default: a frame is then forgotten once it is dispatched (its answer queued), so that a
  // flood of frames or of large requests costs nothing once read. While on, every frame received is kept for
  // Received and WaitForReceived until ClearReceived.
  void KeepReceived(bool on);
  std::vector<ReceivedFrame> Received() const;
  // Waits until `count` frames with envelope id `id` (0: heartbeats) have been received; false on time-out.
  bool WaitForReceived(int id, size_t count, Millis timeout) const;
  void ClearReceived();

 protected:
  // A connection was accepted; the server may send first.
  virtual void OnConnected(Connection&) {}
  // A message arrived (on the connection's reader thread).
  virtual void OnMessage(Connection& connection, const Envelope& envelope) = 0;
  // One message of an answer: a reply (with the request's op id) or, marked `push`, a push sent in its
  // place in the order (no op id), as a server's push may overtake the last pages of an answer.
  struct Reply {
    Reply(int id, std::string body, bool push = false) : id(id), body(std::move(body)), push(push) {}
    int id;
    std::string body;
    bool push;
  };
  // Answers `request` with `replies` (in order) or as scripted: scripted pages replace the replies, a rule
  // may delay, drop, double or break them, or send l2c_error instead.
  using Replies = std::vector<Reply>;
  void Answer(Connection& connection, const Envelope& request, Replies replies);
  // Appends (message id, body) pushes, in their order, each marked a push.
  static void AddPushes(Replies& replies, std::vector<std::pair<int, std::string>> pushes) {
    for (auto& [id, body] : pushes) replies.emplace_back(id, std::move(body), true);
  }
  static constexpr int kErrorId = 60000;  // l2c_error
  // The l2c_error body naming `requestId`.
  virtual std::string ErrorBody(int requestId) const = 0;
  // Answers `request` with l2c_error naming it (through Answer, so a test's rules still apply).
  void AnswerError(Connection& connection, const Envelope& request);
  // Refuses `request` with l2c_error and logs `why` as LogRefusal does.
  void RefuseLogged(Connection& connection, const Envelope& request, const std::string& kind,
                    const std::string& why);
  // Logs `why` at `level` for a refusal of `kind`: once a connection, and at most once a minute across the
  // server's connections, with the count of those left out since (Refusals()), so that a client that repeats
  // it, or many clients, fill no log. `kind` names no number or client text (LogKind). What `why` quotes of
  // the client goes in through LogText (tools/standin/log_text.h); the line is held to kLogLineBytes and its
  // control characters escaped.
  void LogRefusal(Connection& connection, const std::string& kind, const std::string& why,
                  engine::LogLevel level = engine::LogLevel::Warning);
  // Calls `visit` for every open connection but `except` (under the server's lock: it must not call back
  // into the server's connection list).
  void ForEachOtherConnection(const Connection& except, const std::function<void(Connection&)>& visit);
  // The answer the server decided on (refused whole when over a frame), before a test's rules act on it; the
  // server may still turn it into l2c_error alone (a change it could not keep).
  virtual void Answered(Connection&, const Envelope& /*request*/, Replies& /*replies*/) {}

 private:
  friend class Connection;
  void AcceptLoop(engine::sys::StopFlag& stop);
  // Joins and drops the connections whose threads have ended, releasing their handles.
  void DropEnded();
  void Record(ReceivedFrame frame);
  void Dispatch(Connection& connection, const Envelope& envelope);

  std::string name_;
  uint16_t port_ = 0;
  engine::sys::TcpListener listener_;
  engine::sys::Thread acceptor_;
  Script script_;
  RefusalLog refusals_;
  mutable std::mutex mutex_;
  mutable std::condition_variable received_cv_;
  std::vector<std::shared_ptr<Connection>> connections_;
  std::vector<ReceivedFrame> received_;
  bool keepReceived_ = false;
  int accepted_ = 0;
};

}  // namespace varel::standin
