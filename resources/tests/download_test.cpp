// One file from the content host into a folder: HEAD, then GET with Range into "<name>.tmp", moved to its
// name once whole; the host's faults end in the failure callback with the target untouched.
#include <gtest/gtest.h>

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
    auto out = std::make_shared<Outcome>();
    manager->httpLoad->Load(host->Url(path), folder, true, CallBack<float>([out](float p) { out->progress.push_back(p); }),
                            CallBack<>([out] { ++out->completed; }), CallBack<>([out] { ++out->failed; }));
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
    ASSERT_TRUE(StepUntil([&] { return out->completed + out->failed > 0; }, 20));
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
