#include "engine/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "engine/loop/loop.h"

namespace engine::http {

using Clock = std::chrono::steady_clock;

struct Request::State {
  std::string url;
  Clock::time_point deadline;
  bool file = false;
  mutable std::mutex mutex;
  mutable std::condition_variable doneCv;
  bool done = false;
  Response response;
  // The pump's, under its lock.
  CURL* easy = nullptr;
  std::string body;

  void Finish(Response r) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (done) return;
      response = std::move(r);
      done = true;
    }
    doneCv.notify_all();
  }
  bool Done() const {
    std::lock_guard<std::mutex> lock(mutex);
    return done;
  }
};

namespace {

using StatePtr = std::shared_ptr<Request::State>;

Response Fail(std::string error, int status = 0) { return Response{status, {}, std::move(error)}; }

// Longest a Wait sleeps on the sockets before looking at its own deadline again.
constexpr auto kWaitSlice = std::chrono::milliseconds(50);

// One multi handle for every transfer. The run lock is held while the transfers move on; the queue lock
// only while requests are queued or taken, so Get never waits for the network.
struct Pump {
  std::mutex runMu;
  CURLM* multi = nullptr;
  std::vector<StatePtr> running;  // under runMu

  std::mutex queueMu;
  std::deque<StatePtr> waiting;  // http requests in order, under queueMu
  std::deque<StatePtr> files;    // file reads, under queueMu

  std::atomic<size_t> maxTransfers{kDefaultMaxTransfers};

  Pump() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
  }
};

Pump& P() {
  // Never destroyed: no transfer is torn down under a request still referring to it at exit.
  static Pump* p = new Pump;
  return *p;
}

Response ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot open " + path, 404);
  std::ostringstream out;
  out << in.rdbuf();
  std::string body = out.str();
  if (body.size() > kMaxBodyBytes) return Fail("file too large: " + path);
  return Response{200, std::move(body), {}};
}

// "http://" with a host and no blanks or control characters, so the request line says what the caller meant.
bool WellFormed(const std::string& url) {
  const std::string rest = url.substr(7);
  if (rest.empty() || rest[0] == '/' || rest[0] == ':') return false;
  return std::none_of(rest.begin(), rest.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t n = size * count;
  if (body->size() + n > kMaxBodyBytes) return 0;  // ends the transfer with a write error
  body->append(data, n);
  return n;
}

Response TimedOut(const std::string& url, int status = 0) { return Fail("timed out: " + url, status); }

// Under runMu.
void Start(Pump& p, const StatePtr& s) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(s->deadline - Clock::now()).count();
  if (left <= 0) {
    s->Finish(TimedOut(s->url));
    return;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    s->Finish(Fail("cannot start a request"));
    return;
  }
  curl_easy_setopt(curl, CURLOPT_URL, s->url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &s->body);
  curl_easy_setopt(curl, CURLOPT_PRIVATE, s.get());
  if (curl_multi_add_handle(p.multi, curl) != CURLM_OK) {
    curl_easy_cleanup(curl);
    s->Finish(Fail("cannot start a request"));
    return;
  }
  s->easy = curl;
  p.running.push_back(s);
}

// Under runMu: closes the transfer's connection and ends the request with `r`.
void End(Pump& p, Request::State* s, Response r) {
  auto it = std::find_if(p.running.begin(), p.running.end(), [s](const StatePtr& x) { return x.get() == s; });
  if (it == p.running.end()) return;
  StatePtr held = *it;
  p.running.erase(it);
  curl_multi_remove_handle(p.multi, s->easy);
  curl_easy_cleanup(s->easy);
  s->easy = nullptr;
  s->body.clear();
  held->Finish(std::move(r));
}

Response Outcome(Request::State& s, CURLcode code) {
  long status = 0;
  curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &status);
  if (code == CURLE_OPERATION_TIMEDOUT) return TimedOut(s.url, static_cast<int>(status));
  if (code == CURLE_WRITE_ERROR || code == CURLE_FILESIZE_EXCEEDED) return Fail("answer too large: " + s.url);
  if (code != CURLE_OK) return Fail(std::string(curl_easy_strerror(code)) + ": " + s.url, static_cast<int>(status));
  Response r{static_cast<int>(status), std::move(s.body), {}};
  if (status < 200 || status >= 300) r.error = "HTTP status " + std::to_string(status);
  return r;
}

// Under runMu.
void Settle(Pump& p) {
  int still = 0;
  curl_multi_perform(p.multi, &still);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(p.multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    char* priv = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
    auto* s = reinterpret_cast<Request::State*>(priv);
    End(p, s, Outcome(*s, msg->data.result));
  }
}

// Under runMu: starts queued requests while the cap allows, fails those past their deadline, and takes
// the file reads into `files`. True when it started one.
bool Admit(Pump& p, std::deque<StatePtr>& files) {
  std::vector<StatePtr> start, late;
  {
    std::lock_guard<std::mutex> lock(p.queueMu);
    files.insert(files.end(), p.files.begin(), p.files.end());
    p.files.clear();
    const auto now = Clock::now();
    const size_t cap = p.maxTransfers.load();
    std::deque<StatePtr> kept;
    for (StatePtr& s : p.waiting) {
      if (now >= s->deadline)
        late.push_back(std::move(s));
      else if (p.running.size() + start.size() < cap)
        start.push_back(std::move(s));
      else
        kept.push_back(std::move(s));
    }
    p.waiting.swap(kept);
  }
  for (const StatePtr& s : late) s->Finish(TimedOut(s->url));
  for (const StatePtr& s : start) Start(p, s);
  return !start.empty();
}

// Under runMu: one round of work; `wait` > 0 also sleeps on the sockets up to that long. True when it
// slept.
bool Round(Pump& p, std::chrono::milliseconds wait) {
  std::deque<StatePtr> files;
  Admit(p, files);
  Settle(p);
  bool slept = false;
  if (wait.count() > 0 && !p.running.empty()) {
    curl_multi_poll(p.multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    Settle(p);
    slept = true;
  }
  // Slots freed in this round go to the queue at once.
  if (Admit(p, files)) Settle(p);
  for (const StatePtr& s : files)
    if (!s->Done()) s->Finish(ReadFile(s->url.substr(7)));
  return slept;
}

void PumpFrame() {
  Pump& p = P();
  // Someone Waiting holds the lock and does the same work.
  std::unique_lock<std::mutex> lock(p.runMu, std::try_to_lock);
  if (lock.owns_lock()) Round(p, std::chrono::milliseconds(0));
}

void EndAll(const std::string& why) {
  Pump& p = P();
  curl_multi_wakeup(p.multi);
  std::lock_guard<std::mutex> run(p.runMu);
  std::deque<StatePtr> waiting, files;
  {
    std::lock_guard<std::mutex> lock(p.queueMu);
    waiting.swap(p.waiting);
    files.swap(p.files);
  }
  while (!p.running.empty()) End(p, p.running.front().get(), Fail(why + ": " + p.running.front()->url));
  for (const StatePtr& s : waiting) s->Finish(Fail(why + ": " + s->url));
  for (const StatePtr& s : files) s->Finish(Fail(why + ": " + s->url));
  p.maxTransfers = kDefaultMaxTransfers;
}

const int kPumpHandler = loop::AddPhaseHandler(Phase::Input, PumpFrame);
const int kResetHandler = loop::AddResetHandler([] { EndAll("the engine stopped"); });

}  // namespace

const std::string& Request::url() const { return state_->url; }

bool Request::isDone() const { return state_->Done(); }

bool Request::Wait(double seconds) const {
  if (seconds < 0) seconds = 0;
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  Pump& p = P();
  for (;;) {
    if (state_->Done()) return true;
    const auto now = Clock::now();
    if (now >= end) return false;
    const auto slice = std::min<Clock::duration>(end - now, kWaitSlice);
    {
      std::unique_lock<std::mutex> run(p.runMu, std::try_to_lock);
      const auto ms = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(slice), std::chrono::milliseconds(1));
      if (run.owns_lock() && Round(p, ms)) continue;
    }
    // Another thread moves the transfers on, or nothing runs that could be slept on.
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->doneCv.wait_for(lock, slice, [&] { return state_->done; });
  }
}

Response Request::result() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (!state_->done) return Response{0, {}, "not finished"};
  return state_->response;
}

void Request::Abort() const {
  Pump& p = P();
  if (state_->Done()) return;
  curl_multi_wakeup(p.multi);  // a Wait sleeping on the sockets lets go of the run lock
  std::lock_guard<std::mutex> run(p.runMu);
  {
    std::lock_guard<std::mutex> lock(p.queueMu);
    for (auto* queue : {&p.waiting, &p.files}) queue->erase(std::remove(queue->begin(), queue->end(), state_), queue->end());
  }
  End(p, state_.get(), Fail("aborted"));
  state_->Finish(Fail("aborted"));
}

size_t MaxTransfers() { return P().maxTransfers.load(); }

void MaxTransfers(size_t count) { P().maxTransfers = std::max<size_t>(count, 1); }

std::shared_ptr<Request> Get(const std::string& url, double timeoutSeconds) {
  auto state = std::make_shared<Request::State>();
  state->url = url;
  const double timeout = timeoutSeconds > 0 ? timeoutSeconds : 0.001;
  state->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
  auto request = std::make_shared<Request>(state);
  const bool file = url.rfind("file://", 0) == 0;
  if (!file && url.rfind("http://", 0) != 0) {
    state->Finish(Fail("unsupported url: " + url));
    return request;
  }
  if (!file && !WellFormed(url)) {
    state->Finish(Fail("malformed url: " + url));
    return request;
  }
  state->file = file;
  Pump& p = P();
  {
    std::lock_guard<std::mutex> lock(p.queueMu);
    (file ? p.files : p.waiting).push_back(state);
  }
  curl_multi_wakeup(p.multi);
  return request;
}

}  // namespace engine::http
