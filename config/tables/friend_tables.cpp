/*
 * Registers the badge, title and friend upvote reward tables with the config manager, matching the
 * names in the VAREL_TABLE_INFO lines.
 */
#include "config/tables/friend_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"

VAREL_TABLE_INFO(Badge)
VAREL_TABLE_INFO(Title)
VAREL_TABLE_INFO(FriendUpvoteReward)

namespace varel::game {

void RegisterFriendTables(ConfigManager& manager) {
  manager.Register<BadgeDB>();
  manager.Register<TitleDB>();
  manager.Register<FriendUpvoteRewardDB>();
}

}  // namespace varel::game
