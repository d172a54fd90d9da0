/*
 * Works out when the player should be reminded and hands each moment to the host through
 * SDKManager. RegisterNotification clears the earlier registrations, then checks the stored
 * switches, the account's vitality and the exploration service. It takes the iOS methods, which
 * are empty, on iOS and the Android ones on every other platform. Each Android reminder has its
 * own number: 0 for full vitality, 1 and 2 for the two collect periods, 3 for exploration. Moments
 * are computed anew on each call, and one that cannot be computed is left out.
 */
#include "game/notices/notification_service.h"

#include <string>

#include "account/account_data_service.h"
#include "account/sdk_manager.h"
#include "config/tables/reward_tables.h"
#include "config/tables/text_tables.h"
#include "core/time_service.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/platform/app.h"
#include "frame/local/native_data_manager.h"
#include "game/explore/explore_service.h"

namespace varel::game {

namespace {

// A missing table or row gives an empty text, and the reminder is still registered with it.
std::string NotificationText(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->ReturnText() : std::string();
}

// Reads as on both when the key was never stored and when there is no store at all.
bool SwitchOn(const char* key) {
  auto store = NativeDataManager::gi();
  return !store || store->GetBool(key, true);
}

// Finds the next time the hour in the constant comes round, today or tomorrow. At 13:20 a value
// starting "12_" gives today's midnight + 43200 + 86400, plus the time service's difference.
std::optional<int64_t> CollectTime(const char* constant) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(constant) : nullptr;
  if (!row) return std::nullopt;
  const std::string& value = row->ValueStr;
  int hour = -1;
  try {
    // Takes the text before the first '_', or the whole value if there is none. stoi throws on
    // text without a leading number, and the -1 then fails the range check below.
    hour = std::stoi(value.substr(0, value.find('_')));
  } catch (const std::exception&) {
    hour = -1;
  }
  if (hour < 0 || hour > 23) {
    engine::console::Error(std::string("NotificationService: ") + constant + " has no hour 0 to 23: \"" + value + "\"");
    return std::nullopt;
  }
  const DateTime now = DateTime::Now();
  const DateTime midnight = DateTime::FromParts(now.Year(), now.Month(), now.Day());
  auto time = TimeService::gi();
  const int64_t difference = time ? time->GetTimeDifference() : 0;
  int64_t moment = static_cast<int64_t>(Utils::ConvertDateTimeInt(midnight)) + int64_t{hour} * 3600 + difference;
  // Compares whole hours, so at 12:00 sharp hour 12 already counts as passed and the moment moves
  // to tomorrow.
  if (now.Hour() >= hour) moment += 86400;
  return moment;
}

}  // namespace

// A missing service gives the same -1 as no running task, so callers need one test.
int64_t NotificationService::FastestOverTaskTime() {
  auto explore = ExploreService::gi();
  return explore ? explore->FastestOverTaskTime() : -1;
}

bool NotificationService::vitality_Full() const { return SwitchOn(kFullKey); }
void NotificationService::vitality_Full(bool on) {
  if (auto store = NativeDataManager::gi()) store->SetBool(kFullKey, on);
}
bool NotificationService::vitality_Collect() const { return SwitchOn(kCollectKey); }
void NotificationService::vitality_Collect(bool on) {
  if (auto store = NativeDataManager::gi()) store->SetBool(kCollectKey, on);
}

void NotificationService::ClearNotification() {
  if (auto sdk = SDKManager::gi()) sdk->ClearAndroidNotification();
}

void NotificationService::RegisterNotification() {
  // Clearing comes first and runs whatever the switches say; otherwise a reminder the player has
  // just turned off would stay registered.
  ClearNotification();
  const bool ios = engine::app::Platform() == "iOS";
  if (vitality_Collect()) {
    if (ios) RegisterCollect_IOS();
    else RegisterCollect_Android();
  }
  auto account = AccountDataService::gi();
  // FindFullTime makes sense only below the cap: at the cap it would count -1 further cool-downs.
  if (vitality_Full() && account && account->getAccountData().vitality < account->GetMaxVitality()) {
    if (ios) RegisterFull_IOS();
    else RegisterFull_Android();
  }
  // No player switch guards this reminder, only whether a task runs.
  if (FastestOverTaskTime() != -1) {
    if (ios) RegisterExploreTime_IOS();
    else RegisterExlopreTime_Android();
  }
}

std::optional<int64_t> NotificationService::FindFullTime() const {
  auto account = AccountDataService::gi();
  auto rules = ResourceRuleDB::gi();
  auto row = rules ? rules->GetDataById(1) : nullptr;
  if (!account || !row || row->CoolDown <= 0) return std::nullopt;
  const auto& data = account->getAccountData();
  // The running cool-down already brings one point, hence the -1. With cap 100, vitality 97, 120
  // seconds left and a cool-down of 360, two more are needed: now + 120 + 720. The 64-bit type
  // keeps the product from overflowing an int.
  const int64_t missing = int64_t{account->GetMaxVitality()} - data.vitality - 1;
  return Utils::SecondsTimeStamp() + data.vitalityCooldown + int64_t{row->CoolDown} * missing;
}

std::optional<int64_t> NotificationService::FindCollectTime_morning() const { return CollectTime("DailyVitalityMorning"); }
std::optional<int64_t> NotificationService::FindCollectTime_afternoon() const {
  return CollectTime("DailyVitalityAfternoon");
}

void NotificationService::RegisterFull_Android() {
  auto sdk = SDKManager::gi();
  auto moment = FindFullTime();
  if (sdk && moment) sdk->RegisterAndroidNotification(0, NotificationText(2647), NotificationText(2606), *moment);
}

void NotificationService::RegisterCollect_Android() {
  auto sdk = SDKManager::gi();
  if (!sdk) return;
  // The two periods are looked up separately, so a bad constant for one does not stop the other.
  if (auto morning = FindCollectTime_morning()) sdk->RegisterAndroidNotification(1, NotificationText(2648), NotificationText(2607), *morning);
  if (auto afternoon = FindCollectTime_afternoon())
    sdk->RegisterAndroidNotification(2, NotificationText(2649), NotificationText(2608), *afternoon);
}

void NotificationService::RegisterExlopreTime_Android() {
  auto sdk = SDKManager::gi();
  // Server time as it is: the host compares it with its own clock.
  if (sdk && FastestOverTaskTime() != -1) sdk->RegisterAndroidNotification(3, "", "", FastestOverTaskTime());
}

}  // namespace varel::game
