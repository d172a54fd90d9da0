// Auth and logic servers on loopback that misbehave at one point of the login, for the client binary's
// tests: each connection is served to its end, one at a time, and the next accepted.
// usage: varel_login_fakes MODE; prints "auth 127.0.0.1:PORT" once it listens.
//   auth-close       the auth server closes once the logon challenge is in
//   auth-bad-frame   ... answers it with a header out of range
//   auth-silent      ... says nothing more, not even to heartbeats
//   auth-refuse      ... refuses the logon (a wrong password), every time
//   logic-close      the auth logon is accepted; the logic server closes once the logon proof is in
//   logic-refuse     ... the logic server refuses the proof
//   names-refused    ... the logic logon is accepted, the account has no character, and every name is taken
#include <chrono>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <thread>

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

  // The next message; nothing once the stream has ended.
  std::optional<Envelope> Next(bool answerHeartbeats = true) {
    for (;;) {
      try {
        uint8_t header[4];
        socket_.ReadExact(header, 4);
        const int32_t length = varel::game::DecodeHeader(header, varel::game::StepCounter(recv_));
        if (length < 0 || length > varel::game::GameMessage::max_body_length) return std::nullopt;
        std::string body(static_cast<size_t>(length), '\0');
        if (length > 0) socket_.ReadExact(body.data(), body.size());
        if (body.empty()) {
          if (answerHeartbeats) SendRaw("");
          continue;
        }
        Envelope envelope;
        if (!varel::game::DecodeEnvelope(body, envelope)) return std::nullopt;
        return envelope;
      } catch (const engine::sys::SocketError&) {
        return std::nullopt;
      }
    }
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
  if (mode == "auth-refuse") {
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

int main(int argc, char** argv) {
  const std::set<std::string> modes{"auth-close", "auth-bad-frame", "auth-silent", "auth-refuse",
                                    "logic-close", "logic-refuse",   "names-refused"};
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
