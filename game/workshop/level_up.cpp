/*
 * Previews the level-up of one outfit. A tapped item passes its experience from
 * UpgradeEXPItemControl to ItemStatsControl, which works out the final level, the gold cost and
 * the button state at once, while a chain of tweens moves the bar and the shown level after it.
 * The result lives in _totalEXPGet, CalFinalLvl and CalFinalEXP; _targetLevel, _targetEXP and
 * _expInProcessing belong to the animation and may lag behind. Removing an item stops the
 * animation and sets it to the result. InitItemStats has to run first for each outfit, since it
 * loads the ratio, the cap and the room the rest relies on.
 */
#include "game/workshop/level_up.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/level_walk.h"
#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/ugui_tools.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "frame/items/materials.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/outfit_numbers.h"
#include "game/workshop/upgrade_exp_bar.h"
#include "game/workshop/workshop_joins.h"
#include "game/workshop/workshop_panels.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

constexpr int kLvNothingChosen = 86, kLvAtCap = 93, kLvNoOutfit = 111,
              kLvGoldShort = 128;
const engine::Color kLvCaptionOn{173 / 255.0f, 124 / 255.0f, 65 / 255.0f, 1};
const engine::Color kLvCaptionGrey{0.5f, 0.5f, 0.5f, 1};

void LvShow(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void LvShow(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
void LvSetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->text(value);
}

// Divides in double to keep large 64-bit values precise. A need below 1 gives 0 instead of a
// division by zero; the share is not clamped to 1.
float LvFraction(int64_t exp, int64_t need) {
  return need >= 1 ? static_cast<float>(static_cast<double>(exp) / static_cast<double>(need)) : 0.0f;
}

// Gold per point of experience. Without the constant it is 0: ChangeCostText then keeps the
// upgrade button off, and JumpToFullEXP plans without a gold bound.
float LvCoinRatio() {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById("EquipCoinRatio") : nullptr;
  if (!row) engine::console::Error("ItemStatsControl: no EquipCoinRatio constant");
  return row ? row->ValueFloat : 0.0f;
}

}  // namespace

// ---- the level model

int64_t ItemStatsControl::Need(int level) const {
  auto levels = EquipBaseAttributeDB::gi();
  auto row = levels ? levels->GetDataById(level) : nullptr;
  if (!row) return 0;
  // Rounded down per level: a row of 101 at a ratio of 1.5 needs 151. A missing row counts as 0,
  // which the level walks take as their end.
  return engine::mathf::FloorToInt(_EXPNeedRatio * static_cast<float>(row->Exp));
}

// The levels before the outfit's are one pass over the level table, whatever level the server names.
void ItemStatsControl::calculateRealOriginEXP() {
  auto levels = EquipBaseAttributeDB::gi();
  const float ratio = _EXPNeedRatio;
  // Each level has to be rounded just as Need does it, or the sum would drift from the needs used
  // everywhere else.
  const int64_t before =
      levels ? level_walk::NeedBefore(
                   levels->GetAllData(), _equipItem->level, [](const EquipBaseAttributeModel& row) { return row.Id; },
                   [ratio](const EquipBaseAttributeModel& row) {
                     return engine::mathf::FloorToInt(ratio * static_cast<float>(row.Exp));
                   })
             : 0;
  // The record's experience is a total over all levels: 250 with earlier levels needing 100 and
  // 120 leaves 30 in the present one.
  _originEXP = static_cast<int64_t>(_equipItem->exp) - before;
}

// Runs after calculateRealOriginEXP, whose _originEXP it copies; the animation's target starts at
// the outfit's present state.
void ItemStatsControl::InitLevel() {
  auto stars = EquipExtraAttributeDB::gi();
  auto row = stars ? stars->GetDataById(std::to_string(level_walk::Key(_equipItem->id, 100, _equipItem->star))) : nullptr;
  if (!row) {
    // Without the star row the cap is unknown: nothing may be added.
    engine::console::Error("ItemStatsControl: outfit " + std::to_string(_equipItem->id) + " has no star row for star " +
                           std::to_string(_equipItem->star));
  }
  _levelLimit = row ? row->MaxLevel : _equipItem->level;
  LvSetText(LimitLevelText, std::to_string(_levelLimit));
  _originLevel = _targetLevel = _equipItem->level;
  _targetEXP = _originEXP;
}

// Both bars start equal. Added experience moves _EXPBar alone, so the other keeps marking the
// present state until a level is crossed.
void ItemStatsControl::InitEXPBar() {
  const float fraction = LvFraction(_originEXP, Need(_equipItem->level));
  SetBar(_OriginEXPBar, fraction);
  SetBar(_EXPBar, fraction);
}

// Runs before anything that calls Need. Without a row the ratio is 0, every need becomes 0 and the
// level walks stop at once.
void ItemStatsControl::InitItemUpgradeInfo() {
  auto outfits = ItemEquipDB::gi();
  auto row = outfits ? outfits->GetDataById(_equipItem->id) : nullptr;
  if (!row) engine::console::Error("ItemStatsControl: outfit " + std::to_string(_equipItem->id) + " has no ItemEquip row");
  _EXPNeedRatio = row ? row->LevelUpCostRatio : 0.0f;
}

// A level that needs nothing ends the sum: no experience fills it.
void ItemStatsControl::InitEXPToLevelLimit() {
  // The room includes the cap level's own need. At level 3 with 30 of 100, a cap of 5 and needs of
  // 120 and 150 for levels 4 and 5, it is 70 + 120 + 150 = 340.
  int64_t room = 0;
  if (_originLevel < _levelLimit) {
    room = Need(_originLevel) - _originEXP;
    // 64-bit steps: a level at the int's top has no next level to overflow into.
    for (int64_t level = int64_t{_originLevel} + 1; level <= _levelLimit; ++level) {
      const int64_t need = Need(static_cast<int>(level));
      if (need < 1) break;
      room += need;
    }
  }
  _EXPToLevelLimit = room;
  // Just enough to enter the cap level: 340 − 150 + 1 = 191 in the same case, as 190 only fills
  // level 4 and one more point passes it. For an outfit already at the cap it is 1 minus that
  // level's need, and the one-click plan stays empty.
  _EXPToLevelLimitForOneClick = room - Need(_levelLimit) + 1;
}

void ItemStatsControl::InitSuccessPanel() {
  LvSetText(SuccessOriginLevelText, std::to_string(_originLevel));
  LvSetText(SuccesstargetLevelText, std::to_string(_originLevel));
}

void ItemStatsControl::ShowGold() { LvSetText(GoldText, std::to_string(OutfitsJoins::Get().Gold())); }

// Finished tweens stay in the list until this runs, as nothing else takes them out.
void ItemStatsControl::StopTweens() {
  for (auto& tween : tweeners)
    if (tween) tween->Kill();
  tweeners.clear();
}

void ItemStatsControl::SetBar(const engine::Ref<UpgradeEXPBar>& bar, float fraction) {
  if (UpgradeEXPBar* b = bar.get()) b->ExpPercentage = fraction;
}

void ItemStatsControl::InitItemStats(const std::shared_ptr<EquipItem>& record) {
  // Comes first so that callbacks of the previous outfit's animation don't write into the new
  // one's state.
  StopTweens();
  if (!record) {
    _equipItem = nullptr;
    SetPanelToOrigin();
    if (engine::CanvasGroup* group = EXPItemBtns.get()) {
      group->interactable(false);
      group->blocksRaycasts(false);
    }
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  if (engine::CanvasGroup* group = EXPItemBtns.get()) {
    group->interactable(true);
    group->blocksRaycasts(true);
  }
  _equipItem = record;
  // The order from here matters: the ratio feeds Need, Need feeds the origin experience and the
  // bars, and the room can be summed only once InitLevel has set the cap and the origin level.
  InitItemUpgradeInfo();
  calculateRealOriginEXP();
  _targetLevelEXPMax = Need(record->level);
  InProcessing = false;
  _totalEXPGet = 0;
  _expInProcessing = 0;
  LvSetText(OriginLevelText, std::to_string(record->level));
  InitEXPBar();
  InitStats();
  InitLevel();
  InitEXPToLevelLimit();
  InitSuccessPanel();
  if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha(1);
  // Also shows the greyed button and hides the one-click button, so the lines that set the
  // buttons' visibility have to follow it.
  ChangeCostText(0);
  LvShow(sign.get(), false);
  LvShow(OneClickMatBtn.get(), true);
  LvShow(UpgradeBtn.get(), false);
  LvShow(DisabledUpgradeBtn.get(), false);
  if (engine::Text* target = TargetLevelText.get()) {
    target->text("");
    target->transform()->localScale({1, 1, 1});
  }
  ShowGold();
  // At the cap this puts the greyed button in place of the one-click button shown above.
  if (_EXPToLevelLimit < 1) SetUpgradeBtnActive(false, outfit_text::TextOf(kLvAtCap));
}

void ItemStatsControl::SetPanelToOrigin() {
  LvSetText(OriginLevelText, "-");
  LvSetText(TargetLevelText, "-");
  LvSetText(LimitLevelText, "-");
  LvSetText(CostText, "0");
  SetBar(_EXPBar, 0);
  clearCurrent();
  SetUpgradeBtnActive(false, outfit_text::TextOf(kLvNoOutfit));
}

// ---- selecting items

bool ItemStatsControl::OnEXPItemAdd(int exp) {
  // An item is accepted while any room is left, even if it is larger than that room.
  if (!_equipItem || _EXPToLevelLimit < 1) return false;
  _expInProcessing += exp;
  // While a tween runs the experience only joins the queue; the tween's callback picks it up.
  if (!InProcessing) takeEXP();
  // Only what fits is counted and charged: with room for 50, an item of 200 adds 50.
  _totalEXPGet += std::min<int64_t>(_EXPToLevelLimit, exp);
  CalculateFinalLevelAndEXP();
  ChangeCostText(_totalEXPGet);
  // The full amount is taken off, so the room may go below zero (50 − 200 = −150). OnEXPItemRemove
  // needs that overshoot to know how much was never counted.
  _EXPToLevelLimit -= exp;
  return true;
}

void ItemStatsControl::OnEXPItemRemove(int exp) {
  if (!_equipItem) return;
  int64_t uncounted = exp;
  // Holds the part to take off the total. With the room at −150, removing an item of 200 takes off
  // 50, just what was counted for it; removing one of 100 takes off 0, as the overshoot covers it
  // whole, and leaves the room at −50.
  if (_EXPToLevelLimit < 0) uncounted = _EXPToLevelLimit < -static_cast<int64_t>(exp) ? 0 : exp + _EXPToLevelLimit;
  _totalEXPGet = std::max<int64_t>(0, _totalEXPGet - uncounted);
  ChangeCostText(_totalEXPGet);
  // Has to follow ChangeCostText, which hides this button on every call.
  if (_totalEXPGet == 0) LvShow(OneClickMatBtn.get(), true);
  CalculateFinalLevelAndEXP();
  _EXPToLevelLimit += exp;
  _targetLevel = CalFinalLvl;
  LvSetText(TargetLevelText, std::to_string(_targetLevel));
  // The bar's denominator is the unrounded product here.
  auto levels = EquipBaseAttributeDB::gi();
  auto row = levels ? levels->GetDataById(CalFinalLvl) : nullptr;
  const double full = row ? static_cast<double>(_EXPNeedRatio * static_cast<float>(row->Exp)) : 0.0;
  SetBar(_EXPBar, full > 0 ? static_cast<float>(static_cast<double>(CalFinalEXP) / full) : 0.0f);
  // Ends the animation and puts its state on the computed result, so the next added item is
  // animated from there.
  StopTweens();
  InProcessing = false;
  _targetEXP = CalFinalEXP;
  _expInProcessing = 0;
  _targetLevelEXPMax = Need(_targetLevel);
  if (engine::Text* target = TargetLevelText.get()) target->transform()->localScale({1, 1, 1});
  UpdateAttr();
}

// A level whose bar is filled exactly stays: the outfit levels up only past its need.
void ItemStatsControl::CalculateFinalLevelAndEXP() {
  int64_t e = _originEXP + _totalEXPGet;
  int level = _originLevel;
  CalFinalEXP = 0;
  while (e > 0) {
    const int64_t need = Need(level);
    // Three stops: the cap is reached, the rest does not pass this level, or the level has no
    // need. With a need of 100, an experience of 101 goes on to the next level with 1.
    if (level >= _levelLimit || need >= e || need < 1) {
      CalFinalEXP = e;
      break;
    }
    e -= need;
    ++level;
  }
  CalFinalLvl = level;
  LvSetText(SuccesstargetLevelText, std::to_string(level));
}

// Sets the cost and with it the button: on when the cost is above 0 and the gold covers it,
// otherwise greyed with one of two reasons, a cost of practically 0 meaning nothing is chosen. The
// unrounded cost decides; only the label is rounded down.
void ItemStatsControl::ChangeCostText(int64_t exp) {
  goldCost = LvCoinRatio() * static_cast<float>(exp);
  const double gold = static_cast<double>(OutfitsJoins::Get().Gold());
  if (goldCost <= gold && goldCost > 0)
    SetUpgradeBtnActive(true, "");
  else
    SetUpgradeBtnActive(false, outfit_text::TextOf(std::fabs(goldCost) < 0.0001f ? kLvNothingChosen : kLvGoldShort));
  LvSetText(CostText, goldCost > 0 ? std::to_string(engine::mathf::FloorToLong(goldCost)) : "0");
}

// Shows either the real button or its greyed twin, which carries the reason as its text. It hides
// the one-click button in both cases, so callers that want that one show it afterwards.
void ItemStatsControl::SetUpgradeBtnActive(bool active, const std::string& tooltip) {
  if (engine::Button* button = UpgradeBtn.get()) {
    button->interactable(active);
    LvShow(button, active);
  }
  LvShow(DisabledUpgradeBtn.get(), !active);
  LvShow(OneClickMatBtn.get(), false);
  if (engine::Button* greyed = DisabledUpgradeBtn.get())
    if (auto* why = greyed->gameObject()->GetComponent<MatsNotEnough>()) why->LogText = tooltip;
  if (engine::Text* caption = UpgradeBtnText.get())
    if (auto* outline = caption->gameObject()->GetComponent<engine::Outline>())
      outline->effectColor(active ? kLvCaptionOn : kLvCaptionGrey);
}

// ---- the bar animation: one tween per level crossed

void ItemStatsControl::BarTo(float fraction, float seconds, std::function<void()> done) {
  // The steps passed as done use the panel through a plain this; the reference keeps them from
  // running once the panel is gone.
  engine::Ref<ItemStatsControl> self(this);
  auto finish = [self, done = std::move(done)] {
    if (self) done();
  };
  seconds = std::max(seconds, 0.0f);
  if (UpgradeEXPBar* bar = _EXPBar.get()) {
    engine::Ref<UpgradeEXPBar> ref(bar);
    auto tween = engine::Tweens::To<float>(
        bar, [ref] { return ref ? ref->ExpPercentage : 0.0f; },
        [ref](float v) {
          if (ref) ref->ExpPercentage = v;
        },
        fraction, seconds);
    tween->OnComplete(finish);
    tweeners.push_back(tween);
    return;
  }
  // Without a bar the same time still passes and done still runs, so the chain of levels goes on.
  tweeners.push_back(engine::Tweens::DelayedCall(seconds, finish));
}

void ItemStatsControl::takeEXP() {
  // One step of the animation: the queue either fits into the shown level or fills it and carries
  // the rest on. At 30 of 100 with 90 queued and a SPEED of 2, the gap of 70 takes 0.35 s, then
  // the remaining 20 starts the next level.
  InProcessing = true;
  SetBar(_EXPBar, LvFraction(_targetEXP, _targetLevelEXPMax));
  LvShow(sign.get(), true);
  const std::string level = std::to_string(_targetLevel);
  if (engine::Text* target = TargetLevelText.get()) {
    // The punch marks a change of level, so the first text set in an empty label gets none, nor
    // does the fast one-click run.
    if (!target->text().empty() && target->text() != level && SPEED < 5)
      tweeners.push_back(engine::DoPunchScale(target->transform(), {1.2f, 1.2f, 1.2f}, 0.6f / SPEED, 0, 0));
    target->text(level);
  }
  if (_targetLevelEXPMax < 1) {  // a level without a need ends the animation
    InProcessing = false;
    SPEED = 2;
    return;
  }
  const int64_t gap = _targetLevelEXPMax - _targetEXP;
  _targetEXP += _expInProcessing;
  if (_targetEXP < _targetLevelEXPMax) {
    // Fixed at the start of the step. Items tapped during the tween enlarge _expInProcessing, so
    // after subtracting taken the callback finds just what arrived since and goes on with it.
    const int64_t taken = _expInProcessing;
    BarTo(LvFraction(_targetEXP, _targetLevelEXPMax), LvFraction(taken, _targetLevelEXPMax) / SPEED, [this, taken] {
      _expInProcessing -= taken;
      if (_expInProcessing > 0) {
        takeEXP();
      } else {
        InProcessing = false;
        SPEED = 2;
      }
    });
    return;
  }
  const float seconds = LvFraction(gap, _targetLevelEXPMax) / SPEED;
  if (_targetLevel < _levelLimit) {
    // The outfit's own experience belongs to the level being left, so its bar is empty from here
    // on.
    SetBar(_OriginEXPBar, 0);
    // The state moves to the next level before the tween ends. The callback relies on that:
    // UpdateAttr and the next takeEXP read the new level. The gap is captured by value, as the
    // fields it came from are overwritten here.
    ++_targetLevel;
    _targetEXP = 0;
    _targetLevelEXPMax = Need(_targetLevel);
    BarTo(1, seconds, [this, gap] {
      UpdateAttr();
      _expInProcessing -= gap;
      takeEXP();
    });
    return;
  }
  // At the cap what is still queued stays queued: the room is gone, no item is accepted.
  BarTo(1, seconds, [this] {
    InProcessing = false;
    SPEED = 2;
  });
}

// ---- attribute rows

void ItemStatsControl::clearCurrent() {
  if (engine::Transform* layout = StatsChangingLayout.get()) UGUITools::ClearCurrentChildren(layout);
}

void ItemStatsControl::InitStats() {
  auto outfits = ItemEquipDB::gi();
  auto stars = EquipExtraAttributeDB::gi();
  ItemBaseAttr = outfits ? outfits->GetItemAttrByEquipItem(*_equipItem) : AttrMap{};
  const AttrMap extra = stars ? stars->GetItemExtraAttr(*_equipItem) : AttrMap{};
  clearCurrent();
  for (const auto& [id, value] : ItemBaseAttr) insStat(id, value, 0, "+");
  for (const auto& [id, value] : extra) insStat(id, value, 0, "+");
}

// Rebuilds the rows for the change from the outfit's level to _targetLevel, the level the
// animation has reached, so the numbers step up along with the bar.
void ItemStatsControl::UpdateAttr() {
  if (!_equipItem) return;
  auto outfits = ItemEquipDB::gi();
  auto stars = EquipExtraAttributeDB::gi();
  const AttrMap changes = outfits ? outfits->GetAttrChanging(_equipItem->id, _equipItem->level, _targetLevel) : AttrMap{};
  const AttrMap extra = stars ? stars->GetItemExtraAttr(*_equipItem) : AttrMap{};
  clearCurrent();
  for (const auto& [id, value] : ItemBaseAttr) {
    // An attribute the level change doesn't touch has no entry and is shown with a change of 0.
    const float* change = changes.Find(id);
    insStat(id, value, change ? *change : 0, "+");
  }
  for (const auto& [id, value] : extra) insStat(id, value, 0, "+");
}

void ItemStatsControl::insStat(int id, float origin, float change, const std::string& signText) {
  engine::GameObject* prefab = _upgradeStatsPrefab.get();
  engine::Transform* layout = StatsChangingLayout.get();
  if (!prefab || !layout) return;
  engine::GameObject* row = engine::Instantiate(prefab, layout);
  row->SetActive(true);
  if (auto* bar = row->GetComponent<UpgradeStatsChangingBar>()) {
    engine::Sprite* icon = SpriteLoader::GetAttrIcon(id);
    // Percent attributes are held in hundredths of a percent: 1250 is shown as 12.5 percent.
    // Others are rounded down to whole numbers.
    if (outfit_text::AttrIsPercent(id)) {
      const bool none = std::fabs(change) < 0.0001f;
      bar->Init(icon, engine::FormatNumber(origin / 100) + "%", none ? "0%" : engine::FormatNumber(change / 100) + "%",
                none ? "+" : signText);
    } else {
      bar->Init(icon, engine::mathf::FloorToInt(origin), engine::mathf::FloorToInt(change), signText);
    }
  }
  // Laid out at once, so the new row takes its place without waiting for the next layout pass.
  if (engine::RectTransform* r = rect.get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(r);
}

// ---- one-click fill

// Plans from the largest item down to reach the cap plus one, takes one more of the first item left over,
// then adds the plan tap by tap while the owned gold pays for it.
void ItemStatsControl::JumpToFullEXP() {
  // Greyed until a tap is accepted; ChangeCostText, reached through OnEXPItemClick, turns the
  // button on again.
  SetUpgradeBtnActive(false, outfit_text::TextOf(kLvNothingChosen));
  UpgradeEXPItemControl* items = m_upgradeEXPItemControl.get();
  if (!items || !_equipItem) return;
  // Index 0 is unused, so slot numbers serve as indexes.
  int64_t count[5] = {}, amount[5] = {}, use[5] = {};
  for (int k = 1; k <= 4; ++k) {
    count[k] = items->GetEXPItemCount(k);
    amount[k] = items->GetEXPItemEXPAmount(k);
  }
  const int64_t need = _EXPToLevelLimitForOneClick;
  const float ratio = LvCoinRatio();
  const double gold = std::floor(static_cast<double>(static_cast<float>(OutfitsJoins::Get().Gold())));
  // The experience the owned gold can pay for; with no price there is no bound.
  const int64_t goldExp =
      ratio > 0 ? engine::mathf::FloorToLong(gold / ratio) : std::numeric_limits<int64_t>::max();
  int64_t c = std::min(need, goldExp);
  for (int k = 4; k >= 1; --k) {
    // With 191 to fill, item values of 10, 50, 100 and 500 and five of each, the plan is none of
    // 500, one of 100, one of 50 and four of 10, leaving 1. An item worth 0 is skipped, which also
    // avoids dividing by zero.
    use[k] = amount[k] > 0 ? std::max<int64_t>(0, std::min(c / amount[k], count[k])) : 0;
    c -= use[k] * amount[k];
  }
  // The one extra item covers the remainder: a fifth 10 brings 190 to 200, past the 191 wanted. A
  // negative c means the outfit was at its cap from the start, and nothing is added.
  if (c >= 0)
    for (int k = 1; k <= 4; ++k)
      if (use[k] < count[k]) {
        ++use[k];
        break;
      }
  for (int k = 1; k <= 4; ++k)
    engine::console::Log("JumpToFullEXP item " + std::to_string(k) + ": " + std::to_string(use[k]));
  // Speeds up the bar for the whole run; takeEXP puts it back to 2 when the animation ends.
  SPEED = 10;
  int64_t budget = goldExp;
  bool attempted = false;
  for (int k = 4; k >= 1; --k)
    for (int64_t n = 0; n < use[k]; ++n) {
      // The extra item was planned without regard to gold, so each tap is checked again. The break
      // leaves this slot only; smaller items may still be affordable.
      if (budget < amount[k]) break;
      attempted = true;
      items->OnEXPItemClick(k);
      budget -= amount[k];
    }
  // Shown when gold, not the level cap, was the tighter bound and didn't pay for a single planned
  // item.
  if (!attempted && goldExp < need) PopupMessageManager::ShowInfo(outfit_text::TextOf(kLvGoldShort));
}

// ---- inventory refresh

void ItemStatsControl::UpdateItemToInventory(std::shared_ptr<EquipItem> /*oldRecord*/,
                                             std::shared_ptr<EquipItem> newRecord) {
  auto controller = UpgradeController::gi();
  engine::GameObject* button = controller ? controller->EdittingItemBtn.get() : nullptr;
  auto& refresh = WorkshopJoins::Get().refreshEditedButton;
  // Any of these can be absent, such as when no list button is being edited; then there is nothing
  // to refresh.
  if (!button || !newRecord || !_equipItem || !refresh) return;
  // The outfit is read again from the inventory, as _equipItem may be an older record. The red dot
  // is recalculated only if the refresh reports true.
  if (!refresh(button, newRecord->id, OutfitsJoins::Get().OwnedOutfit(_equipItem->id))) return;
  if (controller->m_skillLevelUpRedDotControl) controller->m_skillLevelUpRedDotControl->ReCalculateRedDot();
}

void ItemStatsControl::OnFirstFrame() { ShowGold(); }

void ItemStatsControl::OnEnabled() {
  // Both listeners are registered under this object, which lets OnDisabled drop them with one
  // call.
  Messenger::AddEventListener(Notif::EQUIPMENT_INFO_UPDATED, this,
                              CallBack<std::shared_ptr<EquipItem>, std::shared_ptr<EquipItem>>(
                                  [this](std::shared_ptr<EquipItem> o, std::shared_ptr<EquipItem> n) {
                                    UpdateItemToInventory(std::move(o), std::move(n));
                                  }));
  Messenger::AddEventListener(Notif::GOLD_UPDATE, this, CallBack<>([this] { GoldUpdateRefreshBtn(); }));
}

void ItemStatsControl::OnDisabled() { Messenger::ClearListener(this); }

// ---- the item counters

int UpgradeEXPItemControl::Owned(int itemId) const { return OutfitsJoins::Get().MaterialCount(itemId); }

// Without a linked panel the item is refused, and the slot reports it like a reached limit.
bool UpgradeEXPItemControl::AddExp(int exp) {
  ItemStatsControl* stats = _itemStatsControl.get();
  return stats && stats->OnEXPItemAdd(exp);
}

void UpgradeEXPItemControl::RemoveExp(int exp) {
  if (ItemStatsControl* stats = _itemStatsControl.get()) stats->OnEXPItemRemove(exp);
}

void UpgradeEXPItemControl::updateItemAmount(std::shared_ptr<Materials> /*oldRecord*/,
                                             std::shared_ptr<Materials> newRecord) {
  // Updates of materials other than the four items are ignored.
  if (!newRecord || std::find(std::begin(kItemIds), std::end(kItemIds), newRecord->id) == std::end(kItemIds)) return;
  for (int k = 1; k <= 4; ++k) {
    // The choice survives an inventory change: 10 owned with 3 chosen shows 7.
    TmpCount(k) = level_walk::Plus(OutfitsJoins::Get().MaterialCount(kItemIds[k - 1]), -Chosen(k));
    ShowCount(k);
  }
}

void UpgradeEXPItemControl::OnEnabled() {
  Messenger::AddEventListener(Notif::ITEM_INFO_UPDATED, this,
                              CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
                                  [this](std::shared_ptr<Materials> o, std::shared_ptr<Materials> n) {
                                    updateItemAmount(std::move(o), std::move(n));
                                  }));
}

void UpgradeEXPItemControl::OnDisabled() { Messenger::ClearListener(this); }

}  // namespace varel::game

// The strings are the names under which the fields are registered; renaming a member leaves them
// as they are unless they are changed too.
ENGINE_REGISTER(varel::game::ItemStatsControl, engine::Component) {
  using T = varel::game::ItemStatsControl;
  t.Field("OriginLevelText", &T::OriginLevelText);
  t.Field("TargetLevelText", &T::TargetLevelText);
  t.Field("LimitLevelText", &T::LimitLevelText);
  t.Field("CostText", &T::CostText);
  t.Field("GoldText", &T::GoldText);
  t.Field("SuccessOriginLevelText", &T::SuccessOriginLevelText);
  t.Field("SuccesstargetLevelText", &T::SuccesstargetLevelText);
  t.Field("UpgradeBtnText", &T::UpgradeBtnText);
  t.Field("_EXPBar", &T::_EXPBar);
  t.Field("_OriginEXPBar", &T::_OriginEXPBar);
  t.Field("StatsChangingLayout", &T::StatsChangingLayout);
  t.Field("_upgradeStatsPrefab", &T::_upgradeStatsPrefab);
  t.Field("rect", &T::rect);
  t.Field("EXPItemBtns", &T::EXPItemBtns);
  t.Field("OneClickMatBtn", &T::OneClickMatBtn);
  t.Field("UpgradeBtn", &T::UpgradeBtn);
  t.Field("DisabledUpgradeBtn", &T::DisabledUpgradeBtn);
  t.Field("sign", &T::sign);
  t.Field("m_upgradeEXPItemControl", &T::m_upgradeEXPItemControl);
  t.Method("JumpToFullEXP", &T::JumpToFullEXP);
}

// Names ExpItemCounters as its base, whose own registration covers the slot fields and button
// methods; only the link to the panel is added.
ENGINE_REGISTER(varel::game::UpgradeEXPItemControl, varel::game::ExpItemCounters) {
  t.Field("_itemStatsControl", &varel::game::UpgradeEXPItemControl::_itemStatsControl);
}
