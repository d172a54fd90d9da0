#pragma once
// What the popups ask of the resource purchase service, which sits above them and installs the answers at
// start. Unset: no price, no purchase left, and requests go nowhere.
#include <functional>

namespace varel::game {

struct VitalityPurchase {
  // Diamonds for one vitality purchase; purchases left.
  std::function<int()> price;
  std::function<int()> canBuyTimes;
  // Asks for the vitality purchase confirmation.
  std::function<void()> buyVitality;
  // Uses that many small or big vitality items (nothing below 1).
  std::function<void(int count)> useSmall;
  std::function<void(int count)> useBig;

  static VitalityPurchase& Get();
  static int Price() { return Get().price ? Get().price() : 0; }
  static int CanBuyTimes() { return Get().canBuyTimes ? Get().canBuyTimes() : 0; }
  static void BuyVitality() {
    if (Get().buyVitality) Get().buyVitality();
  }
  static void UseSmall(int count) {
    if (Get().useSmall) Get().useSmall(count);
  }
  static void UseBig(int count) {
    if (Get().useBig) Get().useBig(count);
  }
};

}  // namespace varel::game
