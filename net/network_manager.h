#pragma once
// The one front of the game-server connection: the login's progress, the kind of login and its
// credentials, the handler table by message id, plain and key-message sends, requests with one reply
// callback and paged requests with their time-outs and resends, and the login's connection steps.
// Everything here runs on the main thread; the TCP client's notifications are handed over to it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/loop/routine.h"
#include "net/frame.h"
#include "net/login_type.h"

namespace google::protobuf {
class Message;
}
enum LogicMsgID : int;
enum AuthMsgID : int;
class c2a_logon_apple_gamecenter;

namespace varel::game {

class GameMessage;
using MessagePtr = std::shared_ptr<GameMessage>;

enum NetState {
  NET_STATE_NULL = 0,
  NET_STATE_AUTH_CONNECTING = 1,
  NET_STATE_AUTH_REG = 2,
  NET_STATE_AUTH_CHALLENGE = 3,
  NET_STATE_AUTH_PROOF = 4,
  NET_STATE_AUTH_WAIT_LOGIC_INFO = 5,
  NET_STATE_AUTH_LOGIC_INFO = 6,
  NET_STATE_LOGIC_CONNECTING = 7,
  NET_STATE_LOGIC_PROOF_REQ = 8,
  NET_STATE_LOGIC_IN_GAME = 9,
};

enum class ServerType { Logic = 0, Authentication = 1, None = 2 };

// The login processors' progress report.
struct AuthEventArgs {
  explicit AuthEventArgs(NetState s) : state(s) {}
  NetState state;
};

class NetworkManager : public SingleMonoBehaviour<NetworkManager> {
 public:
  using Handler = CallBack<TcpClientEventArgs>;
  // Pages by reply id, each by page index in the order they arrived: readers join them in that order.
  using Pages = engine::OrderedMap<int, TcpClientEventArgs>;
  using PagedResult = std::map<int, Pages>;
  // A page's (index, total pages); an index of kNotAPage passes the frame over (a push of a reply id).
  static constexpr int kNotAPage = -2147483647 - 1;
  using FrameFunc = std::function<std::pair<int, int>(const TcpClientEventArgs&)>;
  using PagedCallback = CallBack<bool, PagedResult>;
  using OnePagedCallback = CallBack<bool, Pages>;

  static constexpr float WAIT_TIME = 3.0f;
  static constexpr int RECONNECT_LIMIT = 12;
  static constexpr int kErrorId = 60000;

  bool debug = false;
  NetState state = NET_STATE_NULL;
  ServerType currentServerType = ServerType::None;
  LoginType loginType = LoginType::Account;
  std::string account;
  std::string password;  // in memory only
  std::string token;
  std::string openId;
  std::shared_ptr<c2a_logon_apple_gamecenter> GCpkt;
  std::string curReconnectGUID;

  void OnCreated() override;
  void OnFrame() override;

  // ---- handlers
  // The core: with clearOtherHandler the id's list becomes this handler and those of requests under way,
  // else it is appended.
  Handler RegisterMsgHandler(int msgId, Handler handler, bool clearOtherHandler);
  // The callback form on a logic or auth id: replaces the id's handlers unless told otherwise.
  Handler RegisterMsgHandler(LogicMsgID msgId, Handler callback, bool clearOtherHandler = true);
  Handler RegisterMsgHandler(AuthMsgID msgId, Handler callback, bool clearOtherHandler = true);
  // The event-handler form: appends unless told otherwise.
  Handler RegisterEventHandler(int msgId, Handler handler, bool clearOtherHandler = false);
  // Fires on the first message of the id that reaches the handlers, removes itself, stops the request
  // overlay, then calls `callback`.
  Handler RegisterOnceMsgHandler(int msgId, Handler callback);
  // Removes the last occurrence of the handler from the id's list.
  void RemoveMsgHandler(int msgId, const Handler& handler);

  void SetState(NetState netState) { state = netState; }
  void Gi_state_callback(const AuthEventArgs& e) { state = e.state; }
  bool IsMultipleMsg(int msgId);

  // ---- sends
  // A logic message as a key message: held while the connection is down or the server not ready; `guid` an
  // earlier request's op id to send its very frame again. Throws SendError.
  MessagePtr SendPkt(LogicMsgID proto, const google::protobuf::Message& pkt, const std::string& guid = "");
  MessagePtr SendLogic(int proto, const google::protobuf::Message& pkt, const std::string& guid = "");
  // An auth message: a new envelope, never held.
  MessagePtr SendPkt(AuthMsgID proto, const google::protobuf::Message& pkt);
  MessagePtr SendAuth(int proto, const google::protobuf::Message& pkt);

  // A request with one reply: `callback` runs at most once, with the reply or with the request's l2c_error
  // (hasErrors); never on a time-out. Unanswered, the request is sent again every WAIT_TIME seconds of game
  // time (times gameClockSpeed, so as many of the wall clock) with the same op id, asks the player on every
  // third check and returns to login after twelve sends.
  void SendPktWithCallback(int proto, const google::protobuf::Message& pkt, int callbackProto, Handler callback,
                           const std::string& guid = "");
  // A request answered by pages of one or several reply ids; the callback gets (failed, pages) once.
  void SendPktWithMultipleCallback(int proto, const google::protobuf::Message& pkt, std::vector<int> callbackProtos,
                                   PagedCallback callback, std::map<int, FrameFunc> frameFuncs,
                                   const std::string& guid = "");
  void SendPktWithMultipleCallback(int proto, const google::protobuf::Message& pkt, int callbackProto,
                                   OnePagedCallback callback, FrameFunc frameFunc, const std::string& guid = "");
  // A read: sent as SendPktWithCallback sends it, unless the same request (its id and body) is out and
  // awaited; then nothing is sent and `callback` is called with that request's answer (or its error) too.
  void AskWithCallback(int proto, const google::protobuf::Message& pkt, int callbackProto, Handler callback);
  // The paged form likewise (SendPktWithMultipleCallback's two overloads).
  void AskWithMultipleCallback(int proto, const google::protobuf::Message& pkt,
                               std::vector<int> callbackProtos, PagedCallback callback,
                               std::map<int, FrameFunc> frameFuncs);
  void AskWithMultipleCallback(int proto, const google::protobuf::Message& pkt, int callbackProto,
                               OnePagedCallback callback, FrameFunc frameFunc);
  void CheckReSend(bool flag, const MessagePtr& send_msg, CallBack<> reSendHandler, CallBack<> reLoginHandler);
  static bool CheckReLogin(const GameMessage& msg);

  // ---- the login's connection steps
  void ConnectAuth_Login(const std::string& _account, const std::string& _password);
  void ConnectAuth_TokenLogin(const std::string& _token, const std::string& _openId);
  void ConnectAuth_SuperLogin(const std::string& _account);
  void ConnectAuth_FaceBook(const std::string& id, const std::string& _token);
  void ConnectAuth_Google(const std::string& id, const std::string& _token);
  void ConnectAuth_Apple(const std::string& id, const std::string& _token);
  void ConnectAuth_LoginGameCenter(const c2a_logon_apple_gamecenter& args);
  void Gi_connect_callback();
  void Gi_close_callback();
  void StartRepeatedlyPing();
  void StopRepeatedlyPing();

  // ---- arrivals without a connection (tools, tests): handed to the handlers as the receive path would.
  void Receive(int msgId, std::string bytes);
  // The server's l2c_error naming request `proto`.
  void ReceiveError(int proto, int errorCode = 0);

  // The requests this manager sent, newest last, the last MsgHandle::LEN of them.
  struct SentPacket {
    int proto = 0;
    std::string bytes;
    int callbackProto = 0;
    std::string guid;
  };
  std::vector<SentPacket> sentPackets;

 private:
  struct Attempt;
  struct PagedRequest;
  struct PagedAttempt;
  struct SharedAsk;
  // The sends behind the request forms: the op id sent under, empty when nothing went out.
  std::string SendRequest(int proto, const google::protobuf::Message& pkt, int callbackProto,
                          Handler callback, const std::string& guid);
  std::string SendPagedRequest(int proto, const google::protobuf::Message& pkt,
                               std::vector<int> callbackProtos, PagedCallback callback,
                               std::map<int, FrameFunc> frameFuncs, const std::string& guid);
  bool IsOut(const SharedAsk& ask) const;
  engine::Routine WaitThenCheck(std::shared_ptr<Attempt> attempt, float seconds);
  engine::Routine WaitThenCheckPaged(std::shared_ptr<PagedAttempt> attempt, float seconds);
  void FinishAttempt(const std::shared_ptr<Attempt>& attempt);
  void ClearPagedHandlers(const std::shared_ptr<PagedAttempt>& attempt);
  void Journal(int proto, const google::protobuf::Message& pkt, int callbackProto, const std::string& guid);
  void ConnectAuth();
  float CheckWait() const;

  uint64_t nextOnce = 0;
  std::unordered_map<uint64_t, Handler> onceHandlers;
  // Paged requests by op id: their pages outlive a resend.
  std::map<std::string, std::shared_ptr<PagedRequest>> pagedRequests;
  // The shared asks by request (id, reply ids and body), each while its request may be out.
  std::map<std::string, std::shared_ptr<SharedAsk>> asks;
};

}  // namespace varel::game
