// What core, below this library, reads from the config tables.
#include "config/config_joins.h"

#include "config/item_db.h"
#include "config/resource_enum_db.h"
#include "config/reward_db.h"
#include "config/reward_group_db.h"
#include "config/text_db.h"
#include "core/core_joins.h"
#include "engine/base/join.h"

namespace varel::game {

ConfigJoins& ConfigJoins::Get() {
  // A function-local static is constructed once, even when two threads make the first call
  // together.
  static ConfigJoins joins;
  return joins;
}

namespace {

// Looks a row up through the table's singleton. Null means either no accessor or no such row; the
// return type comes from GetDataById so both branches agree.
template <class DB>
auto Row(int id) -> decltype(DB::gi()->GetDataById(id)) {
  auto db = DB::gi();
  return db ? db->GetDataById(id) : nullptr;
}

}  // namespace

void WireConfigJoins() {
  const engine::joins::WiringStep step("WireConfigJoins");
  CoreJoins& tables = CoreJoins::Get();
  // The singleton is looked up on each call, so these joins can be filled before the tables exist.
  // nullopt tells a missing row from one whose text is empty.
  tables.tableText = [](int id) -> std::optional<std::string> {
    auto row = Row<TextDB>(id);
    if (!row) return std::nullopt;
    return row->Text;
  };
  // A missing item gives name id 0 instead of an empty optional.
  tables.itemNameId = [](int itemId) {
    auto row = Row<ItemDB>(itemId);
    return row ? row->Name : 0;
  };
  tables.resourceNameId = [](int resourceType) {
    auto row = Row<ResourceEnumDB>(resourceType);
    return row ? row->Name : 0;
  };
  tables.rewardGroup = [](int groupId) -> std::optional<std::string> {
    auto row = Row<RewardGroupDB>(groupId);
    if (!row) return std::nullopt;
    return row->RewardId;
  };
  // Copies the three values out, so the caller holds no pointer to the row.
  tables.reward = [](int rewardId) -> std::optional<CoreJoins::Reward> {
    auto row = Row<RewardDB>(rewardId);
    if (!row) return std::nullopt;
    return CoreJoins::Reward{row->Type, row->ItemId, row->Num};
  };
}

}  // namespace varel::game
