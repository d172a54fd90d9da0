// One file from the content host into a folder: HEAD, then GET with Range into "<name>.tmp", moved to its
// name once whole; the host's faults end in the failure callback with the target untouched.
#include <gtest/gtest.h>

#include "resources/tests/content_support.h"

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

}  // namespace
}  // namespace varel::game
