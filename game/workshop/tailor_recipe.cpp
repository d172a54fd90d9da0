/*
 * Runs the tailoring panel: it opens a recipe, works out the odds from the focused tailor and the
 * chosen add-ons, sends the craft after a short wait and presents the answer. Init fills costs,
 * slots and odds for one outfit and sets the flags from which a tap on the craft button picks its
 * refusal tip. Add-on entries report choices as Messenger events with an item id and a count; the
 * panel stores them and writes the odds again. craftPending blocks other recipes from the tap
 * until the craft is answered or dropped, and craftSent marks the stretch in which a request is
 * out.
 */
#include "account/account_joins.h"
#include "game/workshop/tailor_recipe.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "config/tables/item_tables.h"
#include "config/tables/workshop_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "frame/items/synthesis.h"
#include "frame/view/opening.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_service.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/outfit_numbers.h"
#include "game/workshop/obtained_materials.h"
#include "game/workshop/star_up.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/panel_controller.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"
#include "ui/widgets/ui_canve_group_effect.h"
#include "ui/widgets/view_parts.h"

namespace varel::game {


namespace {

constexpr int kAddOnType = 9;
// The Kind of an add-on row decides which catalogue it joins, and so which of the two slots can
// offer it.
constexpr int kSuccessKind = 1, kPerfectKind = 2;
constexpr int kCostItem = 1, kCostGold = 3;
// Dispatched by EndCraft, so it goes out for made, failed and erroneous crafts alike.
constexpr const char* kFinished = "TAILFINISH";

// Tips.
constexpr int kTextNoFormula = 126, kTextMatsShort = 127, kTextGoldShort = 128;
// Both are also handed to Outcome as its tip, where 0 stands for no tip, so neither may be 0.
constexpr int kTextFailed = 123, kTextError = 124;
// Rate labels.
constexpr int kTextSuccessRate = 103, kTextPerfectRate = 172;
constexpr int kTextNormalChance = 106, kTextPerfectChance = 107, kTextAccidentChance = 109;

void Write(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}

std::shared_ptr<ItemModel> ItemRow(int id) {
  auto items = ItemDB::gi();
  return items ? items->GetDataById(id) : nullptr;
}

// The recipe's own rate for a tailor numbered from 1 to 8, in hundredths of a percent: 6500 is
// 65%. Other numbers give 0, which covers the 0 that FocusedTailor returns without a picker.
int BaseRate(const EquipSyntheticModel& recipe, int tailor) {
  const int rates[8] = {recipe.BaseSuccessRate1, recipe.BaseSuccessRate2, recipe.BaseSuccessRate3,
                        recipe.BaseSuccessRate4, recipe.BaseSuccessRate5, recipe.BaseSuccessRate6,
                        recipe.BaseSuccessRate7, recipe.BaseSuccessRate8};
  return tailor >= 1 && tailor <= 8 ? rates[tailor - 1] : 0;
}

// The bonus of the chosen add-ons that have a row, per unit times count.
int64_t AddOnBonus(const engine::OrderedMap<int, int>& chosen) {
  // Summed in 64 bits because a bonus is multiplied by a count; two units of a 500 bonus give
  // 1000, which is 10%.
  int64_t sum = 0;
  for (const auto& [id, count] : chosen) {
    // The perfect selection keeps entries whose count was lowered to 0; they are passed over
    // before their row is looked up.
    if (count < 1) continue;
    if (auto row = ItemRow(id)) sum += static_cast<int64_t>(row->Parm1) * count;
  }
  return sum;
}

// A failed craft's returns, in the text's order: items under their id, gold under 0; other kinds and
// entries that are not three numbers are left out.
engine::OrderedMap<int, int> ParseReturns(const std::string& text) {
  // For example "1_2001_3|3_0_500" gives 3 under 2001 and 500 under 0. An id that appears twice
  // keeps its last count.
  engine::OrderedMap<int, int> out;
  if (text.empty()) return out;
  for (const std::string& entry : engine::Split(text, '|')) {
    const auto fields = engine::Split(entry, '_');
    if (fields.size() != 3) continue;
    const auto type = Utils::TryParseInt(fields[0]);
    const auto id = Utils::TryParseInt(fields[1]);
    const auto count = Utils::TryParseInt(fields[2]);
    if (!type || !id || !count) {
      engine::console::Error("TailorRecipeControl: a return entry that is not numbers: " + entry);
      continue;
    }
    if (*type == kCostItem)
      out[*id] = *count;
    else if (*type == kCostGold && *id == 0)
      out[0] = *count;
  }
  return out;
}

// The half opacity and the outline are extras for buttons that carry those components;
// interactable is what stops the taps.
void SetButtonLive(engine::Button* button, bool live) {
  if (!button) return;
  button->interactable(live);
  if (auto* group = button->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha(live ? 1.0f : 0.5f);
  if (auto* outline = button->gameObject()->GetComponent<engine::Outline>()) outline->enabled(live);
}

// Switches visibility and input together, so that a group faded to 0 does not go on catching the
// taps meant for what lies behind it.
void SetGroup(engine::CanvasGroup* group, bool shown) {
  if (!group) return;
  group->alpha(shown ? 1.0f : 0.0f);
  group->interactable(shown);
  group->blocksRaycasts(shown);
}

}  // namespace

// ---- catalogues and odds

void TailorRecipeControl::InitializeController() {
  // Both lists are emptied first, so a second call rebuilds the catalogues instead of doubling
  // them.
  SuccessRateAdditionList.clear();
  PerfectRateAdditionList.clear();
  std::vector<std::shared_ptr<ItemModel>> success, perfect;
  if (auto items = ItemDB::gi()) {
    for (const auto& row : items->GetAllData()) {
      // The two guide add-ons are not offered for choice; SendAfterWait puts them into the request
      // itself while the tailoring guide runs.
      if (!row || row->Type != kAddOnType || row->Id == kGuideSuccessAddOn || row->Id == kGuidePerfectAddOn) continue;
      if (row->Kind == kSuccessKind) success.push_back(row);
      else if (row->Kind == kPerfectKind) perfect.push_back(row);
    }
  }
  const auto byBonus = [](const auto& a, const auto& b) { return a->Parm1 > b->Parm1; };
  // The largest bonus comes first. The stable sort leaves rows of equal bonus in the table's
  // order, so the add-on panel lists them the same way each time.
  std::stable_sort(success.begin(), success.end(), byBonus);
  std::stable_sort(perfect.begin(), perfect.end(), byBonus);
  for (const auto& row : success) SuccessRateAdditionList.push_back(row->Id);
  for (const auto& row : perfect) PerfectRateAdditionList.push_back(row->Id);
}

// Combines two rates into three chances. With a base of 6000 and one success add-on of 500,
// successWhole is 65; with BigSuccessRate 1000 and two perfect add-ons of 500, perfect is 20. Then
// normalChance is 80 * 65 = 5200, perfectChance 65 * 20 = 1300 and accidentChance 35 * 20 = 700,
// in hundredths of a percent: 52%, 13% and 7%. The remaining 35 * 80 = 2800, or 28%, has no field
// of its own.
TailorOdds TailorRecipeControl::Odds(const EquipSyntheticModel& recipe, int tailor,
                                     const engine::OrderedMap<int, int>& success,
                                     const engine::OrderedMap<int, int>& perfect) {
  TailorOdds odds;
  odds.success = static_cast<float>(BaseRate(recipe, tailor));
  odds.success += static_cast<float>(AddOnBonus(success));
  // The cap applies to the sum, before the division, so perfect stays at or below 100 and the
  // factor 100 - q cannot turn negative.
  const int64_t p = std::min<int64_t>(recipe.BigSuccessRate + AddOnBonus(perfect), 10000);
  odds.perfect = static_cast<int>(p / 100);
  // Capped and then cut to whole percents: 6550 counts as 65 in the chances. odds.success itself
  // stays uncapped, so whoever shows it has to cap it, as GetSuccessRate does.
  odds.successWhole = engine::mathf::TruncToInt(std::min(odds.success, 10000.0f)) / 100;
  const int64_t s = odds.successWhole, q = odds.perfect;
  odds.normalChance = (100 - q) * s;
  odds.perfectChance = s * q;
  odds.accidentChance = (100 - s) * q;
  return odds;
}

// Rewrites the rate labels of the panel and the add-on panel and the three preview chances from
// one Odds result, so they agree with each other. It has to run again whenever the tailor, the
// recipe or a selection changes. Without a recipe the labels keep their text.
void TailorRecipeControl::GetSuccessRate(int TailorID) {
  if (!_equipSyntheticModel) return;
  const TailorOdds odds = Odds(*_equipSyntheticModel, TailorID, SelectedSuccessAddItemDic, SelectedPerfectAddItemDic);
  const std::string perfect = std::to_string(odds.perfect) + "%";
  const std::string success = engine::FormatNumber(std::min(odds.success, 10000.0f) / 100) + "%";
  Write(PerfectRateText.get(), perfect);
  Write(SuccessRateText.get(), success);
  Write(AddOnPanelSuccessRate.get(), outfit_text::TextOf(kTextSuccessRate) + "：" + success);
  Write(AddOnPanelPerfectRate.get(), outfit_text::TextOf(kTextPerfectRate) + "：" + perfect);
  const auto chance = [](int text, int64_t hundredths) {
    return outfit_text::TextOf(text) + outfit_text::OneDecimalOfHundredths(hundredths) + "%";
  };
  Write(previewSuccessText.get(), chance(kTextNormalChance, odds.normalChance));
  Write(previewPerfectText.get(), chance(kTextPerfectChance, odds.perfectChance));
  Write(previewAccidentText.get(), chance(kTextAccidentChance, odds.accidentChance));
}

void TailorRecipeControl::InitSuccessAvatar() {
  if (!_equipSyntheticModel) return;
  // Image k - 1 belongs to tailor k. The second bound lets a panel with fewer than eight images
  // pass.
  for (int k = 1; k <= 8 && k <= static_cast<int>(ProficiencyImage.size()); ++k) {
    engine::Image* image = ProficiencyImage[k - 1].get();
    if (!image) continue;
    // Compares the recipe's base rate alone, so the add-ons chosen do not change which tailors are
    // marked as good at it.
    image->sprite(BaseRate(*_equipSyntheticModel, k) >= PROFICIENCYRATE ? GoodAtSP.get() : NotGoodAtSP.get());
  }
}

// The picker's tailor number, or 0 without a picker. BaseRate turns 0 into a zero rate, and
// SendAfterWait does not send a craft with it.
int TailorRecipeControl::FocusedTailor() const {
  const TailorScrollRectSnap* picker = _tailorScrollRectSnap.get();
  return picker ? picker->FocusID : 0;
}

// ---- opening a recipe

void TailorRecipeControl::Init(const std::shared_ptr<EquipItem>& equipItem) {
  if (craftPending) {
    // The outcome presents the craft of the tap; a recipe opened meanwhile would be wiped by it.
    engine::console::Log("TailorRecipeControl: a craft is under way, the recipe stays");
    return;
  }
  if (!equipItem) {
    ClearSelection();
    return;
  }
  auto recipes = EquipSyntheticDB::gi();
  auto recipe = recipes ? recipes->GetDataByProperty("BaseEquipId", equipItem->id) : nullptr;
  if (!recipe) {
    engine::console::Error("TailorRecipeControl: no recipe for outfit " + std::to_string(equipItem->id));
    return;
  }
  enoughMats = true;
  hasFormula = true;
  SetButtonLive(craftBtn.get(), true);
  _equipItem = equipItem;
  _equipSyntheticModel = recipe;
  ParseWorkshopCost(recipe->Cost, matRequireDic, _goldRequired);

  enoughGold = true;
  Write(CoinText.get(), std::to_string(_goldRequired));
  // Compared in 64 bits, as the gold owned may be beyond what the 32-bit cost type holds.
  if (OutfitsJoins::Get().Gold() < static_cast<int64_t>(_goldRequired)) {
    SetUnStarUpAble();
    enoughGold = false;
  }
  InitMats();
  // InitAddOn empties both selections, so it comes before GetSuccessRate; the other way round, the
  // labels would still carry the previous recipe's add-ons.
  InitAddOn();
  GetSuccessRate(FocusedTailor());
  InitSuccessAvatar();
  InitReturnMaterial();
  if (TailorSuccessPanelBase* result = SuccessPanel.get()) result->HideTailorSuccessPanel();
  // Puts away the returns of an earlier failed craft. Where the group has no PanelController, its
  // alpha and input are switched off directly.
  if (engine::CanvasGroup* returns = FailReturnPanel.get()) {
    if (auto* controller = returns->gameObject()->GetComponent<PanelController>())
      controller->HidePanel();
    else
      SetGroup(returns, false);
  }
  if (engine::TimelinePlayer* timeline = TailorRecipePlayable.get()) timeline->Play();
  if (TailorItemStatsControlBase* stats = m_tailorItemStatsControl.get()) stats->InitItemStats(*equipItem);
  LoadPreviewImage(equipItem.get());
  // ClearSelection parks the strip at x 180, beyond the 170 tested here, so it slides in for the
  // first recipe opened after that. When it already stands near -20, switching recipes does not
  // start the move again.
  if (engine::RectTransform* strip = RoleSelectTransform.get(); strip && strip->anchoredPosition().x > 170)
    engine::DoAnchorPos(strip, {-20, strip->anchoredPosition().y}, 0.75f)->SetTarget(this);
}

// Runs the whole of Init again for the open outfit: materials and gold are counted anew, and the
// add-on choices start empty. Nothing happens when no outfit is open, and Init turns it away while
// a craft is pending.
void TailorRecipeControl::RefreshItemSelect() {
  if (_equipItem) Init(_equipItem);
}

// Rebuilds the material cells and checks stocks and formula in the same pass. ClearSelection also
// calls it after dropping the outfit, and then it does no more than empty the list and reset
// hasFormula. It lowers enoughMats but does not raise it; Init does that beforehand.
void TailorRecipeControl::InitMats() {
  if (engine::RectTransform* list = MatRect.get()) UGUITools::ClearCurrentChildren(list);
  hasFormula = true;
  if (!_equipItem || !_equipSyntheticModel) return;
  for (const auto& [id, required] : matRequireDic) {
    const int owned = OutfitsJoins::Get().MaterialCount(id);
    // The second test means that a requirement of 0 still asks for at least one owned.
    if (owned < required || owned <= 0) {
      SetUnStarUpAble();
      enoughMats = false;
    }
    engine::GameObject* prefab = TailorMatPrefab.get();
    engine::RectTransform* list = MatRect.get();
    // The shortage has been noted by now, so a missing prefab or list costs the cell but not the
    // check, and the loop goes on to the next material.
    if (!prefab || !list) continue;
    engine::GameObject* cell = engine::Instantiate(prefab, list);
    cell->SetActive(true);
    if (auto* material = cell->GetComponent<StarUpMaterial>()) material->Init(id, owned, required, fromview.get());
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  }
  // The formula is checked apart from the listed materials, because a missing one has its own flag
  // and its own tip.
  if (OutfitsJoins::Get().MaterialCount(_equipSyntheticModel->FormulaId) > 0) return;
  SetUnStarUpAble();
  hasFormula = false;
}

// Greys the button without recording why; callers set the matching flag themselves, and Init makes
// the button live again.
void TailorRecipeControl::SetUnStarUpAble() { SetButtonLive(craftBtn.get(), false); }

// Starts both slots empty, with the plus signs shown and the icons blank, and closes the selection
// panel, whose entries would otherwise still show the old counts.
void TailorRecipeControl::InitAddOn() {
  parts::Show(SelectAddOnPanel.get(), false);
  SelectedSuccessAddItemDic.Clear();
  SelectedPerfectAddItemDic.Clear();
  SelectedSuccessAddItem = 0;
  SelectedPerfectAddItem = 0;
  parts::Show(AddOnItem1.get(), _equipItem != nullptr);
  // The second slot is offered for recipes that have an accident outfit. _equipItem is tested too,
  // because ClearSelection drops the outfit but leaves the recipe row set.
  parts::Show(AddOnItem2.get(), _equipItem && _equipSyntheticModel && _equipSyntheticModel->AccidentId != 0);
  for (engine::GameObject* plus : {SuccessAddItemPlusSignImage.get(), PerfectAddItemPlusSignImage.get()})
    parts::Show(plus, true);
  for (engine::Image* icon : {SuccessAddItemImage.get(), PerfectAddItemImage.get()})
    if (icon) icon->sprite(SpriteLoader::loadEmptyTransparentSprite());
}

// Fills the returns list as the recipe opens, well before a craft can fail. FailResult relies on
// this: ClearSelection does not touch the list, so it is still there when the returns panel pops
// up.
void TailorRecipeControl::InitReturnMaterial() {
  returnDic = _equipSyntheticModel ? ParseReturns(_equipSyntheticModel->FailReturn) : engine::OrderedMap<int, int>{};
  if (SpawnObtainMaterial* list = _spawnObtainMaterial.get()) list->InitObtainMaterials(returnDic);
}

void TailorRecipeControl::LoadPreviewImage(const EquipItem* outfit) {
  if (!outfit) return;
  auto recipes = EquipSyntheticDB::gi();
  auto recipe = recipes ? recipes->GetDataById(outfit->id) : nullptr;
  if (!recipe) return;
  const auto picture = [](engine::Image* image, int id) {
    if (!image) return;
    image->sprite(SpriteLoader::loadBigIconSprite(id));
    image->SetNativeSize();
  };
  picture(previewSuccessImage.get(), recipe->BaseEquipId);
  // An id of 0 means the recipe has no such variant: its preview object is hidden and no picture
  // is loaded for it.
  parts::Show(previewPerfectObject.get(), recipe->SuccessId != 0);
  if (recipe->SuccessId != 0) picture(previewPerfectImage.get(), recipe->SuccessId);
  parts::Show(previewAccidentObject.get(), recipe->AccidentId != 0);
  if (recipe->AccidentId != 0) picture(previewAccidentImage.get(), recipe->AccidentId);
}

// The signal 1 goes out from the pop-up effect's callback, not from the tap itself.
void TailorRecipeControl::ShowPreviewPanel() {
  if (PanelController* panel = previewPanel.get()) panel->ShowPanel();
  UGUITools::BgFadeWindowPopUpEffect(previewPerfectCanvasGroup.get(), previewPanelWindow.get(),
                                     CallBack<>([] { OutfitsJoins::Get().AnimationFinished(1); }));
}

void TailorRecipeControl::HidePreviewPanel() {
  if (PanelController* panel = previewPanel.get()) panel->HidePanel();
}

// ---- add-ons

void TailorRecipeControl::CloseAddOnPanel() { parts::Show(SelectAddOnPanel.get(), false); }

void TailorRecipeControl::OnSuccessAddBtnClicked() { OpenAddOnPanel(true); }
void TailorRecipeControl::OnPerfectAddBtnClicked() { OpenAddOnPanel(false); }

// Lists one catalogue and restores the counts already chosen, so closing and reopening the panel
// loses nothing. The event name handed to each entry decides whether SuccessSelected or
// PerfectSelected hears its taps.
void TailorRecipeControl::OpenAddOnPanel(bool success) {
  parts::Show(SelectAddOnPanel.get(), true);
  engine::Transform* target = AddOnLoadTarget.get();
  if (target) UGUITools::ClearCurrentChildren(target);
  Write(AddOnTitleCHNText.get(), outfit_text::TextOf(success ? 167 : 168));
  Write(AddOnTitleENGText.get(), outfit_text::TextOf(success ? 325 : 326));
  parts::Show(AddOnPanelSuccessRate.get(), success);
  parts::Show(AddOnPanelPerfectRate.get(), !success);
  engine::GameObject* prefab = AddOnSelectBtnPrefab.get();
  if (!prefab || !target) return;
  const auto& catalogue = success ? SuccessRateAdditionList : PerfectRateAdditionList;
  const auto& chosen = success ? SelectedSuccessAddItemDic : SelectedPerfectAddItemDic;
  const std::string event = success ? Notif::TAILOR_SELECT_SUCCESS_ADDON_ITEM : Notif::TAILOR_SELECT_PERFECT_ADDON_ITEM;
  for (size_t i = 0; i < catalogue.size(); ++i) {
    engine::GameObject* go = engine::Instantiate(prefab, target);
    go->SetActive(true);
    auto* entry = go->GetComponent<TailorAddOnItem>();
    if (!entry) continue;
    const int* count = chosen.Find(catalogue[i]);
    entry->Init(catalogue[i], count ? *count : 0, event, success);
    if (::UICanveGroupEffect* fade = entry->Anim.get()) {
      // Staggers the entries: the first starts at 0, the third at 0.2. Init has to come before
      // StartEffect, since it sets the endValue the fade runs to.
      fade->delayTime = static_cast<float>(i) * 0.1f;
      fade->StartEffect();
    }
  }
}

// An item id of 0 stands for an empty slot: the plus sign takes the icon's place.
void TailorRecipeControl::ShowSlot(engine::Image* icon, engine::GameObject* plus, int itemId) {
  parts::Show(plus, itemId == 0);
  parts::Show(icon, itemId != 0);
  if (icon && itemId != 0) icon->sprite(SpriteLoader::loadItemIconSprite(itemId));
}

// One success add-on can be held at a time, so the old choice is cleared before the new one goes
// in. An entry that is tapped off sends id 0, which leaves the map empty and the slot with its
// plus sign.
void TailorRecipeControl::SuccessSelected(int itemID, int count) {
  SelectedSuccessAddItemDic.Clear();
  if (itemID != 0) SelectedSuccessAddItemDic[itemID] = count;
  SelectedSuccessAddItem = itemID;
  ShowSlot(SuccessAddItemImage.get(), SuccessAddItemPlusSignImage.get(), itemID);
  GetSuccessRate(FocusedTailor());
}

// Several perfect add-ons can be held together, each with its own count, and the slot shows the
// icon of just one. A count of 0 stays in the map and is passed over here and in AddOnBonus.
void TailorRecipeControl::PerfectSelected(int itemID, int count) {
  SelectedPerfectAddItemDic[itemID] = count;
  int shown = 0, best = 0;
  for (const auto& [id, n] : SelectedPerfectAddItemDic) {
    if (id == 0 || n < 1) continue;
    auto row = ItemRow(id);
    const int bonus = row ? row->Parm1 : 0;
    // Ranks by the bonus of one unit, not by unit times count: two of a 300 add-on lose to one of
    // 500, although they add 600. The test for 0 lets the first entry in even without a bonus, and
    // on a tie the earlier entry stays.
    if (shown == 0 || bonus > best) {
      shown = id;
      best = bonus;
    }
  }
  SelectedPerfectAddItem = shown;
  ShowSlot(PerfectAddItemImage.get(), PerfectAddItemPlusSignImage.get(), shown);
  GetSuccessRate(FocusedTailor());
}

// ---- crafting

void TailorRecipeControl::OnCraftBtnClick() {
  HidePreviewPanel();
  if (craftPending) return;
  if (!hasFormula) return PopupMessageManager::ShowInfo(kTextNoFormula);
  if (!enoughMats) return PopupMessageManager::ShowInfo(kTextMatsShort);
  if (!enoughGold) return PopupMessageManager::ShowInfo(kTextGoldShort);
  if (!_equipItem || !_equipSyntheticModel) return;
  SetUnStarUpAble();
  const int outfitId = _equipItem->id;
  const int tailor = FocusedTailor();
  // The outcome methods read the made outfit's ids from this copy of the recipe. They reset it
  // once they are done, so it also has to be set anew for each craft.
  crafting = _equipSyntheticModel;
  craftPending = true;
  if (TailorItemStatsControlBase* stats = m_tailorItemStatsControl.get()) stats->ShowRoleSpineAnime(tailor);
  // The outfit and the tailor go along by value, so moving the picker during the wait does not
  // alter the request.
  StartRoutine(SendAfterWait(outfitId, tailor));
}

engine::Routine TailorRecipeControl::SendAfterWait(int outfitId, int tailor) {
  // Gives the tailor's animation, started by the tap, two seconds before the request goes out.
  co_await engine::WaitSeconds(2);
  auto service = ClothService::gi();
  if (outfitId == 0 || tailor == 0 || !service) {
    // Nothing was sent: the recipe comes back as it was, so the player can try again.
    engine::console::Warning("TailorRecipeControl: the craft was not sent (outfit " + std::to_string(outfitId) +
                             ", tailor " + std::to_string(tailor) + ")");
    // craftPending has to fall before RefreshItemSelect, because Init turns away any recipe while
    // it is set and the button would stay grey.
    craftPending = false;
    crafting.reset();
    RefreshItemSelect();
    co_return;
  }
  // Set before the service is called: if an answer came back during that call, setting the flag
  // afterwards would undo what EndCraft had just cleared.
  craftSent = true;
  // Copies, so that the guide's replacement below changes the request and not the selection the
  // panel shows. They are taken after the wait and hold what is chosen at this moment.
  engine::OrderedMap<int, int> success = SelectedSuccessAddItemDic, perfect = SelectedPerfectAddItemDic;
  const auto& runningGuide = AccountJoins::Get().runningGuide;
  if (runningGuide && runningGuide() == kTailorGuideSection) {
    // While the guide's tailoring section runs, the player's choice is replaced by one guide
    // add-on of each kind.
    success = {};
    success[kGuideSuccessAddOn] = 1;
    perfect = {};
    perfect[kGuidePerfectAddOn] = 1;
  }
  service->ClothTailor(Synthesis(outfitId, tailor, std::move(success), std::move(perfect)),
                       Outcome(&TailorRecipeControl::NormalSuccessResult),
                       Outcome(&TailorRecipeControl::PerfectSuccessResult),
                       Outcome(&TailorRecipeControl::FailResult, kTextFailed),
                       Outcome(&TailorRecipeControl::AccidentResult),
                       Outcome(&TailorRecipeControl::ErrorResult, kTextError));
}

// Wraps an outcome method for the service. If the opening that sent the craft still stands, the
// method runs and presents the result. Otherwise nothing is presented: a panel on screen is merely
// released, and toldTip, unless it is 0, is shown. The three kinds of success pass no tip, while a
// failure and an error do.
CallBack<> TailorRecipeControl::Outcome(void (TailorRecipeControl::*outcome)(), int toldTip) {
  Opening<TailorRecipeControl> self = this;
  return CallBack<>([self, outcome, toldTip] {
    if (TailorRecipeControl* panel = self.get()) return (panel->*outcome)();
    // What was made is in the inventory; the panel the player sees now is another opening's.
    if (TailorRecipeControl* panel = self.screen()) {
      // Without this release Init would go on refusing every recipe in the present opening, since
      // no outcome method runs for it.
      panel->craftPending = panel->craftSent = false;
      panel->crafting.reset();
    }
    if (toldTip) PopupMessageManager::ShowInfo(toldTip);
  });
}

// The part common to all outcomes. The flags fall before the event goes out, so a listener that
// opens a recipe is not turned away by Init.
void TailorRecipeControl::EndCraft() {
  craftPending = craftSent = false;
  if (engine::CanvasGroup* stats = StatsPanel.get()) stats->alpha(0);
  Messenger::DispatchEvent(kFinished);
}

// Presents a made outfit. The panel is cleared at the end, so the next craft needs a recipe to be
// opened again. The id arrives by value, so resetting crafting here does not affect it.
void TailorRecipeControl::ShowMade(int outfitId, SuccessType kind) {
  EndCraft();
  if (engine::RectTransform* image = animeImage.get()) image->localScale({0, 0, 0});
  if (engine::ParticleSystem* particles = successParticleSystem.get()) particles->Play();
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_Result.ogg");
  if (TailorSuccessPanelBase* result = SuccessPanel.get()) result->LoadItemAndShowPanel(outfitId, kind);
  crafting.reset();
  ClearSelection();
}

// The three successes differ in which id of the tapped recipe they show. With crafting unset the
// id is 0.
void TailorRecipeControl::NormalSuccessResult() { ShowMade(crafting ? crafting->BaseEquipId : 0, NormalSuccess); }
void TailorRecipeControl::PerfectSuccessResult() { ShowMade(crafting ? crafting->SuccessId : 0, PerfectSuccess); }
void TailorRecipeControl::AccidentResult() { ShowMade(crafting ? crafting->AccidentId : 0, Accident); }

// Shows the failure tip at once and the returned materials a moment later. Clearing the selection
// in between is harmless to the returns, whose list was filled by InitReturnMaterial.
void TailorRecipeControl::FailResult() {
  EndCraft();
  PopupMessageManager::ShowInfo(kTextFailed);
  if (auto audio = AudioManager::gi()) audio->PlayUISound("Story/getThings_down.ogg");
  StartRoutine(PopFailReturn());
  crafting.reset();
  ClearSelection();
}

engine::Routine TailorRecipeControl::PopFailReturn() {
  co_await engine::WaitSeconds(0.75f);
  ShowPanel(FailReturnPanel.get());
}

// Ends the craft as a failure does, but with its own tip and without the returns panel, since the
// answer does not say that anything came back.
void TailorRecipeControl::ErrorResult() {
  EndCraft();
  PopupMessageManager::ShowInfo(kTextError);
  engine::console::Error("合成出现了一些意外，返回值有问题");
  crafting.reset();
  ClearSelection();
}

// Pops a group up by scaling its "bg" child from 0 over 1.1 to 1. The group blocks taps from the
// first moment, so none reach what lies behind, but its own controls answer only once the pop has
// ended.
void TailorRecipeControl::ShowPanel(engine::CanvasGroup* canvasGroup) {
  if (!canvasGroup) return;
  canvasGroup->alpha(1);
  canvasGroup->blocksRaycasts(true);
  canvasGroup->interactable(false);
  engine::Transform* bg = canvasGroup->transform()->Find("bg");
  // The callback holds a reference and tests it, as the group may be gone by the time the sequence
  // ends.
  engine::Ref<engine::CanvasGroup> group(canvasGroup);
  if (!bg) {
    // With no "bg" there is no sequence whose end could make the group interactable, so it is done
    // here.
    canvasGroup->interactable(true);
    return;
  }
  bg->localScale({0, 0, 0});
  engine::SequenceRef pop = engine::Tweens::NewSequence();
  pop->Append(engine::DoScale(bg, 1.1f, outtime1)).Append(engine::DoScale(bg, 1.0f, outtime2)).AppendCallback([group] {
    if (engine::CanvasGroup* g = group.get()) g->interactable(true);
  });
  pop->SetTarget(this);
}

// Returns the panel to the state without a recipe. The outfit is dropped first, because InitMats
// and InitAddOn take a null _equipItem as the sign to leave the cells and slots empty.
void TailorRecipeControl::ClearSelection() {
  _equipItem.reset();
  matRequireDic.Clear();
  // With no recipe open there is nothing to craft: the button stays dead until one opens.
  SetUnStarUpAble();
  InitMats();
  InitAddOn();
  if (TailorItemStatsControlBase* stats = m_tailorItemStatsControl.get()) stats->HideSpineAnime();
  // Parks the strip past the threshold Init tests, so that the next recipe slides it in again.
  if (engine::RectTransform* strip = RoleSelectTransform.get()) strip->anchoredPosition({180, 0});
}

// ---- lifecycle

void TailorRecipeControl::OnCreated() {
  if (gi().get() != this) Set(this);
}

// The counterpart of the preview's signal: it reports 3 when the recipe timeline stops.
void TailorRecipeControl::GuideSignal3(engine::TimelinePlayer*) { OutfitsJoins::Get().AnimationFinished(3); }

void TailorRecipeControl::OnEnabled() {
  // Repeats the step from OnCreated, because another instance may have taken the singleton's place
  // while this one was disabled.
  if (gi().get() != this) Set(this);
  if (auto stage = Live2DCapture::gi()) stage->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  // Each opening starts with no recipe: a craft still awaited belongs to the opening that sent it, and takes no
  // recipe until its answer gives it back.
  ClearSelection();
  // Listeners are registered under this object, and OnDisabled removes them in one call. The
  // entries of the add-on panel reach the selection through these two events alone.
  Messenger::AddEventListener(Notif::TAILOR_SELECT_SUCCESS_ADDON_ITEM, this,
                              CallBack<int, int>([this](int id, int count) { SuccessSelected(id, count); }));
  Messenger::AddEventListener(Notif::TAILOR_SELECT_PERFECT_ADDON_ITEM, this,
                              CallBack<int, int>([this](int id, int count) { PerfectSelected(id, count); }));
  if (engine::TimelinePlayer* timeline = TailorRecipePlayable.get())
    timeline->stopped.Add(ENGINE_BIND(this, TailorRecipeControl::GuideSignal3));
}

void TailorRecipeControl::OnDisabled() {
  // The wait before the send ends with the panel: nothing went out, so nothing holds the craft.
  if (craftPending && !craftSent) {
    // Once the request is out the flags stay set instead, and the wrapper built by Outcome clears
    // them when the answer arrives.
    craftPending = false;
    crafting.reset();
  }
  // Undoes the registrations of OnEnabled; otherwise each reopening would add another set and a
  // choice would be handled more than once.
  Messenger::ClearListener(this);
  if (engine::TimelinePlayer* timeline = TailorRecipePlayable.get())
    timeline->stopped.Remove(ENGINE_BIND(this, TailorRecipeControl::GuideSignal3));
}

// ---- add-on entries

void TailorAddOnItem::Init(int itemID, int selectedcount, const std::string& eventName, bool isSuccessRate) {
  m_itemID = itemID;
  MessengerString = eventName;
  isSuccess = isSuccessRate;
  parts::Show(ArrowPart.get(), !isSuccess);
  parts::Show(SuccessMark.get(), isSuccess);
  parts::Show(PerfectMark.get(), !isSuccess);
  itemUsingCount = selectedcount;
  Write(useCountText.get(), std::to_string(itemUsingCount));
  this_selected = selectedcount > 0;
  can_select = false;
  // An item not owned fades in to 0.3 and cannot be selected by a tap; one that is owned goes to
  // full opacity below.
  if (::UICanveGroupEffect* fade = Anim.get()) fade->endValue = 0.3f;
  const int owned = OutfitsJoins::Get().MaterialCount(itemID);
  if (owned > 0) {
    can_select = true;
    if (::UICanveGroupEffect* fade = Anim.get()) fade->endValue = 1;
  }
  itemMaxCount = std::max(owned, 0);
  auto row = ItemRow(itemID);
  if (!row) {
    engine::console::Error("TailorAddOnItem: no item row " + std::to_string(itemID));
    return;
  }
  // Hundredths of a percent become whole percents: 500 shows as "+5%". A negative bonus brings its
  // own minus sign, so the plus is added for positive values only.
  const std::string percentage = (row->Parm1 > 0 ? "+" : "") + std::to_string(row->Parm1 / 100) + "%";
  // Quality counts from 1 and the frames from 0. A quality outside the list gives no frame, and
  // the other Init then keeps the one already there.
  engine::Sprite* frame = row->Quality >= 1 && row->Quality <= static_cast<int>(ObtainMatQualitySP.size())
                              ? ObtainMatQualitySP[row->Quality - 1].get()
                              : nullptr;
  Init(SpriteLoader::loadItemIconSprite(itemID), frame, outfit_text::TextOf(row->Name), outfit_text::TextOf(row->Desc),
       percentage, false, this_selected, itemMaxCount);
}

// Puts prepared values on the widgets. Null sprites leave the present picture alone, and the
// selection look goes through SelectThis or UnSelectThis so that this_selected always matches it.
void TailorAddOnItem::Init(engine::Sprite* avatarSprite, engine::Sprite* frame, const std::string& name,
                           const std::string& description, const std::string& percentage, bool gray, bool marked,
                           int amount) {
  if (avatarSprite && avatar) avatar->sprite(avatarSprite);
  if (frame && avatarbg) avatarbg->sprite(frame);
  Write(ItemNameText.get(), name);
  Write(DescriptionText.get(), description);
  Write(PercentageText.get(), percentage);
  if (gray)
    setGray();
  else
    setNormalColor();
  if (marked)
    SelectThis();
  else
    UnSelectThis();
  Write(amountText.get(), std::to_string(amount));
}

void TailorAddOnItem::Raise(int itemId, int count) { Messenger::DispatchEvent(MessengerString, itemId, count); }

// Taps switch success entries alone, and owned ones at that; perfect entries are driven by the
// arrows. Tapping the selected entry takes it off and reports 0, 0, which empties the panel's
// slot.
void TailorAddOnItem::OnThisBtnClicked() {
  if (!isSuccess || !can_select) return;
  if (this_selected) {
    UnSelectThis();
    Raise(0, 0);
    return;
  }
  // The other entries just lose their mark and send no event. None is needed, because
  // SuccessSelected replaces the old choice when the event below arrives.
  if (engine::Transform* parent = transform()->parent())
    for (int k = 0; k < parent->childCount(); ++k)
      if (auto* other = parent->GetChild(k)->gameObject()->GetComponent<TailorAddOnItem>()) other->UnSelectThis();
  SelectThis();
  Raise(m_itemID, 1);
}

void TailorAddOnItem::plusClick() {
  // The limit is the stock read in Init: with 2 owned, a third tap changes nothing.
  if (itemUsingCount >= itemMaxCount) return;
  ++itemUsingCount;
  Write(useCountText.get(), std::to_string(itemUsingCount));
  // Reports the new total, not the step, since PerfectSelected overwrites the stored count with
  // it.
  Raise(m_itemID, itemUsingCount);
  SelectThis();
}

// Stops at 0. The step from 1 to 0 is still reported, so that the panel stops counting the item,
// and then the mark goes.
void TailorAddOnItem::minusClick() {
  if (itemUsingCount < 1) return;
  --itemUsingCount;
  Write(useCountText.get(), std::to_string(itemUsingCount));
  Raise(m_itemID, itemUsingCount);
  if (itemUsingCount == 0) UnSelectThis();
}

// Changes the flag and the look but raises no event; callers report the choice themselves, which
// lets Init use it to restore an entry quietly.
void TailorAddOnItem::SelectThis() {
  this_selected = true;
  if (bg) bg->sprite(YellowBgSprite.get());
  if (PercentageText) PercentageText->color(engine::Color(0.93333334f, 0.7921569f, 0.5372549f, 1));
  parts::Show(mark.get(), true);
}

void TailorAddOnItem::UnSelectThis() {
  this_selected = false;
  if (bg) bg->sprite(blueBgSprite.get());
  if (PercentageText) PercentageText->color(engine::Color(0.98039216f, 0.98039216f, 0.98039216f, 1));
  parts::Show(mark.get(), false);
}

void TailorAddOnItem::setGray() {
  // The element type is spelled out because images and a text are mixed, and a plain braced list
  // could not settle on one pointer type.
  for (engine::Graphic* g : std::initializer_list<engine::Graphic*>{bg.get(), avatar.get(), avatarbg.get(),
                                                                     separate.get(), PercentageText.get()})
    if (g) g->material(grayMat.get());
}

// Takes the grey material off the same five graphics that setGray puts it on; a graphic added to
// one list belongs in the other too.
void TailorAddOnItem::setNormalColor() {
  for (engine::Graphic* g : std::initializer_list<engine::Graphic*>{bg.get(), avatar.get(), avatarbg.get(),
                                                                     separate.get(), PercentageText.get()})
    if (g) g->material(nullptr);
}

}  // namespace varel::game

// The recipe panel refers to its stats and result parts through these two bases. They are
// registered so those fields have a known type, but cannot be created as they are.
ENGINE_REGISTER(varel::game::TailorItemStatsControlBase, engine::Component) { t.NotCreatable(); }
ENGINE_REGISTER(varel::game::TailorSuccessPanelBase, engine::Component) { t.NotCreatable(); }

// Makes the panel's references and button handlers known by name. The selection, the craft flags
// and the parsed costs are left out, as Init and the craft set them while the panel runs.
ENGINE_REGISTER(varel::game::TailorRecipeControl, engine::Component) {
  using T = varel::game::TailorRecipeControl;
  t.Field("fromview", &T::fromview);
  t.Field("m_tailorItemStatsControl", &T::m_tailorItemStatsControl);
  t.Field("SuccessPanel", &T::SuccessPanel);
  t.Field("_tailorScrollRectSnap", &T::_tailorScrollRectSnap);
  t.Field("TailorMatPrefab", &T::TailorMatPrefab);
  t.Field("MatRect", &T::MatRect);
  t.Field("CoinText", &T::CoinText);
  t.Field("craftBtn", &T::craftBtn);
  t.Field("SuccessRateText", &T::SuccessRateText);
  t.Field("PerfectRateText", &T::PerfectRateText);
  t.Field("ProficiencyImage", &T::ProficiencyImage);
  t.Field("GoodAtSP", &T::GoodAtSP);
  t.Field("NotGoodAtSP", &T::NotGoodAtSP);
  t.Field("FailReturnPanel", &T::FailReturnPanel);
  t.Field("_spawnObtainMaterial", &T::_spawnObtainMaterial);
  t.Field("StatsPanel", &T::StatsPanel);
  t.Field("TailorRecipePlayable", &T::TailorRecipePlayable);
  t.Field("successParticleSystem", &T::successParticleSystem);
  t.Field("animeImage", &T::animeImage);
  t.Field("AddOnItem1", &T::AddOnItem1);
  t.Field("AddOnItem2", &T::AddOnItem2);
  t.Field("SuccessAddItemImage", &T::SuccessAddItemImage);
  t.Field("PerfectAddItemImage", &T::PerfectAddItemImage);
  t.Field("SuccessAddItemPlusSignImage", &T::SuccessAddItemPlusSignImage);
  t.Field("PerfectAddItemPlusSignImage", &T::PerfectAddItemPlusSignImage);
  t.Field("SelectAddOnPanel", &T::SelectAddOnPanel);
  t.Field("AddOnLoadTarget", &T::AddOnLoadTarget);
  t.Field("AddOnSelectBtnPrefab", &T::AddOnSelectBtnPrefab);
  t.Field("AddOnTitleCHNText", &T::AddOnTitleCHNText);
  t.Field("AddOnTitleENGText", &T::AddOnTitleENGText);
  t.Field("AddOnPanelSuccessRate", &T::AddOnPanelSuccessRate);
  t.Field("AddOnPanelPerfectRate", &T::AddOnPanelPerfectRate);
  t.Field("RoleSelectTransform", &T::RoleSelectTransform);
  t.Field("previewPanel", &T::previewPanel);
  t.Field("previewPanelWindow", &T::previewPanelWindow);
  t.Field("previewSuccessObject", &T::previewSuccessObject);
  t.Field("previewPerfectObject", &T::previewPerfectObject);
  t.Field("previewAccidentObject", &T::previewAccidentObject);
  t.Field("previewPerfectCanvasGroup", &T::previewPerfectCanvasGroup);
  t.Field("previewSuccessImage", &T::previewSuccessImage);
  t.Field("previewPerfectImage", &T::previewPerfectImage);
  t.Field("previewAccidentImage", &T::previewAccidentImage);
  t.Field("previewSuccessText", &T::previewSuccessText);
  t.Field("previewPerfectText", &T::previewPerfectText);
  t.Field("previewAccidentText", &T::previewAccidentText);
  // The handlers are reached by these strings, so a method with no caller in the code above may
  // still be in use.
  t.Method("OnCraftBtnClick", &T::OnCraftBtnClick);
  t.Method("OnSuccessAddBtnClicked", &T::OnSuccessAddBtnClicked);
  t.Method("OnPerfectAddBtnClicked", &T::OnPerfectAddBtnClicked);
  t.Method("ShowPreviewPanel", &T::ShowPreviewPanel);
  t.Method("HidePreviewPanel", &T::HidePreviewPanel);
  t.Method("CloseAddOnPanel", &T::CloseAddOnPanel);
  t.Method("RefreshItemSelect", &T::RefreshItemSelect);
}

// Registers the widgets, sprites and three tap handlers of an entry; its item id, counts and event
// name come from Init instead.
ENGINE_REGISTER(varel::game::TailorAddOnItem, engine::Component) {
  using T = varel::game::TailorAddOnItem;
  t.Field("bg", &T::bg);
  t.Field("avatar", &T::avatar);
  t.Field("avatarbg", &T::avatarbg);
  t.Field("blueBgSprite", &T::blueBgSprite);
  t.Field("YellowBgSprite", &T::YellowBgSprite);
  t.Field("separate", &T::separate);
  t.Field("ItemNameText", &T::ItemNameText);
  t.Field("DescriptionText", &T::DescriptionText);
  t.Field("PercentageText", &T::PercentageText);
  t.Field("amountText", &T::amountText);
  t.Field("useCountText", &T::useCountText);
  t.Field("mark", &T::mark);
  t.Field("ArrowPart", &T::ArrowPart);
  t.Field("SuccessMark", &T::SuccessMark);
  t.Field("PerfectMark", &T::PerfectMark);
  t.Field("ObtainMatQualitySP", &T::ObtainMatQualitySP);
  t.Field("grayMat", &T::grayMat);
  t.Field("Anim", &T::Anim);
  t.Method("OnThisBtnClicked", &T::OnThisBtnClicked);
  t.Method("plusClick", &T::plusClick);
  t.Method("minusClick", &T::minusClick);
}
