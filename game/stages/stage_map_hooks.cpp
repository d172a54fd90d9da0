/*
 * Holds the one StageMapHooks object that Get returns by reference.
 */
#include "game/stages/stage_map_hooks.h"

namespace varel::game {
namespace {
StageMapHooks g_stageMapHooks;
}  // namespace

StageMapHooks& StageMapHooks::Get() { return g_stageMapHooks; }

}  // namespace varel::game
