/*
 * Turns short JSON rows into live buffs on a ready battlefield and steps their lives action by
 * action. Row and Model make the configuration, Give sends it through the buff manager, and
 * EndAction closes an action and advances the count. The manager reads that count through the
 * publicRound join, which is answered from the fixture's own member. Give and EndAction both rely
 * on the queued action that SetUp gives each unit.
 */
#pragma once
// The 5 v 5 battle with the skill system installed, every unit with one queued action, a public action
// count the test moves on, and helpers to give buffs from hand-written rows.
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "engine/loop/loop.h"
#include "game/battle/wait_role.h"
#include "game/skills/buffs/buff.h"
#include "game/skills/buffs/skill_buff_manager.h"
#include "game/skills/nodes/skill_init_node.h"
#include "game/skills/skills_joins.h"
#include "game/skills/tests/battle_fixture.h"
#include "tools/replace_join.h"

namespace varel::testing {}

namespace varel::game::testing {
// Code in varel::game that names `testing::X` of varel::testing still finds it once this namespace exists.
using namespace varel::testing;

// Keys in extra replace the defaults. With the defaults a buff lives through its birth action and
// two more, and copies stack without limit, as RepeatNum is absent.
inline nlohmann::json Row(int id, int type, nlohmann::json extra = nlohmann::json::object()) {
  nlohmann::json row = {{"Id", id}, {"Type", type}, {"LastType", 2}, {"LastNum", 2}, {"RepeatType", 1}};
  for (auto& [k, v] : extra.items()) row[k] = v;
  return row;
}

// Reads just the keys named here. A missing key becomes 0 or empty text, and a value of the wrong
// JSON type throws.
inline std::shared_ptr<BuffModel> Model(const nlohmann::json& row) {
  auto m = std::make_shared<BuffModel>();
  auto num = [&](const char* key) { return row.contains(key) ? row[key].get<int>() : 0; };
  auto text = [&](const char* key) { return row.contains(key) ? row[key].get<std::string>() : std::string(); };
  m->Id = num("Id"), m->Type = num("Type"), m->ChildType = num("ChildType"), m->CountMoment = num("CountMoment");
  m->LastType = num("LastType"), m->LastNum = num("LastNum"), m->MaxLastNum = num("MaxLastNum");
  m->RepeatType = num("RepeatType"), m->RepeatNum = num("RepeatNum");
  m->Level = num("Level"), m->IsBeneficial = num("IsBeneficial"), m->Title = num("Title");
  m->DispelSort = num("DispelSort"), m->ExtraEff1 = text("ExtraEff1");
  m->Attribute = text("Attribute"), m->NextBuff = text("NextBuff"), m->Parm1 = text("Parm1"), m->Parm2 = text("Parm2");
  m->Parm3 = text("Parm3"), m->Parm4 = text("Parm4"), m->Parm5 = text("Parm5"), m->Effect = text("Effect");
  return m;
}

class BuffFixture : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    WireSkillsJoins();
    // Comes after the wiring, so that the test's count answers in place of the battle's.
    round.emplace(SkillsJoins::Get().publicRound, [this] { return publicRound; });
    for (Role* r : friends) Queue(r);
    for (Role* r : enemies) Queue(r);
    BuffDB::Create();
    nlohmann::json rows = nlohmann::json::array();
    // Follow-up entries find their buff in this table by id; row 900 adds 7 attack.
    rows.push_back(Row(900, 3, {{"Attribute", "2_7"}}));
    rows.push_back(Row(950, 3, {{"Title", 77}}));
    BuffDB::gi()->Init(nlohmann::json{{"Buff", rows}}.dump());
    ConstantDB::Create();
    ConstantDB::gi()->Init(nlohmann::json{{"Constant",
                                           {{{"Id", "DrConstant"}, {"Value", 1000}},
                                            {{"Id", "DrIncrement"}, {"Value", 10}},
                                            {{"Id", "NormalAttackRatio"}, {"ValueFloat", 1.0}},
                                            {{"Id", "SkillRatio"}, {"ValueFloat", 1.0}},
                                            {{"Id", "ControlST"}, {"Value", 700}},
                                            {{"Id", "HealRatio"}, {"Value", 1}, {"ValueFloat", 1.0}}}}}
                               .dump());
  }
  void TearDown() override {
    // The replacement's lambda holds this fixture, so it is taken out before the base is torn
    // down.
    round.reset();
    BattleFixture::TearDown();
  }
  // A join the test answers itself from its SetUp to its TearDown.
  template <class J>
  using Replaced = std::optional<varel::testing::ReplaceJoin<J>>;

  static void Queue(Role* r) {
    auto w = std::make_shared<WaitRole>();
    w->role(r);
    r->waitRoles.push_back(w);
  }

  // Compares the live buffs before and after, so null means that their number did not grow. That
  // covers a refused gift, but also one that replaced an older buff (one before, one after); look
  // at Buffs in that case.
  Buff* Give(Role* from, Role* to, nlohmann::json row) {
    auto model = Model(row);
    const size_t before = Buffs(to).size();
    auto task = manager().SetBuff(from->GetWaitRole(), to->GetWaitRole(), model, nullptr, true, {});
    EXPECT_TRUE(task.IsCompleted());
    auto after = Buffs(to);
    return after.size() > before ? after.back() : nullptr;
  }
  static std::vector<Buff*> Buffs(Role* r) {
    std::vector<Buff*> live;
    for (Buff* b : r->gameObject()->GetComponents<Buff>())
      if (!b->isDestroy) live.push_back(b);
    return live;
  }
  SkillBuffManager& manager() { return *SkillBuffManager::Get(); }

  // Ends one action of `actor` with `cast` and moves the public count on.
  void EndAction(Role* actor, std::shared_ptr<Skill> cast = nullptr) {
    // The life update runs before the count moves: a buff given at count 1 meets its birth action
    // at 1 and the next action at 2. The frame in between lets pending destruction finish.
    manager().BuffLifeUpdate(actor->GetWaitRole(), std::move(cast));
    engine::loop::RunFrame(0.02f);
    ++publicRound;
  }

  int publicRound = 1;
  Replaced<decltype(SkillsJoins::publicRound)> round;
};

}  // namespace varel::game::testing
