#pragma once
// What core's helpers read from the config tables, which live above core: the config library plugs its
// tables in when it starts. An unset member reads as that table not loaded.
#include <functional>
#include <optional>
#include <string>

namespace varel::game {

struct TableSource {
  struct Reward {
    int type = 0;  // element type
    int itemId = 0;
    int num = 0;
  };

  // The text of a text-table row as stored; nullopt without the table or the row.
  std::function<std::optional<std::string>(int id)> text;
  // The name text id of an item, or of a resource type; 0 without the table or the row.
  std::function<int(int itemId)> itemNameId;
  std::function<int(int resourceType)> resourceNameId;
  // The reward ids of a reward group, joined by "|"; nullopt without the table or the group.
  std::function<std::optional<std::string>(int groupId)> rewardGroup;
  // One reward's element; nullopt without the table or the reward.
  std::function<std::optional<Reward>(int rewardId)> reward;

  static TableSource& Get();
};

}  // namespace varel::game
