/*
 * Fills the workshop panel that raises an outfit's star, sends the growth requests and plays their
 * success effects. StarItemStatsControl shows the marks, stats and level check, while
 * StarUpMaterialControl parses the step's cost and creates one StarUpMaterial cell for each
 * required item. Each half starts from the EquipItem handed to it and greys its button with a
 * reason when a condition fails. The one-click sweep is a chain of asynchronous steps that works
 * on its own local counts of materials and vitality. UpgradeBtn sends a request, and on success
 * fades an overlay in and out before the controller is filled again from the owned outfit.
 */
#include "frame/frame_joins.h"
#include "game/workshop/star_up.h"

#include <algorithm>
#include <cmath>

#include "config/level_walk.h"
#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/stage_tables.h"
#include "account/account_data_service.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/fade.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "frame/items/resource_type.h"
#include "frame/view/base_view.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/outfits/cloth_requests.h"
#include "game/outfits/cloth_service.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/outfit_numbers.h"
#include "game/workshop/upgrade_exp_bar.h"
#include "game/workshop/workshop_joins.h"
#include "game/workshop/workshop_panels.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/ui_item_view.h"
#include "game/outfits/clothing_tips_view.h"
#include "ui/widgets/panel_controller.h"

namespace varel::game {

namespace {

// An outfit at this star or above is offered no further step; its stats are shown without a
// change.
constexpr int kLastStar = 5;
// Text ids resolved through outfit_text::TextOf. kTextTopStar also serves when an outfit has no
// star row, because no step can be offered then either.
constexpr int kTextNoOutfit = 111, kTextTopStar = 92, kTextLevelShort = 85, kTextMatsShort = 84, kTextGoldShort = 128;
constexpr int kOutfitItem = 1;
// Values of the first field of a cost entry, which tell ParseWorkshopCost whether the entry is an
// item or gold.
constexpr int kCostItem = 1, kCostGold = 3;
constexpr const char* kLevelUpSound = "sound_effect_Levelup.ogg";

const engine::Color kCaptionOn{0.6784314f, 0.4862745f, 0.25490198f, 1};
const engine::Color kCaptionGrey{0.5f, 0.5f, 0.5f, 1};

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// Lights the first `shown` marks and hides the rest, so one call also undoes an earlier, higher
// count. With five marks and shown = 3, indexes 0 to 2 are on and 3 and 4 off. Zero clears the
// row, and a count above the size simply lights them all.
void Marks(const std::vector<engine::Ref<engine::GameObject>>& marks, int shown) {
  for (int i = 0; i < static_cast<int>(marks.size()); ++i) Show(marks[i], i < shown);
}

// Only the outline colour changes; a caption without an Outline component is left as it is.
void Caption(const engine::Ref<engine::Text>& caption, const engine::Color& color) {
  if (!caption) return;
  if (auto* outline = caption->gameObject()->GetComponent<engine::Outline>()) outline->effectColor(color);
}

// The text is stored on the greyed object's MatsNotEnough component, so a later call replaces the
// reason given by an earlier one. The order of the checks therefore decides which reason the
// player sees.
void SetMessage(const engine::Ref<engine::GameObject>& greyed, int text) {
  if (!greyed) return;
  if (auto* why = greyed->GetComponent<MatsNotEnough>()) why->LogText = outfit_text::TextOf(text);
}

// The greyed twin in place of the button, saying why.
void GreyOut(const engine::Ref<engine::Button>& active, const engine::Ref<engine::GameObject>& greyed, int text) {
  if (engine::Button* button = active.get()) {
    button->interactable(false);
    button->gameObject()->SetActive(false);
  }
  Show(greyed, true);
  SetMessage(greyed, text);
}

// The key joins the outfit id with its current star, so the row describes the step that starts at
// that star. Null is a normal result that callers have to handle.
std::shared_ptr<EquipExtraAttributeModel> StarRow(const EquipItem& item) {
  auto stars = EquipExtraAttributeDB::gi();
  return stars ? stars->GetDataById(std::to_string(level_walk::Key(item.id, 100, item.star))) : nullptr;
}

}  // namespace

// ---- the star half

void StarItemStatsControl::Grey(int messageText) { GreyOut(StarUpBtn, DisabledStarUpBtn, messageText); }

// The empty panel: no stat rows, no marks on either side, and a greyed button that says no outfit
// is chosen.
void StarItemStatsControl::SetPanelToOriginState() {
  clearCurrent();
  Show(OriginStar0, false);
  Marks(OriginStar, 0);
  Marks(TargetStar, 0);
  Grey(kTextNoOutfit);
}

// Refills the whole star half. A null item empties the panel and returns early, so the code below
// may rely on an outfit being there.
void StarItemStatsControl::InitStarItemStats(const std::shared_ptr<EquipItem>& item) {
  if (!item) {
    _equipItem = nullptr;
    SetPanelToOriginState();
    Show(sign, false);
    return;
  }
  // The button starts out usable on each fill and the checks below only take that away. This
  // undoes the greying of the previous outfit and the disabling that a sent request leaves behind,
  // so it has to come before any call to Grey.
  if (engine::Button* button = StarUpBtn.get()) {
    button->interactable(true);
    button->gameObject()->SetActive(true);
  }
  Show(DisabledStarUpBtn, false);
  Caption(StarUpBtnText, kCaptionOn);
  _equipItem = item;
  InitOriginStar(item->star);
  Show(sign, true);
  // At the top star there is no target to show, and the level check is skipped because it concerns
  // only a next step.
  if (item->star >= kLastStar) {
    Show(sign, false);
    Grey(kTextTopStar);
    Caption(StarUpBtnText, kCaptionGrey);
    Marks(TargetStar, 0);
  } else {
    // An outfit at star 2 shows two origin marks and three target marks.
    InitTargetStar(item->star + 1);
    CheckLevelEnoughForStarUp();
  }
  InitSuccessPanelOriginStar(item->star);
  InitStats();
  if (LevelText) LevelText->text(std::to_string(item->level));
  if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha(1);
}

// Star 0 has a mark object of its own, since lighting zero of the OriginStar marks would show
// nothing at all.
void StarItemStatsControl::InitOriginStar(int star) {
  Show(OriginStar0, star == 0);
  Marks(OriginStar, star);
}

void StarItemStatsControl::InitTargetStar(int star) { Marks(TargetStar, star); }

// Greys the button when the outfit is below the level its star row demands. It never enables the
// button, so it depends on InitStarItemStats having done that first.
void StarItemStatsControl::CheckLevelEnoughForStarUp() {
  auto row = _equipItem ? StarRow(*_equipItem) : nullptr;
  if (!row) {
    // Without the row neither the cap nor the cost is known: no step is offered.
    engine::console::Error("StarItemStatsControl: outfit " + std::to_string(_equipItem ? _equipItem->id : 0) +
                           " has no star row for star " + std::to_string(_equipItem ? _equipItem->star : 0));
    Grey(kTextTopStar);
    Caption(StarUpBtnText, kCaptionGrey);
    return;
  }
  // The level has to reach MaxLevel itself: with a MaxLevel of 40, level 40 may star up and level
  // 39 may not.
  if (_equipItem->level >= row->MaxLevel) return;
  Grey(kTextLevelShort);
  Caption(StarUpBtnText, kCaptionGrey);
}

void StarItemStatsControl::InitSuccessPanelOriginStar(int star) {
  // The marks run from no star to one past the top: a star beyond the table's shows as its edge.
  star = std::clamp(star, 0, kLastStar);
  Show(SuccessOriginStar0, star == 0);
  Marks(SuccessOriginStar, star);
  Marks(SuccessTargetStar, star + 1);
}

void StarItemStatsControl::clearCurrent() {
  if (engine::Transform* layout = StatsChangingLayout.get()) UGUITools::ClearCurrentChildren(layout);
}

// Builds the rows in two groups, base attributes first and star attributes after them. Old rows
// are cleared before the first insert, otherwise each refill would add to the list.
void StarItemStatsControl::InitStats() {
  if (!_equipItem) return;
  auto outfits = ItemEquipDB::gi();
  auto stars = EquipExtraAttributeDB::gi();
  const AttrMap base = outfits ? outfits->GetItemAttrByEquipItem(*_equipItem) : AttrMap{};
  ItemExtraAttr = stars ? stars->GetItemExtraAttr(*_equipItem) : AttrMap{};
  clearCurrent();
  // Base values lose their fraction towards zero, so 12.7 is listed as 12. Their change is 0
  // because a star step is shown as altering only the extra attributes.
  for (const auto& [id, value] : base) insStat(id, std::trunc(value), 0, "+");
  if (_equipItem->star >= kLastStar) {
    for (const auto& [id, value] : ItemExtraAttr) insStat(id, value, 0, "+");
    return;
  }
  const AttrMap changed = stars ? stars->GetItemExtraAttrChanged(*_equipItem) : AttrMap{};
  // Below the top star the map of changes decides which rows appear. An attribute the outfit does
  // not have yet is missing from ItemExtraAttr and is listed with a present value of 0.
  for (const auto& [id, change] : changed) {
    const float* value = ItemExtraAttr.Find(id);
    insStat(id, value ? *value : 0, change, "+");
  }
}

// Adds one stat row under the layout; without a prefab or a layout it adds nothing.
void StarItemStatsControl::insStat(int id, float value, float change, const std::string& sign) {
  engine::GameObject* prefab = _starStatsPrefab.get();
  engine::Transform* layout = StatsChangingLayout.get();
  if (!prefab || !layout) return;
  engine::GameObject* row = engine::Instantiate(prefab, layout);
  row->SetActive(true);
  if (auto* bar = row->GetComponent<UpgradeStatsChangingBar>()) {
    // Percent attributes are held in hundredths of a percent: a value of 250 is formatted as 2.5
    // and followed by the percent sign.
    const bool percent = outfit_text::AttrIsPercent(id);
    auto shown = [percent](float v) {
      return percent ? engine::FormatNumber(v / 100) + "%" : engine::FormatNumber(v);
    };
    // A change this close to zero is treated as none. It is written as a literal zero with a plus,
    // whatever sign was passed, so float residue never shows up as a tiny change.
    const bool none = std::fabs(change) < 0.0001f;
    bar->Init(SpriteLoader::GetAttrIcon(id), shown(value), none ? (percent ? "0%" : "0") : shown(change),
              none ? "+" : sign);
  }
  // The layout is rebuilt at once, so the rect already accounts for the new row.
  if (engine::RectTransform* r = rect.get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(r);
}

// ---- the cost half

void StarUpMaterialControl::OnEnabled() {
  // The listener is registered with this control as its owner, which is what lets OnDisabled drop
  // it with a single ClearListener call. Between the two, a change in an item record can alter
  // whether the step is affordable.
  Messenger::AddEventListener(Notif::ITEM_INFO_UPDATED, this,
                              CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
                                  [this](std::shared_ptr<Materials> o, std::shared_ptr<Materials> n) { updateBtn(o, n); }));
}

void StarUpMaterialControl::OnDisabled() { Messenger::ClearListener(this); }

void StarUpMaterialControl::SetPanelToOriginState() {
  clearCurrent();
  Show(OneClickSweepBtn, false);
  if (CoinText) CoinText->text("0");
}

void StarUpMaterialControl::clearCurrent() { UGUITools::ClearCurrentChildren(transform()); }

// Refills the cost half. The cost must be parsed first, as InitGold and InitMats both read its
// results. Gold is checked before materials, so when both are short the material message is
// written last and is the one that stays.
void StarUpMaterialControl::Init(const std::shared_ptr<EquipItem>& item) {
  if (!item) {
    _equipItem = nullptr;
    SetPanelToOriginState();
    return;
  }
  Show(OneClickSweepBtn, true);
  _equipItem = item;
  getRequiredMats();
  InitGold();
  InitMats();
}

// Without a star row an empty cost is parsed, which leaves no required materials and a gold price
// of 0 rather than the previous outfit's figures.
void StarUpMaterialControl::getRequiredMats() {
  auto row = _equipItem ? StarRow(*_equipItem) : nullptr;
  consumeStrProcess(row ? row->Consume : std::string());
}

// Reads entries of the form type_id_amount separated by '|'. "1_205_3|3_0_500" gives three of item
// 205 and 500 gold. Both outputs are reset before anything else, so an empty string means no cost.
// Entries with fewer than three fields are skipped, and a field that does not parse counts as 0.
void ParseWorkshopCost(const std::string& cost, engine::OrderedMap<int, int>& items, int32_t& gold) {
  items.Clear();
  gold = 0;
  if (cost.empty()) return;
  for (const std::string& entry : engine::Split(cost, '|')) {
    const auto fields = engine::Split(entry, '_');
    if (fields.size() < 3) continue;
    const int type = Utils::TryParseInt(fields[0]).value_or(0);
    const int id = Utils::TryParseInt(fields[1]).value_or(0);
    const int amount = Utils::TryParseInt(fields[2]).value_or(0);
    // For a repeated item id the first amount stands, while for repeated gold entries the last one
    // does. Gold is accepted only with id 0.
    if (type == kCostItem && !items.Find(id))
      items[id] = amount;
    else if (type == kCostGold && id == 0)
      gold = amount;
  }
}

void StarUpMaterialControl::consumeStrProcess(const std::string& consume) {
  ParseWorkshopCost(consume, matRequireDic, _goldRequired);
}

void StarUpMaterialControl::SetUnStarUpAble() { GreyOut(StarUpBtn, DisabledStarUpBtn, kTextMatsShort); }

// Gold equal to the price is enough. SetUnStarUpAble writes the material reason, so the gold
// reason has to be set after it.
void StarUpMaterialControl::InitGold() {
  if (CoinText) CoinText->text(std::to_string(_goldRequired));
  if (OutfitsJoins::Get().Gold() < _goldRequired) {
    SetUnStarUpAble();
    SetMessage(DisabledStarUpBtn, kTextGoldShort);
  }
}

// Compares what the player owns with what a step needs. Outfits are counted through their owned
// record and other items through the material count; an outfit without a record counts as 0.
OwnedMaterial CheckMaterial(int id, int required) {
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(id) : nullptr;
  OwnedMaterial result;
  if (row && row->Type == kOutfitItem) {
    auto record = OutfitsJoins::Get().OwnedOutfit(id);
    result.outfit = true;
    result.owned = record ? record->amount : 0;
    // An outfit used as material must leave one copy over, so a cost of 2 needs 3 owned. The sum
    // is made in 64 bits so that adding 1 cannot overflow a large requirement.
    result.shortOf = static_cast<int64_t>(result.owned) < static_cast<int64_t>(required) + 1;
  } else {
    result.owned = OutfitsJoins::Get().MaterialCount(id);
    result.shortOf = result.owned < required;
  }
  return result;
}

// One cell per required item, in the order of the dictionary. A single short item greys the
// button, but the loop goes on so that the remaining cells are still created.
void StarUpMaterialControl::InitMats() {
  clearCurrent();
  for (const auto& [id, required] : matRequireDic) {
    const OwnedMaterial have = CheckMaterial(id, required);
    if (have.shortOf) SetUnStarUpAble();
    InsMats(id, have.owned, required);
  }
}

void StarUpMaterialControl::InsMats(int id, int owned, int required) {
  engine::GameObject* prefab = StarUpMatPrefab.get();
  if (!prefab) return;
  engine::GameObject* cell = engine::Instantiate(prefab, transform());
  cell->SetActive(true);
  if (auto* material = cell->GetComponent<StarUpMaterial>()) material->Init(id, owned, required, fromView.get());
  if (engine::RectTransform* r = rect.get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(r);
}

// Item updates arrive for any item, so those outside the current cost are ignored. The refresh
// goes through the controller, since this control can grey its button but has no way to enable it
// again.
void StarUpMaterialControl::updateBtn(std::shared_ptr<Materials> /*oldRecord*/, std::shared_ptr<Materials> newRecord) {
  if (!newRecord || !matRequireDic.Find(newRecord->id)) return;
  if (auto controller = UpgradeController::gi()) controller->refreshStarUpBtn();
}

// ---- the one-click sweep

namespace {

// kTextNothingSwept also closes a run whose sweep was refused, provided no earlier sweep of that
// run succeeded.
constexpr int kTextSweepConfirm = 2591, kTextVitalityShort = 2589, kTextNothingSwept = 2590, kTextSweeping = 2679;
// Shared by the Wait of a sweep and each StopWait that ends it.
constexpr int kSweepWaitPriority = 99;

}  // namespace

bool StarUpMaterialControl::IsOutfit(int itemId) {
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(itemId) : nullptr;
  return row && row->Type == kOutfitItem;
}

// Lists the stages named by the item's Source in table order. The second number of an entry is the
// stage, so an entry of 2 and 1305 contributes 1305. A shorter entry is logged and skipped, and an
// unknown item gives an empty list.
std::vector<int> StarUpMaterialControl::SourceStages(int itemId) {
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(itemId) : nullptr;
  std::vector<int> stages;
  if (!row) return stages;
  for (const auto& entry : Utils::ParseEncodedIntArrayArray(row->Source, '|', '_')) {
    if (entry.size() >= 2)
      stages.push_back(entry[1]);
    else
      engine::console::Error("StarUpMaterialControl: source entry of item " + std::to_string(itemId) + " names no stage");
  }
  return stages;
}

// The player may answer the tip much later, so the callback holds a Ref and tests it before
// starting the run.
void StarUpMaterialControl::OneClickComfirm() {
  engine::Ref<StarUpMaterialControl> self(this);
  PopupMessageManager::ShowSmallTip(kTextSweepConfirm, CallBack<>([self] {
                                      if (self) self->OneClickGetAllRequiredMats();
                                    }));
}

// Starts a run by resetting all of its state. Counts and vitality are copied once here and then
// kept up to date by SweepDone, so the steps in between do not depend on the account data having
// been refreshed.
void StarUpMaterialControl::OneClickGetAllRequiredMats() {
  FinishItemID.clear();
  localMatCount.Clear();
  auto account = AccountDataService::gi();
  localVitality = account ? account->getAccountData().vitality : 0;
  oneclickResData.clear();
  sweepsMade = 0;
  runOpening = Opening<engine::Component>(this);
  std::vector<int> stages;
  for (const auto& [id, required] : matRequireDic) {
    // Outfits used as material are left out of the run, both here and in SweepStep, so a shortage
    // of them never triggers a sweep.
    if (IsOutfit(id)) continue;
    const int owned = OutfitsJoins::Get().MaterialCount(id);
    localMatCount[id] = owned;
    if (owned < required)
      for (int stage : SourceStages(id)) stages.push_back(stage);
  }
  Opening<StarUpMaterialControl> self = this;
  auto& load = FrameJoins::Get().loadStages;
  // With nothing to load the run goes straight to its first step, which ends it with a tip if no
  // material is short.
  if (stages.empty() || !load) {
    SweepStep();
    return;
  }
  load(stages, [self] {
    if (self) self->SweepStep();
  });
}

// Makes one step of the run: it picks the first material still short, finds a stage for it and
// sends one sweep, whose answer calls this again. With 5 needed and 3 held, a sweep dropping 1
// leaves 4, so the same material is chosen again; at 5 the next one gets its turn. A run ends when
// nothing is wanted, vitality runs out, a sweep fails or the opening is over.
void StarUpMaterialControl::SweepStep() {
  int wanted = 0;
  for (const auto& [id, required] : matRequireDic) {
    if (IsOutfit(id) || FinishItemID.count(id)) continue;
    const int64_t* have = localMatCount.Find(id);
    if (!have || *have < required) {
      wanted = id;
      break;
    }
  }
  // Zero stands for no material found, so this relies on item ids in the cost being nonzero.
  if (wanted == 0) {
    EndRun(kTextNothingSwept);
    return;
  }
  auto& joins = WorkshopJoins::Get();
  // The source listed last is tried first.
  const std::vector<int> sources = SourceStages(wanted);
  auto stagesDb = StageDataDB::gi();
  std::shared_ptr<StageDataModel> stage;
  // The search stops at the first stage that may be swept and also has a table row. A stage
  // without a row is logged and passed over.
  for (auto it = sources.rbegin(); it != sources.rend() && !stage; ++it) {
    if (!joins.canSweep || !joins.canSweep(*it)) continue;
    stage = stagesDb ? stagesDb->GetDataById(*it) : nullptr;
    if (!stage) engine::console::Error("StarUpMaterialControl: no StageData row for stage " + std::to_string(*it));
  }
  // A material with no usable stage is marked finished and the step is repeated. Each such repeat
  // adds an id to FinishItemID, which keeps the recursion no deeper than the number of required
  // materials.
  if (!stage || !joins.sweep) {
    FinishItemID.insert(wanted);
    SweepStep();
    return;
  }
  // Kept in a member because SweepDone takes the same amount off localVitality once the answer
  // arrives.
  vitaCost = stage->Cost + stage->SweepReduceCost();
  // Running short of vitality closes the run without EndRun, as the player gets this tip in either
  // case and, if earlier sweeps succeeded, their results as well.
  if (localVitality < vitaCost) {
    PopupMessageManager::StopWait(kSweepWaitPriority, LoadingType::Default);
    PopupMessageManager::ShowInfo(outfit_text::TextOf(kTextVitalityShort));
    if (sweepsMade > 0) showSweepResult();
    return;
  }
  PopupMessageManager::Wait(999, kSweepWaitPriority, LoadingType::Default, {}, false, outfit_text::TextOf(kTextSweeping));
  // Each sweep is paid: a run whose opening ended sends no more, and shows what was swept.
  Opening<StarUpMaterialControl> self = this;
  // The answer takes one of three routes. While the opening that sent it lasts, SweepDone carries
  // on with the run; if only the control is still reachable, SweepLeft shows what was gained; with
  // neither, the wait indicator is still taken down so that it does not stay on screen.
  joins.sweep(
      stage->Id,
      [self](std::vector<std::vector<std::pair<int, int64_t>>> drops, std::any results) {
        if (self) self->SweepDone(std::move(drops), std::move(results));
        else if (auto* panel = self.screen()) panel->SweepLeft(std::move(drops), std::move(results));
        else PopupMessageManager::StopWait(kSweepWaitPriority, LoadingType::Default);
      },
      [self] {
        if (auto* panel = self.screen()) panel->SweepFailed();
        else PopupMessageManager::StopWait(kSweepWaitPriority, LoadingType::Default);
      });
}

// Books a successful sweep and continues. Vitality is deducted only here, so a failed sweep costs
// nothing in the local count. Drops of items the run does not track have no entry in localMatCount
// and are not counted.
void StarUpMaterialControl::SweepDone(std::vector<std::vector<std::pair<int, int64_t>>> drops, std::any results) {
  localVitality -= vitaCost;
  for (const auto& result : drops)
    for (const auto& [id, amount] : result)
      if (int64_t* have = localMatCount.Find(id)) *have += amount;
  // One answer can hold several results: a drops list with two inner lists counts as two sweeps.
  sweepsMade += static_cast<int>(drops.size());
  oneclickResData.push_back(std::move(results));
  SweepStep();
}

// Records the last sweep and ends the run. The local counts are left alone because no further step
// will read them.
void StarUpMaterialControl::SweepLeft(std::vector<std::vector<std::pair<int, int64_t>>> drops, std::any results) {
  sweepsMade += static_cast<int>(drops.size());
  oneclickResData.push_back(std::move(results));
  EndRun(kTextNothingSwept);
}

// A refused sweep ends the run as if nothing more could be swept.
void StarUpMaterialControl::SweepFailed() {
  engine::console::Error("StarUpMaterialControl: a sweep of the one-click run failed; the run ends");
  EndRun(kTextNothingSwept);
}

// Closes the wait indicator, then shows either the collected results or the given tip, never both.
// It may be reached before a Wait was made, when the first step already finds nothing to sweep.
void StarUpMaterialControl::EndRun(int tipWithoutResults) {
  PopupMessageManager::StopWait(kSweepWaitPriority, LoadingType::Default);
  if (sweepsMade > 0)
    showSweepResult();
  else
    PopupMessageManager::ShowInfo(outfit_text::TextOf(tipWithoutResults));
}

// Passes on the opening stored when the run began, not whichever one is current by now.
void StarUpMaterialControl::showSweepResult() {
  if (auto& show = WorkshopJoins::Get().showResults) show(oneclickResData, runOpening);
}

// ---- a material cell

void StarUpMaterial::OnEnabled() {
  // Each cell follows its own item, so its count changes without the panel having to create the
  // cells again.
  Messenger::AddEventListener(Notif::ITEM_INFO_UPDATED, this,
                              CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
                                  [this](std::shared_ptr<Materials> o, std::shared_ptr<Materials> n) { refreshNumHave(o, n); }));
}

void StarUpMaterial::OnDisabled() { Messenger::ClearListener(this); }

// Only a short count is coloured: 2 of 5 shows a coloured 2 before "/5", while 5 of 5 is plain
// text.
void StarUpMaterial::ShowCount(int owned) {
  if (!count) return;
  const std::string need = std::to_string(_numRequired);
  count->text(owned < _numRequired ? "<color=#e28f7dff>" + std::to_string(owned) + "</color>/" + need
                                   : std::to_string(owned) + "/" + need);
}

void StarUpMaterial::loadIcon() {
  if (!icon) return;
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(_matID) : nullptr;
  if (!row) return;
  if (engine::Sprite* sprite = SpriteLoader::loadItemIconSpriteByIconId(row->Icon)) icon->sprite(sprite);
}

// The id and the requirement are stored first, because loadIcon and ShowCount read them from the
// members.
void StarUpMaterial::Init(int id, int owned, int required, engine::GameObject* fromView) {
  _matID = id;
  _numRequired = required;
  loadIcon();
  ShowCount(owned);
  if (ItemName) {
    auto items = ItemDB::gi();
    auto row = items ? items->GetDataById(id) : nullptr;
    std::string name = row ? outfit_text::TextOf(row->Name) : std::string();
    // Length is measured in UTF-16 units, so a typical Chinese character counts as one where its
    // UTF-8 form takes three bytes. Names of up to six units stay whole; one of seven is cut to
    // its first five plus dots.
    if (engine::Utf16Length(name) > 6) name = engine::Utf16Substring(name, 0, 5) + "...";
    ItemName->text(name);
  }
  // Cleared before the lookup so that a cell filled a second time does not keep the callback of
  // its earlier view.
  returnCallback = {};
  auto& returnActionFor = WorkshopJoins::Get().returnActionFor;
  if (!fromView || !returnActionFor) return;
  // The first match wins, so a source object carrying both views gets the callback for TailorView.
  // A type name the registry does not know is skipped.
  for (const char* type : {"TailorView", "UpgradeView"}) {
    const engine::TypeInfo* info = engine::registry::Find(type);
    if (info && fromView->GetComponent(*info)) {
      returnCallback = returnActionFor(type);
      return;
    }
  }
}

// Chooses the detail view. A cell with a return callback opens the full item view, which receives
// the required amount and the way back. Otherwise outfits go to the clothing tips and other items
// to the simple item view.
void StarUpMaterial::OnShowDetailClick() {
  if (returnCallback) {
    if (auto* view = ViewMgr::ShowView<ui::UIItemView>())
      view->UpdateUI(_matID, _numRequired, ResourceType::TOOL, returnCallback);
    return;
  }
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(_matID) : nullptr;
  if (row && row->Type == kOutfitItem) {
    if (auto* tips = ViewMgr::ShowView<ClothingTipsView>()) tips->IsTip(_matID);
    return;
  }
  if (auto* view = ViewMgr::ShowView<ui::UIItemView>()) view->UpdateSimpleUI(_matID, ResourceType::TOOL, -1);
}

// Every live cell hears each item update, so the id test keeps a cell from showing another item's
// amount.
void StarUpMaterial::refreshNumHave(std::shared_ptr<Materials> /*oldRecord*/, std::shared_ptr<Materials> newRecord) {
  if (newRecord && newRecord->id == _matID) ShowCount(newRecord->amount);
}

// ---- part tabs

void StarBottomBarBtnSpriteControl::SPBackToNormal() {
  if (_image) _image->sprite(normalSP.get());
}

// All tabs under the same parent, this one included, go back to normal first. The highlight must
// come last or the loop would wipe it.
void StarBottomBarBtnSpriteControl::OnClickSPChange() {
  if (engine::Transform* parent = transform()->parent())
    for (auto* tab : parent->gameObject()->GetComponentsInChildren<StarBottomBarBtnSpriteControl>(true))
      tab->SPBackToNormal();
  if (_image) _image->sprite(highlightSP.get());
}

// ---- the star-up request

namespace {

// The tapped button waits for the panel's next fill; the answer reaches the button while the opening that
// asked is shown (a later opening fills the panel, and so the button, from the account itself). That opening is
// the workshop screen's: the send hides the button itself (the greyed one shows while nothing is chosen).
struct GrowthAsker {
  explicit GrowthAsker(UpgradeBtn* button) : screen(button->GetComponentInParent<BaseView>()), button(button) {}
  UpgradeBtn* get() const { return screen.ShownOrNone() ? button.get() : nullptr; }
  Opening<BaseView> screen;
  engine::Ref<UpgradeBtn> button;
};

// Shared path of the star and skill requests. Item is the request type and is built from the
// outfit's id alone; the two member pointers name the handlers, which run only if GrowthAsker
// still yields the button when the answer comes.
template <class Item>
void SendGrowth(UpgradeBtn* button, const std::shared_ptr<EquipItem>& outfit,
                void (ClothService::*send)(const Item&, CallBack<>, CallBack<>), void (UpgradeBtn::*ok)(),
                void (UpgradeBtn::*fail)(), const char* what) {
  // Disabled before anything is sent, so a second tap cannot send the request again while the
  // first is pending.
  if (auto* tapped = button->gameObject()->GetComponent<engine::Button>()) tapped->interactable(false);
  auto service = ClothService::gi();
  if (!outfit || !service) {
    engine::console::Error(std::string("UpgradeBtn: no outfit to ") + what);
    return;
  }
  const GrowthAsker self(button);
  ((*service).*send)(Item(outfit->id), CallBack<>([self, ok] {
                       if (auto* shown = self.get()) (shown->*ok)();
                     }),
                     CallBack<>([self, fail] {
                       if (auto* shown = self.get()) (shown->*fail)();
                     }));
}

}  // namespace

void UpgradeBtn::OnStarUpBtnClicked() {
  SendGrowth<StarUpItem>(this, _starItemStatsControl ? _starItemStatsControl->_equipItem : nullptr,
                         &ClothService::ClothStarUp, &UpgradeBtn::ClothStarUpSuccess, &UpgradeBtn::ClothStarUpFail,
                         "raise a star of");
}

namespace {

// Looks the outfit up again by id instead of reusing the controller's pointer, so the panel is
// filled from the owned record as it stands now. With no current outfit the controller is given
// null.
void RefillWorkshop() {
  if (auto controller = UpgradeController::gi()) {
    const int id = controller->m_equipItem ? controller->m_equipItem->id : 0;
    controller->InitUpgradeItemStats(id ? OutfitsJoins::Get().OwnedOutfit(id) : nullptr);
  }
}

}  // namespace

// Plays the effects, fades the group in over 1.5 seconds and out over fadeOut, then calls finish.
// A star-up with 0.75 therefore takes 2.25 seconds and a level-up with 1.5 takes 3. Without a
// group there is nothing to wait for, so finish runs at once.
void UpgradeBtn::Celebrate(engine::ParticleSystem* first, engine::CanvasGroup* group, float fadeOut,
                           std::function<void()> finish) {
  if (first) first->Play();
  if (SuccessParticleSystem) SuccessParticleSystem->Play();
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kLevelUpSound);
  if (animator) animator->SetInteger("Body", 1);
  if (!group) {
    finish();
    return;
  }
  // The overlay's tweens are its own: they die with it, and the refill with them.
  engine::Ref<engine::CanvasGroup> ref(group);
  auto alpha = [ref](float to, float seconds) { return engine::DoFade(ref.get(), to, seconds); };
  alpha(1, 1.5f)->OnComplete([alpha, fadeOut, finish] { alpha(0, fadeOut)->OnComplete(finish); });
}

// Common ending for star and skill success. The panel is refilled before the overlay is hidden, so
// the new values are in place when it goes away. A guideSignal of 0 means that nothing is reported
// afterwards.
void UpgradeBtn::PlaySuccess(const engine::Ref<PanelController>& overlay, int guideSignal) {
  if (overlay) overlay->ShowPanel();
  auto* group = overlay ? overlay->gameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
  engine::Ref<PanelController> shown = overlay;
  Celebrate(StarParticleSystem1.get(), group, 0.75f, [shown, guideSignal] {
    RefillWorkshop();
    if (shown) shown->HidePanel();
    if (guideSignal > 0) OutfitsJoins::Get().AnimationFinished(guideSignal);
  });
}

void UpgradeBtn::OnUpgradeBtnClicked() {
  if (auto* tapped = gameObject()->GetComponent<engine::Button>()) tapped->interactable(false);
  ItemStatsControl* stats = _itemStatsControl.get();
  UpgradeEXPItemControl* items = _upgradeEXPItemControl.get();
  auto service = ClothService::gi();
  if (!stats || !stats->_equipItem || !items || !service) {
    engine::console::Error("UpgradeBtn: no outfit to level up");
    return;
  }
  // A list has to exist before the request is built, because the next statement dereferences it;
  // ClearUpList is relied on to provide one.
  if (!items->MyUpgradeMaterials) items->ClearUpList();
  // The request takes the chosen materials before the list is emptied below. Swapping the two
  // would send an upgrade with nothing in it.
  const UpgradeItem request(stats->_equipItem->id, items->MyUpgradeMaterials->materials);
  items->ClearUpList();
  const GrowthAsker self(this);
  service->ClothUpgrade(request, CallBack<>([self] {
                          if (auto* shown = self.get()) shown->ClothUpgradeSuccess();
                        }),
                        CallBack<>([self] {
                          if (auto* shown = self.get()) shown->ClothUpgradeSuccessFail();
                        }));
}

// Unlike the star and skill overlays, this one is a bare CanvasGroup, so showing it also means
// switching its input on and off by hand. While it blocks raycasts, taps do not reach the controls
// beneath it.
void UpgradeBtn::ClothUpgradeSuccess() {
  engine::console::Log("升级成功！！");
  if (UpgradeEXPItemControl* items = _upgradeEXPItemControl.get()) items->ClearUpList();
  engine::CanvasGroup* group = UpgradeSuccess.get();
  auto showGroup = [](engine::CanvasGroup* g, bool on) {
    g->alpha(on ? 1.0f : 0.0f);
    g->interactable(on);
    g->blocksRaycasts(on);
  };
  // Alpha is already 1 from here on, so the fade-in of Celebrate changes nothing visible and acts
  // as a 1.5 second hold.
  if (group) showGroup(group, true);
  engine::Ref<engine::CanvasGroup> ref(group);
  Celebrate(UpgradeParticleSystem1.get(), group, 1.5f, [ref, showGroup] {
    RefillWorkshop();
    if (ref) showGroup(ref.get(), false);
  });
}

// The material list was emptied and the button disabled when the request was sent, so the panel is
// refilled from the owned record after a failure too.
void UpgradeBtn::ClothUpgradeSuccessFail() {
  RefillWorkshop();
  engine::console::Error("服务器端升级失败！！发生了一些意外");
}

// Signal 4 is reported once the overlay has finished, not when the answer arrives. The skill
// variant passes 0 and reports nothing.
void UpgradeBtn::ClothStarUpSuccess() {
  engine::console::Log("升星成功！！");
  PlaySuccess(StarUpSuccess, 4);
}

void UpgradeBtn::OnSkillUpBtnClicked() {
  SendGrowth<SkillUpItem>(this, skillLevelUpStatsControl ? skillLevelUpStatsControl->m_equipItem : nullptr,
                          &ClothService::ClothSkillUp, &UpgradeBtn::ClothSkillUpSuccess, &UpgradeBtn::ClothSkillUpFail,
                          "raise the skill stage of");
}

void UpgradeBtn::ClothSkillUpSuccess() {
  engine::console::Log("升阶成功！！");
  PlaySuccess(SkillUpSuccess, 0);
}

void UpgradeBtn::ClothSkillUpFail() { engine::console::Error("服务器端升阶失败！！发生了一些意外"); }

void UpgradeBtn::ClothStarUpFail() { engine::console::Error("服务器端升星失败！！发生了一些意外"); }

}  // namespace varel::game

// The strings are the names by which reflection finds these members, so renaming a C++ field does
// not require changing its string. The outfit and its extra attributes are not registered, as each
// fill sets them.
ENGINE_REGISTER(varel::game::StarItemStatsControl, engine::Component) {
  using T = varel::game::StarItemStatsControl;
  t.Field("OriginStar0", &T::OriginStar0);
  t.Field("OriginStar", &T::OriginStar);
  t.Field("TargetStar", &T::TargetStar);
  t.Field("StatsChangingLayout", &T::StatsChangingLayout);
  t.Field("_starStatsPrefab", &T::_starStatsPrefab);
  t.Field("rect", &T::rect);
  t.Field("LevelText", &T::LevelText);
  t.Field("StarUpBtn", &T::StarUpBtn);
  t.Field("DisabledStarUpBtn", &T::DisabledStarUpBtn);
  t.Field("StarUpBtnText", &T::StarUpBtnText);
  t.Field("sign", &T::sign);
  t.Field("SuccessOriginStar0", &T::SuccessOriginStar0);
  t.Field("SuccessOriginStar", &T::SuccessOriginStar);
  t.Field("SuccessTargetStar", &T::SuccessTargetStar);
}
// The parsed cost and the state of a sweep run stay unregistered; Init and
// OneClickGetAllRequiredMats rebuild them.
ENGINE_REGISTER(varel::game::StarUpMaterialControl, engine::Component) {
  using T = varel::game::StarUpMaterialControl;
  t.Field("StarUpMatPrefab", &T::StarUpMatPrefab);
  t.Field("CoinText", &T::CoinText);
  t.Field("rect", &T::rect);
  t.Field("StarUpBtn", &T::StarUpBtn);
  t.Field("DisabledStarUpBtn", &T::DisabledStarUpBtn);
  t.Field("fromView", &T::fromView);
  t.Field("OneClickSweepBtn", &T::OneClickSweepBtn);
  // The name is registered with the spelling of the method, and a lookup by name has to use
  // exactly that spelling.
  t.Method("OneClickComfirm", &T::OneClickComfirm);
}
ENGINE_REGISTER(varel::game::StarUpMaterial, engine::Component) {
  using T = varel::game::StarUpMaterial;
  t.Field("icon", &T::icon);
  t.Field("count", &T::count);
  t.Field("ItemName", &T::ItemName);
  t.Method("OnShowDetailClick", &T::OnShowDetailClick);
}
ENGINE_REGISTER(varel::game::StarBottomBarBtnSpriteControl, engine::Component) {
  using T = varel::game::StarBottomBarBtnSpriteControl;
  t.Field("_image", &T::_image);
  t.Field("normalSP", &T::normalSP);
  t.Field("highlightSP", &T::highlightSP);
  t.Method("OnClickSPChange", &T::OnClickSPChange);
}
// Besides the references to the panels and effects, the three click handlers are registered so
// that they can be bound by name. The success and fail handlers are reached through callbacks in
// this code and need no entry.
ENGINE_REGISTER(varel::game::UpgradeBtn, engine::Component) {
  using T = varel::game::UpgradeBtn;
  t.Field("_upgradeController", &T::_upgradeController);
  t.Field("_upgradeEXPItemControl", &T::_upgradeEXPItemControl);
  t.Field("_itemStatsControl", &T::_itemStatsControl);
  t.Field("UpgradeSuccess", &T::UpgradeSuccess);
  t.Field("UpgradeParticleSystem1", &T::UpgradeParticleSystem1);
  t.Field("_starItemStatsControl", &T::_starItemStatsControl);
  t.Field("skillLevelUpStatsControl", &T::skillLevelUpStatsControl);
  t.Field("StarUpSuccess", &T::StarUpSuccess);
  t.Field("SkillUpSuccess", &T::SkillUpSuccess);
  t.Field("animator", &T::animator);
  t.Field("StarParticleSystem1", &T::StarParticleSystem1);
  t.Field("SuccessParticleSystem", &T::SuccessParticleSystem);
  t.Method("OnUpgradeBtnClicked", &T::OnUpgradeBtnClicked);
  t.Method("OnStarUpBtnClicked", &T::OnStarUpBtnClicked);
  t.Method("OnSkillUpBtnClicked", &T::OnSkillUpBtnClicked);
}
