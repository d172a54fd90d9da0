/*
 * Registers the skill graph records with the engine's reflection layer: the action kinds by name,
 * then the fields of each record under a string key. The records nest, from the list of templates
 * through one template's action data down to single actions. Each key is spelled like its member.
 */
#include "game/skills/nodes/skill_action.h"

#include "engine/reflect/register.h"

// The string is the name the reflection layer knows, so an entry has to be added here for a new
// enumerator. "AcionNode" is spelled the same way in the enum and in the string.
ENGINE_REGISTER_ENUM(varel::game::SkillActionType,
                     {{"InitNode", varel::game::SkillActionType::InitNode},
                      {"SingNode", varel::game::SkillActionType::SingNode},
                      {"PreNode", varel::game::SkillActionType::PreNode},
                      {"AttackNode", varel::game::SkillActionType::AttackNode},
                      {"BeHitNode", varel::game::SkillActionType::BeHitNode},
                      {"CompletedNode", varel::game::SkillActionType::CompletedNode},
                      {"BuffNode", varel::game::SkillActionType::BuffNode},
                      {"EffectNode", varel::game::SkillActionType::EffectNode},
                      {"AcionNode", varel::game::SkillActionType::AcionNode},
                      {"DelayNode", varel::game::SkillActionType::DelayNode},
                      {"ConditionNode", varel::game::SkillActionType::ConditionNode}});

// The `node` member is left out on purpose: it holds the runtime node built for one cast, not
// asset data.
ENGINE_REGISTER(varel::game::SkillAction, void) {
  using R = varel::game::SkillAction;
  t.Field("actionID", &R::actionID);
  t.Field("actionType", &R::actionType);
  t.Field("advanceIDs", &R::advanceIDs);
  t.Field("nextIDs", &R::nextIDs);
  t.Field("fieldName", &R::fieldName);
  t.Field("buffId", &R::buffId);
  t.Field("assetName", &R::assetName);
  t.Field("delayTime", &R::delayTime);
  t.Field("parentBreak", &R::parentBreak);
  t.Field("sameLevelBreak", &R::sameLevelBreak);
}
ENGINE_REGISTER(varel::game::SkillActionData, void) {
  using R = varel::game::SkillActionData;
  t.Field("resPath", &R::resPath);
  t.Field("resName", &R::resName);
  t.Field("skillActions", &R::skillActions);
}
ENGINE_REGISTER(varel::game::SingleSkillNodeData, void) {
  using R = varel::game::SingleSkillNodeData;
  t.Field("skillModelID", &R::skillModelID);
  t.Field("skillActionData", &R::skillActionData);
}
ENGINE_REGISTER(varel::game::SkillNodeDatas, void) {
  using R = varel::game::SkillNodeDatas;
  t.Field("singleSkillNodeDatas", &R::singleSkillNodeDatas);
}
