#pragma once
// The HTTP server the test peers (the content host, the stand-in's web API) are built on, so that no client,
// however slow or large its requests, holds up or fills a peer: a connection carries one request, which must
// arrive whole (line, headers and body) within a deadline counted from the connection's start, or the
// connection is closed unanswered; its head may take 64 KiB (a longer one is answered 431), its body `body`
// bytes (a larger one is answered 413 without being kept). Connections cost no worker while their request comes
// in or after their answer: one thread reads them all, and a whole request gets a worker (up to 1,024, the rest
// queued). The connections held in all stay below what the descriptors allow, with one kept for each that can
// be served at once (its handler's file): past that, lingering and unfinished ones are closed to make room, and
// when every one is being served a new one is answered 503 with Retry-After, as it is when the reading thread
// is far behind the accepting (a flood faster than the server) or should the descriptors run out all the same
// (a few are kept in reserve to say so). A Range header is the handler's to answer: the
// library neither applies nor refuses one.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace varel::tools {

struct PeerLimits {
  std::chrono::milliseconds request{2000};
  size_t body = 1 << 20;
  // The connections kept open at once while no worker serves them (0: what the descriptors allow); past it, a
  // lingering connection, else the oldest unfinished one, is closed to make room.
  size_t connections = 0;
};

std::unique_ptr<httplib::Server> NewPeerServer(PeerLimits limits = {});

// Binds a server made by NewPeerServer to `host` and `port` (0: a free one) and returns the port, or -1; the
// connections are taken in (and served) from then on. The library listens with a backlog of 5,
// which drops a burst of connects (they are retried a second later); the bound socket's backlog is raised to
// the system's bound.
int BindPeerServer(httplib::Server& server, const std::string& host, int port = 0);

}  // namespace varel::tools
