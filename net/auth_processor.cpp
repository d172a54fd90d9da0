/*
 * Carries out the logon exchange with the auth server, from the first request to the address of
 * the logic server. Each login method records its loginType, sends one request and reports a
 * state; the replies arrive at the handlers that Init registers. An account login is asked for a
 * proof before its result, and after a successful result the region message brings the logic
 * server's address. ConnectingLogic uses that address, so it has to come after the region message.
 * loginType also decides how a refusal is handled and how SessionKey is derived.
 */
#include "net/auth_processor.h"

#include <google/protobuf/util/json_util.h>

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/crypto/crypto.h"
#include "engine/platform/app.h"
#include "engine/platform/prefs.h"
#include "net/game_tcp_client.h"
#include "net/net_joins.h"
#include "net/srp6.h"
#include "proto/auth.pb.h"

namespace varel::game {

namespace {
// With no network manager the message is dropped, yet the login methods still report their state.
void Send(int id, const google::protobuf::Message& message) {
  if (auto network = NetworkManager::gi()) network->SendAuth(id, message);
}

void Tip(const std::string& text) {
  if (auto& tip = NetJoins::Get().showTip) tip(text);
}
}  // namespace

// Needs the NetworkManager to exist already; without it nothing is registered. Each handler looks
// the processor up when a message arrives, so a message that comes after it is gone is ignored.
void AuthProcessor::Init() {
  auto network = NetworkManager::gi();
  if (!network) return;
  auto on = [&](int id, void (AuthProcessor::*handler)(const TcpClientEventArgs&)) {
    network->RegisterEventHandler(id, NetworkManager::Handler([handler](TcpClientEventArgs args) {
                                    if (auto self = AuthProcessor::gi()) (self.get()->*handler)(args);
                                  }),
                                  false);
  };
  on(AUTH_MSG_A2C_REGISTER_REP, &AuthProcessor::OnAuthMsgA2CRegisterRep);
  on(AUTH_MSG_A2C_LOGON_ASK, &AuthProcessor::OnAuthMsgA2CLogonAsk);
  on(AUTH_MSG_A2C_LOGON_REP, &AuthProcessor::OnAuthMsgA2CLogonRep);
  on(AUTH_MSG_A2C_LOGON_REGION, &AuthProcessor::OnAuthMsgA2CLogonRegion);
  on(AUTH_MSG_A2C_BIND_REP, &AuthProcessor::OnAuthMsgA2CBindRep);
}

void AuthProcessor::Report(NetState state) {
  if (state_callback) state_callback(AuthEventArgs(state));
}

void AuthProcessor::Login(const std::string& name, const std::string& key) {
  // Only the name goes out. Account and the key in p are kept because OnAuthMsgA2CLogonAsk needs
  // both to answer the challenge.
  loginType = LoginType::Account;
  Account = name;
  p = key;
  c2a_logon_challenge req;
  req.set_username(name);
  Send(AUTH_MSG_C2A_LOGON_CHALLENGE, req);
  Report(NET_STATE_AUTH_CHALLENGE);
}

void AuthProcessor::Login(const std::string& sdkType, const std::string& token, const std::string& openId,
                          const std::string& appKey, int appID, int cchID) {
  // Reports the proof state directly, passing over the challenge state that an account login
  // reports first.
  loginType = LoginType::SDKToken;
  c2a_logon_sdk req;
  req.set_open_id(openId);
  req.set_sdk_type(sdkType);
  req.set_access_token(token);
  req.set_app_id(std::to_string(appID));
  req.set_app_key(appKey);
  req.set_cch_id(std::to_string(cchID));
  // Every platform other than iOS is sent as Android, desktop ones included.
  const bool ios = engine::app::Platform() == "iOS";
  req.set_os_type(ios ? c2a_logon_sdk::OS_TYPE_APPLE : c2a_logon_sdk::OS_TYPE_ANDROID);
  Send(AUTH_MSG_C2A_LOGON_SDK, req);
  Report(NET_STATE_AUTH_PROOF);
}

void AuthProcessor::Login(const std::string& account) {
  loginType = LoginType::Super;
  c2a_logon_super req;
  req.set_username(account);
  Send(AUTH_MSG_C2A_LOGON_SUPER, req);
  Report(NET_STATE_AUTH_PROOF);
}

void AuthProcessor::LoginApple(const std::string& user, const std::string& token) {
  loginType = LoginType::Apple;
  c2a_logon_apple req;
  req.set_user_identifier(user);
  auto& hooks = NetJoins::Get();
  // The session key saved at an earlier login and the new identity token are each left unset when
  // empty, so a request may carry either, both or neither.
  const std::string sessionKey = hooks.appleSessionKey ? hooks.appleSessionKey() : "";
  if (!sessionKey.empty()) req.set_session_key(sessionKey);
  if (!token.empty()) req.set_identity_token(token);
  Send(AUTH_MSG_C2A_LOGON_APPLE, req);
  Report(NET_STATE_AUTH_CHALLENGE);
}

void AuthProcessor::LoginGameCenter(const c2a_logon_apple_gamecenter& pkt) {
  loginType = LoginType::GameCenter;
  Send(AUTH_MSG_C2A_LOGON_APPLE_GAMECENTER, pkt);
  Report(NET_STATE_AUTH_CHALLENGE);
}

void AuthProcessor::LoginGoogle(const std::string& userID, const std::string& TokenStr) {
  loginType = LoginType::Google;
  c2a_logon_google req;
  req.set_google_id(userID);
  req.set_id_token(TokenStr);
  Send(AUTH_MSG_C2A_LOGON_GOOGLE, req);
  Report(NET_STATE_AUTH_CHALLENGE);
}

void AuthProcessor::LoginFaceBook(const std::string& userID, const std::string& TokenStr) {
  loginType = LoginType::FaceBook;
  c2a_logon_facebook req;
  req.set_facebook_id(userID);
  req.set_access_token(TokenStr);
  Send(AUTH_MSG_C2A_LOGON_FACEBOOK, req);
  Report(NET_STATE_AUTH_CHALLENGE);
}

// Sends a salt and a verifier computed from the key, not the key itself. The name and key are kept
// for the challenge that a logon has to answer. It is also called by OnAuthMsgA2CLogonRep when an
// account login names an unknown user.
void AuthProcessor::RegistAccount(const std::string& name, const std::string& key) {
  Account = name;
  p = key;
  SRP6::Registration reg = SRP6::Register(SRP6::Group(), key);
  c2a_register_req req;
  req.set_username(name);
  req.set_s(reg.saltText);
  req.set_v(reg.verifierText);
  Send(AUTH_MSG_C2A_REGISTER_REQ, req);
  Report(NET_STATE_AUTH_REG);
}

// Hooks that aren't set give empty texts and bind type 0. No state is reported here;
// OnAuthMsgA2CBindRep does that once the answer is in.
void AuthProcessor::TouristBind() {
  auto& hooks = NetJoins::Get();
  c2a_bind_req req;
  req.set_platform_userid(hooks.bindUserId ? hooks.bindUserId() : "");
  req.set_platform_token(hooks.bindToken ? hooks.bindToken() : "");
  req.set_bind_type(static_cast<DefaultAccountBindType>(hooks.bindType ? hooks.bindType() : 0));
  Send(AUTH_MSG_C2A_BIND_REQ, req);
}

void AuthProcessor::ConnectingLogic() {
  Report(NET_STATE_LOGIC_CONNECTING);
  GameTcpClient::Create();
  GameTcpClient::gi()->Connect(logic_ip, logic_port);
}

void AuthProcessor::OnAuthMsgA2CRegisterRep(const TcpClientEventArgs& args) {
  a2c_register_rep rep;
  if (!rep.ParseFromString(args.msg)) {
    engine::console::Error("a2c_register_rep: the message does not parse");
    return;
  }
  // Success only moves the state on to the challenge; no new logon request is sent from here.
  if (rep.result() == AOR_OK) {
    Report(NET_STATE_AUTH_CHALLENGE);
    return;
  }
  Tip("注册失败 " + std::to_string(static_cast<int>(rep.result())));
  // The attempt ends here: the login screen must take the next one.
  if (auto& unlock = NetJoins::Get().unlockLogin) unlock();
}

void AuthProcessor::OnAuthMsgA2CLogonAsk(const TcpClientEventArgs& args) {
  a2c_logon_ask ask;
  if (!ask.ParseFromString(args.msg)) {
    engine::console::Error("a2c_logon_ask: the message does not parse");
    return;
  }
  SRP6::Proof proof;
  try {
    // Uses the name and key stored by Login or RegistAccount, together with the server's public
    // key and salt. The answer carries only the client's public value and its proof.
    proof = SRP6::Logon(Account, p, ask.public_key(), ask.s());
  } catch (const std::exception& e) {
    // A challenge that is no number, or one that would make the key predictable: no proof goes out.
    engine::console::Error(std::string("a2c_logon_ask refused: ") + e.what());
    return;
  }
  c2a_logon_proof req;
  req.set_a(proof.AText);
  req.set_m1(proof.M1Text);
  Send(AUTH_MSG_C2A_LOGON_PROOF, req);
  Report(NET_STATE_AUTH_PROOF);
}

void AuthProcessor::OnAuthMsgA2CLogonRep(const TcpClientEventArgs& args) {
  a2c_logon_rep rep;
  if (!rep.ParseFromString(args.msg)) {
    engine::console::Error("a2c_logon_rep: the message does not parse");
    return;
  }
  {
    // Logged from a copy without the session key and the guid, since the guid is part of what
    // SessionKey is derived from.
    a2c_logon_rep shown = rep;
    shown.clear_session_key();
    shown.clear_guid();
    std::string json;
    (void)google::protobuf::util::MessageToJsonString(shown, &json);
    engine::console::Log("---OnAuthMsgA2CLogonRep--->" + json);
  }
  auto& hooks = NetJoins::Get();
  if (rep.result() != AOR_OK) {
    // Tells listeners the reason, the account and the unlock time first, then the general failure,
    // and last lets the login screen take another attempt.
    const auto failed = [&] {
      Messenger::DispatchEvent<int, unsigned int, long long>(Notif::LOGIN_FAIL, static_cast<int>(rep.result()),
                                                             rep.account_id(), static_cast<long long>(rep.unlock_time()));
      Messenger::DispatchEvent(Notif::LoginAuth_FAIL);
      if (hooks.unlockLogin) hooks.unlockLogin();
    };
    switch (loginType) {
      case LoginType::Account:
        // Only an unknown name is registered; any other refusal (a wrong password, a lock, maintenance) is a
        // failed login the player must see.
        if (rep.result() == AOR_NAME_NOT_EXIST)
          RegistAccount(Account, p);
        else
          failed();
        break;
      case LoginType::Google:
      case LoginType::Apple:
        // Blanks the stored Apple session key and user identifier; LoginApple leaves an empty
        // session key out of its request.
        if (rep.result() == AOR_PASS_WRONG_ERROR) {
          if (hooks.setAppleSessionKey) hooks.setAppleSessionKey("");
          if (hooks.setAppleUserIdentifier) hooks.setAppleUserIdentifier("");
        }
        Messenger::DispatchEvent(Notif::LoginAuth_FAIL);
        break;
      // Covers the SDK, super, Game Center and Facebook logins.
      default: failed(); break;
    }
    return;
  }
  // Everything is stored before success is announced, so listeners can already read it. Account
  // becomes the name the server returned, which may differ from the one typed and goes into
  // SessionKey for logins other than the account one.
  ID = rep.account_id();
  engine::Prefs::SetInt("PlayerUID", static_cast<int>(rep.account_id()));
  Account = rep.username();
  guid = rep.guid();
  if (hooks.setBindType) hooks.setBindType(static_cast<int>(rep.bind_type()));
  // Saved for the next LoginApple; an empty key in the reply doesn't overwrite the saved one.
  if (loginType == LoginType::Apple && !rep.session_key().empty() && hooks.setAppleSessionKey)
    hooks.setAppleSessionKey(rep.session_key());
  Messenger::DispatchEvent(Notif::LoginAuth_SUCCESS);
  Report(NET_STATE_AUTH_WAIT_LOGIC_INFO);
}

void AuthProcessor::OnAuthMsgA2CLogonRegion(const TcpClientEventArgs& args) {
  a2c_logon_region region;
  if (!region.ParseFromString(args.msg)) {
    engine::console::Error("a2c_logon_region: the message does not parse");
    return;
  }
  logic_ip = region.ip();
  logic_port = region.port();
  http_download = region.http_download();
  http_upload = region.http_upload();
  auto& hooks = NetJoins::Get();
  // While a bind is wanted, the connection must stay open for its request and reply. The state
  // report and the close are therefore left to OnAuthMsgA2CBindRep.
  if (hooks.bindSwitch && hooks.bindSwitch()) {
    TouristBind();
    return;
  }
  engine::console::Log("认证服:获取到逻辑服IP, 即将连接逻辑服  IP : " + logic_ip + " Port: " + std::to_string(logic_port));
  engine::console::Log("http_download服：" + http_download);
  engine::console::Log("http_upload服：" + http_upload);
  Report(NET_STATE_AUTH_LOGIC_INFO);
  engine::console::Log("认证服:断开到认证服的连接");
  if (auto client = GameTcpClient::gi()) client->Close();
}

void AuthProcessor::OnAuthMsgA2CBindRep(const TcpClientEventArgs& args) {
  a2c_bind_rep rep;
  if (!rep.ParseFromString(args.msg)) {
    engine::console::Error("a2c_bind_rep: the message does not parse");
    return;
  }
  // Login goes on whatever the bind's result is; the result only reaches listeners through this
  // event. From here the steps match those of OnAuthMsgA2CLogonRegion without a bind.
  Messenger::DispatchEvent<int>(Notif::AuthTouristBind_INFO, static_cast<int>(rep.result()));
  Report(NET_STATE_AUTH_LOGIC_INFO);
  if (auto client = GameTcpClient::gi()) client->Close();
}

// Meaningful only after a successful logon reply, which sets Account and guid. An account login
// uses the key from the SRP exchange. The others take the MD5 of the name followed by the guid in
// decimal, with its 16 bytes reversed: name ann and guid 42 hash the text ann42, and the digest's
// last byte comes first.
std::vector<uint8_t> AuthProcessor::SessionKey() const {
  if (loginType == LoginType::Account) return SRP6::ToBytes(SRP6::K);
  auto digest = engine::crypto::Md5(Account + std::to_string(guid));
  return std::vector<uint8_t>(digest.rbegin(), digest.rend());
}

}  // namespace varel::game
