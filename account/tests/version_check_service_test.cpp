/*
 * Checks how the client reacts to the version the server reports: silence, an update tip, or an
 * enforced update that opens the download and quits. The first fixture passes version strings
 * straight to OnVersion and records the tips, whose confirm callbacks the tests then fire. The
 * second runs the check over the test network, from the home screen event through the request to
 * the answer.
 */
#include "account/version_check_service.h"

#include <nlohmann/json.hpp>

#include "account/account_joins.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "core/utils/helpers.h"
#include "engine/platform/app.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class VersionCheckTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    host = engine::host::InstallTestHost();
    TextDB::Create();
    TextDB::gi()->Init(nlohmann::json{
        {"Text", {{{"Id", 2586}, {"Text", "Update found"}}, {{"Id", 2587}, {"Text", "New app needed"}}}}});
    joins.Replace(AccountJoins::Get().smallTip,
                  [this](const std::string& text, CallBack<> confirm, bool exclusive) {
                    // The queue's exclusive rule: one exclusive small tip waits at a time.
                    if (exclusive && exclusiveWaiting) return;
                    if (exclusive) exclusiveWaiting = true;
                    tips.push_back(text);
                    // Kept so that a test can play the player's confirmation later; showing the
                    // tip by itself runs nothing.
                    confirms.push_back(std::move(confirm));
                  });
    resources = ResourceManager::Create(true).get();
  }
  void TearDown() override {
    // Runs whatever is still queued while the fixture's host is in place, so it cannot spill into
    // the next test.
    Utils::FlushAndroidUiThread();
    GameTest::TearDown();
  }
  void AppVersion(const std::string& version) {
    engine::AppSettings s = engine::app::Settings();
    s.version = version;
    engine::app::Configure(s);
  }

  std::shared_ptr<engine::TestHost> host;
  // Not owned here; the pointer is taken from the handle that Create returns.
  ResourceManager* resources = nullptr;
  std::vector<std::string> tips;
  std::vector<CallBack<>> confirms;
  bool exclusiveWaiting = false;
};

TEST_F(VersionCheckTest, TheServerVersionDecidesWhatThePlayerIsTold) {
  struct Case {
    std::string app, local, server, tip;
  };
  // Versions are compared part by part with the app's own version, or with the hot-update content
  // where that is set. 1.2.3 against 1.2.4 brings the update tip and 1.9.9 against 2.0.0 the new
  // app tip, but an app at 2.0.0 with content at 1.9.9 needs only the content update.
  const std::vector<Case> cases = {
      {"1.2.3", "", " 1.2.3 |build 77", ""},          // same, after the "|" and the blanks go
      {"1.2.3", "", "1.2.4", "Update found"},          // need
      {"1.2.9", "", "1.3.0", "Update found"},          // selective, same reaction
      {"1.2.3", "", "1.2.2", ""},                      // undo
      {"1.2.3", "", "1.1.9", "Update found"},          // the middle part is not compared downwards
      {"1.9.9", "", "2.0.0", "New app needed"},        // enforce: the app itself is older
      {"2.0.0", "1.9.9", "2.0.0", "Update found"},     // only the hot-update content is older
      {"1.2.3", "", "1.2", ""},                        // not a match
      {"1.2.3", "", "1.x.4", ""},                      // not whole numbers: abandoned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    AppVersion(c.app);
    // The service and the resource manager live through all the cases, so the content version of
    // one case must be dropped before the next.
    resources->localHotUpdateConfig.reset();
    if (!c.local.empty()) {
      HotUpdateConfig config;
      config.version = c.local;
      resources->localHotUpdateConfig = config;
    }
    tips.clear();
    // Without this the first case that shows an exclusive tip would swallow those of all later
    // cases.
    exclusiveWaiting = false;
    VersionCheckService::gi()->OnVersion(c.server);
    EXPECT_EQ(tips, c.tip.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.tip});
  }
}

TEST_F(VersionCheckTest, AnEnforcedUpdateOpensTheDownloadOnceAndQuits) {
  AppVersion("1.9.9");
  resources->downLoadUrl = "https://example.com/varel.apk";
  VersionCheckService::gi()->OnVersion("2.0.0");
  VersionCheckService::gi()->OnVersion("2.0.0");
  ASSERT_EQ(tips.size(), 1u) << "one exclusive tip while it waits";
  confirms[0]();
  // The confirmation's work is queued for the UI thread, so the host calls can be checked only
  // after this flush.
  Utils::FlushAndroidUiThread();
  EXPECT_EQ(host->CallsNamed("OpenUrl").size(), 1u);
  EXPECT_EQ(host->CallsNamed("OpenUrl")[0].args[0], "https://example.com/varel.apk");
  EXPECT_EQ(host->CallCount("Quit"), 1u);

  // A download address that is no web or store link is not opened; the app still quits.
  host->ClearCalls();
  resources->downLoadUrl = "file:///data/local/evil.sh";
  // The replaced tip hook never lowers this flag itself, so confirming the first tip does not make
  // room for the second.
  exclusiveWaiting = false;
  VersionCheckService::gi()->OnVersion("2.0.0");
  confirms.back()();
  Utils::FlushAndroidUiThread();
  EXPECT_EQ(host->CallCount("OpenUrl"), 0u);
  EXPECT_EQ(host->CallCount("Quit"), 1u);
}

TEST_F(VersionCheckTest, EachLoginFollowsTheHomeScreenOnceAndTheEditorsNever) {
  auto service = VersionCheckService::gi();
  EXPECT_TRUE(service->IsOpen());
  // Counted relative to a starting value, since listeners may already be registered. Two
  // InitializeData calls must add just one, or a single showing of home would run the check twice.
  const size_t before = Messenger::ListenerCount(VersionCheckService::kShowMainView);
  service->InitializeData();
  service->InitializeData();
  EXPECT_EQ(Messenger::ListenerCount(VersionCheckService::kShowMainView), before + 1);
  // Without a network client the check itself sends nothing and shows nothing.
  Messenger::DispatchEvent(VersionCheckService::kShowMainView);
  EXPECT_TRUE(tips.empty());

  // Clearing makes the next gi() build a new service, which has not subscribed yet; only then does
  // an unchanged count show that the editor platform is left out.
  VersionCheckService::Clear();
  engine::AppSettings s = engine::app::Settings();
  s.platform = "WindowsEditor";
  engine::app::Configure(s);
  const size_t editor = Messenger::ListenerCount(VersionCheckService::kShowMainView);
  VersionCheckService::gi()->InitializeData();
  EXPECT_EQ(Messenger::ListenerCount(VersionCheckService::kShowMainView), editor);
}

// Home shown again while its check is out: the check is asked once, and its answer told once.
class VersionCheckAskTest : public varel::testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    host = engine::host::InstallTestHost();
    TextDB::Create();
    TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 2586}, {"Text", "Update found"}}}}});
    // The exclusive rule is left out here, so an answer told twice would appear as two tips and
    // not be hidden by the queue.
    joins.Replace(AccountJoins::Get().smallTip,
                  [this](const std::string& text, CallBack<>, bool) { tips.push_back(text); });
    ResourceManager::Create(true);
    engine::AppSettings s = engine::app::Settings();
    s.version = "1.2.3";
    engine::app::Configure(s);
    VersionCheckService::gi()->InitializeData();
  }
  void TearDown() override {
    VersionCheckService::Clear();
    NetTest::TearDown();
  }
  int Checks() const {
    int n = 0;
    // The comparison adds 1 for a version request and 0 for any other packet.
    for (const auto& p : net->sentPackets) n += p.proto == LOGIC_MSG_C2L_VERSION_INIT;
    return n;
  }
  void Answer(const std::string& version) {
    l2c_version_init reply;
    reply.set_version(version);
    net->Receive(LOGIC_MSG_L2C_VERSION_INIT, reply.SerializeAsString());
    driver.Step();
  }

  std::shared_ptr<engine::TestHost> host;
  std::vector<std::string> tips;
};

TEST_F(VersionCheckAskTest, HomeShownAgainWhileTheCheckIsOutAsksOnceAndTellsOnce) {
  // The second event comes with no driver step or answer in between, so the first request is still
  // out when home is shown again.
  Messenger::DispatchEvent(VersionCheckService::kShowMainView);
  Messenger::DispatchEvent(VersionCheckService::kShowMainView);
  EXPECT_EQ(Checks(), 1) << "the second showing while the first's check is out";
  Answer("1.2.4");
  EXPECT_EQ(tips, std::vector<std::string>{"Update found"});

  // Answered, home's next showing asks again.
  Messenger::DispatchEvent(VersionCheckService::kShowMainView);
  EXPECT_EQ(Checks(), 2);
  // The server now reports the app's own version, 1.2.3, so the answer adds no tip and the count
  // stays at 1.
  Answer("1.2.3");
  EXPECT_EQ(tips.size(), 1u);
}

}  // namespace
}  // namespace varel::game
