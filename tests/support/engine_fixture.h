#pragma once
// A clean engine for every test: objects, scenes, clocks, queues and the phone platform reset before and
// after, and a data folder of the test's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "engine/platform/host.h"
#include "engine/platform/testing.h"
#include "engine/runtime/runtime.h"
#include "engine/templates/template.h"
#include "tools/replace_join.h"

namespace varel::testing {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings only: the capture below is already listening.
    engine::console::SetEnabled(true);
    engine::console::SetMinLevel(engine::LogLevel::Info);
    ResetAll();
    data_ = std::make_unique<engine::TempDataFolder>();
  }
  void TearDown() override {
    ResetAll();
    data_.reset();
  }

  const std::string& DataPath() const { return data_->Path(); }
  // For a teardown: a failed test shows what the code logged on the way.
  void DumpLogIfFailed() const {
    if (!HasFailure()) return;
    for (const auto& e : log.Entries()) std::fprintf(stderr, "LOG %s\n", e.text.c_str());
  }

  // The joins the test replaced (`joins.Replace(join, callable)`), put back when the fixture ends.
  JoinReplacements joins;
  engine::ManualDriver driver{0.1f};
  engine::LogCapture log;

 private:
  static void ResetAll() {
    engine::ResetEngine();
    engine::app::Reset();
    engine::device::Reset();
    engine::host::Install(nullptr);
    engine::InstallEngineHooks();
    // Content roots and the template reader's hooks back to their defaults, whatever a test pointed them at.
    engine::resources::SetRoot({});
    engine::templates::SetAssetsRoot("");
    engine::templates::SetResolver(nullptr);
    engine::templates::SetDefaultAssetLoader(nullptr);
  }
  std::unique_ptr<engine::TempDataFolder> data_;
};

}  // namespace varel::testing
