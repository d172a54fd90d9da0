#include "account/account_data_service.h"

#include "config/constant_db.h"
#include "config/level_info_db.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/loop/time.h"
#include "engine/platform/prefs.h"
#include "frame/frame_hooks.h"

namespace varel::game {
namespace {

int SecondsSinceStart() { return static_cast<int>(engine::Time::realtimeSinceStartup()); }

}  // namespace

void AccountDataService::InitializeData(const AccountData& snapshot) {
  if (!listening) {
    listening = true;
    Messenger::AddEventListener(Notif::LOG_OUT, this, CallBack<>([this] { ResetData(); }));
  }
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

void AccountDataService::UpdateVitality(int value, int cooldown) {
  Messenger::DispatchEvent(Notif::VITALITY_CHANGED_BEFORE);
  accountData.vitality = value;
  accountData.vitalityCooldown = cooldown;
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
  auto& playerLevel = FrameHooks::Get().playerLevel;
  std::optional<int> level = playerLevel ? playerLevel() : std::nullopt;
  return GetMaxVitalityWithLevel(level.value_or(1));
}

int AccountDataService::GetMaxVitalityWithLevel(int level) const {
  int cap = 0;
  auto levels = LevelInfoDB::gi();
  auto row = levels ? levels->GetDataById(level) : nullptr;
  // A missing row is logged by the table.
  if (row) cap = row->MaxVitality;
  if (hasMonthCard && hasMonthCard()) {
    auto constants = ConstantDB::gi();
    auto extra = constants ? constants->GetDataById("MonthCardExtraVitality") : nullptr;
    if (extra) cap += extra->Value;
  }
  return cap;
}

}  // namespace varel::game
