#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "engine/platform/host.h"
#include "engine/platform/testing.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::vector<HostMessage> Drain() {
  std::vector<HostMessage> out;
  host::DrainMessages([&](const HostMessage& m) { out.push_back(m); });
  return out;
}

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::Reset();
    host::Install(nullptr);
    host::SetSdkReceiver("SdkBridge", "OnSdkMessage");
  }
  void TearDown() override { host::Install(nullptr); }
  TempDataFolder data_;
};

TEST_F(HostTest, DesktopHostHasNoAndroidHelper) {
  auto h = host::Current();
  ASSERT_NE(dynamic_cast<DesktopHost*>(h.get()), nullptr);
  EXPECT_FALSE(h->HasAndroidHelper());
  HostResult r = h->CallAndroidHelper("getScreenSize", {});
  EXPECT_TRUE(r.IsNone());
  EXPECT_EQ(r.Field("width", 1080), 1080);
  EXPECT_EQ(r.AsInt(-1), -1);
  h->SetClipboardText("copied");
  EXPECT_EQ(h->ClipboardText(), "copied");
  EXPECT_TRUE(h->HasGalleryPermission());
}

TEST_F(HostTest, DesktopHostAnswersSdkCodesFromSettings) {
  std::string file = data_.Path() + "/host.json";
  std::ofstream(file) << R"({"sdkAnswers": {"1001": "login-ok", "1002": {"uid": 7}, "x": "skipped"}})";
  AppSettings s = app::Settings();
  s.hostSettingsPath = file;
  app::Configure(s);
  host::SetSdkReceiver("Bridge", "OnAnswer");

  LogCapture log;
  auto h = host::Current();
  h->SdkCall(1001, "secret-token");
  h->SdkCall(1002, "");
  h->SdkCall(5, "");
  EXPECT_EQ(Drain(), (std::vector<HostMessage>{{"Bridge", "OnAnswer", "login-ok"},
                                               {"Bridge", "OnAnswer", R"({"uid":7})"}}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'x' is not an SDK code"));
  EXPECT_FALSE(log.Contains("secret-token"));
}

TEST_F(HostTest, DesktopGalleryCrashAndCredentials) {
  auto h = host::Current();
  ASSERT_TRUE(h->SaveImageToGallery({1, 2, 3}, "shot.png"));
  EXPECT_EQ(fs::file_size(app::PersistentDataPath() + "/Gallery/shot.png"), 3u);
  EXPECT_THROW(h->SaveImageToGallery({1}, "../x.png"), PlatformError);
  // An album never loses a photo to another of the same name.
  EXPECT_EQ(h->SaveImageToAlbum({1, 2}, "Album", "shot"), "shot.png");
  EXPECT_EQ(h->SaveImageToAlbum({1, 2, 3, 4}, "Album", "shot"), "shot_1.png");
  EXPECT_EQ(fs::file_size(app::PersistentDataPath() + "/Gallery/Album/shot.png"), 2u);
  EXPECT_EQ(fs::file_size(app::PersistentDataPath() + "/Gallery/Album/shot_1.png"), 4u);
  EXPECT_THROW(h->SaveImageToAlbum({1}, "../up", "shot"), PlatformError);

  {
    // Reports go to the agent's own owner-only file, never to the console: they carry the device id.
    LogCapture log;
    h->CrashAgentStart("app-1");
    h->SetCrashExtrasProvider([] { return CrashExtras{{"uid", "9"}}; });
    h->CrashAgentReport("stack here");
    h->CrashAgentReport("again");
    EXPECT_FALSE(log.Contains("stack here"));
    EXPECT_FALSE(log.Contains("uid=9"));
    std::string reports = DesktopHost::CrashLogPath();
    std::ifstream in(reports);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "crash report [app-1]: stack here uid=9\ncrash report [app-1]: again uid=9\n");
    struct stat st{};
    ASSERT_EQ(::stat(reports.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A file that cannot be written is told once, as a warning (the agent reports error lines only).
    fs::remove(reports);
    fs::create_directory(reports);
    h->CrashAgentReport("lost");
    h->CrashAgentReport("lost");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "crash reports cannot be kept in"));
    fs::remove(reports);
  }

  h->SetCredential("token", "s3cret");
  h->SetCredential("other", "x");
  h->DeleteCredential("other");
  std::string file = app::PersistentDataPath() + "/credentials.json";
  struct stat st{};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A fresh host (a restart) reads the store back.
  DesktopHost again;
  EXPECT_EQ(again.GetCredential("token"), "s3cret");
  EXPECT_EQ(again.GetCredential("other"), std::nullopt);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
}

// The album's name search ends on a name it cannot look at and at its bound, with the reason and nothing
// replaced: it once ran on for good wherever no look could tell a name free.
TEST_F(HostTest, TheAlbumsNameSearchEndsWithItsReason) {
  auto h = host::Current();
  const std::string album = app::PersistentDataPath() + "/Gallery/Album";
  fs::create_directories(album);
  LogCapture log;
  const std::string tooLong(252, 'x');
  EXPECT_EQ(h->SaveImageToAlbum({1}, "Album", tooLong), "");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "image not saved to the gallery: no free name for " + tooLong +
                                                ".png in " + album + ": File name too long"));

  for (int n = 0; n < platform_files::kFreeNameTries; ++n)
    std::ofstream(album + "/shot" + (n == 0 ? "" : "_" + std::to_string(n)) + ".png") << "taken";
  EXPECT_EQ(h->SaveImageToAlbum({1}, "Album", "shot"), "");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "image not saved to the gallery: no free name for shot.png in " + album +
                                                ": " + album + "/shot.png and the 999 names after it are taken"));
  EXPECT_EQ(ReadText(album + "/shot.png"), "taken");
  EXPECT_FALSE(fs::exists(album + "/shot_1000.png"));
}

// The crash log takes reports only into a plain file of its own, owner-only, and stays about 1 MB at most
// with one older copy.
TEST_F(HostTest, TheCrashLogIsOwnerOnlyNeverFollowsALinkAndRotates) {
  auto h = host::Current();
  const std::string reports = DesktopHost::CrashLogPath();
  const std::string older = reports + DesktopHost::kCrashLogOlderSuffix;
  fs::create_directories(app::PersistentDataPath());
  LogCapture log;

  // Found readable by all: made owner-only, and appended to.
  std::ofstream(reports) << "kept\n";
  ::chmod(reports.c_str(), 0644);
  h->CrashAgentStart("app-1");
  h->CrashAgentReport("one");
  EXPECT_EQ(ReadText(reports), "kept\ncrash report [app-1]: one\n");
  EXPECT_EQ(ModeOf(reports), 0600u);

  // A link or a pipe in its place: nothing written through it, told once, and no wait on the pipe.
  const std::string elsewhere = data_.Path() + "/elsewhere.txt";
  std::ofstream(elsewhere) << "theirs\n";
  ::chmod(elsewhere.c_str(), 0644);
  fs::remove(reports);
  fs::create_symlink(elsewhere, reports);
  h->CrashAgentStart("app-1");
  h->CrashAgentReport("two");
  h->CrashAgentReport("three");
  EXPECT_EQ(ReadText(elsewhere), "theirs\n");
  EXPECT_EQ(ModeOf(elsewhere), 0644u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "it is a link"));
  fs::remove(reports);
  ASSERT_EQ(::mkfifo(reports.c_str(), 0600), 0);
  h->CrashAgentStart("app-1");
  h->CrashAgentReport("four");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "it is not a plain file"));
  fs::remove(reports);

  // A report that would pass the limit starts a new file; the one before it becomes the older copy,
  // replacing the copy before that.
  const std::string line = "crash report [app-1]: next\n";
  for (char fill : {'a', 'b'}) {
    const std::string full(DesktopHost::kCrashLogLimit - line.size() + 1, fill);
    { std::ofstream(reports, std::ios::binary | std::ios::trunc) << full; }
    h->CrashAgentReport("next");
    EXPECT_EQ(ReadText(reports), line) << fill;
    EXPECT_EQ(ReadText(older), full) << fill;
    EXPECT_EQ(ModeOf(older), 0600u);
    EXPECT_EQ(ModeOf(reports), 0600u);
  }
  // Up to the limit exactly, it grows.
  { std::ofstream(reports, std::ios::binary | std::ios::trunc) << std::string(DesktopHost::kCrashLogLimit - line.size(), 'c'); }
  h->CrashAgentReport("next");
  EXPECT_EQ(fs::file_size(reports), DesktopHost::kCrashLogLimit);
  EXPECT_EQ(ReadText(older)[0], 'b');
}

// An unreadable store is kept aside, never lost, when a change replaces it.
TEST_F(HostTest, AnUnreadableCredentialStoreIsKeptAsideWhenReplaced) {
  const std::string file = app::PersistentDataPath() + "/credentials.json";
  fs::create_directories(app::PersistentDataPath());
  for (const std::string& broken : {std::string("[\"cut"), std::string("{\"token\": 1} trailing")}) {
    std::ofstream(file, std::ios::trunc) << broken;
    DesktopHost h;
    LogCapture log;
    EXPECT_EQ(h.GetCredential("token"), std::nullopt);
    h.SetCredential("token", "new");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "kept as"));
    DesktopHost again;
    EXPECT_EQ(again.GetCredential("token"), "new");
  }
  EXPECT_EQ(ReadText(file + ".corrupt"), "[\"cut");
  EXPECT_EQ(ReadText(file + ".corrupt.2"), "{\"token\": 1} trailing");
  // A readable store is replaced without a copy.
  DesktopHost h;
  h.SetCredential("other", "x");
  EXPECT_FALSE(fs::exists(file + ".corrupt.3"));

  // A FIFO in its place would hang the read: refused with its reason, kept aside, replaced by a file.
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  DesktopHost fifo;
  LogCapture log;
  EXPECT_EQ(fifo.GetCredential("token"), std::nullopt);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "(it is a FIFO, not a regular file); starting empty"));
  fifo.SetCredential("token", "newer");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
  EXPECT_EQ(DesktopHost().GetCredential("token"), "newer");
}

TEST_F(HostTest, TestHostRecordsCallsAndDeliversQueuedAnswers) {
  auto h = host::InstallTestHost();
  EXPECT_EQ(host::Current(), h);
  h->QueueAnswer("getScreenSize", HostResult::FromFields({{"width", 1170}, {"height", 2532}}));
  h->QueueSdkAnswer(2001, R"({"code":0})");

  HostResult size = host::Current()->CallAndroidHelper("getScreenSize", {"a"});
  EXPECT_EQ(size.Field("width", 0), 1170);
  EXPECT_EQ(size.Field("height", 0), 2532);
  EXPECT_TRUE(host::Current()->CallAndroidHelper("getScreenSize", {}).IsNone());  // queue used up

  host::Current()->SdkCall(2001, "pay");
  host::Current()->SdkCall(2001, "again");  // nothing queued: no answer
  host::Current()->OpenUrl("https://example.invalid/");
  EXPECT_EQ(h->PendingMessages(), 1u);

  EXPECT_EQ(h->Calls(), (std::vector<HostCallRecord>{{"getScreenSize", {"a"}},
                                                     {"getScreenSize", {}},
                                                     {"SdkCall", {"2001", "pay"}},
                                                     {"SdkCall", {"2001", "again"}},
                                                     {"OpenUrl", {"https://example.invalid/"}}}));

  // Delivered in the frame, not at the call; a message posted while delivering waits for the next drain.
  std::vector<HostMessage> got;
  host::DrainMessages([&](const HostMessage& m) {
    got.push_back(m);
    h->PostMessage({"Other", "OnLater", "x"});
  });
  EXPECT_EQ(got, (std::vector<HostMessage>{{"SdkBridge", "OnSdkMessage", R"({"code":0})"}}));
  EXPECT_EQ(Drain(), (std::vector<HostMessage>{{"Other", "OnLater", "x"}}));
}

TEST_F(HostTest, FailingDeliveryIsLoggedAndTheRestStillGo) {
  auto h = host::InstallTestHost();
  h->PostMessage({"A", "M", "1"});
  h->PostMessage({"B", "M", "2"});
  LogCapture log;
  std::vector<std::string> got;
  size_t n = host::DrainMessages([&](const HostMessage& m) {
    if (m.objectName == "A") throw std::runtime_error("no such object");
    got.push_back(m.text);
  });
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(got, std::vector<std::string>{"2"});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no such object"));
}

}  // namespace
}  // namespace engine
