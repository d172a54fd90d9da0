/*
 * Shows what chosen experience items would do to the level of a character or a memory card, then
 * sends the level-up. The item slots report to their panel through AddExp and RemoveExp; the panel
 * updates the projected totals at once, while takeEXP lets the bar catch up one level at a time.
 * The shared base does this arithmetic and animation, and the two panels supply the need per
 * level, the level limit, the attribute display and the service call. Initialisation runs in a
 * fixed order, because the limit sums need the origin values and the buttons need the limit sums.
 * A sent level-up keeps its gate shut until the panel is initialised again.
 */
#include "game/characters/upgrade_control.h"

#include <algorithm>
#include <cmath>

#include "config/level_walk.h"
#include "config/role_db.h"
#include "config/tables/item_tables.h"
#include "config/tables/memory_power_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "core/text_localization.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "core/utils/table_text.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "game/characters/character_service.h"
#include "game/characters/memory_force_service.h"
#include "game/items/inventory_service.h"
#include "game/workshop/upgrade_service.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

// An unset reference is skipped here and in the two helpers below, so a panel without one of the
// widgets still runs.
void PanelSetText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}
void PanelSetActive(engine::Component* c, bool on) {
  if (c && c->gameObject()) c->gameObject()->SetActive(on);
}
void PanelSetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
std::string PanelText(int id) { return Utils::detail::TableText(id); }

// Text table ids. The two tips are resolved through PanelText, while the two labels go to
// SetAndRefreshText, which takes the id itself.
constexpr int kTipChooseFirstPanel = 86;
constexpr int kTipLimitPanel = 93;
constexpr int kDisabledLabelPanel = 71;
constexpr int kLimitLabelPanel = 2671;
// SendLevelUp enters the gate under this key and ResetProjection leaves it, so both must use the
// same one.
constexpr const char* kLevelUpKey = "level-up";
constexpr const char* kRoleLevelUpRefused = "数据有误，服务器角色升级失败！";

// A memory card's need at a level: its ratio of the level's row.
int ScaledNeed(float ratio, const MemoryPowerLeverInfoModel& row) {
  // Rounds down for one level: a ratio of 1.5 on a row of 101 gives 151.5, so 151.
  return engine::mathf::TruncToInt(std::floor(ratio * static_cast<float>(row.Exp)));
}

}  // namespace

// ---- shared projection

float UpgradeControlBase::Fraction(int exp, int need) const {
  // A need below 1 gives 0 and avoids the division. The result is not clamped: 30 of 120 is 0.25,
  // but 150 of 100 is 1.5.
  return need >= 1 ? static_cast<float>(exp) / static_cast<float>(need) : 0.0f;
}

// The list holds bar stretches and label punches, and finished ones stay in it until this call
// empties it.
void UpgradeControlBase::StopTweens() {
  for (auto& tween : tweeners)
    if (tween) tween->Kill();
  tweeners.clear();
}

bool UpgradeControlBase::SendLevelUp() { return levelUp_.Enter(kLevelUpKey); }

// Leaves the level fields alone: the Init methods set the origin values before this call and the
// target values after it.
void UpgradeControlBase::ResetProjection() {
  levelUp_.Leave(kLevelUpKey);
  StopTweens();
  InProcessing = false;
  _totalEXPGet = 0;
  _expInProcessing = 0;
}

// Both bars start at the same mark. From then on the projection moves _EXPBar, and the origin bar
// stays put until takeEXP empties it on passing a level.
void UpgradeControlBase::InitEXPBar() {
  const float fraction = Fraction(_originEXP, _targetLevelEXPMax);
  if (UpgradeEXPBar* bar = _EXPBar.get()) bar->ExpPercentage = fraction;
  if (UpgradeEXPBar* bar = _OriginEXPBar.get()) bar->ExpPercentage = fraction;
}

// The limit sums stop at a level that needs nothing: no experience can fill it.
void UpgradeControlBase::InitEXPToLevelLimit() {
  // Example with a need of 100 per level, origin level 3 holding 40, and limit 5: the rest of
  // level 3 is 60, levels 4 and 5 add 100 each, so the room is 260. The limit level's own need is
  // part of the sum. At or above the limit neither step adds anything and the room is 0.
  int64_t sum = 0;
  if (_levelLimit > _originLevel) sum = int64_t{_targetLevelEXPMax} - _originEXP;
  // 64-bit steps: a level at the int's top has no next level to overflow into.
  for (int64_t level = int64_t{_originLevel} + 1; level <= _levelLimit; ++level) {
    const int need = Need(static_cast<int>(level));
    if (need < 1) break;
    sum += need;
  }
  _EXPToLevelLimit = level_walk::ToInt(sum);
  // Takes the limit level's need off again and adds 1. In the example 260 - 100 + 1 = 161, and the
  // 1 matters: with 160 CalculateFinalLevelAndEXP stops at a full level 4, with 161 it reaches
  // level 5 holding 1.
  _EXPToLevelLimitForOneClick =
      level_walk::ToInt(sum - engine::mathf::TruncToInt(static_cast<float>(Need(_levelLimit))) + 1);
}

void UpgradeControlBase::InitSuccessPanel() {
  PanelSetText(SuccessOriginLevelText.get(), std::to_string(_originLevel));
  PanelSetText(SuccesstargetLevelText.get(), std::to_string(_originLevel));
}

// The order counts. SetUpgradeBtnActive hides the one-click button and shows the greyed one, so
// the lines after it must undo both. What stays from that call is the tooltip, the grey outline
// and the upgrade button that cannot be pressed.
void UpgradeControlBase::InitButtons() {
  PanelSetActive(sign.get(), false);
  SetUpgradeBtnActive(false, PanelText(kTipChooseFirstPanel));
  PanelSetActive(OneClickMatBtn.get(), true);
  PanelSetActive(UpgradeBtn.get(), false);
  PanelSetActive(DisabledUpgradeBtn.get(), false);
  if (engine::Text* text = TargetLevelText.get()) {
    text->text("");
    text->transform()->localScale({1, 1, 1});
  }
  if (TextLocalization* label = DisabledUpBtnText.get()) label->SetAndRefreshText(kDisabledLabelPanel);
  // Reads the room left, so InitEXPToLevelLimit has to run first. Without room the greyed button
  // comes back with the limit texts, and the one-click button is hidden again.
  if (_EXPToLevelLimit < 1) {
    SetUpgradeBtnActive(false, PanelText(kTipLimitPanel));
    if (TextLocalization* label = DisabledUpBtnText.get()) label->SetAndRefreshText(kLimitLabelPanel);
  }
}

// Walks the chosen experience up from the origin level. With needs of 100, level 3 holding 40 and
// 161 chosen, the total 201 becomes 101 at level 4 and 1 at level 5. A total of 0 leaves the
// origin level with 0 experience.
int UpgradeControlBase::CalculateFinalLevelAndEXP() {
  int64_t total = int64_t{_originEXP} + _totalEXPGet;
  int level = _originLevel;
  CalFinalEXP = 0;
  while (total >= 1) {
    const int need = Need(level);
    // A total equal to the need stays on the level as a full bar. A need below 1, as from an
    // absent row, has to stop the walk too, or levels would be passed for free. At the limit the
    // whole rest is kept, even when it exceeds the need.
    if (level >= _levelLimit || total <= need || need < 1) {
      CalFinalEXP = level_walk::ToInt(total);
      break;
    }
    total -= need;
    ++level;
    CalFinalEXP = level_walk::ToInt(total);
  }
  CalFinalLvl = level;
  PanelSetText(SuccesstargetLevelText.get(), std::to_string(level));
  return level;
}

// Returns false once the room is used up, which lets the slot refuse the item. The last accepted
// item may overshoot.
bool UpgradeControlBase::OnEXPItemAdd(int exp) {
  if (_EXPToLevelLimit < 1) return false;
  // Raised before takeEXP, which consumes it. If a stretch is already running, its completion
  // finds the extra amount and runs on with it.
  _expInProcessing = level_walk::Plus(_expInProcessing, exp);
  if (!InProcessing) takeEXP();
  // Counts no more than the room left, so it must read _EXPToLevelLimit before that is lowered.
  // With 60 left, an item of 100 counts as 60 and the room becomes -40; OnEXPItemRemove relies on
  // that negative value.
  _totalEXPGet = level_walk::Plus(_totalEXPGet, std::min(_EXPToLevelLimit, exp));
  CalculateFinalLevelAndEXP();
  _EXPToLevelLimit = level_walk::Plus(_EXPToLevelLimit, -int64_t{exp});
  SetUpgradeBtnActive(true, "");
  return true;
}

engine::TweenRef UpgradeControlBase::BarTween(float to, float duration) {
  UpgradeEXPBar* bar = _EXPBar.get();
  // Without a bar a plain delay of the same length stands in, so the caller's OnComplete still has
  // something to hang on and the projection goes on.
  if (!bar) return engine::Tweens::DelayedCall(std::max(duration, 0.0f), {});
  // The getter and setter hold a Ref and test it, since the bar may be destroyed while the tween
  // runs.
  engine::Ref<UpgradeEXPBar> ref(bar);
  auto tween = engine::Tweens::To<float>(
      bar, [ref] { return ref ? ref->ExpPercentage : 0.0f; },
      [ref](float v) {
        if (ref) ref->ExpPercentage = v;
      },
      to, std::max(duration, 0.0f));
  tweeners.push_back(tween);
  return tween;
}

// One stretch of the projected bar; a stretch that fills its level moves on to the next and runs again.
void UpgradeControlBase::takeEXP() {
  // Example at SPEED 2 with level 3 at 40 of 100 and 100 to place: the cost to fill is 60, so the
  // bar runs to 1 in 0.6 / 2 = 0.3 seconds. The next call has 40 left for level 4, runs to 0.4 in
  // 0.2 seconds and ends.
  InProcessing = true;
  if (UpgradeEXPBar* bar = _EXPBar.get()) bar->ExpPercentage = Fraction(_targetEXP, _targetLevelEXPMax);
  PanelSetActive(sign.get(), true);
  const std::string levelText = std::to_string(_targetLevel);
  if (engine::Text* text = TargetLevelText.get()) {
    // The label punches when it changes from one level to another. The first level shown follows
    // the empty text set by InitButtons and does not punch, nor does the fast one-click run with
    // its SPEED of 10.
    if (text->text() != levelText && !text->text().empty() && SPEED < 5)
      tweeners.push_back(engine::DoPunchScale(text->transform(), {1.2f, 1.2f, 1.2f}, 0.3f, 0, 0));
    text->text(levelText);
  }
  PanelSetText(SuccesstargetLevelText.get(), levelText);
  if (_targetLevelEXPMax < 1) {  // a level that needs nothing ends the projection
    InProcessing = false;
    SPEED = 2;
    return;
  }
  // Must be taken before _targetEXP grows on the next line, as it is the part of the pending
  // experience this level still absorbs.
  const int cost = level_walk::ToInt(int64_t{_targetLevelEXPMax} - _targetEXP);
  _targetEXP = level_walk::Plus(_targetEXP, _expInProcessing);
  engine::Ref<UpgradeControlBase> self(this);
  if (_targetEXP < _targetLevelEXPMax) {
    // OnEXPItemAdd can raise _expInProcessing while this stretch runs. The completion therefore
    // subtracts the amount captured here, and a rest above 0 starts another stretch.
    const int amount = _expInProcessing;
    const float duration =
        (static_cast<float>(_expInProcessing) / static_cast<float>(_targetLevelEXPMax)) / SPEED;
    BarTween(Fraction(_targetEXP, _targetLevelEXPMax), duration)->OnComplete([self, amount] {
      if (!self) return;
      self->_expInProcessing -= amount;
      if (self->_expInProcessing > 0) {
        self->takeEXP();
      } else {
        self->InProcessing = false;
        self->SPEED = 2;
      }
    });
    return;
  }
  // Worked out before the branch below replaces _targetLevelEXPMax with the next level's need.
  const float duration = (static_cast<float>(cost) / static_cast<float>(_targetLevelEXPMax)) / SPEED;
  // The target fields move to the next level before the tween starts, while the label keeps the
  // old level until the completion calls takeEXP again.
  if (_targetLevel < _levelLimit) {
    ++_targetLevel;
    if (UpgradeEXPBar* bar = _OriginEXPBar.get()) bar->ExpPercentage = 0;
    _targetEXP = 0;
    _targetLevelEXPMax = Need(_targetLevel);
    BarTween(1, duration)->OnComplete([self, cost] {
      if (!self) return;
      // _targetLevel is already raised, so the attributes change at the moment the bar is full.
      self->UpdateAttr();
      self->_expInProcessing = level_walk::Plus(self->_expInProcessing, -int64_t{cost});
      self->takeEXP();
    });
    return;
  }
  // At the limit level the bar fills once and the projection ends, whatever experience is still
  // pending.
  BarTween(1, duration)->OnComplete([self] {
    if (!self) return;
    self->InProcessing = false;
    self->SPEED = 2;
  });
}

// Takes an item back and jumps straight to the resulting state, without animating the bar
// downwards.
void UpgradeControlBase::OnEXPItemRemove(int exp) {
  int back = exp;
  // A negative room is experience that was never counted, so it is not given back. Following the
  // item of 100 that left -40: 100 - 40 = 60 comes off the total and the room returns to 60. An
  // item of 10 would lie wholly in the overshoot and take nothing off.
  if (_EXPToLevelLimit < 0) {
    const int64_t over = -int64_t{_EXPToLevelLimit};
    back = over >= exp ? 0 : level_walk::ToInt(exp - over);
  }
  _totalEXPGet = std::max(0, level_walk::Plus(_totalEXPGet, -int64_t{back}));
  CalculateFinalLevelAndEXP();
  _EXPToLevelLimit = level_walk::Plus(_EXPToLevelLimit, exp);
  if (_totalEXPGet == 0) PanelSetActive(OneClickMatBtn.get(), true);
  // From here the animated state is set to the computed one. UpdateAttr at the end reads
  // _targetLevel, so this has to come before it.
  _targetLevel = CalFinalLvl;
  PanelSetText(TargetLevelText.get(), std::to_string(CalFinalLvl));
  const int need = Need(CalFinalLvl);
  if (UpgradeEXPBar* bar = _EXPBar.get()) bar->ExpPercentage = Fraction(CalFinalEXP, need);
  StopTweens();
  InProcessing = false;
  _targetEXP = CalFinalEXP;
  // The total just recomputed already includes what was waiting for the bar; keeping it would add
  // it twice.
  _expInProcessing = 0;
  _targetLevelEXPMax = need;
  // A punch stopped halfway would leave the label enlarged, so the scale is restored after
  // StopTweens.
  if (engine::Text* text = TargetLevelText.get()) text->transform()->localScale({1, 1, 1});
  UpdateAttr();
}

// Takes the items that just reach the limit level, largest first, then one more of the smallest kind that
// has stock left so the last bit is covered.
void UpgradeControlBase::JumpToFullEXP() {
  // Starts from the greyed state; the clicks at the end switch the upgrade button on through
  // OnEXPItemAdd.
  SetUpgradeBtnActive(false, PanelText(kTipChooseFirstPanel));
  UpgradeEXPItemControlBase* items = ItemControl();
  if (!items) return;
  // Index i stands for slot i + 1, so the arrays run from 0 to 3 and the slots from 1 to 4.
  int counts[4], amounts[4], take[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    counts[i] = items->GetEXPItemCount(i + 1);
    amounts[i] = items->GetEXPItemEXPAmount(i + 1);
  }
  // Example with 161 to cover, amounts 10, 50, 100, 500 and stocks 5, 1, 1, 2: no 500, one 100
  // leaves 61, one 50 leaves 11, one 10 leaves 1. The extra item is a second 10, for 170 in all.
  int remaining = _EXPToLevelLimitForOneClick;
  for (int i = 3; i >= 0; --i) {
    take[i] = amounts[i] > 0 ? std::min(remaining / amounts[i], counts[i]) : 0;
    // The target is negative when the panel is already at its limit and that level needs more than
    // 1. The quotient then goes below 0 and has to be cut off.
    take[i] = std::max(take[i], 0);
    remaining -= take[i] * amounts[i];
  }
  // Also runs at a rest of exactly 0. A negative rest skips it, so a panel at its limit takes
  // nothing. If all four stocks are used up, no slot qualifies and nothing is added.
  if (remaining >= 0) {
    for (int i = 0; i < 4; ++i) {
      if (take[i] < counts[i]) {
        ++take[i];
        break;
      }
    }
  }
  engine::console::Log("JumpToFullEXP: " + std::to_string(take[0]) + " " + std::to_string(take[1]) + " " +
                       std::to_string(take[2]) + " " + std::to_string(take[3]));
  // Set before the clicks, because the first one may start takeEXP, which divides its duration by
  // SPEED. takeEXP puts it back to 2 when the projection ends.
  SPEED = 10;
  for (int slot = 4; slot >= 1; --slot)
    for (int n = 0; n < take[slot - 1]; ++n) items->OnEXPItemClick(slot);
}

// Swaps the upgrade button with its greyed twin. The one-click button is hidden in both cases, so
// a caller that wants it must show it afterwards, as InitButtons does.
void UpgradeControlBase::SetUpgradeBtnActive(bool act, const std::string& Tooltip) {
  if (engine::Button* button = UpgradeBtn.get()) {
    button->interactable(act);
    PanelSetActive(button, act);
  }
  PanelSetActive(DisabledUpgradeBtn.get(), !act);
  PanelSetActive(OneClickMatBtn.get(), false);
  if (engine::Button* greyed = DisabledUpgradeBtn.get())
    if (auto* tip = greyed->GetComponent<MatsNotEnough>()) tip->LogText = Tooltip;
  if (engine::Text* label = UpgradeBtnText.get())
    if (auto* outline = label->GetComponent<engine::Outline>())
      outline->effectColor(act ? engine::Color(173 / 255.0f, 124 / 255.0f, 65 / 255.0f, 1) : engine::Color::gray());
}

// withSound decides more than the sound: the panel is initialised again only when it is true, and
// false just plays the effects.
void UpgradeControlBase::PlaySuccess(bool withSound) {
  engine::CanvasGroup* group = UpgradeSuccess.get();
  PanelSetActive(group, true);
  if (engine::ParticleSystem* p = UpgradeParticleSystem1.get()) p->Play();
  if (engine::ParticleSystem* p = SuccessParticleSystem.get()) p->Play();
  if (withSound)
    if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_Levelup.ogg");
  if (engine::Animator* a = animator.get()) a->SetInteger("Body", 1);
  // No group means no fade to wait for, so the panel is refreshed at once.
  if (!group) {
    if (withSound) Reinitialise();
    return;
  }
  engine::Ref<engine::CanvasGroup> g(group);
  engine::Ref<UpgradeControlBase> self(this);
  auto fade = [g](float to) { return engine::DoFade(g.get(), to, 1.5f); };
  // Fading in and out takes 1.5 seconds each, so the refresh comes about 3 seconds after the
  // start. The panel and the group are tested separately, as either may be gone by then.
  fade(1)->OnComplete([fade, g, self, withSound] {
    fade(0)->OnComplete([g, self, withSound] {
      if (self && withSound) self->Reinitialise();
      if (g) PanelSetActive(g.get(), false);
    });
  });
}

engine::Routine UpgradeControlBase::refreshLevelAndItems() {
  co_await engine::WaitSeconds(2.0f);
  Reinitialise();
}

// ---- the character panel

int RoleUpgradeControl::Need(int level) const {
  // An absent table or row gives 0, which the base reads as a level that cannot be filled.
  auto table = LevelInfoDB::gi();
  auto row = table ? table->GetDataById(level) : nullptr;
  return row ? row->RoleExp : 0;
}

int64_t RoleUpgradeControl::ExpBefore(int level) const { return LevelInfoNeedBefore(level, &LevelInfoModel::RoleExp); }

UpgradeEXPItemControlBase* RoleUpgradeControl::ItemControl() const { return roleUpgradeEXPItemControl.get(); }

// The stored experience counts from the first level on. With 240 in total, level 3, and 100 needed
// by each of the two levels before it, 40 lie inside the level.
int RoleUpgradeControl::calculateRealOrgEXP(int roleID) const {
  auto characters = CharacterService::gi();
  const int total = characters ? characters->GetExpById(roleID) : 0;
  const int level = characters ? characters->GetLevelById(roleID) : 1;
  return level_walk::ToInt(int64_t{total} - ExpBefore(level));
}

// calculateRealOrgEXP uses m_roleID's stored level and total, and the bar needs both results.
// InitRoleUpgradeInfo sets _levelLimit, so it must come before InitEXPToLevelLimit. The item slots
// are not touched here; Reinitialise does that.
void RoleUpgradeControl::InitRoleLevelUp(int roleID) {
  auto characters = CharacterService::gi();
  m_roleID = roleID;
  _originLevel = characters ? characters->GetLevelById(roleID) : 1;
  _originEXP = calculateRealOrgEXP(roleID);
  _targetLevelEXPMax = Need(_originLevel);
  ResetProjection();
  PanelSetText(OriginLevelText.get(), std::to_string(_originLevel));
  InitEXPBar();
  InitStats();
  InitRoleUpgradeInfo();
  InitEXPToLevelLimit();
  InitSuccessPanel();
  InitButtons();
}

void RoleUpgradeControl::InitRoleUpgradeInfo() {
  auto characters = CharacterService::gi();
  // A character may rise as far as the player character's level. For the player character itself
  // the limit equals its own level, so there is no room and no item is accepted.
  _levelLimit = characters ? characters->GetLevelById(CharacterService::kPlayerCharacterId) : 1;
  _originLevel = characters ? characters->GetLevelById(m_roleID) : 1;
  _targetLevel = _originLevel;
  _targetEXP = _originEXP;
  PanelSetText(LimitLevelText.get(), std::to_string(_levelLimit));
}

void RoleUpgradeControl::InitStats() {
  // Cleared first, so a level without an attribute row shows no stats instead of those of the
  // character before.
  RoleBaseAttr.Clear();
  if (auto table = RoleAttributeDB::gi()) {
    for (const auto& row : table->GetAllData()) {
      if (row && row->Level == _originLevel && row->RoleId == m_roleID) {
        RoleBaseAttr = Utils::ParseEncodedIntFloatDic(row->Attribute);
        break;
      }
    }
  }
  if (engine::Transform* layout = StatsChangingLayout.get()) UGUITools::ClearCurrentChildren(layout);
  for (const auto& [id, value] : RoleBaseAttr)
    if (std::find(AttrToShow.begin(), AttrToShow.end(), id) != AttrToShow.end()) insStat(id, value, 0, "+");
}

// Rebuilds the stat rows from the origin level's values plus the difference up to _targetLevel. An
// attribute without an entry in the difference is shown with a change of 0.
void RoleUpgradeControl::UpdateAttr() {
  engine::OrderedMap<int, int> diff;
  if (auto table = RoleAttributeDB::gi()) diff = table->GetAttrDiff(m_roleID, _originLevel, _targetLevel);
  if (engine::Transform* layout = StatsChangingLayout.get()) UGUITools::ClearCurrentChildren(layout);
  for (const auto& [id, value] : RoleBaseAttr) {
    if (std::find(AttrToShow.begin(), AttrToShow.end(), id) == AttrToShow.end()) continue;
    const int* change = diff.Find(id);
    insStat(id, value, change ? static_cast<float>(*change) : 0.0f, "+");
  }
}

void RoleUpgradeControl::insStat(int id, float OriginNum, float numChanged, const std::string& sign) {
  engine::GameObject* prefab = _upgradeStatsPrefab.get();
  engine::Transform* layout = StatsChangingLayout.get();
  if (!prefab || !layout) return;
  engine::GameObject* row = engine::Instantiate(prefab, layout);
  // The copy is switched on explicitly, so the prefab may be kept inactive as a template.
  row->SetActive(true);
  auto* bar = row->GetComponent<UpgradeStatsChangingBar>();
  if (bar) {
    auto attributes = AttributeDB::gi();
    auto model = attributes ? attributes->GetDataById(id) : nullptr;
    engine::Sprite* icon = SpriteLoader::GetAttrIcon(id);
    // Percent attributes are stored a hundredfold: 1250 is divided to 12.5 before the percent sign
    // is added. Others are cut to whole numbers, and so is an attribute without a row in the
    // table.
    if (model && model->IsPercent != 0) {
      const std::string change =
          std::fabs(numChanged) < 0.0001f ? "0%" : engine::FormatNumber(numChanged / 100) + "%";
      bar->Init(icon, engine::FormatNumber(OriginNum / 100) + "%", change, sign);
    } else {
      bar->Init(icon, engine::mathf::TruncToInt(OriginNum), engine::mathf::TruncToInt(numChanged), sign);
    }
  }
  if (engine::RectTransform* r = rect.get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(r);
}

// InitRoleLevelUp clears the projected experience and the slots are reset after it, so the two
// agree again.
void RoleUpgradeControl::Reinitialise() {
  InitRoleLevelUp(m_roleID);
  if (auto* items = ItemControl()) items->Init();
}

void RoleUpgradeControl::OnRoleLevelUpBtnClicked() {
  auto service = UpgradeService::gi();
  UpgradeEXPItemControlBase* items = ItemControl();
  // SendLevelUp stands last on purpose: an earlier failed test returns without entering the gate,
  // which would otherwise stay shut until the next initialisation.
  if (!service || !items || !items->MyUpgradeMaterials || !SendLevelUp()) return;
  RoleLevelUpServiceData data;
  data.roleid = m_roleID;
  data.foods = items->MyUpgradeMaterials->materials;
  // A panel closed meanwhile reads the record again when it is next initialised, which opens its gate; the
  // refusal is told either way.
  Opening<RoleUpgradeControl> self = this;
  service->RoleLevelUp(data, CallBack<>([self] {
                         if (self) self->LevelUpSuccess();
                       }),
                       CallBack<>([self] {
                         if (self) self->LevelUpFail();
                         else PopupMessageManager::ShowInfo(std::string(kRoleLevelUpRefused));
                       }));
}

void RoleUpgradeControl::LevelUpSuccess() {
  // _originLevel still holds the level from before the upgrade, as the panel has not been
  // initialised again, so the test below compares old and new level.
  const int final = CalculateFinalLevelAndEXP();
  // A skill step crossed brings its own popup with the level push; the panel then only refreshes.
  if (!PopupMessageManager::IsUseCommonTip(m_roleID, _originLevel, final)) {
    StartRoutine(refreshLevelAndItems());
    return;
  }
  PlaySuccess(true);
}

// Initialising again drops the chosen items and reopens the gate, so the player can try once more.
void RoleUpgradeControl::LevelUpFail() {
  PopupMessageManager::ShowInfo(std::string(kRoleLevelUpRefused));
  Reinitialise();
}

// ---- the memory card panel

int MemoryForceUpgradeControl::Need(int level) const {
  auto table = MemoryPowerLeverInfoDB::gi();
  auto row = table ? table->GetDataById(level) : nullptr;
  // Depends on _EXPNeedRatio, which InitMFLevelUp must set for the card first.
  return row ? ScaledNeed(_EXPNeedRatio, *row) : 0;
}

int64_t MemoryForceUpgradeControl::ExpBefore(int level) const {
  auto table = MemoryPowerLeverInfoDB::gi();
  if (!table) return 0;
  // The ratio is applied and rounded row by row, just as in Need. With a ratio of 0.5, two rows of
  // 101 give 50 + 50 = 100, while half their sum would be 101 and shift the experience inside the
  // level.
  const float ratio = _EXPNeedRatio;
  return level_walk::NeedBefore(
      table->GetAllData(), level, [](const MemoryPowerLeverInfoModel& row) { return row.Id; },
      [ratio](const MemoryPowerLeverInfoModel& row) { return ScaledNeed(ratio, row); });
}

UpgradeEXPItemControlBase* MemoryForceUpgradeControl::ItemControl() const {
  return memoryForceUpgradeEXPItemControl.get();
}

void MemoryForceUpgradeControl::InitMFLevelUp(int mfID) {
  m_mfID = mfID;
  auto service = MemoryForceService::gi();
  std::shared_ptr<MemoryForce> card;
  if (service)
    if (auto* found = service->MemoryForceDic.Find(mfID)) card = *found;
  // The panel goes on without the card, as level 1 with 0 experience.
  if (!card) engine::console::Error("InitMFLevelUp: no memory card " + std::to_string(mfID));
  auto powers = MemoryPowerDB::gi();
  auto row = powers ? powers->GetDataById(mfID) : nullptr;
  // Has to precede ExpBefore and Need below, which both scale by it; otherwise the previous card's
  // ratio would be used. Without a row the level needs apply unscaled.
  _EXPNeedRatio = row ? row->CostRatio : 1.0f;
  _originLevel = card ? card->lvl : 1;
  _originEXP = level_walk::ToInt(int64_t{card ? card->EXP : 0} - ExpBefore(_originLevel));
  _targetLevelEXPMax = Need(_originLevel);
  ResetProjection();
  PanelSetText(OriginLevelText.get(), std::to_string(_originLevel));
  InitEXPBar();
  InitMFUpgradeInfo();
  InitEXPToLevelLimit();
  InitSuccessPanel();
  if (service) {
    PanelSetText(Attr1Pre.get(), service->GetMFAttr(mfID, 1, "\n", true));
    PanelSetText(Attr2Pre.get(), service->GetMFAttr(mfID, 2, "\n", true));
    PanelSetText(Attr3Pre.get(), service->GetMFAttr(mfID, 3, "\n", true));
  }
  // Runs after InitMFUpgradeInfo has put _targetLevel back to the origin level, so the projected
  // column starts from the card's present level.
  UpdateAttr();
  if (auto* items = ItemControl()) items->Init();
  InitButtons();
  PanelSetText(BiglevelText.get(), "Lv." + std::to_string(_originLevel));
}

void MemoryForceUpgradeControl::InitMFUpgradeInfo() {
  auto powers = MemoryPowerDB::gi();
  auto row = powers ? powers->GetDataById(m_mfID) : nullptr;
  // The limit belongs to the card itself, not to the player's level. Without a row it is 0, which
  // leaves no room, and InitButtons shows the limit label.
  _levelLimit = row ? row->MaxLevel : 0;
  auto service = MemoryForceService::gi();
  std::shared_ptr<MemoryForce> card;
  if (service)
    if (auto* found = service->MemoryForceDic.Find(m_mfID)) card = *found;
  _originLevel = card ? card->lvl : 1;
  _targetLevel = _originLevel;
  _targetEXP = _originEXP;
  PanelSetText(LimitLevelText.get(), std::to_string(_levelLimit));
}

// Writes the complete values at _targetLevel next to the present ones, where the character panel
// shows differences.
void MemoryForceUpgradeControl::UpdateAttr() {
  auto service = MemoryForceService::gi();
  if (!service) return;
  engine::Text* after[3] = {Attr1After.get(), Attr2After.get(), Attr3After.get()};
  for (int n = 1; n <= 3; ++n) {
    if (!after[n - 1]) continue;
    PanelSetActive(after[n - 1], true);
    after[n - 1]->text(service->GetTargetLevelMFAttr(m_mfID, _targetLevel, n, "\n", false));
  }
}

void MemoryForceUpgradeControl::Reinitialise() {
  InitMFLevelUp(m_mfID);
  if (auto* items = ItemControl()) items->Init();
}

void MemoryForceUpgradeControl::OnRoleLevelUpBtnClicked() {
  auto service = MemoryForceService::gi();
  UpgradeEXPItemControlBase* items = ItemControl();
  // The gate is again entered last, after the tests that may return early.
  if (!service || !items || !items->MyUpgradeMaterials || !SendLevelUp()) return;
  MemoryForceLevelUpServiceData data(m_mfID, items->MyUpgradeMaterials->materials);
  Opening<MemoryForceUpgradeControl> self = this;
  service->MFLevelUp(data, CallBack<>([self] {
                       if (self) self->LevelUpSuccess();
                     }),
                     CallBack<std::string>([self](std::string text) {
                       // The refusal text comes from the service and is shown even if the panel no
                       // longer takes the reply.
                       if (self) self->LevelUpFail(text);
                       else PopupMessageManager::ShowInfo(text);
                     }));
}

void MemoryForceUpgradeControl::LevelUpSuccess() { PlaySuccess(true); }

void MemoryForceUpgradeControl::LevelUpFail(const std::string& msgText) {
  PopupMessageManager::ShowInfo(msgText);
  Reinitialise();
}

// ---- the item slots

void UpgradeEXPItemControlBase::Init() {
  // Gives each kind without an inventory entry a count of 0 before the counters are initialised.
  // Existing counts are left alone.
  for (int id : kItemIds)
    if (!InventoryService::MaterialInventory.Find(id)) InventoryService::MaterialInventory.Set(id, 0);
  ExpItemCounters::Init();
}

int UpgradeEXPItemControlBase::Owned(int itemId) const {
  const int* owned = InventoryService::MaterialInventory.Find(itemId);
  return owned ? *owned : 0;
}

// Without a linked panel the answer is false too, the same as for a panel with no room.
bool UpgradeEXPItemControlBase::AddExp(int exp) {
  UpgradeControlBase* control = Control();
  return control && control->OnEXPItemAdd(exp);
}

void UpgradeEXPItemControlBase::RemoveExp(int exp) {
  if (UpgradeControlBase* control = Control()) control->OnEXPItemRemove(exp);
}

// The inventory as it stands once the chosen items are spent; no flow of the panel calls it.
void UpgradeEXPItemControlBase::UpdateInventory() {
  if (!MyUpgradeMaterials) return;
  for (const auto& m : MyUpgradeMaterials->materials) {
    // An item with no entry is recorded as 0 if none was spent. If some were, the mismatch is
    // logged and the inventory is left as it is.
    if (int* owned = InventoryService::MaterialInventory.Find(m.id)) {
      *owned = level_walk::Plus(*owned, -int64_t{m.amount});
    } else if (m.amount == 0) {
      InventoryService::MaterialInventory.Set(m.id, 0);
    } else {
      engine::console::Error("不该出现的情况！！");
    }
  }
}

// The link runs both ways: the slots report to the panel through Control, and the panel reaches
// them through ItemControl. Each side has its own registered field, so both must be set.
UpgradeControlBase* RoleUpgradeEXPItemControl::Control() const { return _roleUpgradeControl.get(); }
UpgradeControlBase* MemoryForceUpgradeEXPItemControl::Control() const { return _memoryForceUpgradeControl.get(); }

}  // namespace varel::game

// Both panels are registered directly under engine::Component, so the members they share are
// listed for each through T. The macro expects t in scope, and the caller supplies the last
// semicolon.
#define VAREL_CONTROL_FIELDS(T)                                           \
  t.Field("OriginLevelText", &T::OriginLevelText);                        \
  t.Field("_EXPBar", &T::_EXPBar);                                        \
  t.Field("_OriginEXPBar", &T::_OriginEXPBar);                            \
  t.Field("StatsChangingLayout", &T::StatsChangingLayout);                \
  t.Field("_upgradeStatsPrefab", &T::_upgradeStatsPrefab);                \
  t.Field("rect", &T::rect);                                              \
  t.Field("SuccessOriginLevelText", &T::SuccessOriginLevelText);          \
  t.Field("SuccesstargetLevelText", &T::SuccesstargetLevelText);          \
  t.Field("TargetLevelText", &T::TargetLevelText);                        \
  t.Field("OneClickMatBtn", &T::OneClickMatBtn);                          \
  t.Field("UpgradeBtn", &T::UpgradeBtn);                                  \
  t.Field("DisabledUpgradeBtn", &T::DisabledUpgradeBtn);                  \
  t.Field("UpgradeBtnText", &T::UpgradeBtnText);                          \
  t.Field("LimitLevelText", &T::LimitLevelText);                          \
  t.Field("sign", &T::sign);                                              \
  t.Field("UpgradeSuccess", &T::UpgradeSuccess);                          \
  t.Field("animator", &T::animator);                                      \
  t.Field("UpgradeParticleSystem1", &T::UpgradeParticleSystem1);          \
  t.Field("SuccessParticleSystem", &T::SuccessParticleSystem);            \
  t.Field("DisabledUpBtnText", &T::DisabledUpBtnText);                    \
  t.Method("JumpToFullEXP", &T::JumpToFullEXP);                           \
  t.Method("OnRoleLevelUpBtnClicked", &T::OnRoleLevelUpBtnClicked);       \
  t.Method("TestLevelUpPartical", &T::TestLevelUpPartical)

ENGINE_REGISTER(varel::game::RoleUpgradeControl, engine::Component) {
  using varel::game::RoleUpgradeControl;
  VAREL_CONTROL_FIELDS(RoleUpgradeControl);
  t.Field("roleUpgradeEXPItemControl", &RoleUpgradeControl::roleUpgradeEXPItemControl);
}
ENGINE_REGISTER(varel::game::MemoryForceUpgradeControl, engine::Component) {
  using varel::game::MemoryForceUpgradeControl;
  VAREL_CONTROL_FIELDS(MemoryForceUpgradeControl);
  t.Field("memoryForceUpgradeEXPItemControl", &MemoryForceUpgradeControl::memoryForceUpgradeEXPItemControl);
  t.Field("BiglevelText", &MemoryForceUpgradeControl::BiglevelText);
  t.Field("LargeCGImage", &MemoryForceUpgradeControl::LargeCGImage);
  t.Field("Attr1Pre", &MemoryForceUpgradeControl::Attr1Pre);
  t.Field("Attr1After", &MemoryForceUpgradeControl::Attr1After);
  t.Field("Attr2Pre", &MemoryForceUpgradeControl::Attr2Pre);
  t.Field("Attr2After", &MemoryForceUpgradeControl::Attr2After);
  t.Field("Attr3Pre", &MemoryForceUpgradeControl::Attr3Pre);
  t.Field("Attr3After", &MemoryForceUpgradeControl::Attr3After);
}

// Adds no fields of its own, but gives the two slot types below a registered base that leads on to
// ExpItemCounters.
ENGINE_REGISTER(varel::game::UpgradeEXPItemControlBase, varel::game::ExpItemCounters) {}
ENGINE_REGISTER(varel::game::RoleUpgradeEXPItemControl, varel::game::UpgradeEXPItemControlBase) {
  using varel::game::RoleUpgradeEXPItemControl;
  t.Field("_roleUpgradeControl", &RoleUpgradeEXPItemControl::_roleUpgradeControl);
}
ENGINE_REGISTER(varel::game::MemoryForceUpgradeEXPItemControl, varel::game::UpgradeEXPItemControlBase) {
  using varel::game::MemoryForceUpgradeEXPItemControl;
  t.Field("_memoryForceUpgradeControl", &MemoryForceUpgradeEXPItemControl::_memoryForceUpgradeControl);
}
