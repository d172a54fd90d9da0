/*
 * Holds the player's standing with the nations and the weekly rewards that follow from it.
 * PublicOpinionService empties and refills the manager at login; after that a nation push reaches
 * UpdateLevles through Messenger and also moves the reward preview. The current week's rewards are
 * worked out here from the nations' levels and the config tables, while last week's come from a
 * server reply that InitRewardInfos requests. Id and stage cells that can't be read are logged and
 * treated as empty.
 */
#include "frame/frame_joins.h"
#include "game/activities/public_opinion_manager.h"

#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <string>

#include "config/tables/nation_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/stage_tables.h"
#include "config/texts.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "game/activities/public_opinion_rows.h"
#include "game/activities/public_opinion_service.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

// Guards the casts to PublicOpinionType: server ids outside 1 to 7 are skipped by the callers.
bool IsPublicOpinionType(int id) { return id >= 1 && id <= 7; }

// Moments are seconds on the clock that runs since start-up, as OpinionMomentIn makes them: 30
// seconds from 100 is 130, which leaves 10 at 120 and 0, not a negative number, at 140.
float OpinionSecondsLeft(float moment) {
  const float left = moment - static_cast<float>(engine::Time::realtimeSinceStartup());
  return left < 0 ? 0 : left;
}

float OpinionMomentIn(float seconds) { return static_cast<float>(engine::Time::realtimeSinceStartup()) + seconds; }

namespace opinion {

std::shared_ptr<CountryExpModel> LevelRow(int nation, int level) {
  auto table = CountryExpDB::gi();
  if (!table) return nullptr;
  for (const auto& row : table->GetDatasByProperty("CountryId", nation))
    if (row->Level == level) return row;
  return nullptr;
}

std::vector<int> IdList(const std::string& cell, const std::string& what) {
  try {
    return Utils::ParseEncodedIntArray(cell);
  } catch (const std::exception&) {
    engine::console::Error("PublicOpinion: unreadable " + what + " \"" + cell + "\" read as none");
    return {};
  }
}

// Empty, zero, negative, unreadable and unknown cells all come back as null, but only an
// unreadable one is logged.
std::shared_ptr<StageDataModel> StageRow(const std::string& cell, const std::string& what) {
  if (cell.empty()) return nullptr;
  auto id = Utils::TryParseInt(cell);
  if (!id) {
    engine::console::Error("PublicOpinion: unreadable " + what + " stage \"" + cell + "\" read as none");
    return nullptr;
  }
  if (*id <= 0) return nullptr;
  auto stages = StageDataDB::gi();
  return stages ? stages->GetDataById(*id) : nullptr;
}

bool StageCellPassed(const std::string& cell, const std::string& what) {
  auto stage = StageRow(cell, what);
  // No stage means no condition, so this counts as passed; so does an unfilled stagePassed join
  // below.
  if (!stage) return true;
  // By the server's record, which the screens load first; a stage without one is not passed.
  auto& passed = FrameJoins::Get().stagePassed;
  return !passed || passed(stage->Id).value_or(false);
}

void LogMessage(const std::string& prefix, const google::protobuf::Message& msg) {
  std::string text;
  (void)google::protobuf::util::MessageToJsonString(msg, &text);
  engine::console::Log(prefix + text);
}

}  // namespace opinion

// ---- nation record

std::shared_ptr<CountryModel> PublicOpinionInfo::coutryModel() {
  // A lookup that finds nothing is tried again on the next call, so a table that loads late is
  // still picked up.
  if (!country)
    if (auto table = CountryDB::gi()) country = table->GetDataById(id);
  return country;
}

std::string PublicOpinionInfo::countryName() {
  auto row = coutryModel();
  return row ? TextById(row->Name) : std::string();
}

std::shared_ptr<l2c_initialize_NationReputation> PublicOpinionInfo::nationReputation() const {
  auto record = std::make_shared<l2c_initialize_NationReputation>();
  record->set_id(id);
  record->set_exp(exp);
  record->set_level(curLevel);
  return record;
}

std::string PublicOpinionInfo::GetLevelStageName(int level) const {
  auto row = opinion::LevelRow(id, level);
  return row ? TextById(row->Desc) : std::string();
}

int PublicOpinionInfo::GetLevelStageValue(int level) const {
  auto row = opinion::LevelRow(id, level);
  return row ? row->CurrentLevel : 0;
}

// Being sent a record is what unlocks a nation, whatever its level; nothing here locks it again,
// and the manager's Clear drops the whole record instead.
void PublicOpinionInfo::Apply(int level, int experience) {
  curLevel = level;
  exp = experience;
  unLock = true;
}

void PublicOpinionInfo::SetNationServerData(const l2c_initialize_NationReputation& entry) {
  Apply(entry.level(), entry.exp());
}

void PublicOpinionInfo::UpdateNationServerData(const l2c_upd_nation& msg) { Apply(msg.level(), msg.exp()); }

// ---- weekly reward record

std::shared_ptr<CountryExpModel> PublicOpinionRewardInfo::expModel() const {
  auto table = CountryExpDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

const std::vector<int>& PublicOpinionRewardInfo::reward() {
  auto row = expModel();
  auto groups = RewardGroupDB::gi();
  auto group = row && groups ? groups->GetDataById(row->Reward) : nullptr;
  // Read again on each call, since id can move to another level's row. When the row or its group
  // is missing, the list from the last call stays.
  if (group) rewards = opinion::IdList(group->RewardId, "reward of group " + std::to_string(group->Id));
  return rewards;
}

std::shared_ptr<PublicOpinionInfo> PublicOpinionRewardInfo::publicOpinionInfo() {
  // The nation can be kept although id changes: both places that move id first match the entry by
  // CountryId, so it stays with the same nation.
  if (!nation) {
    auto row = expModel();
    auto manager = PublicOpinionManager::gi();
    if (row && manager) nation = manager->GetPublicOpinionInfo(static_cast<PublicOpinionType>(row->CountryId));
  }
  return nation;
}

std::string PublicOpinionRewardInfo::levelStageName() {
  auto record = publicOpinionInfo();
  if (!record) return {};
  // A last-week entry shows the level reached then; a preview shows the nation's level now, which
  // can change with the next push.
  return isGet ? record->GetLevelStageName(lastWeekLevel) : record->curLevelStageName();
}

std::string PublicOpinionRewardInfo::levelStageValueStr() {
  auto record = publicOpinionInfo();
  const int value = !record ? 0 : record->GetLevelStageValue(isGet ? lastWeekLevel : record->curLevel);
  return "<color=#9fa9ce>Lv</color>" + std::to_string(value);
}

// ---- manager: state and weekly rewards

void PublicOpinionManager::OnEnabled() {
  Messenger::AddEventListener("PUBLICOPINION_UPDATECOUNTRYNATIVE", this,
                              CallBack<std::shared_ptr<l2c_upd_nation>>(ENGINE_BIND(this, PublicOpinionManager::UpdateLevles)));
  Messenger::AddEventListener("SHOPPINGMALL_STOREGOODS_UPDATE", this,
                              CallBack<const l2c_store_goods_upd*>(ENGINE_BIND(this, PublicOpinionManager::UpdateShoppingInfos)));
}

void PublicOpinionManager::OnDisabled() {
  Messenger::RemoveEventListener("PUBLICOPINION_UPDATECOUNTRYNATIVE",
                                 CallBack<std::shared_ptr<l2c_upd_nation>>(ENGINE_BIND(this, PublicOpinionManager::UpdateLevles)));
  Messenger::RemoveEventListener("SHOPPINGMALL_STOREGOODS_UPDATE",
                                 CallBack<const l2c_store_goods_upd*>(ENGINE_BIND(this, PublicOpinionManager::UpdateShoppingInfos)));
}

void PublicOpinionManager::InitData(const l2c_initialize& data) {
  InitLevles(data);
  InitPublicOpinionStageList();
  InitActivityInfosWithCallBack();
  UpdateActivityInfos();
  InitShoppingInfos();
  InitShopTypes();
}

void PublicOpinionManager::InitLevles(const l2c_initialize& data) {
  opinion::LogMessage("PublicOpinion nations: ", data);
  // Each nation gets a record before the server's entries are applied, so one that the server
  // leaves out still exists and can take a later push.
  for (PublicOpinionType nation : kPublicOpinionTypes)
    if (!levles.Contains(nation)) levles.Set(nation, std::make_shared<PublicOpinionInfo>(static_cast<int>(nation)));
  for (const auto& entry : data.nation_exp()) {
    if (!IsPublicOpinionType(entry.id())) continue;
    if (auto* record = levles.Find(static_cast<PublicOpinionType>(entry.id()))) (*record)->SetNationServerData(entry);
  }
}

void PublicOpinionManager::UpdateLevles(std::shared_ptr<l2c_upd_nation> msg) {
  if (msg && IsPublicOpinionType(msg->id()))
    if (auto* record = levles.Find(static_cast<PublicOpinionType>(msg->id()))) (*record)->UpdateNationServerData(*msg);
  UpdateRewardInfos();
}

std::shared_ptr<PublicOpinionInfo> PublicOpinionManager::GetPublicOpinionInfo(PublicOpinionType nation) {
  auto* record = levles.Find(nation);
  return record ? *record : nullptr;
}

void PublicOpinionManager::InitRewardInfos(CallBack<> callBack) {
  auto network = NetworkManager::gi();
  // Callers that come while a request is out only join the queue: three calls in a row send one
  // packet, and all three callbacks run on its good reply.
  if (network && callBack) rewardInfosWaiting.push_back(std::move(callBack));
  if (network && !rewardInfosAsked) {
    rewardInfosAsked = true;
    network->SendPktWithCallback(
        LOGIC_MSG_C2L_REPUTATION_INIT, c2l_reputation_init(), LOGIC_MSG_L2C_REPUTATION_INIT,
        NetworkManager::Handler([](TcpClientEventArgs e) {
          auto self = PublicOpinionManager::gi();
          if (!self) return;
          // Reset before the reply is checked, so a failed answer doesn't block the next request.
          // Moving the queue out lets a waiter call InitRewardInfos again: its callback goes into
          // the emptied queue and waits for the new request.
          self->rewardInfosAsked = false;
          const auto waiting = std::move(self->rewardInfosWaiting);
          self->rewardInfosWaiting.clear();
          l2c_reputation_init reply;
          if (e.hasErrors || !reply.ParseFromString(e.msg)) {
            engine::console::Error("PublicOpinionManager: weekly reward answer failed or unreadable, state kept");
            return;
          }
          opinion::LogMessage("l2c_reputation_init: ", reply);
          for (const auto& entry : reply.last_week_reputation()) {
            auto row = opinion::LevelRow(entry.id(), entry.level());
            if (!row) continue;
            // Matched by nation, not by row id, since each level has its own row: a nation that
            // went from level 3 to 4 must update its entry and not get a second one.
            auto held = std::find_if(self->rewardInfosLastWeek.begin(), self->rewardInfosLastWeek.end(), [&](const auto& info) {
              auto model = info->expModel();
              return model && model->CountryId == row->CountryId;
            });
            std::shared_ptr<PublicOpinionRewardInfo> info;
            if (held != self->rewardInfosLastWeek.end()) {
              info = *held;
            } else {
              info = std::make_shared<PublicOpinionRewardInfo>();
              self->rewardInfosLastWeek.push_back(info);
            }
            info->id = row->Id;
            info->lastWeekLevel = entry.level();
            info->isGet = true;
          }
          self->rewardRefreshTime(static_cast<float>(reply.counter_tick()));
          self->ptGameElements.clear();
          for (const auto& award : reply.awards()) self->ptGameElements.push_back(std::make_shared<PTGameElement>(award));
          self->isPastReward = reply.is_award_this_week();
          // Run last, so the callbacks find the rewards, awards and flag of this reply in place.
          for (const auto& waiter : waiting) waiter();
        }));
  }
  // Done at once without waiting for the reply, as the preview needs only the nations' levels and
  // the tables.
  UpdateRewardInfos();
}

void PublicOpinionManager::UpdateRewardInfos() {
  for (PublicOpinionType nation : kPublicOpinionTypes) {
    auto* record = levles.Find(nation);
    // A nation without record (a nation push before the login made them) has nothing to preview.
    if (!record) continue;
    auto row = opinion::LevelRow(static_cast<int>(nation), (*record)->curLevel);
    if (!row) continue;
    // An entry for this nation just moves to the row of its new level; a new entry is made only
    // once the nation is unlocked.
    auto held = std::find_if(rewardInfosCurWeek.begin(), rewardInfosCurWeek.end(), [&](const auto& info) {
      auto model = info->expModel();
      return model && model->CountryId == row->CountryId;
    });
    if (held != rewardInfosCurWeek.end()) {
      (*held)->id = row->Id;
    } else if ((*record)->unLock) {
      auto info = std::make_shared<PublicOpinionRewardInfo>();
      info->id = row->Id;
      rewardInfosCurWeek.push_back(info);
    }
  }
}

void PublicOpinionManager::Clear() {
  // Lets the next login send its own request even when the reply to an earlier one never came.
  rewardInfosAsked = false;
  rewardInfosWaiting.clear();
  activityInfosTemp.clear();
  rewardInfosLastWeek.clear();
  rewardInfosCurWeek.clear();
  shoppingInfos.clear();
  levles = {};
  shopTypes.clear();
  rewardRefreshTime(0);
}

}  // namespace varel::game

namespace varel::game {

void PublicOpinionService::InitializeData(const l2c_initialize& data) {
  auto manager = PublicOpinionManager::gi();
  if (!manager) return;
  // InitLevles keeps records that already exist, so without this step levels and unlocks of the
  // former login would remain for nations the new data don't mention.
  manager->Clear();
  manager->InitData(data);
}

}  // namespace varel::game
