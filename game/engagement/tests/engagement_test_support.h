#pragma once
// Dates over the network manager's receive path: the manager, a dispatcher and the date table made.
#include "config/tables/engagement_tables.h"
#include "core/main_thread_dispatcher.h"
#include "net/network_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {

class EngagementNetTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    EngagementDB::Create();
  }
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }

  engine::Ref<NetworkManager> net;
};

}  // namespace varel::game
