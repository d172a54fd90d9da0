#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>

namespace engine {

TEST(ConsoleLog, CaptureSeesLevelsAndSwitch) {
  console::Reset();
  LogCapture capture;
  console::Log("hello");
  console::Error("broken");
  console::SetEnabled(false);
  console::Warning("hidden");
  console::SetEnabled(true);
  console::SetMinLevel(LogLevel::Error);
  console::Warning("filtered");
  console::Reset();

  EXPECT_EQ(capture.Entries().size(), 2u);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "broken"));
  EXPECT_FALSE(capture.Contains("hidden"));
  EXPECT_FALSE(capture.Contains("filtered"));
}

// A line written on another thread can reach a capture's listener after the capture is gone: the console calls
// its listeners outside its lock. The earlier listener holds that thread until the capture is destroyed.
TEST(ConsoleLog, ALineReachingACaptureAfterItWentIsDropped) {
  console::Reset();
  std::promise<void> inWrite, captureGone;
  std::shared_future<void> gone = captureGone.get_future().share();
  const int holder = console::AddListener([&inWrite, gone](const LogEntry&) {
    inWrite.set_value();
    gone.wait();
  });
  std::optional<LogCapture> capture(std::in_place);
  std::thread writer([] { console::Log("late line"); });
  inWrite.get_future().wait();
  capture.reset();
  captureGone.set_value();
  writer.join();
  console::RemoveListener(holder);
  console::Reset();
}

}  // namespace engine
