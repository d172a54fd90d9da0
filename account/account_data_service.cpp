/*
 * Holds one account record from login to logout and tells the rest of the client when it changes.
 * The message form of InitializeData copies the server's fields into a plain record and hands it
 * to the other form, which replaces the held one. Later pushes go through OnLogicMsgL2CUpdPlayer
 * to UpdateVitality and UpdateName, which raise events, and ResetData runs on the logout event.
 * The held flag decides whether a push is taken, so it changes together with the record.
 */
#include "account/account_data_service.h"

#include <google/protobuf/util/json_util.h>

#include "config/constant_db.h"
#include "config/level_info_db.h"
#include "config/tables/stage_cost.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/platform/prefs.h"
#include "frame/frame_joins.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

// The cast drops the fraction: 12.9 seconds becomes 12.
int SecondsSinceStart() { return static_cast<int>(engine::Time::realtimeSinceStartup()); }

}  // namespace

void AccountDataService::InitializeData(const AccountData& snapshot) {
  // One listener serves all later logins; a second one would run ResetData twice per logout.
  if (!listening) {
    listening = true;
    Messenger::AddEventListener(Notif::LOG_OUT, this, CallBack<>([this] { ResetData(); }));
  }
  // Starting from an empty record clears what is not copied below, such as exp and nationExp, so
  // nothing of an earlier account stays.
  accountData = AccountData{};
  accountData.vitality = snapshot.vitality;
  accountData.name = snapshot.name;
  accountData.maxNormal = snapshot.maxNormal;
  accountData.maxDifficult = snapshot.maxDifficult;
  accountData.vitalityCooldown = snapshot.vitalityCooldown;
  accountData.createTime = snapshot.createTime;
  accountData.vitalityRefreshTime = SecondsSinceStart();
  held = true;
  engine::Prefs::SetString(kPlayerNamePref, accountData.name);
}

void AccountDataService::InitializeData(const l2c_initialize& snapshot) {
  if (!takingPushes) {
    // Without a network manager the flag stays down, and the next login tries again.
    if (auto network = NetworkManager::gi()) {
      takingPushes = true;
      network->RegisterMsgHandler(LOGIC_MSG_L2C_UPD_PLAYER, NetworkManager::Handler([](TcpClientEventArgs args) {
                                    if (auto self = AccountDataService::gi()) self->OnLogicMsgL2CUpdPlayer(args);
                                  }),
                                  false);
    }
  }
  std::string text;
  (void)google::protobuf::util::MessageToJsonString(snapshot, &text);
  Logger::Log("---AccountDataService--InitializeData-->" + text);
  AccountData record;
  record.vitality = snapshot.vitality();
  record.name = snapshot.name();
  record.maxNormal = snapshot.maxnomal();
  record.maxDifficult = snapshot.maxdiffcult();
  record.vitalityCooldown = snapshot.cool_down();
  record.createTime = snapshot.create_time();
  InitializeData(record);
}

void AccountDataService::OnLogicMsgL2CUpdPlayer(const TcpClientEventArgs& args) {
  l2c_upd_player push;
  if (!push.ParseFromString(args.msg)) {
    engine::console::Error("l2c_upd_player: the message does not parse");
    return;
  }
  // A push arriving after logout would otherwise store the name preference again.
  if (!held) return;
  // The vitality events fire before the name and stage progress are stored, so their listeners
  // still read the old values of those.
  UpdateVitality(push.vitality(), push.cool_down());
  UpdateName(push.name());
  accountData.maxNormal = push.maxnomal();
  accountData.maxDifficult = push.maxdiffcult();
}

void AccountDataService::UpdateVitality(int value, int cooldown) {
  // Listeners of this event still read the old vitality, those of the second one the new.
  Messenger::DispatchEvent(Notif::VITALITY_CHANGED_BEFORE);
  accountData.vitality = value;
  accountData.vitalityCooldown = cooldown;
  // Belongs with the cooldown stored above: 300 seconds stored at second 100 run out at second
  // 400.
  accountData.vitalityRefreshTime = SecondsSinceStart();
  Messenger::DispatchEvent(Notif::VITALITY_CHANGED);
}

void AccountDataService::UpdateName(const std::string& value) {
  if (value == accountData.name) return;
  accountData.name = value;
  engine::Prefs::SetString(kPlayerNamePref, value);
  Messenger::DispatchEvent(Notif::NAME_CHANGED);
}

void AccountDataService::ResetData() {
  accountData = AccountData{};
  held = false;
  engine::Prefs::DeleteKey(kPlayerNamePref);
}

int AccountDataService::GetMaxVitality() const {
  if (MaxVitality) return *MaxVitality;
  // An unknown level counts as level 1.
  return GetMaxVitalityWithLevel(FrameJoins::Get().PlayerLevel().value_or(1));
}

int AccountDataService::GetMaxVitalityWithLevel(int level) const {
  int cap = 0;
  auto levels = LevelInfoDB::gi();
  auto row = levels ? levels->GetDataById(level) : nullptr;
  // A missing row is logged by the table.
  if (row) cap = row->MaxVitality;
  // The card's extra goes on top: a level cap of 100 and an extra of 20 give 120, and a missing
  // constant adds nothing.
  if (detail::HasMonthCard()) {
    auto constants = ConstantDB::gi();
    auto extra = constants ? constants->GetDataById("MonthCardExtraVitality") : nullptr;
    if (extra) cap += extra->Value;
  }
  return cap;
}

}  // namespace varel::game
