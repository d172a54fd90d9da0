/*
 * Accepts clients on a loopback port and runs a reader and a writer thread for each. A frame read
 * is decoded, recorded if a test asked for that, and handed to OnMessage on the reader thread; the
 * replies pass through Answer, where scripted rules and pages act on them, into the connection's
 * queue, which the writer empties in due order. The server's mutex may be held while a
 * connection's is taken, not the other way round. Closing only signals the threads; Stop and the
 * accept loop's DropEnded are what release a connection.
 */
#include "tools/standin/frame_server.h"

#include <algorithm>

#include "engine/base/log.h"
#include "tools/standin/log_text.h"

namespace varel::standin {

using Clock = std::chrono::steady_clock;
using engine::sys::SocketError;
using engine::sys::StopFlag;

namespace {

// The envelope's bytes around a body: the id (tag and varint), the op id of at most kMaxOpIdBytes (tag,
// length, bytes), its part index (tag and varint) and the body's tag and length.
constexpr size_t kEnvelopeBytes = 1 + 5 + 1 + 1 + kMaxOpIdBytes + 1 + 5 + 1 + 3;

// Measures by encoding the whole envelope, so the result is exact for this id, op id and part
// index, where FitsFrame knows only the body's size and allows for the longest op id.
bool EnvelopeFits(int id, const std::string& body, const std::string& opId, int opIdIdx) {
  Envelope envelope{id, opId, opIdIdx, body};
  return game::EncodeEnvelope(envelope).size() <= static_cast<size_t>(game::GameMessage::max_body_length);
}

}  // namespace

// The allowance adds up to 82 bytes (64 of them the op id), so the largest body that passes is
// max_body_length - 82.
bool FitsFrame(size_t bytes) {
  return bytes + kEnvelopeBytes <= static_cast<size_t>(game::GameMessage::max_body_length);
}

// ---- Script

void Script::Add(int requestId, Rule rule) {
  std::lock_guard lock(mutex_);
  // Rules for one id queue up, and only the front one applies. After Delay with `times` 2 and then
  // Drop, two answers are delayed and the third is dropped; a rule of -1 keeps those behind it
  // waiting until Clear.
  rules_[requestId].push_back(rule);
}

// A second call for the same request replaces the first set. An empty list of bodies still counts
// as a set, and Answer then sends nothing.
void Script::Pages(int requestId, int replyId, std::vector<std::string> bodies) {
  std::lock_guard lock(mutex_);
  pages_[requestId] = {replyId, std::move(bodies)};
}

void Script::ReplyBody(int replyId, std::string body) {
  std::lock_guard lock(mutex_);
  bodies_[replyId] = std::move(body);
}

void Script::EchoHeartbeats(bool on) {
  std::lock_guard lock(mutex_);
  echoHeartbeats_ = on;
}

bool Script::EchoesHeartbeats() const {
  std::lock_guard lock(mutex_);
  return echoHeartbeats_;
}

void Script::DelayAll(Millis delay) {
  std::lock_guard lock(mutex_);
  delayAll_ = delay;
}

Millis Script::DelayOfAll() const {
  std::lock_guard lock(mutex_);
  return delayAll_;
}

void Script::Clear() {
  std::lock_guard lock(mutex_);
  rules_.clear();
  pages_.clear();
  bodies_.clear();
  echoHeartbeats_ = true;
  delayAll_ = Millis(0);
}

std::optional<Rule> Script::Take(int requestId) {
  std::lock_guard lock(mutex_);
  auto it = rules_.find(requestId);
  if (it == rules_.end() || it->second.empty()) return std::nullopt;
  Rule rule = it->second.front();
  // `rule` was copied before the count goes down, so the caller sees the count as it stood. A
  // count of 0 or below is not touched and the rule stays. The emptied deque remains in the map,
  // hence the empty() tests here and in Refuses.
  if (rule.times > 0 && --it->second.front().times == 0) it->second.pop_front();
  return rule;
}

bool Script::Refuses(int requestId) const {
  std::lock_guard lock(mutex_);
  auto it = rules_.find(requestId);
  return it != rules_.end() && !it->second.empty() && it->second.front().kind == Rule::Kind::Error;
}

// Returns a copy, so that the pages can be sent without the script's lock and a Clear meanwhile
// does not disturb them.
std::optional<Script::PageSet> Script::PagesFor(int requestId) const {
  std::lock_guard lock(mutex_);
  auto it = pages_.find(requestId);
  if (it == pages_.end()) return std::nullopt;
  return it->second;
}

std::string Script::BodyFor(int replyId) const {
  std::lock_guard lock(mutex_);
  auto it = bodies_.find(replyId);
  return it == bodies_.end() ? std::string() : it->second;
}

// ---- Connection

Connection::Connection(FrameServer& server, engine::sys::TcpSocket socket, int number)
    : server_(server), socket_(std::move(socket)), number_(number) {
  socket_.SetNoDelay(true);
}

// Close has to come first: it wakes the reader from its socket and the writer from its wait,
// without which Join could block for good.
Connection::~Connection() {
  Close();
  Join();
}

void Connection::Start() {
  // The server keeps the connection until it has joined both threads.
  reader_ = engine::sys::Thread(server_.Name() + "Read", [this](StopFlag& stop) { ReadLoop(stop); });
  writer_ = engine::sys::Thread(server_.Name() + "Write", [this](StopFlag& stop) { WriteLoop(stop); });
  // Both thread objects are assigned before either starts, because ReadLoop may end at once and
  // its Close touches writer_ as well.
  reader_.Start();
  writer_.Start();
}

void Connection::Join() {
  reader_.Join();
  writer_.Join();
}

// Asked by DropEnded, which runs on the same thread that calls Start, so a connection listed but
// not yet started is not taken for an ended one.
bool Connection::Ended() const { return !reader_.Running() && !writer_.Running(); }

bool Connection::Open() const { return socket_.IsOpen(); }

// Signals and does not join, since both loops call it on their own threads. Messages still queued
// are left unsent, because WriteLoop tests the stop flag before it takes the next one.
void Connection::Close() {
  socket_.Shutdown();
  reader_.RequestStop();
  writer_.RequestStop();
  // Taken once so that the writer (and the reader waiting for room) is either before its stop test or already
  // waiting: the wake is not lost.
  { std::lock_guard lock(mutex_); }
  wake_.notify_all();
  room_.notify_all();
}

void Connection::Send(int id, std::string msg, const std::string& opId, int opIdIdx, Millis delay) {
  // Runs on the sender's thread, and under the server's lock when the message comes from Push or
  // ForEachOtherConnection, so the hook must not call a server method that takes that lock. It
  // comes before the size test below, which therefore sees the rewritten body.
  if (server_.rewriteSent) msg = server_.rewriteSent(id, msg);
  Envelope envelope;
  envelope.id = id;
  envelope.opId = opId;
  envelope.opIdIdx = opIdIdx;
  envelope.msg = std::move(msg);
  std::string body = game::EncodeEnvelope(envelope);
  // A message over a frame cannot go out; left out, it costs the connection nothing else (an answer's
  // replies are checked before they get here and refused whole).
  if (body.size() > static_cast<size_t>(game::GameMessage::max_body_length)) {
    engine::console::Error(server_.Name() + ": message " + std::to_string(id) + " of " + std::to_string(body.size()) +
                           " bytes is over a frame: not sent");
    return;
  }
  Queue(std::move(body), delay, Ending::None);
}

void Connection::SendBody(std::string body, Millis delay) { Queue(std::move(body), delay, Ending::None); }

void Connection::SendHalfThenClose(std::string body, Millis delay) {
  Queue(std::move(body), delay, Ending::HalfThenClose);
}

void Connection::SendThenClose(int id, std::string msg) {
  Queue(game::EncodeEnvelope(Envelope{id, "", 0, std::move(msg)}), Millis(0), Ending::ThenClose);
}

// Takes mutex_, so a caller must not hold it: WriteLoop has released it by the time it logs a
// failed write.
bool Connection::FirstOf(const std::string& kind) {
  std::lock_guard lock(mutex_);
  if (std::find(logged_.begin(), logged_.end(), kind) != logged_.end()) return false;
  logged_.push_back(kind);
  return true;
}

// Refuses nothing, however long the queue: kMaxQueued holds back only the reader. With 4095
// entries waiting, one more request answered by ten messages brings the queue to 4105.
void Connection::Queue(std::string body, Millis delay, Ending ending) {
  {
    std::lock_guard lock(mutex_);
    outgoing_.push_back({Clock::now() + delay, order_++, std::move(body), ending});
  }
  // Needed even while the writer sleeps towards a due time: if it waits for an entry due in 500 ms
  // and one without delay arrives, it must look again and send the new one first.
  wake_.notify_all();
}

void Connection::ReadLoop(StopFlag& stop) {
  try {
    while (!stop.Stopped()) {
      // A client that sends without reading what it is sent is read no further until its answers go out: what
      // waits for it stays bounded however many frames it sends.
      {
        std::unique_lock lock(mutex_);
        // Delayed replies count too, so a client with 4096 of them pending is not read until one
        // goes out. The stop test lets Close end the wait while the queue is still full.
        room_.wait(lock, [&] { return outgoing_.size() < kMaxQueued || stop.Stopped(); });
      }
      if (stop.Stopped()) break;
      ReceivedFrame frame;
      frame.connection = number_;
      socket_.ReadExact(frame.header, 4);
      // Stepped once for each header read, heartbeats included, and before decoding, because the
      // length can only be recovered with the counter value of this very frame.
      frame.counter = game::StepCounter(receiveIdx_);
      const int32_t length = game::DecodeHeader(frame.header, frame.counter);
      // Tested before the body's string is sized, so a garbled length cannot drive the allocation.
      // The stream has no point to pick up from after a bad header, so the connection ends.
      if (length < 0 || length > game::GameMessage::max_body_length) {
        server_.LogRefusal(*this, "frame header out of step",
                           "frame header out of step (length " + std::to_string(length) + "), closing");
        break;
      }
      frame.bodyLength = length;
      std::string body(static_cast<size_t>(length), '\0');
      if (length > 0) socket_.ReadExact(body.data(), body.size());
      if (length == 0) {
        frame.heartbeat = true;
        server_.Record(frame);
        // The echo is queued like any message but with no delay: DelayAll is read only in Answer.
        if (server_.script().EchoesHeartbeats()) SendBody({});
        continue;
      }
      if (!game::DecodeEnvelope(body, frame.envelope)) {
        server_.LogRefusal(*this, "no envelope", "a body that is no envelope, closing");
        break;
      }
      // Record gets a copy, which leaves frame.envelope whole for Dispatch. As it comes first, a
      // test may return from WaitForReceived before the answer has been queued.
      server_.Record(frame);
      server_.Dispatch(*this, frame.envelope);
    }
  } catch (const SocketError&) {
    // The client went away or we closed: nothing more to read.
  }
  // Reached on each way out of the loop, so that the writer stops too; only when both threads have
  // ended can DropEnded let the connection go.
  Close();
}

void Connection::WriteLoop(StopFlag& stop) {
  std::unique_lock lock(mutex_);
  while (!stop.Stopped()) {
    // The queue is unsorted and searched each time. Equal due times fall back on the queueing
    // order, so messages queued with the same delay keep their sequence, while one due sooner
    // overtakes a delayed one.
    auto next = std::min_element(outgoing_.begin(), outgoing_.end(), [](const Outgoing& a, const Outgoing& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (next == outgoing_.end()) {
      wake_.wait(lock);
      continue;
    }
    if (const auto due = next->due; due > Clock::now()) {
      wake_.wait_until(lock, due);  // a copy: a send meanwhile may move the queue's entries
      continue;
    }
    // Moved out and erased before the unlock, as `next` is valid only while no other thread can
    // add to the queue. The write itself runs unlocked, so a slow client does not block those who
    // call Send.
    Outgoing item = std::move(*next);
    outgoing_.erase(next);
    lock.unlock();
    room_.notify_one();
    try {
      // Framed now and not when queued: the counter must follow the order on the wire, which
      // delays can make different from the queueing order.
      const std::string frame = game::EncodeFrame(sendIdx_, item.body);
      if (item.ending == Ending::HalfThenClose) {
        socket_.WriteAll(frame.data(), std::max<size_t>(1, frame.size() / 2));
        Close();
        return;
      }
      socket_.WriteAll(frame.data(), frame.size());
      // Entries due earlier have gone out by now; those with a later due time are dropped by this
      // Close.
      if (item.ending == Ending::ThenClose) {
        Close();
        return;
      }
    } catch (const std::exception& e) {
      if (socket_.IsOpen())
        server_.LogRefusal(*this, "write failed: " + LogKind(e.what()),
                           std::string("write failed: ") + e.what());
      Close();
      return;
    }
    lock.lock();
  }
}

// ---- FrameServer

FrameServer::FrameServer(std::string name) : name_(std::move(name)) {}

// A derived server should have called Stop in its own destructor: here its part is already
// destroyed, while running threads would still call OnMessage and ErrorBody.
FrameServer::~FrameServer() { Stop(); }

void FrameServer::Start(uint16_t port) {
  listener_ = engine::sys::TcpListener::Loopback(port);
  // Read back from the listener, because with port 0 the system picks the number.
  port_ = listener_.Port();
  acceptor_ = engine::sys::Thread(name_ + "Accept", [this](StopFlag& stop) { AcceptLoop(stop); });
  acceptor_.Start();
}

void FrameServer::Stop() {
  listener_.Close();
  acceptor_.RequestStop();
  // The acceptor is joined before the list is taken, so no connection can be added afterwards. The
  // connections are then joined without the lock, since a reader may need it in Record before it
  // can end; closing them all first lets them wind down together.
  acceptor_.Join();
  std::vector<std::shared_ptr<Connection>> connections;
  {
    std::lock_guard lock(mutex_);
    connections.swap(connections_);
  }
  for (auto& c : connections) c->Close();
  for (auto& c : connections) c->Join();
}

void FrameServer::AcceptLoop(StopFlag& stop) {
  bool failing = false;
  while (!stop.Stopped()) {
    DropEnded();
    engine::sys::TcpSocket socket;
    try {
      socket = listener_.Accept(Millis(50));
    } catch (const SocketError& e) {
      // Out of handles (or memory): the waiting client stays queued; try again once ended connections or
      // others in the process may have let some go.
      if (!failing) engine::console::Warning(name_ + ": " + e.what() + "; accepting again shortly");
      failing = true;
      stop.SleepFor(Millis(50));
      continue;
    }
    // Accept gives back a closed socket when no client came within 50 ms, which is also how often
    // the stop flag and DropEnded get their turn. `failing` is not reset here, so a run of
    // failures is logged once until a client is really taken.
    if (!socket.IsOpen()) continue;
    failing = false;
    std::shared_ptr<Connection> connection;
    try {
      std::lock_guard lock(mutex_);
      connection = std::make_shared<Connection>(*this, std::move(socket), ++accepted_);
      // Listed before its threads run, so a Push from another thread may already reach it; what is
      // sent now waits in its queue until Start.
      connections_.push_back(connection);
    } catch (const std::exception& e) {
      engine::console::Error(name_ + ": cannot take a connection: " + e.what());
      continue;
    }
    // Before the reader starts, so that the server's own state for the connection is there first.
    try {
      OnConnected(*connection);
      connection->Start();
    } catch (const std::exception& e) {
      engine::console::Error(name_ + ": " + e.what());
      connection->Close();  // dropped once whichever thread did start has ended
    }
  }
}

void FrameServer::DropEnded() {
  std::vector<std::shared_ptr<Connection>> ended;
  {
    std::lock_guard lock(mutex_);
    // Moves the ended connections to the tail and keeps the others in the order they were
    // accepted.
    auto keep = std::stable_partition(connections_.begin(), connections_.end(), [](auto& c) { return !c->Ended(); });
    ended.assign(std::make_move_iterator(keep), std::make_move_iterator(connections_.end()));
    connections_.erase(keep, connections_.end());
  }
  // Joined and closed outside the lock (the last reference: the destructor releases the descriptor).
}

// True means that some connection was open, not that the message went out: Send leaves out a body
// over a frame without telling its caller.
bool FrameServer::Push(int id, const std::string& msg) {
  bool any = false;
  std::lock_guard lock(mutex_);
  for (auto& c : connections_) {
    if (!c->Open()) continue;
    c->Send(id, msg);
    any = true;
  }
  return any;
}

void FrameServer::ForEachOtherConnection(const Connection& except, const std::function<void(Connection&)>& visit) {
  std::lock_guard lock(mutex_);
  for (auto& c : connections_)
    if (c.get() != &except && c->Open()) visit(*c);
}

// The closed connections stay in the list until the accept loop drops them, so KeptConnections can
// exceed OpenConnections for a moment.
void FrameServer::CloseConnections() {
  std::lock_guard lock(mutex_);
  for (auto& c : connections_) c->Close();
}

size_t FrameServer::OpenConnections() const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(
      std::count_if(connections_.begin(), connections_.end(), [](auto& c) { return c->Open(); }));
}

size_t FrameServer::KeptConnections() const {
  std::lock_guard lock(mutex_);
  return connections_.size();
}

size_t FrameServer::AcceptedConnections() const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(accepted_);
}

void FrameServer::KeepReceived(bool on) {
  std::lock_guard lock(mutex_);
  keepReceived_ = on;
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  if (!on) std::vector<ReceivedFrame>().swap(received_);
}

void FrameServer::Record(ReceivedFrame frame) {
  {
    std::lock_guard lock(mutex_);
    if (!keepReceived_) return;
    received_.push_back(std::move(frame));
  }
  received_cv_.notify_all();
}

std::vector<ReceivedFrame> FrameServer::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

// Counts everything kept since the last ClearReceived, not just what arrives during the call: with
// two such frames kept, a count of 2 returns at once and waiting for another takes a count of 3.
// With KeepReceived off nothing is counted, and a count above 0 runs into the time-out.
bool FrameServer::WaitForReceived(int id, size_t count, Millis timeout) const {
  std::unique_lock lock(mutex_);
  return received_cv_.wait_for(lock, timeout, [&] {
    size_t n = 0;
    for (auto& f : received_) {
      if (f.heartbeat ? id == 0 : f.envelope.id == id) ++n;
    }
    return n >= count;
  });
}

void FrameServer::ClearReceived() {
  std::lock_guard lock(mutex_);
  std::vector<ReceivedFrame>().swap(received_);
}

void FrameServer::Dispatch(Connection& connection, const Envelope& envelope) {
  // An op id this long would leave no answer room in a frame.
  if (envelope.opId.size() > kMaxOpIdBytes) {
    // The client gets the first 64 bytes of its op id back, as the error must fit a frame itself.
    // The body is left out because only the id, op id and part index matter to the refusal.
    const Envelope shortened{envelope.id, envelope.opId.substr(0, kMaxOpIdBytes), envelope.opIdIdx, ""};
    return RefuseLogged(connection, shortened, "long op id",
                        "request " + std::to_string(envelope.id) + " with an op id of " +
                            std::to_string(envelope.opId.size()) + " bytes (at most " + std::to_string(kMaxOpIdBytes) +
                            "): refused");
  }
  try {
    // An exception ends this request only, not the reader thread or the connection. Messages
    // already sent before it was thrown stay queued, and the error follows them.
    OnMessage(connection, envelope);
  } catch (const std::exception& e) {
    // The request is not left unanswered: the client would wait for it.
    LogRefusal(connection, "failed: " + LogKind(e.what()),
               "message " + std::to_string(envelope.id) + ": " + e.what() + ": refused",
               engine::LogLevel::Error);
    // Building the error calls the server's own ErrorBody and Answered, which may throw in turn;
    // that is swallowed so the reader goes on.
    try {
      AnswerError(connection, envelope);
    } catch (const std::exception&) {
    }
  }
}

// Passing through Answer uses up one turn of a scripted rule, and scripted pages for the request
// replace even this error.
void FrameServer::AnswerError(Connection& connection, const Envelope& request) {
  Answer(connection, request, {{kErrorId, ErrorBody(request.id)}});
}

void FrameServer::RefuseLogged(Connection& connection, const Envelope& request, const std::string& kind,
                               const std::string& why) {
  LogRefusal(connection, kind, why);
  AnswerError(connection, request);
}

void FrameServer::LogRefusal(Connection& connection, const std::string& kind, const std::string& why,
                             engine::LogLevel level) {
  uint64_t held = 0;
  // FirstOf is evaluated before Admit runs, so the kind counts as seen on this connection even
  // when Admit holds the line back.
  if (!refusals_.Admit(kind, connection.FirstOf(kind), held)) return;
  std::string line =
      name_ + ": " + LogText(why, kLogLineBytes) + " (on connection " + std::to_string(connection.Number());
  if (held) line += "; " + std::to_string(held) + " more of the kind since its last line";
  engine::console::Write(level, line + "; logged once a connection and once a minute)");
}

void FrameServer::Answer(Connection& connection, const Envelope& request, Replies replies) {
  // An answer that does not fit a frame would close the connection at its write: refused whole instead.
  auto fit = [&](Replies& answer) {
    int part = 0;
    for (const Reply& r : answer) {
      // Pushes are measured as they will be sent, with no op id and part 0; only replies advance
      // the part index.
      if (EnvelopeFits(r.id, r.body, r.push ? "" : request.opId, r.push ? 0 : part)) {
        if (!r.push) ++part;
        continue;
      }
      LogRefusal(connection, "over a frame " + std::to_string(request.id),
                 "the answer to request " + std::to_string(request.id) + " holds message " +
                     std::to_string(r.id) + " of " + std::to_string(r.body.size()) +
                     " bytes, over a frame: refused",
                 engine::LogLevel::Error);
      // The assignment destroys the list being iterated, `r` included, so the return must follow
      // directly.
      answer = {{kErrorId, ErrorBody(request.id)}};
      return;
    }
  };
  fit(replies);
  // Called before any rule is taken, so a test that drops an answer gets a server that has already
  // acted on the request, as with a reply lost on the way.
  Answered(connection, request, replies);
  std::optional<Rule> rule = script_.Take(request.id);
  if (auto pages = script_.PagesFor(request.id)) {
    replies.clear();
    for (auto& body : pages->bodies) replies.emplace_back(pages->replyId, body);
    fit(replies);
  }
  Millis delay = script_.DelayOfAll();
  int copies = 1;
  if (rule) {
    switch (rule->kind) {
      case Rule::Kind::Drop:
        return;
      case Rule::Kind::Delay:
        // The longer delay wins and they are not added: with DelayAll at 200 ms, a rule of 50 ms
        // still gives 200 and one of 500 ms gives 500.
        delay = std::max(delay, rule->delay);
        break;
      case Rule::Kind::Duplicate:
        copies = 2;
        break;
      case Rule::Kind::Error:
        connection.Send(kErrorId, ErrorBody(request.id), request.opId);
        return;
      case Rule::Kind::CloseMidFrame:
        // With no reply there is no frame to cut, so the connection just closes. Otherwise only
        // the first reply is used, encoded whole here and halved by WriteLoop.
        if (replies.empty()) {
          connection.Close();
        } else {
          Envelope reply{replies.front().id, request.opId, 0, replies.front().body};
          connection.SendHalfThenClose(game::EncodeEnvelope(reply));
        }
        return;
    }
  }
  // Several messages answering one request tell themselves apart by their part index.
  for (int c = 0; c < copies; ++c) {
    // Restarts for each copy, so a duplicate repeats the same part indexes. For a reply, a push
    // and a reply, the replies carry 0 and 1 and the push takes no number.
    int part = 0;
    for (const Reply& r : replies) {
      if (r.push)
        connection.Send(r.id, r.body, "", 0, delay);
      else
        connection.Send(r.id, r.body, request.opId, part++, delay);
    }
  }
}

}  // namespace varel::standin
