#pragma once
// The client's one TCP connection to a game server (first the auth server, then the logic server), with its
// four threads: a connect thread per connect or reconnect, and the read, write and update threads, made at
// the first reset and kept until the client is destroyed. Frames leave through the send queue and arrive
// through the receive queue; the update thread parses envelopes, filters duplicates and hands each message
// to its handlers on the main thread.
//
// Locks: the connection lock (the socket), one lock per queue, the state lock (the pending-request table,
// the hold list and the reconnect dialog's action lists) and the handler-table lock. The connection lock may
// be held when the state lock is taken, never the reverse; no handler runs under the handler-table lock.
// Close shuts the socket down before it takes the connection lock, so a reader blocked mid-frame cannot
// keep it waiting.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/sys/thread.h"
#include "net/frame.h"
#include "net/message_que.h"

namespace google::protobuf {
class Message;
}
namespace engine::sys {
class TcpSocket;
}

namespace varel::game {

using MessagePtr = std::shared_ptr<GameMessage>;

// One pending-request record.
struct MsgHandle {
  static constexpr int LEN = 200;
  enum class MsgHandleState { WAITING = 0, IS_OVER = 1 };

  Envelope wrap;
  MessagePtr msg;
  MsgHandleState state = MsgHandleState::WAITING;
  std::vector<int> completed_idx;

  // False when the envelope's part index was already handled.
  bool Add2Completed(const Envelope& envelope);
};

// A send that cannot be made: a body over the frame's size, or a resend of an op id without a record.
class SendError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameTcpClient : public SingleClass<GameTcpClient>, public std::enable_shared_from_this<GameTcpClient> {
 public:
  static constexpr const char* HEART_BEAT = "HEART_BEAT";
  using EventHandler = CallBack<TcpClientEventArgs>;

  GameTcpClient();
  ~GameTcpClient() override;

  // ---- connection (main thread)
  // Closes, takes the address and resets with the send queue, the pending requests and the hold list dropped.
  void Connect(const std::string& ip, uint32_t port);
  // Closes and resets, keeping key messages (held) and the pending requests.
  void Reconnect();
  void Close();
  void Reset(bool clearKeyMessage);
  void DisConnect();
  void OnDestroy();
  void CloseAllTimer();

  // ---- sending (main thread; heartbeats from the update thread)
  // `guid` empty: a new request with a new op id; else the stored frame of that op id. Throws SendError.
  MessagePtr SendPkt(int proto, const google::protobuf::Message& pkt, const std::string& guid, bool connectionCheck);
  // Queues one frame, unless a frame of the same op id waits on the producers' side (heartbeats always go).
  void SendPkt(const MessagePtr& pkt);
  bool Add2WaitForSend(const MessagePtr& msg);
  void SendWaitingMsg();
  void SendWaitingCreateCharacterReq();
  // Whether a key message that finds the connection closed may start a reconnect: there must be a server to
  // reconnect to.
  bool CanReconnect() const;

  // ---- pending requests (any thread)
  bool HasMsgHandle(const std::string& guid);
  MsgHandle::MsgHandleState GetMsgHandleState(const std::string& guid);
  void SetMsgState(const std::string& guid, MsgHandle::MsgHandleState state);
  size_t MsgHandleCount();
  // The op ids of the table, oldest first.
  std::vector<std::string> MsgHandleGuids();
  std::vector<MessagePtr> WaitForSendSnapshot();
  // The pending-request table and the hold list emptied (a return to the login screen).
  void ClearPending();

  // ---- receiving (update thread)
  void UnpackHandler();
  bool CheckMsgHandle(const Envelope& wrap);

  // ---- handler table (main thread for changes; the update thread tests membership)
  void AddHandler(int msgId, EventHandler handler, bool replace);
  // Removes the last occurrence; false when it was not there.
  bool RemoveHandler(int msgId, const EventHandler& handler);
  bool HasHandlerKey(int msgId);
  std::vector<EventHandler> HandlersOf(int msgId);
  // Ids of paged replies: past the duplicate filter.
  void AddMultipleMsg(int msgId);
  bool IsMultipleMsg(int msgId);
  // The current server type's return-to-login text, read by the connect thread.
  std::function<std::string()> connectTimeoutText;

  // ---- connection loss (7.104)
  void Wait2NetReturn();
  void AddTCPLoadingWait();
  void StopTCPLoadingWait();
  void ReconnectPopup(const std::string& msgGUID, CallBack<> leftCallBack, CallBack<> rightCallBack);
  void ReturnToLoginPopup(const std::string& tip);
  void Add2ReSendCallbacks(const std::string& msgGUID, CallBack<> callBack);
  void Add2ReLoginCallbacks(CallBack<> callBack);
  void DoReturnLogin();
  // The reconnect dialog's two answers.
  void OnReconnectChoice();
  void OnReturnChoice();

  // Published by the main thread each frame for the network threads: a request's loading overlay is up, the
  // current scene is the login screen.
  std::atomic<bool> msgLoadingOpen{false};
  std::atomic<bool> onLoginScene{true};
  void PublishMainThreadState();

  // Raised on the connect thread after a connect, on the update thread after a close.
  CallBack<> connect_callback;
  CallBack<> close_callback;

  // ---- state (atomic: written on one thread, read on others)
  std::atomic<int8_t> _receive_idx{0};
  std::atomic<int8_t> _send_idx{0};
  std::atomic<bool> closed{true};
  std::atomic<bool> close_call{false};
  // The peer ended the connection (a failed read or write, or silence past the heartbeat), not the client.
  std::atomic<bool> lost{false};
  std::atomic<int> _ping_out{0};
  std::atomic<bool> reconnectWaitForSel{false};
  std::atomic<bool> destroyed{false};  // every thread loop ends
  std::atomic<bool> hasStarted{false};
  std::atomic<bool> pingUnpackStarted{false};
  std::atomic<bool> shouldPing{true};
  std::atomic<bool> tryConnect{false};
  std::atomic<bool> isNoCharacter{false};
  std::atomic<bool> dontCatch{false};
  std::atomic<bool> isInitReady{false};
  std::atomic<int> reconnect_time{0};
  std::atomic<int> ping_time{-1};
  std::atomic<int> unpack_time{-1};
  // The game's time scale, kept current by TimerManager::TimeScale.
  std::atomic<float> timeScale{1};

  std::string remote_ip;
  uint32_t remote_port = 0;
  int wait_time = 3500;
  int reConnectFaildTimesLimit = 3;
  // Update passes between heartbeats and between receive passes.
  int pingPasses = 1000;
  int unpackPasses = 30;

  MessageQue<MessagePtr> rcv_msg;
  MessageQue<MessagePtr> snd_pkt;

  // A socket is held (connected, or not yet released after a close).
  bool HasSocket();

 private:
  void EnsureThreads();
  void StartConnectThread();
  void AbandonConnectThread();
  static void ConnectBody(std::weak_ptr<GameTcpClient> weak, engine::sys::StopFlag& stop);
  void ReadLoop(engine::sys::StopFlag& stop);
  void WriteLoop(engine::sys::StopFlag& stop);
  void UpdateLoop(engine::sys::StopFlag& stop);
  void Ping();
  void ReadOneFrame(engine::sys::TcpSocket& socket);
  void WriteQueued(engine::sys::TcpSocket& socket);
  std::shared_ptr<engine::sys::TcpSocket> Socket();
  void SetSocket(std::shared_ptr<engine::sys::TcpSocket> socket);
  void Dispatch(const Envelope& wrap);
  void AddRecord(const Envelope& wrap, const MessagePtr& msg, bool trim);

  std::recursive_mutex connLock;
  std::mutex socketPtrLock;
  std::shared_ptr<engine::sys::TcpSocket> tcpClient;

  std::recursive_mutex stateLock;
  std::map<std::string, std::shared_ptr<MsgHandle>> msgHandleMap;
  std::vector<std::shared_ptr<MsgHandle>> msgHandleList;
  std::vector<MessagePtr> waitForSend;
  std::vector<std::pair<std::string, CallBack<>>> reSendCallbacks;
  std::vector<CallBack<>> reLoginCallbacks;

  std::mutex handlerLock;
  std::map<int, std::vector<EventHandler>> rcv_callback;
  std::vector<int> multipleMsgs;

  std::mutex threadLock;
  engine::sys::Thread readThread, writeThread, updateThread, networkThread;
};

}  // namespace varel::game
