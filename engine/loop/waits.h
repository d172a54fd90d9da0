#pragma once
// The main loop's one wait queue, shared by routines and tasks (internal to engine/loop).
#include <coroutine>
#include <cstdint>
#include <vector>

namespace engine {

class AsyncOperation;

namespace detail {

enum class WaitKind : uint8_t { None, NextFrame, Frames, Scaled, Unscaled, EndOfFrame, Check };

struct Wait {
  double key = 0;        // due frame or time (heaps)
  int64_t minFrame = 0;  // never resumed before this frame
  uint64_t order = 0;    // a routine's start serial, a task wait's registration number
  uint32_t slot = 0;     // a routine's slot and the suspension it waits in
  uint32_t token = 0;
  std::coroutine_handle<> task;         // a task's frame; null for a routine
  const AsyncOperation* op = nullptr;   // what a task waits for, when it waits for an operation
};

// Adds a wait; `kind` picks its list.
void AddWait(WaitKind kind, const Wait& w);
// The next registration number for a task wait.
uint64_t NextTaskWaitOrder();
// A routine that ended while waiting in a timed list leaves an entry behind.
void NoteStaleWait();

// Defined by the routine runner.
bool RoutineWaitValid(const Wait& w);
// Resumes the routine's wait in the pass now running (its condition first, where it has one).
void ResumeRoutineWait(const Wait& w);
void SweepRoutines();
void StopEveryRoutine();

// Defined by the tasks.
void ResumeHandedOver();  // completions of completion sources, in the order they came
bool HasHandedOver();
uint32_t TaskEpoch();

// The engine's own work of the phases (engine/loop/loop.cpp calls them).
void RunRoutinesPhase();
void RunEndOfFramePhase();
// Ends every routine and task and empties the queue.
void ResetWaits();

}  // namespace detail
}  // namespace engine
