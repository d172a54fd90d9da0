/*
 * Keeps one TCP connection to a game server alive and moves messages over it. A connect thread
 * opens the socket and retries; a read thread fills rcv_msg, a write thread empties snd_pkt, and
 * an update thread queues heartbeats, unpacks frames and posts them to the main thread, where the
 * handlers run. Requests are recorded by guid, so that repeated replies are dropped and key
 * messages survive a reconnect. connLock covers socket traffic, stateLock the records and held
 * messages, threadLock the thread objects. Connect or Reconnect starts a connection; the popups
 * lead to another try or back to the login screen.
 */
#include "net/game_tcp_client.h"

#include <google/protobuf/message.h>

#include <algorithm>

#include "config/text_db.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/sys/guid.h"
#include "engine/sys/socket.h"
#include "net/logic_processor.h"
#include "net/net_joins.h"
#include "net/network_manager.h"
#include "net/wall_clock.h"
#include "resources/resource_downloader_manager.h"

namespace varel::game {

namespace {
constexpr int kLogonProof = 59902;
constexpr int kCreateCharacter = 59911;
constexpr auto kConnectTimeout = std::chrono::milliseconds(10000);

void Log(const std::string& text) { engine::console::Log(text); }
void LogError(const std::string& text) { engine::console::Error(text); }

void OnMain(CallBack<> action) { MainThreadDispatcher::Enqueue(std::move(action)); }

// A separate load and store, not one atomic step: this holds only while a single thread steps a
// given counter, as the read thread does for _receive_idx and the write thread for _send_idx. From
// 0 the first frame uses 1.
int8_t Step(std::atomic<int8_t>& counter) {
  int8_t c = counter.load();
  StepCounter(c);
  counter.store(c);
  return c;
}

std::string Describe(const MessagePtr& m) { return std::to_string(m->proto) + " guid: " + m->guid; }

// The login screen is up: the scene transition names "Login", or a login screen exists (the first one is
// reached from the splash before any scene transition has run). `unknown` when neither can be told.
bool OnLoginScreen(bool unknown) {
  const auto& hooks = NetJoins::Get();
  if (!hooks.sceneName && !hooks.loginScreenShown) return unknown;
  return (hooks.sceneName && hooks.sceneName() == "Login") || (hooks.loginScreenShown && hooks.loginScreenShown());
}
}  // namespace

// Notes the reply index and returns false when it was seen before: indexes 0, 1, 0 give true,
// true, false. One request may thus have several replies, but not the same one twice. The caller
// holds stateLock.
bool MsgHandle::Add2Completed(const Envelope& envelope) {
  if (std::find(completed_idx.begin(), completed_idx.end(), envelope.opIdIdx) != completed_idx.end()) return false;
  completed_idx.push_back(envelope.opIdIdx);
  return true;
}

GameTcpClient::GameTcpClient() = default;

GameTcpClient::~GameTcpClient() {
  destroyed = true;
  // Ends a blocked read or write, so that the joins below can finish.
  if (auto socket = Socket()) socket->Shutdown();
  std::lock_guard<std::mutex> hold(threadLock);
  // Abandoned, not joined: the connect thread has only a weak pointer to the client and may be
  // inside a long connect. The three loops use the raw `this`, so they must have ended before the
  // members go.
  if (networkThread.Started()) networkThread.Abandon();
  readThread.RequestStop();
  writeThread.RequestStop();
  updateThread.RequestStop();
  readThread.Join();
  writeThread.Join();
  updateThread.Join();
}

// ---- connection

std::shared_ptr<engine::sys::TcpSocket> GameTcpClient::Socket() {
  // Hands out a shared copy, so the socket stays alive for the thread using it even when SetSocket
  // replaces it meanwhile.
  std::lock_guard<std::mutex> hold(socketPtrLock);
  return tcpClient;
}

void GameTcpClient::SetSocket(std::shared_ptr<engine::sys::TcpSocket> socket) {
  std::shared_ptr<engine::sys::TcpSocket> old;
  {
    std::lock_guard<std::mutex> hold(socketPtrLock);
    old = std::exchange(tcpClient, std::move(socket));
  }
  // A reader may still hold the old one: ending it wakes the reader, which lets it go.
  if (old) old->Shutdown();
}

bool GameTcpClient::HasSocket() { return Socket() != nullptr; }

void GameTcpClient::Connect(const std::string& ip, uint32_t port) {
  Close();
  // The address must be set before Reset, whose connect thread copies it when it starts.
  remote_ip = ip;
  remote_port = port;
  Reset(true);
}

// Same address, but Reset(false) keeps the request records and the key messages not yet sent.
void GameTcpClient::Reconnect() {
  Close();
  Reset(false);
}

void GameTcpClient::Close() {
  auto socket = Socket();
  if (!socket) {
    // With no socket there is no read or write to wait for, yet close_call is still raised so that
    // the close gets reported.
    closed = true;
    close_call = true;
    isInitReady = false;
    return;
  }
  // Marked closed before the shutdown, so that the read it ends is not taken for a loss; the shutdown ends
  // a read blocked mid-frame, so that the reader lets the connection lock go.
  const bool wasOpen = !closed.exchange(true);
  socket->Shutdown();
  // Waits until the reader or writer has left its frame. The lock is recursive because both loops
  // call Close from their own catch blocks while holding it.
  std::lock_guard<std::recursive_mutex> hold(connLock);
  if (!wasOpen) return;
  isInitReady = false;
  close_call = true;
}

// Stops no thread: the update loop goes on turning, but skips unpacking until a connection
// succeeds and sets the flag again.
void GameTcpClient::CloseAllTimer() {
  pingUnpackStarted = false;
  unpack_time = 0;
  ping_time = 0;
}

void GameTcpClient::AbandonConnectThread() {
  std::lock_guard<std::mutex> hold(threadLock);
  if (networkThread.Started()) networkThread.Abandon();
  // An empty thread object takes its place, so the abandoned one is no longer tracked and a new
  // one can be started.
  networkThread = engine::sys::Thread();
}

// Brings the client back to the state before a connection and starts connecting. The flag decides
// whether requests outlive the old connection: Connect drops them, Reconnect keeps them.
void GameTcpClient::Reset(bool clearKeyMessage) {
  CloseAllTimer();
  // The header counters belong to one connection; a value carried over would garble the lengths of
  // the new one.
  _receive_idx = 0;
  _send_idx = 0;
  lost = false;
  if (hasStarted) Log("中止线程 NetWorkThread");
  // Must come before the socket is dropped. The connect thread installs its socket under
  // threadLock after checking its stop flag, and this call takes the same lock, so once it returns
  // the old thread can install none.
  AbandonConnectThread();
  SetSocket(nullptr);
  tryConnect = false;
  hasStarted = false;
  rcv_msg.Clear();
  if (clearKeyMessage) {
    snd_pkt.Clear();
    std::lock_guard<std::recursive_mutex> hold(stateLock);
    msgHandleMap.clear();
    msgHandleList.clear();
    // A fresh connect may be another account's: nothing held for the last one goes out under it.
    waitForSend.clear();
  } else {
    // TakeAll empties the queue. Key frames move to the held list, which refuses one it already
    // has; heartbeats and ordinary messages are dropped.
    for (auto& frame : snd_pkt.TakeAll()) {
      if (!frame->connectionCheck) continue;
      Log("有关键消息尚未发出，在重连时重新加入等待发送队列");
      Add2WaitForSend(frame);
    }
  }
  // Needed before the connect thread runs, since a successful connect starts the updateThread
  // object that is made here.
  EnsureThreads();
  StartConnectThread();
}

// Asks the loops to stop and returns without waiting for them; the joins are left to the
// destructor.
void GameTcpClient::DisConnect() {
  Close();
  CloseAllTimer();
  AbandonConnectThread();
  std::lock_guard<std::mutex> hold(threadLock);
  readThread.RequestStop();
  writeThread.RequestStop();
  updateThread.RequestStop();
  hasStarted = false;
}

void GameTcpClient::OnDestroy() {
  CloseAllTimer();
  Close();
  AbandonConnectThread();
  {
    std::lock_guard<std::mutex> hold(threadLock);
    readThread.RequestStop();
    writeThread.RequestStop();
    updateThread.RequestStop();
  }
  shouldPing = false;
  // The three loops also test this flag on each turn, so they end even apart from their stop
  // flags.
  destroyed = true;
}

void GameTcpClient::EnsureThreads() {
  std::lock_guard<std::mutex> hold(threadLock);
  if (!readThread.Started()) {
    readThread = engine::sys::Thread("readThread", [this](engine::sys::StopFlag& stop) { ReadLoop(stop); });
    readThread.Start();
  }
  if (!writeThread.Started()) {
    writeThread = engine::sys::Thread("writeThread", [this](engine::sys::StopFlag& stop) { WriteLoop(stop); });
    writeThread.Start();
  }
  // Made here but not started, so Started() cannot tell whether it exists; the name can.
  if (updateThread.Name().empty())
    updateThread = engine::sys::Thread("updateThread", [this](engine::sys::StopFlag& stop) { UpdateLoop(stop); });
}

void GameTcpClient::StartConnectThread() {
  // Needs a shared_ptr owner. Without one the connect thread could not tell whether the client
  // still lives, so nothing is started.
  std::weak_ptr<GameTcpClient> weak = weak_from_this();
  if (weak.expired()) {
    LogError("GameTcpClient: the client is not owned by its singleton; nothing connects");
    return;
  }
  std::lock_guard<std::mutex> hold(threadLock);
  networkThread = engine::sys::Thread("networkThread",
                                      [weak](engine::sys::StopFlag& stop) { ConnectBody(weak, stop); });
  networkThread.Start();
}

// The connect thread. It holds the client only between its blocking steps; once abandoned (its stop flag
// set) or once the client is gone it ends at the next step without touching the client.
void GameTcpClient::ConnectBody(std::weak_ptr<GameTcpClient> weak, engine::sys::StopFlag& stop) {
  std::string ip;
  uint32_t port = 0;
  std::chrono::milliseconds wait{0};
  {
    auto self = weak.lock();
    if (!self || stop.Stopped()) return;
    Log("网络线程:开始运行");
    self->isInitReady = false;
    self->isNoCharacter = false;
    self->hasStarted = true;
    self->tryConnect = true;
    // Copied out, so that the blocking connect and the sleeps between attempts work without
    // holding the client.
    ip = self->remote_ip;
    port = self->remote_port;
    wait = std::chrono::milliseconds(self->wait_time);
  }
  int reconnectTimes = 0;
  bool first = true;
  const std::string where = "ip: " + ip + ", port: " + std::to_string(port);

  // One attempt of at most kConnectTimeout. It touches only local values and turns an exception
  // into an empty pointer and its text, so the loop below handles failure in one place.
  auto attempt = [&](std::string& error) -> std::shared_ptr<engine::sys::TcpSocket> {
    try {
      auto socket = std::make_shared<engine::sys::TcpSocket>(
          engine::sys::TcpSocket::Connect(ip, static_cast<uint16_t>(port), kConnectTimeout, &stop));
      socket->SetNoDelay(true);
      return socket;
    } catch (const std::exception& e) {
      error = e.what();
      return nullptr;
    }
  };
  // Makes the new socket the current one, or returns false and lets it go when this thread was
  // abandoned during the attempt. Checking and installing under threadLock keeps an old thread
  // from overwriting the socket of a newer one.
  auto succeed = [&](GameTcpClient& self, std::shared_ptr<engine::sys::TcpSocket> socket) -> bool {
    std::lock_guard<std::mutex> hold(self.threadLock);
    if (stop.Stopped()) return false;
    self.SetSocket(std::move(socket));
    // Cleared only after the socket is in place; the read and write loops idle while this is set.
    self.closed = false;
    self.tryConnect = false;
    self.pingUnpackStarted = true;
    self._ping_out = 0;
    // A success forgives the earlier retries, so the limit counts only retries the player chose
    // since the last good connection.
    self.reconnect_time = 0;
    if (!self.updateThread.Started()) self.updateThread.Start();
    return true;
  };

  for (;;) {
    bool login = false;
    {
      auto self = weak.lock();
      if (!self || stop.Stopped()) return;
      // Read again on each pass, because the player may change scenes between attempts.
      login = self->onLoginScene;
      Log(login ? "登陆界面TCP连接流程" : "游戏内(非登陆界面)TCP连接流程");
      // A popup is waiting for the player's choice; the thread ends and that choice decides what
      // happens next.
      if (self->reconnectWaitForSel) return;
      // Shown once per thread, so one time limit spans the whole series of attempts.
      if (login && first) self->Wait2NetReturn();
      Log((login ? "登陆界面流程，网络线程:TCP连接 " : "非登陆界面流程，网络线程:TCP连接 ") + where);
    }
    std::string error;
    // The client is not held here, so it can be destroyed while the connect blocks; it is locked
    // again afterwards.
    auto socket = attempt(error);
    auto self = weak.lock();
    if (!self || stop.Stopped()) return;
    if (socket) {
      if (!login) {
        Log("非登陆界面流程，网络线程:TCP连接 " + where);
        self->StopTCPLoadingWait();
      }
      if (!succeed(*self, std::move(socket))) return;
      Log(login ? "登陆界面流程，网络线程:TCP连接成功 " + where : std::string("非登陆界面流程，网络线程:TCP连接成功"));
      // Runs on the connect thread, not the main one, and after threadLock has been released.
      if (self->connect_callback) self->connect_callback();
      return;
    }
    LogError((login ? "登陆界面流程，start() Exception:" : "非登陆界面流程，start() Exception:") + error);
    self->SetSocket(nullptr);
    self->tryConnect = false;
    if (login) {
      // dontCatch is set when the login overlay timed out: the player has been told already, so no
      // further attempt is made.
      if (self->reconnectWaitForSel || self->dontCatch) return;
      LogError("登陆界面流程，网络线程:连接异常。");
      // Let go before sleeping, or this thread would keep the client alive for the whole wait.
      self.reset();
      if (!stop.SleepFor(wait)) return;
      LogError("登陆界面流程，网络线程:连接，尝试重连");
    } else {
      if (self->reconnectWaitForSel) return;
      // A message overlay is already showing, so the retry goes on quietly: no second overlay, no
      // prompt and no check of the limit.
      if (self->msgLoadingOpen) {
        LogError("非登陆界面流程，网络线程:连接异常。不需要添加TCP连接超时响应弹窗。");
        self.reset();
        if (!stop.SleepFor(wait)) return;
        LogError("非登陆界面流程，网络线程:连接，尝试重连。不需要添加TCP连接超时响应弹窗。");
      } else {
        LogError("非登陆界面流程，网络线程:连接异常。需要添加TCP连接超时响应弹窗。");
        // reconnect_time goes up with each retry the player chooses. With a limit of 2 the prompt
        // can be accepted three times; the next failure finds 3 >= 3 and leads back to login.
        if (self->reconnect_time >= self->reConnectFaildTimesLimit + 1) {
          LogError("非登陆界面流程，网络线程:逻辑服连接失败次数过多，返回登陆界面");
          self->ReturnToLoginPopup(self->connectTimeoutText ? self->connectTimeoutText() : "连接超时，请重试");
          return;
        }
        // The count goes up after a failure, so it reads 0, 1, 2 on the first three and 3 on the
        // fourth, which brings the prompt. The thread then ends, and a chosen retry starts a new
        // one counting from 0.
        if (reconnectTimes > 0 && reconnectTimes % 3 == 0) {
          LogError("非登陆界面流程，网络线程:多次重试连接失败,提示玩家选择操作");
          self->ReconnectPopup(
              "tcp_reconnect", CallBack<>([weak] {
                auto client = weak.lock();
                if (!client) return;
                LogError("网络线程:逻辑服连接，用户选择尝试重连");
                client->reconnect_time += 1;
                client->Reconnect();
              }),
              CallBack<>([weak] {
                if (auto client = weak.lock()) client->AbandonConnectThread();
              }));
          return;
        }
        self->AddTCPLoadingWait();
        self.reset();
        if (!stop.SleepFor(wait)) return;
        LogError("非登陆界面流程，网络线程:连接，尝试重连。需要添加TCP连接超时响应弹窗。");
      }
    }
    ++reconnectTimes;
    first = false;
    // False during the sleep, true around an attempt. SendPkt reads it: a key message sent during
    // the sleep starts a reconnect of its own, which replaces this thread.
    if (auto again = weak.lock()) again->tryConnect = true;
  }
}

// ---- the read, write and update threads

void GameTcpClient::ReadLoop(engine::sys::StopFlag& stop) {
  // Polls every 10 ms; SleepFor returns false once a stop is requested, which ends the loop.
  while (!destroyed && stop.SleepFor(std::chrono::milliseconds(10))) {
    auto socket = Socket();
    if (!socket || closed) continue;
    // Held for the whole frame, so Close can wait for its end and the writer stays off the socket
    // meanwhile.
    std::unique_lock<std::recursive_mutex> hold(connLock);
    if (!socket->DataAvailable()) continue;
    try {
      ReadOneFrame(*socket);
    } catch (const std::exception& e) {
      Log(std::string("do_read() Exception:") + e.what());
      // Close sets `closed` before it ends the read, so only an error that our own close did not
      // cause counts as a loss.
      if (!closed) lost = true;
      Close();
    }
  }
}

void GameTcpClient::ReadOneFrame(engine::sys::TcpSocket& socket) {
  auto frame = std::make_shared<GameMessage>();
  socket.ReadExact(frame->Data(), GameMessage::header_length);
  // Stepped for each header, heartbeats included; one missed step would misread the lengths that
  // follow.
  int8_t counter = Step(_receive_idx);
  // A length out of range gives no way to find the next frame, so the exception makes the loop
  // close the connection.
  if (!frame->decode_header(counter))
    throw engine::sys::SocketError("frame length " + std::to_string(frame->BodyLength()) + " out of range");
  if (frame->BodyLength() > 0) socket.ReadExact(frame->Data() + GameMessage::header_length, frame->BodyLength());
  // A heartbeat is queued too, with an empty body; UnpackHandler takes it as an answer to a ping.
  rcv_msg.Enqueue(std::move(frame));
}

void GameTcpClient::WriteLoop(engine::sys::StopFlag& stop) {
  while (!destroyed && stop.SleepFor(std::chrono::milliseconds(10))) {
    auto socket = Socket();
    if (!socket || closed) continue;
    std::unique_lock<std::recursive_mutex> hold(connLock);
    if (snd_pkt.Empty()) continue;
    try {
      WriteQueued(*socket);
    } catch (const std::exception& e) {
      // A write our own close (or the client's end) cut short is no fault: as the reader, it is said as information.
      const bool ours = closed || destroyed;
      const std::string line = std::string("写线程异常 do_write() Exception:") + e.what();
      if (ours) Log(line);
      else LogError(line);
      if (!closed) lost = true;
      Close();
    }
  }
}

// Writes frames in queue order. A frame leaves the queue only after WriteAll returned, so after a
// failed write it is still there for Reset to rescue if it is a key message.
void GameTcpClient::WriteQueued(engine::sys::TcpSocket& socket) {
  while (snd_pkt.Count() > 0) {
    auto next = snd_pkt.Peek();
    if (!next) break;
    const MessagePtr& frame = *next;
    // Encoded at the moment of writing, because the counter depends on the write order and on the
    // connection. A frame sent again gets a new header over the same body.
    frame->encode_header(Step(_send_idx));
    socket.WriteAll(frame->Data(), static_cast<size_t>(frame->Length()));
    {
      std::lock_guard<std::recursive_mutex> hold(stateLock);
      // Matches the same frame object, not an equal one. A key message stays held until it has
      // been written, so a reconnect before that sends it again.
      auto it = std::find(waitForSend.begin(), waitForSend.end(), frame);
      if (it != waitForSend.end()) {
        Log("remove for wait send: " + Describe(frame));
        waitForSend.erase(it);
      }
    }
    snd_pkt.Dequeue();
    const int id = frame->proto;
    OnMain(CallBack<>([id] { Messenger::DispatchEvent<int>(Notif::TEST_SEND_MSG_TCP_CLOSE, id); }));
  }
}

void GameTcpClient::UpdateLoop(engine::sys::StopFlag& stop) {
  Log("Thread Timer is Start");
  // Passes of about 1 ms are the unit that pingPasses and unpackPasses count, so both periods
  // stretch when a pass takes longer.
  while (!destroyed && stop.SleepFor(std::chrono::milliseconds(1))) {
    Ping();
    if (pingUnpackStarted) UnpackHandler();
  }
}

void GameTcpClient::Ping() {
  if (!shouldPing) return;
  if (++ping_time < pingPasses) return;
  ping_time = 0;
  // A closed connection queues none: they would only wait for the next reset to drop them.
  if (closed) return;
  // Pings without an answer: up by one here, down by one for each empty frame received. At 10
  // UnpackHandler gives the connection up.
  _ping_out += 1;
  auto beat = std::make_shared<GameMessage>();
  // This guid exempts the beat from the duplicate check in SendPkt, so a beat still queued does
  // not block the next one.
  beat->guid = HEART_BEAT;
  SendPkt(beat);
}

// ---- sending

void GameTcpClient::AddRecord(const Envelope& wrap, const MessagePtr& msg, bool trim) {
  // The caller holds stateLock. The list keeps the order of arrival for trimming, the map finds a
  // record by guid.
  auto record = std::make_shared<MsgHandle>();
  record->wrap = wrap;
  record->msg = msg;
  msgHandleMap[wrap.opId] = record;
  msgHandleList.push_back(record);
  if (!trim) return;
  while (msgHandleMap.size() > static_cast<size_t>(MsgHandle::LEN) && !msgHandleList.empty()) {
    auto oldest = msgHandleList.front();
    msgHandleList.erase(msgHandleList.begin());
    auto it = msgHandleMap.find(oldest->wrap.opId);
    // Erased only while the entry still points to this record; a newer one under the same guid
    // would stay.
    if (it != msgHandleMap.end() && it->second == oldest) msgHandleMap.erase(it);
  }
}

// An empty guid makes a new request with its own record. A given guid sends the recorded frame
// again, and `proto`, `pkt` and `connectionCheck` are then ignored. The frame is returned even
// when it was only held back for later.
MessagePtr GameTcpClient::SendPkt(int proto, const google::protobuf::Message& pkt, const std::string& guid,
                                  bool connectionCheck) {
  MessagePtr frame;
  if (guid.empty()) {
    Envelope wrap;
    wrap.id = proto;
    wrap.opId = engine::sys::NewGuid();
    if (!pkt.SerializeToString(&wrap.msg)) throw SendError("message " + std::to_string(proto) + " does not encode");
    try {
      frame = std::make_shared<GameMessage>(EncodeEnvelope(wrap));
    } catch (const FrameTooLarge& e) {
      throw SendError("message " + std::to_string(proto) + ": " + e.what());
    }
    frame->proto = proto;
    frame->guid = wrap.opId;
    frame->connectionCheck = connectionCheck;
    std::lock_guard<std::recursive_mutex> hold(stateLock);
    if (!msgHandleMap.count(wrap.opId)) AddRecord(wrap, frame, true);
  } else {
    std::lock_guard<std::recursive_mutex> hold(stateLock);
    auto it = msgHandleMap.find(guid);
    if (it == msgHandleMap.end()) throw SendError("no pending request " + guid + " to send again");
    frame = it->second->msg;
  }

  if (frame->connectionCheck) {
    if (closed && !tryConnect) {
      Log("发送此关键消息时服务器已经关闭，需开始重连，在重连的回调中进行消息发送");
      // Reconnect comes first: its Reset moves key frames still queued into the held list, so this
      // newer one lines up behind them. Without an address the frame just waits.
      if (CanReconnect()) Reconnect();
      Add2WaitForSend(frame);
      return frame;
    }
    // Until isInitReady is set, key messages wait. The logon proof passes, and so does character
    // creation when isNoCharacter is set.
    if (!isInitReady && frame->proto != kLogonProof) {
      if (isNoCharacter && frame->proto == kCreateCharacter) {
        Log("网络畅通，直接发送创建角色消息");
      } else {
        Log("网络不畅通，缓存住待发送的消息");
        Add2WaitForSend(frame);
        return frame;
      }
    }
  }
  // Messages that are not key ones come here whatever the connection's state; if it is closed, the
  // next Reset drops them.
  SendPkt(frame);
  return frame;
}

void GameTcpClient::SendPkt(const MessagePtr& pkt) {
  // A request sent again while its frame is still queued is written once.
  if (pkt->guid != HEART_BEAT &&
      snd_pkt.Contains(pkt, [](const MessagePtr& a, const MessagePtr& b) { return a->guid == b->guid; }))
    return;
  snd_pkt.Enqueue(pkt);
}

bool GameTcpClient::CanReconnect() const { return !remote_ip.empty(); }

bool GameTcpClient::Add2WaitForSend(const MessagePtr& msg) {
  std::lock_guard<std::recursive_mutex> hold(stateLock);
  // Compares pointers, which suffices because sending again by guid yields the recorded frame
  // object itself.
  if (std::find(waitForSend.begin(), waitForSend.end(), msg) != waitForSend.end()) return false;
  Log("加入缓存发送的消息: " + Describe(msg));
  waitForSend.push_back(msg);
  return true;
}

void GameTcpClient::SendWaitingMsg() {
  // Works on a copy. The frames stay in the held list until WriteQueued has written them, so a
  // connection lost right after this call loses none.
  for (const auto& frame : WaitForSendSnapshot()) {
    Log("重连成功，发送等待的关键消息: " + Describe(frame));
    SendPkt(frame);
  }
}

void GameTcpClient::SendWaitingCreateCharacterReq() {
  for (const auto& frame : WaitForSendSnapshot()) {
    if (frame->proto != kCreateCharacter) continue;
    Log("重连成功，发送等待的创建角色消息: " + Describe(frame));
    SendPkt(frame);
    // Only the first held request goes out; the others stay held.
    return;
  }
}

std::vector<MessagePtr> GameTcpClient::WaitForSendSnapshot() {
  std::lock_guard<std::recursive_mutex> hold(stateLock);
  return waitForSend;
}

bool GameTcpClient::HasMsgHandle(const std::string& guid) {
  std::lock_guard<std::recursive_mutex> hold(stateLock);
  return msgHandleMap.count(guid) > 0;
}

MsgHandle::MsgHandleState GameTcpClient::GetMsgHandleState(const std::string& guid) {
  std::lock_guard<std::recursive_mutex> hold(stateLock);
  auto it = msgHandleMap.find(guid);
  // An unknown guid also reads WAITING, so a record trimmed away looks like one not yet answered.
  return it == msgHandleMap.end() ? MsgHandle::MsgHandleState::WAITING : it->second->state;
}

size_t GameTcpClient::MsgHandleCount() {
  std::lock_guard<std::recursive_mutex> hold(stateLock);
  return msgHandleMap.size();
}

std::vector<std::string> GameTcpClient::MsgHandleGuids() {
  std::lock_guard<std::recursive_mutex> hold(stateLock);
  std::vector<std::string> out;
  for (const auto& r : msgHandleList) out.push_back(r->wrap.opId);
  return out;
}

// Leaves snd_pkt alone; frames already queued go only with a Reset.
void GameTcpClient::ClearPending() {
  std::lock_guard<std::recursive_mutex> hold(stateLock);
  msgHandleMap.clear();
  msgHandleList.clear();
  waitForSend.clear();
}

// ---- receiving

void GameTcpClient::UnpackHandler() {
  if (++unpack_time < unpackPasses) return;
  unpack_time = 0;
  if (!rcv_msg.Empty()) {
    while (rcv_msg.Count() > 0) {
      auto next = rcv_msg.Peek();
      if (!next) break;
      MessagePtr frame = *next;
      rcv_msg.Dequeue();
      if (frame->BodyLength() == 0) {
        int out = _ping_out.load();
        // Lowers the count but not below 0, and copes with the connect thread setting it to 0 at
        // the same moment: 3 becomes 2, 0 stays 0.
        while (out > 0 && !_ping_out.compare_exchange_weak(out, out - 1)) {
        }
        continue;
      }
      Envelope wrap;
      if (!DecodeEnvelope(frame->Body(), wrap)) {
        engine::console::Warning("GameTcpClient: a frame body that is no envelope was dropped");
        continue;
      }
      // Tested before the duplicate check, so a message without a handler entry is not marked as
      // completed.
      if (!HasHandlerKey(wrap.id)) {
        Log("未监听的消息:" + std::to_string(wrap.id));
        continue;
      }
      // Messages listed as multiple skip the duplicate check and are delivered on each arrival.
      if (!IsMultipleMsg(wrap.id) && !CheckMsgHandle(wrap)) continue;
      // A usable message shows that the connection works, so an open prompt is closed; the
      // exchange makes sure that is posted once.
      if (reconnectWaitForSel.exchange(false)) {
        OnMain(CallBack<>([] {
          if (auto& close = NetJoins::Get().closeReconnectTip) close();
        }));
      }
      // Only a weak pointer goes to the main thread, so a message still waiting there does not
      // keep the client alive.
      std::weak_ptr<GameTcpClient> weak = weak_from_this();
      auto held = std::make_shared<Envelope>(std::move(wrap));
      OnMain(CallBack<>([weak, held] {
        if (auto self = weak.lock()) self->Dispatch(*held);
      }));
    }
  }
  if (!closed) {
    if (_ping_out < 10) return;
    LogError("TCP Client: Ping超时！关闭TCP Client");
    // Set by hand, because the Close that follows marks the connection closed and the loops would
    // then not count this as a loss.
    lost = true;
    Close();
    _ping_out = 0;
  }
  // Reached when closed, including right after the time-out above. One raised flag gives one
  // close_callback, called on the update thread.
  if (close_call.exchange(false)) {
    if (close_callback) close_callback();
  }
}

// True when the message should be delivered. One whose guid has no record gets one made here, so
// that a repeat of it is recognized; an empty guid skips the duplicate test.
bool GameTcpClient::CheckMsgHandle(const Envelope& wrap) {
  std::lock_guard<std::recursive_mutex> hold(stateLock);
  auto it = msgHandleMap.find(wrap.opId);
  std::shared_ptr<MsgHandle> record;
  if (it == msgHandleMap.end()) {
    engine::console::Warning("真香警告！！理论上来说，应该很小几率走到这逻辑！！");
    auto frame = std::make_shared<GameMessage>(EncodeEnvelope(wrap));
    frame->proto = wrap.id;
    frame->guid = wrap.opId;
    frame->connectionCheck = true;
    AddRecord(wrap, frame, true);
    record = msgHandleMap[wrap.opId];
  } else {
    record = it->second;
  }
  if (wrap.opId.empty()) return true;
  return record->Add2Completed(wrap);
}

void GameTcpClient::SetMsgState(const std::string& guid, MsgHandle::MsgHandleState state) {
  std::lock_guard<std::recursive_mutex> hold(stateLock);
  auto it = msgHandleMap.find(guid);
  // An unknown guid changes nothing, and curReconnectGUID is then kept too.
  if (it == msgHandleMap.end()) return;
  it->second->state = state;
  if (state != MsgHandle::MsgHandleState::IS_OVER) return;
  auto network = NetworkManager::gi();
  if (network && network->curReconnectGUID == guid) network->curReconnectGUID.clear();
}

void GameTcpClient::Dispatch(const Envelope& wrap) {
  // A copy of the list, so handlers may add or remove handlers while it runs; such changes count
  // from the next message on.
  std::vector<EventHandler> list = HandlersOf(wrap.id);
  if (list.empty()) return;
  TcpClientEventArgs args(wrap);
  for (auto& handler : list) {
    if (!handler) continue;
    try {
      handler(args);
    } catch (const std::exception& e) {
      // One failing handler does not keep the later ones from being called.
      LogError("GameTcpClient: handler of message " + std::to_string(wrap.id) + " failed: " + e.what());
    }
  }
}

// ---- handler table

void GameTcpClient::AddHandler(int msgId, EventHandler handler, bool replace) {
  std::lock_guard<std::mutex> hold(handlerLock);
  auto& list = rcv_callback[msgId];
  if (replace) list.clear();
  list.push_back(std::move(handler));
}

bool GameTcpClient::RemoveHandler(int msgId, const EventHandler& handler) {
  std::lock_guard<std::mutex> hold(handlerLock);
  auto it = rcv_callback.find(msgId);
  if (it == rcv_callback.end()) return false;
  auto& list = it->second;
  // Searched from the back, so the latest registration goes first: removing a from [a, b, a]
  // leaves [a, b]. The id keeps its entry even with an empty list, so HasHandlerKey stays true.
  for (auto r = list.rbegin(); r != list.rend(); ++r) {
    if (*r == handler) {
      // A reverse iterator's base lies one past its element, hence the step before taking it.
      list.erase(std::next(r).base());
      return true;
    }
  }
  return false;
}

bool GameTcpClient::HasHandlerKey(int msgId) {
  std::lock_guard<std::mutex> hold(handlerLock);
  return rcv_callback.count(msgId) > 0;
}

std::vector<GameTcpClient::EventHandler> GameTcpClient::HandlersOf(int msgId) {
  std::lock_guard<std::mutex> hold(handlerLock);
  auto it = rcv_callback.find(msgId);
  return it == rcv_callback.end() ? std::vector<EventHandler>{} : it->second;
}

void GameTcpClient::AddMultipleMsg(int msgId) {
  std::lock_guard<std::mutex> hold(handlerLock);
  if (std::find(multipleMsgs.begin(), multipleMsgs.end(), msgId) == multipleMsgs.end()) multipleMsgs.push_back(msgId);
}

bool GameTcpClient::IsMultipleMsg(int msgId) {
  std::lock_guard<std::mutex> hold(handlerLock);
  return std::find(multipleMsgs.begin(), multipleMsgs.end(), msgId) != multipleMsgs.end();
}

// ---- connection loss

void GameTcpClient::PublishMainThreadState() {
  auto& hooks = NetJoins::Get();
  // Copies what the screens show into flags the connect thread can read, so it need not call the
  // hooks itself. Call it on the main thread, often enough to keep them current.
  msgLoadingOpen = hooks.hasLoading && hooks.hasLoading(NetLoading::MSG);
  // When neither hook is there this assumes the login screen, whereas DoReturnLogin assumes the
  // opposite and loads the scene.
  onLoginScene = OnLoginScreen(true);
}

void GameTcpClient::Wait2NetReturn() {
  Log("Wait 2 Net Return.");
  dontCatch = false;
  std::weak_ptr<GameTcpClient> weak = weak_from_this();
  // The overlay counts the game clock; the server answers on the wall clock.
  const float seconds = GameSecondsFor(static_cast<float>(wait_time * 3 / 1000));
  OnMain(CallBack<>([weak, seconds] {
    auto& hooks = NetJoins::Get();
    if (hooks.stopWait) hooks.stopWait(0, NetLoading::TCP);
    if (hooks.wait)
      hooks.wait(seconds, 0, NetLoading::TCP, CallBack<>([weak] {
                   auto self = weak.lock();
                   if (!self) return;
                   LogError("网络(仮)反正就超时.");
                   // Set before the close, so the connect thread finds it after its failed attempt
                   // and stops retrying.
                   self->dontCatch = true;
                   self->Close();
                   self->ReturnToLoginPopup("连接超时，请重新登陆");
                 }),
                 true);
  }));
}

void GameTcpClient::AddTCPLoadingWait() {
  if (msgLoadingOpen) {
    Log("不需要添加TCP连接的Loading");
    return;
  }
  Log("需要添加TCP连接的Loading");
  const float seconds = GameSecondsFor(static_cast<float>(wait_time * 3 / 1000));
  OnMain(CallBack<>([seconds] {
    // No action on time-out, unlike the login overlay: here the connect loop decides when to
    // prompt or give up.
    if (auto& wait = NetJoins::Get().wait) wait(seconds, 0, NetLoading::TCP, {}, true);
    LogError("非登陆界面流程，网络线程:TCP连接失败，三秒后尝试重连");
  }));
}

void GameTcpClient::StopTCPLoadingWait() {
  if (msgLoadingOpen) {
    Log("不需要停止TCP连接的Loading");
    return;
  }
  Log("需要停止TCP连接的Loading");
  OnMain(CallBack<>([] {
    if (auto& stopWait = NetJoins::Get().stopWait) stopWait(0, NetLoading::TCP);
  }));
}

void GameTcpClient::Add2ReSendCallbacks(const std::string& msgGUID, CallBack<> callBack) {
  std::lock_guard<std::recursive_mutex> hold(stateLock);
  for (const auto& [guid, action] : reSendCallbacks)
    if (guid == msgGUID) return;
  reSendCallbacks.emplace_back(msgGUID, std::move(callBack));
}

void GameTcpClient::Add2ReLoginCallbacks(CallBack<> callBack) {
  std::lock_guard<std::recursive_mutex> hold(stateLock);
  for (const auto& action : reLoginCallbacks)
    if (action == callBack && !action.IsNull()) return;
  reLoginCallbacks.push_back(std::move(callBack));
}

void GameTcpClient::ReconnectPopup(const std::string& msgGUID, CallBack<> leftCallBack, CallBack<> rightCallBack) {
  Log("网络异常，重连提示，关闭TCP链接");
  Close();
  // Raised before the window is posted, so a connect thread still running ends at its next check
  // instead of retrying behind the prompt.
  reconnectWaitForSel = true;
  Add2ReSendCallbacks(msgGUID, std::move(leftCallBack));
  Add2ReLoginCallbacks(std::move(rightCallBack));
  std::weak_ptr<GameTcpClient> weak = weak_from_this();
  OnMain(CallBack<>([weak] {
    auto self = weak.lock();
    if (!self) return;
    // Used when the text table or its row is missing.
    std::string text = "網絡異常，是否重連?";
    if (auto texts = TextDB::gi())
      if (auto row = texts->GetDataById(204)) text = row->Text;
    auto& hooks = NetJoins::Get();
    if (hooks.stopAllLoading) hooks.stopAllLoading();
    self->AbandonConnectThread();
    self->SetSocket(nullptr);
    self->tryConnect = false;
    CallBack<> reconnect([weak] {
      if (auto s = weak.lock()) s->OnReconnectChoice();
    });
    CallBack<> giveUp([weak] {
      if (auto s = weak.lock()) s->OnReturnChoice();
    });
    if (hooks.showReconnectWindow) hooks.showReconnectWindow(text, reconnect, giveUp, giveUp, false);
  }));
}

void GameTcpClient::OnReconnectChoice() {
  reconnectWaitForSel = false;
  std::vector<std::pair<std::string, CallBack<>>> actions;
  {
    std::lock_guard<std::recursive_mutex> hold(stateLock);
    // Taken out under the lock and run outside it, so an action may reconnect, send or register
    // new actions without meeting a half-read list.
    actions.swap(reSendCallbacks);
  }
  for (auto& [guid, action] : actions)
    if (action) action();
}

void GameTcpClient::OnReturnChoice() {
  std::vector<CallBack<>> actions;
  {
    std::lock_guard<std::recursive_mutex> hold(stateLock);
    // Going back to login gives up the pending requests along with their retry actions; only the
    // re-login actions are run.
    reSendCallbacks.clear();
    msgHandleMap.clear();
    msgHandleList.clear();
    waitForSend.clear();
    actions.swap(reLoginCallbacks);
  }
  reconnect_time = 0;
  reconnectWaitForSel = false;
  for (auto& action : actions)
    if (action) action();
  DoReturnLogin();
}

void GameTcpClient::ReturnToLoginPopup(const std::string& tip) {
  Log("连接超时，请重新登陆!!!!");
  // The socket goes below: the connection must read closed, or sends would queue for a socket that is gone
  // and the heartbeat would count on until its own time-out.
  Close();
  reconnectWaitForSel = true;
  std::weak_ptr<GameTcpClient> weak = weak_from_this();
  OnMain(CallBack<>([weak, tip] {
    auto self = weak.lock();
    if (!self) return;
    {
      std::lock_guard<std::recursive_mutex> hold(self->stateLock);
      // Dropped here because this window offers no retry, only the way back. Its button goes
      // straight to DoReturnLogin and skips reLoginCallbacks.
      self->reSendCallbacks.clear();
      self->msgHandleMap.clear();
      self->msgHandleList.clear();
      self->waitForSend.clear();
    }
    auto& hooks = NetJoins::Get();
    if (hooks.stopAllLoading) hooks.stopAllLoading();
    self->AbandonConnectThread();
    self->SetSocket(nullptr);
    self->tryConnect = false;
    CallBack<> back([weak] {
      if (auto s = weak.lock()) s->DoReturnLogin();
    });
    if (hooks.showReconnectWindow) hooks.showReconnectWindow(tip, {}, back, {}, true);
  }));
}

void GameTcpClient::DoReturnLogin() {
  auto& hooks = NetJoins::Get();
  if (hooks.sdkOffline) hooks.sdkOffline();
  if (auto network = NetworkManager::gi()) {
    network->SetState(NET_STATE_NULL);
    network->curReconnectGUID.clear();
  }
  // No new pings are queued from here on; the flag is not set again in this function.
  shouldPing = false;
  ClearPending();
  reconnect_time = 0;
  reconnectWaitForSel = false;
  Close();
  if (auto downloader = ResourceDownloaderManager::gi()) downloader->ForceCancelAll();
  // Read before a scene loads, because the answer also decides whether the login is unlocked
  // below.
  const bool onLogin = OnLoginScreen(false);
  CallBack<> reset([] { LogicProcessor::OnDisconnectReturnToLoginResetData(); });
  // A game scene, or name creation open on the login screen, calls for loading the login scene,
  // with the data reset passed along to it. Without that hook the reset runs at once.
  if (!onLogin || (hooks.nameCreationOpen && hooks.nameCreationOpen())) {
    if (hooks.loadLoginScene)
      hooks.loadLoginScene(reset);
    else
      reset();
    // Only a player who was already on the login screen gets it unlocked here.
    if (!onLogin) return;
  } else {
    reset();
  }
  if (hooks.unlockLogin) hooks.unlockLogin();
}

}  // namespace varel::game
