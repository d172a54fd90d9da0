#include "engine/base/log.h"

#include <gtest/gtest.h>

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

}  // namespace engine
