// One file from the content host into a folder: HEAD, then GET with Range into "<name>.tmp", moved to its
// name once whole; the host's faults end in the failure callback with the target untouched.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include "resources/tests/busy_peer.h"
#include "resources/tests/content_support.h"
#include "tests/support/endless_peer.h"

namespace varel::game {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;
using Fault = tools::ContentHost::Fault;

class DownloadTest : public testing::ContentTest {
 protected:
  struct Outcome {
    int completed = 0, failed = 0;
    std::vector<float> progress;
  };
  std::shared_ptr<Outcome> Load(const std::string& path, const std::string& folder) {
    return LoadUrl(host->Url(path), folder);
  }
  std::shared_ptr<Outcome> LoadUrl(const std::string& url, const std::string& folder,
                                   uint64_t cap = ContentCap::kContent) {
    auto out = std::make_shared<Outcome>();
    manager->httpLoad->Load(url, folder, true, CallBack<float>([out](float p) { out->progress.push_back(p); }),
                            CallBack<>([out] { ++out->completed; }), CallBack<>([out] { ++out->failed; }), cap);
    return out;
  }
  std::string folder() const { return DataPath() + "/save/"; }
};

TEST_F(DownloadTest, HeadThenAWholeRangeIntoATemporaryFileMovedToItsName) {
  const std::string body(300000, 'b');
  WriteFile(hostRoot + "/files/big.bin", body);
  WriteFile(folder() + "big.bin.tmp", "left from an interrupted run");
  WriteFile(folder() + "big.bin", "old");
  auto out = Load("/files/big.bin", folder());
  // A second load of the same URL while it runs has no effect.
  auto second = Load("/files/big.bin", folder());
  ASSERT_TRUE(StepUntil([&] { return out->completed + out->failed > 0; }));
  EXPECT_EQ(out->completed, 1);
  EXPECT_EQ(ReadFile(folder() + "big.bin"), body);
  EXPECT_FALSE(fs::exists(folder() + "big.bin.tmp"));
  EXPECT_EQ(second->completed + second->failed, 0);
  ASSERT_FALSE(out->progress.empty());
  EXPECT_FLOAT_EQ(out->progress.back(), 1.0f);

  const auto requests = host->Log();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "HEAD");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].range, "bytes=0-");
  EXPECT_FALSE(manager->httpLoad->IsLoading(host->Url("/files/big.bin")));
}

TEST_F(DownloadTest, HostFaultsFailOnceAndLeaveTheTargetAlone) {
  const struct {
    Fault fault;
    size_t requests;  // HEAD only, or HEAD and GET
  } cases[] = {{Fault::NotFoundOnHead, 1}, {Fault::AbortMidBody, 2}, {Fault::Stall, 1}};
  WriteFile(hostRoot + "/files/a.bin", std::string(100000, 'a'));
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    host->ClearLog();
    host->SetFault("/files/a.bin", c.fault);
    WriteFile(folder() + "a.bin", "kept");
    auto out = Load("/files/a.bin", folder());
    ASSERT_TRUE(StepUntil([&] { return out->completed + out->failed > 0; }));
    driver.Step();
    EXPECT_EQ(out->failed, 1);
    EXPECT_EQ(out->completed, 0);
    EXPECT_EQ(ReadFile(folder() + "a.bin"), "kept");
    EXPECT_EQ(host->Log().size(), c.requests);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "网络异常，加载失败: " + host->Url("/files/a.bin")));
  }
  host->SetFault("/files/a.bin", Fault::None);
  auto out = Load("/files/a.bin", folder());
  ASSERT_TRUE(StepUntil([&] { return out->completed > 0; }));
  EXPECT_EQ(ReadFile(folder() + "a.bin"), std::string(100000, 'a')) << "a retry starts again from byte 0";
}

TEST_F(DownloadTest, StoppingCallsNothingAndNamesThatLeaveTheFolderAreRefused) {
  WriteFile(hostRoot + "/files/s.bin", "s");
  host->SetFault("/files/s.bin", Fault::Stall);
  auto out = Load("/files/s.bin", folder());
  ASSERT_TRUE(StepUntil([&] { return !host->Log().empty(); }));
  manager->httpLoad->StopDownLoad();
  for (int i = 0; i < 5; ++i) driver.Step();
  EXPECT_EQ(out->completed + out->failed, 0);

  for (const char* url : {"/files/..", "/files/a\\..\\..\\x"}) {
    auto refused = Load(url, folder());
    EXPECT_EQ(refused->failed, 1) << url;
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Download refused, not a file name"));
}

TEST_F(DownloadTest, SizeProbesAndTextFetches) {
  WriteFile(hostRoot + "/files/t.txt", "twelve bytes");
  float total = -1, probed = -1;
  std::string text;
  bool failed = false;
  manager->httpLoad->GetTotalSize(host->Url("/files/t.txt"), CallBack<float>([&](float v) { total = v; }), {});
  manager->httpLoad->GetFileSize(host->Url("/files/t.txt"), CallBack<float>([&](float v) { probed = v; }));
  manager->httpLoad->GetSetting(host->Url("/files/t.txt"), CallBack<std::string>([&](std::string t) { text = t; }), {});
  manager->httpLoad->GetSetting(host->Url("/files/none.txt"), {}, CallBack<>([&] { failed = true; }));
  ASSERT_TRUE(StepUntil([&] { return total >= 0 && probed >= 0 && !text.empty() && failed; }));
  EXPECT_EQ(total, 12);
  EXPECT_EQ(probed, 12);
  EXPECT_EQ(text, "twelve bytes");
}

// What a download may hold is bounded whether the host states a length or not: past the cap it fails as a
// broken connection does (logged, the failure callback, so the caller's retry), and its temporary file goes.
TEST_F(DownloadTest, ABodyPastItsCapFailsAsABrokenConnectionAndLeavesNoTemporaryFile) {
  varel::testing::EndlessPeer endless;
  WriteFile(hostRoot + "/files/list.json", std::string(5000, 'l'));
  const struct {
    const char* name;
    std::string url;
    uint64_t cap;
    bool completes;
  } cases[] = {
      {"a chunked body that never ends", endless.Url("/files/list.json"), 1 << 20, false},
      {"a stated length past the cap", host->Url("/files/list.json"), 4096, false},
      {"a stated length right at the cap", host->Url("/files/list.json"), 5000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    fs::remove_all(folder());
    auto out = std::make_shared<Outcome>();
    manager->httpLoad->Load(c.url, folder(), true, {}, CallBack<>([out] { ++out->completed; }),
                            CallBack<>([out] { ++out->failed; }), c.cap);
    ASSERT_TRUE(StepUntil([&] { return out->completed + out->failed > 0; }));
    EXPECT_EQ(out->completed, c.completes ? 1 : 0);
    EXPECT_EQ(out->failed, c.completes ? 0 : 1);
    EXPECT_FALSE(fs::exists(folder() + "list.json.tmp"));
    EXPECT_FALSE(manager->httpLoad->IsLoading(c.url));
    if (c.completes) {
      EXPECT_EQ(fs::file_size(folder() + "list.json"), 5000u);
      continue;
    }
    EXPECT_FALSE(fs::exists(folder() + "list.json"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "answer too large")) << c.url;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "网络异常，加载失败: " + c.url));
  }
  EXPECT_LT(endless.Sent(), uint64_t{64} << 20) << "the endless body was let go of at its cap";
}

// Quitting in the middle of a file (the quit hooks that a quit request, a signal or the run's limit runs,
// then the engine's end) stops the download and leaves no partial file; so does an engine let go of without
// its quit hooks. Nothing is called back.
TEST_F(DownloadTest, QuittingMidFileLeavesNoPartialFile) {
  varel::testing::EndlessPeer endless;
  const struct {
    const char* name;
    void (*end)();
  } cases[] = {
      {"the quit hooks", [] { engine::app::RaiseQuit(); }},
      {"the client's end", [] { engine::StopEngine(); }},
      {"an engine reset without the quit hooks", [] { engine::ResetEngine(); }},
  };
  const std::string url = endless.Url("/NetAssets/Packages/Android/ResUpdate.v1.0.1.json");
  const std::string temp = folder() + "ResUpdate.v1.0.1.json.tmp";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!ResourceManager::gi()) {
      manager = ResourceManager::Create(true).get();
      manager->Init();
    }
    auto out = LoadUrl(url, folder(), ContentCap::kFileList);
    ASSERT_TRUE(StepUntil([&] {
      std::error_code ec;
      return fs::file_size(temp, ec) > 0 && !ec;
    }));
    c.end();
    EXPECT_FALSE(fs::exists(temp));
    for (int i = 0; i < 5; ++i) driver.Step();
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(folder() + "ResUpdate.v1.0.1.json"));
    EXPECT_EQ(out->completed + out->failed, 0);
  }
}

// A busy host (503) fails the download as a broken connection does, for the caller to retry: the file it
// has is kept, no partial file is left, the wait the host asked for is noted for the retry, and the retry
// gets the file.
TEST_F(DownloadTest, ABusyHostFailsTheDownloadAndTheRetryGetsTheFile) {
  const std::string body(5000, 'u');
  varel::testing::BusyPeer busy({{"/files/u.json", body}}, 1, "5");
  WriteFile(folder() + "u.json", "kept");
  auto first = LoadUrl(busy.Url("/files/u.json"), folder());
  ASSERT_TRUE(StepUntil([&] { return first->completed + first->failed > 0; }));
  EXPECT_EQ(first->failed, 1);
  EXPECT_EQ(ReadFile(folder() + "u.json"), "kept");
  EXPECT_FALSE(fs::exists(folder() + "u.json.tmp"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "网络异常，加载失败: " + busy.Url("/files/u.json")));
  EXPECT_EQ(manager->hostAskedWait, 5);

  auto retry = LoadUrl(busy.Url("/files/u.json"), folder());
  ASSERT_TRUE(StepUntil([&] { return retry->completed + retry->failed > 0; }));
  EXPECT_EQ(retry->completed, 1);
  EXPECT_EQ(ReadFile(folder() + "u.json"), body);
  EXPECT_EQ(busy.Asked("/files/u.json"), 3) << "a busy HEAD, then HEAD and GET";
}

// A download whose file has a second name (a hard link made from outside, a backup made with cp -al) is
// replaced by the rename, which leaves the other name's file as it was; no partial file stays. One at the
// temporary file's name is only unlinked, as any file left there is, never written through.
TEST_F(DownloadTest, AFileWithASecondNameIsNotWrittenThrough) {
  WriteFile(hostRoot + "/files/h.bin", std::string(1000, 'h'));
  const std::string outside = DataPath() + "/outside";
  for (const std::string name : {"h.bin", "h.bin.tmp"}) {
    SCOPED_TRACE(name);
    const bool target = name == "h.bin";
    fs::remove_all(folder());
    WriteFile(outside, "precious");
    fs::create_directories(folder());
    fs::create_hard_link(outside, folder() + name);
    log.Clear();
    auto out = Load("/files/h.bin", folder());
    ASSERT_TRUE(StepUntil([&] { return out->completed > 0 || log.Contains(engine::LogLevel::Error, "cannot be kept"); }));
    EXPECT_EQ(ReadFile(outside), "precious");
    EXPECT_FALSE(fs::exists(folder() + "h.bin.tmp"));
    EXPECT_EQ(out->completed, 1);
    EXPECT_EQ(ReadFile(folder() + "h.bin"), std::string(1000, 'h'));
    EXPECT_FALSE(fs::equivalent(outside, folder() + "h.bin"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    if (target) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "replaced " + folder() + "h.bin, which had another name"));
    }
  }
}

// A folder in a partial file's place (the update list's, a bundle's or the code patch's "<name>.tmp", one
// holding a file) would refuse that download at every start ("Is a directory"): it is kept aside as it is, said
// once, and the download goes on to its end; the next one finds nothing in its way.
TEST_F(DownloadTest, AFolderAtThePartialFileIsKeptAsideAndTheDownloadGoesOn) {
  const std::string header = ResourceManager::PERSISTENT_HEADER;
  const struct {
    const char* what;
    std::string path, folder;
  } cases[] = {
      {"the update list", "/NetAssets/Packages/Android/ResUpdate.v1.0.1.json", header},
      {"a bundle", "/NetAssets/Packages/Android/NetAssets/Config/T1.v_1.json", header + "NetAssets/Config/"},
      {"the code patch", "/NetAssets/Packages/Android/NetAssets/Patch/Pre/VarelGameAndroid.v1.0.0.bytes",
       header + "NetAssets/Patch/Pre/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = c.path.substr(c.path.rfind('/') + 1);
    const std::string body(3000, name[0]);
    WriteFile(hostRoot + c.path, body);
    const std::string temp = c.folder + name + ".tmp", aside = temp + ".corrupt";
    WriteFile(temp + "/inside", "kept");
    log.Clear();
    for (int run = 0; run < 2; ++run) {
      auto out = Load(c.path, c.folder);
      ASSERT_TRUE(StepUntil([&] { return out->completed + out->failed > 0; }));
      EXPECT_EQ(out->completed, 1);
      EXPECT_EQ(ReadFile(c.folder + name), body);
      EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
    }
    EXPECT_EQ(ReadFile(aside + "/inside"), "kept");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             temp + " was a directory, not a regular file: kept aside as " + aside));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << "said once";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  }
}

// One that cannot be moved (on a read-only disk) fails the download on the disk, naming it and why, each time
// alike: no retry of the network, nothing called back, the folder left as it was.
TEST_F(DownloadTest, AFolderAtThePartialFileThatCannotBeMovedIsTheReasonNamingIt) {
  const std::string disk = DataPath() + "/readonly/";
  fs::create_directories(disk);
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "no folder of this thread's own can be mounted here";
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  const std::string temp = disk + "r.bin.tmp";
  WriteFile(temp + "/inside", "kept");
  ASSERT_EQ(::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  WriteFile(hostRoot + "/files/r.bin", "r");
  const std::string said = "cannot write " + temp + ": it is a directory, not a regular file, and cannot be moved "
                           "aside as " + temp + ".corrupt: Read-only file system";
  for (int attempt = 0; attempt < 2; ++attempt) {
    log.Clear();
    auto out = Load("/files/r.bin", disk);
    ASSERT_TRUE(StepUntil([&] { return log.Contains(engine::LogLevel::Error, "cannot be kept"); }));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Download of " + host->Url("/files/r.bin") + " cannot be kept: " + said));
    for (int i = 0; i < 5; ++i) driver.Step();
    EXPECT_EQ(out->completed + out->failed, 0);
    EXPECT_FALSE(manager->httpLoad->IsLoading(host->Url("/files/r.bin")));
  }
  EXPECT_EQ(ReadFile(temp + "/inside"), "kept");
  EXPECT_FALSE(fs::exists(temp + ".corrupt"));
}

// The temporary file sits beside its target, whether the folder is given with its "/" or not.
TEST_F(DownloadTest, TheTemporaryFileIsNamedWithOneSlash) {
  for (const std::string& given : {folder(), DataPath() + "/save"}) {
    SCOPED_TRACE(given);
    DownloadFileHandler handler(given, "s.bin");
    EXPECT_EQ(handler.pathName(), DataPath() + "/save/s.bin.tmp");
  }
}

}  // namespace
}  // namespace varel::game
