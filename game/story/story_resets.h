#pragma once
// What a reset puts back to a run's start in the story: the story index, the node names and the actor table.
// AddStoryResetHandlers registers them; AddAppResetHandlers calls it in the wiring, and the environments of
// the test executables that link the story before their tests, each through AddResetHandlersOnce
// (core/core_resets.h), so it runs once.
namespace varel::game {

void AddStoryResetHandlers();

namespace resets {
// Each registers one file's handler; only AddStoryResetHandlers calls them.
void StoryIndex();
void StoryNodeNames();
void StoryActorTable();
}  // namespace resets

}  // namespace varel::game
