#pragma once
// The client side of the auth server: registration, the SRP-6 logon with name and password, the platform
// and token logons, the binding of the account to a platform account, and the logic server's address. It
// keeps what the rest of the client reads of the login: account id and name, the session key of the logic
// proof and the avatar hosts.
#include <cstdint>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "net/frame.h"
#include "net/network_manager.h"

class c2a_logon_apple_gamecenter;

namespace varel::game {

class AuthProcessor : public SingleClass<AuthProcessor> {
 public:
  // The account name of the last logon: the name given, then the server's `username` once accepted.
  static inline std::string Account;
  // The account id the auth server gave at the last accepted logon.
  static inline unsigned int ID = 0;
  static std::string ServerUserID() { return Account; }

  // Registers the five reply handlers with the network manager (which must exist), beside earlier ones.
  static void Init();

  CallBack<AuthEventArgs> state_callback;

  // ---- logons: each sends one request with the plain send and reports a state
  void Login(const std::string& name, const std::string& key);
  void Login(const std::string& sdkType, const std::string& token, const std::string& openId, const std::string& appKey,
             int appID, int cchID);
  void Login(const std::string& account);
  void LoginApple(const std::string& user, const std::string& token);
  void LoginGameCenter(const c2a_logon_apple_gamecenter& pkt);
  void LoginGoogle(const std::string& userID, const std::string& TokenStr);
  void LoginFaceBook(const std::string& userID, const std::string& TokenStr);
  void RegistAccount(const std::string& name, const std::string& key);
  void TouristBind();
  void ConnectingLogic();

  // ---- replies
  void OnAuthMsgA2CRegisterRep(const TcpClientEventArgs& args);
  void OnAuthMsgA2CLogonAsk(const TcpClientEventArgs& args);
  void OnAuthMsgA2CLogonRep(const TcpClientEventArgs& args);
  void OnAuthMsgA2CLogonRegion(const TcpClientEventArgs& args);
  void OnAuthMsgA2CBindRep(const TcpClientEventArgs& args);

  // The key the logic proof is made from: bytes(K) after an account logon, else the reversed MD5 of the
  // account name followed by the guid in decimal.
  std::vector<uint8_t> SessionKey() const;
  const std::string& Http_Download_Address() const { return http_download; }
  const std::string& Http_Upload_Address() const { return http_upload; }

  LoginType loginType = LoginType::Account;
  uint32_t guid = 0;
  std::string logic_ip;
  uint32_t logic_port = 0;
  std::string http_download;
  std::string http_upload;

 private:
  void Report(NetState state);
  std::string p;  // the password, in memory only
};

}  // namespace varel::game
