/*
 * Sends protobuf requests through GameTcpClient, matches each answer to the request that waits for
 * it, and repeats a request whose answer stays out. A plain request waits in one shared line,
 * while a paged one registers its own handlers and collects pages until every reply id is
 * complete. Both start a timed routine whose end leads to CheckReSend, which chooses between
 * cleaning up, a silent resend, the reconnect dialog and the return to login. The op id (guid)
 * ties together the resends, the line, the paged requests and the shared asks. The last part
 * drives the login: the connect and close callbacks act on `state`, so it has to be set before
 * connecting.
 */
#include "net/network_manager.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>

#include "core/logger.h"
#include "core/main_thread_dispatcher.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "net/auth_processor.h"
#include "net/game_tcp_client.h"
#include "net/logic_processor.h"
#include "net/msg_ids.h"
#include "net/net_joins.h"
#include "net/wall_clock.h"
#include "proto/auth.pb.h"
#include "proto/logic.pb.h"
#include "resources/game_setting.h"
#include "resources/resources_joins.h"

namespace varel::game {

namespace {
// The server type as the connect thread reads it.
std::atomic<int> g_serverType{static_cast<int>(ServerType::None)};

void ScreenLog(const std::string& text) { LogHelper::Log(text); }

// Priority 0 and kind MSG have to match what ShowMsgWait passes, as the two work as a pair. The
// main-thread state is published at once, without waiting for the next OnFrame.
void StopMsgWait() {
  if (auto& stop = NetJoins::Get().stopWait) stop(0, NetLoading::MSG);
  if (auto client = GameTcpClient::gi()) client->PublishMainThreadState();
}

// Opens the wait for 9 seconds at priority 0 with a countdown and no timeout action: running out
// of time does nothing by itself here, because the resend decision belongs to the WaitThenCheck
// routines.
void ShowMsgWait() {
  if (auto& wait = NetJoins::Get().wait) wait(9, 0, NetLoading::MSG, {}, true);
  if (auto client = GameTcpClient::gi()) client->PublishMainThreadState();
}

// Copies through the base class: New() makes an empty message of the same concrete type, so
// CopyFrom gets matching types. Attempts need their own copy because the caller's packet is only a
// reference, and a resend reads it seconds later.
std::shared_ptr<google::protobuf::Message> Copy(const google::protobuf::Message& pkt) {
  std::shared_ptr<google::protobuf::Message> copy(pkt.New());
  copy->CopyFrom(pkt);
  return copy;
}

void ToMain(CallBack<> action) { MainThreadDispatcher::Enqueue(std::move(action)); }

// Requests with one reply are matched by message id, and several may wait for one reply id at once. They
// wait in one line, oldest first (a resend keeps its place); one handler per reply id and one for l2c_error
// hand each arrival to the request whose op id it echoes, else to the oldest it fits, one arrival each.
struct Waiting {
  // The request's own message id, which an l2c_error carries in its id field; TakeError matches by
  // it, TakeReply by replyId.
  int proto = 0;
  int replyId = 0;
  // The op id, the same for every resend of one request, so Join can find the entry that a resend
  // replaces.
  std::string guid;
  const void* owner = nullptr;  // the attempt
  // False once the attempt is answered, replaced by a resend or given up; TakeFor passes over such
  // an entry.
  std::function<bool()> open;
  // The client no longer waits for it (answered, or its pending requests dropped by a return to login).
  std::function<bool()> dropped;
  // Ends the attempt and runs its callback, for a reply as well as for an error. TakeFor has taken
  // the entry out of the line before this is called.
  std::function<void(TcpClientEventArgs)> take;
};
// The shared state behind the single-reply requests. A reply id has a taker only while some entry
// waits for it, and the error taker exists only while the line is not empty: HoldTakers adds them
// after a join, and ReleaseTakers removes them after entries go.
struct Line {
  std::vector<std::shared_ptr<Waiting>> waiting;
  std::map<int, NetworkManager::Handler> replyTakers;
  NetworkManager::Handler errorTaker;
  // The paged requests' handlers by message id, from their registration until their attempt ends.
  std::vector<std::pair<int, NetworkManager::Handler>> pagedHandlers;
};
// Kept for the whole run (the attempts it holds own protocol messages); a new manager starts it afresh.
Line& TheLine() {
  static Line* line = new Line;
  return *line;
}

void TakeReply(int replyId, TcpClientEventArgs args);
void TakeError(TcpClientEventArgs args);

// Whether `handler` is still among the id's handlers (a handler registered in replacing mode drops the rest).
bool Registered(int msgId, const NetworkManager::Handler& handler) {
  // Relies on a copy of a Handler comparing equal to the one registered. An empty handler or an
  // absent client counts as not registered, so HoldTakers treats a taker not yet made and one
  // dropped by others alike.
  auto client = GameTcpClient::gi();
  if (!client || !handler) return false;
  const auto list = client->HandlersOf(msgId);
  return std::find(list.begin(), list.end(), handler) != list.end();
}

// The handlers that requests under way hold on `msgId`: a replacing registration of the id keeps them.
// Dropped, a request's answer would pass the receive path's duplicate filter unseen, and every resend's
// answer, the same op id again, would then be filtered out until the request is given up.
std::vector<NetworkManager::Handler> RequestHandlersOf(int msgId) {
  std::vector<NetworkManager::Handler> held;
  const Line& line = TheLine();
  if (auto taker = line.replyTakers.find(msgId); taker != line.replyTakers.end()) held.push_back(taker->second);
  if (msgId == NetworkManager::kErrorId && line.errorTaker) held.push_back(line.errorTaker);
  for (const auto& [id, handler] : line.pagedHandlers)
    if (id == msgId) held.push_back(handler);
  // Handlers that are no longer registered are left out; otherwise the replacing registration
  // would bring back one that had been removed.
  std::erase_if(held, [&](const auto& h) { return !Registered(msgId, h); });
  return held;
}

// Makes sure each reply id in the line, and l2c_error, has its taker. It also puts back a taker
// that was dropped from the client meanwhile, which is why a remembered handler is checked with
// Registered and not simply trusted. The takers are added without clearing, so other listeners of
// the same id stay.
void HoldTakers() {
  auto self = NetworkManager::gi();
  if (!self) return;
  Line& line = TheLine();
  for (const auto& w : line.waiting) {
    const int replyId = w->replyId;
    auto held = line.replyTakers.find(replyId);
    if (held != line.replyTakers.end() && Registered(replyId, held->second)) continue;
    line.replyTakers[replyId] = self->RegisterMsgHandler(
        replyId, NetworkManager::Handler([replyId](TcpClientEventArgs args) { TakeReply(replyId, std::move(args)); }),
        false);
  }
  if (!line.waiting.empty() && !Registered(NetworkManager::kErrorId, line.errorTaker))
    line.errorTaker = self->RegisterMsgHandler(
        NetworkManager::kErrorId, NetworkManager::Handler([](TcpClientEventArgs args) { TakeError(std::move(args)); }),
        false);
}

// Removes the takers that no entry needs any more. Two requests waiting for reply id 20 share one
// taker, so the first answer leaves it in place and the second removes it. Without a manager the
// takers are only forgotten here, not unregistered.
void ReleaseTakers() {
  auto self = NetworkManager::gi();
  Line& line = TheLine();
  for (auto it = line.replyTakers.begin(); it != line.replyTakers.end();) {
    const int replyId = it->first;
    if (std::any_of(line.waiting.begin(), line.waiting.end(), [&](const auto& w) { return w->replyId == replyId; })) {
      ++it;
      continue;
    }
    if (self) self->RemoveMsgHandler(replyId, it->second);
    it = line.replyTakers.erase(it);
  }
  if (line.waiting.empty() && line.errorTaker) {
    if (self) self->RemoveMsgHandler(NetworkManager::kErrorId, line.errorTaker);
    line.errorTaker = NetworkManager::Handler();
  }
}

// A resend has the guid of the entry already in the line and takes over its place. With A and B
// waiting, a resend of A stays first, so an answer without an echo still goes to A. An unknown
// guid goes to the end. Takers come last, since HoldTakers reads the finished line.
void Join(std::shared_ptr<Waiting> waiting) {
  auto& list = TheLine().waiting;
  auto same = std::find_if(list.begin(), list.end(), [&](const auto& w) { return w->guid == waiting->guid; });
  if (same != list.end())
    *same = std::move(waiting);
  else
    list.push_back(std::move(waiting));
  HoldTakers();
}

// Matches the attempt and not the guid: after a resend the entry belongs to the new attempt, so a
// late clean-up of the old one must not take it out.
void Leave(const void* owner) {
  std::erase_if(TheLine().waiting, [&](const auto& w) { return w->owner == owner; });
  ReleaseTakers();
}

// For a resend that failed to go out: the entry still belongs to the earlier attempt, and the guid
// is the only thing the failed send shares with it.
void LeaveByGuid(const std::string& guid) {
  std::erase_if(TheLine().waiting, [&](const auto& w) { return w->guid == guid; });
  ReleaseTakers();
}

// Takes the open request that `fits` out of the line: the one of op id `opId` (the arrival's echo), else the
// oldest; or none.
std::shared_ptr<Waiting> TakeFor(const std::string& opId, const std::function<bool(const Waiting&)>& fits) {
  auto& list = TheLine().waiting;
  // Entries the client has stopped waiting for go first, so that an arrival without a known op id
  // is not given to a request nobody awaits.
  std::erase_if(list, [](const auto& w) { return w->dropped(); });
  auto usable = [&](const auto& w) { return w->open() && fits(*w); };
  auto it = list.end();
  if (!opId.empty())
    it = std::find_if(list.begin(), list.end(), [&](const auto& w) { return w->guid == opId && usable(w); });
  // Fallback for an empty or unknown echo. With A and B waiting for the same reply id, an echo of
  // B picks B and leaves A in the line; an arrival without an echo picks A, the older one.
  if (it == list.end()) it = std::find_if(list.begin(), list.end(), usable);
  if (it == list.end()) {
    // Needed even without a match, because the clean-up above may have removed the last entry that
    // kept a taker registered.
    ReleaseTakers();
    return nullptr;
  }
  // The entry leaves the line before its callback runs, so a callback that sends a new request
  // works on a line that no longer holds the answered one.
  auto w = *it;
  list.erase(it);
  ReleaseTakers();
  return w;
}

// The wait popup is stopped before `take`: the callback may send the next request, whose own popup
// would otherwise be closed by this stop.
void TakeReply(int replyId, TcpClientEventArgs args) {
  auto w = TakeFor(args.wrap.opId, [&](const Waiting& x) { return x.replyId == replyId; });
  if (!w) return;
  ScreenLog("stop wait msg 258:" + std::to_string(replyId));
  StopMsgWait();
  w->take(std::move(args));
}

// An l2c_error names the failed request by its message id, not by the reply id. One that cannot be
// parsed is dropped without ending anything; one that names no waiting request is logged and
// otherwise ignored.
void TakeError(TcpClientEventArgs args) {
  l2c_error error;
  if (!error.ParseFromString(args.msg)) return;
  const std::string text = "收到错误协议， ID为" + LogicMsgName(error.id());
  engine::console::Error(text);
  LogHelper::LogError(text);
  // Only an l2c_error naming a waiting request ends it.
  auto w = TakeFor(args.wrap.opId, [&](const Waiting& x) { return x.proto == error.id(); });
  if (!w) return;
  StopMsgWait();
  // The callback gets the same arguments type as for a reply, but `msg` still holds the l2c_error
  // bytes, so it has to look at hasErrors before parsing the expected reply.
  args.hasErrors = true;
  args.errorReason = TcpClientEventArgs::ErrorReason::ServerSideError;
  w->take(std::move(args));
}
}  // namespace

// One attempt of a request with one reply.
struct NetworkManager::Attempt {
  int proto = 0;
  std::shared_ptr<google::protobuf::Message> pkt;
  int callbackProto = 0;
  Handler callback;
  MessagePtr send_msg;
  // Set once this attempt is over: answered, given up or replaced by a resend. The line's `open`
  // and CheckReSend both read it.
  bool flag = false;
};

// A paged request across its attempts: the pages already in stay when it is sent again.
struct NetworkManager::PagedRequest {
  std::vector<int> callbackProtos;
  std::map<int, FrameFunc> frameFuncs;
  PagedCallback callback;
  // The pages by reply id. SendPagedRequest makes an entry for every reply id up front, so a
  // successful result has a key for each of them.
  PagedResult successResult;
  // The page total by reply id, as the first page told it. A total of 0 means that no count is
  // known, and one page then completes the id.
  std::map<int, int> countDic;
  // Set when the request has been answered or refused; a later send under the same guid then
  // starts a fresh request and does not add to this one.
  bool done = false;
};

// One send of a paged request. Its handlers belong to this send alone, while `request` is shared
// with the resends, so dropping an attempt's handlers loses no pages.
struct NetworkManager::PagedAttempt {
  int proto = 0;
  std::shared_ptr<google::protobuf::Message> pkt;
  std::shared_ptr<PagedRequest> request;
  MessagePtr send_msg;
  std::map<int, Handler> successCallbacks;
  Handler errorCallback;
  bool flag = false;
};

// Starts from an empty line, since entries of an earlier manager would wait for attempts that no
// longer matter. The client is created before the processors, and its callbacks are set before
// anything connects.
void NetworkManager::OnCreated() {
  TheLine() = Line{};
  currentServerType = ServerType::None;
  g_serverType = static_cast<int>(ServerType::None);
  curReconnectGUID.clear();
  GameTcpClient::Create();
  auto client = GameTcpClient::gi();
  // The connection callbacks only post to the main thread, where the manager is looked up again,
  // because it may be gone by the time the posted action runs.
  client->connect_callback = CallBack<>([] {
    ToMain(CallBack<>([] {
      if (auto self = NetworkManager::gi()) self->Gi_connect_callback();
    }));
  });
  client->close_callback = CallBack<>([] {
    ToMain(CallBack<>([] {
      if (auto self = NetworkManager::gi()) self->Gi_close_callback();
    }));
  });
  // Reads the atomic copy and not currentServerType, because this text may be asked for off the
  // main thread. On the logic server the text tells the player to log in again, otherwise to try
  // again.
  client->connectTimeoutText = [] {
    return g_serverType == static_cast<int>(ServerType::Logic) ? std::string("连接超时，请重新登陆")
                                                                : std::string("连接超时，请重试");
  };
  AuthProcessor::Create();
  AuthProcessor::gi()->state_callback = CallBack<AuthEventArgs>([](AuthEventArgs e) {
    if (auto self = NetworkManager::gi()) self->Gi_state_callback(e);
  });
  LogicProcessor::Create();
  LogicProcessor::gi()->state_callback = CallBack<AuthEventArgs>([](AuthEventArgs e) {
    if (auto self = NetworkManager::gi()) self->Gi_state_callback(e);
  });
}

// Publishes again each frame, so changes on the main thread that did not pass through ShowMsgWait
// or StopMsgWait reach the client as well.
void NetworkManager::OnFrame() {
  if (auto client = GameTcpClient::gi()) client->PublishMainThreadState();
}

// ---- handlers

NetworkManager::Handler NetworkManager::RegisterMsgHandler(int msgId, Handler handler, bool clearOtherHandler) {
  auto client = GameTcpClient::gi();
  // Without a client nothing is registered, yet the handler is still returned, so a result is no
  // proof of a registration.
  if (!client) return handler;
  // Has to be collected before AddHandler clears the id: RequestHandlersOf keeps only handlers
  // that are still registered and would find none afterwards. They are then added again behind the
  // new handler.
  const auto kept = clearOtherHandler ? RequestHandlersOf(msgId) : std::vector<Handler>{};
  client->AddHandler(msgId, handler, clearOtherHandler);
  for (const auto& held : kept) client->AddHandler(msgId, held, false);
  return handler;
}

// Returns the wrapper, not the callback passed in. RemoveMsgHandler compares handlers, so the
// caller has to keep this result to unregister later.
NetworkManager::Handler NetworkManager::RegisterMsgHandler(LogicMsgID msgId, Handler callback, bool clearOtherHandler) {
  Handler wrapper([callback](TcpClientEventArgs args) {
    if (callback) callback(std::move(args));
  });
  return RegisterMsgHandler(static_cast<int>(msgId), wrapper, clearOtherHandler);
}

// Auth ids share one handler table with the logic ids, and here too the returned wrapper is what
// has to be removed later.
NetworkManager::Handler NetworkManager::RegisterMsgHandler(AuthMsgID msgId, Handler callback, bool clearOtherHandler) {
  return RegisterMsgHandler(static_cast<LogicMsgID>(static_cast<int>(msgId)), std::move(callback), clearOtherHandler);
}

NetworkManager::Handler NetworkManager::RegisterEventHandler(int msgId, Handler handler, bool clearOtherHandler) {
  return RegisterMsgHandler(msgId, std::move(handler), clearOtherHandler);
}

NetworkManager::Handler NetworkManager::RegisterOnceMsgHandler(int msgId, Handler callback) {
  auto client = GameTcpClient::gi();
  const bool appended = client && client->HasHandlerKey(msgId);
  // The wrapper cannot capture itself, so it captures a number and finds itself in onceHandlers
  // when it runs. Each registration gets a new number, so the same callback may be registered
  // several times.
  const uint64_t key = ++nextOnce;
  Handler wrapper([key, msgId, appended, callback](TcpClientEventArgs args) {
    auto self = NetworkManager::gi();
    if (!self) return;
    auto found = self->onceHandlers.find(key);
    // No entry means that the handler has run already or was removed, so a dispatch still holding
    // a copy of it does nothing.
    if (found == self->onceHandlers.end()) return;
    // A copy, because RemoveMsgHandler erases the very map entry that `found` points to. The
    // removal comes before the callback, so the callback may register for the same id again.
    Handler me = found->second;
    self->RemoveMsgHandler(msgId, me);
    ScreenLog((appended ? "stop wait msg 247:" : "stop wait msg 258:") + std::to_string(msgId));
    StopMsgWait();
    if (callback) callback(std::move(args));
  });
  // Entered before the registration, so the wrapper finds itself even if a message comes in right
  // after it.
  onceHandlers.emplace(key, wrapper);
  RegisterMsgHandler(msgId, wrapper, false);
  return wrapper;
}

// Also forgets the once-entry with this handler. Without that, a removed once-handler would stay
// in the map, and a copy of it still being dispatched would run its callback.
void NetworkManager::RemoveMsgHandler(int msgId, const Handler& handler) {
  if (auto client = GameTcpClient::gi()) client->RemoveHandler(msgId, handler);
  for (auto it = onceHandlers.begin(); it != onceHandlers.end(); ++it) {
    if (it->second == handler) {
      onceHandlers.erase(it);
      break;
    }
  }
}

bool NetworkManager::IsMultipleMsg(int msgId) {
  auto client = GameTcpClient::gi();
  return client && client->IsMultipleMsg(msgId);
}

// ---- sends

MessagePtr NetworkManager::SendPkt(LogicMsgID proto, const google::protobuf::Message& pkt, const std::string& guid) {
  return SendLogic(static_cast<int>(proto), pkt, guid);
}

// An empty guid marks a new request, and a resend passes the guid of the first send. Callers read
// the guid to use from the returned message, not from this argument.
MessagePtr NetworkManager::SendLogic(int proto, const google::protobuf::Message& pkt, const std::string& guid) {
  GameTcpClient::Create();
  return GameTcpClient::gi()->SendPkt(proto, pkt, guid, true);
}

MessagePtr NetworkManager::SendPkt(AuthMsgID proto, const google::protobuf::Message& pkt) {
  return SendAuth(static_cast<int>(proto), pkt);
}

MessagePtr NetworkManager::SendAuth(int proto, const google::protobuf::Message& pkt) {
  GameTcpClient::Create();
  return GameTcpClient::gi()->SendPkt(proto, pkt, "", false);
}

// Keeps the latest MsgHandle::LEN sends: the one that exceeds the limit pushes out the oldest.
// Resends are recorded too, each as an entry of its own under the same guid.
void NetworkManager::Journal(int proto, const google::protobuf::Message& pkt, int callbackProto,
                             const std::string& guid) {
  sentPackets.push_back(SentPacket{proto, pkt.SerializeAsString(), callbackProto, guid});
  if (sentPackets.size() > static_cast<size_t>(MsgHandle::LEN)) sentPackets.erase(sentPackets.begin());
}

// The wait grows with the time scale: at scale 2, GameSecondsFor gets WAIT_TIME * 2. A paused game
// has scale 0, which counts as 1, since the product would otherwise be zero.
float NetworkManager::CheckWait() const {
  const float scale = engine::Time::timeScale();
  return GameSecondsFor(WAIT_TIME * (scale == 0 ? 1.0f : scale));
}

void NetworkManager::SendPktWithCallback(int proto, const google::protobuf::Message& pkt, int callbackProto,
                                         Handler callback, const std::string& guid) {
  SendRequest(proto, pkt, callbackProto, std::move(callback), guid);
}

// Returns the op id, or an empty string when the send threw. In that case the callback has already
// run with hasErrors set before this returns, so a caller must be ready for its callback inside
// the call.
std::string NetworkManager::SendRequest(int proto, const google::protobuf::Message& pkt, int callbackProto,
                                        Handler callback, const std::string& guid) {
  ShowMsgWait();
  auto attempt = std::make_shared<Attempt>();
  attempt->proto = proto;
  attempt->pkt = Copy(pkt);
  attempt->callbackProto = callbackProto;
  attempt->callback = callback;
  try {
    attempt->send_msg = SendLogic(proto, pkt, guid);
  } catch (const std::exception& e) {
    // Nothing went out: the caller learns it at once instead of waiting for answers that cannot come.
    engine::console::Error("NetworkManager: request " + std::to_string(proto) + " not sent: " + e.what());
    if (!guid.empty()) LeaveByGuid(guid);  // a resend that could not go out
    StopMsgWait();
    TcpClientEventArgs args;
    args.msgId = callbackProto;
    args.hasErrors = true;
    if (callback) callback(args);
    return "";
  }
  // Recorded only after the send, because a new request gets its guid there.
  Journal(proto, pkt, callbackProto, attempt->send_msg->guid);
  auto waiting = std::make_shared<Waiting>();
  waiting->proto = proto;
  waiting->replyId = callbackProto;
  waiting->guid = attempt->send_msg->guid;
  // Only an identity to compare in Leave and not an owning pointer; the `open` and `take` closures
  // keep the attempt alive while it is in the line.
  waiting->owner = attempt.get();
  waiting->open = [attempt] { return !attempt->flag; };
  // Asks the client by guid and not the attempt's flag: a return to login drops the pending
  // requests in the client without touching the attempts.
  waiting->dropped = [guid = attempt->send_msg->guid] {
    auto client = GameTcpClient::gi();
    return !client || !client->HasMsgHandle(guid) ||
           client->GetMsgHandleState(guid) != MsgHandle::MsgHandleState::WAITING;
  };
  waiting->take = [attempt](TcpClientEventArgs args) {
    // The message is marked over and the flag set before the callback runs, so the wait routine
    // later finds the attempt finished and does not resend it.
    if (auto client = GameTcpClient::gi())
      client->SetMsgState(attempt->send_msg->guid, MsgHandle::MsgHandleState::IS_OVER);
    if (!args.hasErrors) ScreenLog("收到成功返回的协议， ID为" + std::to_string(attempt->proto));
    attempt->flag = true;
    if (attempt->callback) attempt->callback(std::move(args));
  };
  Join(std::move(waiting));
  StartRoutine(WaitThenCheck(attempt, CheckWait()));
  return attempt->send_msg->guid;
}

// Runs once per attempt; a resend makes a new attempt with its own routine. The attempt is a
// by-value parameter, so the routine keeps it alive while it waits.
engine::Routine NetworkManager::WaitThenCheck(std::shared_ptr<Attempt> attempt, float seconds) {
  co_await engine::WaitSeconds(seconds);
  std::weak_ptr<Attempt> weak = attempt;
  CallBack<> reSend([weak] {
    auto a = weak.lock();
    auto self = NetworkManager::gi();
    if (!a || !self) return;
    // Closes this attempt before the same guid goes out again. The new attempt then takes its
    // place in the line through Join.
    a->flag = true;
    self->SendPktWithCallback(a->proto, *a->pkt, a->callbackProto, a->callback, a->send_msg->guid);
  });
  CallBack<> cleanUp([weak] {
    auto a = weak.lock();
    if (!a) return;
    if (auto self = NetworkManager::gi()) self->FinishAttempt(a);
  });
  // The dialogs may keep the actions beyond this routine: they hold the attempt.
  CallBack<> holdReSend([attempt, reSend] { reSend(); });
  CallBack<> holdCleanUp([attempt, cleanUp] { cleanUp(); });
  CheckReSend(attempt->flag, attempt->send_msg, holdReSend, holdCleanUp);
}

// Also runs for an attempt that was answered before its wait ended, since CheckReSend calls the
// clean-up for finished ones too. Leave then finds no entry and only tidies the takers.
void NetworkManager::FinishAttempt(const std::shared_ptr<Attempt>& a) {
  ScreenLog("stop wait msg 364:" + std::to_string(a->proto));
  StopMsgWait();
  a->flag = true;
  Leave(a.get());
}

// True as soon as the count reaches RECONNECT_LIMIT, not only beyond it.
bool NetworkManager::CheckReLogin(const GameMessage& msg) { return msg.reconnectCount > RECONNECT_LIMIT - 1; }

// Decides what follows a wait, in this order: a finished or dropped request is cleaned up, one at
// the limit returns to login, and the rest are resent, either silently or after the player
// chooses. The order matters, because an answered request must not open a dialog, whatever its
// count is.
void NetworkManager::CheckReSend(bool flag, const MessagePtr& send_msg, CallBack<> reSendHandler,
                                 CallBack<> reLoginHandler) {
  auto client = GameTcpClient::gi();
  if (flag || !client || !client->HasMsgHandle(send_msg->guid) ||
      client->GetMsgHandleState(send_msg->guid) != MsgHandle::MsgHandleState::WAITING) {
    // Despite its name the handler serves as plain clean-up here; no login dialog is opened on
    // this path.
    if (reLoginHandler) reLoginHandler();
    return;
  }
  if (CheckReLogin(*send_msg)) {
    ScreenLog("准备弹出登录界面:" + std::to_string(send_msg->proto));
    // Clean-up comes first, so the wait popup is stopped and the request given up before the login
    // dialog appears.
    if (reLoginHandler) reLoginHandler();
    client->ReturnToLoginPopup("连接超时，请重新登陆");
    return;
  }
  engine::console::Log("3秒内也没收到回复，重发此消息: " + std::to_string(send_msg->proto) + " guid: " + send_msg->guid);
  // Captures by value because the client or a dialog may keep it until the player chooses. The
  // count goes up before the request is sent again, so the next check can see it.
  CallBack<> resendNow([send_msg, reSendHandler] {
    send_msg->reconnectCount += 1;
    if (reSendHandler) reSendHandler();
  });
  auto resendWithCheck = [&] {
    // While a dialog already waits for a choice, the request queues both outcomes with the client
    // and does not open a second dialog or send now.
    if (client->reconnectWaitForSel) {
      client->Add2ReSendCallbacks(send_msg->guid, resendNow);
      client->Add2ReLoginCallbacks(reLoginHandler);
    } else {
      resendNow();
    }
  };
  // The remainder decides when the player may be asked. Counts 1 and 2 are resent here without
  // asking; counts 0 and 3 go on to the checks below.
  if (send_msg->reconnectCount % 3 != 0) {
    ScreenLog("不到3次的默认重发" + std::to_string(send_msg->proto));
    resendWithCheck();
    return;
  }
  // Once the player chose to reconnect for another request, this one follows without asking. After
  // a reconnect for A, request B is resent silently here, while A itself reaches the dialog again
  // on its next multiple of 3.
  if (!curReconnectGUID.empty() && curReconnectGUID != send_msg->guid) {
    engine::console::Log("最近有手动重连过: " + curReconnectGUID);
    resendWithCheck();
    return;
  }
  engine::console::Log("NetworkManager:多次重试连接失败, 提示玩家选择操作");
  const std::string guid = send_msg->guid;
  // The guid is recorded when the player chooses to reconnect, not when the dialog opens, so a
  // dialog that is left for the login has no effect on other requests.
  client->ReconnectPopup(guid, CallBack<>([guid, resendNow] {
                           if (auto self = NetworkManager::gi()) self->curReconnectGUID = guid;
                           resendNow();
                         }),
                         reLoginHandler);
}

// ---- paged requests

void NetworkManager::SendPktWithMultipleCallback(int proto, const google::protobuf::Message& pkt,
                                                 std::vector<int> callbackProtos, PagedCallback callback,
                                                 std::map<int, FrameFunc> frameFuncs, const std::string& guid) {
  SendPagedRequest(proto, pkt, std::move(callbackProtos), std::move(callback), std::move(frameFuncs), guid);
}

// Returns the op id, or an empty string when nothing went out; the callback has then already been
// told of the failure with an empty result. Each call makes a new attempt with its own handlers,
// while the pages belong to the request found by the guid.
std::string NetworkManager::SendPagedRequest(int proto, const google::protobuf::Message& pkt,
                                             std::vector<int> callbackProtos, PagedCallback callback,
                                             std::map<int, FrameFunc> frameFuncs, const std::string& guid) {
  auto attempt = std::make_shared<PagedAttempt>();
  attempt->proto = proto;
  attempt->pkt = Copy(pkt);
  ShowMsgWait();
  try {
    attempt->send_msg = SendLogic(proto, pkt, guid);
  } catch (const std::exception& e) {
    engine::console::Error("NetworkManager: request " + std::to_string(proto) + " not sent: " + e.what());
    StopMsgWait();
    if (callback) callback(true, PagedResult{});
    return "";
  }
  // The journal holds one reply id per send, so only the first is recorded, or 0 when the list is
  // empty.
  Journal(proto, pkt, callbackProtos.empty() ? 0 : callbackProtos.front(), attempt->send_msg->guid);
  // A resend finds its unfinished request here and keeps its pages, callback and frame functions;
  // the arguments passed in are then not used. A new guid or a finished request gets a fresh one.
  auto& request = pagedRequests[attempt->send_msg->guid];
  if (!request || request->done) {
    request = std::make_shared<PagedRequest>();
    request->callbackProtos = std::move(callbackProtos);
    request->frameFuncs = std::move(frameFuncs);
    request->callback = std::move(callback);
    for (int p : request->callbackProtos) request->successResult[p];
  }
  attempt->request = request;
  auto client = GameTcpClient::gi();
  // Marks the reply ids as paged, since one request brings several frames of the same id and op
  // id, which the duplicate filter would otherwise drop after the first.
  for (int p : request->callbackProtos) client->AddMultipleMsg(p);

  // The attempt stores these handlers itself, so a strong capture would form a cycle that never
  // frees. The wait routine holds the attempt in the meantime.
  std::weak_ptr<PagedAttempt> weak = attempt;
  // Pages are past the duplicate filter: a frame echoing another request of ours (a repeat of an answered
  // one's pages, or another's error) is not this request's.
  auto another = [](const PagedAttempt& a, const TcpClientEventArgs& args) {
    const std::string& opId = args.wrap.opId;
    auto client = GameTcpClient::gi();
    return !opId.empty() && opId != a.send_msg->guid && client && client->HasMsgHandle(opId);
  };
  // Complete when every reply id has at least one page and as many as its total. With a total of
  // 3, two pages are not enough and the third completes it; with a total of 0, one page does.
  auto finished = [](const PagedRequest& r) {
    for (int p : r.callbackProtos) {
      auto count = r.countDic.find(p);
      auto pages = r.successResult.find(p);
      if (count == r.countDic.end() || pages == r.successResult.end() || pages->second.empty()) return false;
      if (count->second != 0 && static_cast<int>(pages->second.size()) < count->second) return false;
    }
    return true;
  };
  for (int p : request->callbackProtos) {
    attempt->successCallbacks[p] = RegisterMsgHandler(p, Handler([weak, p, finished, another](TcpClientEventArgs args) {
                                                        auto a = weak.lock();
                                                        auto self = NetworkManager::gi();
                                                        if (!a || !self || a->flag || another(*a, args)) return;
                                                        auto& r = *a->request;
                                                        auto func = r.frameFuncs.find(p);
                                                        // A reply id without a frame function cannot be
                                                        // split into pages, so its frames are ignored and
                                                        // the request cannot complete by them. Every id in
                                                        // callbackProtos needs one.
                                                        if (func == r.frameFuncs.end() || !func->second) return;
                                                        auto [index, total] = func->second(args);
                                                        if (index == kNotAPage) return;
                                                        // The first page's total stands; totals in later
                                                        // pages are not compared with it.
                                                        if (!r.countDic.count(p)) r.countDic[p] = total;
                                                        auto& pages = r.successResult[p];
                                                        // A page already in (a late page of an earlier send)
                                                        // adds nothing.
                                                        if (pages.Contains(index)) {
                                                          if (self->debug)
                                                            engine::console::Log(LogicMsgName(p) + "收到多次分页, 分页索引为" +
                                                                                 std::to_string(index));
                                                          return;
                                                        }
                                                        pages.Set(index, std::move(args));
                                                        if (self->debug)
                                                          engine::console::Log(LogicMsgName(p) + " total " +
                                                                               std::to_string(r.countDic[p]));
                                                        if (!finished(r)) return;
                                                        auto client = GameTcpClient::gi();
                                                        // A request that was dropped or ended in the client
                                                        // gets no callback, even when its last page still
                                                        // comes in.
                                                        if (!client || client->GetMsgHandleState(a->send_msg->guid) !=
                                                                           MsgHandle::MsgHandleState::WAITING)
                                                          return;
                                                        client->SetMsgState(a->send_msg->guid,
                                                                            MsgHandle::MsgHandleState::IS_OVER);
                                                        // Everything is closed before the callback, which
                                                        // may send the same request again. `r` stays valid
                                                        // after the erase, because the attempt still holds
                                                        // its request.
                                                        self->ClearPagedHandlers(a);
                                                        a->flag = true;
                                                        r.done = true;
                                                        self->pagedRequests.erase(a->send_msg->guid);
                                                        ScreenLog("stop wait msg 571:" + std::to_string(a->proto));
                                                        StopMsgWait();
                                                        if (r.callback) r.callback(false, r.successResult);
                                                      }),
                                                      false);
  }
  attempt->errorCallback = RegisterMsgHandler(kErrorId, Handler([weak, another](TcpClientEventArgs args) {
                                                auto a = weak.lock();
                                                auto self = NetworkManager::gi();
                                                if (!a || !self || a->flag || another(*a, args)) return;
                                                auto client = GameTcpClient::gi();
                                                if (!client || client->GetMsgHandleState(a->send_msg->guid) !=
                                                                   MsgHandle::MsgHandleState::WAITING)
                                                  return;
                                                l2c_error error;
                                                if (!error.ParseFromString(args.msg)) return;
                                                engine::console::Log("收到错误协议， ID为" + LogicMsgName(error.id()));
                                                // Every paged request under way sees each l2c_error,
                                                // so one naming another message id is left for the
                                                // others.
                                                if (error.id() != a->proto) return;
                                                client->SetMsgState(a->send_msg->guid, MsgHandle::MsgHandleState::IS_OVER);
                                                ScreenLog("stop wait msg 458:" + std::to_string(a->proto));
                                                StopMsgWait();
                                                a->flag = true;
                                                self->ClearPagedHandlers(a);
                                                a->request->done = true;
                                                self->pagedRequests.erase(a->send_msg->guid);
                                                // Pages collected before the error are not handed
                                                // over: a failure comes with an empty result.
                                                if (a->request->callback) a->request->callback(true, PagedResult{});
                                              }),
                                              false);
  // Recorded in the line so that RequestHandlersOf finds them and a replacing registration of one
  // of these ids keeps them.
  auto& held = TheLine().pagedHandlers;
  for (const auto& [p, handler] : attempt->successCallbacks) held.emplace_back(p, handler);
  held.emplace_back(kErrorId, attempt->errorCallback);
  StartRoutine(WaitThenCheckPaged(attempt, CheckWait()));
  return attempt->send_msg->guid;
}

// Drops the handlers from the client and from the line's record together. Both id and handler are
// compared, because several paged requests may hold handlers on the same id, and all of them hold
// one on l2c_error.
void NetworkManager::ClearPagedHandlers(const std::shared_ptr<PagedAttempt>& a) {
  auto& held = TheLine().pagedHandlers;
  auto release = [&](int msgId, const Handler& handler) {
    RemoveMsgHandler(msgId, handler);
    std::erase_if(held, [&](const auto& h) { return h.first == msgId && h.second == handler; });
  };
  for (auto& [p, handler] : a->successCallbacks) release(p, handler);
  release(kErrorId, a->errorCallback);
}

engine::Routine NetworkManager::WaitThenCheckPaged(std::shared_ptr<PagedAttempt> attempt, float seconds) {
  co_await engine::WaitSeconds(seconds);
  // The actions hold the attempt strongly: its message handlers hold it only weakly, and a dialog
  // may keep these actions after the routine has ended.
  CallBack<> reSend([attempt] {
    auto self = NetworkManager::gi();
    if (!self) return;
    // The old handlers go before the resend registers its own, so one page is not handled twice.
    // The resend passes the same guid and therefore finds the same request with the pages already
    // in.
    attempt->flag = true;
    self->ClearPagedHandlers(attempt);
    auto& r = *attempt->request;
    self->SendPktWithMultipleCallback(attempt->proto, *attempt->pkt, r.callbackProtos, r.callback, r.frameFuncs,
                                      attempt->send_msg->guid);
  });
  CallBack<> cleanUp([attempt] {
    auto self = NetworkManager::gi();
    if (!self) return;
    ScreenLog("stop wait msg 605:" + std::to_string(attempt->proto));
    StopMsgWait();
    // Remembered before the flag is set: an attempt that was already answered or replaced must not
    // erase the entry, which by then may serve a resend with the same guid.
    const bool wasWaiting = !attempt->flag;
    attempt->flag = true;
    self->ClearPagedHandlers(attempt);
    // Given up (not resent): its collected pages go with it.
    if (wasWaiting && !attempt->request->done) self->pagedRequests.erase(attempt->send_msg->guid);
  });
  CheckReSend(attempt->flag, attempt->send_msg, reSend, cleanUp);
}

void NetworkManager::SendPktWithMultipleCallback(int proto, const google::protobuf::Message& pkt, int callbackProto,
                                                 OnePagedCallback callback, FrameFunc frameFunc,
                                                 const std::string& guid) {
  // Adapts the map result to a single list of pages. A failure brings an empty map, so the
  // callback then gets empty Pages with `failed` set.
  PagedCallback adapter([callbackProto, callback](bool failed, PagedResult result) {
    if (!callback) return;
    auto it = result.find(callbackProto);
    callback(failed, it == result.end() ? Pages{} : std::move(it->second));
  });
  SendPktWithMultipleCallback(proto, pkt, std::vector<int>{callbackProto}, adapter,
                              std::map<int, FrameFunc>{{callbackProto, std::move(frameFunc)}}, guid);
}

// ---- shared asks

// One request asked by several: the first asker's send, and those who asked again while it was out, called
// after the first with its answer.
struct NetworkManager::SharedAsk {
  // Empty until the send returns, and IsOut counts an empty guid as not out; a failed send leaves
  // it empty.
  std::string guid;
  bool paged = false;
  std::vector<Handler> joiners;
  std::vector<PagedCallback> pagedJoiners;
};

namespace {
// The request as the shared asks tell requests apart: its id, its reply ids and its body, maps in key order.
std::string AskKey(int proto, const std::vector<int>& replies, const google::protobuf::Message& pkt) {
  std::string key = std::to_string(proto);
  for (int r : replies) key += "/" + std::to_string(r);
  std::string body;
  {
    // The inner scope matters: the streams finish writing and trim `body` when they are destroyed,
    // so it may be read only after the block.
    google::protobuf::io::StringOutputStream out(&body);
    google::protobuf::io::CodedOutputStream coded(&out);
    // Protobuf does not otherwise promise an order for map fields, and two equal requests could
    // then get different keys and both be sent.
    coded.SetSerializationDeterministic(true);
    pkt.SerializeToCodedStream(&coded);
  }
  return key + ":" + body;
}
}  // namespace

// Out: sent and still awaited, neither answered, nor given up, nor dropped with the pending requests.
bool NetworkManager::IsOut(const SharedAsk& ask) const {
  auto client = GameTcpClient::gi();
  if (ask.guid.empty() || !client || !client->HasMsgHandle(ask.guid) ||
      client->GetMsgHandleState(ask.guid) != MsgHandle::MsgHandleState::WAITING)
    return false;
  // The two kinds keep their state in different places: a paged request in pagedRequests, a
  // single-reply one as an open entry in the line. A request whose resend waits for the player's
  // choice still counts as out.
  if (ask.paged) {
    auto request = pagedRequests.find(ask.guid);
    return request != pagedRequests.end() && !request->second->done;
  }
  const auto& line = TheLine().waiting;
  return std::any_of(line.begin(), line.end(),
                     [&](const auto& w) { return w->guid == ask.guid && w->open(); });
}

// Sends only when no equal request is out; otherwise the callback joins that one and gets its
// answer after the first asker. An entry whose request was dropped is simply replaced by the new
// ask.
void NetworkManager::AskWithCallback(int proto, const google::protobuf::Message& pkt, int callbackProto,
                                     Handler callback) {
  const std::string key = AskKey(proto, {callbackProto}, pkt);
  if (auto out = asks.find(key); out != asks.end() && !out->second->paged && IsOut(*out->second)) {
    engine::console::Log("NetworkManager: request " + std::to_string(proto) + " is out already (" +
                         out->second->guid + "): its answer is shared");
    out->second->joiners.push_back(std::move(callback));
    return;
  }
  auto ask = std::make_shared<SharedAsk>();
  asks[key] = ask;
  Handler first([key, ask, callback](TcpClientEventArgs args) {
    if (auto self = NetworkManager::gi()) {
      auto found = self->asks.find(key);
      // Erases only its own entry, since a newer ask may have taken the key. This comes before the
      // callbacks, so one that asks again sends a new request and does not join the answered one.
      if (found != self->asks.end() && found->second == ask) self->asks.erase(found);
    }
    // Moved out first, so the loop runs over a list that cannot change while the callbacks run.
    const auto joiners = std::move(ask->joiners);
    ask->joiners.clear();
    if (callback) callback(args);
    for (const auto& joiner : joiners)
      if (joiner) joiner(args);
  });
  ask->guid = SendRequest(proto, pkt, callbackProto, std::move(first), "");
  // When the send failed, `first` has already run inside SendRequest. Its callback may have asked
  // again under the same key, so the entry is compared before it is erased.
  if (auto found = asks.find(key); ask->guid.empty() && found != asks.end() && found->second == ask)
    asks.erase(found);
}

void NetworkManager::AskWithMultipleCallback(int proto, const google::protobuf::Message& pkt,
                                             std::vector<int> callbackProtos, PagedCallback callback,
                                             std::map<int, FrameFunc> frameFuncs) {
  // Built before callbackProtos is moved into the send below.
  const std::string key = AskKey(proto, callbackProtos, pkt);
  if (auto out = asks.find(key); out != asks.end() && out->second->paged && IsOut(*out->second)) {
    engine::console::Log("NetworkManager: request " + std::to_string(proto) + " is out already (" +
                         out->second->guid + "): its pages are shared");
    out->second->pagedJoiners.push_back(std::move(callback));
    return;
  }
  auto ask = std::make_shared<SharedAsk>();
  ask->paged = true;
  asks[key] = ask;
  // The same order as in AskWithCallback: forget the ask, then call the first asker, then the
  // joiners. Each gets its own copy of the result, as a callback takes it by value and may move
  // pages out of it.
  PagedCallback first([key, ask, callback](bool failed, PagedResult result) {
    if (auto self = NetworkManager::gi()) {
      auto found = self->asks.find(key);
      if (found != self->asks.end() && found->second == ask) self->asks.erase(found);
    }
    const auto joiners = std::move(ask->pagedJoiners);
    ask->pagedJoiners.clear();
    if (callback) callback(failed, result);
    for (const auto& joiner : joiners)
      if (joiner) joiner(failed, result);
  });
  ask->guid =
      SendPagedRequest(proto, pkt, std::move(callbackProtos), std::move(first), std::move(frameFuncs), "");
  if (auto found = asks.find(key); ask->guid.empty() && found != asks.end() && found->second == ask)
    asks.erase(found);
}

void NetworkManager::AskWithMultipleCallback(int proto, const google::protobuf::Message& pkt,
                                             int callbackProto, OnePagedCallback callback,
                                             FrameFunc frameFunc) {
  PagedCallback adapter([callbackProto, callback](bool failed, PagedResult result) {
    if (!callback) return;
    auto it = result.find(callbackProto);
    callback(failed, it == result.end() ? Pages{} : std::move(it->second));
  });
  AskWithMultipleCallback(proto, pkt, std::vector<int>{callbackProto}, adapter,
                          std::map<int, FrameFunc>{{callbackProto, std::move(frameFunc)}});
}

// ---- connection flow

void NetworkManager::ConnectAuth() {
  state = NET_STATE_AUTH_CONNECTING;
  GameTcpClient::Create();
  GameTcpClient::gi()->Connect(Utils::ip(), Utils::port());
}

void NetworkManager::ConnectAuth_Login(const std::string& _account, const std::string& _password) {
  account = _account;
  password = _password;
  loginType = LoginType::Account;
  ConnectAuth();
}

void NetworkManager::ConnectAuth_TokenLogin(const std::string& _token, const std::string& _openId) {
  token = _token;
  openId = _openId;
  loginType = LoginType::SDKToken;
  ConnectAuth();
}

void NetworkManager::ConnectAuth_SuperLogin(const std::string& _account) {
  account = _account;
  loginType = LoginType::Super;
  ConnectAuth();
}

void NetworkManager::ConnectAuth_FaceBook(const std::string& id, const std::string& _token) {
  engine::console::Log(Utils::ip() + "/" + std::to_string(Utils::port()));
  account = id;
  token = _token;
  loginType = LoginType::FaceBook;
  ConnectAuth();
}

void NetworkManager::ConnectAuth_Google(const std::string& id, const std::string& _token) {
  engine::console::Log(Utils::ip() + "/" + std::to_string(Utils::port()));
  account = id;
  token = _token;
  loginType = LoginType::Google;
  ConnectAuth();
}

// An empty id or token is taken from the values kept by the SDK bridge, and a given one is stored
// there for later. So ConnectAuth_Apple("", "") logs in with both saved values, or with empty ones
// where the join is absent.
void NetworkManager::ConnectAuth_Apple(const std::string& id, const std::string& _token) {
  engine::console::Log(Utils::ip() + "/" + std::to_string(Utils::port()));
  auto& hooks = NetJoins::Get();
  if (id.empty()) {
    account = hooks.appleUserIdentifier ? hooks.appleUserIdentifier() : "";
  } else {
    account = id;
    if (hooks.setAppleUserIdentifier) hooks.setAppleUserIdentifier(id);
  }
  if (_token.empty()) {
    token = hooks.appleUserToken ? hooks.appleUserToken() : "";
  } else {
    token = _token;
    if (hooks.setAppleUserToken) hooks.setAppleUserToken(_token);
  }
  loginType = LoginType::Apple;
  ConnectAuth();
}

void NetworkManager::ConnectAuth_LoginGameCenter(const c2a_logon_apple_gamecenter& args) {
  engine::console::Log(Utils::ip() + "/" + std::to_string(Utils::port()));
  // Copied because the logon goes out only when the connection is up, after the caller's message
  // may be gone.
  GCpkt = std::make_shared<c2a_logon_apple_gamecenter>(args);
  loginType = LoginType::GameCenter;
  ConnectAuth();
}

void NetworkManager::StartRepeatedlyPing() {
  if (auto client = GameTcpClient::gi()) client->shouldPing = true;
}

void NetworkManager::StopRepeatedlyPing() {
  if (auto client = GameTcpClient::gi()) client->shouldPing = false;
}

// For a logic connection only the server type and the ping change here; no logon is sent. For an
// auth connection the logon chosen by loginType follows. In any other state the event is ignored,
// so a late connection starts no login.
void NetworkManager::Gi_connect_callback() {
  if (state == NET_STATE_LOGIC_CONNECTING) {
    currentServerType = ServerType::Logic;
    g_serverType = static_cast<int>(currentServerType);
    StartRepeatedlyPing();
    return;
  }
  if (state != NET_STATE_AUTH_CONNECTING) return;
  currentServerType = ServerType::Authentication;
  g_serverType = static_cast<int>(currentServerType);
  StartRepeatedlyPing();
  auto auth = AuthProcessor::gi();
  if (!auth) return;
  const ResourcesJoins::Sdk sdk = SdkParameters();
  switch (loginType) {
    case LoginType::Account: auth->Login(account, password); break;
    case LoginType::SDKToken:
      auth->Login(sdk.Oversea() ? "oversea" : "chinese", token, openId, sdk.appKey, sdk.appId, sdk.cchId);
      break;
    case LoginType::Super: auth->Login(account); break;
    case LoginType::Google: auth->LoginGoogle(account, token); break;
    case LoginType::Apple: auth->LoginApple(account, token); break;
    case LoginType::FaceBook: auth->LoginFaceBook(account, token); break;
    case LoginType::GameCenter:
      // Without a stored packet nothing is sent, and a Tourist login sends nothing from here
      // either.
      if (GCpkt) auth->LoginGameCenter(*GCpkt);
      break;
    case LoginType::Tourist: break;
  }
}

// What a close means depends on `state`. In the game, pinging goes on; after the auth server gave
// the logic server's data, the close is the cue to connect there; otherwise it may be a login cut
// short.
void NetworkManager::Gi_close_callback() {
  StopRepeatedlyPing();
  if (state == NET_STATE_LOGIC_IN_GAME) {
    engine::console::Warning("account " + account + " login SUCCEED.");
    StartRepeatedlyPing();
    return;
  }
  if (state == NET_STATE_AUTH_LOGIC_INFO) {
    if (auto auth = AuthProcessor::gi()) auth->ConnectingLogic();
    return;
  }
  // A login's connection lost mid-exchange cannot go on: the attempt ends in the return-to-login dialog.
  // Not once the attempt has ended otherwise (a refused logon frees the login screen), nor while a dialog
  // waits already; in the game a lost connection is reconnected instead.
  auto client = GameTcpClient::gi();
  // exchange(false) consumes the loss, so one lost connection is reported at most once. It stands
  // before the state test, so the mark is cleared even when no login is in progress.
  if (!client || !client->lost.exchange(false) || state == NET_STATE_NULL) return;
  const auto& underWay = NetJoins::Get().loginUnderWay;
  // With the join absent no login counts as under way, so no dialog is shown.
  if (!underWay || !underWay() || client->reconnectWaitForSel) return;
  engine::console::Error("NetworkManager: the connection was lost during the login (state " + std::to_string(state) +
                         ")");
  client->ReturnToLoginPopup(client->connectTimeoutText());
}

// ---- arrivals without a connection

void NetworkManager::Receive(int msgId, std::string bytes) {
  Envelope wrap;
  wrap.id = msgId;
  wrap.msg = std::move(bytes);
  auto held = std::make_shared<Envelope>(std::move(wrap));
  ToMain(CallBack<>([held] {
    auto client = GameTcpClient::gi();
    if (!client) return;
    // Checked when the posted action runs and not at the call, so a handler registered in between
    // still gets the message.
    if (!client->HasHandlerKey(held->id)) {
      engine::console::Log("未监听的消息:" + std::to_string(held->id));
      return;
    }
    TcpClientEventArgs args(*held);
    for (auto& handler : client->HandlersOf(held->id))
      if (handler) handler(args);
  }));
}

// `proto` is the id of the request that failed, not of its reply, so TakeError and the paged error
// handlers match it like a server error. The error code is not passed on.
void NetworkManager::ReceiveError(int proto, int /*errorCode*/) {
  l2c_error error;
  error.set_id(static_cast<LogicMsgID>(proto));
  Receive(kErrorId, error.SerializeAsString());
}

}  // namespace varel::game
