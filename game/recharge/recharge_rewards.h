#pragma once
// What the reward screens of the recharge offers share: the Reward rows of a reward group, and the outfit
// preview of a reward set (the role of its first piece wearing every piece of that role).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>


namespace engine {
class GameObject;
class Transform;
}

namespace varel::game {

struct RewardModel;

// The group's Reward rows in its order; pieces that are no number or name no row are skipped.
std::vector<std::shared_ptr<RewardModel>> RewardRowsOf(int rewardGroupId);

// One reward cell of the offer screens: the icon under `iconPath` (an item's own, else its resource
// kind's), the quality picture `qualityFolder` + quality + ".png" under "quality", the name under "name" cut
// by `cutName`, and under "Amount" the count from 2 up.
void FillRewardCell(engine::Transform* cell, const RewardModel& reward, const std::string& iconPath,
                    const std::string& qualityFolder, const std::function<std::string(const std::string&)>& cutName = {});
// A reward's details: the cloth tip for a cloth item, else the item view (an item with `itemCount`, any
// other reward by its kind with -1).
void ShowRewardDetail(const RewardModel& reward, int itemCount);

struct OutfitPreview {
  int role = 0;
  std::array<int, 6> items{};  // item id per outfit position 1..6, 0 for none
  std::string animation;       // the display action's name, may be empty
  float animationTime = 0;

  // The preview of `rewards`, its role from the reward at `roleIndex`; none when that reward is no outfit
  // piece or its role is outside 1..8.
  static std::optional<OutfitPreview> Of(const std::vector<std::shared_ptr<RewardModel>>& rewards, size_t roleIndex = 0);};

}  // namespace varel::game
