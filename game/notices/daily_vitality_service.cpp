/*
 * Keeps the account's timed-vitality state in step with the server and sends the request to
 * collect it. InitializeData asks for the first state and registers for later pushes. OnInit and
 * OnUpdate both store the period and the amount, may pick a character row, and then dispatch one
 * event. A collect request reports only success or failure through its callbacks; the stored
 * amount changes only when a server message brings a new one.
 */
#include "game/notices/daily_vitality_service.h"

#include <string>
#include <vector>

#include "account/account_data_service.h"
#include "config/tables/sign_in_tables.h"
#include "core/messenger.h"
#include "engine/base/random.h"
#include "engine/base/log.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

const char* StateName(OntimeVitUpdateType state) {
  switch (state) {
    case OntimeVitUpdateType::OntimeVitTypeMorningOpen: return "OntimeVitTypeMorningOpen";
    case OntimeVitUpdateType::OntimeVitTypeAfternoonOpen: return "OntimeVitTypeAfternoonOpen";
    case OntimeVitUpdateType::OntimeVitTypeEnd: return "OntimeVitTypeEnd";
  }
  // Reached when the server's number, cast to the enum unchecked, matches none of the named
  // states.
  return "?";
}

// "1_N": may be chosen once the furthest normal stage reaches N; anything else never.
bool RowAllowed(const std::string& limit, int maxNormal) {
  const auto cut = limit.find('_');
  if (cut == std::string::npos) return false;
  try {
    size_t used = 0;
    if (std::stoi(limit.substr(0, cut), &used) != 1) return false;
    // For example "1_12" passes with maxNormal 12 or more and fails with 11. Text that is not a
    // number, or is too large for int, makes stoi throw, and the row is then refused.
    return maxNormal >= std::stoi(limit.substr(cut + 1));
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void DailyVitalityService::InitializeData() {
  auto network = NetworkManager::gi();
  if (!network) return;
  network->SendPktWithCallback(LOGIC_MSG_C2L_ONTIME_VIT_INIT, c2l_ontime_vit_init(), LOGIC_MSG_L2C_ONTIME_VIT_INIT,
                               ENGINE_BIND(this, DailyVitalityService::OnInit));
  // Registered apart from the reply handler above, because updates come without a request. With no
  // network manager neither step happens, and the amount stays at its initial -1.
  network->RegisterMsgHandler(LOGIC_MSG_L2C_ONTIME_VIT_UPD, ENGINE_BIND(this, DailyVitalityService::OnUpdate), true);
}

void DailyVitalityService::OnInit(TcpClientEventArgs e) {
  l2c_ontime_vit_init msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("定时体力领取初始化错误");
    return;
  }
  m_timePeriodState = static_cast<OntimeVitUpdateType>(msg.type());
  NumOfVitalityCanReceive = msg.vit_num();
  if (m_timePeriodState != OntimeVitUpdateType::OntimeVitTypeEnd) RandomALive2DForView();
  // Dispatched last, so listeners that read the service find the period, the amount and the
  // character row already updated.
  Messenger::DispatchEvent("DAILY_VITALITY_STATE_UPDATE");
  engine::console::Log(std::string("定时体力领取状态初始化成功, 状态为") + StateName(m_timePeriodState) + "   可领取：" +
                       std::to_string(NumOfVitalityCanReceive));
}

void DailyVitalityService::OnUpdate(TcpClientEventArgs e) {
  l2c_ontime_vit_upd msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("定时体力领取更新错误");
    return;
  }
  m_timePeriodState = static_cast<OntimeVitUpdateType>(msg.type());
  NumOfVitalityCanReceive = msg.vit_num();
  // Unlike OnInit, a new character also needs an amount above zero: a push that sets the amount to
  // 0 keeps the current one.
  if (NumOfVitalityCanReceive > 0 && m_timePeriodState != OntimeVitUpdateType::OntimeVitTypeEnd) RandomALive2DForView();
  Messenger::DispatchEvent("DAILY_VITALITY_STATE_UPDATE");
  engine::console::Log(std::string("定时体力领取状态更新, 状态为") + StateName(m_timePeriodState) + "   可领取：" +
                       std::to_string(NumOfVitalityCanReceive));
}

void DailyVitalityService::TryReceivingVitality(CallBack<> successCallBack, CallBack<> failCallBack) {
  auto network = NetworkManager::gi();
  // On this early return neither callback runs, so a caller must not count on getting an answer.
  if (!network || !receiving.Enter("vitality")) return;
  network->SendPktWithCallback(LOGIC_MSG_C2L_ONTIME_VIT_RECV, c2l_ontime_vit_recv(), LOGIC_MSG_L2C_ONTIME_VIT_RECV,
                               NetworkManager::Handler(receiving.Answered("vitality", [successCallBack, failCallBack](TcpClientEventArgs e) {
                                 l2c_ontime_vit_recv msg;
                                 if (e.hasErrors || !msg.ParseFromString(e.msg)) {
                                   engine::console::Error("领取定时体力返回错误");
                                   if (failCallBack) failCallBack();
                                   return;
                                 }
                                 // Any flag other than 1 counts as failure, as does a reply that
                                 // has errors or cannot be parsed.
                                 if (msg.success_flag() == 1) {
                                   if (successCallBack) successCallBack();
                                 } else if (failCallBack) {
                                   failCallBack();
                                 }
                               })));
}

void DailyVitalityService::RandomALive2DForView() {
  auto table = DailyVitalityDB::gi();
  if (!table) return;
  // The table numbers its periods differently from the enum: 2 is the afternoon and 1 is used for
  // everything else.
  const int type = m_timePeriodState == OntimeVitUpdateType::OntimeVitTypeAfternoonOpen ? 2 : 1;
  auto account = AccountDataService::gi();
  // Without an account the furthest stage counts as 0, which leaves only rows whose limit is "1_0"
  // or lower.
  const int maxNormal = account ? account->getAccountData().maxNormal : 0;
  std::vector<int> candidates;
  for (const auto& row : table->GetAllData())
    // The screen places the character by its role (1 to 8): another role has no place to stand.
    if (row && row->Type == type && row->Role >= 1 && row->Role <= 8 && RowAllowed(row->Limit, maxNormal))
      candidates.push_back(row->Id);
  // With no matching row the previous choice stays, which is row 1 if nothing was ever picked.
  if (candidates.empty()) return;
  Live2DShowThisTime = candidates[static_cast<size_t>(engine::SharedRandom().Range(0, static_cast<int32_t>(candidates.size())))];
}

}  // namespace varel::game
