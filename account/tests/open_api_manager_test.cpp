/*
 * These tests drive OpenApiManager against a local content host and check what it sends, how it
 * reads the answers and what it leaves in the log. The fixture writes an answer file, a test calls
 * the manager, and the engine driver is stepped until host log and client log show the request
 * finished. The test then inspects the query as sent, the tips, the callback results or the stored
 * preferences. Host and log entries add up over a test, so waits are given running totals. Signing
 * and escaping are checked separately on fixed inputs.
 */
#include "account/open_api_manager.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "config/text_db.h"
#include "engine/base/random.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "frame/frame_joins.h"
#include "net/auth_processor.h"
#include "net/net_joins.h"
#include "resources/game_setting.h"
#include "resources/resources_joins.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "tools/content_host.h"
#include "tools/waits.h"

namespace varel::game {
namespace {

namespace fs = std::filesystem;

// The web API is a stand-in content host serving one answer file at /openapi.php.
class OpenApiTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    root = DataPath() + "/api";
    fs::create_directories(root);
    host = std::make_unique<tools::ContentHost>(root);
    host->Start();
    TextDB::Create();
    TextDB::gi()->Init(nlohmann::json{{"Text",
                                       {{{"Id", 2359}, {"Text", "Failed:"}},
                                        {{"Id", 2434}, {"Text", "Redeemed"}},
                                        {{"Id", 2436}, {"Text", "Used"}},
                                        {{"Id", 2437}, {"Text", "Expired"}}}}});
    sdk = SDKManager::Create(true);
    sdk->SDKParams.SDKType = SDKType::VarelOversea;
    sdk->SDKParams.CchId = 213;
    sdk->SDKParams.AppId = 101356;
    api = OpenApiManager::Create(true);
    api->Init();
    // Must follow Init, which fills apiIP and privateKey from the game settings and would
    // overwrite these values. The port is read from the host, which was started above.
    api->apiIP = "127.0.0.1:" + std::to_string(host->port());
    api->privateKey = "0123456789abcdef0123456789abcdef";
  }
  void TearDown() override {
    host->Stop();
    GameTest::TearDown();
  }
  // Opening the stream replaces the previous answer, and the temporary closes at the end of the
  // statement, so the whole body is on disk before the next request is made.
  void Answer(const std::string& body) { std::ofstream(root + "/openapi.php") << body; }
  // Tests the condition before stepping, so one that already holds costs no frame. The short sleep
  // leaves real time for the transfer, which frames alone would not; past the kMustCome limit it
  // gives false.
  bool StepUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + varel::testing::kMustCome;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      driver.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // The query of the last request, as sent.
  std::string LastQuery() const {
    auto logged = host->Log();
    if (logged.empty()) return "";
    const std::string& target = logged.back().target;
    // Without a '?' find gives npos, and npos + 1 wraps to 0, so the whole target is returned.
    return target.substr(target.find('?') + 1);
  }
  // Runs requests until the host has answered `count` of them and their routines are over.
  // Until the host has seen `count` requests and the client has finished with as many answers: each ends
  // in an "over:" line, or in an info line naming the failed transfer.
  void Settle(size_t count) {
    // The count is the total since the test began, not the number of new requests. A failed ASSERT
    // here leaves only Settle; the calling test runs on.
    ASSERT_TRUE(StepUntil([&] { return host->Log().size() >= count && Finished() >= count; }));
  }
  size_t Finished() const {
    size_t n = 0;
    for (const auto& entry : log.Entries())
      if (entry.text.find(" over: ") != std::string::npos ||
          (entry.level == engine::LogLevel::Info && entry.text.rfind("OpenApiManager: ", 0) == 0))
        ++n;
    return n;
  }

  std::string root;
  std::unique_ptr<tools::ContentHost> host;
  engine::Ref<SDKManager> sdk;
  engine::Ref<OpenApiManager> api;
  std::vector<std::string> tips;
  varel::testing::ReplaceJoin<decltype(FrameJoins::characterLevel)> level{
      FrameJoins::Get().characterLevel, [](int) { return std::optional<int>(17); }};
  // Tips given as text and tips given by id land in one list, so a test sees them in the order
  // shown. Both lambdas write to tips, which is declared earlier and so outlives these members.
  varel::testing::ReplaceJoin<decltype(NetJoins::showTip)> tipByText{
      NetJoins::Get().showTip, [this](const std::string& text) { tips.push_back(text); }};
  // Turns the id into its text through the table loaded in SetUp, so 2434 is recorded as
  // "Redeemed". An id that a test newly provokes needs its row there.
  varel::testing::ReplaceJoin<decltype(ResourcesJoins::tip)> tipById{
      ResourcesJoins::Get().tip, [this](int id) { tips.push_back(TextDB::gi()->GetDataById(id)->Text); }};
};

TEST(OpenApiSign, SignatureAndEscapingOfFixedInputs) {
  // MD5 of "100001" + secret + code + "42", and of "101002" + secret + "7" (no code).
  EXPECT_EQ(OpenApiManager::Sign(100001, "0123456789abcdef0123456789abcdef", "GIFT 1", 42),
            "c381cb88c6f8d4a686afb6c9c61d682d");
  EXPECT_EQ(OpenApiManager::Sign(101002, "0123456789abcdef0123456789abcdef", "", 7),
            "cbf93a819efcd4e1e03189a72095b0d5");
  // Form encoding: a space is "+", not "%20"; a "+" of its own is escaped.
  EXPECT_EQ(OpenApiManager::EscapeURL("Pixel 7 Pro"), "Pixel+7+Pro");
  // Non-ASCII text is escaped byte by byte in UTF-8, here three bytes for one character. The set
  // left alone is that of form encoding: '*' stays and '~' becomes %7E.
  EXPECT_EQ(OpenApiManager::EscapeURL("a+b&c=d/中-._*~"), "a%2Bb%26c%3Dd%2F%E4%B8%AD-._*%7E");
}

TEST_F(OpenApiTest, HostsAndSecretComeFromTheSettingsAndNoneKeepsTheVarelOverseaHost) {
  auto settings = GameSetting::gi();
  ASSERT_NE(settings, nullptr);
  // Checks the loaded settings, so it has to come before the loop overwrites the key.
  EXPECT_EQ(settings->openApiKey.size(), 32u);
  for (auto [type, expected] : {std::pair{SDKType::None, &GameSetting::openApiHostVarelOversea},
                                {SDKType::Native, &GameSetting::openApiHostNative},
                                {SDKType::NativeOstrin, &GameSetting::openApiHostNative},
                                {SDKType::Oversea, &GameSetting::openApiHostOversea},
                                {SDKType::VarelOversea, &GameSetting::openApiHostVarelOversea}}) {
    // Each host differs, so picking the wrong field cannot pass by chance.
    settings->openApiHostNative = "native.example:1";
    settings->openApiHostOversea = "oversea.example:2";
    settings->openApiHostVarelOversea = "10.0.0.3";
    settings->openApiKey = "k";
    // The old instance has to go before Create, and the SDK type has to be set before Init, which
    // chooses the host by it. Storing the new one in api lets the next pass destroy it.
    engine::Object::DestroyImmediate(api->gameObject());
    OpenApiManager::Clear();
    sdk->SDKParams.SDKType = type;
    auto fresh = OpenApiManager::Create(true);
    fresh->Init();
    EXPECT_EQ(fresh->apiIP, (*settings).*expected) << static_cast<int>(type);
    EXPECT_EQ(fresh->privateKey, "k");
    api = fresh;
  }
}

TEST_F(OpenApiTest, GiftCodeRequestIsSignedOverTheCodeAndItsOutcomesShowTheirTexts) {
  AuthProcessor::ID = 4242;
  AuthProcessor::Account = "dev player";
  engine::SharedRandom().InitState(5);
  // A second generator with the same seed foretells the number the request will draw. This holds
  // only while the request makes the first draw from the shared generator after seeding, and with
  // the same range.
  engine::Random probe(5);
  const int random = probe.Range(0, 2147483647);

  std::vector<std::string> outcomes;
  auto record = [&](bool ok) { outcomes.push_back(ok ? "true" : "false"); };
  Answer(R"({"ret":"0"})");
  api->GotGift("AB CD+1", record);
  Settle(1);
  // The signature covers the code as typed, "AB CD+1", while the query carries it escaped as
  // "AB+CD%2B1". The same random number goes into both the signature and randnum.
  EXPECT_EQ(LastQuery(), "key=" + OpenApiManager::Sign(100001, api->privateKey, "AB CD+1", random) +
                             "&mod=gift&op=checkcdkey&cmd=100001&randnum=" + std::to_string(random) +
                             "&card=AB+CD%2B1&userid=4242&zoneid=1&openid=dev+player&level=17&terrace=1356213");
  EXPECT_EQ(host->Log().back().path, "/openapi.php");
  EXPECT_FALSE(log.Contains(OpenApiManager::Sign(100001, api->privateKey, "AB CD+1", random)))
      << "the signature is not logged";
  EXPECT_TRUE(log.Contains("key=***&mod=gift"));

  // "ret" may be a string or a number: "99" and 20031 both end up behind the "Failed:" text.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"ret":"20030"})", "Used"},       {R"({"ret":"20047"})", "Expired"},
      {R"({"ret":"99"})", "Failed:99"},     {R"({"ret":20031})", "Failed:20031"},
      {R"({"other":1})", ""},               {R"([1,2])", ""},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    Answer(cases[i].first);
    api->GotGift("X", record);
    // One request came before the loop, so case 0 waits for a total of 2 and case 5 for 7.
    Settle(i + 2);
  }
  EXPECT_EQ(tips, (std::vector<std::string>{"Redeemed", "Used", "Expired", "Failed:99", "Failed:20031"}));
  // 20030 leaves the callback out; no "ret" says false without a tip; a non-object answer says nothing.
  EXPECT_EQ(outcomes, (std::vector<std::string>{"true", "false", "false", "false", "false"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "领取失败"));

  // Without a callback, and on an HTTP error: no tip, nothing called.
  tips.clear();
  Answer(R"({"ret":"0"})");
  api->GotGift("Y", nullptr);
  Settle(cases.size() + 2);
  EXPECT_EQ(tips, (std::vector<std::string>{"Redeemed"}));
  host->SetFault("/openapi.php", tools::ContentHost::Fault::ServerError);
  api->GotGift("Z", record);
  Settle(cases.size() + 3);
  // The one tip is still that of "Y", and the five outcomes are those from before it.
  EXPECT_EQ(tips.size(), 1u);
  EXPECT_EQ(outcomes.size(), 5u);
}

// The line of a failed transfer names its address as the request line does: the signature masked.
TEST_F(OpenApiTest, AFailedRequestsLineShowsNoSignature) {
  engine::SharedRandom().InitState(9);
  engine::Random probe(9);
  const std::string signature = OpenApiManager::Sign(100001, api->privateKey, "Q", probe.Range(0, 2147483647));
  api->apiIP = "127.0.0.1:1";  // nothing listens there
  api->GotGift("Q", nullptr);
  // Settle would not do here: it also waits for the host's log, and this request never reaches the
  // host.
  ASSERT_TRUE(StepUntil([&] { return Finished() >= 1; }));
  EXPECT_FALSE(log.Contains(signature));
  size_t masked = 0;
  for (const auto& entry : log.Entries())
    if (entry.text.find("key=***&mod=gift") != std::string::npos) ++masked;
  EXPECT_EQ(masked, 2u) << "the request line and the failure line";
}

TEST_F(OpenApiTest, ADeviceStepIsReportedUntilAnAnswerSaysDoneThenNeverAgain) {
  engine::DeviceFacts facts = engine::device::Facts();
  facts.model = "Pixel 7";
  engine::device::SetFacts(facts);
  // The preference key is made of platform, device and step, so each step of a device is
  // remembered separately.
  const std::string record = "213_dev-1_10002";

  Answer(R"({"ret":"1"})");
  api->UploadDeviceInfo(10002, "dev-1", "213");
  api->UploadDeviceInfo(10002, "dev-1", "213");  // before any answer: sent twice
  Settle(2);
  EXPECT_EQ(engine::Prefs::GetInt(record, 0), 0);
  const std::string query = LastQuery();
  EXPECT_NE(query.find("&mod=mobilesync&op=loginRecord&cmd=105005&"), std::string::npos) << query;
  EXPECT_NE(query.find("&step=10002&pf=213&device=dev-1&time="), std::string::npos) << query;
  EXPECT_NE(query.find("&devicemodel=Pixel+7"), std::string::npos) << query;

  Answer(R"({"ret":"0"})");
  api->UploadDeviceInfo(10002, "dev-1", "213");
  Settle(3);
  EXPECT_EQ(engine::Prefs::GetInt(record, 0), 1);
  api->UploadDeviceInfo(10002, "dev-1", "213");
  // Nothing is expected to arrive, so there is no condition to wait for; a few frames give an
  // unwanted request the chance to start.
  for (int i = 0; i < 5; ++i) driver.Step();
  EXPECT_EQ(host->Log().size(), 3u);

  // Through the SDK bridge: another step goes out once its configuration answer names the device.
  auto testHost = engine::host::InstallTestHost();
  sdk->Init();
  // Queued ahead of the upload that needs it. The answer file still says "0", so this step is
  // recorded as done too.
  testHost->QueueSdkAnswer(201, R"({"msgID":201,"state":1,"deviceID":"dev-1"})");
  sdk->UploadDeviceInfo(DeviceUpload::ClickEnterServer);
  Settle(4);
  EXPECT_NE(LastQuery().find("&step=10003&pf=213&device=dev-1&"), std::string::npos);
  EXPECT_EQ(engine::Prefs::GetInt("213_dev-1_10003", 0), 1);
}

TEST_F(OpenApiTest, AnnouncementRunsItsCallbackOnlyOnSuccess) {
  std::vector<std::string> got;
  // The bar keeps the two parts apart, so a missing content shows as "Only a title|".
  auto onBack = [&](const std::string& title, const std::string& content) { got.push_back(title + "|" + content); };
  Answer(R"({"ret":"0","data":{"title":"Maintenance","content":"Back at 10:00"}})");
  api->GetAnnouncement(onBack);
  Settle(1);
  EXPECT_NE(LastQuery().find("&cmd=101002&"), std::string::npos);
  EXPECT_NE(LastQuery().find("&pf=213&zoneid=1"), std::string::npos);
  Answer(R"({"ret":"0","data":{"title":"Only a title"}})");
  api->GetAnnouncement(onBack);
  Settle(2);
  // Both fields are present here, so only the "ret" of 5 can keep the callback from running.
  Answer(R"({"ret":"5","data":{"title":"x","content":"y"}})");
  api->GetAnnouncement(onBack);
  Settle(3);
  EXPECT_EQ(got, (std::vector<std::string>{"Maintenance|Back at 10:00", "Only a title|"}));
}

}  // namespace
}  // namespace varel::game
