#include "net/network_manager.h"

#include <utility>

#include <google/protobuf/message.h>

#include "core/main_thread_dispatcher.h"
#include "engine/base/log.h"

namespace varel::game {

void NetworkManager::SendPktWithCallback(int proto, const google::protobuf::Message& pkt, int callbackProto,
                                         Handler callback, const std::string& guid) {
  SentPacket sent;
  sent.proto = proto;
  sent.callbackProto = callbackProto;
  sent.guid = guid;
  if (!pkt.SerializeToString(&sent.bytes)) {
    engine::console::Error("NetworkManager: request " + std::to_string(proto) + " could not be encoded");
    TcpClientEventArgs args;
    args.hasErrors = true;
    args.msgId = callbackProto;
    if (callback) callback(args);
    return;
  }
  sentPackets.push_back(std::move(sent));
  waiting.push_back(Waiting{proto, callbackProto, std::move(callback)});
}

void NetworkManager::RegisterMsgHandler(int msgId, Handler callback, bool clearOtherHandler) {
  auto& list = handlers[msgId];
  if (clearOtherHandler) list.clear();
  list.push_back(std::move(callback));
}

void NetworkManager::Receive(int msgId, std::string bytes) {
  engine::Ref<NetworkManager> self = this;
  auto held = std::make_shared<std::string>(std::move(bytes));
  MainThreadDispatcher::Enqueue(CallBack<>([self, msgId, held] {
    if (self) self->Deliver(msgId, std::move(*held));
  }));
}

void NetworkManager::ReceiveError(int proto, int errorCode) {
  engine::Ref<NetworkManager> self = this;
  MainThreadDispatcher::Enqueue(CallBack<>([self, proto, errorCode] {
    if (self) self->DeliverError(proto, errorCode);
  }));
}

void NetworkManager::Deliver(int msgId, std::string bytes) {
  TcpClientEventArgs args;
  args.msgId = msgId;
  args.msg = std::move(bytes);
  for (auto it = waiting.begin(); it != waiting.end(); ++it) {
    if (it->callbackProto != msgId) continue;
    Handler callback = std::move(it->callback);
    waiting.erase(it);
    if (callback) callback(args);
    return;
  }
  auto found = handlers.find(msgId);
  if (found == handlers.end() || found->second.empty()) {
    engine::console::Warning("NetworkManager: no handler for message " + std::to_string(msgId));
    return;
  }
  // A copy: a handler may register or replace handlers while it runs.
  std::vector<Handler> list = found->second;
  for (auto& h : list)
    if (h) h(args);
}

void NetworkManager::DeliverError(int proto, int errorCode) {
  for (auto it = waiting.begin(); it != waiting.end(); ++it) {
    if (it->proto != proto) continue;
    TcpClientEventArgs args;
    args.hasErrors = true;
    args.msgId = it->callbackProto;
    Handler callback = std::move(it->callback);
    waiting.erase(it);
    if (callback) callback(args);
    return;
  }
  engine::console::Warning("NetworkManager: error " + std::to_string(errorCode) + " for request " +
                           std::to_string(proto) + " that is not waiting");
}

}  // namespace varel::game
