/*
 * Works out which kinds of drop a task's sub-events show, as small integer keys:
 * SetCurTaskDropKeys walks each child's DropDisplay list, and DropKey turns an id into the key
 * gathered in CurTaskDropKeys.
 */
#include "game/explore/explore_manager.h"

#include <string>
#include <string_view>

#include "config/item_db.h"
#include "config/tables/explore_tables.h"
#include "config/tables/reward_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "proto/logic.pb.h"

namespace varel::game {

// A missing table, drop row or item row also gives 0, so the caller drops that value.
int ExploreManager::DropKey(int dropId) {
  auto drops = DropDB::gi();
  auto drop = drops ? drops->GetDataById(dropId) : nullptr;
  if (!drop) return 0;
  if (drop->Type == 14) return 1;
  if (drop->Type == 3) return 2;
  if (drop->Type != 1) return 0;
  auto items = ItemDB::gi();
  auto item = items ? items->GetDataById(drop->ItemId) : nullptr;
  if (!item) return 0;
  switch (item->Type) {
    case 3: return 3;
    case 7: return 5;
    case 10: return 6;
    case 2: return 7;
    case 4: return 8;
    case 8: return 9;
    default: return 0;
  }
}

void ExploreManager::SetCurTaskDropKeys(const ExplorationInfo& task) {
  // Starts from an empty set, so the previous task's keys do not linger.
  CurTaskDropKeys.emplace();
  auto events = DiscoveryEventDB::gi();
  for (const auto& child : task.children()) {
    auto row = events ? events->GetDataById(child.mission_id()) : nullptr;
    if (!row) {
      engine::console::Error("DiscoveryEvent: no row " + std::to_string(child.mission_id()));
      continue;
    }
    CurTaskDropKeys->insert(4);
    size_t start = 0;
    const std::string& shown = row->DropDisplay;
    // For "12|7" the pieces are 12 and 7; start then becomes 5, past the size of 4, and the loop
    // ends.
    while (start <= shown.size()) {
      size_t end = shown.find('|', start);
      if (end == std::string::npos) end = shown.size();
      if (auto id = Utils::TryParseInt(std::string_view(shown).substr(start, end - start)))
        if (int key = DropKey(*id)) CurTaskDropKeys->insert(key);
      start = end + 1;
    }
  }
}

}  // namespace varel::game
