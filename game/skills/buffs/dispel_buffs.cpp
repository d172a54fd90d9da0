/*
 * Carries out a buff's one-time effect inside `OnCreate` and then returns `Buff::OnCreate()`, so
 * the effect is done before the base step is called. The dispel destroys some of the holder's
 * buffs and the round change shifts their `round`; both walk a snapshot from `HeldBuffs`. The orb
 * buff only turns text into numbers and passes them to a `SkillsJoins` hook, if one is set.
 * Settings come from the text columns of the buff's row, and an unreadable mode or kind skips the
 * effect but not the base call.
 */
#include "game/skills/buffs/dispel_buffs.h"

#include <algorithm>

#include "config/tables/skill_tables.h"
#include "engine/base/log.h"
#include "engine/base/saturate.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "game/battle/role.h"
#include "game/skills/buffs/buff_battle.h"
#include "game/skills/skills_joins.h"

namespace varel::game {

namespace {

// The holder's buffs that have not ended, in attachment order.
std::vector<Buff*> HeldBuffs(const Buff& buff) {
  std::vector<Buff*> held;
  Role* holder = buff.Bearer();
  if (!holder || !holder->gameObject()) return held;
  // The pointers are copied out first, so callers can destroy buffs while they loop over the
  // result. The `buffModel` test here is what lets them read `b->buffModel` unchecked.
  for (Buff* other : BuffsOn<Buff>(*holder->gameObject()))
    if (other && !other->isDestroy && other->buffModel) held.push_back(other);
  return held;
}

// Every "|" item of `text` as an integer; a bad one is logged and left out.
std::vector<int> Ints(const Buff& buff, const std::string& text) {
  // Order and duplicates are kept: "7|7|9" gives {7, 7, 9}, and the dispel by id relies on the
  // repeats.
  std::vector<int> out;
  for (const std::string& item : engine::Split(text, '|'))
    if (const auto value = BuffParmInt(buff, item)) out.push_back(*value);
  return out;
}

}  // namespace

int Disperse::GetCurRemainRound(const Buff& handle) { return handle.RemainRound(); }

engine::Task<void> Disperse::OnCreate() {
  const auto kind = buffModel ? BuffParmInt(*this, buffModel->Parm1) : std::nullopt;
  const auto mode = buffModel ? BuffParmInt(*this, buffModel->Parm2) : std::nullopt;
  // Dereferences `kind`, so call it only after `kind` has been tested, as both branches do. Kind 2
  // takes buffs of either sort.
  auto matches = [&](const Buff& b) { return *kind == 2 || b.buffModel->IsBeneficial == *kind; };
  if (kind && mode && *mode == 2) {
    std::vector<int> ids = Ints(*this, buffModel->Parm3);
    for (Buff* b : HeldBuffs(*this)) {
      if (!matches(*b)) continue;
      auto listed = std::find(ids.begin(), ids.end(), b->buffModel->Id);
      if (listed == ids.end()) continue;
      // A listed id pays for one buff only. With "7|7" and three buffs of id 7, the two attached
      // first go and the third stays.
      ids.erase(listed);
      b->Destroy();
    }
  } else if (kind && mode && *mode == 1) {
    const std::vector<int> limits = Ints(*this, buffModel->Parm3);
    if (limits.size() < 2) {
      engine::console::Error("Buff " + std::to_string(buffModel->Id) + ": dispel by level needs a level and a count "
                             "in \"" + buffModel->Parm3 + "\"");
    } else {
      std::vector<Buff*> candidates;
      for (Buff* b : HeldBuffs(*this))
        if (matches(*b) && b->buffModel->Level <= limits[0]) candidates.push_back(b);
      // Ties keep attachment order.
      std::stable_sort(candidates.begin(), candidates.end(), [](const Buff* a, const Buff* b) {
        // Higher `DispelSort` goes first, then more rounds left. For (sort, rounds) of (3, 2), (5,
        // 1) and (3, 4) with a count of 2, (5, 1) and (3, 4) are destroyed.
        if (a->buffModel->DispelSort != b->buffModel->DispelSort) return a->buffModel->DispelSort > b->buffModel->DispelSort;
        return GetCurRemainRound(*a) > GetCurRemainRound(*b);
      });
      // A negative count must become 0 before the cast, since as a `size_t` it would turn huge and
      // let through the whole candidate list.
      const size_t count = static_cast<size_t>(std::max(0, limits[1]));
      for (size_t i = 0; i < candidates.size() && i < count; ++i) candidates[i]->Destroy();
    }
  }
  return Buff::OnCreate();
}

engine::Task<void> ChangeBuffRoundBuff::OnCreate() {
  if (!buffModel) return Buff::OnCreate();
  const std::optional<int> kind = BuffParmInt(*this, buffModel->Parm1);
  const std::optional<int> direction = BuffParmInt(*this, buffModel->Parm2);
  const std::optional<int> rounds = BuffParmInt(*this, buffModel->Parm3);
  if (!kind || !direction || !rounds) return Buff::OnCreate();
  // Widened before the minus sign, because negating the lowest `int` would overflow. Direction 1
  // adds rounds, any other value takes them away.
  const int64_t change = *direction == 1 ? int64_t{*rounds} : -int64_t{*rounds};
  for (Buff* b : HeldBuffs(*this))
    if (b != this && b->buffModel->IsBeneficial == *kind)
      b->round = engine::saturate::ToInt(int64_t{b->round} + change);
  return Buff::OnCreate();
}

engine::Task<void> CreateOrb::OnCreate() {
  Role* holder = Bearer();
  const auto mode = buffModel ? BuffParmInt(*this, buffModel->Parm1) : std::nullopt;
  if (holder && mode && *mode == 1) {
    if (auto& dropOrbKinds = SkillsJoins::Get().dropOrbKinds)
      dropOrbKinds(*holder, Ints(*this, buffModel->Parm2));
  } else if (holder && mode && *mode == 2) {
    std::vector<std::vector<int>> orbs;
    for (const std::string& entry : engine::Split(buffModel->Parm2, '|')) {
      std::vector<int> numbers;
      bool readable = true;
      for (const std::string& item : engine::Split(entry, '_')) {
        const auto value = BuffParmInt(*this, item);
        // One bad number drops its whole group, but the loop runs on so that later bad ones are
        // logged too. "1_2|3" gives {{1, 2}, {3}}; "1_x|3" gives {{3}}.
        readable = readable && value;
        if (value) numbers.push_back(*value);
      }
      if (readable) orbs.push_back(std::move(numbers));
    }
    if (auto& dropOrbs = SkillsJoins::Get().dropOrbs) dropOrbs(*holder, orbs);
  }
  return Buff::OnCreate();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::Disperse, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::ChangeBuffRoundBuff, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::CreateOrb, varel::game::Buff) {}
