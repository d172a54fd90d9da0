#pragma once
// What a reset puts back to a run's start in the characters: the skill level tables.
// AddCharactersResetHandlers registers them, once (calling again changes nothing); AddAppResetHandlers calls
// it in the wiring, and the environments of the test executables that link the characters call it before
// their tests.
namespace varel::game {

void AddCharactersResetHandlers();

namespace resets {
// Each registers one file's handler; only AddCharactersResetHandlers calls them.
void SkillLevelTables();
}  // namespace resets

}  // namespace varel::game
