/*
 * Works out what a hit does to a target. IsHit is a check of its own whose outcome reaches
 * BuildModel as isMiss; BuildModel then has GetDamage split the coefficient text into segments,
 * calls Damage for each pair through it, and finally makes the critical check and scales the
 * amounts. Both checks draw random numbers, so calling them in another order, or once more,
 * changes later results.
 */
#include "game/skills/combat/skill_damage.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/logger.h"
#include "core/utils/cells.h"
#include "core/utils/hash_random.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "game/battle/role.h"
#include "game/skills/combat/targeting.h"

namespace varel::game {

namespace {

int ConstantValue(const char* key) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(key) : nullptr;
  // A missing table or row counts as 0, so a fight goes on without the constant.
  return row ? row->Value : 0;
}

float ConstantFloat(const char* key) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(key) : nullptr;
  // With a missing ratio this 0 makes the damage 0 as well.
  return row ? row->ValueFloat : 0.0f;
}

std::string Num(float value) { return engine::FormatNumber(value); }

}  // namespace

bool SkillDamage::IsHit(const Role& sender, const Role& target) {
  // The attributes are fractions here: 0.95 hit against 0.15 dodge gives a chance of 80 percent.
  const float p = (sender.GetPercentAtt(UnitAtt::HitProbability, false) -
                   target.GetPercentAtt(UnitAtt::DodgeProbability, false)) *
                  100.0f;
  return Utils::CheckProbability(p);
}

int32_t SkillDamage::Damage(const Role& sender, const Role& target, int skillType, int element, float coefficient) {
  // Dumping the attributes and counting buffs is work for the log alone, so it is skipped when
  // logging is off.
  if (Logger::Enable) {
    nlohmann::json atts = target.attributes;
    Logger::LogWarning("===Damage=== ID:" + std::to_string(target.Id) + " ATT:" + atts.dump() +
                       " BUFFS:" + std::to_string(SkillTargeting::BuffCount(target)));
  }
  const int c = ConstantValue("DrConstant");
  const int i = ConstantValue("DrIncrement");
  // Any skill type other than NORMAL takes the skill ratio.
  const float ratio = skillType == SkillType::NORMAL ? ConstantFloat("NormalAttackRatio") : ConstantFloat("SkillRatio");
  const bool physical = element == 0;
  const int def = target.GetAtt(physical ? UnitAtt::PhysicalDef : UnitAtt::MagicDef, false);
  // Worked out in 64 bits so that the increment times the level can't overflow. With defence 200,
  // constant 100, increment 10 and a level 10 sender it is 400, and the reduction is 0.5.
  const int64_t denominator = int64_t(def) + c + int64_t(i) * sender.Level;
  // A zero denominator would make the reduction infinite; it counts as no reduction.
  const float dr = denominator == 0 ? 0.0f : static_cast<float>(def) / static_cast<float>(denominator);
  if (Logger::Enable && std::fabs(dr) < 1e-6f) Logger::LogError("avoidDamage 0!!");
  if (Logger::Enable)
    Logger::Log("AvoidDamage: " + Num(dr) + " targetPhysicalDef:" + std::to_string(def) + " drConstant:" +
                std::to_string(c) + " senderLevel:" + std::to_string(sender.Level) + " drIncrement:" + std::to_string(i));

  const int attack = sender.GetAtt(UnitAtt::Attack, false);
  // Each factor is multiplied in by its own statement. Regrouping them can change the last bits,
  // and the rounding up at the end turns that into a whole point: 750.0001 becomes 751. With ratio
  // 1, coefficient 1.5, attack 1000 and a reduction of 0.5, x is 750 before the remaining factors.
  float x = ratio * coefficient;
  x = x * static_cast<float>(attack);
  x = (1.0f - dr) * x;
  // Held at 0 so that strong avoidance can't turn damage into healing: 0.2 added against 1.5
  // avoided would give -0.3.
  const float a = std::max(0.0f, 1.0f + sender.GetPercentAtt(UnitAtt::AddDamage, false) -
                                     target.GetPercentAtt(UnitAtt::AvoidDamage, false));
  x = x * a;
  const float k = physical ? std::max(0.0f, 1.0f + sender.GetPercentAtt(UnitAtt::PhysicalDamage, false) -
                                                target.GetPercentAtt(UnitAtt::PhysicalAvoid, false))
                           : std::max(0.0f, 1.0f + sender.GetPercentAtt(UnitAtt::MagicDamage, false) -
                                                target.GetPercentAtt(UnitAtt::MagicAvoid, false));
  x = x * k;
  const float u = std::max(0.0f, 1.0f + sender.GetPercentAtt(UnitAtt::UltimateAddDamage, false) -
                                     target.GetPercentAtt(UnitAtt::UltimateAvoidDamage, false));
  x = x * u;
  float endure = 0, add = 0;
  // Elemental hits get two more factors: 0.3 endurance and 0.2 added damage give 0.7 times 1.2, or
  // 0.84.
  if (!physical) {
    endure = std::max(0.0f, 1.0f - target.GetEndure(element));
    x = x * endure;
    add = 1.0f + sender.GetAddDamage(element);
    x = x * add;
  }
  // Rounded up, so any damage above 0 is at least 1.
  const int32_t result = engine::mathf::CeilToInt(x);
  if (Logger::Enable) {
    std::string line = "FloatDamage: " + Num(x) + " Damage: " + std::to_string(result) + " SenderId:" +
                       std::to_string(sender.Id) + " TargetId:" + std::to_string(target.Id) + " avoidDamage:" +
                       Num(dr) + " ratio:" + Num(ratio) + " coefficient:" + Num(coefficient) +
                       " senderAttack:" + std::to_string(attack) + " ";
    if (!physical) line += "A:" + Num(a) + " M:" + Num(k) + " " + "1-En:" + Num(endure) + " U:" + Num(u) + " " +
                           "1+Add:" + Num(add);
    else line += "A:" + Num(a) + " P:" + Num(k) + " U:" + Num(u);
    Logger::Log(line);
  }
  return result;
}

combat::SegmentList SkillDamage::GetDamage(const SkillModel& skillModel, const Role& sender, const Role& target,
                                           int skillType) {
  combat::SegmentList segments;
  if (skillModel.Coefficient.empty()) return segments;
  // "0_1.5|3_0.5;0_1" gives two segments: the first has element 0 at 1.5 and element 3 at 0.5, the
  // second element 0 at 1.
  for (const std::string& part : engine::Split(skillModel.Coefficient, ';')) {
    combat::SegmentDamage segment;
    for (const std::string& pairText : engine::Split(part, '|')) {
      if (pairText.empty()) continue;
      std::vector<std::vector<float>> pair;
      // A parse failure leaves pair empty, so the size check below reports it together with the
      // other malformed shapes.
      try {
        pair = Utils::ParseEncodedfloatArrayArray(pairText, '|', '_');
      } catch (const std::exception&) {
      }
      if (pair.size() != 1 || pair[0].size() < 2) {
        engine::console::Error("技能 " + std::to_string(skillModel.Id) + " 伤害系数格式错误: '" + pairText + "'");
        continue;
      }
      const int element = static_cast<int>(std::trunc(pair[0][0]));
      segment.Damages.emplace_back(element, Damage(sender, target, skillType, element, pair[0][1]));
    }
    // Added even when no pair could be read, so the number of segments still follows the text;
    // CombineDamage compares that number.
    segments.push_back(std::move(segment));
  }
  return segments;
}

combat::DamageModel SkillDamage::BuildModel(const SkillModel& skillModel, const Role& sender, const Role& target,
                                            int castSkillType, int targetType, bool isMiss, bool& isCrit) {
  combat::DamageModel model;
  if (isMiss) {
    // A miss carries Hurt as well as Miss, so a reader looking for a real hit must test both. It
    // returns before the critical check and uses no draw for it.
    model.info = Hurt | Miss;
    return model;
  }
  // A cast on oneself or without coefficients carries no flags and no amounts.
  if (targetType == TargetType::MY_SEFT || skillModel.Coefficient.empty()) return model;
  model.info |= Hurt;
  *model.damages = GetDamage(skillModel, sender, target, castSkillType);
  const float p = (sender.GetPercentAtt(UnitAtt::CritProbability, false) -
                   target.GetPercentAtt(UnitAtt::CritResist, false)) *
                  100.0f;
  if (Utils::CheckProbability(p)) {
    model.info |= Crit;
    // Never reset to false here, so the caller must initialise it; one flag can then collect the
    // result over several targets.
    isCrit = true;
    // The multiplier is the plain difference, with no 1 added: 1.5 against 0.2 gives 1.3, and an
    // amount of 101 becomes 132, rounded up for each pair.
    const float m = sender.GetPercentAtt(UnitAtt::CritDamage, false) - target.GetPercentAtt(UnitAtt::CritEndure, false);
    if (Logger::Enable)
      Logger::Log("===critMultiple " + Num(m) + "=== senderRoleCritDamage:" +
                  std::to_string(sender.GetAtt(UnitAtt::CritDamage, false)) +
                  " targetCritEndure" + std::to_string(target.GetAtt(UnitAtt::CritEndure, false)));
    for (combat::SegmentDamage& segment : *model.damages)
      for (auto& pair : segment.Damages)
        pair.second = engine::mathf::CeilToInt(m * static_cast<float>(pair.second));
  }
  return model;
}

}  // namespace varel::game
