#pragma once
// The network manager and its TCP client on a clean engine, with the popup queue and the scenes recorded
// through the client's hooks.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/main_thread_dispatcher.h"
#include "net/game_tcp_client.h"
#include "net/net_joins.h"
#include "net/network_manager.h"
#include "tests/support/game_fixture.h"
#include "tools/waits.h"

namespace varel::testing {

class NetTest : public GameTest {
 protected:
  struct Dialog {
    std::string text;
    game::CallBack<> left, middle, right;
    bool middleOnly = false;
  };

  void SetUp() override {
    GameTest::SetUp();
    auto& hooks = game::NetJoins::Get();
    joins.Replace(hooks.wait, [this](float seconds, int, game::NetLoading type, game::CallBack<>, bool) {
      waits.push_back({type, seconds});
      if (type == game::NetLoading::MSG) msgLoading = true;
    });
    joins.Replace(hooks.stopWait, [this](int, game::NetLoading type) {
      if (type == game::NetLoading::MSG) msgLoading = false;
    });
    joins.Replace(hooks.hasLoading,
                  [this](game::NetLoading type) { return type == game::NetLoading::MSG && msgLoading; });
    joins.Replace(hooks.stopAllLoading, [this] { msgLoading = false; });
    joins.Replace(hooks.showReconnectWindow, [this](const std::string& text, game::CallBack<> l,
                                                    game::CallBack<> m, game::CallBack<> r, bool only) {
      dialogs.push_back({text, l, m, r, only});
    });
    joins.Replace(hooks.sceneName, [this] { return scene; });
    game::MainThreadDispatcher::Create(true);
    net = game::NetworkManager::Create(true);
    client = game::GameTcpClient::gi();
  }
  void TearDown() override {
    client.reset();
    GameTest::TearDown();
  }

  // Frames of a millisecond each, with real time between them for the network threads, until `done`: for what
  // must come, as long as it may take.
  bool Pump(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + kMustCome;
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      driver.StepDelta(0.001f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  // `ms / 2` such frames: to let what they hand over settle, or to show that nothing comes.
  bool Pump(const std::function<bool()>& done, int ms) {
    for (int i = 0; i < ms / 2; ++i) {
      if (done()) return true;
      driver.StepDelta(0.001f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  // Game time passes in frames of 0.1 s.
  void Seconds(float s) { driver.StepDelta(0.1f, static_cast<int>(s * 10 + 0.5f)); }

  std::vector<std::pair<game::NetLoading, float>> waits;
  std::vector<Dialog> dialogs;
  bool msgLoading = false;
  std::string scene = "Main";
  engine::Ref<game::NetworkManager> net;
  std::shared_ptr<game::GameTcpClient> client;
};

}  // namespace varel::testing
