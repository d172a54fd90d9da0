/*
 * Uploads the player's picture as PNG and downloads the pictures of given accounts over HTTP, in
 * coroutines that wait for the reply without blocking their caller. Downloads take two routes: a
 * queue that fetches one picture at a time in order of request, and single downloads that start at
 * once and run beside it. The queue lives in requestList, workIndex and downloading, which change
 * together. A download that fails still ends in a sprite, a substitute chosen by the route, so
 * callers get an answer either way.
 */
#include "net/http_service.h"

#include <exception>
#include <memory>

#include "engine/base/log.h"
#include "engine/net/http.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "net/auth_processor.h"
#include "net/net_joins.h"
#include "resources/content_caps.h"
#include "resources/http_down_load.h"
#include "resources/sprite_loader.h"

namespace varel::game {

namespace detail {
// A real constructor: g++ 12 destroys a brace-built aggregate twice in a co_await statement.
struct AvatarRequestDone {
  explicit AvatarRequestDone(std::shared_ptr<engine::http::Request> r) : request(std::move(r)) {}
  // Shares ownership, so the request stays alive for as long as the wait polls it.
  std::shared_ptr<engine::http::Request> request;
  bool operator()() const { return request->isDone(); }
};
}  // namespace detail

namespace {

// Empty when there is no AuthProcessor; the URLs built from it then have no host.
std::string Address(bool upload) {
  auto auth = AuthProcessor::gi();
  if (!auth) return {};
  return upload ? auth->Http_Upload_Address() : auth->Http_Download_Address();
}

std::string DownloadUrl(int accountId) {
  return "http://" + Address(false) + "/" + std::to_string(accountId) + "/Avatar.png";
}

// The logged-in player, whoever's picture is asked for.
engine::http::Headers IdentityHeaders() {
  return {{"Account", AuthProcessor::Account}, {"ID", std::to_string(AuthProcessor::ID)}};
}

// A transport error has its own text and wins; otherwise the status is shown, so a 404 reads
// "HTTP/1.1 404".
std::string ErrorText(const engine::http::Response& response) {
  if (!response.error.empty()) return response.error;
  return "HTTP/1.1 " + std::to_string(response.status);
}

// Null when the body is not a picture the engine can decode.
engine::Sprite* SpriteOf(const std::string& body) {
  auto* texture = engine::Object::New<engine::Texture2D>(1, 1);
  if (!texture->LoadImage(body)) {
    // No sprite will take this texture, so it is destroyed here.
    engine::Object::Destroy(texture);
    return nullptr;
  }
  // The size is read after the decode, so the sprite covers the whole picture and not the 1 by 1
  // start texture.
  return engine::Sprite::Create(texture, {0, 0, static_cast<float>(texture->width()),
                                          static_cast<float>(texture->height())});
}

}  // namespace

void HttpService::UploadTexture2D(engine::Texture2D* texture2D, CallBack<> callBack) {
  if (!texture2D) {
    engine::console::Error("HttpService::UploadTexture2D: no texture to upload");
    return;
  }
  // Encoded before the routine starts, so the upload owns its bytes and doesn't need the texture
  // while it waits.
  const std::vector<uint8_t> png = texture2D->EncodeToPNG();
  StartRoutine(Upload(std::string(png.begin(), png.end()), std::move(callBack)));
}

// callBack runs on success alone, after avatarChanged; a failure shows the tip and ends the
// routine.
engine::Routine HttpService::Upload(std::string png, CallBack<> callBack) {
  posturl = "http://" + Address(true);
  engine::console::Log("posturl：" + posturl);
  engine::http::Options options;
  options.method = engine::http::Method::Post;
  options.body = std::move(png);
  options.headers = IdentityHeaders();
  options.headers.insert(options.headers.begin(), {"File-Name", "Avatar.png"});
  auto request = engine::http::Send(posturl, std::move(options), HttpDownLoad::TimeoutSeconds());
  co_await engine::WaitUntil(detail::AvatarRequestDone(request));
  const engine::http::Response response = request->result();
  if (!response.ok()) {
    engine::console::Log(ErrorText(response));
    if (auto& tip = NetJoins::Get().showTip) tip("上传失败");
    co_return;
  }
  // Told only now: a failed upload must not make the server announce a picture it never got.
  if (auto& changed = NetJoins::Get().avatarChanged) changed();
  if (callBack) callBack();
  engine::console::Log("Form upload complete!");
}

void HttpService::ChangeSpriteTo(int AccountID, CallBack<engine::Sprite*> spriteAction) {
  // Appended before the test: a running queue finds the entry by itself, an idle one is started
  // with the list already filled.
  requestList.emplace_back(AccountID, std::move(spriteAction));
  if (!downloading) StartRoutine(DownloadQueue());
}

// Needs a non-empty list on entry, since the entry at workIndex is read before any size test.
engine::Routine HttpService::DownloadQueue() {
  for (;;) {
    // A copy: the callback may append to the list.
    const auto [accountId, action] = requestList[static_cast<size_t>(workIndex)];
    geturl = DownloadUrl(accountId);
    engine::console::Log("geturl: " + geturl);
    downloading = true;
    engine::console::Log("下载" + geturl + "开始！");
    engine::http::Options options;
    options.headers = IdentityHeaders();
    options.maxBodyBytes = ContentCap::kContent;
    // Entries behind this one wait for its reply, so the timeout bounds how long one request can
    // hold them up.
    auto request = engine::http::Send(geturl, std::move(options), kQueueTimeoutSeconds);
    co_await engine::WaitUntil(detail::AvatarRequestDone(request));
    const engine::http::Response response = request->result();
    engine::Sprite* sprite = nullptr;
    bool fetched = false;
    if (!response.ok()) {
      // An account that has uploaded no picture yet (a new one) is the usual case, not a fault.
      if (response.status != 404)
        engine::console::Error(ErrorText(response));
      else
        engine::console::Log("no picture yet for account " + std::to_string(accountId) + ": " + ErrorText(response));
      sprite = SpriteLoader::LoadSpriteWithFullPath(kDownFailSprite);
    } else if ((sprite = SpriteOf(response.body))) {
      fetched = true;
    } else {
      // The reply arrived but is no picture: a transparent sprite, distinct from the
      // failed-download one.
      sprite = SpriteLoader::loadEmptyTransparentSprite();
    }
    // One caller's fault must not stall everyone queued behind it.
    try {
      if (action) action(sprite);
    } catch (const std::exception& e) {
      engine::console::Error("avatar callback failed: " + std::string(e.what()));
    }
    if (fetched) engine::console::Log("下载" + geturl + "完成！");
    // Advanced after the callback, so entries it appended count in the size test. With three
    // entries the index goes 1, 2, then 3, which equals the size and ends the queue.
    ++workIndex;
    if (static_cast<size_t>(workIndex) < requestList.size()) {
      engine::console::Log("下载下一个，index：" + std::to_string(workIndex));
      continue;
    }
    engine::console::Log("下载队列空。");
    // Index, list and flag are reset with no wait between them, so the next ChangeSpriteTo starts
    // a fresh queue at entry 0.
    workIndex = 0;
    requestList.clear();
    downloading = false;
    co_return;
  }
}

// Failures stay out of the log here; the image just gets the substitute sprite.
void HttpService::LoadImage(int AccountID, engine::Image* image) {
  StartRoutine(SingleDownload(AccountID, engine::Ref<engine::Image>(image), {}, false));
}

void HttpService::ChangeSprite(int AccountID, CallBack<engine::Sprite*> resultspriteAction) {
  StartRoutine(SingleDownload(AccountID, {}, std::move(resultspriteAction), true));
}

engine::Routine HttpService::SingleDownload(int AccountID, engine::Ref<engine::Image> image,
                                            CallBack<engine::Sprite*> resultspriteAction, bool logError) {
  geturl = DownloadUrl(AccountID);
  engine::console::Log("geturl: " + geturl);
  engine::http::Options options;
  options.headers = IdentityHeaders();
  options.maxBodyBytes = ContentCap::kContent;
  auto request = engine::http::Send(geturl, std::move(options), HttpDownLoad::TimeoutSeconds());
  co_await engine::WaitUntil(detail::AvatarRequestDone(request));
  const engine::http::Response response = request->result();
  engine::Sprite* sprite = nullptr;
  if (response.ok()) sprite = SpriteOf(response.body);
  // A failed request and an undecodable body both end in the same role avatar, but logError covers
  // the failed request alone.
  if (!response.ok() || !sprite) {
    if (!response.ok() && logError) engine::console::Log(ErrorText(response));
    sprite = SpriteLoader::LoadRoleAvatarSprite(1);
  }
  // Tested after the wait, because the image may be gone by then; it is also empty when the call
  // came from ChangeSprite.
  if (image) image->sprite(sprite);
  if (resultspriteAction) resultspriteAction(sprite);
}

}  // namespace varel::game
