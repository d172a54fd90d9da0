#pragma once
// The recharge tests' fixture: the hub on the network manager, with helpers for replies, errors and what
// was sent.
#include <vector>

#include <google/protobuf/message.h>

#include "game/recharge/qiafan_service.h"
#include "net/frame.h"
#include "net/tests/net_fixture.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

class RechargeTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    PopupMessageManager::needShows.clear();
    QiafanService::Create();
    hub = QiafanService::gi();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    NetTest::TearDown();
  }
  void Reply(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  void Error(int proto) {
    net->ReceiveError(proto);
    driver.Step();
  }
  template <class M>
  std::vector<M> SentOf(int proto) const {
    std::vector<M> out;
    for (const auto& p : net->sentPackets)
      if (p.proto == proto) out.emplace_back().ParseFromString(p.bytes);
    return out;
  }
  // Key messages without a reply, held until the logic server is ready.
  template <class M>
  std::vector<M> HeldOf(int proto) const {
    std::vector<M> out;
    for (const auto& frame : client->WaitForSendSnapshot()) {
      Envelope envelope;
      if (frame->proto == proto && DecodeEnvelope(frame->Body(), envelope)) out.emplace_back().ParseFromString(envelope.msg);
    }
    return out;
  }
  size_t RewardPanels() const {
    size_t n = 0;
    for (const auto& r : PopupMessageManager::needShows) n += r->type == PanelType::RewardPanel;
    return n;
  }
  std::shared_ptr<QiafanService> hub;
};

}  // namespace varel::game
