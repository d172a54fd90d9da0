// Auth and logic servers on loopback that misbehave at one point of the login, for the client binary's
// tests: each connection is served to its end, one at a time, and the next accepted.
// usage: varel_login_fakes MODE; prints "auth 127.0.0.1:PORT" once it listens.
//   auth-close       the auth server closes once the logon challenge is in
//   auth-bad-frame   ... answers it with a header out of range
//   auth-silent      ... says nothing more, not even to heartbeats
//   auth-refuse      ... refuses the logon (a wrong password), every time
//   auth-slow-refuse ... the same, each time after 3 s of the wall clock
//   logic-close      the auth logon is accepted; the logic server closes once the logon proof is in
//   logic-refuse     ... the logic server refuses the proof
//   names-refused    ... the logic logon is accepted, the account has no character, and every name is taken
//   logic-flood      ... the logic logon is accepted, the account has no character, and then the server sends
//                    pushes of every kind but the logon's, with random contents, as fast as the client takes
//                    them, answering nothing (prints "flood" as it starts)
// usage: varel_login_fakes stuck-reader FIFO: opens FIFO as its reader, with the smallest buffer a pipe has,
// and never reads it (a log reader that has stopped).
#include <fcntl.h>
#include <unistd.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/reflection.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/sys/socket.h"
#include "net/frame.h"
#include "proto/auth.pb.h"
#include "proto/logic.pb.h"

namespace {

using varel::game::Envelope;

// One connection's end of the frame, with the server's counter pair; heartbeats are answered unless told.
class Peer {
 public:
  explicit Peer(engine::sys::TcpSocket socket) : socket_(std::move(socket)) {}

  enum class Got { Message, Heartbeat, End };
  // One frame: a message into `out`, or a heartbeat (answered unless told), or the stream's end.
  Got ReadOne(Envelope& out, bool answerHeartbeats = true) {
    try {
      uint8_t header[4];
      socket_.ReadExact(header, 4);
      const int32_t length = varel::game::DecodeHeader(header, varel::game::StepCounter(recv_));
      if (length < 0 || length > varel::game::GameMessage::max_body_length) return Got::End;
      std::string body(static_cast<size_t>(length), '\0');
      if (length > 0) socket_.ReadExact(body.data(), body.size());
      if (body.empty()) {
        if (answerHeartbeats) SendRaw("");
        return Got::Heartbeat;
      }
      return varel::game::DecodeEnvelope(body, out) ? Got::Message : Got::End;
    } catch (const engine::sys::SocketError&) {
      return Got::End;
    }
  }
  // The next message; nothing once the stream has ended.
  std::optional<Envelope> Next(bool answerHeartbeats = true) {
    Envelope envelope;
    for (;;) {
      switch (ReadOne(envelope, answerHeartbeats)) {
        case Got::Message: return envelope;
        case Got::Heartbeat: continue;
        case Got::End: return std::nullopt;
      }
    }
  }
  // Takes what has come in without waiting for more (heartbeats answered); false once the stream has ended.
  bool Service() {
    Envelope ignored;
    while (socket_.DataAvailable())
      if (ReadOne(ignored) == Got::End) return false;
    return true;
  }
  // The parts of one answer share the request's op id and count up their part index.
  void Send(int id, const google::protobuf::Message& msg, const std::string& opId = "", int part = 0) {
    SendRaw(varel::game::EncodeEnvelope({id, opId, part, msg.SerializeAsString()}));
  }
  void SendRaw(const std::string& body) {
    const std::string frame = varel::game::EncodeFrame(send_, body);
    try {
      socket_.WriteAll(frame.data(), frame.size());
    } catch (const engine::sys::SocketError&) {
    }
  }
  void SendBytes(const std::string& bytes) {
    try {
      socket_.WriteAll(bytes.data(), bytes.size());
    } catch (const engine::sys::SocketError&) {
    }
  }
  // Reads (and answers heartbeats) until the client ends the stream.
  void Drain(bool answerHeartbeats = true) {
    while (Next(answerHeartbeats)) {
    }
  }
  void Close() { socket_.Close(); }

 private:
  engine::sys::TcpSocket socket_;
  int8_t recv_ = 0, send_ = 0;
};

engine::sys::TcpSocket AcceptOne(engine::sys::TcpListener& listener) {
  for (;;) {
    auto socket = listener.Accept(std::chrono::seconds(60));
    if (socket.IsOpen()) return socket;
  }
}

// The auth side: true when the login goes on to the logic server.
bool ServeAuth(Peer& auth, const std::string& mode, uint16_t logicPort) {
  auto challenge = auth.Next();
  if (!challenge) return false;
  c2a_logon_challenge req;
  req.ParseFromString(challenge->msg);
  if (mode == "auth-close") {
    auth.Close();
    return false;
  }
  if (mode == "auth-bad-frame") {
    auth.SendBytes(std::string("\xff\xff\xff\x7f", 4));
    auth.Drain();
    return false;
  }
  if (mode == "auth-silent") {
    auth.Drain(false);
    return false;
  }
  a2c_logon_rep rep;
  if (mode == "auth-slow-refuse") std::this_thread::sleep_for(std::chrono::seconds(3));
  if (mode == "auth-refuse" || mode == "auth-slow-refuse") {
    rep.set_result(AOR_PASS_WRONG_ERROR);
    auth.Send(AUTH_MSG_A2C_LOGON_REP, rep, challenge->opId);
    auth.Drain();
    return false;
  }
  rep.set_result(AOR_OK);
  rep.set_username(req.username());
  rep.set_account_id(7);
  rep.set_guid(7);
  auth.Send(AUTH_MSG_A2C_LOGON_REP, rep, challenge->opId);
  a2c_logon_region region;
  region.set_ip("127.0.0.1");
  region.set_port(logicPort);
  auth.Send(AUTH_MSG_A2C_LOGON_REGION, region, challenge->opId, 1);
  auth.Drain();  // the client closes the auth connection once it has the logic server's address
  return true;
}

// Every field set, numbers often at the ends of their range, texts and repeats short, nesting shallow.
void Fill(google::protobuf::Message& message, std::mt19937_64& random, int depth) {
  using google::protobuf::FieldDescriptor;
  using R = google::protobuf::Reflection;
  const auto* type = message.GetDescriptor();
  const R* reflection = message.GetReflection();
  auto pick = [&](auto low, auto high) {
    using T = decltype(low);
    switch (random() % 4) {
      case 0: return low;
      case 1: return high;
      case 2: return T(random() % 100);
      default: return T(random());
    }
  };
  for (int i = 0; i < type->field_count(); ++i) {
    const FieldDescriptor* field = type->field(i);
    const int count = field->is_repeated() ? static_cast<int>(random() % 4) : 1;
    // One value into the field: set, or added to a repeated one.
    auto put = [&](auto set, auto add, auto value) {
      field->is_repeated() ? (reflection->*add)(&message, field, value) : (reflection->*set)(&message, field, value);
    };
    for (int n = 0; n < count; ++n) {
      switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
          put(&R::SetInt32, &R::AddInt32, pick(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
          break;
        case FieldDescriptor::CPPTYPE_INT64:
          put(&R::SetInt64, &R::AddInt64, pick(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()));
          break;
        case FieldDescriptor::CPPTYPE_UINT32:
          put(&R::SetUInt32, &R::AddUInt32, pick(uint32_t{0}, std::numeric_limits<uint32_t>::max()));
          break;
        case FieldDescriptor::CPPTYPE_UINT64:
          put(&R::SetUInt64, &R::AddUInt64, pick(uint64_t{0}, std::numeric_limits<uint64_t>::max()));
          break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
          put(&R::SetDouble, &R::AddDouble, static_cast<double>(pick(int64_t{-1000000}, int64_t{1000000})));
          break;
        case FieldDescriptor::CPPTYPE_FLOAT:
          put(&R::SetFloat, &R::AddFloat, static_cast<float>(pick(int32_t{-1000000}, int32_t{1000000})));
          break;
        case FieldDescriptor::CPPTYPE_BOOL: put(&R::SetBool, &R::AddBool, random() % 2 == 1); break;
        case FieldDescriptor::CPPTYPE_ENUM: {
          const auto* values = field->enum_type();
          put(&R::SetEnumValue, &R::AddEnumValue,
              values->value(static_cast<int>(random() % values->value_count()))->number());
          break;
        }
        case FieldDescriptor::CPPTYPE_STRING: {
          std::string text(random() % 12, 'a');
          for (char& c : text) c = static_cast<char>('a' + random() % 26);
          put(&R::SetString, &R::AddString, std::move(text));
          break;
        }
        case FieldDescriptor::CPPTYPE_MESSAGE:
          if (depth < 3)
            Fill(field->is_repeated() ? *reflection->AddMessage(&message, field) : *reflection->MutableMessage(&message, field),
                 random, depth + 1);
          break;
      }
    }
  }
}

// The logic messages the server sends, each with its schema type: all but the logon's (599xx) and the error,
// which answers a request.
std::vector<std::pair<int, const google::protobuf::Descriptor*>> ServerMessages() {
  std::vector<std::pair<int, const google::protobuf::Descriptor*>> out;
  const auto* ids = LogicMsgID_descriptor();
  for (int i = 0; i < ids->value_count(); ++i) {
    const auto* id = ids->value(i);
    const std::string prefix = "LOGIC_MSG_L2C_";
    if (id->name().rfind(prefix, 0) != 0 || (id->number() >= 59900 && id->number() <= LOGIC_MSG_L2C_ERROR)) continue;
    std::string name = "l2c_" + id->name().substr(prefix.size());
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const auto* type = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(name))
      out.emplace_back(id->number(), type);
  }
  return out;
}

// The same sequence every run, so that what a run met can be met again.
void Flood(Peer& logic) {
  const auto kinds = ServerMessages();
  std::mt19937_64 random(63);
  auto* factory = google::protobuf::MessageFactory::generated_factory();
  while (logic.Service()) {
    const auto& [id, type] = kinds[random() % kinds.size()];
    std::unique_ptr<google::protobuf::Message> message(factory->GetPrototype(type)->New());
    Fill(*message, random, 0);
    logic.Send(id, *message);
  }
}

void ServeLogic(Peer& logic, const std::string& mode) {
  l2c_logon_ask ask;
  ask.set_key_seed(1);
  logic.Send(LOGIC_MSG_L2C_LOGON_ASK, ask);
  auto proof = logic.Next();
  if (!proof) return;
  if (mode == "logic-close") {
    logic.Close();
    return;
  }
  l2c_logon_rep rep;
  rep.set_result(mode == "logic-refuse" ? COR_PASS_WRONG_ERROR : COR_OK);
  logic.Send(LOGIC_MSG_L2C_LOGON_REP, rep, proof->opId);
  if (mode == "logic-flood") {
    logic.Send(LOGIC_MSG_L2C_NO_CHARACTER, l2c_no_character(), proof->opId, 1);
    std::printf("flood\n");
    std::fflush(stdout);
    Flood(logic);
    return;
  }
  if (mode != "names-refused") {
    logic.Drain();
    return;
  }
  logic.Send(LOGIC_MSG_L2C_NO_CHARACTER, l2c_no_character(), proof->opId, 1);
  // Every name is taken; a resend of one request (the same op id) gets no second answer.
  std::set<std::string> answered;
  while (auto next = logic.Next()) {
    if (next->id != LOGIC_MSG_C2L_CREATE_CHARACTER_REQ || !answered.insert(next->opId).second) continue;
    l2c_create_character_rep taken;
    taken.set_result(l2c_create_character_rep::result_already_exist);
    logic.Send(LOGIC_MSG_L2C_CREATE_CHARACTER_REP, taken, next->opId);
  }
}

}  // namespace

// Holds the FIFO's reading end, never reading; ends when killed.
int StuckReader(const char* fifo) {
  const int fd = ::open(fifo, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(fifo);
    return 1;
  }
  ::fcntl(fd, F_SETPIPE_SZ, 4096);
  for (;;) ::pause();
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "stuck-reader") return StuckReader(argv[2]);
  const std::set<std::string> modes{"auth-close",  "auth-bad-frame", "auth-silent", "auth-refuse",
                                    "auth-slow-refuse", "logic-close", "logic-refuse", "logic-flood",
                                    "names-refused"};
  if (argc != 2 || !modes.count(argv[1])) {
    std::fprintf(stderr, "usage: varel_login_fakes MODE (see the source for the modes)\n");
    return 2;
  }
  const std::string mode = argv[1];
  auto authListener = engine::sys::TcpListener::Loopback();
  auto logicListener = engine::sys::TcpListener::Loopback();
  std::printf("auth 127.0.0.1:%u\n", static_cast<unsigned>(authListener.Port()));
  std::fflush(stdout);
  for (;;) {
    Peer auth(AcceptOne(authListener));
    if (!ServeAuth(auth, mode, logicListener.Port())) continue;
    Peer logic(AcceptOne(logicListener));
    ServeLogic(logic, mode);
  }
}
