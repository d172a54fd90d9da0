#include "ui/widgets/count_time_ui.h"

#include <cstdint>

#include <fmt/format.h>

#include "config/level_walk.h"
#include "config/text_db.h"
#include "config/texts.h"
#include "engine/base/math.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "engine/ui/text.h"

namespace varel::game::ui {
namespace {

constexpr int kDayWord = 2245, kHourWord = 2483, kMinuteWord = 2484, kSecondWord = 2462;
// A tick needs a little under a second of real time, so frame jitter doesn't skip one.
constexpr float kTickGap = 0.98f;

struct Parts {
  int64_t t, D, r, H, q, M, S;
};
Parts Split(float time) {
  Parts p{};
  // Toward zero; the parts of a time already past are negative (or zero), as the division gives them. A
  // server's time past the int64 range (a float reaches 3e38) shows as its bound.
  p.t = engine::mathf::TruncToLong(time);
  p.D = p.t / 86400;
  p.r = p.t % 86400;
  p.H = p.r / 3600;
  p.q = p.t % 3600;
  p.M = p.q / 60;
  p.S = p.t % 60;
  return p;
}

// At least two digits after the sign: -5 is "-05", as the clock texts have always shown it.
std::string D2(int64_t v) { return v < 0 ? fmt::format("-{:02}", -v) : fmt::format("{:02}", v); }

}  // namespace

void CountTimeUI::StartCountTime(float time, CallBack<> callBack) {
  SetTime(time);
  countTime = time;
  curTime = engine::Time::unscaledTime();
  endCallBack = std::move(callBack);
}

void CountTimeUI::SetTime(float time, const std::string& tip, CallBack<> callBack) {
  frontTip = tip;
  StartCountTime(time, std::move(callBack));
}

void CountTimeUI::SetTimeAndPause(float time) {
  SetTime(time);
  showingTime = time;
  countTime = 0;
}

void CountTimeUI::SetTime(float time) {
  dayStr = TextById(kDayWord);
  hStr = TextById(kHourWord);
  mStr = TextById(kMinuteWord);
  sStr = TextById(kSecondWord);
  if (isCustomShow)
    CustomShow(time);
  else if (isShowSingleTime)
    SingleTimeShow(time);
  else if (isShowExactTime)
    ShowExactTime(time);
  else
    SimgleShow(time);
  if (time <= 0 && endCallBack) endCallBack();
}

void CountTimeUI::CustomShow(float time) {
  Parts p = Split(time);
  day = level_walk::ToInt(p.D);
  // Never "00" minutes: under a minute left in the hour reads 01.
  int64_t minutes = p.q > 59 ? p.M : 1;
  Show(D2(p.D) + dayStr + D2(p.H) + hStr + D2(minutes) + mStr);
}

void CountTimeUI::SingleTimeShow(float time) {
  Parts p = Split(time);
  day = level_walk::ToInt(p.D);
  if (p.t > 86399)
    Show(fmt::format("{}{}", p.D, dayStr));
  else if (p.r > 3599)
    Show(fmt::format("{}{}", p.H, hStr));
  else if (p.q > 59)
    Show(fmt::format("{}{}", p.M, mStr));
  else
    Show(fmt::format("{}{}", p.S, sStr));
}

void CountTimeUI::ShowExactTime(float time) {
  Parts p = Split(time);
  day = level_walk::ToInt(p.D);
  if (p.t > 86399)
    Show(fmt::format("{}{}{}{}", p.D, dayStr, p.H, hStr));
  else if (p.r > 3599)
    Show(fmt::format("{}{}{}{}", p.H, hStr, p.M, mStr));
  else if (p.q >= 60)
    Show(fmt::format("{}{}{}{}", p.M, mStr, p.S, sStr));
  else
    Show(fmt::format("{}{}", p.S, sStr));
}

void CountTimeUI::SimgleShow(float time) {
  Parts p = Split(time);
  day = level_walk::ToInt(p.D);
  if (p.t > 86399)
    Show(fmt::format("{}{}", p.D, TextById(kDayWord)));
  else if (p.t > 3599)
    Show(D2(p.t / 3600) + ":" + D2(p.M) + ":" + D2(p.S));
  else
    Show(D2(p.M) + ":" + D2(p.S));
}

void CountTimeUI::OnFixedStep() {
  if (countTime <= 0) return;
  float now = engine::Time::unscaledTime();
  if (now - curTime <= kTickGap || isPause) return;
  // One second per tick, however long the gap: a stalled app loses one second, not the stall.
  curTime = now;
  countTime -= 1;
  SetTime(countTime);
}

void CountTimeUI::Show(const std::string& text) {
  if (engine::Text* label = countTimeText.get()) label->text(frontTip + text);
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::CountTimeUI, engine::Component) {
  using varel::game::ui::CountTimeUI;
  t.Field("countTimeText", &CountTimeUI::countTimeText);
  t.Field("isCustomShow", &CountTimeUI::isCustomShow);
  t.Field("isShowSingleTime", &CountTimeUI::isShowSingleTime);
  t.Field("isShowExactTime", &CountTimeUI::isShowExactTime);
  t.Field("frontTip", &CountTimeUI::frontTip);
}
