#pragma once
// The client side of the logic server's logon (the proof made from the auth session key, the device
// record, ready and no-character), then the ordered start-up of the services with the player's data. The
// start-up must finish within the settings' time of the wall clock; otherwise the player goes back to the
// login screen.
#include <memory>

#include "core/callback.h"
#include "core/singleton.h"
#include "net/frame.h"
#include "net/network_manager.h"

class l2c_initialize;

namespace varel::game {

class LogicProcessor : public SingleClass<LogicProcessor> {
 public:
  // The required init modules that report "MODULE_INIT_FINISHED".
  static constexpr int kRequiredModules = 9;
  // The return-to-login text of a logon that another device's logon of the account has displaced.
  static constexpr const char* kLoggedInElsewhere = "该账号已在别处登录，请重新登陆";

  // Registers the five handlers with the network manager (which must exist), beside earlier ones.
  static void Init();
  // The per-login data of the services dropped on the way back to the login screen.
  static void OnDisconnectReturnToLoginResetData();

  CallBack<AuthEventArgs> state_callback;
  int module_count = 0;

  void OnLogicMsgL2CLogonAsk(const TcpClientEventArgs& args);
  void OnLogicMsgL2CLogonRep(const TcpClientEventArgs& args);
  void OnLogicMsgL2CNoCharacter(const TcpClientEventArgs& args);
  void OnLogicMsgL2CReady(const TcpClientEventArgs& args);
  void OnLogicMsgL2CInitialize(const TcpClientEventArgs& args);
  void ModuleInitFinishedCount();

  // A start-up is under way (from l2c_initialize until the login data is complete or it timed out).
  bool StartingUp() const { return startingUp; }

 private:
  void Report(NetState state);
  void StopListening();
  void OnStartupTimeout(int generation);

  std::shared_ptr<l2c_initialize> initializing;
  bool startingUp = false;
  bool listening = false;
  int generation = 0;
};

}  // namespace varel::game
