#pragma once
// The towers' services over the network manager's receive path: answers and pushes are handed to the
// manager as the server would send them and run on the next frame; tips are collected, not shown.
#include <google/protobuf/message.h>

#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "net/network_manager.h"
#include "tests/support/game_fixture.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

class TowerNetTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    PopupMessageManager::needShows.clear();
  }
  void TearDown() override {
    Messenger::ClearListener(this);
    PopupMessageManager::needShows.clear();
    GameTest::TearDown();
  }
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }

  engine::Ref<NetworkManager> net;
  engine::LogCapture log;
  int opened = 0;
};

}  // namespace varel::game
