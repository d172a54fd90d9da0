/*
 * Registers RewardGroupModel for reflection; RewardId stays one "|"-joined string, not a list.
 */
#include "config/reward_group_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::RewardGroupModel, void) {
  using varel::game::RewardGroupModel;
  t.Field("Id", &RewardGroupModel::Id);
  t.Field("RewardId", &RewardGroupModel::RewardId);
}
