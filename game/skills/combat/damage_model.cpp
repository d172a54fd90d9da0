/*
 * Sums, spreads and merges the amounts of a hit. A DamageModel shares out a change among its
 * segments, and each SegmentDamage shares its part among its pairs. The segment list sits behind a
 * shared pointer that must never be null; edits in place show in every model holding the same
 * list, while a pairwise merge puts a new list in its place.
 */
#include "game/skills/combat/damage_model.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/saturate.h"

namespace varel::game::combat {

int32_t SegmentDamage::TotalDamage() const {
  int64_t sum = 0;
  for (const Pair& pair : Damages) sum += pair.second;
  return engine::saturate::ToInt(sum);
}

void SegmentDamage::ChangeTotalDamage(int32_t changeValue) {
  if (Damages.empty()) return;
  // Rounding up can exceed the request: 10 over three pairs adds 4 to each, 12 in all, while -10
  // takes 3 from each, 9 in all.
  const int32_t share =
      engine::mathf::CeilToInt(static_cast<float>(changeValue) / static_cast<float>(Damages.size()));
  for (Pair& pair : Damages) pair.second = engine::saturate::ToInt(std::max<int64_t>(0, int64_t(pair.second) + share));
}

void SegmentDamage::AddTotalDamage(int32_t element, int32_t changeValue) { Damages.emplace_back(element, changeValue); }

int32_t DamageModel::TotalDamage() const {
  int64_t sum = 0;
  for (const SegmentDamage& segment : *damages)
    for (const auto& pair : segment.Damages) sum += pair.second;
  return engine::saturate::ToInt(sum);
}

int32_t DamageModel::TotalAbsorbed() const {
  int64_t sum = 0;
  for (int32_t amount : absorbedDamages) sum += amount;
  return engine::saturate::ToInt(sum);
}

void DamageModel::ChangeTotalDamage(int32_t changeValue) {
  if (damages->empty()) return;
  // Rounding happens at both levels: 10 over three segments is 4 each, and over two pairs in each
  // segment 2 per pair, 12 in all.
  const int32_t share =
      engine::mathf::CeilToInt(static_cast<float>(changeValue) / static_cast<float>(damages->size()));
  for (SegmentDamage& segment : *damages) segment.ChangeTotalDamage(share);
}

void DamageModel::AddTotalDamage(int32_t element, int32_t changeValue) {
  if (damages->empty()) return;
  const int32_t share =
      engine::mathf::CeilToInt(static_cast<float>(changeValue) / static_cast<float>(damages->size()));
  for (SegmentDamage& segment : *damages) segment.AddTotalDamage(element, share);
}

void DamageModel::CombineDamage(const DamageModel& other, bool add2Segment) {
  if (damages->empty()) {
    damages = other.damages;
    return;
  }
  if (add2Segment) {
    // A copy first: the other's list may be this very list.
    const SegmentList appended = *other.damages;
    damages->insert(damages->end(), appended.begin(), appended.end());
    // Copied for the same reason as the segments: inserting a vector's own range into itself is
    // not allowed.
    const std::vector<int32_t> absorbed = other.absorbedDamages;
    absorbedDamages.insert(absorbedDamages.end(), absorbed.begin(), absorbed.end());
    return;
  }
  if (damages->size() != other.damages->size()) {
    engine::console::Error("伤害合并失败，两个伤害伤害<段数>不同");
    return;
  }
  // Built aside, so a mismatch found halfway changes nothing, and other holders of the old list
  // don't see the merge.
  auto merged = std::make_shared<SegmentList>();
  bool failed = false;
  for (size_t i = 0; i < damages->size(); ++i) {
    const SegmentDamage& mine = (*damages)[i];
    const SegmentDamage& theirs = (*other.damages)[i];
    SegmentDamage segment;
    for (size_t j = 0; j < mine.Damages.size(); ++j) {
      if (j >= theirs.Damages.size() || theirs.Damages[j].first != mine.Damages[j].first) {
        engine::console::Error("伤害合并失败，两个伤害<组成>成分不同");
        failed = true;
        break;
      }
      segment.Damages.emplace_back(mine.Damages[j].first,
                                   engine::saturate::ToInt(int64_t(mine.Damages[j].second) + theirs.Damages[j].second));
    }
    merged->push_back(std::move(segment));
  }
  if (!failed) damages = std::move(merged);
}

}  // namespace varel::game::combat
