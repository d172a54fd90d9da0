#pragma once
// What one hit of a cast does to one unit: flags, and the amounts split into segments (the visible
// sub-hits) of (element, amount) pairs. Buffs edit a model before it is applied. Amounts are 32-bit; sums,
// merges and products are worked out in 64 bits and saturate into 32, so no edit wraps a large hit round.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "game/battle/damage_model.h"

namespace varel::game::combat {

enum class ElementType : int32_t { SPE = -1, PHYSICS = 0, LAND = 1, LIGHT = 2, THUNDER = 3, WIND = 4, ICE = 5,
                                   WOOD = 6, FIRE = 7 };
enum class DamageSource : int32_t { Direct = 0, Scatter = 1 };


struct SegmentDamage {
  using Pair = std::pair<int32_t, int32_t>;  // element, amount
  std::vector<Pair> Damages;

  int32_t TotalDamage() const;
  // Spreads `changeValue` over the pairs (rounded up per pair); no amount goes below 0.
  void ChangeTotalDamage(int32_t changeValue);
  void AddTotalDamage(int32_t element, int32_t changeValue);
};

using SegmentList = std::vector<SegmentDamage>;

struct DamageModel {
  DamageSource source = DamageSource::Direct;
  int info = 0;  // DamageInfo flags
  // Shared: a model merged into an empty one hands over this very list.
  std::shared_ptr<SegmentList> damages = std::make_shared<SegmentList>();
  std::vector<int32_t> absorbedDamages;

  bool Has(DamageInfo flag) const { return (info & flag) != 0; }
  int32_t TotalDamage() const;
  int32_t TotalAbsorbed() const;
  // Spreads `changeValue` over the segments (rounded up per segment), then over each segment's pairs.
  void ChangeTotalDamage(int32_t changeValue);
  // Appends (element, share rounded up) to every segment.
  void AddTotalDamage(int32_t element, int32_t changeValue);
  // Adds `other` into this model: appended as segments (`add2Segment`), else pair by pair; a mismatch is
  // logged and leaves this model as it was. Flags and source stay this model's.
  void CombineDamage(const DamageModel& other, bool add2Segment);

  // The record the battle's round log keeps of it.
  varel::game::DamageModel Record() const { return {TotalDamage(), info}; }
};

}  // namespace varel::game::combat
