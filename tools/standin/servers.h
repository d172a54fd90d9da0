#pragma once
// The auth and logic stand-ins and the pair of them that the program and the tests run.
#include <atomic>
#include <memory>
#include <string>

#include "tools/standin/accounts.h"
#include "tools/standin/frame_server.h"
#include "net/srp6.h"

namespace varel::standin {

// The server side of the auth logon: registration into the account store, the SRP-6 challenge and the check
// of the client's proof, then the logic server's address. Logons with a platform's token are refused: the
// stand-in cannot check such a token.
class AuthServer : public FrameServer {
 public:
  AuthServer(AccountStore& accounts, SessionStore& sessions, game::Srp6Group group);
  ~AuthServer() override { Stop(); }  // before the members the connection threads use go

  // What a2c_logon_region names.
  std::string logicHost = "127.0.0.1";
  std::atomic<uint16_t> logicPort{0};
  std::string httpUpload, httpDownload;

 protected:
  void OnMessage(Connection& connection, const Envelope& envelope) override;
  std::string ErrorBody(int requestId) const override;

 private:
  void Challenge(Connection& connection, const Envelope& request, const Account& account,
                 FrameServer::Replies first = {});
  void Accept(Connection& connection, const Envelope& request, const Account& account, game::Bytes key);
  void Refuse(Connection& connection, const Envelope& request, int result);

  AccountStore& accounts_;
  SessionStore& sessions_;
  const game::Srp6Group group_;
};

// The logic server: the key-seed logon proof against the auth session, the start-up sequence up to
// l2c_initialize, and an answer to every request (an empty body at the paired reply id unless scripted).
class LogicServer : public FrameServer {
 public:
  LogicServer(AccountStore& accounts, SessionStore& sessions);
  ~LogicServer() override { Stop(); }

  // The account has no character yet: l2c_no_character follows the logon and l2c_ready waits for the
  // character creation request.
  std::atomic<bool> noCharacter{false};
  // l2c_initialize's highest cleared normal stage (0 sends a new player to the first story).
  std::atomic<int> maxNormalStage{0};
  // Entries per page of the paged inventory answers.
  std::atomic<int> pageSize{50};

  // The reply ids that answer `requestId`, in the order they are sent; empty for a request that has none.
  static std::vector<int> ReplyIds(int requestId);

 protected:
  void OnConnected(Connection& connection) override;
  void OnMessage(Connection& connection, const Envelope& envelope) override;
  std::string ErrorBody(int requestId) const override;

 private:
  void SendReady(Connection& connection);
  // The answer built from the account's player state, or false for a request it does not cover.
  bool AnswerFromPlayer(Connection& connection, const Envelope& envelope, uint32_t accountId);
  AccountStore& accounts_;
  SessionStore& sessions_;
};

// The client's group from its game settings asset, read as a plain file (the stand-in runs no engine).
// Throws std::runtime_error when the file holds none.
game::Srp6Group GroupFromSettingsFile(const std::string& path);

// Both stand-ins with their shared stores. The auth server names this logic server.
class StandIn {
 public:
  // accountsFile: "" keeps the accounts in memory. The group must be the client's: by default the game
  // settings' (read here, on the calling thread).
  explicit StandIn(const std::string& accountsFile = "", game::Srp6Group group = game::SRP6::Group());
  ~StandIn();
  void Start(uint16_t authPort = 0, uint16_t logicPort = 0);
  void Stop();

  AccountStore accounts;
  SessionStore sessions;
  AuthServer auth;
  LogicServer logic;
};

}  // namespace varel::standin
