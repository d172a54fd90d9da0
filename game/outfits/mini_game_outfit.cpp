/*
 * Turns the challenge's wardrobe into the ordered, tag-filtered list its scroll widget shows.
 * SpawnBtn picks one slot's pieces and hands them to instantiateBtns, which sorts them, drops
 * those without a filter tag and refills the widget. Wardrobe, filter and worn pieces are static
 * state on MiniGameOutfit, so a list reflects what they held when it was built and has to be
 * spawned again after they change.
 */
#include "game/outfits/mini_game_outfit.h"

#include <algorithm>
#include <string>

#include "config/item_equip_db.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "core/utils/cells.h"
#include "engine/base/text.h"
#include "game/outfits/outfits_joins.h"
#include "ui/widgets/loop_scroll_list.h"

namespace varel::game {

void MiniGameOutfit::Changed() {
  if (auto& changed = OutfitsJoins::Get().miniGameOutfitChanged) changed();
}

engine::OrderedMap<int, int> MiniGameOutfit::ParseTags(const std::string& text) {
  engine::OrderedMap<int, int> tags;
  if (text.empty()) return tags;
  for (const std::string& piece : engine::Split(text, '|')) {
    auto parts = engine::Split(piece, '_');
    if (parts.size() < 2) continue;
    // Text that is no number falls to 0 and is dropped by the next check: "x_5" adds nothing,
    // while "3_x" gives {3: 0}.
    const int tag = Utils::TryParseInt(parts[0]).value_or(0);
    if (tag == 0) continue;
    tags[tag] = Utils::TryParseInt(parts[1]).value_or(0);
  }
  return tags;
}

void MiniGameSpawnItemBtn::SpawnBtn(int ListCode) {
  if (ListCode < 0 || ListCode >= static_cast<int>(MiniGameOutfit::wardrobe.size())) {
    engine::console::Error("MiniGameSpawnItemBtn: the challenge has no list " + std::to_string(ListCode));
    // A bad index still goes through with an empty map, so the previous slot's pieces don't stay
    // on show.
    instantiateBtns({}, ListCode);
    return;
  }
  const auto& pieces = MiniGameOutfit::wardrobe[static_cast<size_t>(ListCode)];
  instantiateBtns(pieces ? *pieces : std::map<int, std::shared_ptr<EquipItem>>{}, ListCode);
}

void MiniGameSpawnItemBtn::instantiateBtns(const std::map<int, std::shared_ptr<EquipItem>>& itemList, int ListCode) {
  showingList.clear();
  const std::set<int> filter = MiniGameOutfit::filter;
  auto equips = ItemEquipDB::gi();
  struct Entry {
    std::shared_ptr<EquipItem> item;
    std::shared_ptr<ItemEquipModel> row;
  };
  std::vector<Entry> sorted;
  // Null records are dropped here because the sort and the loop below dereference item; a missing
  // row is kept as null and handled there.
  for (const auto& [id, item] : itemList)
    if (item) sorted.push_back({item, equips ? equips->GetDataById(id) : nullptr});
  // Quality and id pairs (3, 10), (5, 7), (3, 12) come out as ids 7, 12, 10.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
    const int qa = a.row ? a.row->Quality : 0, qb = b.row ? b.row->Quality : 0;
    if (qa != qb) return qa > qb;
    return a.item->id > b.item->id;
  });
  const bool inSlots = ListCode >= 0 && ListCode < static_cast<int>(MiniGameOutfit::worn.size());
  const auto worn = inSlots ? MiniGameOutfit::worn[static_cast<size_t>(ListCode)] : nullptr;
  for (const Entry& entry : sorted) {
    bool tagged = false;
    // One matching tag is enough. A piece without a row has no tags and is left out, and an empty
    // filter leaves the list empty.
    for (const auto& [tag, value] : MiniGameOutfit::ParseTags(entry.row ? entry.row->TagAttr : std::string()))
      tagged = tagged || filter.count(tag) != 0;
    if (!tagged) continue;
    // This comes after the tag check, so a worn piece without a matching tag isn't listed either.
    if (worn && worn->id == entry.item->id)
      showingList.insert(showingList.begin(), entry.item);
    else
      showingList.push_back(entry.item);
  }
  ui::LoopScrollList* list = loopList.get();
  if (!list) list = gameObject()->GetComponent<ui::LoopScrollList>();
  if (list) {
    list->totalCount = static_cast<int>(showingList.size());
    list->RefillCells(0);
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::MiniGameSpawnItemBtn, engine::Component) {
  using S = varel::game::MiniGameSpawnItemBtn;
  t.Field("loopList", &S::loopList);
  t.Method("SpawnBtn", &S::SpawnBtn);
}
