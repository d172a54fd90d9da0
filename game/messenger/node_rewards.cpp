/*
 * Turns a story row's reward text into a map from node mark to reward row, and picks the popup
 * that announces a reward. A bad entry costs just itself: it is logged and the rest of the row
 * still loads.
 */
#include "game/messenger/node_rewards.h"

#include <string>
#include <vector>

#include "config/tables/chapter_tables.h"
#include "config/tables/reward_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "frame/items/resource.h"
#include "game/messenger/lookups.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game::messenger {

std::map<int, std::shared_ptr<RewardModel>> NodeRewards(int storyId) {
  std::map<int, std::shared_ptr<RewardModel>> rewards;
  auto story = RowOf<StoryDB>(storyId);
  // An empty map stands for a missing row as well as for a row without rewards, so a caller cannot
  // tell the two apart.
  if (!story || story->Reward.empty()) return rewards;
  for (const std::string& entry : engine::Split(story->Reward, '|')) {
    const std::vector<std::string> parts = engine::Split(entry, '_');
    // An entry must split into exactly two integers: "3_120" gives mark 3 and reward row 120,
    // while "3" or "3_120_1" leaves both empty and ends in the log below.
    auto mark = parts.size() == 2 ? Utils::TryParseInt(parts[0]) : std::nullopt;
    auto id = parts.size() == 2 ? Utils::TryParseInt(parts[1]) : std::nullopt;
    auto reward = id ? RowOf<RewardDB>(*id) : nullptr;
    if (!mark || !reward) {
      engine::console::Error("Story " + std::to_string(story->Id) + ": Reward \"" + entry + "\" skipped");
      continue;
    }
    rewards.emplace(*mark, reward);  // a repeated mark keeps the first
  }
  return rewards;
}

void ShowRewardTip(int resource, const RewardModel& reward) {
  if (resource == static_cast<int>(ResourceType::GOODFEELING)) {
    PopupMessageManager::ShowInfo(PanelType::LikingValue, {reward.ItemId, reward.Num});
  } else if ((resource >= 0 && resource <= 7) || (resource >= 11 && resource <= 14)) {
    PopupMessageManager::ShowInfo(PanelType::SimpleRewardTip, {std::make_shared<Resource>(reward)});
  }
}

}  // namespace varel::game::messenger
