#include "engine/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace engine::http {

struct Request::State {
  std::string url;
  double timeout = 0;
  mutable std::mutex mutex;
  mutable std::condition_variable doneCv;
  bool done = false;
  Response response;

  void Finish(Response r) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      response = std::move(r);
      done = true;
    }
    doneCv.notify_all();
  }
};

const std::string& Request::url() const { return state_->url; }

bool Request::isDone() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->done;
}

bool Request::Wait(double seconds) const {
  std::unique_lock<std::mutex> lock(state_->mutex);
  if (seconds < 0) seconds = 0;
  return state_->doneCv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return state_->done; });
}

Response Request::result() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (!state_->done) return Response{0, {}, "not finished"};
  return state_->response;
}

namespace {

Response Fail(std::string error, int status = 0) { return Response{status, {}, std::move(error)}; }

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

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t n = size * count;
  if (body->size() + n > kMaxBodyBytes) return 0;  // ends the transfer with a write error
  body->append(data, n);
  return n;
}

Response HttpGet(const std::string& url, double timeout) {
  CURL* curl = curl_easy_init();
  if (!curl) return Fail("cannot start a request");
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (code == CURLE_OPERATION_TIMEDOUT) return Fail("timed out: " + url, static_cast<int>(status));
  if (code == CURLE_WRITE_ERROR || code == CURLE_FILESIZE_EXCEEDED) return Fail("answer too large: " + url);
  if (code != CURLE_OK) return Fail(std::string(curl_easy_strerror(code)) + ": " + url, static_cast<int>(status));
  Response r{static_cast<int>(status), std::move(body), {}};
  if (status < 200 || status >= 300) r.error = "HTTP status " + std::to_string(status);
  return r;
}

}  // namespace

std::shared_ptr<Request> Get(const std::string& url, double timeoutSeconds) {
  auto state = std::make_shared<Request::State>();
  state->url = url;
  state->timeout = timeoutSeconds > 0 ? timeoutSeconds : 0.001;
  auto request = std::make_shared<Request>(state);
  if (url.rfind("file://", 0) == 0) {
    std::string path = url.substr(7);
    std::thread([state, path] { state->Finish(ReadFile(path)); }).detach();
  } else if (url.rfind("http://", 0) == 0) {
    if (!WellFormed(url)) {
      state->Finish(Fail("malformed url: " + url));
      return request;
    }
    InitCurlOnce();
    std::thread([state] { state->Finish(HttpGet(state->url, state->timeout)); }).detach();
  } else {
    state->Finish(Fail("unsupported url: " + url));
  }
  return request;
}

}  // namespace engine::http
