#pragma once
// A resource manager on its own data folder, against a stand-in content host serving DataPath()/host.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/crypto/crypto.h"
#include "engine/assets/resources.h"
#include "engine/platform/app.h"
#include "resources/game_setting.h"
#include "resources/resource_manager.h"
#include "resources/resources_joins.h"
#include "tests/support/game_fixture.h"
#include "tools/content_host.h"
#include "tools/waits.h"

namespace varel::testing {}

namespace varel::game::testing {
// Code in varel::game that names `testing::X` of varel::testing still finds it once this namespace exists.
using namespace varel::testing;

namespace fs = std::filesystem;

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class ContentTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    builtIn = DataPath() + "/BuiltIn";
    hostRoot = DataPath() + "/host";
    fs::create_directories(hostRoot);
    host = std::make_unique<tools::ContentHost>(hostRoot);
    host->Start();
    WriteFile(builtIn + "/ScriptableObjects/GameSetting.asset",
              R"({"$type": "GameSetting", "CDN_ADDRESS": ")" + host->Url() +
                  R"(", "NET_ASSETS": "NetAssets", "downloadTimeoutSeconds": 3, "copyrightWaitSeconds": 1})");
    engine::resources::SetRoot(builtIn);
    // The app package lives in the assets folder: a folder of the test's own, so tests running side by side
    // never share one package file.
    engine::AppSettings app = engine::app::Settings();
    app.assetsPath = DataPath() + "/assets";
    fs::create_directories(app.assetsPath);
    engine::app::Configure(app);
    // Nothing above this library answers but the confirmation: a test gives the rest it asks for.
    auto& resourceJoins = ResourcesJoins::Get();
    auto empty = [this](auto&... join) { (joins.Replace(join, nullptr), ...); };
    empty(resourceJoins.text, resourceJoins.notice, resourceJoins.sdk, resourceJoins.setMdId,
          resourceJoins.resetLoginBar, resourceJoins.versionLine, resourceJoins.showDownloadError,
          resourceJoins.openUrl, resourceJoins.quit, resourceJoins.tip);
    joins.Replace(resourceJoins.confirm, [this](const std::string& tips, CallBack<> ok, CallBack<>) {
      confirms.push_back(tips);
      if (autoConfirm) ok();
      else pendingOk = ok;
    });
    manager = ResourceManager::Create(true).get();
    manager->Init();
  }
  void TearDown() override {
    host->Stop();
    GameTest::TearDown();
  }

  // Transfers finish on the host's thread: frames go on until the condition holds, within real seconds (by
  // default the wait for what must come).
  bool StepUntil(const std::function<bool()>& condition,
                 double seconds = std::chrono::duration<double>(varel::testing::kMustCome).count()) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      driver.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // A file of the content host that the client does not have yet, in the hot update's list.
  void OnDemand(const std::string& name, const std::string& bytes) {
    ResInfo info;
    info.ver = 1;
    info.md5 = Md5(bytes);
    info.len = static_cast<int64_t>(bytes.size());
    manager->localResUpdateInfo.Set(name, info);
    WriteFile(HostPackage() + manager->GetNeedLoadRes({name, info}), bytes);
    WriteFile(ResourceManager::PERSISTENT_HEADER + "ResUpdate.v.json", manager->localResUpdateInfo.Dump());
  }
  // The host's package folder, where list entries live under their versioned names.
  std::string HostPackage() const { return hostRoot + "/NetAssets/Packages/Android/"; }
  static std::string Md5(const std::string& bytes) { return engine::crypto::Md5Hex(bytes); }

  std::string builtIn, hostRoot;
  std::unique_ptr<tools::ContentHost> host;
  ResourceManager* manager = nullptr;
  std::vector<std::string> confirms;
  bool autoConfirm = true;
  CallBack<> pendingOk;
};

}  // namespace varel::game::testing
