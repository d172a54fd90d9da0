/*
 * Works out fish sizes, lengths and catches from the fishing tables. A fish's Size cell is parsed
 * into length bands, which serve both ways: from a length to its size, and from a size to a random
 * length. The catch is drawn from a fishing space's weights, changed by bait and accessory.
 * Nothing is kept between calls, and 0 stands for no result throughout.
 */
#include "game/fishing/fish.h"

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "config/tables/fishing_tables.h"
#include "core/utils/cells.h"
#include "core/utils/hash_random.h"
#include "engine/base/math.h"
#include "engine/base/text.h"

namespace varel::game {

namespace {

// One "size_min_max" group with both ends included: "2_10_19" gives size 2 to lengths 10 to 19.
struct Band {
  int size = 0, min = 0, max = 0;
};

// Groups of other than three items are skipped; an unreadable item counts as 0.
std::vector<Band> Bands(const std::string& cell) {
  std::vector<Band> bands;
  if (cell.empty()) return bands;
  for (const std::string& group : engine::Split(cell, '|')) {
    auto items = engine::Split(group, '_');
    if (items.size() != 3) continue;
    auto read = [](const std::string& item) { return Utils::TryParseInt(item).value_or(0); };
    bands.push_back({read(items[0]), read(items[1]), read(items[2])});
  }
  return bands;
}

}  // namespace

// Bands are tried in order and the last match wins: with "1_0_10|2_10_20" a length of 10 is size
// 2. An unknown fish or a length outside the bands gives 0.
int Fish::GetSizeBaseOnLength(int fishid, int length) {
  auto fishes = FishDB::gi();
  auto row = fishes ? fishes->GetDataById(fishid) : nullptr;
  if (!row) return 0;
  int size = 0;
  for (const Band& band : Bands(row->Size))
    if (band.min <= length && length <= band.max) size = band.size;
  return size;
}

std::string Fish::SizeName(int size) {
  switch (size) {
    case 1: return "S";
    case 2: return "M";
    case 3: return "L";
    case 4: return "XL";
    default: return "0";
  }
}

int randomALength(int Size, const FishModel& fishModel) {
  int length = 0;
  for (const Band& band : Bands(fishModel.Size)) {
    // uniform_int_distribution requires min not to exceed max, so reversed bands are passed over.
    // If several bands share the size, the last one's draw is returned.
    if (band.size != Size || band.min > band.max) continue;
    std::mt19937 gen(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    length = std::uniform_int_distribution<int>(band.min, band.max)(gen);
  }
  return length;
}

int RandomAFish(int fishingSpace, int bait, int accessory) {
  auto spaces = FishingSpaceDB::gi();
  auto space = spaces ? spaces->GetDataById(fishingSpace) : nullptr;
  if (!space) return 0;
  const auto weights = Utils::ParseEncodedIntIntDic(space->FishWeight);
  auto baits = FishingBaitDB::gi();
  auto baitRow = baits ? baits->GetDataById(bait) : nullptr;
  const auto baitMultipliers =
      baitRow ? Utils::ParseEncodedIntIntDic(baitRow->Config) : engine::OrderedMap<int32_t, int32_t>{};
  auto accessories = FishAccessoryDB::gi();
  auto accessoryRow = accessories ? accessories->GetDataById(accessory) : nullptr;
  // Only an accessory of Type 2 changes the draw; its Parm1 maps a fish quality to a factor.
  const auto qualityMultipliers = accessoryRow && accessoryRow->Type == 2
                                      ? Utils::ParseEncodedIntFloatDic(accessoryRow->Parm1)
                                      : engine::OrderedMap<int32_t, float>{};
  auto fishes = FishDB::gi();

  std::vector<std::pair<int, int64_t>> adjusted;
  int64_t total = 0;
  for (const auto& [fishId, weight] : weights) {
    auto fishRow = fishes ? fishes->GetDataById(fishId) : nullptr;
    const int quality = fishRow ? fishRow->Quality : 0;
    const int32_t* b = baitMultipliers.Find(fishId);
    const float* m = qualityMultipliers.Find(quality);
    int64_t w = weight;
    // With weight 10, bait 3 and factor 1.5 the result is 45. Fractions are cut off, and the
    // products are formed in double or 64 bits so that large weights don't overflow an int.
    if (b && m) w = engine::mathf::TruncToLong(static_cast<double>(weight) * *b * *m);
    else if (b) w = int64_t{weight} * *b;
    else if (m) w = engine::mathf::TruncToLong(*m * weight);
    adjusted.emplace_back(fishId, w);
    // The extra 1 per fish keeps the range non-empty when the weights are zero: two such fish give
    // a total of 2.
    total += w + 1;
  }
  if (adjusted.empty() || total <= 0) return 0;
  std::mt19937 gen(static_cast<unsigned>(Utils::GetRandomSeed()));
  std::uniform_int_distribution<int64_t> draw(0, total - 1);
  int best = 0;
  int64_t bestScore = 0;
  bool first = true;
  for (const auto& [fishId, w] : adjusted) {
    // Each fish gets its own draw and the highest score wins, so chances are not proportional to
    // weight. Weights 10 and 30 give a total of 42 and draws of 0 to 41; the lighter fish wins
    // when its draw is more than 20 higher.
    const int64_t score = w + draw(gen) + 1;
    if (first || score > bestScore) best = fishId, bestScore = score, first = false;  // ties: the first
  }
  return best;
}

}  // namespace varel::game
