/*
 * Drives the SDK bridge against a recording host: requests leave as a code with a parameter text,
 * and answers return as JSON messages a frame later. Start sets the platform and SDK type,
 * initialises the manager and clears the calls made so far, so Sent shows what the test itself
 * caused. An answer is matched to its callback by msgID, so a test that watches a callback makes
 * the request first and then uses Deliver. The last test removes the recording host and lets the
 * desktop host answer instead.
 */
#include "account/sdk_manager.h"

#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "account/account_joins.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/platform/desktop_sdk.h"
#include "engine/platform/prefs.h"
#include "engine/scene/scene_registry.h"
#include "frame/frame_joins.h"
#include "net/auth_processor.h"
#include "net/net_joins.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

// The state is passed apart from the answer's fields, so a state the answer did not carry can
// still be seen here, as -1.
struct Answered {
  int state;
  SDKAnswer answer;
};

// The host is installed in SetUp but the manager only in Start, so a test can queue answers or
// store credentials that the manager meets while starting.
class SdkTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    host = engine::host::InstallTestHost();
    // The player's level unknown, as before the roster has it; a test that needs one replaces it.
    joins.Replace(FrameJoins::Get().characterLevel, nullptr);
  }

  // The order matters: platform, SDK type and the step recorder must be in place before Init,
  // which already acts on them. Clearing the calls afterwards drops the start-up requests but not
  // the queued answers, which still arrive with the next step.
  void Start(SDKType type, const std::string& platform = "Android") {
    engine::AppSettings s = engine::app::Settings();
    s.platform = platform;
    engine::app::Configure(s);
    sdk = SDKManager::Create(true);
    sdk->SDKParams.SDKType = type;
    sdk->deviceStepUpload = [this](int step, const std::string& device, const std::string& channel) {
      // A step is kept as step/device/channel, for example 10001/dev-7/213, so one comparison
      // checks all three.
      steps.push_back(std::to_string(step) + "/" + device + "/" + channel);
    };
    sdk->Init();
    host->ClearCalls();
  }
  SDKCallBack Record() {
    return [this](int state, const SDKAnswer& answer) { answers.push_back({state, answer}); };
  }
  // The requests the host got, as "code param".
  std::vector<std::string> Sent() const {
    // The blank is added even when the parameter is empty, so a bare request reads as "100 " with
    // a trailing space.
    std::vector<std::string> out;
    for (auto& c : host->CallsNamed("SdkCall")) out.push_back(c.args[0] + " " + c.args[1]);
    return out;
  }
  // An answer as the host delivers it: a message to the object by name, in the next frame.
  void Deliver(const std::string& text) {
    // Posting alone runs nothing: the message waits for the next frame, which the step provides.
    host->PostMessage(engine::host::SdkAnswer(text));
    driver.Step();
  }

  std::shared_ptr<engine::TestHost> host;
  engine::Ref<SDKManager> sdk;
  std::vector<Answered> answers;
  std::vector<std::string> steps;
};

TEST_F(SdkTest, RequestsCarryTheirCodeAndParameterText) {
  Start(SDKType::Native);
  // The share type is read from the manager and not passed to Share; FaceBook goes out as
  // "type":5.
  sdk->shareType = ShareType::FaceBook;
  sdk->Share("/tmp/shot.png", "say \"hi\"", nullptr);
  sdk->ADEvent("k7tw3m");
  sdk->Purchase3rdEvent("4.99", "USD", "gem_1", "ord-9");
  sdk->RegisterAndroidNotification(0, "", "", 1700000000);
  sdk->VarelLogin(LoginType::Google, nullptr);
  sdk->ConsumeGoogleOrder("GPA.1234", nullptr);
  sdk->GameOnLine(true);
  // The payment text is passed on unchanged, unlike the calls above that build their JSON from
  // arguments.
  sdk->Pay(R"({"order":"x"})", nullptr);
  // The parameters are compared as text, so key order, escaped quotes and the unquoted timeStamp
  // all count. Single values go without JSON: Google as 4, true as 1.
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        R"(204 {"img":"/tmp/shot.png","text":"say \"hi\"","type":5})",
                        R"(602 {"evnetToken":"k7tw3m"})",
                        R"(603 {"price":"4.99","currency":"USD","productID":"gem_1","orderID":"ord-9"})",
                        R"(702 {"type":0,"title":"","text":"","timeStamp":1700000000})",
                        "101 4",
                        "401 GPA.1234",
                        "207 1",
                        R"(103 {"order":"x"})",
                    }));
}

TEST_F(SdkTest, OneCallbackPerCodeAndOnlyTheLoginEntryStays) {
  Start(SDKType::Native);
  std::vector<std::string> seen;
  sdk->Share("a", "", [&](int, const SDKAnswer&) { seen.push_back("first share"); });
  // Replaces the first callback, since a code has room for one. The first share's callback is
  // dropped without ever running.
  sdk->Share("b", "", [&](int, const SDKAnswer&) { seen.push_back("second share"); });
  Deliver(R"({"msgID":204,"state":1})");
  Deliver(R"({"msgID":204,"state":1})");  // the entry is empty now
  EXPECT_EQ(seen, (std::vector<std::string>{"second share"}));

  sdk->DovmarLogin(Record());
  Deliver(R"({"msgID":101,"state":1,"uid":"u-1","token":"t"})");
  // The code and the state may also arrive as text: "101" and "1" must work like the numbers.
  Deliver(R"({"msgID":"101","state":"1","uid":"u-2","token":"t"})");
  ASSERT_EQ(answers.size(), 2u) << "a second login answer runs the same callback again";
  EXPECT_EQ(answers[1].answer.at("uid"), "u-2");
  EXPECT_TRUE(sdk->DovmarLoginSuccess);
  EXPECT_EQ(sdk->openId, "u-2");

  // A failed login still reaches the callback, with its state, and sets nothing.
  sdk->openId.clear();
  // openId was emptied just before, so a uid taken over from the failed login, or left from the
  // earlier one, would show.
  Deliver(R"({"msgID":101,"state":0})");
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[2].state, 0);
  EXPECT_EQ(sdk->openId, "");
}

TEST_F(SdkTest, MalformedAnswersAreDroppedWhole) {
  Start(SDKType::Native);
  sdk->GetConfigInfo(Record());
  // In turn: no JSON, not an object, no msgID, a msgID that is no number, a fractional state, and
  // a nested and a null value. One bad value rejects the whole answer, even when its code and
  // state are good.
  for (const char* bad : {"not json", "[1,2]", R"({"state":1})", R"({"msgID":"x","state":1})",
                          R"({"msgID":201,"state":1.5})", R"({"msgID":201,"state":1,"deviceID":{"a":1}})",
                          R"({"msgID":201,"state":1,"deviceID":null})"})
    Deliver(bad);
  // Had a bad answer been accepted, it would also have used up the callback that the last answer
  // below needs.
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(sdk->SDKParams.DeviceID, "");
  // The entry is still there for a good answer; no "state" reads as -1.
  Deliver(R"({"msgID":201})");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].state, -1);
}

TEST_F(SdkTest, ConfigAnswerSetsTheIdsByBuildAndPlatform) {
  // The expected values sit beside each answer. An appId of 0, an empty imei or a false apple
  // means that the build leaves the setting alone or turns it off.
  struct Case {
    SDKType type;
    const char* platform;
    const char* answer;
    bool callbackRuns;
    int appId;
    std::string imei;
    bool apple;
  };
  // Native on Android reads the ids, as text or number, so "77" gives 77. Native on iOS ignores
  // the same appID and stays at 0. Overseas on Android allows the Apple login even with
  // IsHighLevel "0", while on iOS that value decides.
  const Case cases[] = {
      {SDKType::Native, "Android",
       R"({"msgID":201,"state":1,"deviceID":"d1","appID":"77","cchID":8,"mdID":"200000","sdkIMEI":"359881234567890"})",
       true, 77, "359881234567890", false},
      // A missing key stops the reaction: the device id set before it stays, the callback does not run.
      {SDKType::Native, "Android", R"({"msgID":201,"state":1,"deviceID":"d1","appID":"77","cchID":8})", false, 77,
       "", false},
      {SDKType::Native, "iOS", R"({"msgID":201,"state":1,"deviceID":"d1","appID":"77"})", true, 0, "", false},
      {SDKType::VarelOversea, "Android", R"({"msgID":201,"state":1,"deviceID":"d1","IsHighLevel":"0"})", true, 0,
       "", true},
      {SDKType::VarelOversea, "iOS", R"({"msgID":201,"state":1,"deviceID":"d1","IsHighLevel":"0"})", true, 0, "",
       false},
      {SDKType::VarelOversea, "iOS", R"({"msgID":201,"state":1,"deviceID":"d1","IsHighLevel":"1"})", true, 0, "",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Drops the manager of the previous case so that Start makes a new one; otherwise its ids
    // could pass for this answer's.
    SDKManager::Clear();
    answers.clear();
    Start(c.type, c.platform);
    // None of the answers has an ad id, so this value must be emptied, even in the case that stops
    // halfway.
    sdk->SDKParams.AdId = "ad";
    sdk->GetConfigInfo(Record());
    Deliver(c.answer);
    EXPECT_EQ(answers.size(), c.callbackRuns ? 1u : 0u);
    EXPECT_EQ(sdk->SDKParams.DeviceID, "d1");
    EXPECT_EQ(sdk->SDKParams.AdId, "");
    EXPECT_EQ(sdk->SDKParams.AppId, c.appId);
    EXPECT_EQ(sdk->SDKParams.Imei, c.imei);
    EXPECT_EQ(sdk->CanLoginWithApple, c.apple);
    // The object is destroyed at once, so that no earlier manager is left to receive the next
    // case's message.
    engine::Object::DestroyImmediate(sdk->gameObject());
  }
}

TEST_F(SdkTest, DeviceStepsGoToTheWebApiOnlyOnASuccessfulConfigAnswer) {
  // The domestic SDK on Android answers with its ids, which the bridge needs before the callback runs.
  const std::string config = R"({"msgID":201,"state":1,"deviceID":"dev-7","appID":1,"cchID":213,"mdID":3,"sdkIMEI":""})";
  // Queued before Start because the launch step asks for the config during Init. The answer
  // arrives with the step further down.
  host->QueueSdkAnswer(201, config);
  Start(SDKType::Native);
  sdk->SDKParams.CchId = 213;
  driver.Step();
  EXPECT_EQ(steps, (std::vector<std::string>{"10001/dev-7/213"})) << "the launch step at start";

  host->QueueSdkAnswer(201, R"({"msgID":201,"state":0,"deviceID":"dev-8"})");
  sdk->UploadDeviceInfo(DeviceUpload::StartLoading);
  // The request is answered with state 0, so no step is reported and dev-8 is not taken over.
  driver.Step();
  EXPECT_EQ(steps.size(), 1u);
  EXPECT_EQ(sdk->SDKParams.DeviceID, "dev-7") << "a refused config answer changes no setting";

  // Init: success reports its step; state 0 asks again, without the caller's callback.
  host->QueueSdkAnswer(201, config);
  sdk->InitSDK(Record());
  Deliver(R"({"msgID":100,"state":1})");
  // Two frames are needed: Deliver brings the init answer, which asks for the config again, and
  // this step brings the queued config answer that lets the step be reported.
  driver.Step();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps.back(), "100011/dev-7/213");
  ASSERT_EQ(answers.size(), 1u);
  host->ClearCalls();
  sdk->InitSDK(Record());
  Deliver(R"({"msgID":100,"state":0})");
  EXPECT_EQ(answers.size(), 1u);
  // One request is the caller's and one is the repeat. The callback count stays at 1 because the
  // refused answer does not reach the caller.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"100 ", "100 "}));
}

TEST_F(SdkTest, EveryStoreAnswerOfAPaymentReachesTheStoreReceiverAndOtherPaymentAnswersTheirCallback) {
  Start(SDKType::VarelOversea, "iOS");
  std::vector<std::string> store;
  // Returning true claims the answer, which keeps it from the payment's callback.
  joins.Replace(AccountJoins::Get().storeAnswers, [&](const SDKAnswer& a) {
    store.push_back(a.at("PayState"));
    return true;
  });
  sdk->Pay(R"({"PayType":"1"})", Record());
  // One store purchase answers three times: purchasing, the transaction, the receipt.
  Deliver(R"({"msgID":103,"state":1,"PayType":"1","PayState":"5"})");
  Deliver(R"({"msgID":103,"state":1,"PayType":"1","PayState":"0","transaction_id":"t1"})");
  Deliver(R"({"msgID":103,"state":1,"PayType":"1","PayState":"0","encodeStr":"r"})");
  EXPECT_EQ(store, (std::vector<std::string>{"5", "0", "0"}));
  EXPECT_TRUE(answers.empty()) << "the one-shot callback is not used up by them";
  // This answer has no PayState, so it is not offered to the receiver and goes to the callback
  // that has waited since Pay.
  Deliver(R"({"msgID":103,"state":2})");
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_EQ(store.size(), 3u);

  // A receiver that does not take it (no store asked), or none, leaves a store answer an answer like any other.
  joins.Replace(AccountJoins::Get().storeAnswers, [](const SDKAnswer&) { return false; });
  // The callback above is used up, so each further payment registers its own.
  sdk->Pay(R"({"PayType":"0"})", Record());
  Deliver(R"({"msgID":103,"state":1,"PayType":"0","PayState":"0"})");
  EXPECT_EQ(answers.size(), 2u);
  joins.Replace(AccountJoins::Get().storeAnswers, nullptr);
  sdk->Pay(R"({"PayType":"0"})", Record());
  Deliver(R"({"msgID":103,"state":1,"PayType":"0","PayState":"0"})");
  EXPECT_EQ(answers.size(), 3u);
}

TEST_F(SdkTest, WithoutAnSdkNothingIsSentAndTheDevelopmentIdsHold) {
  Start(SDKType::None);
  EXPECT_FALSE(sdk->HasProxy());
  // Comes to 135620000 before any id is set by the test.
  EXPECT_EQ(sdk->Pf(), 20000 + 1356 * 100000);
  // With no SDK to ask, the device id is the machine's own identifier and is there right after
  // Init.
  EXPECT_EQ(sdk->SDKParams.DeviceID, engine::device::UniqueIdentifier());
  sdk->DovmarLogin(Record());
  sdk->FBEvent("{}");
  sdk->UploadDeviceInfo(DeviceUpload::GameStart);
  EXPECT_TRUE(Sent().empty());
  sdk->SDKParams.MdId = 200000;
  sdk->SDKParams.CchId = 7;
  // With these two ids the channel is added to 1356 times 1000, not 100000, which gives 1356007.
  EXPECT_EQ(sdk->Pf(), 7 + 1356 * 1000);
}

TEST_F(SdkTest, AnswersAreLoggedWithoutTheirSecrets) {
  Start(SDKType::Native);
  // No login was requested, so no callback is waiting; an answer is logged whether or not anyone
  // takes it.
  Deliver(R"({"msgID":101,"state":1,"uid":"player-uid","token":"tok-SECRET"})");
  Deliver(R"({"msgID":103,"state":1,"receipt":"rcpt-SECRET","purchaseToken":"pt-SECRET"})");
  Deliver(R"({"msgID":201,"state":1,"deviceID":"d","appID":"1","cchID":"2","mdID":"3","sdkIMEI":"imei-SECRET"})");
  // Only the code and state are printed here. The uid and the token are merely counted, which
  // gives the 2.
  EXPECT_TRUE(log.Contains(R"(SDK OnResult: {"msgID":101,"state":1} (2 more keys withheld))"));
  // Harmless config ids do appear by name, while the IMEI from the same answer must not.
  EXPECT_TRUE(log.Contains(R"("appID":"1")"));
  for (const char* secret : {"tok-SECRET", "rcpt-SECRET", "pt-SECRET", "imei-SECRET", "player-uid"})
    EXPECT_FALSE(log.Contains(secret)) << secret;
}

TEST_F(SdkTest, CustomerServiceWaitsForTheDomesticLoginAndNamesThePlayer) {
  Start(SDKType::Native);
  std::vector<std::string> tips;
  varel::testing::ReplaceJoin tip{NetJoins::Get().showTip, [&](const std::string& t) { tips.push_back(t); }};
  // Before the login the call ends in a tip and sends nothing.
  sdk->CustomerService("1", "1", "");
  EXPECT_EQ(tips, (std::vector<std::string>{SDKManager::kLoginFirstTip}));
  EXPECT_TRUE(Sent().empty());

  sdk->DovmarLoginSuccess = true;
  // The quote checks that the name is escaped: pasted in raw, it would break the JSON parsed
  // below.
  engine::Prefs::SetString("PlayerName", "Ann\"a");
  // Sent while PlayerUID is not stored yet; the call after SetInt shows the same field filled with
  // 42.
  sdk->CustomerService("3", "1", "");
  engine::Prefs::SetInt("PlayerUID", 42);
  sdk->CustomerService("1", "0", "form");
  sdk->OpenSuggestWindow();
  auto sent = host->CallsNamed("SdkCall");
  ASSERT_EQ(sent.size(), 3u);
  auto first = json::parse(sent[0].args[1]);
  EXPECT_EQ(first["playerName"], "Ann\"a");
  EXPECT_EQ(first["playerUid"], "") << "no stored account id is empty text, not 0";
  EXPECT_EQ(first["Type"], "3");
  EXPECT_EQ(first["PlayershowConversationFlag"], "1");
  auto second = json::parse(sent[1].args[1]);
  EXPECT_EQ(second["playerUid"], "42");
  EXPECT_EQ(second["formID"], "form");
  EXPECT_EQ(sent[2].args, (engine::HostArgs{"501", ""})) << "the feedback window outside the overseas edition";
}

TEST_F(SdkTest, RoleReportsNameTheAccountAndTheRightExtras) {
  Start(SDKType::Native);
  AccountDataService::Create();
  AccountData snapshot;
  snapshot.name = "Now";
  snapshot.createTime = 1690000000;
  AccountDataService::gi()->InitializeData(snapshot);
  AuthProcessor::ID = 9001;
  // The level comes through this join, so 12 in a report shows that the roster was asked.
  varel::testing::ReplaceJoin level{FrameJoins::Get().characterLevel, [](int) { return std::optional<int>(12); }};

  // For a rename the first text is the old name: it fills both Extra and OldName, while RoleName
  // is taken from the account data.
  sdk->UploadInfo(SDKUploadType::RoleRename, "Before", "");
  // For a new role the texts are its name and creation time. Neither the account data nor the
  // roster is used, so the level is 1 and not 12.
  sdk->UploadInfo(SDKUploadType::RoleCreate, "Fresh", "55");
  auto sent = host->CallsNamed("SdkCall");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].args[0], "104");
  auto rename = nlohmann::ordered_json::parse(sent[0].args[1]);
  EXPECT_EQ(rename["UploadType"], "4");
  EXPECT_EQ(rename["CreateTime"], "1690000000");
  EXPECT_EQ(rename["RoleID"], "9001");
  EXPECT_EQ(rename["RoleName"], "Now");
  EXPECT_EQ(rename["RoleLevel"], 12);
  EXPECT_EQ(rename["Extra"], "Before");
  EXPECT_EQ(rename["OldName"], "Before");
  EXPECT_FALSE(rename.contains("UpgradeTime"));
  auto create = nlohmann::ordered_json::parse(sent[1].args[1]);
  EXPECT_EQ(create["RoleName"], "Fresh");
  EXPECT_EQ(create["RoleLevel"], 1);
  EXPECT_EQ(create["CreateTime"], "55");
  EXPECT_EQ(create["Extra"], "");
  EXPECT_FALSE(create.contains("OldName"));
  // The id is static and would otherwise carry over into the next test.
  AuthProcessor::ID = 0;

  // Other builds send no role reports.
  sdk->SDKParams.SDKType = SDKType::VarelOversea;
  host->ClearCalls();
  sdk->UploadInfo(SDKUploadType::RoleEnterGame, "", "");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SdkTest, EnteringTheGameReportsAndGoesOnlineTwoSecondsLater) {
  Start(SDKType::Native);
  // Stands in for the end of the login's data load, which the manager listens for.
  Messenger::DispatchEvent<int>(Notif::INHOUSE_LOGIN_INIT_DATA_COMPLETED, 3);
  // Reads the host's list anew on each call, so the same lambda serves before and after the wait.
  auto codes = [&] {
    std::vector<std::string> out;
    for (auto& c : host->CallsNamed("SdkCall")) out.push_back(c.args[0]);
    return out;
  };
  EXPECT_EQ(codes(), (std::vector<std::string>{"201", "104"}));
  // Stops short of the two seconds; the next wait brings the total to 2.5 and passes them.
  driver.StepSeconds(1.5f);
  EXPECT_EQ(codes().size(), 2u);
  driver.StepSeconds(1.0f);
  EXPECT_EQ(Sent().back(), "207 1");

  // Level reports only for the player's own character.
  host->ClearCalls();
  // The first number is the character and the second its level: character 4 is not reported,
  // character 1 is.
  Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", 4, 20);
  EXPECT_TRUE(Sent().empty());
  Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", 1, 20);
  ASSERT_EQ(codes(), (std::vector<std::string>{"104"}));
  EXPECT_NE(Sent()[0].find(R"("UploadType":"3")"), std::string::npos);
}

TEST_F(SdkTest, OverseasEntryKeepsTheSessionKeyAndDropsTheToken) {
  // Stored before Start, because the manager loads these while it starts. The key and token come
  // from the host's credential store, the user identifier from the preferences.
  host->SetCredential("AppleSessionKey", "old-key");
  host->SetCredential("AppleUserToken", "id-token");
  engine::Prefs::SetString("AppleUserIdentifier", "apple-user");
  Start(SDKType::VarelOversea);
  EXPECT_EQ(sdk->AppleSessionKey, "old-key");
  EXPECT_EQ(sdk->AppleUserToken, "id-token");
  EXPECT_EQ(sdk->AppleUserIdentifier, "apple-user");
  // Changed in memory only, so finding it in the store below shows that entering the game writes
  // it.
  sdk->AppleSessionKey = "new-key";
  Messenger::DispatchEvent<int>(Notif::INHOUSE_LOGIN_INIT_DATA_COMPLETED, 3);
  EXPECT_EQ(host->GetCredential("AppleUserToken"), std::nullopt);
  EXPECT_EQ(host->GetCredential("AppleSessionKey"), "new-key");
}

TEST_F(SdkTest, BackToLoginRunsOnceUntilTheSceneHasLoaded) {
  // Only the Login scene exists, and it loads empty, so the return to login can finish without
  // real assets.
  engine::InstallSceneSource({[](std::string_view name) { return name == "Login"; },
                              [](std::string_view, engine::Scene&) {}});
  Start(SDKType::Native);
  // Keeps the manager alive through the scene change, as it has to clear changingScene afterwards.
  engine::DontDestroyOnLoad(sdk->gameObject());
  sdk->BackToLogin();
  EXPECT_TRUE(sdk->changingScene);
  sdk->BackToLogin();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"207 0"})) << "a second return while one runs does nothing";
  // Loading takes several frames, so the test steps until the flag drops, with a limit in case it
  // never does.
  driver.StepUntil([&] { return !sdk->changingScene; }, 30);
  EXPECT_FALSE(sdk->changingScene);

  // The Android logout of the domestic SDK returns to login and turns the next login into a switch, once.
  host->ClearCalls();
  sdk->DovmarLogout(nullptr);
  EXPECT_TRUE(sdk->DoingSwitch);
  driver.StepUntil([&] { return !sdk->changingScene; }, 30);
  // The first login after the logout goes out as the switch, 102, and uses up DoingSwitch; the
  // second is an ordinary 101.
  sdk->DovmarLogin(Record());
  sdk->DovmarLogin(Record());
  EXPECT_EQ(Sent(), (std::vector<std::string>{"207 0", "102 ", "101 "}));
}

// The desktop host stands in for the SDK with answers the bridge accepts, one desktop account per data folder.
TEST_F(SdkTest, DesktopHostLogsInADesktopAccount) {
  // Removes the recording host, so the answers come from the desktop host. Sent is of no use from
  // here on.
  engine::host::Install(nullptr);
  Start(SDKType::Native, "Linux");
  sdk->DovmarLogin(Record());
  // Each login gets its own frame, so its answer arrives before the next one is requested.
  driver.Step();
  sdk->DovmarLogin(Record());
  driver.Step();
  ASSERT_EQ(answers.size(), 2u);
  const SDKAnswer& first = answers[0].answer;
  EXPECT_EQ(answers[0].state, 1);
  EXPECT_EQ(first.at("uid"), engine::desktop_sdk::AccountId());
  EXPECT_EQ(first.at("uid"), answers[1].answer.at("uid"));
  EXPECT_EQ(first.at("token").size(), 32u);
  EXPECT_NE(first.at("token"), answers[1].answer.at("token")) << "a fresh token per login";
  EXPECT_EQ(sdk->openId, first.at("uid"));
  EXPECT_FALSE(log.Contains(first.at("token")));
  // The account id must not contain the device identifier, which would otherwise travel with every
  // login.
  EXPECT_EQ(first.at("uid").find(engine::device::UniqueIdentifier()), std::string::npos);

  answers.clear();
  sdk->Pay(R"({"orderId":"o-5","price":"1"})", Record());
  sdk->Share("p", "t", Record());
  sdk->GetConfigInfo(Record());
  // All three answers arrive in one frame and in the order of the requests, which the indexes
  // below rely on.
  driver.Step();
  ASSERT_EQ(answers.size(), 3u);
  // The order id is echoed from the payment text, so the caller can match the answer to its order.
  EXPECT_EQ(answers[0].answer.at("orderId"), "o-5");
  EXPECT_EQ(answers[1].state, 1);
  EXPECT_EQ(answers[2].answer.at("deviceID"), engine::device::UniqueIdentifier());

  // Reports and events get no answer, as on a phone.
  for (int code : {104, 105, 206, 207, 501, 601, 602, 603})
    EXPECT_EQ(engine::desktop_sdk::Answer(code, "{}"), std::nullopt) << code;
  // These codes get a bare success even for an empty parameter. The text is compared exactly, so
  // an extra field would fail.
  for (int code : {100, 106, 204, 701, 702})
    EXPECT_EQ(engine::desktop_sdk::Answer(code, ""), json({{"msgID", code}, {"state", 1}}).dump()) << code;
}

}  // namespace
}  // namespace varel::game
