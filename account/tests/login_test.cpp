// The login screens: name rules, failure texts, the backdrop's bar and clock, the parse hand-over, and each
// login path with its outcome against the stand-in servers.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "account/account_joins.h"
#include "account/login_bg.h"
#include "account/login_name_panel.h"
#include "account/login_service.h"
#include "account/login_view.h"
#include "account/sdk_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/platform/host.h"
#include "engine/platform/prefs.h"
#include "config/constant_db.h"
#include "resources/resources_joins.h"
#include <nlohmann/json.hpp>
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "net/net_joins.h"
#include "net/srp6.h"
#include "proto/auth.pb.h"
#include "proto/logic.pb.h"
#include "resources/http_down_load.h"
#include "resources/resource_manager.h"
#include "tests/support/endless_peer.h"
#include "tools/replace_join.h"
#include "tests/support/standin_session.h"
#include "tools/waits.h"

namespace varel::game {
namespace {

// The tips the screens show, by text id or as text, kept from Install to Remove (before a fixture that puts
// back the network's joins whole puts them back).
struct Tips {
  std::vector<int> ids;
  std::vector<std::string> texts;
  // Optional, so that a replacement lasts from Install to Remove and not for the life of the
  // struct.
  std::optional<testing::ReplaceJoin<decltype(ResourcesJoins::tip)>> byId;
  std::optional<testing::ReplaceJoin<decltype(NetJoins::showTip)>> byText;
  void Install() {
    // Both replacements capture this, so an installed Tips must stay where it is: a copy or a move
    // would leave them writing to the old object.
    byId.emplace(ResourcesJoins::Get().tip, [this](int id) { ids.push_back(id); });
    byText.emplace(NetJoins::Get().showTip, [this](const std::string& text) { texts.push_back(text); });
  }
  void Remove() {
    byId.reset();
    byText.reset();
  }
};

class LoginRulesTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    tips.Install();
    // Static, like the word list, so it is set anew before each test; one test lowers it to 2.
    ChangeNamePanel::nameLimit = 6;
    // Each key is a single character, and a name containing it is searched for the words listed
    // under it. The entry for x shows that a word need not contain its key.
    ChangeNamePanel::sensitiveWords = std::map<std::string, std::vector<std::string>>{
        {"傻", {"傻瓜", "傻子"}}, {"瓜", {"笨瓜"}}, {"x", {"qq"}}};
  }
  void TearDown() override {
    ChangeNamePanel::sensitiveWords.reset();
    GameTest::TearDown();
  }
  // The answer of the local check and the text it showed (0: none).
  std::pair<bool, int> Check(const std::string& name) {
    // Emptied first, so the id returned belongs to this name and not to the one checked before.
    tips.ids.clear();
    tips.texts.clear();
    std::optional<bool> answer;
    // The callback writes to a local, so it has to run before CheckNameLocal returns. With the
    // word list set, or with no way to load it, the answer comes at once.
    ChangeNamePanel::CheckNameLocal(name, CallBack<bool>([&](bool ok) { answer = ok; }));
    EXPECT_TRUE(answer.has_value()) << name;
    return {answer.value_or(false), tips.ids.empty() ? 0 : tips.ids.back()};
  }
  Tips tips;
};

TEST_F(LoginRulesTest, NamesAreCheckedByLengthLettersAndSensitiveWords) {
  // The ids by reason: 2540 for an empty name, 2541 for one over the byte limit, 2539 for a
  // character that is not allowed, 2542 for a sensitive word.
  const struct {
    std::string name;
    bool ok;
    int text;
  } cases[] = {
      {"", false, 2540},
      {"abcdefghijkl", true, 0},              // twelve letters, the field's limit
      {"一二三四五六", true, 0},              // 18 bytes: exactly 3 x nameLimit
      {"一二三四五六七", false, 2541},        // 21 bytes
      {"abcdefghijklmnopqrs", false, 2541},  // 19 bytes
      {"abc1", false, 2539},
      {"ab c", false, 2539},
      {"ab_c", false, 2539},
      {"ab\u3400", false, 2539},  // an ideograph outside U+4E00..U+9FA5
      {"小傻瓜", false, 2542},
      {"大笨瓜", false, 2542},    // the key 瓜 is the last character, the word starts earlier
      {"qqx", false, 2542},       // key x, word qq before it
      {"瓜子", true, 0},          // a key whose list has no match does not stop the walk
  };
  for (const auto& c : cases) {
    auto [ok, text] = Check(c.name);
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
}

TEST_F(LoginRulesTest, TheLimitComesFromTheUnit) {
  // The limit is now 2 x 3 = 6 bytes: two ideographs just fit, three take 9 bytes, and seven
  // letters take 7.
  ChangeNamePanel::nameLimit = 2;
  EXPECT_TRUE(Check("一二").first);
  EXPECT_EQ(Check("一二三").second, 2541);
  EXPECT_EQ(Check("abcdefg").second, 2541);
}

TEST_F(LoginRulesTest, AWordListThatCannotBeLoadedFailsTheCheckWithAText) {
  ChangeNamePanel::sensitiveWords.reset();  // and no resource manager to load it with
  auto [ok, text] = Check("Anna");
  EXPECT_FALSE(ok);
  // No id, because this failure is shown through the network's tip join, which takes text.
  EXPECT_EQ(text, 0);
  ASSERT_EQ(tips.texts.size(), 1u);
  EXPECT_EQ(tips.texts[0], ChangeNamePanel::kWordsUnavailable);
}

TEST_F(LoginRulesTest, RefusedLogonsHaveTheirTexts) {
  EXPECT_EQ(LoginView::LoginFailText(AOR_ID_OUT_RANGE, 7, 0), "本次注册人数已满，敬请期待下次测试");
  // A code without a text of its own gets the general failure text followed by its number.
  EXPECT_EQ(LoginView::LoginFailText(AOR_PASS_WRONG_ERROR, 7, 0), "登录失败 " + std::to_string(AOR_PASS_WRONG_ERROR));
  // Without text rows the table's texts are empty; never the fallback.
  EXPECT_EQ(LoginView::LoginFailText(AOR_SVC_MAINTENANCE, 7, 0), "");
  EXPECT_EQ(LoginView::LoginFailText(AOR_ACCOUNT_LOCKED, 7, 0), "");
}

// The name is what follows the underscore, provided there is exactly one. Nothing needs to stand
// before it, so "_Apple" gives "Apple" while a second underscore gives an empty name.
TEST_F(LoginRulesTest, ChoiceButtonsAreNamedByTheirOneSuffix) {
  EXPECT_EQ(LoginView::GetNameByObjName("Btn_Google"), "Google");
  EXPECT_EQ(LoginView::GetNameByObjName("BtnGoogle"), "");
  EXPECT_EQ(LoginView::GetNameByObjName("Btn_Google_2"), "");
  EXPECT_EQ(LoginView::GetNameByObjName("_Apple"), "Apple");
}

TEST_F(LoginRulesTest, TheBackdropFollowsTheHourAndMapsEachStepOntoTheBar) {
  const std::pair<int, float> hours[] = {{0, 1}, {6, 1}, {7, 1.0f / 3}, {8, 2.0f / 3}, {9, 0},
                                         {17, 0}, {18, 2.0f / 3}, {19, 1.0f / 3}, {20, 1}, {23, 1}};
  for (auto [hour, alpha] : hours) EXPECT_FLOAT_EQ(LoginBG::NightAlpha(hour), alpha) << hour;
  EXPECT_TRUE(LoginBG::DayEffect(10));
  EXPECT_FALSE(LoginBG::DayEffect(18));
  // NightAlpha is already 0 at hour 9 while DayEffect is still false, so the two do not switch at
  // the same hour.
  EXPECT_FALSE(LoginBG::DayEffect(9));
  // A step's progress is mapped onto its own stretch of the bar. ToMain runs from 0.2 to 1, so it
  // does not start at the bottom; Config_load is at 0.375 halfway.
  EXPECT_FLOAT_EQ(LoginBG::BarValue(LoadingStep::ToMain, 0), 0.2f);
  EXPECT_FLOAT_EQ(LoginBG::BarValue(LoadingStep::ToMain, 1), 1.0f);
  EXPECT_FLOAT_EQ(LoginBG::BarValue(LoadingStep::Config_load, 0.5f), 0.375f);
  EXPECT_FLOAT_EQ(LoginBG::BarValue(LoadingStep::Config_parse, 1), 1.0f);
  EXPECT_FLOAT_EQ(LoginBG::BarValue(LoadingStep::CDN_unpack, 1), 0.25f);
}

TEST_F(LoginRulesTest, RandomAccountsStartWithALetter) {
  // Repeated because a single random string could start with a letter by chance.
  for (int i = 0; i < 50; ++i) {
    const std::string name = LoginService::GenerateRandomString(10);
    ASSERT_EQ(name.size(), 10u);
    // The cast matters: passing a negative char to isalpha or isalnum is undefined.
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(name[0]))) << name;
    for (char c : name) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << name;
  }
}

TEST_F(LoginRulesTest, ThePresetAccountIsASettingOfDevelopmentBuilds) {
  const std::string file = DataPath() + "/dev_account.json";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded.
  std::ofstream(file) << R"({"account": "dev", "password": "s3cret"})";
  auto error = LoginService::LoadPresetAccount(file);
  // Any other build must refuse even this well-formed file and hold no preset, and the rest of the
  // test does not apply to it.
  if (!LoginService::DevelopmentBuild()) {
    EXPECT_TRUE(error.has_value());
    EXPECT_FALSE(LoginService::Preset());
    return;
  }
  ASSERT_FALSE(error) << *error;
  ASSERT_TRUE(LoginService::Preset());
  EXPECT_EQ(LoginService::Preset()->account, "dev");
  // A file that cannot be read is refused with the system's reason; the preset already set stays.
  const struct {
    std::string path, reason;
  } unreadable[] = {{DataPath() + "/none.json", "No such file or directory"},
                    {DataPath(), "Is a directory"},
                    {DataPath() + "/fifo.json", "it is a FIFO, not a regular file"},
                    {"/dev/zero", "it is a character device, not a regular file"},
                    {DataPath() + "/huge.json", "it is larger than 1048576 bytes"}};
  // A FIFO nobody writes to would hang the start in open(); /dev/zero would be read without end.
  ASSERT_EQ(::mkfifo((DataPath() + "/fifo.json").c_str(), 0600), 0);
  // One byte over the limit: 1048576 + 1 spaces.
  std::ofstream(DataPath() + "/huge.json") << std::string((1 << 20) + 1, ' ');
  for (const auto& bad : unreadable) {
    const auto refused = LoginService::LoadPresetAccount(bad.path);
    ASSERT_TRUE(refused) << bad.path;
    EXPECT_EQ(*refused, "cannot read the preset account file " + bad.path + ": " + bad.reason);
    EXPECT_EQ(LoginService::Preset()->account, "dev");
  }
  // Readable JSON, but without an account, which is refused as well.
  std::ofstream(file) << R"({"password": "x"})";
  EXPECT_TRUE(LoginService::LoadPresetAccount(file).has_value());
  // The preset is static and would otherwise carry over into later tests.
  LoginService::SetPresetAccount(std::nullopt);
}

TEST_F(LoginRulesTest, TheBarRestartsOnceForTheConfigStepsAndFinishesAtTheTop) {
  auto* go = engine::GameObject::Create("LoginBG");
  // Kept inactive while the references are filled in, so that the backdrop first becomes active
  // with its bar and both decorations in place.
  go->SetActive(false);
  auto* bg = go->AddComponent<LoginBG>();
  auto* bar = engine::GameObject::Create("Bar")->AddComponent<engine::Slider>();
  auto* still = engine::GameObject::Create("Still");
  auto* animated = engine::GameObject::Create("Animated");
  bg->loadingBar = engine::Ref<engine::Slider>(bar);
  bg->decStatic = engine::Ref<engine::GameObject>(still);
  bg->decAnimated = engine::Ref<engine::GameObject>(animated);
  go->SetActive(true);
  EXPECT_FALSE(animated->activeSelf());
  bg->UpdateLoadProgress(LoadingStep::CDN_load, "", 0.8f);
  // One short frame moves the bar only part of the way, so the tween is still playing when the
  // next step arrives.
  driver.StepDelta(0.02f);
  ASSERT_GT(bar->value(), 0.0f);
  // The first configuration step while the download tween plays starts the bar again from 0.
  bg->UpdateLoadProgress(LoadingStep::Config_load, "", 0.0f);
  EXPECT_TRUE(bg->CDN_LoadCompleted);
  EXPECT_FLOAT_EQ(bar->value(), 0.0f);
  // Time enough for the new tween to settle at 0.25, the value of Config_load at progress 0.
  driver.StepDelta(0.1f, 5);
  EXPECT_NEAR(bar->value(), 0.25f, 1e-3f);
  int finished = 0;
  bg->UpdateLoadProgress(LoadingStep::Config_parse, "", 1.0f, CallBack<>([&] { ++finished; }));
  // Checked without another frame: at the top the callback runs and the bar is set inside the call
  // itself.
  EXPECT_EQ(finished, 1);
  EXPECT_FLOAT_EQ(bar->value(), 1.0f);
  EXPECT_TRUE(animated->activeSelf());
  EXPECT_FALSE(still->activeSelf());
}

// The parse reports reach the screen through the main-thread queue; a frame shows only the newest, and the
// last one ends the chain only when no file failed.
class LoginChainTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    tips.Install();
    // No character-model stage: the loading chain goes on past it at once.
    joins.Replace(AccountJoins::Get().captureInit, nullptr);
    auto* go = engine::GameObject::Create("LoginView");
    view = go->AddComponent<LoginView>();
  }
  // A report with cur equal to count is the last one; failed lists the files that could not be
  // read.
  static ParseProgress Report(int cur, int count, std::vector<std::string> failed = {}) {
    ParseProgress p;
    p.curParse = cur;
    p.parseCount = count;
    p.failed = std::move(failed);
    return p;
  }
  Tips tips;
  std::vector<std::string> confirms;
  // The retry is kept and not run, so a test can look at the state before it chooses to retry.
  CallBack<> retryAction;
  // Initialized with the fixture, so the replacement is in place before SetUp creates the view. It
  // is declared after the two members it writes to and is therefore taken out before they are
  // destroyed.
  testing::ReplaceJoin<decltype(ResourcesJoins::confirm)> confirm{
      ResourcesJoins::Get().confirm, [this](const std::string& text, CallBack<> retry, CallBack<>) {
        confirms.push_back(text);
        retryAction = retry;
      }};
  LoginView* view = nullptr;
};

TEST_F(LoginChainTest, OnlyTheNewestParseReportCountsAndTheLastEndsLoading) {
  ASSERT_TRUE(view);
  ASSERT_FALSE(view->stages.empty());
  // The view records the stages it enters, and the tests read the order of the loading chain from
  // that list.
  EXPECT_EQ(view->stages.front(), "settings");
  Messenger::DispatchEvent<ParseProgress>(Notif::PARSE_CONFIG, Report(1, 3));
  Messenger::DispatchEvent<ParseProgress>(Notif::PARSE_CONFIG, Report(2, 3));
  // Before the character-model stage has reached 100 nothing is shown.
  view->OnFrame();
  EXPECT_FALSE(view->loadCompleted());
  Messenger::DispatchEvent<ParseProgress>(Notif::PARSE_CONFIG, Report(3, 3));
  Messenger::DispatchEvent<bool>(Notif::LOAD_CONFIG_COMPLETED, true);
  view->OnFrame();  // the character-model stage (none here: 100 at once), then the newest report
  view->OnFrame();
  EXPECT_TRUE(view->loadCompleted());
  // The report is used up once shown, so a later frame does not process it again.
  EXPECT_FALSE(view->parseProgress);
  // The chain's stages in order, the bar reaching 100 % ending it.
  const std::vector<std::string> tail(view->stages.end() - 3, view->stages.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"character models", "table parsing", "ready"}));
}

TEST_F(LoginChainTest, AFailedTableFileOffersARetryInsteadOfTheStartControl) {
  // Raised before the last report here and after it in the test above: loading has to cope with
  // either order.
  Messenger::DispatchEvent<bool>(Notif::LOAD_CONFIG_COMPLETED, true);
  Messenger::DispatchEvent<ParseProgress>(Notif::PARSE_CONFIG, Report(2, 2, {"Text: not found"}));
  view->OnFrame();
  view->OnFrame();
  // The last report is in and the bar's work is done, but the failed file keeps loading from
  // counting as complete.
  EXPECT_FALSE(view->loadCompleted());
  ASSERT_EQ(confirms.size(), 1u);
  EXPECT_EQ(confirms[0], LoginView::kConfigFailed);
  ASSERT_TRUE(retryAction);
  retryAction();
  // The retry goes back to the local configuration stage and does not repeat the whole chain from
  // its start.
  EXPECT_EQ(view->stages.back(), "local config");
}

TEST_F(LoginChainTest, LinksFromTablesOpenOnlyWhenTheyAreWebOrStoreLinks) {
  // The test host records the calls made to the platform, so OpenUrl can be counted without
  // opening anything.
  auto host = engine::host::InstallTestHost();
  for (const char* link : {"https://example.org/terms", "market://details?id=x", "file:///etc/passwd",
                           "javascript:alert(1)", "", "intent://x"}) {
    // Drops the table of the previous round, so that each link is read from a newly created one.
    if (auto old = ConstantDB::gi()) old->Reset();
    ConstantDB::Create();
    ConstantDB::gi()->Init(nlohmann::json{{"Constant", {{{"Id", "URLUserTerms"}, {"ValueStr", link}}}}});
    // Counts are per link; without this an earlier opened link would be counted again.
    host->ClearCalls();
    view->ShowCustomInfo(1);
    const std::string url(link);
    // The expected rule, written out separately: the link must begin with one of the two schemes,
    // since rfind with position 0 matches only at the start. The file, javascript, intent and
    // empty links must open nothing.
    const bool openable = url.rfind("https://", 0) == 0 || url.rfind("market://", 0) == 0;
    EXPECT_EQ(host->CallCount("OpenUrl"), openable ? 1u : 0u) << link;
  }
}

// A repair while the update list streams into the cache: the download stops before its folder goes, so no
// error and no failure is reported; the player is told the repair is done and the game ends once they have
// read it.
TEST_F(LoginChainTest, RepairStopsTheDownloadUnderWayThenRemovesTheCache) {
  varel::testing::EndlessPeer endless;
  ResourceManager::PERSISTENT_HEADER = engine::app::PersistentDataPath() + "/NetAssets/";
  auto* loader = engine::GameObject::Create("Downloader")->AddComponent<HttpDownLoad>();
  int called = 0;
  // The success and failure callbacks raise the same counter, so a final count of 0 rules out
  // both.
  loader->Load(endless.Url("/NetAssets/Packages/Android/ResUpdate.v1.0.1.json"), ResourceManager::PERSISTENT_HEADER,
               true, {}, CallBack<>([&] { ++called; }), CallBack<>([&] { ++called; }));
  // The partly written file shows that data is arriving, and the repair must not begin before
  // that.
  const std::string temp = ResourceManager::PERSISTENT_HEADER + "ResUpdate.v1.0.1.json.tmp";
  // Waits in real time because the download runs on its own thread; stepping frames alone would
  // not give it time to write.
  const auto end = std::chrono::steady_clock::now() + varel::testing::kMustCome;
  while (!std::filesystem::exists(temp) && std::chrono::steady_clock::now() < end) {
    driver.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(std::filesystem::exists(temp));
  std::vector<std::string> notices;
  int quits = 0;
  // Presses the notice's button at once, as a player who has read it would, which is what leads on
  // to the quit.
  joins.Replace(ResourcesJoins::Get().notice, [&](const std::string& text, CallBack<> ok) {
    notices.push_back(text);
    if (ok) ok();
  });
  joins.Replace(ResourcesJoins::Get().quit, [&] { ++quits; });
  // From here on the log holds only what the repair causes, and the counts at the end must be 0.
  log.Clear();

  // Only asks for confirmation; the repair itself starts with the stored action below.
  view->Repair();
  ASSERT_EQ(confirms.size(), 1u);
  ASSERT_TRUE(retryAction);
  retryAction();
  // The download's thread stops before the cache goes.
  for (const auto until = std::chrono::steady_clock::now() + varel::testing::kMustCome;
       (std::filesystem::exists(ResourceManager::PERSISTENT_HEADER) || notices.empty() || quits == 0) &&
       std::chrono::steady_clock::now() < until;) {
    driver.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // More frames after everything expected has happened, to let a late callback, a second notice, a
  // second quit or an error from the stopped download show itself.
  for (int i = 0; i < 50; ++i) {
    driver.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(std::filesystem::exists(ResourceManager::PERSISTENT_HEADER));
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(loader->IsLoading(endless.Url("/NetAssets/Packages/Android/ResUpdate.v1.0.1.json")));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// The login paths against the stand-in servers.
class LoginPathTest : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    tips.Install();
    LoginService::Create();
    SDKManager::Create(true);
    // Clears the lock on the view that is current when the call comes, so the tests can watch
    // loginLock to see an attempt end.
    joins.Replace(NetJoins::Get().unlockLogin, [] {
      if (auto* v = LoginView::Current()) v->loginLock = false;
    });
    // The login stops here: the replacement only notes that this point was reached and never runs
    // the callback it is given.
    joins.Replace(NetJoins::Get().startAccountServices,
                  [this](const void*, CallBack<>) { initialized = true; });
    Messenger::AddEventListener(Notif::LoginAuth_SUCCESS, CallBack<>([this] { ++authOk; }));
    Messenger::AddEventListener(Notif::NO_NAME_LOG_IN, CallBack<>([this] { ++noName; }));
    view = engine::GameObject::Create("LoginView")->AddComponent<LoginView>();
    // Set by hand, so these tests need not go through the loading chain before they log in.
    view->loadCompleted(true);
  }
  void TearDown() override {
    tips.Remove();
    StandInTest::TearDown();
  }

  Tips tips;
  LoginView* view = nullptr;
  bool initialized = false;
  int authOk = 0;
  int noName = 0;
};

TEST_F(LoginPathTest, AnAccountIsRegisteredByItsFirstLogonAndThenLogsIn) {
  LoginService::gi()->LoginWithNameAndPassword("ann", "pw");
  ASSERT_TRUE(Pump([&] { return initialized; }));
  // Nothing had added this account, so the first logon itself must have created it.
  EXPECT_TRUE(standIn->accounts.Find("ann").has_value());
  EXPECT_EQ(authOk, 1);
  EXPECT_EQ(net->loginType, LoginType::Account);
}

TEST_F(LoginPathTest, AWrongPasswordEndsTheAttemptWithItsText) {
  const auto reg = SRP6::Register(SRP6::Group(), "right");
  ASSERT_TRUE(standIn->accounts.Add("bob", reg.salt, reg.verifier));
  // Set by hand because the service is called directly; otherwise the wait below would be over
  // before any answer.
  view->loginLock = true;
  LoginService::gi()->LoginWithNameAndPassword("bob", "wrong");
  ASSERT_TRUE(Pump([&] { return !view->loginLock; })) << "the lock is cleared";
  ASSERT_FALSE(tips.texts.empty());
  // Only the beginning is compared, since the error number follows it.
  EXPECT_EQ(tips.texts.back().rfind("登录失败 ", 0), 0u) << tips.texts.back();
  EXPECT_FALSE(initialized);
}

TEST_F(LoginPathTest, ASdkTokenTheServerCannotCheckIsRefusedAndTheScreenFreed) {
  view->loginLock = true;
  LoginService::gi()->LogInWithToken("token", "open-id");
  EXPECT_EQ(net->loginType, LoginType::SDKToken);
  ASSERT_TRUE(Pump([&] { return !view->loginLock; }));
  ASSERT_FALSE(tips.texts.empty());
  EXPECT_EQ(tips.texts.back().rfind("登录失败 ", 0), 0u) << tips.texts.back();
}

TEST_F(LoginPathTest, AnEmptyTokenSendsNothing) {
  // A type other than SDKToken, so that a call which got past the empty check would show by
  // changing it.
  net->loginType = LoginType::Account;
  LoginService::gi()->LogInWithToken("", "open-id");
  LoginService::gi()->LogInWithToken("token", "");
  EXPECT_EQ(net->loginType, LoginType::Account);
  EXPECT_EQ(net->state, NET_STATE_NULL);
}

TEST_F(LoginPathTest, AGuestOfTheOverseasSdkLogsOnAsAnAccountOfTheDeviceId) {
  auto sdk = SDKManager::gi();
  sdk->SDKParams.SDKType = SDKType::VarelOversea;
  sdk->SDKParams.DeviceID = "device-1";
  sdk->loginType = LoginType::Tourist;
  view->VarelLogin();
  ASSERT_TRUE(Pump([&] { return initialized; }));
  EXPECT_EQ(sdk->loginType, LoginType::Tourist);  // the SDK's kind stays the guest
  EXPECT_EQ(net->loginType, LoginType::Account);  // the network runs an account logon
  EXPECT_EQ(net->account, "device-1");
  // The stored value is the SDK's kind of login and not the account logon the network ran. The
  // default of -1 tells a missing key from a stored type.
  EXPECT_EQ(engine::Prefs::GetInt(LoginView::kOverseaLoginTypeKey, -1), static_cast<int>(LoginType::Tourist));
}

TEST_F(LoginPathTest, AnOverseasSdkAnswerWithoutIdsEndsTheAttempt) {
  auto sdk = SDKManager::gi();
  sdk->SDKParams.SDKType = SDKType::VarelOversea;
  sdk->loginType = LoginType::Google;
  view->VarelLogin();
  // The condition never holds, so this simply lets the view run for a while; the result is of no
  // interest.
  Pump([] { return false; }, 20);
  EXPECT_TRUE(view->loginLock);
  // State 1 reports success but brings neither uid nor token, so there is nothing to log on with:
  // the screen is freed and no connection is begun.
  sdk->OnResult(R"({"msgID": 101, "state": 1})");
  EXPECT_FALSE(view->loginLock);
  EXPECT_EQ(net->state, NET_STATE_NULL);
  // A refused SDK login frees the screen too.
  view->VarelLogin();
  Pump([] { return false; }, 20);
  sdk->OnResult(R"({"msgID": 101, "state": 0})");
  EXPECT_FALSE(view->loginLock);
}

TEST_F(LoginPathTest, ARefusedStoreLogonForgetsTheTypeAndFreesTheScreen) {
  auto sdk = SDKManager::gi();
  sdk->SDKParams.SDKType = SDKType::VarelOversea;
  sdk->loginType = LoginType::Google;
  int refused = 0;
  Messenger::AddEventListener(Notif::LoginAuth_FAIL, CallBack<>([&] { ++refused; }));
  view->VarelLogin();
  Pump([] { return false; }, 20);
  sdk->OnResult(R"({"msgID": 101, "state": 1, "uid": "g-1", "token": "g-token"})");
  EXPECT_EQ(net->loginType, LoginType::Google);
  // The type is stored as soon as the SDK has answered, before the server's verdict, which is why
  // the refusal below has to remove it again.
  EXPECT_EQ(engine::Prefs::GetInt(LoginView::kOverseaLoginTypeKey, -1), static_cast<int>(LoginType::Google));
  // The stand-in cannot check a store token: the logon is refused.
  ASSERT_TRUE(Pump([&] { return refused > 0; }));
  EXPECT_FALSE(view->loginLock);
  EXPECT_EQ(engine::Prefs::GetInt(LoginView::kOverseaLoginTypeKey, -1), -1);
  EXPECT_FALSE(view->autoAppleInAndroid);
}

// Name creation against the stand-in: every answer ends the wait with exactly one callback.
class NameCreationTest : public LoginPathTest {
 protected:
  void SetUp() override {
    LoginPathTest::SetUp();
    standIn->logic.noCharacter = true;
    LoginService::gi()->LoginWithNameAndPassword("cara", "pw");
    ASSERT_TRUE(Pump([&] { return noName == 1; })) << "the server reports no character";
  }
  // "ok:<name>" or "fail".
  std::string Create(const std::string& name) {
    std::string outcome;
    ChangeNamePanel::CreateCharacter(name, nullptr, CallBack<std::string, std::string>([&](std::string n, std::string) {
                                       outcome = "ok:" + n;
                                     }),
                                     CallBack<>([&] { outcome = "fail"; }));
    // Should no callback come, the outcome stays empty and matches neither expected form.
    Pump([&] { return !outcome.empty(); });
    return outcome;
  }
  // A shown name panel (under `holder` when given) with its confirm button and field.
  struct Panel {
    engine::GameObject* go;
    engine::Button* button;
    engine::InputField* input;
    ChangeNamePanel* panel;
  };
  static Panel ShowPanel(engine::GameObject* holder = nullptr) {
    auto* go = engine::GameObject::Create("ChangeNamePanel");
    if (holder) go->transform()->SetParent(holder->transform(), false);
    auto* button = engine::GameObject::Create("Confirm")->AddComponent<engine::Button>();
    auto* input = engine::GameObject::Create("Input")->AddComponent<engine::InputField>();
    // Inactive until button and field are set, so that the panel's first showing already finds
    // them.
    go->SetActive(false);
    auto* panel = go->AddComponent<ChangeNamePanel>();
    panel->btnConfirm = engine::Ref<engine::Button>(button);
    panel->inputName = engine::Ref<engine::InputField>(input);
    go->SetActive(true);
    return {go, button, input, panel};
  }
};

TEST_F(NameCreationTest, AnErrorReplyEndsTheWaitWithAText) {
  standIn->logic.script().Error(LOGIC_MSG_C2L_CREATE_CHARACTER_REQ);
  EXPECT_EQ(Create("Cara"), "fail");
  ASSERT_FALSE(tips.texts.empty());
  EXPECT_EQ(tips.texts.back(), ChangeNamePanel::kCreateFailed);
}

TEST_F(NameCreationTest, ResultsHaveTheirTextsAndAnUnknownOneFails) {
  auto reply = [](int result) {
    l2c_create_character_rep rep;
    rep.set_result(static_cast<l2c_create_character_rep::Result>(result));
    return rep.SerializeAsString();
  };
  // 7 stands for a result without a text of its own; the general failure text is then shown with
  // the number appended.
  standIn->logic.script().ReplyBody(LOGIC_MSG_L2C_CREATE_CHARACTER_REP, reply(7));
  EXPECT_EQ(Create("Cara"), "fail");
  EXPECT_EQ(tips.texts.back(), std::string(ChangeNamePanel::kCreateFailed) + " 7");
}

TEST_F(NameCreationTest, ASucceededCreationPassesTheNameOnAndTheServerGoesOn) {
  EXPECT_EQ(Create("Cara"), "ok:Cara");
  EXPECT_TRUE(Pump([&] { return initialized; })) << "l2c_ready and l2c_initialize follow";
}

// A refusal that comes once the panel has closed and been shown again is no failure of the new showing: the
// name typed since stays and counts nothing, and the confirm button the send took is given back.
TEST_F(NameCreationTest, ARefusalForAnEarlierShowingLeavesTheNewOneAsItIs) {
  auto [go, button, input, panel] = ShowPanel();
  // An empty list, not a missing one: nothing has to be loaded and no word can match.
  ChangeNamePanel::sensitiveWords.emplace();  // the word list in: the check answers at once
  // Clears the static list on every way out, including the early return of a failed ASSERT.
  struct Forget {
    ~Forget() { ChangeNamePanel::sensitiveWords.reset(); }
  } forget;
  l2c_create_character_rep taken;
  taken.set_result(l2c_create_character_rep::result_already_exist);
  standIn->logic.script().ReplyBody(LOGIC_MSG_L2C_CREATE_CHARACTER_REP, taken.SerializeAsString());

  input->text("Cara");
  // The reply is not handled before the pump below, so closing, reopening and typing all take
  // place while the request is under way.
  panel->OnConfirm();
  EXPECT_FALSE(button->interactable()) << "one send at a time";
  go->SetActive(false);
  go->SetActive(true);
  input->text("Dora");
  ASSERT_TRUE(Pump([&] { return !tips.ids.empty() && tips.ids.back() == 2543; })) << "the refusal's text";
  EXPECT_EQ(input->text(), "Dora");
  // The count belongs to one showing, and this refusal answers the one before.
  EXPECT_EQ(panel->NameFailCount, 0);
  EXPECT_TRUE(button->interactable());
}

TEST_F(NameCreationTest, ThreeFailuresInOneShowingSendThePlayerBackToLogin) {
  auto* holder = engine::GameObject::Create("NameCreation");
  auto [go, button, input, panel] = ShowPanel(holder);
  // Compared against later, because the logon in SetUp may already have shown dialogs.
  const size_t before = dialogs.size();
  input->text("x");
  panel->NameFail();
  panel->NameFail();
  EXPECT_EQ(dialogs.size(), before);
  // Each failure empties the field and gives the button back, so the player can try another name.
  EXPECT_EQ(input->text(), "");
  EXPECT_TRUE(button->interactable());
  panel->NameFail();
  // The third failure starts the count again as it sends the player back.
  EXPECT_EQ(panel->NameFailCount, 0);
  // The popup may be recorded in either list, so the two are added up.
  EXPECT_GT(dialogs.size() + waits.size(), before) << "the return-to-login popup";
  // A new showing starts the count again.
  panel->NameFail();
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(panel->NameFailCount, 0);
}

}  // namespace
}  // namespace varel::game
