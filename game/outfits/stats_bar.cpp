/*
 * Formats attribute values as text, animates the rows that show a value changing, and moves the
 * three corner points of a stat triangle. A change row's inil stores start, change and target,
 * writes the first texts and leaves rolling off; half a second later a routine calls
 * setRollingTrue. From then on OnFrame passes the row's own fields to RollValue, which advances
 * them until the target is passed and then writes the exact result and blinks. Both row types
 * share this code through templates and differ in the format function they pass. The triangle
 * computes its lengths in Calculate, lets tweens approach them and places the points from the
 * current values in each frame.
 */
#include "core/guide_signal.h"
#include "game/outfits/stats_bar.h"

#include <cmath>
#include <string>

#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/loop/routine.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "frame/items/equip_item.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/fade.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/outfit_numbers.h"
#include "resources/sprite_loader.h"

namespace varel::game {

// ---- value texts

namespace outfit_text {

std::string OneDecimalOfHundredths(int64_t hundredths) {
  // Whole tenths, the last digit rounding half away from zero; exact, unlike rounding the quotient.
  const int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
  // 1234 gives 123 tenths, "12.3"; 1235 gives 124, "12.4"; 1200 gives "12" with no decimal.
  const int64_t tenths = (magnitude + 5) / 10;
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  // The sign is added only when something is left after rounding: -4 becomes "0", not "-0".
  return hundredths < 0 && tenths != 0 ? "-" + text : text;
}

// Percent values are stored in hundredths, so 1250 is formatted as 12.5; other values are printed
// as they are.
std::string Plain(int value, bool isPercent) {
  return isPercent ? engine::FormatNumber(value / 100.0) + "%" : std::to_string(value);
}

std::string Bonus(int value, bool isPercent) { return "+" + Plain(value, isPercent); }

// A rolling value has fractions between frames; cutting them off first keeps them out of the text.
std::string ChangeRow(float value, bool isPercent) { return Plain(engine::mathf::TruncToInt(value), isPercent); }

// Percents are rounded to one decimal, so 1256 reads "12.6%".
std::string DetailedChangeRow(float value, bool isPercent) {
  const int whole = engine::mathf::TruncToInt(value);
  return isPercent ? OneDecimalOfHundredths(whole) + "%" : std::to_string(whole);
}

// Unlike ChangeRow, a percent is divided without being cut to a whole number first, so fractions
// of a hundredth reach the formatter.
std::string Stat(float value, bool isPercent) {
  return isPercent ? engine::FormatNumber(value / 100) + "%" : std::to_string(engine::mathf::TruncToInt(value));
}

std::string TextOf(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->Text : std::string();
}

// Takes two lookups: the attribute row holds a text id, which TextOf resolves. If either row is
// missing the name is empty.
std::string AttrName(int id) {
  auto attributes = AttributeDB::gi();
  auto row = attributes ? attributes->GetDataById(id) : nullptr;
  return row ? TextOf(row->Name) : std::string();
}

bool AttrIsPercent(int id) {
  auto attributes = AttributeDB::gi();
  auto row = attributes ? attributes->GetDataById(id) : nullptr;
  return row && row->IsPercent == 1;
}

}  // namespace outfit_text

namespace {

using outfit_text::AttrIsPercent;
using outfit_text::AttrName;

void SetText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}

// The text is passed as a Ref by value because the routine outlives the call, and it is looked up
// again after the wait in case it was destroyed.
engine::Routine ClearLater(engine::Ref<engine::Text> text, float seconds) {
  co_await engine::WaitSeconds(seconds);
  if (engine::Text* t = text.get()) t->text("");
}

engine::Routine RollLater(engine::Ref<engine::Component> bar, std::function<void()> start) {
  co_await engine::WaitSeconds(0.5f);
  // start captures a raw pointer to the bar, so this check is what keeps it from running on a
  // destroyed one.
  if (bar) start();
}

// The change text fades in, blinks twice, and the arrow goes clear when it is done.
void Blink(engine::Text* text, engine::Image* signImage, float interval) {
  if (!text) return;
  auto fade = [text](float to, float duration) { return engine::DoFade(text, to, duration); };
  auto sequence = engine::Tweens::NewSequence();
  // The sequence ends at full opacity on purpose: the text is hidden by being emptied in
  // ClearLater, and SetUpValue does not reset the opacity for the next change.
  sequence->Append(fade(1, 0.7f)).Append(fade(0, interval)).Append(fade(1, interval)).Append(fade(0, interval)).Append(fade(1, interval));
  engine::Ref<engine::Image> sign(signImage);
  sequence->SetTarget(text);
  sequence->OnComplete([sign] {
    if (engine::Image* s = sign.get()) s->color(engine::Color(1, 1, 1, 0));
  });
}

// The widgets of one value, gathered anew for each call and not owned. They are filled by
// position, so the order of the members must match the initializers in FirstParts and in the
// detailed row.
struct ValueParts {
  engine::Text* origText;
  engine::Text* sign;
  engine::Text* changeText;
  engine::Image* signImage;
  engine::Sprite* up;
  engine::Sprite* down;
};

using Format = std::string (*)(float, bool);

// The sign has its own text, which is why the change is later shown as an absolute number. A
// change of 0 empties sign and change and makes the arrow transparent.
void SetUpValue(const ValueParts& parts, int change, bool percent, float origin, Format format) {
  SetText(parts.origText, format(origin, percent));
  if (change != 0) {
    SetText(parts.sign, change < 0 ? "-" : "+");
    SetText(parts.changeText, percent ? "0%" : "0");
    if (parts.signImage) {
      parts.signImage->sprite(change < 0 ? parts.down : parts.up);
      parts.signImage->color(engine::Color(1, 1, 1, 1));
    }
  } else {
    SetText(parts.sign, "");
    SetText(parts.changeText, "");
    if (parts.signImage) parts.signImage->color(engine::Color(1, 1, 1, 0));
  }
}

// One frame of a value's roll: a step toward the target, or, once past it, the final texts, the blink and
// the change and sign emptied 1.2 s later. A change of 0 never rolls.
void RollValue(engine::Component& bar, const ValueParts& parts, float& origin, float& shown, float whole,
               float target, bool& rolling, bool percent, float duration, float blinkInterval, Format format) {
  if (!rolling || whole == 0) return;
  // The comparison turns with the sign of the change, so a falling value rolls down until it is
  // below the target.
  const bool before = whole > 0 ? origin <= target : origin >= target;
  if (before) {
    // The whole change is spread over duration seconds: a change of 50 over 1 s moves by 1 in a
    // frame of 0.02 s.
    const float step = engine::Time::deltaTime() * whole / duration;
    origin += step;
    shown += step;
    SetText(parts.origText, format(origin, percent));
    SetText(parts.changeText, format(std::fabs(shown), percent));
    return;
  }
  // The last step may overshoot, as a value equal to the target still takes one more; the final
  // texts therefore come from target and whole, not from the running sums.
  SetText(parts.origText, format(target, percent));
  SetText(parts.changeText, format(std::fabs(whole), percent));
  Blink(parts.changeText, parts.signImage, blinkInterval);
  bar.StartRoutine(ClearLater(engine::Ref<engine::Text>(parts.changeText), 1.2f));
  bar.StartRoutine(ClearLater(engine::Ref<engine::Text>(parts.sign), 1.2f));
  // Without this the blink and both clearing routines would start again in each frame.
  rolling = false;
}

std::string DetailedFormat(float value, bool percent) { return outfit_text::DetailedChangeRow(value, percent); }
std::string MainFormat(float value, bool percent) { return outfit_text::ChangeRow(value, percent); }

}  // namespace

// ---- StatsBar

void StatsBar::inil(engine::Sprite* icon, const std::string& name, const std::string& num) {
  if (engine::Image* i = _icon.get()) i->sprite(icon);
  SetText(_name.get(), name);
  SetText(_num.get(), num);
}

// The attribute id chooses icon, name and number format alike, so a percent attribute needs its
// value in hundredths.
void StatsBar::initbyIDandNum(int id, int num) {
  inil(SpriteLoader::GetAttrIcon(id), AttrName(id), outfit_text::Plain(num, AttrIsPercent(id)));
}

void StatsBar::initBlueAttrIconbyIDandNum(int id, int num) {
  inil(SpriteLoader::GetAttrIconBlue(id), AttrName(id), outfit_text::Bonus(num, AttrIsPercent(id)));
}

// ---- the first value, which both change rows have

namespace {

// A template, because it reads the widgets by member name and so serves both row types.
template <class Bar>
ValueParts FirstParts(Bar& bar) {
  return {bar._origNumText.get(), bar._sign.get(), bar._changeNumText.get(), bar._signImage.get(),
          bar.upSign.get(),       bar.downSign.get()};
}

template <class Bar>
void SetUpFirst(Bar& bar, engine::Sprite* icon, const std::string& name, int orgNum, int changingNum, bool isPercent,
                Format format) {
  // _changingNum is the part of the change shown so far, _changingNum2 the whole change. For 100
  // changing by -30 they start at 0 and -30, with a target of 70.
  bar._changingNum = 0;
  bar.m_isPercent = isPercent;
  bar._origNum = static_cast<float>(orgNum);
  bar._changingNum2 = static_cast<float>(changingNum);
  // Both numbers are converted before the addition, so the sum cannot overflow an int.
  bar._targetNum = static_cast<float>(orgNum) + static_cast<float>(changingNum);
  // Stops a roll still running from an earlier call before the new start text is written.
  bar.startRolling = false;
  // A null icon leaves the one already shown.
  if (engine::Image* i = bar._icon.get(); i && icon) i->sprite(icon);
  SetText(bar._name.get(), name);
  SetUpValue(FirstParts(bar), changingNum, isPercent, bar._origNum, format);
}

template <class Bar>
void RollFirst(Bar& bar, Format format) {
  RollValue(bar, FirstParts(bar), bar._origNum, bar._changingNum, bar._changingNum2, bar._targetNum, bar.startRolling,
            bar.m_isPercent, bar.changingDuration, bar.blinkInterval, format);
}

}  // namespace

// ---- StatsChangingBar

void StatsChangingBar::inil(engine::Sprite* icon, const std::string& name, int orgNum, int changingNum,
                            bool isPercent) {
  SetUpFirst(*this, icon, name, orgNum, changingNum, isPercent, MainFormat);
  // The Ref lets RollLater notice that the bar is gone before it calls the lambda, which holds a
  // plain this.
  engine::Ref<engine::Component> self(this);
  StartRoutine(RollLater(self, [this] { setRollingTrue(); }));
}

void StatsChangingBar::OnFrame() { RollFirst(*this, MainFormat); }

// ---- DetailedStatsChangingBar

void DetailedStatsChangingBar::inil(engine::Sprite* icon, const std::string& name, int orgNum, int changingNum,
                                    int orgNumSEC, int changingNumSEC, bool isPercent, bool isPercentSEC,
                                    bool hasSecValue) {
  SetUpFirst(*this, icon, name, orgNum, changingNum, isPercent, DetailedFormat);
  _changingNumSEC = 0;
  m_isPercentSEC = isPercentSEC;
  _origNumSEC = static_cast<float>(orgNumSEC);
  _changingNum2SEC = static_cast<float>(changingNumSEC);
  _targetNumSEC = static_cast<float>(orgNumSEC) + static_cast<float>(changingNumSEC);
  startRollingSEC = false;
  // Either the second value's number or the sign for "none" is active, never both.
  if (engine::Text* t = _origNumTextSEC.get()) t->gameObject()->SetActive(hasSecValue);
  if (engine::GameObject* none = nothaveSecNumSign.get()) none->SetActive(!hasSecValue);
  // This runs even without a second value; a changingNumSEC of 0 then keeps its sign and change
  // empty and its arrow transparent.
  SetUpValue({_origNumTextSEC.get(), _signSEC.get(), _changeNumTextSEC.get(), _signImageSEC.get(), upSign.get(),
              downSign.get()},
             changingNumSEC, isPercentSEC, _origNumSEC, DetailedFormat);
  engine::Ref<engine::Component> self(this);
  StartRoutine(RollLater(self, [this] { setRollingTrue(); }));
}

// The two values roll independently, each with its own flag and sums, so one with a change of 0
// stands still while the other moves.
void DetailedStatsChangingBar::OnFrame() {
  RollFirst(*this, DetailedFormat);
  RollValue(*this,
            {_origNumTextSEC.get(), _signSEC.get(), _changeNumTextSEC.get(), _signImageSEC.get(), upSign.get(),
             downSign.get()},
            _origNumSEC, _changingNumSEC, _changingNum2SEC, _targetNumSEC, startRollingSEC, m_isPercentSEC,
            changingDuration, blinkInterval, DetailedFormat);
}

// ---- StatsTrianglePointControl

void StatsTrianglePointControl::initConstent() {
  // The constants are read once per control; a row that is not found leaves the member's initial
  // value.
  if (inited) return;
  inited = true;
  auto constants = ConstantDB::gi();
  auto row = [&](const char* key) { return constants ? constants->GetDataById(key) : nullptr; };
  if (auto r = row("BaseLength")) baseLength = r->ValueFloat;
  if (auto r = row("DynamicLength")) dynamicLength = r->ValueFloat;
  if (auto r = row("MaxAtk")) maxAtk = static_cast<float>(r->Value);
  if (auto r = row("MaxEHp")) maxEHP = static_cast<float>(r->Value);
  if (auto r = row("MaxSpd")) maxSpd = static_cast<float>(r->Value);
}

// Sets the target lengths and starts one-second tweens toward them; the points themselves move in
// OnFrame.
void StatsTrianglePointControl::Calculate(int roleID) {
  initConstent();
  const auto& grids = OutfitsJoins::Get();
  auto a = [&](int id) { return static_cast<float>(grids.Final(roleID, id)); };
  // A missing maximum leaves the corner at the base length instead of dividing by zero.
  auto length = [&](float share, float max) {
    // With a base of 0.2 and a dynamic length of 0.8, a share of 500 out of 1000 gives 0.6, and
    // 2000 out of 1000 is capped at 1.
    return max == 0 ? baseLength : std::min(1.0f, baseLength + dynamicLength * share / max);
  };
  atkLength = length(a(2), maxAtk);
  // With attributes 3 and 4 at 0 the factor is 300 and cancels the 300 in the maximum. For values
  // 1000, 200 and 100 in attributes 1, 3 and 4 the share is 1000 * 450 = 450000, half of a maxEHP
  // of 3000 times 300.
  ehpLength = length(a(1) * (a(3) * 0.5f + 300 + a(4) * 0.5f), maxEHP * 300);
  spdLength = length(a(5), maxSpd);
  auto tween = [this](float* value, float to) {
    // The tween reads and writes a field of this control through a raw pointer, so it carries this
    // as its target for OnDestroyed to stop it. It starts from the current value, so a refresh
    // moves the corner on from where it is.
    tweeners.push_back(engine::Tweens::To<float>(
        this, [value] { return *value; }, [value](float v) { *value = v; }, to, 1.0f));
  };
  tween(&point1Percentage, ehpLength);
  tween(&point2Percentage, spdLength);
  tween(&point3Percentage, atkLength);
}

// The full-length corners lie about 130 units from the origin, 120 degrees apart. At 0.5 point1 is
// at (0, 65) and point2 at (-57, -33).
void StatsTrianglePointControl::OnFrame() {
  if (engine::RectTransform* p = point1.get()) p->anchoredPosition({0, 130 * point1Percentage});
  if (engine::RectTransform* p = point2.get()) p->anchoredPosition({-114 * point2Percentage, -66 * point2Percentage});
  if (engine::RectTransform* p = point3.get()) p->anchoredPosition({114 * point3Percentage, -66 * point3Percentage});
}

// Must stay: a tween living longer than the control would write into freed fields.
void StatsTrianglePointControl::OnDestroyed() { engine::Tweens::Kill(this); }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::StatsBar, engine::Component) {
  using B = varel::game::StatsBar;
  t.Field("_icon", &B::_icon);
  t.Field("_name", &B::_name);
  t.Field("_num", &B::_num);
}
// changingDuration is a divisor in RollValue, so it needs a value above zero; a negative one would
// roll away from the target.
ENGINE_REGISTER(varel::game::StatsChangingBar, engine::Component) {
  using B = varel::game::StatsChangingBar;
  t.Field("_icon", &B::_icon);
  t.Field("_name", &B::_name);
  t.Field("_origNumText", &B::_origNumText);
  t.Field("_sign", &B::_sign);
  t.Field("_changeNumText", &B::_changeNumText);
  t.Field("_signImage", &B::_signImage);
  t.Field("upSign", &B::upSign);
  t.Field("downSign", &B::downSign);
  t.Field("changingDuration", &B::changingDuration);
  t.Field("blinkInterval", &B::blinkInterval);
}
ENGINE_REGISTER(varel::game::DetailedStatsChangingBar, engine::Component) {
  using B = varel::game::DetailedStatsChangingBar;
  t.Field("_icon", &B::_icon);
  t.Field("_name", &B::_name);
  t.Field("_origNumText", &B::_origNumText);
  t.Field("_sign", &B::_sign);
  t.Field("_changeNumText", &B::_changeNumText);
  t.Field("_signImage", &B::_signImage);
  t.Field("_origNumTextSEC", &B::_origNumTextSEC);
  t.Field("_signSEC", &B::_signSEC);
  t.Field("_changeNumTextSEC", &B::_changeNumTextSEC);
  t.Field("_signImageSEC", &B::_signImageSEC);
  t.Field("nothaveSecNumSign", &B::nothaveSecNumSign);
  t.Field("upSign", &B::upSign);
  t.Field("downSign", &B::downSign);
  t.Field("changingDuration", &B::changingDuration);
  t.Field("blinkInterval", &B::blinkInterval);
}
// Only the points are registered; the lengths and maxima come from the constant table in
// initConstent.
ENGINE_REGISTER(varel::game::StatsTrianglePointControl, engine::Component) {
  using B = varel::game::StatsTrianglePointControl;
  t.Field("point1", &B::point1);
  t.Field("point2", &B::point2);
  t.Field("point3", &B::point3);
}
