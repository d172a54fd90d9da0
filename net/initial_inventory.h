#pragma once
// The player's owned clothes and items at login: two paged requests, whose pages are joined in the order
// they arrived. The inventory takes the joined lists.
#include <optional>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "net/network_manager.h"

namespace varel::game {

struct InitialCloth {
  int id = 0;
  int level = 0;
  int exp = 0;
  int stars = 0;
  int stage = 0;  // the skill level
  int count = 0;
  bool operator==(const InitialCloth&) const = default;
};

struct InitialItem {
  int id = 0;
  int count = 0;
  bool operator==(const InitialItem&) const = default;
};

// A page's (page number, page count); a page that does not parse reads as (0, 0) and fails the join.
std::pair<int, int> ReadClothPage(const TcpClientEventArgs& page);
std::pair<int, int> ReadItemPage(const TcpClientEventArgs& page);

// The entries of every page, page after page in arrival order; none when a page does not parse.
std::optional<std::vector<InitialCloth>> JoinClothPages(const NetworkManager::Pages& pages);
std::optional<std::vector<InitialItem>> JoinItemPages(const NetworkManager::Pages& pages);

// Sends the clothes request and then, without waiting, the items request. Each callback runs once with
// the joined list, or with none when its answer failed (logged: "装备初始化错误", "物品初始化错误").
void RequestInitialInventory(CallBack<std::optional<std::vector<InitialCloth>>> onClothes,
                             CallBack<std::optional<std::vector<InitialItem>>> onItems);

}  // namespace varel::game
