#include "game/notices/share_service.h"

#include <charconv>
#include <string>

#include "config/tables/sign_in_tables.h"
#include "core/logger.h"
#include "engine/base/log.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

// "3|7" or "3,7": the sources a share row covers; pieces that are no number are skipped.
std::vector<int> Sources(const std::string& text) {
  std::vector<int> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("|,", start);
    if (end == std::string::npos) end = text.size();
    int value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (first != last && ec == std::errc() && ptr == last) out.push_back(value);
    start = end + 1;
  }
  return out;
}

}  // namespace

void ShareService::InitializeData() {
  rewardStates = {};
  sourceRows = {};
  if (auto table = ShareDB::gi())
    for (const auto& row : table->GetAllData())
      for (int source : Sources(row->FunctionId)) sourceRows.Set(source, row->Id);
  auto network = NetworkManager::gi();
  if (!network) return;
  network->SendPktWithCallback(LOGIC_MSG_C2L_SHARE_INIT, c2l_share_init(), LOGIC_MSG_L2C_SHARE_INIT,
                               NetworkManager::Handler([](TcpClientEventArgs e) {
                                 auto self = ShareService::gi();
                                 l2c_share_init msg;
                                 if (!self || e.hasErrors) return;
                                 if (!msg.ParseFromString(e.msg)) {
                                   engine::console::Error("ShareService: an unreadable share state dropped");
                                   return;
                                 }
                                 for (const auto& info : msg.infos()) self->rewardStates.Set(info.id(), info.is_reward());
                               }));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_SHARE_UPD, ENGINE_BIND(this, ShareService::OnShareUpd), true);
}

bool ShareService::IsCollectable(int rowId) const {
  const bool* state = rewardStates.Find(rowId);
  return !state || *state;
}

void ShareService::OnShareSucceeded(int source, CallBack<std::vector<PTGameElement>> onRewards) {
  const int* row = sourceRows.Find(source);
  if (!row || !IsCollectable(*row)) return;
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_share_reward req;
  req.set_id(*row);
  network->SendPktWithCallback(LOGIC_MSG_C2L_SHARE_REWARD, req, LOGIC_MSG_L2C_SHARE_REWARD,
                               NetworkManager::Handler([onRewards](TcpClientEventArgs e) {
                                 if (e.hasErrors) return;
                                 l2c_share_reward reply;
                                 if (!reply.ParseFromString(e.msg)) {
                                   engine::console::Error("ShareService: an unreadable share reward dropped");
                                   return;
                                 }
                                 if (!reply.result() || !onRewards) return;
                                 onRewards(std::vector<PTGameElement>(reply.awards().begin(), reply.awards().end()));
                               }));
}

void ShareService::OnShareUpd(TcpClientEventArgs e) {
  l2c_share_upd msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("ShareService: an unreadable share state dropped");
    return;
  }
  rewardStates.Set(msg.id(), msg.is_reward());
}

}  // namespace varel::game
