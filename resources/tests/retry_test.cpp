// The retries of a step that keeps failing (the game settings, the hot-update configuration, the update list):
// each starts on a later frame, never inside the failing call, and with no player to answer they wait on the
// wall clock, 1 s doubling up to 30 s, however fast the game clock runs.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/loop/time.h"
#include "engine/loop/wall_clock.h"
#include "engine/net/http.h"
#include "resources/resources_joins.h"
#include "resources/tests/busy_peer.h"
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
    engine::WallClockSource() = [this] { return wall; };
    // Answered at once, as a headless run does.
    joins.Replace(ResourcesJoins::Get().confirm, [this](const std::string& tips, CallBack<> ok, CallBack<>) {
      EXPECT_FALSE(answering) << "asked again inside the answer to the last question";
      asked.push_back({wall, engine::Time::frameCount()});
      lastTips = tips;
      answering = true;
      if (ok) ok();
      answering = false;
    });
  }
  void TearDown() override {
    DumpLogIfFailed();
    engine::WallClockSource() = nullptr;
    ResourceManager::unattended = nullptr;
    ContentTest::TearDown();
  }

  size_t Logged(const std::string& fragment) const {
    size_t n = 0;
    for (const auto& e : log.Entries()) n += e.text.find(fragment) != std::string::npos;
    return n;
  }
  size_t Requests(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : host->Log()) n += r.path == path;
    return n;
  }
  // `seconds` of wall-clock time in quarter-second steps, each a frame of half a minute of game time; an
  // attempt in flight (`attempts` ahead of the questions) is let finish first, within real seconds.
  void RunWall(double seconds, const std::function<size_t()>& attempts) {
    for (int quarter = 0; quarter < seconds * 4; ++quarter) {
      ASSERT_TRUE(StepUntil([&] { return attempts() == asked.size(); }))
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
  enum class Step { Settings, Config, UpdateList };
  const struct {
    Step step;
    bool noHost;  // else the host answers the step's file with an error
  } cases[] = {{Step::Settings, true}, {Step::Settings, false}, {Step::Config, true}, {Step::Config, false},
               {Step::UpdateList, false}};
  for (const auto& c : cases) {
    const char* names[] = {"settings", "configuration", "update list"};
    SCOPED_TRACE(fmt::format("{}, {}", names[static_cast<int>(c.step)], c.noHost ? "no host" : "failing host"));
    auto game = GameSetting::gi();
    game->CDN_ADDRESS = c.noHost ? "http://" : host->Url();
    manager->Init();
    std::string path, answer, tips = "网络异常,是否重试";
    switch (c.step) {
      case Step::Settings:
        path = "/NetAssets/Settings/" + engine::app::Version() + "/GameSetting.cch_0.json";
        answer = R"({"setting": {"android": {"state": 0}}})";
        break;
      case Step::Config:
        path = "/NetAssets/AndroidConfig.json";
        answer = R"({"state": 0})";
        tips = "网络配置异常";
        break;
      case Step::UpdateList:
        WriteFile(hostRoot + "/NetAssets/AndroidConfig.json",
                  R"({"state": 1, "version": "1.0.1", "packages": [{"path": ["ResUpdate.v1.0.1.json"]}]})");
        path = "/NetAssets/Packages/Android/ResUpdate.v1.0.1.json";
        answer = "{}";
        break;
    }
    host->SetFault(path, tools::ContentHost::Fault::ServerError);
    host->ClearLog();
    asked.clear();
    log.Clear();
    wall = 0;
    ResourceManager::unattended = [](const std::string&) {};
    bool done = false;
    if (c.step == Step::Settings)
      manager->LoadGameSetting(CallBack<>([&] { done = true; }));
    else
      manager->LoadCDNConfig({}, ResourceManager::HotCompletedHandler(
                                     [&](std::shared_ptr<std::vector<ResPair>>, int) { done = true; }));
    // The first failure, before the wall clock moves (the update list comes after the configuration).
    ASSERT_TRUE(StepUntil([&] { return !asked.empty(); }));
    // Attempts made so far, logged as each starts; an update list in transfer counts as one ahead.
    const std::string attemptLine = c.step == Step::Settings ? "game setting url: " : "cdn config: ";
    RunWall(90, [&]() -> size_t {
      if (c.step != Step::UpdateList) return Logged(attemptLine);
      const std::string url = host->Url(path);
      return manager->httpLoad->IsLoading(url) ? asked.size() + 1 : Logged("网络异常，加载失败: " + url);
    });
    ASSERT_FALSE(HasFatalFailure());

    // Asked at 0, 1, 3, 7, 15, 31 and 61 s: a few times a minute, not once a frame.
    ASSERT_EQ(asked.size(), 7u);
    EXPECT_EQ(lastTips, tips);
    for (size_t i = 1; i < asked.size(); ++i) {
      EXPECT_DOUBLE_EQ(asked[i].wall - asked[i - 1].wall, ResourceManager::RetryDelay(static_cast<int>(i))) << i;
      EXPECT_GT(asked[i].frame, asked[i - 1].frame);
    }
    if (!c.noHost) {
      EXPECT_EQ(Requests(path), 7u);
    }
    EXPECT_FALSE(done);

    // Once the host answers, the step goes through on its next retry and its count starts again.
    if (c.noHost) game->CDN_ADDRESS = host->Url();
    manager->Init();
    host->SetFault(path, tools::ContentHost::Fault::None);
    WriteFile(hostRoot + path, answer);
    wall += 30;
    ASSERT_TRUE(StepUntil([&] { return done; }));
    EXPECT_EQ(manager->settingsFailures + manager->configFailures + manager->listFailures, 0);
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

// A busy host (503, Retry-After) is a failure the settings fetch retries, never a missing settings file; with
// no player to answer, the retry waits what the host asked when that is longer than the backoff.
TEST_F(RetryTest, ABusyHostIsRetriedAfterTheWaitItAsksFor) {
  const std::string path = "/NetAssets/Settings/" + engine::app::Version() + "/GameSetting.cch_0.json";
  varel::testing::BusyPeer busy({{path, R"({"setting": {"android": {"state": 0}}})"}}, 2, "5");
  GameSetting::gi()->CDN_ADDRESS = busy.Url();
  manager->Init();
  ResourceManager::unattended = [](const std::string&) {};
  std::optional<double> doneAt;
  manager->LoadGameSetting(CallBack<>([&] { doneAt = wall; }));
  ASSERT_TRUE(StepUntil([&] { return !asked.empty(); }));
  RunWall(15, [&]() -> size_t { return doneAt ? asked.size() : Logged("game setting url: "); });
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(doneAt.has_value());
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_DOUBLE_EQ(asked[1].wall - asked[0].wall, 5) << "the host's wait, not the backoff's 1 s";
  EXPECT_DOUBLE_EQ(*doneAt - asked[1].wall, 5) << "the host's wait, not the backoff's 2 s";
  EXPECT_EQ(busy.Asked(path), 3);
  EXPECT_EQ(manager->settingsFailures, 0);
  EXPECT_TRUE(log.Contains("load game setting success."));
}

// Retry-After as a whole number of seconds on a busy answer, within the backoff's bound; anything else is
// left to the backoff.
TEST(RetryAfter, ABusyHostsWaitWithinTheBackoffsBound) {
  const struct {
    int status;
    const char* header;
    double wait;
  } cases[] = {{503, "5", 5},   {429, " 3 ", 3}, {503, "120", 30}, {503, "99999999", 30},
               {503, "", 0},    {503, "-1", 0},  {503, "1.5", 0}, {503, "Wed, 21 Oct 2026 07:28:00 GMT", 0},
               {500, "5", 0},   {404, "5", 0}};
  for (const auto& c : cases) {
    engine::http::Response response;
    response.status = c.status;
    response.error = "HTTP status " + std::to_string(c.status);
    if (*c.header) response.headers = {{"retry-after", c.header}};
    EXPECT_EQ(ResourceManager::RetryAfterOf(response), c.wait) << c.status << " '" << c.header << "'";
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
