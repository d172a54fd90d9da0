// The retries of a step that keeps failing (the game settings, the hot-update configuration): each starts on
// a later frame, never inside the failing call, and with no player to answer they wait on the wall clock,
// 1 s doubling up to 30 s, however fast the game clock runs.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/loop/time.h"
#include "resources/tests/content_support.h"

namespace varel::game {
namespace {

using testing::WriteFile;

class RetryTest : public testing::ContentTest {
 protected:
  struct Ask {
    double wall;
    int frame;
  };

  void SetUp() override {
    ContentTest::SetUp();
    ResourceManager::Hooks().wallClock = [this] { return wall; };
    // Answered at once, as a headless run does.
    ResourceManager::Hooks().confirm = [this](const std::string& tips, CallBack<> ok, CallBack<>) {
      EXPECT_FALSE(answering) << "asked again inside the answer to the last question";
      asked.push_back({wall, engine::Time::frameCount()});
      lastTips = tips;
      answering = true;
      if (ok) ok();
      answering = false;
    };
  }
  void TearDown() override {
    DumpLogIfFailed();
    ContentTest::TearDown();
  }

  size_t Logged(const std::string& fragment) const {
    size_t n = 0;
    for (const auto& e : log.Entries()) n += e.text.find(fragment) != std::string::npos;
    return n;
  }
  // `seconds` of wall-clock time in quarter-second steps, each a frame of half a minute of game time; an
  // attempt in flight (`attempts` ahead of the questions) is let finish first, within real seconds.
  void RunWall(double seconds, const std::string& attemptLine) {
    for (int quarter = 0; quarter < seconds * 4; ++quarter) {
      ASSERT_TRUE(StepUntil([&] { return Logged(attemptLine) == asked.size(); }, 10))
          << "an attempt did not end at " << wall << " s";
      wall += 0.25;
      driver.StepDelta(30.0f);
    }
  }

  double wall = 0;
  bool answering = false;
  std::vector<Ask> asked;
  std::string lastTips;
};

TEST_F(RetryTest, AStepThatKeepsFailingIsAskedAFewTimesAMinuteOnTheWallClock) {
  const std::string settingsPath = "/NetAssets/Settings/" + engine::app::Version() + "/GameSetting.cch_0.json";
  const struct {
    const char* step;
    bool noHost;  // else the host answers every request with an error
  } cases[] = {{"settings", true}, {"settings", false}, {"config", true}, {"config", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} step, {}", c.step, c.noHost ? "no host" : "failing host"));
    const bool settings = std::string(c.step) == "settings";
    auto game = GameSetting::gi();
    game->CDN_ADDRESS = c.noHost ? "http://" : host->Url();
    manager->Init();
    const std::string path = settings ? settingsPath : "/NetAssets/AndroidConfig.json";
    host->SetFault(path, tools::ContentHost::Fault::ServerError);
    host->ClearLog();
    asked.clear();
    log.Clear();
    wall = 0;
    ResourceManager::Hooks().unattended = true;
    bool done = false;
    if (settings)
      manager->LoadGameSetting(CallBack<>([&] { done = true; }));
    else
      manager->LoadCDNConfig({}, ResourceManager::HotCompletedHandler(
                                     [&](std::shared_ptr<std::vector<ResPair>>, int) { done = true; }));
    const std::string attemptLine = settings ? "game setting url: " : "cdn config: ";
    RunWall(90, attemptLine);
    ASSERT_FALSE(HasFatalFailure());

    // Asked at 0, 1, 3, 7, 15, 31 and 61 s: a few times a minute, not once a frame.
    ASSERT_EQ(asked.size(), 7u);
    EXPECT_EQ(lastTips, settings ? "网络异常,是否重试" : "网络配置异常");
    for (size_t i = 1; i < asked.size(); ++i) {
      EXPECT_DOUBLE_EQ(asked[i].wall - asked[i - 1].wall, ResourceManager::RetryDelay(static_cast<int>(i))) << i;
      EXPECT_GT(asked[i].frame, asked[i - 1].frame);
    }
    if (!c.noHost) {
      size_t requests = 0;
      for (const auto& r : host->Log()) requests += r.path == path;
      EXPECT_EQ(requests, 7u);
    }
    EXPECT_FALSE(done);

    // Once the host answers, the step goes through on its next retry and its count starts again.
    if (c.noHost) game->CDN_ADDRESS = host->Url();
    manager->Init();
    host->SetFault(path, tools::ContentHost::Fault::None);
    WriteFile(hostRoot + path, settings ? R"({"setting": {"android": {"state": 0}}})" : R"({"state": 0})");
    wall += 30;
    ASSERT_TRUE(StepUntil([&] { return done; }));
    EXPECT_EQ(settings ? manager->settingsFailures : manager->configFailures, 0);
  }
}

TEST_F(RetryTest, AnAnsweredRetryStartsOnTheNextFrameWithoutAWait) {
  GameSetting::gi()->CDN_ADDRESS = "http://";
  manager->LoadGameSetting({});
  ASSERT_EQ(asked.size(), 1u) << "the failing call itself does not retry";
  driver.Step(5);
  ASSERT_GE(asked.size(), 5u);
  for (size_t i = 1; i < asked.size(); ++i) {
    EXPECT_EQ(asked[i].wall, 0.0);
    EXPECT_GT(asked[i].frame, asked[i - 1].frame) << "one retry per frame";
  }
}

TEST(RetryDelay, DoublesFromOneSecondUpToHalfAMinute) {
  const double expected[] = {1, 2, 4, 8, 16, 30, 30};
  for (int failures = 1; failures <= 7; ++failures)
    EXPECT_EQ(ResourceManager::RetryDelay(failures), expected[failures - 1]) << failures;
  EXPECT_EQ(ResourceManager::RetryDelay(1000), 30);
}

}  // namespace
}  // namespace varel::game
