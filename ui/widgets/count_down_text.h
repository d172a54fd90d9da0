#pragma once
// Shows the time left until an absolute expiry moment (whole seconds since 1970-01-01) against the
// device's clock, recomputed each frame the clock has moved.
#include <cstdint>
#include <string>

#include "core/utils/time_text.h"
#include "engine/object/game_object.h"

namespace engine {
class Text;
}

namespace varel::game {

class CountDownText : public engine::Component {
 public:
  engine::Ref<engine::Text> CountDownTimeText;
  int _expireTimeStamp = 0;
  std::string DAY;
  std::string PREFIX;
  DateTime lastTime;

  void SetCountDown(int Expire);
  // Over a day: days and the day word; under a second: "00:00:00"; else hours:minutes:seconds.
  std::string Format(int64_t left) const;

 protected:
  void OnFrame() override;
};

}  // namespace varel::game
