// The wardrobe's outfit list and the stats panel beside a tapped outfit.
#include <algorithm>
#include <string>

#include "config/item_equip_db.h"
#include "core/ugui_tools.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/loop/routine.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/outfit_numbers.h"
#include "game/outfits/skill_buttons.h"
#include "game/outfits/stats_bar.h"
#include "game/outfits/wardrobe_panels.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

// Sorts the owned outfits into lists per character and part, shows one of them, and builds the
// attribute rows and skill entry for an outfit. SpawnItemBtn fills its lists when it is enabled;
// SpawnBtn then picks one, and instantiateBtns orders it into showingList, whose size drives the
// scroll list. The lists are a snapshot, so outfits gained later appear only after the next
// enable. The two stats classes keep no rows between calls: each fill clears the old children
// first.
constexpr int kEmptyBucketText = 2773;

// The only outfits the list shows while a guide is running.
bool TutorialOutfit(int id) { return id == 11 || id == 12 || id == 27 || id == 371; }

// Gives the newly created rows two frames before reporting that the panel is finished.
engine::Routine SignalAfterTwoFrames() {
  co_await engine::WaitFrames(2);
  OutfitsJoins::Get().AnimationFinished(1);
}

}  // namespace

// ---- SpawnItemBtn

int SpawnItemBtn::ListCodeOf(int position) {
  // Positions 8, 9 and 10 share list 6; any other position below kCodes is its own list code. A
  // negative position gives -1, which OnEnabled logs and skips.
  if (position >= 8 && position <= 10) return 6;
  return position >= 0 && position < kCodes ? position : -1;
}

void SpawnItemBtn::OnEnabled() {
  // Emptied first, otherwise each enable would append every record a second time.
  itemEquipInv = {};
  auto equips = ItemEquipDB::gi();
  if (!equips) return;
  for (const auto& record : OutfitsJoins::Get().OwnedOutfits()) {
    if (!record) continue;
    auto row = equips->GetDataById(record->id);
    if (!row) continue;
    const int code = ListCodeOf(row->Position);
    // Both values come from table data and are used as array indices below, so they are checked
    // here.
    if (row->RoleId < 0 || row->RoleId >= kRoles || code < 0) {
      engine::console::Error("SpawnItemBtn: outfit " + std::to_string(record->id) + " of character " +
                             std::to_string(row->RoleId) + " at position " + std::to_string(row->Position) +
                             " fits no list");
      continue;
    }
    itemEquipInv[row->RoleId][code].push_back(record);
  }
}

// The character is the one being edited in ClothEquipping, or 0 if that does not exist. The chosen
// list is passed by reference, so the sorting done for display also reorders the stored list.
void SpawnItemBtn::SpawnBtn(int ListCode) {
  auto equipping = ClothEquipping::gi();
  const int role = equipping ? equipping->currentEditingRoleID : 0;
  _currentRole = role;
  if (role < 0 || role >= kRoles || ListCode < 0 || ListCode >= kCodes) {
    engine::console::Error("SpawnItemBtn: no list " + std::to_string(ListCode) + " of character " + std::to_string(role));
    showingList.clear();
    return;
  }
  instantiateBtns(itemEquipInv[role][ListCode], ListCode, role);
}

void SpawnItemBtn::instantiateBtns(std::vector<std::shared_ptr<EquipItem>>& itemList, int ListCode, int roleid) {
  showingList.clear();
  auto equips = ItemEquipDB::gi();
  // An outfit without a table row counts as quality 0 and sorts behind the better ones.
  auto quality = [&](const std::shared_ptr<EquipItem>& item) {
    auto row = equips ? equips->GetDataById(item->id) : nullptr;
    return row ? row->Quality : 0;
  };
  const bool battle = OutfitsJoins::Get().BattleWardrobe();
  // In battle a level 10 outfit of quality 2 comes before a level 5 one of quality 4; outside
  // battle quality decides and the order is reversed. Higher ids win ties, and records with equal
  // keys keep their order.
  std::stable_sort(itemList.begin(), itemList.end(), [&](const auto& a, const auto& b) {
    if (battle) {
      if (a->level != b->level) return a->level > b->level;
      if (a->star != b->star) return a->star > b->star;
    }
    if (quality(a) != quality(b)) return quality(a) > quality(b);
    return a->id > b->id;
  });
  if (itemList.empty()) {
    PopupMessageManager::ShowShortInfoTips(outfit_text::TextOf(kEmptyBucketText));
  } else if (OutfitsJoins::Get().GuideRunning()) {
    // Inserting at the front reverses the sorted order: ids 27, 12, 11 of equal quality, outside
    // battle, are shown as 11, 12, 27.
    for (const auto& item : itemList)
      if (TutorialOutfit(item->id)) showingList.insert(showingList.begin(), item);
  } else {
    auto equipping = ClothEquipping::gi();
    std::shared_ptr<EquipItem> worn;
    // List code 7 has no slot in the sets: nothing worn is put first there.
    if (equipping && ClothEquipping::InGrid(roleid, ListCode))
      worn = (battle ? equipping->roleEquipping : equipping->AVGRoleEquipping)[roleid][ListCode];
    // The worn outfit is recognised by id, not by pointer, and moves to the front; the others keep
    // the sorted order.
    for (const auto& item : itemList) {
      if (worn && item->id == worn->id)
        showingList.insert(showingList.begin(), item);
      else
        showingList.push_back(item);
    }
  }
  ui::LoopScrollList* list = loopList.get();
  if (!list) list = gameObject()->GetComponent<ui::LoopScrollList>();
  if (list) {
    // The count is set before the refill so the cells are built for the new list, from its first
    // entry. This also runs for an empty list, which clears the cells.
    list->totalCount = static_cast<int>(showingList.size());
    list->RefillCells(0);
  }
}

// ---- SpawnItemStats

void SpawnItemStats::clearCurrent() { UGUITools::ClearCurrentChildren(transform()); }

void SpawnItemStats::insStat(int id, const std::string& name, float num, float bgAlpha) {
  engine::GameObject* prefab = _statsPrefab.get();
  if (!prefab) return;
  engine::GameObject* row = engine::Instantiate(prefab, transform());
  row->SetActive(true);
  const std::string value = outfit_text::Stat(num, outfit_text::AttrIsPercent(id));
  if (auto* bar = row->GetComponent<StatsBar>()) bar->inil(SpriteLoader::GetAttrIcon(id), name, value);
  if (auto* background = row->GetComponent<engine::Image>()) background->color(engine::Color(1, 1, 1, bgAlpha));
}

// The maps are shown one after the other and not merged, so an attribute present in both gets two
// rows.
void SpawnItemStats::Fill(const std::vector<const AttrMap*>& maps) {
  clearCurrent();
  for (const AttrMap* map : maps)
    for (const auto& [id, value] : *map) insStat(id, outfit_text::AttrName(id), value, 0);
  // Rebuilds the layout at once, so the panel has its new size in this frame.
  if (auto* rect = dynamic_cast<engine::RectTransform*>(transform()))
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

// Only this overload signals the finished animation; the one with a single map just fills the
// rows.
void SpawnItemStats::SpawnStats(const AttrMap& dic1, const AttrMap& dic2) {
  Fill({&dic1, &dic2});
  StartRoutine(SignalAfterTwoFrames());
}

void SpawnItemStats::SpawnStats(const AttrMap& dic) { Fill({&dic}); }

// ---- SpawnItemStatsPanelSkills

void SpawnItemStatsPanelSkills::InitClothStatsSkills(const EquipItem& equipItem) {
  engine::Transform* target = skillLoadTarget.get();
  if (!target) return;
  // Cleared before the table and prefab are checked, so a failure leaves no skill of the previous
  // outfit behind.
  UGUITools::ClearCurrentChildren(target);
  auto equips = ItemEquipDB::gi();
  engine::GameObject* prefab = SkillsPrefab.get();
  if (!equips || !prefab) return;
  const int skill = equips->GetSkillID(equipItem);
  engine::GameObject* entry = engine::Instantiate(prefab, target);
  entry->SetActive(true);
  if (auto* block = entry->GetComponent<ClothStatsSkill>()) block->InitClothSkill(skill);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SpawnItemBtn, engine::Component) {
  using S = varel::game::SpawnItemBtn;
  t.Field("ItemStats", &S::ItemStats);
  t.Field("StatsChanging", &S::StatsChanging);
  t.Field("ClothSkillBtnList", &S::ClothSkillBtnList);
  t.Field("spawnPassiveSkill", &S::spawnPassiveSkill);
  t.Field("loopList", &S::loopList);
  t.Method("SpawnBtn", &S::SpawnBtn);
}
ENGINE_REGISTER(varel::game::SpawnItemStats, engine::Component) {
  t.Field("_statsPrefab", &varel::game::SpawnItemStats::_statsPrefab);
}
ENGINE_REGISTER(varel::game::SpawnItemStatsPanelSkills, engine::Component) {
  using S = varel::game::SpawnItemStatsPanelSkills;
  t.Field("skillLoadTarget", &S::skillLoadTarget);
  t.Field("SkillsPrefab", &S::SkillsPrefab);
}
ENGINE_REGISTER(varel::game::ItemStatsAndSkillAndTwoBtns, engine::Component) {
  using S = varel::game::ItemStatsAndSkillAndTwoBtns;
  // The registered name differs from the member's, so a lookup by name has to use m_itemBtn.
  t.Field("m_itemBtn", &S::itemBtn);
  t.Method("OnWearBtnClick", &S::OnWearBtnClick);
}
