// Avatar pictures against the stand-in content host: the upload and when the server hears of it, the
// download queue with its fallbacks and time-out, and the single downloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "config/role_db.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "net/auth_processor.h"
#include "net/http_service.h"
#include "net/net_joins.h"
#include "resources/tests/content_support.h"

namespace varel::game {
namespace {

using testing::WriteFile;
using Fault = tools::ContentHost::Fault;

// The picture is encoded before its texture is destroyed, and the returned string owns its own
// copy of the bytes.
std::string Png(int width, int height) {
  auto* texture = engine::Object::New<engine::Texture2D>(width, height);
  texture->SetPixel32(0, 0, {10, 20, 30, 255});
  const auto bytes = texture->EncodeToPNG();
  engine::Object::DestroyImmediate(texture);
  return std::string(bytes.begin(), bytes.end());
}

// A missing sprite gives -1, which matches none of the widths used here, so a null result cannot
// pass for a fallback picture.
int Width(engine::Sprite* sprite) { return sprite ? static_cast<int>(sprite->rect().width) : -1; }

// Fallback pictures told apart by their width.
constexpr int kDownFailWidth = 2, kTransparentWidth = 3, kRoleWidth = 5;

class HttpServiceTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // The fallback pictures go into the built-in resources, apart from the content host's files,
    // so they can be found when a download fails.
    WriteFile(builtIn + "/" + HttpService::kDownFailSprite, Png(kDownFailWidth, 1));
    WriteFile(builtIn + "/Icons/transparent.png", Png(kTransparentWidth, 1));
    WriteFile(builtIn + "/Icons/Character/200x200/1.png", Png(kRoleWidth, 1));
    RoleDB::Create();
    // One role is enough: with Id 1 it is the first character, whose icon the single downloads
    // fall back to.
    RoleDB::gi()->Init(nlohmann::json{{"Role", {{{"Id", 1}, {"Type", 1}}}}});

    AuthProcessor::Create();
    AuthProcessor::gi()->http_upload = "127.0.0.1:" + std::to_string(host->port()) + "/avatar/upload";
    AuthProcessor::gi()->http_download = "127.0.0.1:" + std::to_string(host->port()) + "/avatars";
    AuthProcessor::Account = "player-secret-name";
    // Formatted as a signed 32-bit number this would come out as -294967295.
    AuthProcessor::ID = 4000000001u;  // above the signed range: sent unsigned

    auto& hooks = NetJoins::Get();
    // Both hooks and the upload callback write into one list, so a test can check their order as
    // well as their number.
    joins.Replace(hooks.avatarChanged, [this] { events.push_back("changed"); });
    joins.Replace(hooks.showTip, [this](const std::string& text) { events.push_back("tip " + text); });
    service = HttpService::Create(true).get();
  }
  void TearDown() override {
    // The identity is held in static fields, so it is cleared here to keep it from reaching later
    // tests.
    AuthProcessor::Account.clear();
    AuthProcessor::ID = 0;
    ContentTest::TearDown();
  }

  void Avatar(int id, const std::string& bytes) { WriteFile(hostRoot + "/avatars/" + std::to_string(id) + "/Avatar.png", bytes); }
  std::string AvatarUrl(int id) const { return host->Url("/avatars/" + std::to_string(id) + "/Avatar.png"); }
  // The player's identity rides on every request, whoever's picture is asked for.
  void ExpectIdentity(const tools::ContentHost::Logged& request) {
    EXPECT_EQ(request.Header("Account"), "player-secret-name") << request.path;
    EXPECT_EQ(request.Header("ID"), "4000000001") << request.path;
  }
  // Run after successes and failures alike, since a log line that prints request headers or a body
  // could show up on either path. The PNG signature stands for the picture's bytes.
  void ExpectNoSecretLogged() {
    for (const auto& entry : log.Entries()) {
      EXPECT_EQ(entry.text.find("player-secret-name"), std::string::npos) << entry.text;
      EXPECT_EQ(entry.text.find("4000000001"), std::string::npos) << entry.text;
      EXPECT_EQ(entry.text.find("\x89PNG"), std::string::npos) << "picture bytes logged";
    }
  }

  // Borrowed from the object that Create returns; the fixture does not delete it.
  HttpService* service = nullptr;
  std::vector<std::string> events;
};

TEST_F(HttpServiceTest, UploadPostsThePngAndTellsTheServerOnceAfterItSucceeded) {
  auto* texture = engine::Object::New<engine::Texture2D>(3, 2);
  texture->SetPixel32(2, 1, {200, 100, 50, 255});
  // Encoded separately before the upload, to compare with the body the host receives byte for
  // byte.
  const auto png = texture->EncodeToPNG();
  service->UploadTexture2D(texture, CallBack<>([this] { events.push_back("callback"); }));
  // The upload ends in later steps of the loop, so nothing may have been reported by the time the
  // call returns.
  EXPECT_TRUE(events.empty()) << "the server heard of the picture before it was sent";
  ASSERT_TRUE(StepUntil([&] { return !events.empty(); }));

  EXPECT_EQ(events, (std::vector<std::string>{"changed", "callback"}));
  EXPECT_EQ(service->posturl, "http://127.0.0.1:" + std::to_string(host->port()) + "/avatar/upload");
  const auto requests = host->Log();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/avatar/upload");
  EXPECT_EQ(requests[0].Header("File-Name"), "Avatar.png");
  ExpectIdentity(requests[0]);
  EXPECT_EQ(requests[0].body, std::string(png.begin(), png.end()));
  EXPECT_TRUE(log.Contains("Form upload complete!"));
  ExpectNoSecretLogged();

  // Without a callback (the name-creation panel) the server still hears of it exactly once.
  events.clear();
  service->UploadTexture2D(texture);
  ASSERT_TRUE(StepUntil([&] { return !events.empty(); }));
  // The first event ends the wait above. These further steps give a second notification the chance
  // to appear.
  for (int i = 0; i < 20; ++i) driver.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"changed"}));
}

TEST_F(HttpServiceTest, FailedUploadShowsATipAndNeitherTellsTheServerNorCallsBack) {
  // An error status, no answer within the download time-out, and no host at all.
  const struct {
    const char* name;
    Fault fault;
    bool hostDown;
  } cases[] = {{"server error", Fault::ServerError, false}, {"time-out", Fault::Stall, false}, {"no host", Fault::None, true}};
  // One texture serves all three uploads, so a failed upload has to leave it alive for the caller.
  auto* texture = engine::Object::New<engine::Texture2D>(2, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    log.Clear();
    host->SetFault("/avatar/upload", c.fault);
    if (c.hostDown) host->Stop();
    service->UploadTexture2D(texture, CallBack<>([this] { events.push_back("callback"); }));
    ASSERT_TRUE(StepUntil([&] { return !events.empty(); }));
    for (int i = 0; i < 20; ++i) driver.Step();
    // The exact list matters: one tip, with neither the notification to the server nor the
    // caller's callback beside it.
    EXPECT_EQ(events, (std::vector<std::string>{"tip 上传失败"}));
    EXPECT_FALSE(log.Contains("Form upload complete!"));
    ExpectNoSecretLogged();
  }
  host->Start();  // the fixture stops it again
}

TEST_F(HttpServiceTest, QueueServesEntriesInOrderWithFallbacksAndEndsIdle) {
  Avatar(7, Png(4, 3));
  // The host serves this with success, so the failure comes in decoding the picture and leads to
  // the transparent sprite instead of the download-failed one.
  Avatar(-5, "not a picture");
  // 8 has no picture (404).
  std::vector<std::pair<int, int>> got;  // account id, sprite width
  // The callback adds -5 during the run. By then 8 is already waiting, so the order served is 7,
  // 8, -5.
  service->ChangeSpriteTo(7, CallBack<engine::Sprite*>([&](engine::Sprite* s) {
    got.emplace_back(7, Width(s));
    // Asked while busy: served in the same run.
    service->ChangeSpriteTo(-5, CallBack<engine::Sprite*>([&](engine::Sprite* s2) { got.emplace_back(-5, Width(s2)); }));
  }));
  // The first request is under way before the second call; the second only queues.
  EXPECT_TRUE(service->downloading);
  EXPECT_EQ(service->geturl, AvatarUrl(7));
  service->ChangeSpriteTo(8, CallBack<engine::Sprite*>([&](engine::Sprite* s) {
    got.emplace_back(8, Width(s));
    throw std::runtime_error("caller fault");  // must not stall the queue
  }));
  // Still the address for 7: the second call must not start a download of its own while one is
  // under way.
  EXPECT_EQ(service->geturl, AvatarUrl(7));
  ASSERT_TRUE(StepUntil([&] { return !service->downloading; }));

  // The widths tell the outcomes apart: 4 is the real picture, 2 the fallback for a failed
  // download, and 3 the one for bytes that are no picture.
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{7, 4}, {8, kDownFailWidth}, {-5, kTransparentWidth}}));
  EXPECT_TRUE(service->requestList.empty());
  // The list and the index are reset together. An index left at 3 would skip the first entries of
  // the next run.
  EXPECT_EQ(service->workIndex, 0);
  const auto requests = host->Log();
  ASSERT_EQ(requests.size(), 3u);
  const char* paths[] = {"/avatars/7/Avatar.png", "/avatars/8/Avatar.png", "/avatars/-5/Avatar.png"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(requests[i].method, "GET");
    EXPECT_EQ(requests[i].path, paths[i]);
    ExpectIdentity(requests[i]);
  }
  EXPECT_TRUE(log.Contains("下载队列空。"));
  // The exception thrown by the callback for 8 is caught and logged, and -5 is served after it.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "caller fault"));
  ExpectNoSecretLogged();

  // A new run starts at index 0.
  got.clear();
  service->ChangeSpriteTo(7, CallBack<engine::Sprite*>([&](engine::Sprite* s) { got.emplace_back(7, Width(s)); }));
  ASSERT_TRUE(StepUntil([&] { return !service->downloading; }));
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{7, 4}}));
}

// An account that has uploaded no picture (a new one: 404) is the usual case and logs no error; a host
// that fails (500) still does. Both get the fallback picture.
TEST_F(HttpServiceTest, AnAccountWithoutAPictureIsNoErrorButAFailingHostIs) {
  Avatar(9, Png(4, 4));
  // Account 9 does have a picture, so the fallback it gets comes from the error status and not
  // from a missing file.
  host->SetFault("/avatars/9/Avatar.png", Fault::ServerError);
  std::vector<int> widths;
  for (int id : {8, 9})
    service->ChangeSpriteTo(id, CallBack<engine::Sprite*>([&](engine::Sprite* s) { widths.push_back(Width(s)); }));
  ASSERT_TRUE(StepUntil([&] { return !service->downloading; }));
  EXPECT_EQ(widths, (std::vector<int>{kDownFailWidth, kDownFailWidth}));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "HTTP status 404"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "HTTP status 404"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "no picture yet for account 8"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "HTTP status 500"));
  // The single error belongs to the failing host, so the missing picture may not log one under
  // another wording either.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(HttpServiceTest, SilentHostFailsTheEntryAfterFiveSecondsAndTheQueueGoesOn) {
  Avatar(1, Png(4, 4));
  Avatar(2, Png(6, 6));
  host->SetFault("/avatars/1/Avatar.png", Fault::Stall);
  std::vector<int> widths;
  const auto start = std::chrono::steady_clock::now();
  // Both entries are queued at once, so the second picture can arrive only after the first has
  // timed out.
  for (int id : {1, 2})
    service->ChangeSpriteTo(id, CallBack<engine::Sprite*>([&](engine::Sprite* s) { widths.push_back(Width(s)); }));
  ASSERT_TRUE(StepUntil([&] { return !service->downloading; }));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(widths, (std::vector<int>{kDownFailWidth, 6}));
  // Half a second of slack below the five-second limit allows for timer differences, while an
  // immediate failure is still caught.
  EXPECT_GE(seconds, 4.5);
  EXPECT_GE(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(HttpServiceTest, SingleDownloadsFallBackToTheFirstCharactersAvatar) {
  Avatar(7, Png(4, 3));
  std::vector<int> widths;
  service->ChangeSprite(7, CallBack<engine::Sprite*>([&](engine::Sprite* s) { widths.push_back(Width(s)); }));
  // Account 9 has no picture on the host, so this request ends with the role icon, 5 wide.
  service->ChangeSprite(9, CallBack<engine::Sprite*>([&](engine::Sprite* s) { widths.push_back(Width(s)); }));
  auto* go = engine::GameObject::Create("Avatar");
  auto* image = go->AddComponent<engine::Image>();
  // This form takes the image itself and sets its sprite when the download ends, so the test waits
  // on the image instead of a callback.
  service->LoadImage(9, image);
  // Single downloads bypass the queue, so its busy flag stays off while they run.
  EXPECT_FALSE(service->downloading);
  ASSERT_TRUE(StepUntil([&] { return widths.size() == 2 && image->sprite(); }));
  std::sort(widths.begin(), widths.end());  // independent requests: either may finish first
  EXPECT_EQ(widths, (std::vector<int>{4, kRoleWidth}));
  EXPECT_EQ(Width(image->sprite()), kRoleWidth);
  // Failed requests are in the host's log too, so the identity is checked on the ones that ended
  // in a fallback as well.
  for (const auto& request : host->Log()) ExpectIdentity(request);
  ExpectNoSecretLogged();
}

}  // namespace
}  // namespace varel::game
