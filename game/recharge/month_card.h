#pragma once
// The shopping mall's month-card panel: first-buy and daily diamonds, the regional price, the extras and
// the running card's end date; its button buys the card.
#include <cstdint>
#include <functional>

#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

namespace varel::game {

class MonthCard : public engine::Component {
  ENGINE_REFLECT(MonthCard)

 public:
  static constexpr int kMonthCardRecharge = 1001;
  engine::GameObject* monthCardRoot = nullptr;

  void Refresh();
  void SetMonthCardDate();
  void BuyMonthCard();
  void AddListen() {}
  void RemoveListen() {}
  // The end date as shown: year, text "2242", month, "2243", day, "2244", hour, "2371".
  static std::string DateText(int64_t seconds);
};

}  // namespace varel::game
