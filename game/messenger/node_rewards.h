#pragma once
// The reward nodes of a chat's or a call's story row, and the tip a reached one shows; the reward itself
// is granted by the server when the script is reported.
#include <map>
#include <memory>

namespace varel::game {
struct RewardModel;
}

namespace varel::game::messenger {

// Node mark -> reward row, read from the story row's `Reward` ("mark_reward|..."); a malformed entry or an
// unknown reward is logged and skipped, a repeated mark keeps the first. Empty without the row.
std::map<int, std::shared_ptr<RewardModel>> NodeRewards(int storyId);

// Liking (10) shows the liking popup; items and currencies (0..7, 11..14) the reward tip; others nothing.
void ShowRewardTip(int resource, const RewardModel& reward);

}  // namespace varel::game::messenger
