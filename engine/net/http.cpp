/*
 * Requests are queued here and carried through one shared libcurl multi handle, while local files
 * and package entries wait in a second queue and are served by plain reads. Send checks the url
 * and queues a State; Admit moves it to the running transfers, the curl callbacks fill it, and
 * Settle turns a finished transfer into a Response that End stores through Finish. The rounds of
 * work come from the frame handler or from a thread inside Wait, whichever holds the run lock.
 * Cancelling takes the same lock, so a transfer cannot be closed while another thread is moving it
 * on.
 */
#include "engine/net/http.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/assets/package.h"
#include "engine/base/text.h"
#include "engine/loop/loop.h"
#include "engine/platform/files.h"
#include "engine/runtime/modules.h"

namespace engine::http {

using Clock = std::chrono::steady_clock;

// Shared by the caller's Request, the pump's lists and, as a raw pointer, the curl callbacks; the
// entry in the running list keeps it alive while libcurl holds that pointer. The mutex guards
// `done` and `response`, and the atomics let progress be read while the transfer runs.
struct Request::State {
  std::string url;
  // The url as the error texts show it.
  std::string shown;
  // libcurl gets a pointer into the POST body, not a copy, so the body must not change or move
  // once the transfer has started.
  Options options;
  Clock::time_point deadline;
  bool file = false;
  // The most body bytes taken (Options::maxBodyBytes, held to kMaxBodyBytes for a buffered body).
  uint64_t cap = kMaxBodyBytes;
  std::atomic<uint64_t> received{0};
  std::atomic<uint64_t> total{0};
  mutable std::mutex mutex;
  mutable std::condition_variable doneCv;
  bool done = false;
  Response response;
  // The pump's, under its lock.
  CURL* easy = nullptr;
  // libcurl uses this list without copying it, so it is freed only after the easy handle is gone.
  curl_slist* headerList = nullptr;
  std::string body;
  Headers headers;
  // The current answer is a 2xx one, so its body goes to the handler.
  bool passBody = false;
  // Body bytes of every answer so far, error pages included: none may run on without an end.
  uint64_t bodyBytes = 0;
  bool tooLarge = false;
  std::string refused;

  // The first outcome wins: a request already done ignores later calls, which lets Abort call End
  // and then Finish without checking which of them applied.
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

Response Fail(std::string error, int status = 0) { return Response{status, {}, std::move(error), {}}; }

// Longest a Wait sleeps on the sockets before looking at its own deadline again.
constexpr auto kWaitSlice = std::chrono::milliseconds(50);

// One multi handle for every transfer. The run lock is held while the transfers move on; the queue lock
// only while requests are queued or taken, so Get never waits for the network.
struct Pump {
  // Taken before queueMu wherever both are held. The download handler's callbacks also run while
  // it is held.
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

// Loads the whole file or entry first, then delivers it like a successful answer: status 200, a
// Content-Length header built from the size, and the handler calls in the same order as for a
// transfer.
Response ReadFile(Request::State& s) {
  std::string body, error;
  const bool jar = package::IsPackageUrl(s.url);
  if (jar) {
    if (!package::ReadEntry(s.url, body, error, s.cap)) return Fail(error, 404);
  } else {
    const std::string path = s.url.substr(7);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > s.cap)
      return Fail("file too large: " + path + " (more than " + std::to_string(s.cap) + " bytes)");
    // Capped, and never blocking on a pipe put in the file's place.
    std::optional<std::string> read = platform_files::ReadAll(path, &error, s.cap);
    if (!read) return Fail("cannot open " + path + ": " + error, 404);
    body = std::move(*read);
  }
  Response r{200, {}, {}, {{"Content-Length", std::to_string(body.size())}}};
  s.total = body.size();
  if (s.options.method == Method::Head) return r;
  if (const auto& handler = s.options.handler) {
    try {
      handler->ReceiveContentLength(body.size());
      // A file of 150000 bytes arrives as chunks of 65536, 65536 and 18928. An empty one skips the
      // loop, but the handler still gets a length of 0 and CompleteContent.
      for (size_t at = 0; at < body.size(); at += DownloadHandler::kBufferSize) {
        const size_t n = std::min(DownloadHandler::kBufferSize, body.size() - at);
        if (!handler->ReceiveData(reinterpret_cast<const uint8_t*>(body.data() + at), n))
          return Fail("refused by the download handler: " + s.shown, 200);
        s.received += n;
      }
      handler->CompleteContent();
    } catch (const std::exception& e) {
      return Fail(std::string("download handler failed: ") + e.what() + ": " + s.shown, 200);
    }
    return r;
  }
  s.received = body.size();
  r.body = std::move(body);
  return r;
}

// A host and no blanks or control characters, so the request line says what the caller meant.
bool WellFormed(const std::string& url) {
  // Needs "://" in the url, so Send calls this only after matching one of the two http schemes. A
  // rest such as ":80/x" has a port but no host and fails.
  const std::string rest = url.substr(url.find("://") + 3);
  if (rest.empty() || rest[0] == '/' || rest[0] == ':') return false;
  return std::none_of(rest.begin(), rest.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

// libcurl's write callback. Returning anything but the full size makes libcurl end the transfer,
// so each refusal records its cause first and then returns 0. Exceptions from the handler are
// caught here because they must not unwind through libcurl's C code.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<Request::State*>(user);
  const size_t n = size * count;
  // Compares with the room left instead of adding, so no sum can overflow: with a cap of 100 and
  // 90 bytes taken, a chunk of 10 passes and one of 20 fails. The min keeps the subtraction from
  // going below zero.
  if (n > s->cap - std::min(s->cap, s->bodyBytes)) {
    s->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  s->bodyBytes += n;
  if (const auto& handler = s->options.handler) {
    if (!s->passBody) return n;  // an error page is no part of the file
    try {
      if (!handler->ReceiveData(reinterpret_cast<const uint8_t*>(data), n)) {
        s->refused = "refused by the download handler";
        return 0;
      }
    } catch (const std::exception& e) {
      s->refused = std::string("download handler failed: ") + e.what();
      return 0;
    }
  } else {
    s->body.append(data, n);
  }
  s->received += n;
  return n;
}

// libcurl calls this once per header line, the status line and the closing blank line included.
// The status line resets what the previous answer left behind, and the blank line settles whether
// the coming body belongs to the handler.
size_t CollectHeader(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<Request::State*>(user);
  const size_t n = size * count;
  std::string line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    // A new answer (after a redirect or a 100 Continue): only the last one counts.
    s->headers.clear();
    s->passBody = false;
    return n;
  }
  if (line.empty()) {
    // All headers of this answer are in by now, so libcurl knows its status. After a 100 Continue
    // the status lies outside 200 to 299 and passBody stays false.
    long status = 0;
    curl_easy_getinfo(s->easy, CURLINFO_RESPONSE_CODE, &status);
    s->passBody = status >= 200 && status < 300;
    // Stays below zero when the answer states no length, as with a chunked body; then `total` is
    // left alone and the handler is told no length.
    curl_off_t length = -1;
    curl_easy_getinfo(s->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (s->passBody && length >= 0) {
      s->total = static_cast<uint64_t>(length);
      if (s->options.handler && s->options.method != Method::Head) {
        try {
          s->options.handler->ReceiveContentLength(static_cast<uint64_t>(length));
        } catch (const std::exception& e) {
          s->refused = std::string("download handler failed: ") + e.what();
          return 0;
        }
      }
    }
    return n;
  }
  const size_t colon = line.find(':');
  if (colon != std::string::npos)
    s->headers.emplace_back(line.substr(0, colon), engine::Trim(line.substr(colon + 1)));
  return n;
}

Response TooLarge(const Request::State& s) {
  return Fail("answer too large: " + s.shown + " (more than " + std::to_string(s.cap) + " bytes)");
}

Response TimedOut(const Request::State& s, int status = 0) { return Fail("timed out: " + s.shown, status); }

// Under runMu.
void Start(Pump& p, const StatePtr& s) {
  // What is left of the caller's time after queueing: a 10-second request taken from the queue
  // after 4 seconds gets 6000 ms. It has to be above zero, because libcurl takes a time-out of 0
  // as no time-out at all.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(s->deadline - Clock::now()).count();
  if (left <= 0) {
    s->Finish(TimedOut(*s));
    return;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    s->Finish(Fail("cannot start a request"));
    return;
  }
  curl_easy_setopt(curl, CURLOPT_URL, s->url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Transfers may run on whichever thread Waits, so libcurl must not use signals for its
  // time-outs.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
  // A stated length past the cap fails before any of the body; Collect holds an unstated one to it.
  if (s->options.method != Method::Head)
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s->cap));
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(DownloadHandler::kBufferSize));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, s.get());
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CollectHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, s.get());
  curl_easy_setopt(curl, CURLOPT_PRIVATE, s.get());
  if (s->options.method == Method::Head) curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  if (s->options.method == Method::Post) {
    // The size is given explicitly because the body may hold zero bytes; without it libcurl would
    // measure the body as a C string.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s->options.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, s->options.body.data());
  }
  for (const auto& [name, value] : s->options.headers)
    s->headerList = curl_slist_append(s->headerList, (name + ": " + value).c_str());
  if (s->headerList) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, s->headerList);
  s->easy = curl;
  // On failure the request has not joined `running`, so End would not find it; the handle and the
  // header list are released here instead.
  if (curl_multi_add_handle(p.multi, curl) != CURLM_OK) {
    s->easy = nullptr;
    curl_easy_cleanup(curl);
    curl_slist_free_all(s->headerList);
    s->headerList = nullptr;
    s->Finish(Fail("cannot start a request"));
    return;
  }
  p.running.push_back(s);
}

// Under runMu: closes the transfer's connection and ends the request with `r`.
void End(Pump& p, Request::State* s, Response r) {
  // A request that is not running is left alone, so Abort may call this for one that was still
  // queued.
  auto it = std::find_if(p.running.begin(), p.running.end(), [s](const StatePtr& x) { return x.get() == s; });
  if (it == p.running.end()) return;
  StatePtr held = *it;
  p.running.erase(it);
  curl_multi_remove_handle(p.multi, s->easy);
  curl_easy_cleanup(s->easy);
  s->easy = nullptr;
  curl_slist_free_all(s->headerList);
  s->headerList = nullptr;
  s->body.clear();
  held->Finish(std::move(r));
}

// Turns the state and libcurl's result code into a Response. It queries the easy handle and moves
// the body and headers out, so it runs once per transfer, before End releases the handle and
// clears the body.
Response Outcome(Request::State& s, CURLcode code) {
  long status = 0;
  curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &status);
  // Looked at before `code`, since a refusal by the handler reaches libcurl as a plain write
  // error.
  if (!s.refused.empty()) return Fail(s.refused + ": " + s.shown, static_cast<int>(status));
  if (s.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return TooLarge(s);
  if (code == CURLE_OPERATION_TIMEDOUT) return TimedOut(s, static_cast<int>(status));
  if (code != CURLE_OK) return Fail(std::string(curl_easy_strerror(code)) + ": " + s.shown, static_cast<int>(status));
  Response r{static_cast<int>(status), std::move(s.body), {}, std::move(s.headers)};
  if (status < 200 || status >= 300) {
    r.error = "HTTP status " + std::to_string(status);
  } else if (s.options.handler && s.options.method != Method::Head) {
    try {
      s.options.handler->CompleteContent();
    } catch (const std::exception& e) {
      return Fail(std::string("download handler failed: ") + e.what() + ": " + s.shown, static_cast<int>(status));
    }
  }
  return r;
}

// Under runMu.
void Settle(Pump& p) {
  int still = 0;
  curl_multi_perform(p.multi, &still);
  int left = 0;
  // Drains the finished transfers. Outcome is evaluated before End runs, since removing the handle
  // from the multi handle invalidates `msg`.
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
  // Sorted out under queueMu, but finished and started after it is released, so Send is not held
  // up by libcurl's work.
  std::vector<StatePtr> start, late;
  {
    std::lock_guard<std::mutex> lock(p.queueMu);
    files.insert(files.end(), p.files.begin(), p.files.end());
    p.files.clear();
    const auto now = Clock::now();
    const size_t cap = p.maxTransfers.load();
    // Requests over the cap keep their order here. With a cap of 4, 3 running and 3 waiting in
    // time, the first starts and the other two stay.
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
  for (const StatePtr& s : late) s->Finish(TimedOut(*s));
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
  // With nothing running there is no socket to sleep on; returning false then sends Wait to its
  // condition variable instead of spinning.
  if (wait.count() > 0 && !p.running.empty()) {
    curl_multi_poll(p.multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    Settle(p);
    slept = true;
  }
  // Slots freed in this round go to the queue at once.
  if (Admit(p, files)) Settle(p);
  for (const StatePtr& s : files)
    if (!s->Done()) s->Finish(ReadFile(*s));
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
  while (!p.running.empty()) End(p, p.running.front().get(), Fail(why + ": " + p.running.front()->shown));
  for (const StatePtr& s : waiting) s->Finish(Fail(why + ": " + s->shown));
  for (const StatePtr& s : files) s->Finish(Fail(why + ": " + s->shown));
  p.maxTransfers = kDefaultMaxTransfers;
}

}  // namespace

const std::string& Request::url() const { return state_->url; }

bool Request::isDone() const { return state_->Done(); }

bool Request::Wait(double seconds) const {
  // Negative times count as 0. With 0 the loop only reports whether the request is done, as the
  // time check comes before any round of work.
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
      // Round takes 0 as not sleeping, so a rest of 400 microseconds, which truncates to 0 ms, is
      // raised to 1.
      const auto ms = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(slice), std::chrono::milliseconds(1));
      if (run.owns_lock() && Round(p, ms)) continue;
    }
    // Another thread moves the transfers on, or nothing runs that could be slept on.
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->doneCv.wait_for(lock, slice, [&] { return state_->done; });
  }
}

uint64_t Request::downloadedBytes() const { return state_->received.load(); }

float Request::downloadProgress() const {
  // A finished request reads 1 only if it succeeded, even when no length was known. A failed one
  // stays at the ratio it reached, such as 0.25 for 512 of 2048 bytes.
  if (state_->Done() && result().ok()) return 1.0f;
  const uint64_t total = state_->total.load();
  return total == 0 ? 0.0f : std::min(1.0f, static_cast<float>(state_->received.load()) / static_cast<float>(total));
}

std::string Response::Header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (engine::ToLower(key) == engine::ToLower(name)) return value;
  return {};
}

Response Request::result() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (!state_->done) return Response{0, {}, "not finished", {}};
  return state_->response;
}

void Request::Abort() const {
  Pump& p = P();
  if (state_->Done()) return;
  curl_multi_wakeup(p.multi);  // a Wait sleeping on the sockets lets go of the run lock
  // While this is held no request can move from a queue to the running list, so looking in the
  // queues and then in `running` leaves no gap.
  std::lock_guard<std::mutex> run(p.runMu);
  {
    std::lock_guard<std::mutex> lock(p.queueMu);
    for (auto* queue : {&p.waiting, &p.files}) queue->erase(std::remove(queue->begin(), queue->end(), state_), queue->end());
  }
  End(p, state_.get(), Fail("aborted"));
  // For a request that was only queued, End found nothing and this sets the outcome. After a
  // successful End, or a result that came in first, it changes nothing.
  state_->Finish(Fail("aborted"));
}

size_t MaxTransfers() { return P().maxTransfers.load(); }

void MaxTransfers(size_t count) { P().maxTransfers = std::max<size_t>(count, 1); }

std::shared_ptr<Request> Send(const std::string& url, Options options, double timeoutSeconds) {
  auto state = std::make_shared<Request::State>();
  state->url = url;
  state->shown = MaskedUrl(url);
  state->options = std::move(options);
  state->cap = state->options.handler ? state->options.maxBodyBytes
                                      : std::min<uint64_t>(state->options.maxBodyBytes, kMaxBodyBytes);
  // Zero, negative and NaN time-outs become one millisecond, since none of them is greater than 0.
  const double timeout = timeoutSeconds > 0 ? timeoutSeconds : 0.001;
  state->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
  auto request = std::make_shared<Request>(state);
  const bool file = url.rfind("file://", 0) == 0 || package::IsPackageUrl(url);
  if (file && state->options.method == Method::Post) {
    state->Finish(Fail("a file cannot be posted to: " + state->shown));
    return request;
  }
  if (!file && url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    state->Finish(Fail("unsupported url: " + state->shown));
    return request;
  }
  if (!file && !WellFormed(url)) {
    state->Finish(Fail("malformed url: " + state->shown));
    return request;
  }
  state->file = file;
  Pump& p = P();
  {
    std::lock_guard<std::mutex> lock(p.queueMu);
    (file ? p.files : p.waiting).push_back(state);
  }
  // Cuts short a poll in progress, so the request is admitted now and not after the rest of the
  // sleep.
  curl_multi_wakeup(p.multi);
  return request;
}

// Copies the url piece by piece and swaps the hidden parts. After the scheme,
// "u:pw@h/p?Token=a&x=1#f" becomes "u:***@h/p?Token=***&x=1#f".
std::string MaskedUrl(const std::string& url) {
  static constexpr std::string_view kSecretNames[] = {"key",   "ak",           "sign",     "signature",
                                                      "token", "access_token", "password", "secret"};
  auto secret = [](std::string_view name) {
    const std::string lower = engine::ToLower(name);
    return std::find(std::begin(kSecretNames), std::end(kSecretNames), lower) != std::end(kSecretNames);
  };
  std::string out;
  out.reserve(url.size());
  size_t at = 0;
  // The authority's password, when it carries one.
  if (const size_t scheme = url.find("://"); scheme != std::string::npos) {
    const size_t begin = scheme + 3;
    const size_t end = std::min(url.find_first_of("/?#", begin), url.size());
    // The last '@' before the path ends the user part, so a password that holds an '@' itself is
    // masked whole.
    const size_t user = url.rfind('@', end == 0 ? 0 : end - 1);
    if (user != std::string::npos && user >= begin) {
      const size_t colon = url.find(':', begin);
      if (colon < user) {
        out.append(url, 0, colon + 1).append("***");
        at = user;
      }
    }
  }
  const size_t query = url.find('?', at);
  const size_t fragment = std::min(url.find('#', at), url.size());
  if (query == std::string::npos || query > fragment) return out.append(url, at, std::string::npos);
  out.append(url, at, query + 1 - at);
  // Runs up to and including `fragment`: a query ending in '&' needs one more pass with an empty
  // field. After the last field `part` is fragment + 1, which ends the loop.
  for (size_t part = query + 1; part <= fragment;) {
    const size_t next = std::min(url.find('&', part), fragment);
    const std::string_view field(url.data() + part, next - part);
    const size_t equals = field.find('=');
    if (equals != std::string_view::npos && equals + 1 < field.size() && secret(field.substr(0, equals)))
      out.append(field.substr(0, equals + 1)).append("***");
    else
      out.append(field);
    if (next < fragment) out += '&';
    part = next + 1;
  }
  return out.append(url, fragment, std::string::npos);
}

}  // namespace engine::http

namespace engine {
// Hooks the pump into the engine: a round in each Input phase, and a reset that ends everything
// still queued or running. Without the phase handler, requests would move on only while someone
// Waits.
void modules::InstallHttp() {
  loop::AddPhaseHandler(Phase::Input, http::PumpFrame);
  loop::AddResetHandler([] { http::EndAll("the engine stopped"); });
}
}  // namespace engine
