#pragma once
// What core's helpers read from the config tables, which live above core: the config library fills these
// joins. An empty one reads as that table not loaded.
#include <optional>
#include <string>

#include "engine/base/join.h"

namespace varel::game {

struct TableSource {
  struct Reward {
    int type = 0;  // element type
    int itemId = 0;
    int num = 0;
  };

  // The text of a text-table row as stored; nullopt without the table or the row.
  engine::RequiredJoin<std::optional<std::string>(int id)> text{"TableSource::text"};
  // The name text id of an item, or of a resource type; 0 without the table or the row.
  engine::RequiredJoin<int(int itemId)> itemNameId{"TableSource::itemNameId"};
  engine::RequiredJoin<int(int resourceType)> resourceNameId{"TableSource::resourceNameId"};
  // The reward ids of a reward group, joined by "|"; nullopt without the table or the group.
  engine::RequiredJoin<std::optional<std::string>(int groupId)> rewardGroup{"TableSource::rewardGroup"};
  // One reward's element; nullopt without the table or the reward.
  engine::RequiredJoin<std::optional<Reward>(int rewardId)> reward{"TableSource::reward"};

  static TableSource& Get();
};

}  // namespace varel::game
