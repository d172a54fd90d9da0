#pragma once
// What a reset puts back to a run's start in the characters: the skill level tables.
// AddCharactersResetHandlers registers them; AddAppResetHandlers calls it in the wiring, and the environments
// of the test executables that link the characters before their tests, each through AddResetHandlersOnce
// (core/core_resets.h), so it runs once.
namespace varel::game {

void AddCharactersResetHandlers();

namespace resets {
// Each registers one file's handler; only AddCharactersResetHandlers calls them.
void SkillLevelTables();
}  // namespace resets

}  // namespace varel::game
