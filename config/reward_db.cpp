/*
 * Registers RewardModel for reflection, so the type, count and item id of a reward are found by
 * name.
 */
#include "config/reward_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::RewardModel, void) {
  using varel::game::RewardModel;
  t.Field("Id", &RewardModel::Id);
  t.Field("Type", &RewardModel::Type);
  t.Field("Num", &RewardModel::Num);
  t.Field("ItemId", &RewardModel::ItemId);
}
