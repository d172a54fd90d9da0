/*
 * Turns an expiry moment into a label text: SetCountDown stores the moment and fetches the day
 * word, and OnFrame passes the seconds left to Format.
 */
#include "ui/widgets/count_down_text.h"

#include <fmt/format.h>

#include "config/text_db.h"
#include "config/texts.h"
#include "engine/reflect/register.h"
#include "engine/ui/text.h"

namespace varel::game {
void CountDownText::SetCountDown(int Expire) {
  DAY = TextById(278);
  PREFIX = TextById(279);
  _expireTimeStamp = Expire;
}

std::string CountDownText::Format(int64_t left) const {
  // Exactly 86400 still takes the clock form, 24:00:00; 200000 gives 2 and the day word.
  if (left > 86400) return fmt::format("{}{}", left / 86400, DAY);
  if (left < 1) return "00:00:00";
  return fmt::format("{:02}:{:02}:{:02}", left / 3600, left % 3600 / 60, left % 60);
}

void CountDownText::OnFrame() {
  const DateTime now = DateTime::Now();
  if (now == lastTime) return;
  // Subtracting in 64 bits keeps an expiry far from now from overflowing int.
  const int64_t left = static_cast<int64_t>(_expireTimeStamp) - static_cast<int64_t>(Utils::ConvertDateTimeInt(now));
  if (engine::Text* label = CountDownTimeText.get()) label->text(Format(left));
  lastTime = now;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::CountDownText, engine::Component) {
  t.Field("CountDownTimeText", &varel::game::CountDownText::CountDownTimeText);
}
