// The wardrobe's attribute change lists.
#include <string>

#include "config/item_equip_db.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "core/ugui_tools.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/outfit_numbers.h"
#include "game/outfits/stats_bar.h"
#include "game/outfits/wardrobe_panels.h"
#include "resources/sprite_loader.h"

namespace varel::game {

namespace {

using outfit_text::AttrIsPercent;
using outfit_text::AttrName;
using outfit_text::TextOf;

// Ids run from 0 to kRoles - 1. Both SpawnChangeBar methods test this after clearing, so a bad id
// leaves an empty list and one error in the log.
bool RoleInGrid(int roleId) { return roleId >= 0 && roleId < ClothEquipping::kRoles; }

// The overall attributes of the outfit worn at that part of the battle set; none for an empty slot.
AttrMap WornAttributes(int roleId, int position) {
  auto equipping = ClothEquipping::gi();
  auto equips = ItemEquipDB::gi();
  // The grid must be checked before it is indexed below. Every failure gives an empty map, which
  // Get reads as zeros, so the new outfit's attributes then count as pure gain.
  if (!equipping || !equips || !ClothEquipping::InGrid(roleId, position)) return {};
  const auto& worn = equipping->roleEquipping[roleId][position];
  return worn ? equips->GetItemEquipOverAllAttr(*worn) : AttrMap{};
}

// A missing attribute counts as 0, so one present on only one side shows as its full gain or loss.
float Get(const AttrMap& map, int id) {
  const float* value = map.Find(id);
  return value ? *value : 0.0f;
}

// A percent bonus (id + 23, in ten-thousandths) folded into its attribute as a flat value on the level base.
void FoldPercent(AttrMap& map, int roleId, const std::vector<int>& spAttrs) {
  // Worked example: a bonus of 500 on a base of 2000 is 500 / 10000 * 2000 = 100, added to the
  // attribute. The attribute is created if only its bonus was in the map, and the bonus entry
  // itself stays. The division is done in float, so small bonuses are not cut to 0.
  for (int a : spAttrs) {
    const float* bonus = map.Find(a + 23);
    if (!bonus) continue;
    const float flat = *bonus / 10000 * static_cast<float>(OutfitsJoins::Get().Base(roleId, a));
    map[a] = Get(map, a) + flat;
  }
}

engine::GameObject* NewRow(engine::Component& list, engine::GameObject* prefab) {
  if (!prefab) return nullptr;
  // Parented to the list itself, so that the row is among the children clearCurrent clears before
  // the next fill.
  engine::GameObject* row = engine::Instantiate(prefab, list.transform());
  // Shows the row even when the prefab is saved inactive.
  row->SetActive(true);
  return row;
}

void Show(engine::Component& list) {
  if (auto* group = list.gameObject()->GetComponent<engine::CanvasGroup>()) {
    // A fade still running would go on writing alpha, so it is completed before the panel is made
    // opaque.
    engine::Tweens::Complete(group);
    group->alpha(1);
  }
}

int CurrentRole() {
  auto equipping = ClothEquipping::gi();
  // Falls back to role 0, which is also a valid grid index.
  return equipping ? equipping->currentEditingRoleID : 0;
}

}  // namespace

// ---- main list

void SpawnAttrChangeBar::OnEnabled() { inil(CurrentRole()); }

void SpawnAttrChangeBar::clearCurrent() { UGUITools::ClearCurrentChildren(transform()); }

void SpawnAttrChangeBar::showThisPanel() { Show(*this); }

void SpawnAttrChangeBar::inil(int roleID) {
  clearCurrent();
  // A change of 0 in each row lists the role's present values with nothing being tried on.
  for (int id : attrArray) InsChangeBar(roleID, id, 0);
}

void SpawnAttrChangeBar::SpawnChangeBar(int roleId, int position, const AttrMap& newDic) {
  clearCurrent();
  if (!RoleInGrid(roleId)) {
    engine::console::Error("SpawnAttrChangeBar: no character " + std::to_string(roleId));
    return;
  }
  // Folding writes into the map, so it works on a copy and the caller's map stays as it was.
  AttrMap now = newDic;
  AttrMap worn = WornAttributes(roleId, position);
  // Both sides are folded on the same role's base values; folding only one would compare a flat
  // total with an unfolded one.
  FoldPercent(now, roleId, spAttrs);
  FoldPercent(worn, roleId, spAttrs);
  // With 11.0 new and 10.9 worn the row shows 11 - 10 = 1, while 10.9 against 10.1 shows 0.
  for (int id : attrArray) {
    // Each side truncated before the difference.
    const int change = engine::mathf::TruncToInt(Get(now, id)) - engine::mathf::TruncToInt(Get(worn, id));
    InsChangeBar(roleId, id, change);
  }
}

void SpawnAttrChangeBar::InsChangeBar(int roleId, int attrID, int change) {
  engine::GameObject* row = NewRow(*this, changeBarPrefab.get());
  auto* bar = row ? row->GetComponent<StatsChangingBar>() : nullptr;
  // Without a prefab or its bar component nothing reaches AddTryOn either, so the try-on numbers
  // follow only rows that could be filled.
  if (!bar) return;
  const auto& grids = OutfitsJoins::Get();
  bar->inil(SpriteLoader::GetAttrIconWhite(attrID), AttrName(attrID), grids.Final(roleId, attrID), change,
            AttrIsPercent(attrID));
  grids.AddTryOn(roleId, attrID, change);
}

// ---- detailed list

void SpawnDetailedStatsChanging::OnEnabled() { inil(CurrentRole()); }

void SpawnDetailedStatsChanging::clearCurrent() { UGUITools::ClearCurrentChildren(transform()); }

void SpawnDetailedStatsChanging::showThisPanel() { Show(*this); }

void SpawnDetailedStatsChanging::inil(int roleID) {
  clearCurrent();
  for (const auto& row : detailStats) InsChangeBar(roleID, row.NameID, row.StrengthID, 0, row.EnduranceID, 0);
}

void SpawnDetailedStatsChanging::SpawnChangeBar(int roleId, int position, const AttrMap& newDic) {
  clearCurrent();
  if (!RoleInGrid(roleId)) {
    engine::console::Error("SpawnDetailedStatsChanging: no character " + std::to_string(roleId));
    return;
  }
  // No percent folding here: percent bonuses are compared under their own ids, and newDic can be
  // read without a copy.
  const AttrMap worn = WornAttributes(roleId, position);
  // Here 11.0 against 10.9 gives 0.1, cut to 0, where the main list would show 1.
  for (const auto& row : detailStats) {
    // The difference truncated, unlike the main list.
    const int first = engine::mathf::TruncToInt(Get(newDic, row.StrengthID) - Get(worn, row.StrengthID));
    const int second = engine::mathf::TruncToInt(Get(newDic, row.EnduranceID) - Get(worn, row.EnduranceID));
    // For a row whose EnduranceID is 0 the second difference means nothing; InsChangeBar ignores
    // it.
    InsChangeBar(roleId, row.NameID, row.StrengthID, first, row.EnduranceID, second);
  }
}

void SpawnDetailedStatsChanging::InsChangeBar(int roleId, int nameTextID, int attrID, int change, int attrIDSEC,
                                              int changeSEC) {
  engine::GameObject* row = NewRow(*this, changeBarPrefab.get());
  auto* bar = row ? row->GetComponent<DetailedStatsChangingBar>() : nullptr;
  if (!bar) return;
  const auto& grids = OutfitsJoins::Get();
  // A second id of 0 marks a row with a single attribute. The last argument of the bar's inil
  // tells it whether the second value counts, and AddTryOn is called once per attribute in use.
  if (attrIDSEC != 0) {
    bar->inil(SpriteLoader::GetAttrIconWhite(attrID), TextOf(nameTextID), grids.Final(roleId, attrID), change,
              grids.Final(roleId, attrIDSEC), changeSEC, AttrIsPercent(attrID), AttrIsPercent(attrIDSEC), true);
    grids.AddTryOn(roleId, attrID, change);
    grids.AddTryOn(roleId, attrIDSEC, changeSEC);
  } else {
    bar->inil(SpriteLoader::GetAttrIconWhite(attrID), TextOf(nameTextID), grids.Final(roleId, attrID), change, 0, 0,
              AttrIsPercent(attrID), false, false);
    grids.AddTryOn(roleId, attrID, change);
  }
}

}  // namespace varel::game

// The quoted strings are the names reflection knows. They do not follow a rename of the C++
// member, so both must be kept in step with whatever refers to them by name.
ENGINE_REGISTER(varel::game::SpawnAttrChangeBar, engine::Component) {
  using L = varel::game::SpawnAttrChangeBar;
  t.Field("changeBarPrefab", &L::changeBarPrefab);
  t.Method("showThisPanel", &L::showThisPanel);
  t.Method("PanelFadeOut", &L::PanelFadeOut);
}
ENGINE_REGISTER(varel::game::SpawnDetailedStatsChanging, engine::Component) {
  using L = varel::game::SpawnDetailedStatsChanging;
  t.Field("changeBarPrefab", &L::changeBarPrefab);
  t.Method("showThisPanel", &L::showThisPanel);
  t.Method("PanelFadeOut", &L::PanelFadeOut);
}
