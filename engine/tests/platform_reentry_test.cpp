// A log listener that calls back into the platform services (as the crash agent's does, for its extras)
// while one of them logs a failure: nothing may be locked then, and each call must return.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "engine/platform/host.h"
#include "engine/platform/prefs.h"
#include "engine/platform/testing.h"
#include "tools/waits.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Runs `fn` on its own thread; a hang ends the test process (a deadlocked thread cannot be joined).
void EndsWithoutDeadlock(const std::string& what, const std::function<void()>& fn) {
  // Carries the outcome out of the worker: a null pointer when `fn` returns, or the exception it
  // threw. The worker captures this by reference, so the function may only return after the join.
  std::promise<std::exception_ptr> done;
  auto result = done.get_future();
  std::thread worker([&] {
    try {
      fn();
      done.set_value(nullptr);
    } catch (...) {
      // An exception leaving a thread's function would end the process through std::terminate, so
      // it is handed over and thrown again on the calling thread.
      done.set_value(std::current_exception());
    }
  });
  if (result.wait_for(varel::testing::kMustCome) != std::future_status::ready) {
    std::fprintf(stderr, "%s: still running after %lld s (deadlock)\n", what.c_str(),
                 static_cast<long long>(varel::testing::kMustCome.count()));
    // _Exit runs no destructors. A normal return would destroy a joinable std::thread, which
    // terminates, and static destructors could wait on the very lock that hangs.
    std::_Exit(1);
  }
  // Join before rethrowing, because unwinding past a joinable thread would terminate the process.
  worker.join();
  if (auto error = result.get()) std::rethrow_exception(error);
}

class ReentryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::Reset();
    host::Install(nullptr);
    device::Reset();
    // What the crash agent's listener does with an error line: report it with the device's facts.
    listener_ = console::AddListener([this](const LogEntry& entry) {
      // The calls below may log errors of their own, which would bring the listener back in here
      // without end. The flag is per thread, so only nested entries on the same thread are
      // skipped.
      thread_local bool inside = false;
      if (entry.level != LogLevel::Error || inside) return;
      inside = true;
      // Counted on the worker thread and read by the test only after the join, so a plain int is
      // enough. Nested errors are not counted.
      ++heard_;
      app::PersistentDataPath();
      device::UniqueIdentifier();
      device::ScreenWidth();
      Prefs::GetInt("x", 0);
      host::Current()->CrashAgentReport(entry.text);
      inside = false;
    });
  }
  void TearDown() override {
    // The listener captures `this`, so it must be gone before the fixture is destroyed.
    console::RemoveListener(listener_);
    host::Install(nullptr);
    device::Reset();
    Prefs::Reload();
  }
  void UseDataRoot(const std::string& root) {
    // Starts from the current settings, so everything but the two paths stays as it was.
    AppSettings s = app::Settings();
    s.dataRoot = root;
    s.temporaryCachePath = root + "/cache";
    app::Configure(s);
  }
  TempDataFolder data_;
  int listener_ = 0;
  int heard_ = 0;
};

TEST_F(ReentryTest, FailuresLoggedByTheServicesReachAListenerThatCallsThemBack) {
  // A plain file, so no folder can be created beneath it.
  std::ofstream(data_.Path() + "/a-file") << "x";
  // `setUp` runs on the test thread; only `act` runs on the worker, under the time limit.
  const struct {
    const char* name;
    std::function<void()> setUp;
    std::function<void()> act;
  } cases[] = {
      {"data folder under a file", [&] { UseDataRoot(data_.Path() + "/a-file/data"); },
       [] { app::PersistentDataPath(); }},
      {"cache folder under a file", [&] { UseDataRoot(data_.Path() + "/a-file/data"); },
       [] { app::TemporaryCachePath(); }},
      {"device id with no folder to keep it", [&] { UseDataRoot(data_.Path() + "/a-file/data"); },
       [] { device::UniqueIdentifier(); }},
      {"device id file unreadable",
       [&] {
         UseDataRoot(data_.Path() + "/ids");
         fs::create_directories(app::PersistentDataPath() + "/device_id");  // a folder in its place
       },
       [] { EXPECT_FALSE(device::UniqueIdentifier().empty()); }},
      {"preferences file corrupt",
       [&] {
         UseDataRoot(data_.Path() + "/prefs");
         std::ofstream(app::PersistentDataPath() + "/prefs.json") << "{broken";
       },
       [] { Prefs::HasKey("a"); }},
      {"host settings with a bad entry",
       [&] {
         std::string file = data_.Path() + "/host.json";
         std::ofstream(file) << R"({"sdkAnswers": {"x": "y"}})";
         AppSettings s = app::Settings();
         s.dataRoot = data_.Path() + "/host";
         s.hostSettingsPath = file;
         app::Configure(s);
       },
       [] { host::Current()->SdkCall(1, ""); }},
      {"credential store unreadable",
       [&] {
         UseDataRoot(data_.Path() + "/creds");
         std::ofstream(app::PersistentDataPath() + "/credentials.json") << "[";
       },
       [] { host::Current()->GetCredential("token"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops what the previous case left in the services before the next one points them at another
    // folder.
    host::Install(nullptr);
    device::Reset();
    Prefs::Reload();
    c.setUp();
    // Zeroed after setUp, which may log errors itself, so that only errors from `act` count.
    heard_ = 0;
    EndsWithoutDeadlock(c.name, c.act);
    EXPECT_GE(heard_, 1) << "the failure was logged";
  }
}

}  // namespace
}  // namespace engine
