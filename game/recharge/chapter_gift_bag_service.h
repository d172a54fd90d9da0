#pragma once
// Chapter gift bags: the packages tied to story chapters, counting down on the running clock, and their
// purchase in game currency (real-money ones go through the recharge hub).
#include <map>

#include "core/callback.h"
#include "core/singleton.h"
#include "proto/logic_fwd.h"

class l2c_chapter_package_init;

namespace varel::game {

class ChapterGiftBagService : public BaseService<ChapterGiftBagService> {
 public:
  static constexpr int kExpiredTip = 2246, kBuyFailedTip = 2251;

  // Chapter packages on offer by package id: the end on the running clock (unscaled seconds).
  std::map<int, double> chapterPackages;

  // Empties the gift-bag list and asks for the chapter packages.
  void InitializeData();
  bool Holds(int packageId) const { return chapterPackages.count(packageId) != 0; }
  int SecondsLeft(int packageId) const;
  void Open(int packageId, int remainSeconds);
  void Expire(int packageId);

  // Buys a chapter package; `onFail` after a refusal, an error or a run-out countdown.
  void Buy(int packageId, CallBack<> onSuccess = {}, CallBack<> onFail = {});

  void OnChapterInit(const l2c_chapter_package_init& msg);
};

}  // namespace varel::game
