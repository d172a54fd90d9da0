/*
 * Runs the four slots of an experience-item picker, numbered 1 to 4 for callers and shifted by one
 * for arrays. The chosen amounts sit in MyUpgradeMaterials and the counts left in the tmpItem
 * fields; a tap moves both by one. A tap on an item is checked against the inventory first, then
 * offered to the panel through AddExp, and is counted only once the panel accepts it. Holding a
 * button feeds the same add and remove methods from OnFrame, faster the longer it is held.
 * FillItems supplies the experience per item and Init the counts.
 */
#include "game/workshop/exp_item_counters.h"

#include <string>
#include <vector>

#include "config/level_walk.h"
#include "config/tables/item_tables.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/materials.h"
#include "game/outfits/outfit_numbers.h"
#include "game/workshop/upgrade_exp_bar.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {
constexpr int kItemsShort = 84, kAtLimit = 93;

void SetText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}
}  // namespace

// Returns a reference, so callers assign the slot's count through it. The slot is not checked
// here: it must be 1 to 4, which the public methods verify before they call.
int& ExpItemCounters::TmpCount(int slot) {
  int* counts[4] = {&tmpItem1Count, &tmpItem2Count, &tmpItem3Count, &tmpItem4Count};
  return *counts[slot - 1];
}
int& ExpItemCounters::EXPAmount(int slot) {
  int* amounts[4] = {&Item1EXPAmount, &Item2EXPAmount, &Item3EXPAmount, &Item4EXPAmount};
  return *amounts[slot - 1];
}
engine::Text* ExpItemCounters::CountText(int slot) const {
  const engine::Ref<engine::Text>* texts[4] = {&EXPItem1Count, &EXPItem2Count, &EXPItem3Count, &EXPItem4Count};
  return texts[slot - 1]->get();
}
engine::GameObject* ExpItemCounters::MinusGroup(int slot) const {
  const engine::Ref<engine::GameObject>* groups[4] = {&EXPItem1MinusGroup, &EXPItem2MinusGroup, &EXPItem3MinusGroup,
                                                      &EXPItem4MinusGroup};
  return groups[slot - 1]->get();
}
// Gives 0 while no list has been made yet, so it may be called before Init.
int ExpItemCounters::Chosen(int slot) const {
  if (!MyUpgradeMaterials || slot < 1 || slot > static_cast<int>(MyUpgradeMaterials->materials.size())) return 0;
  return MyUpgradeMaterials->materials[static_cast<size_t>(slot - 1)].amount;
}
void ExpItemCounters::ShowCount(int slot) { SetText(CountText(slot), std::to_string(TmpCount(slot))); }

// Builds a new list instead of zeroing the old one, so whoever still shares the old pointer keeps
// the amounts it had. The order of ItemIds fixes the entries: slot 1 is entry 0.
void ExpItemCounters::ClearUpList() {
  std::vector<Materials> list;
  for (int id : ItemIds()) list.emplace_back(id, 0);
  MyUpgradeMaterials = std::make_shared<UpgradeMaterials>(std::move(list));
}

// Drops any choice and starts again from the inventory; with nothing chosen there is nothing to
// take back, so the minus groups are hidden.
void ExpItemCounters::Init() {
  const std::array<int, 4> ids = ItemIds();
  for (int slot = 1; slot <= 4; ++slot) {
    TmpCount(slot) = Owned(ids[static_cast<size_t>(slot - 1)]);
    ShowCount(slot);
    if (engine::GameObject* minus = MinusGroup(slot)) minus->SetActive(false);
  }
  ClearUpList();
}

void ExpItemCounters::FillItems() {
  const engine::Ref<engine::Image>* images[4] = {&EXPItem1Image, &EXPItem2Image, &EXPItem3Image, &EXPItem4Image};
  const engine::Ref<engine::Text>* names[4] = {&EXPItem1NameText, &EXPItem2NameText, &EXPItem3NameText,
                                               &EXPItem4NameText};
  const engine::Ref<engine::Text>* values[4] = {&EXPItem1EXPValueText, &EXPItem2EXPValueText, &EXPItem3EXPValueText,
                                                &EXPItem4EXPValueText};
  const std::array<int, 4> ids = ItemIds();
  auto items = ItemDB::gi();
  for (int slot = 1; slot <= 4; ++slot) {
    const int id = ids[static_cast<size_t>(slot - 1)];
    auto row = items ? items->GetDataById(id) : nullptr;
    // A missing row is logged and leaves the slot with 0 experience and an empty name; the icon is
    // still asked for by id.
    if (!row) engine::console::Error("ExpItemCounters: no Item row for " + std::to_string(id));
    if (engine::Image* image = images[slot - 1]->get()) image->sprite(SpriteLoader::loadItemIconSprite(id));
    EXPAmount(slot) = row ? row->Parm1 : 0;
    SetText(values[slot - 1]->get(), std::to_string(EXPAmount(slot)));
    SetText(names[slot - 1]->get(), row ? outfit_text::TextOf(row->Name) : "");
  }
}

int ExpItemCounters::GetEXPItemCount(int slot) const {
  return slot >= 1 && slot <= 4 ? const_cast<ExpItemCounters*>(this)->TmpCount(slot) : 0;
}
int ExpItemCounters::GetEXPItemEXPAmount(int slot) const {
  return slot >= 1 && slot <= 4 ? const_cast<ExpItemCounters*>(this)->EXPAmount(slot) : 0;
}

void ExpItemCounters::OnEXPItemClick(int slot) {
  if (slot < 1 || slot > 4) return;
  if (!MyUpgradeMaterials) ClearUpList();
  // Stock is read from the inventory at the tap, not from the shown count: 3 owned with 3 chosen
  // gives 0 and is refused.
  if (int64_t{Owned(ItemIds()[static_cast<size_t>(slot - 1)])} - Chosen(slot) < 1) {
    PopupMessageManager::ShowInfo(outfit_text::TextOf(kItemsShort));
    engine::console::Log("Materials Not Enough!");
    return;
  }
  // Asked before any counter moves, so a refusal leaves the chosen amount and the shown count as
  // they were.
  if (!AddExp(EXPAmount(slot))) {
    PopupMessageManager::ShowInfo(outfit_text::TextOf(kAtLimit));
    engine::console::Log("Item Level Reach Limit!");
    return;
  }
  if (engine::GameObject* minus = MinusGroup(slot)) minus->SetActive(true);
  ++MyUpgradeMaterials->materials[static_cast<size_t>(slot - 1)].amount;
  TmpCount(slot) = level_walk::Plus(TmpCount(slot), -1);
  ShowCount(slot);
}

void ExpItemCounters::OnEXPItemRemove(int slot) {
  if (slot < 1 || slot > 4 || Chosen(slot) < 1) return;
  --MyUpgradeMaterials->materials[static_cast<size_t>(slot - 1)].amount;
  TmpCount(slot) = level_walk::Plus(TmpCount(slot), 1);
  ShowCount(slot);
  RemoveExp(EXPAmount(slot));
  if (Chosen(slot) == 0) {
    // The button is about to be hidden and may not get its key-up. A hold left on would start
    // removing again as soon as the slot is filled.
    RemoveEXPItemKey[slot - 1].clicking = false;
    if (engine::GameObject* minus = MinusGroup(slot)) minus->SetActive(false);
  }
}

void ExpItemCounters::OnEXPItemKeyDown(int slot) {
  if (slot < 1 || slot > 4) return;
  Hold& hold = EXPItemKey[slot - 1];
  // The first item goes in at the press itself; the repeat then counts from zero.
  hold.timer = hold.length = 0;
  OnEXPItemClick(slot);
  hold.clicking = true;
}
void ExpItemCounters::OnEXPItemKeyUp(int slot) {
  if (slot >= 1 && slot <= 4) EXPItemKey[slot - 1].clicking = false;
}
void ExpItemCounters::OnRemoveEXPItemKeyDown(int slot) {
  if (slot < 1 || slot > 4) return;
  Hold& hold = RemoveEXPItemKey[slot - 1];
  hold.timer = hold.length = 0;
  // Set before the removal, since removing the last item clears it again; the other way round the
  // hold would stay on for an empty slot.
  hold.clicking = true;
  OnEXPItemRemove(slot);
}
void ExpItemCounters::OnRemoveEXPItemKeyUp(int slot) {
  if (slot >= 1 && slot <= 4) RemoveEXPItemKey[slot - 1].clicking = false;
}

void ExpItemCounters::Repeat(Hold& hold, int slot, bool add) {
  if (!hold.clicking) return;
  // The longer threshold is tested first because a hold of 5 s passes the shorter one too: a step
  // each 0.1 s at first, 0.05 s from 2 s on and 0.025 s from 5 s on.
  const float interval = hold.length >= Threshold2 ? INTERVAL333 : hold.length >= Threshold ? INTERVAL222 : INTERVAL;
  if (hold.timer >= interval) {
    if (add) OnEXPItemClick(slot);
    else OnEXPItemRemove(slot);
    hold.timer -= interval;
  }
  const float dt = engine::Time::deltaTime();
  hold.timer += dt;
  hold.length += dt;
}

void ExpItemCounters::OnFrame() {
  for (int slot = 1; slot <= 4; ++slot) Repeat(EXPItemKey[slot - 1], slot, true);
  for (int slot = 1; slot <= 4; ++slot) Repeat(RemoveEXPItemKey[slot - 1], slot, false);
}

}  // namespace varel::game

// The digit is pasted into both the registered string and the member name, so slot 2 binds
// "EXPItem2Count" to EXPItem2Count. It expands only where t and T are in scope.
#define VAREL_EXP_ITEM_SLOT_FIELDS(n)                                       \
  t.Field("EXPItem" #n "Count", &T::EXPItem##n##Count);                     \
  t.Field("EXPItem" #n "Image", &T::EXPItem##n##Image);                     \
  t.Field("EXPItem" #n "NameText", &T::EXPItem##n##NameText);               \
  t.Field("EXPItem" #n "EXPValueText", &T::EXPItem##n##EXPValueText);       \
  t.Field("EXPItem" #n "MinusGroup", &T::EXPItem##n##MinusGroup);           \
  t.Method("OnEXPItem" #n "Click", &T::OnEXPItem##n##Click);                \
  t.Method("OnEXPItem" #n "Remove", &T::OnEXPItem##n##Remove);              \
  t.Method("OnEXPItem" #n "KeyDown", &T::OnEXPItem##n##KeyDown);            \
  t.Method("OnEXPItem" #n "KeyUp", &T::OnEXPItem##n##KeyUp);                \
  t.Method("OnRemoveEXPItem" #n "KeyDown", &T::OnRemoveEXPItem##n##KeyDown); \
  t.Method("OnRemoveEXPItem" #n "KeyUp", &T::OnRemoveEXPItem##n##KeyUp);

ENGINE_REGISTER(varel::game::ExpItemCounters, engine::Component) {
  using T = varel::game::ExpItemCounters;
  VAREL_EXP_ITEM_SLOT_FIELDS(1)
  VAREL_EXP_ITEM_SLOT_FIELDS(2)
  VAREL_EXP_ITEM_SLOT_FIELDS(3)
  VAREL_EXP_ITEM_SLOT_FIELDS(4)
}
#undef VAREL_EXP_ITEM_SLOT_FIELDS
