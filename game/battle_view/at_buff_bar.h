#pragma once
// The action-time buff slots: which buff of the wave's set the current action picks up. The slot icons
// and their flight come with the battle screen's presentation; headless, only the slot count moves and
// each slot's buff is drawn when the slot comes up (its row's chance, then the weighted pick of its list,
// from a seeded random so that a battle replays the same).
#include <memory>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "config/tables/skill_tables.h"
#include "engine/base/text.h"
#include "engine/base/random.h"
#include "engine/object/game_object.h"

namespace varel::game {

class WaitRole;

class ATBuffBar : public engine::Component {
 public:
  static constexpr int32_t kSeed = 1;

  // The set of rows of that `Type` (0: none); the slot count starts again.
  void InitATBuffs(int atBuffsType) {
    type_ = atBuffsType;
    slot_ = 0;
    buff_.reset();
    random_ = engine::Random(kSeed);
  }
  // One slot on; the first call after InitATBuffs shows slot 1.
  void UpadateATBar() {
    ++slot_;
    buff_ = Draw(GetCurRoundBuff());
  }
  std::shared_ptr<BattleBuffModel> GetCurRoundBuff() const {
    auto db = BattleBuffDB::gi();
    return db && type_ > 0 && slot_ > 0 ? db->GetModelByTypeAndRound(type_, slot_) : nullptr;
  }
  // The buff the current slot gives; null when it gives none.
  std::shared_ptr<BuffModel> GetCurRoundBuffModel() const { return buff_; }
  void DoGetATAnim(const WaitRole& /*action*/) {}

  int type() const { return type_; }
  int slot() const { return slot_; }

 private:
  std::shared_ptr<BuffModel> Draw(const std::shared_ptr<BattleBuffModel>& row) {
    auto buffs = BuffDB::gi();
    if (!row || !buffs || random_.Range(0, 10000) >= row->Prob) return nullptr;
    int best = 0;
    int64_t bestScore = -1, total = 0;
    struct Entry { int id; int weight; };
    std::vector<Entry> entries;
    for (const std::string& group : engine::Split(row->BuffList, '|')) {
      auto parts = engine::Split(group, '_');
      int id = 0, weight = 0;
      if (parts.size() < 2 || !TryParseInt(parts[0], id) || !TryParseInt(parts[1], weight)) continue;
      entries.push_back({id, weight});
      total += int64_t{weight} + 1;
    }
    for (const auto& e : entries) {
      const int64_t score = e.weight + random_.Range(0, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
      if (score > bestScore) {
        bestScore = score;
        best = e.id;
      }
    }
    return best ? buffs->GetDataById(best) : nullptr;
  }
  static bool TryParseInt(const std::string& text, int& out) {
    try {
      size_t used = 0;
      out = std::stoi(text, &used);
      return used == text.size();
    } catch (...) {
      return false;
    }
  }

  int type_ = 0;
  int slot_ = 0;
  std::shared_ptr<BuffModel> buff_;
  engine::Random random_{kSeed};
};

}  // namespace varel::game
