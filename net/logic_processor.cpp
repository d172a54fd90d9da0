/*
 * Answers the logic server's logon messages and runs the start-up that follows. A logon ask is met
 * with a proof, and a refusal sends the player back to the login screen. The initialize message
 * starts a chain of account services, characters and modules, each step begun by the callback of
 * the one before. Finished modules are then counted, and the last required one leads to the
 * clothing fetch and the completion event. Each start-up has its own generation number, which the
 * deferred steps compare before acting, so those of an abandoned start-up do nothing.
 */
#include "net/logic_processor.h"

#include <cctype>
#include <cstdio>

#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/time_service.h"
#include "engine/base/log.h"
#include "engine/crypto/crypto.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "net/auth_processor.h"
#include "net/game_tcp_client.h"
#include "net/net_joins.h"
#include "net/srp6.h"
#include "net/wall_clock.h"
#include "proto/logic.pb.h"
#include "resources/game_setting.h"
#include "resources/resource_manager.h"
#include "resources/resources_joins.h"

namespace varel::game {

namespace {
// Works byte by byte, so a space becomes %20 and a multi-byte UTF-8 character becomes several
// escapes. The unsigned char matters: isalnum is undefined for negative values.
std::string UrlEscape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

uint32_t ClientSeed() {
  auto bytes = engine::crypto::RandomBytes(4);
  uint32_t v = 0;
  // Lowest byte first: bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513. The remainder below folds larger
  // values back, so 4294967295 becomes 1.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return v % 2147483647u;  // 0 to 2147483646
}

void FillDevice(c2l_logon_proof::operation_data& d) {
  const ResourcesJoins::Sdk sdk = SdkParameters();
  auto network = NetworkManager::gi();
  d.set_open_id(network ? network->openId : "");
  d.set_cchid(std::to_string(sdk.cchId));
  // Without the native SDK the channel id sent as cchid is repeated here.
  d.set_pf(std::to_string(sdk.Native() ? sdk.pf : sdk.cchId));
  d.set_device(sdk.deviceId);
  d.set_devicename(engine::device::Name());
  d.set_appid(static_cast<uint32_t>(sdk.appId));
  d.set_mdid(static_cast<uint32_t>(sdk.mdId));
  d.set_sdk_id(sdk.Oversea() ? 1 : 0);
  const std::string model = UrlEscape(engine::device::Model());
  d.set_device_brand(model);
  d.set_device_model(model);
  d.set_wpi(engine::device::ScreenWidth());
  d.set_hpi(engine::device::ScreenHeight());
  d.set_os_ver(engine::device::OperatingSystem());
  switch (engine::device::InternetReachability()) {
    case engine::NetworkReachability::ViaLocalAreaNetwork: d.set_net_type("Local"); break;
    case engine::NetworkReachability::ViaCarrierDataNetwork: d.set_net_type("Mobile"); break;
    default: d.set_net_type("No"); break;
  }
  auto resources = ResourceManager::gi();
  d.set_game_vercode(resources ? resources->GetHotUpdateVersion() : "");
  d.set_game_ver(engine::app::Version());
  d.set_package_name(engine::app::ProductName());
  d.set_adid(sdk.adId);
  d.set_imei(sdk.imei);
}

float StartupTimeout() {
  auto settings = GameSetting::gi();
  return settings ? settings->loginStartupTimeoutSeconds : 45.0f;
}

}  // namespace

void LogicProcessor::Init() {
  auto network = NetworkManager::gi();
  if (!network) return;
  auto on = [&](int id, void (LogicProcessor::*handler)(const TcpClientEventArgs&)) {
    // The closure holds only the member pointer and looks the processor up for each message, so a
    // message that comes when there is no instance is dropped.
    network->RegisterEventHandler(id, NetworkManager::Handler([handler](TcpClientEventArgs args) {
                                    if (auto self = LogicProcessor::gi()) (self.get()->*handler)(args);
                                  }),
                                  false);
  };
  on(LOGIC_MSG_L2C_LOGON_ASK, &LogicProcessor::OnLogicMsgL2CLogonAsk);
  on(LOGIC_MSG_L2C_LOGON_REP, &LogicProcessor::OnLogicMsgL2CLogonRep);
  on(LOGIC_MSG_L2C_NO_CHARACTER, &LogicProcessor::OnLogicMsgL2CNoCharacter);
  on(LOGIC_MSG_L2C_READY, &LogicProcessor::OnLogicMsgL2CReady);
  on(LOGIC_MSG_L2C_INITIALIZE, &LogicProcessor::OnLogicMsgL2CInitialize);
}

void LogicProcessor::OnDisconnectReturnToLoginResetData() {
  if (auto self = LogicProcessor::gi()) {
    // A start-up of the session being left must not finish into the next one.
    ++self->generation;
    // The generation step above already disables the pending callbacks; clearing this flag also
    // makes late module events go uncounted.
    self->startingUp = false;
    self->StopListening();
    self->initializing.reset();
  }
  // A binding's login left unfinished: the next login's initialize is an account's to load, not the binding's.
  if (auto& clearBind = NetJoins::Get().clearBindSwitch) clearBind();
  if (auto& reset = NetJoins::Get().resetLoginData) reset();
}

void LogicProcessor::Report(NetState state) {
  if (state_callback) state_callback(AuthEventArgs(state));
}

void LogicProcessor::OnLogicMsgL2CLogonAsk(const TcpClientEventArgs& args) {
  Logger::Log("触发OnLogicMsgL2CLogonAsk");
  l2c_logon_ask ask;
  if (!ask.ParseFromString(args.msg)) {
    engine::console::Error("l2c_logon_ask: the message does not parse");
    return;
  }
  auto auth = AuthProcessor::gi();
  const std::vector<uint8_t> key = auth ? auth->SessionKey() : std::vector<uint8_t>{};
  // Drawn once, because the same value goes into the message and into the proof; the server could
  // not match a proof made from another seed.
  const uint32_t clientSeed = ClientSeed();
  const std::string name = SRP6::Ascii(AuthProcessor::Account, true);
  c2l_logon_proof proof;
  proof.set_account_id(AuthProcessor::ID);
  proof.set_username(name);
  proof.set_client_seed(clientSeed);
  proof.set_proof(SRP6::LogicProof(AuthProcessor::Account, clientSeed, ask.key_seed(), key));
  FillDevice(*proof.mutable__operation_data());
  if (auto network = NetworkManager::gi()) network->SendLogic(LOGIC_MSG_C2L_LOGON_PROOF, proof);
  Report(NET_STATE_LOGIC_PROOF_REQ);
}

void LogicProcessor::OnLogicMsgL2CLogonRep(const TcpClientEventArgs& args) {
  l2c_logon_rep rep;
  if (!rep.ParseFromString(args.msg)) {
    engine::console::Error("l2c_logon_rep: the message does not parse");
    return;
  }
  if (rep.result() == COR_OK) {
    Logger::Log("OnLogicMsgL2CLogonRep 成功");
    Report(NET_STATE_LOGIC_IN_GAME);
    return;
  }
  Logger::Log("OnLogicMsgL2CLogonRep 失败 Account:" + AuthProcessor::Account +
              " Ret:" + std::to_string(static_cast<int>(rep.result())) + " ");
  // The proof covers the session key of the auth logon that has just accepted the password: the logic server
  // refuses it when a later logon of the same account, on another device, has taken the session since.
  const bool elsewhere = rep.result() == COR_PASS_WRONG_ERROR;
  if (auto client = GameTcpClient::gi())
    client->ReturnToLoginPopup(elsewhere ? kLoggedInElsewhere : "连接超时，请重新登陆");
}

void LogicProcessor::OnLogicMsgL2CNoCharacter(const TcpClientEventArgs&) {
  Logger::Log("OnLogicMsgL2CNoCharacter 触发");
  auto client = GameTcpClient::gi();
  if (!client) return;
  client->StopTCPLoadingWait();
  // Set before the event goes out, so that a listener reading the flag finds it true.
  client->isNoCharacter = true;
  Messenger::DispatchEvent(Notif::NO_NAME_LOG_IN);
  client->SendWaitingCreateCharacterReq();
}

void LogicProcessor::OnLogicMsgL2CReady(const TcpClientEventArgs& args) {
  Logger::Log("OnLogicMsgL2CReady 触发");
  l2c_ready ready;
  if (!ready.ParseFromString(args.msg)) {
    engine::console::Error("l2c_ready: the message does not parse");
    return;
  }
  auto client = GameTcpClient::gi();
  if (!client) return;
  client->isInitReady = true;
  // The waiting messages are released before the ready answer is sent, and after the flag above is
  // set.
  client->SendWaitingMsg();
  if (auto network = NetworkManager::gi()) network->SendLogic(LOGIC_MSG_C2L_READY, c2l_ready());
  if (auto time = TimeService::gi()) time->SetServerTime(ready.local_time());
}

void LogicProcessor::StopListening() {
  // Makes repeated calls harmless, since the reset, the completion and the timeout all come
  // through here.
  if (!listening) return;
  listening = false;
  Messenger::RemoveEventListener(Notif::MODULE_INIT_FINISHED, ENGINE_BIND(this, LogicProcessor::ModuleInitFinishedCount));
}

void LogicProcessor::OnLogicMsgL2CInitialize(const TcpClientEventArgs& args) {
  Logger::Log("OnLogicMsgL2CInitialize 触发");
  if (auto client = GameTcpClient::gi()) client->StopTCPLoadingWait();
  auto& hooks = NetJoins::Get();
  // A pending platform binding ends here: the switch is cleared and no start-up begins, so the
  // generation and module count stay as they were.
  if (hooks.bindSwitch && hooks.bindSwitch()) {
    if (hooks.clearBindSwitch) hooks.clearBindSwitch();
    return;
  }
  module_count = 0;
  // Outdates whatever an earlier start-up left pending: if that one was 3, this one is 4, and
  // callbacks holding 3 return at once.
  const int mine = ++generation;
  startingUp = true;
  // The listener may still be there from a start-up that did not finish. Added twice, it could
  // count each module double and reach 9 during the fifth.
  if (!listening) {
    listening = true;
    Messenger::AddEventListener(Notif::MODULE_INIT_FINISHED, ENGINE_BIND(this, LogicProcessor::ModuleInitFinishedCount));
  }
  if (auto network = NetworkManager::gi()) {
    const float seconds = StartupTimeout();
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine's frame; captures would die with the temporary closure at the first suspension.
    network->StartRoutine([](float s, int g) -> engine::Routine {
      co_await WaitWallSeconds(s);
      if (auto self = LogicProcessor::gi()) self->OnStartupTimeout(g);
    }(seconds, mine));
  }
  // Parsed only after the timeout is armed, so a message that does not parse still ends in the
  // return to the login screen.
  auto msg = std::make_shared<l2c_initialize>();
  if (!msg->ParseFromString(args.msg)) {
    engine::console::Error("l2c_initialize: the message does not parse");
    return;
  }
  // Keeps the message alive across the asynchronous steps, which are given only a raw pointer.
  initializing = msg;
  CallBack<> afterCharacters([mine] {
    auto self = LogicProcessor::gi();
    if (!self || self->generation != mine) return;
    // Takes the message out of the member yet holds it until startModules returns.
    auto held = std::exchange(self->initializing, nullptr);
    if (auto& start = NetJoins::Get().startModules) start(held.get());
  });
  CallBack<> afterInventory([mine, afterCharacters] {
    auto self = LogicProcessor::gi();
    if (!self || self->generation != mine) return;
    // An empty join counts as a finished step, so the chain goes straight on to the modules.
    if (auto& start = NetJoins::Get().startCharacters)
      start(afterCharacters);
    else
      afterCharacters();
  });
  if (hooks.startAccountServices)
    hooks.startAccountServices(msg.get(), afterInventory);
  else
    afterInventory();
}

void LogicProcessor::ModuleInitFinishedCount() {
  if (!startingUp) return;
  module_count += 1;
  // Tests for equality, so a tenth event does not start the completion again.
  if (module_count != kRequiredModules) return;
  const int mine = generation;
  CallBack<> done([mine] {
    auto self = LogicProcessor::gi();
    // The generation alone is not enough: a timeout clears startingUp without changing the
    // generation, and a fetch that ends later must not announce completion. It also stops a second
    // call of this callback.
    if (!self || self->generation != mine || !self->startingUp) return;
    self->startingUp = false;
    Logger::Log("接受到足够的消息，进入主界面");
    auto& hooks = NetJoins::Get();
    Messenger::DispatchEvent<int>(Notif::INHOUSE_LOGIN_INIT_DATA_COMPLETED,
                                  hooks.maxNormalStage ? hooks.maxNormalStage() : 0);
    self->StopListening();
    if (hooks.afterLoginComplete) hooks.afterLoginComplete();
  });
  if (auto& fetch = NetJoins::Get().fetchAllCloth)
    fetch(done);
  else
    done();
}

void LogicProcessor::OnStartupTimeout(int mine) {
  // Each start-up's timer runs to its end, even after success. One from generation 3 returns here
  // when 4 is current, and a finished start-up is recognised by the cleared flag.
  if (generation != mine || !startingUp) return;
  startingUp = false;
  StopListening();
  initializing.reset();
  engine::console::Error("LogicProcessor: the start-up did not complete in time (" + std::to_string(module_count) +
                         " of " + std::to_string(kRequiredModules) + " modules)");
  if (auto client = GameTcpClient::gi()) client->ReturnToLoginPopup("连接超时，请重新登陆");
}

}  // namespace varel::game
