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
}

namespace varel::game {

struct RewardModel;

// The group's Reward rows in its order; pieces that are no number or name no row are skipped.
std::vector<std::shared_ptr<RewardModel>> RewardRowsOf(int rewardGroupId);

struct OutfitPreview {
  int role = 0;
  std::array<int, 6> items{};  // item id per outfit position 1..6, 0 for none
  std::string animation;       // the display action's name, may be empty
  float animationTime = 0;

  // The preview of `rewards`, its role from the reward at `roleIndex`; none when that reward is no outfit
  // piece or its role is outside 1..8.
  static std::optional<OutfitPreview> Of(const std::vector<std::shared_ptr<RewardModel>>& rewards, size_t roleIndex = 0);

  // Dresses the shared character model and shows it in `rawImage`; installed by the application, which
  // owns the models and the outfits. Without it no preview shows.
  static inline std::function<void(const OutfitPreview&, engine::GameObject* rawImage)> show;
  // Puts the home screen's character back in its own outfit once a preview screen closed.
  static inline std::function<void()> restoreHome;
};

}  // namespace varel::game
