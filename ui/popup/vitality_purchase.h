#pragma once
// What the popups ask of the resource purchase service, which sits above them and fills the answers in the
// client's wiring step. Empty (a test without the shop): no price, no purchase left, and requests go nowhere.
#include "engine/base/join.h"

namespace varel::game {

struct VitalityPurchase {
  // Diamonds for one vitality purchase; purchases left.
  engine::RequiredJoin<int()> price{"VitalityPurchase::price"};
  engine::RequiredJoin<int()> canBuyTimes{"VitalityPurchase::canBuyTimes"};
  // Asks for the vitality purchase confirmation.
  engine::RequiredJoin<void()> buyVitality{"VitalityPurchase::buyVitality"};
  // Uses that many small or big vitality items (nothing below 1).
  engine::RequiredJoin<void(int count)> useSmall{"VitalityPurchase::useSmall"};
  engine::RequiredJoin<void(int count)> useBig{"VitalityPurchase::useBig"};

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
