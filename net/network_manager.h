#pragma once
// Requests with a reply callback and handlers for server pushes, by message id. Callbacks and handlers
// always run on the main thread: arrivals from any thread are handed over through MainThreadDispatcher.
//
// The connection itself is the TCP client's: until it writes them, sent requests wait in `sentPackets`.
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "net/frame.h"

namespace google::protobuf {
class Message;
}

namespace varel::game {


class NetworkManager : public SingleMonoBehaviour<NetworkManager> {
 public:
  using Handler = CallBack<TcpClientEventArgs>;

  struct SentPacket {
    int proto = 0;
    std::string bytes;
    int callbackProto = 0;
    std::string guid;
  };

  // `guid` "" for a new request. The callback runs once, with the reply `callbackProto` or with an error.
  void SendPktWithCallback(int proto, const google::protobuf::Message& pkt, int callbackProto, Handler callback,
                           const std::string& guid = "");
  // With clearOtherHandler the handler replaces every earlier one for the id; otherwise it is added.
  void RegisterMsgHandler(int msgId, Handler callback, bool clearOtherHandler);

  // The arrival side (the client's read path): a message answers the oldest request waiting for its id,
  // else goes to the push handlers of the id. Any thread.
  void Receive(int msgId, std::string bytes);
  // The server's error answer to request `proto` (or a failed send): that request's callback runs with
  // hasErrors set. Any thread.
  void ReceiveError(int proto, int errorCode);

  // Requests in the order they were sent (read by the client's write path and by tests).
  std::vector<SentPacket> sentPackets;

 private:
  struct Waiting {
    int proto = 0;
    int callbackProto = 0;
    Handler callback;
  };
  void Deliver(int msgId, std::string bytes);
  void DeliverError(int proto, int errorCode);

  std::deque<Waiting> waiting;
  std::map<int, std::vector<Handler>> handlers;
};

}  // namespace varel::game
