/*
 * Checks small shared helpers: float comparison, position and colour conversion, text deciphering,
 * calls to the Android helper, game-time waits and loading behind a waiting overlay. Platform
 * calls go to a test host that queues answers and counts calls, and game functions are swapped
 * through ReplaceJoin objects local to a test. Asynchronous actions run on another thread, so
 * tests flush it before reading results or leaving the scope that the actions refer to.
 */
#include "core/utils/helpers.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/core_joins.h"
#include "core/utils/string_extensions.h"
#include "engine/assets/assets.h"
#include "engine/loop/time.h"
#include "engine/platform/app.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using HelpersTest = varel::testing::GameTest;

TEST_F(HelpersTest, FloatEqualIsStrictlyBelowTheTolerance) {
  struct Case {
    float a, b, tolerance;
    bool equal;
  };
  const Case cases[] = {
      {1.0f, 1.00005f, 0.0001f, true},
      {0.0f, 0.0001f, 0.0001f, false},  // the difference equals the tolerance
      {-2.0f, -2.0f, 0.0001f, true},
      {1.0f, 1.2f, 0.5f, true},
      {1.0f, 2.0f, 0.5f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Utils::FloatEqual(c.a, c.b, c.tolerance), c.equal) << c.a << " " << c.b;
  EXPECT_TRUE(Utils::FloatEqual(3.0f, 3.00009f));
}

TEST_F(HelpersTest, EffectPositionsAndColours) {
  // x and y are multiplied by scaleValue, 100 by default, and z is dropped: 1.5 becomes 150, -2
  // becomes -200 and 7 becomes 0.
  EXPECT_EQ(Utils::UIPos2EffPos({1.5f, -2, 7}), engine::Vector3(150, -200, 0));
  Utils::scaleValue = 10;
  EXPECT_EQ(Utils::UIPos2EffPos({1.5f, -2, 7}), engine::Vector3(15, -20, 0));

  engine::Color c = Utils::GetColorByHex("#9272B4");
  EXPECT_FLOAT_EQ(c.r, 0x92 / 255.0f);
  EXPECT_FLOAT_EQ(c.g, 0x72 / 255.0f);
  EXPECT_FLOAT_EQ(c.b, 0xB4 / 255.0f);
  EXPECT_FLOAT_EQ(c.a, 1.0f);
  // Text that cannot be parsed gives transparent black instead of an exception, so alpha 0 sets it
  // apart from the opaque colour above.
  EXPECT_EQ(Utils::GetColorByHex("not a colour"), engine::Color(0, 0, 0, 0));

  EXPECT_EQ(Utils::MaxSuitableSize, engine::Vector2(1125, 2436));
  EXPECT_FALSE(Utils::CloseViewCheck);
}

TEST_F(HelpersTest, SharedValuesStartFreshWithEachEngine) {
  Utils::scaleValue = 3;
  Utils::CloseViewCheck = true;
  // Both values belong to the engine's lifetime, so a reset restores the defaults and changes made
  // by one test do not reach the next.
  engine::ResetEngine();
  EXPECT_EQ(Utils::scaleValue, 100.0f);
  EXPECT_FALSE(Utils::CloseViewCheck);
}

TEST_F(HelpersTest, OnlyPlainJsonObjectsCountAsNotEnciphered) {
  struct Case {
    const char* text;
    bool encrypted;
  };
  // The text must be empty or start with a brace and end with a closing one. Nothing is trimmed,
  // so a space on either side makes valid JSON count as enciphered, as do an array and a lone "{".
  const Case cases[] = {
      {"", false},       {"{}", false},     {"{\"a\":1}", false}, {" {\"a\":1}", true},
      {"{\"a\":1} ", true}, {"[1,2]", true}, {"{", true},          {"U2FsdGVk", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Utils::IsEncrypted(c.text), c.encrypted) << '"' << c.text << '"';
}

TEST_F(HelpersTest, DecryptStringPassesPlainTextAndDeciphersTheRest) {
  const std::string json = "{\"Text\":[]}";
  EXPECT_EQ(Utils::DecryptString(json), json);
  EXPECT_EQ(Utils::DecryptString(""), "");

  {
    // With no step installed, enciphered text raises NoDecipherError instead of coming back
    // unread.
    varel::testing::ReplaceJoin none(CoreJoins::Get().decipher, nullptr);
    EXPECT_THROW(Utils::DecryptString("ENCIPHERED"), Utils::NoDecipherError);
  }
  {
    varel::testing::ReplaceJoin step(CoreJoins::Get().decipher,
                                     [](const std::string& s) { return "plain:" + s; });
    EXPECT_EQ(Utils::DecryptString("ENCIPHERED"), "plain:ENCIPHERED");
    EXPECT_EQ(Utils::DecryptString(json), json) << "plain JSON never reaches the step";
  }
  varel::testing::ReplaceJoin failing(CoreJoins::Get().decipher, [](const std::string&) -> std::string {
    throw std::invalid_argument("bad padding");
  });
  // An exception from the step itself reaches the caller unchanged, so a failed decipher can be
  // told from an absent one.
  EXPECT_THROW(Utils::DecryptString("ENCIPHERED"), std::invalid_argument);
}

TEST_F(HelpersTest, ReturnTextExpandsBackslashN) {
  EXPECT_EQ(StringExtensions::ReturnText("one\\ntwo\\n"), "one\ntwo\n");
  EXPECT_EQ(StringExtensions::ReturnText("no breaks"), "no breaks");
  EXPECT_EQ(StringExtensions::ReturnText("real\nbreak"), "real\nbreak");
  // The input is two backslashes and an n. Only the second backslash pairs with the n, so the
  // first stays in front of the line break.
  EXPECT_EQ(StringExtensions::ReturnText("\\\\n"), "\\\n");
}

TEST_F(HelpersTest, AndroidHelperActionsRunWithTheHelperOnlyWhenThereIsOne) {
  auto host = engine::host::InstallTestHost();
  host->QueueAnswer("GetAndroidVersion", engine::HostResult::FromInt(30));
  int version = 0;
  // The lambda writes to a local by reference, which works without a flush because this variant
  // finishes before it returns.
  Utils::DoAndroidHelper([&](const Utils::AndroidHelper& helper) { version = helper.Call("GetAndroidVersion").AsInt(0); });
  EXPECT_EQ(version, 30) << "at once, on the calling thread";

  host->SetHasAndroidHelper(false);
  bool ran = false;
  Utils::DoAndroidHelper([&](const Utils::AndroidHelper&) { ran = true; });
  Utils::DoAndroidHelperAsync([&](const Utils::AndroidHelper&) { ran = true; });
  // Without this flush, an action queued by mistake might not have run yet and the check on ran
  // would pass too early.
  Utils::FlushAndroidUiThread();
  EXPECT_FALSE(ran);
  EXPECT_EQ(host->CallCount("GetAndroidVersion"), 1u);

  engine::host::Install(nullptr);  // the desktop host has no helper
  Utils::DoAndroidHelper([&](const Utils::AndroidHelper&) { ran = true; });
  EXPECT_FALSE(ran);
}

TEST_F(HelpersTest, QuittingAsksTheAndroidHelperWhereThereIsOneAndTheLoopElsewhere) {
  auto host = engine::host::InstallTestHost();
  Utils::QuitApp();
  // The helper's Quit is counted after the flush because the request is made on the UI thread.
  Utils::FlushAndroidUiThread();
  EXPECT_EQ(host->CallCount("Quit"), 1u);
  EXPECT_FALSE(engine::app::QuitRequested());

  host->SetHasAndroidHelper(false);
  Utils::QuitApp();
  Utils::FlushAndroidUiThread();
  // The count stays at 1 from the first half: without a helper, the request goes to the engine
  // loop alone.
  EXPECT_EQ(host->CallCount("Quit"), 1u);
  EXPECT_TRUE(engine::app::QuitRequested()) << "a repair's or a quit prompt's end does end the app";
}

TEST_F(HelpersTest, AsyncActionsRunLaterInOrderOnOneOtherThread) {
  auto host = engine::host::InstallTestHost();
  const std::thread::id main = std::this_thread::get_id();
  std::mutex lock;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::atomic<bool> gate{false};
  // While this action spins on the gate, the actions behind it cannot start, which makes the check
  // for an empty order reliable.
  Utils::DoAndroidHelperAsync([&](const Utils::AndroidHelper&) {
    while (!gate) std::this_thread::yield();  // holds the thread until the caller has moved on
    std::lock_guard hold(lock);
    order.push_back(1);
    threads.push_back(std::this_thread::get_id());
  });
  // Takes the place of step 2 but records nothing, so the expected order is {1, 3}; its exception
  // is logged and the thread carries on.
  Utils::DoAndroidHelperAsync([&](const Utils::AndroidHelper&) { throw std::runtime_error("no activity"); });
  Utils::DoAndroidHelperAsync([&](const Utils::AndroidHelper& helper) {
    helper.Call("SetState", {"fullscreen"});
    std::lock_guard hold(lock);
    order.push_back(3);
    threads.push_back(std::this_thread::get_id());
  });
  {
    std::lock_guard hold(lock);
    EXPECT_TRUE(order.empty()) << "the call returns at once";
  }
  // The gate must open before the flush, or the flush would wait for an action that cannot finish.
  gate = true;
  Utils::FlushAndroidUiThread();
  EXPECT_EQ(order, (std::vector<int>{1, 3})) << "a failing action does not stop the thread";
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_NE(threads[0], main);
  EXPECT_EQ(threads[0], threads[1]);
  EXPECT_EQ(host->CallsNamed("SetState").size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no activity"));
}

TEST_F(HelpersTest, EngineWaitTaskCompletesAfterScaledGameTime) {
  engine::Time::timeScale(0.5f);
  engine::Task<void> wait = Utils::StartEngineWaitTask(0.3f);
  // Each step adds 0.05 s of game time at half speed. 0.25 and 0.35 lie clearly on either side of
  // 0.3, so rounding cannot decide the result.
  driver.Step(5);  // 0.25 s of game time
  EXPECT_FALSE(wait.IsCompleted());
  driver.Step(2);  // 0.35 s
  EXPECT_TRUE(wait.IsCompleted());
  EXPECT_FALSE(wait.IsFaulted());
}

TEST_F(HelpersTest, LoadWithWaitingAnimationLoadsThenShowsAndHidesTheOverlay) {
  std::vector<std::string> calls;
  auto* asset = engine::Object::New<engine::TextAsset>("text");
  varel::testing::ReplaceJoin available(CoreJoins::Get().assetsAvailable, [] { return true; });
  varel::testing::ReplaceJoin load(CoreJoins::Get().loadAsset,
                                   [&](const std::string& url, std::type_index type) -> engine::Object* {
                                     calls.push_back("load " + url);
                                     // Both the type and the path must match, so the later request
                                     // for "Texts/none.txt" gets null from a working loader.
                                     return type == typeid(engine::TextAsset) && url == "Texts/a.txt" ? asset
                                                                                                     : nullptr;
                                   });
  varel::testing::ReplaceJoin wait(CoreJoins::Get().waitingOverlayWait, [&](float waitTime, int priority) {
    // The overlay is given no time limit, so it is the stop call that ends it.
    EXPECT_TRUE(std::isinf(waitTime));
    calls.push_back("wait " + std::to_string(priority));
  });
  varel::testing::ReplaceJoin stopWait(CoreJoins::Get().waitingOverlayStopWait, [&](int priority) {
    calls.push_back("stop " + std::to_string(priority));
  });

  EXPECT_EQ(Utils::LoadResourceWithWaitingAnimation<engine::TextAsset>("Texts/a.txt"), asset);
  // The load has finished before the overlay appears, and wait and stop use the same priority, 0.
  EXPECT_EQ(calls, (std::vector<std::string>{"load Texts/a.txt", "wait 0", "stop 0"}));
  EXPECT_EQ(Utils::LoadResourceWithWaitingAnimation<engine::TextAsset>("Texts/none.txt"), nullptr);

  // Without a resource manager: reported, the overlay still flashes, nothing returned.
  varel::testing::ReplaceJoin noManager(CoreJoins::Get().loadAsset, nullptr);
  // Drops the entries added by the failed load above, so the next comparison sees a single
  // request.
  calls.clear();
  EXPECT_EQ(Utils::LoadResourceWithWaitingAnimation<engine::TextAsset>("Texts/a.txt"), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"wait 0", "stop 0"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Texts/a.txt"));
}

}  // namespace
}  // namespace varel::game
