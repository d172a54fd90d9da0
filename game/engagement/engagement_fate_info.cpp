/*
 * Builds a fate from its table row and answers questions about its progress. The constructor
 * parses the row once into texts, a sortable date, date entries and reward ids, logging and
 * leaving out pieces that cannot be read. Progress is not copied: the date entries are shared with
 * the manager, so the reward stage, the new mark and the description are worked out from their
 * current state at each call. Only the claimed state is stored. The static helpers work from a
 * date id alone and read the date table directly.
 */
#include "game/engagement/engagement_fate_info.h"

#include <algorithm>

#include "config/tables/engagement_tables.h"
#include "config/tables/reward_tables.h"
#include "config/texts.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "game/engagement/engagement_info.h"
#include "game/engagement/engagement_manager.h"

namespace varel::game {

namespace {

// A missing table and a missing row both come back as null, so the static helpers below need a
// single test.
std::shared_ptr<EngagementModel> DateRow(int id) {
  auto table = EngagementDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

}  // namespace

EngagementFateInfo::EngagementFateInfo(std::shared_ptr<DestinyModel> row, const std::vector<int>& claimed)
    : model(std::move(row)) {
  if (!model) return;
  id = model->Id;
  name = TextById(model->Title);
  std::string timeText;
  if (!model->Time.empty()) {
    if (auto key = Utils::TryParseInt(model->Time)) timeText = TextById(*key);
    else engine::console::Error("EngagementFateInfo: fate " + std::to_string(id) + " has an unreadable time key \"" + model->Time + "\"");
  }
  // Expected form is a label, then '|', then year/month/day. "Spring|2021/3/14" gives time
  // "Spring", year "2021", monthAndDay "3/14" and sortTime 20210314. Without a '|' the whole text
  // becomes the time, and the date fields keep the defaults from their declaration.
  if (!timeText.empty()) {
    const auto parts = engine::Split(timeText, '|');
    if (parts.size() >= 2) {
      time = parts[0];
      const auto day = engine::Split(parts[1], '/');
      if (day.size() >= 3) {
        auto y = Utils::TryParseInt(day[0]), m = Utils::TryParseInt(day[1]), d = Utils::TryParseInt(day[2]);
        // All three numbers must read before any field is written, so the shown date and sortTime
        // cannot disagree.
        if (y && m && d) {
          year = day[0];
          monthAndDay = day[1] + "/" + day[2];
          // Ordered as a calendar: a plain sum would put 2020/12/31 after 2021/3/14.
          sortTime = *y * 10000 + *m * 100 + *d;
        } else {
          engine::console::Error("EngagementFateInfo: fate " + std::to_string(id) + " has an unreadable date \"" +
                                 parts[1] + "\"");
        }
      }
    } else {
      time = timeText;
    }
  }
  auto manager = EngagementManager::gi();
  // Pieces are separated by '|' and the date id is the second '_' part: "1_305|1_306" gives dates
  // 305 and 306. The part before it is not used.
  for (const auto& piece : engine::Split(model->Engagement, '|')) {
    if (piece.empty()) continue;
    const auto parts = engine::Split(piece, '_');
    auto dateId = parts.size() >= 2 ? Utils::TryParseInt(parts[1]) : std::nullopt;
    if (!dateId) {
      engine::console::Error("EngagementFateInfo: fate " + std::to_string(id) + " has an unreadable date \"" + piece +
                             "\"");
      continue;
    }
    auto info = manager ? manager->GetInfo(*dateId) : nullptr;
    if (!info) {
      engine::console::Error("找不到约会ID:" + std::to_string(*dateId));
      continue;
    }
    // Both lists grow together and only for entries the manager knows, so the same index means the
    // same date in each.
    dates.push_back(*dateId);
    dateInfos.push_back(info);
  }
  if (auto groups = RewardGroupDB::gi())
    if (auto group = groups->GetDataById(model->Reward))
      for (const auto& piece : engine::Split(group->RewardId, '|')) {
        if (auto reward = Utils::TryParseInt(piece)) rewardIds.push_back(*reward);
        else if (!piece.empty()) engine::console::Error("EngagementFateInfo: an unreadable reward \"" + piece + "\"");
      }
  rewardStageTemp = std::find(claimed.begin(), claimed.end(), id) != claimed.end() ? RewardState::HaveGot
                                                                                   : RewardState::CannotGet;
}

// A claimed reward stays claimed; otherwise the answer is computed anew, so storing CanGet or
// CannotGet through the setter has no effect on what this returns. Each entry must have its
// SerData.
EngagementFateInfo::RewardState EngagementFateInfo::rewardStage() const {
  if (rewardStageTemp == RewardState::HaveGot) return RewardState::HaveGot;
  const bool all = std::all_of(dateInfos.begin(), dateInfos.end(), [](const auto& info) { return info->SerData->isFinish(); });
  return all ? RewardState::CanGet : RewardState::CannotGet;
}

// One date that is still locked or has already been entered is enough to clear the mark.
bool EngagementFateInfo::isNew() const {
  return std::all_of(dateInfos.begin(), dateInfos.end(),
                     [](const auto& info) { return info->SerData->unlocked() && !info->SerData->Enterd(); });
}

// Joins the opening, the text of each finished date in list order and, once all are finished, the
// ending. With the first and third of three dates finished, the result is the opening, text one
// and text three, without the ending.
std::string EngagementFateInfo::des() const {
  if (!model) return {};
  std::string text = "\u3000" + TextById(model->StartDesc);
  bool all = true;
  for (const auto& info : dateInfos) {
    if (!info->SerData->isFinish()) {
      all = false;
      continue;
    }
    if (info->LocalData) text += TextById(info->LocalData->Desc);
  }
  if (all) text += TextById(model->EndDesc);
  return text;
}

std::string EngagementFateInfo::GetCGPath(int id) {
  auto row = DateRow(id);
  return row ? "Atlas/UI/EngageBg/" + row->BackgroundCG + ".jpg" : std::string();
}

std::string EngagementFateInfo::GetCGName(int id) {
  auto row = DateRow(id);
  return row ? TextById(row->MainTitle) : std::string();
}

bool EngagementFateInfo::IsChapter(int id) {
  auto row = DateRow(id);
  return row && row->Type == 1;
}

// Answers only for dates of this fate; an id belonging to another one gives false even if that
// date is unlocked.
bool EngagementFateInfo::DateIsUnLock(int dateId) const {
  for (const auto& info : dateInfos)
    if (info->LocalData && info->LocalData->Id == dateId) return info->SerData->unlocked();
  return false;
}

}  // namespace varel::game
