/*
 * Holds the shared set of tower joins that Get returns.
 */
#include "game/battle/battle_towers.h"

namespace varel::game {
namespace {
BattleTowers g_battleTowers;
}  // namespace

BattleTowers& BattleTowers::Get() { return g_battleTowers; }

}  // namespace varel::game
