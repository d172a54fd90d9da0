/*
 * Runs routines, which are chains of nested coroutines, each chain held in one reusable slot tied
 * to a component. Start fills a slot and runs the first step; each co_await then marks the slot as
 * waiting and queues a Wait, and Resume continues the chain when that wait comes due. After a
 * step, Settle either leaves the routine waiting or ends it and logs its error. All functions
 * share the single RoutineRunner. User code run by a step, a condition or a destructor can start
 * or stop routines, so slots are looked up again by index afterwards and checked by serial.
 */
#include "engine/loop/routine.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/loop/waits.h"
#include "engine/object/game_object.h"

namespace engine {

using detail::AddWait;
using detail::NoteStaleWait;
using detail::RoutineCoro;
using detail::Wait;
using detail::WaitKind;

// Named rather than anonymous: the runner, declared in the header, holds these.
namespace routine_slots {

enum class SlotState : uint8_t { Free, Active, Waiting, Done };

// One started routine (a chain of nested coroutines). Slots live in one vector and are reused; a
// handle names a slot and the serial the routine had, which is never reused.
struct RoutineSlot {
  uint64_t serial = 0;  // 0: free
  // Moves to the child when a nested routine is awaited and back to the parent when the child
  // finishes.
  RoutineCoro leaf;     // innermost coroutine of the chain, the one to resume
  ObjectLink owner;
  uint32_t deactivations = 0;
  uint32_t token = 0;  // bumped at each suspension; waits carry it
  SlotState state = SlotState::Free;
  WaitKind wait = WaitKind::None;
  bool executing = false;  // on the stack now: ending waits until it suspends
  bool stopRequested = false;
  // Set by a failing body or condition. From then on the routine counts as stopping, and Settle
  // logs the error after ending it.
  std::exception_ptr error;
  bool (*check)(void*) = nullptr;
  void* ctx = nullptr;
  // Doubly linked list of the routines that share an owner slot; -1 marks either end.
  int32_t prevOfOwner = -1, nextOfOwner = -1;
};

}  // namespace routine_slots

using routine_slots::RoutineSlot;
using routine_slots::SlotState;

struct RoutineRunner {
  std::vector<RoutineSlot> slots;
  std::vector<uint32_t> freeSlots;
  std::vector<int32_t> ownerHeads;  // by the owner's object slot: first routine of that object slot
  uint64_t nextSerial = 1;
  size_t live = 0;

  static RoutineRunner& Get() {
    // Never destroyed: frames still waiting at exit stay reachable.
    static RoutineRunner* r = new RoutineRunner;
    return *r;
  }

  static RoutineHandle MakeHandle(uint32_t slot, uint64_t serial) { return RoutineHandle(slot, serial); }
  static uint32_t SlotOf(const RoutineHandle& h) { return h.slot_; }
  static uint64_t SerialOf(const RoutineHandle& h) { return h.serial_; }
  // Takes the coroutine out of the Routine, whose destructor then has nothing to destroy; the slot
  // owns the chain from here.
  static RoutineCoro Release(Routine& r) { return std::exchange(r.h_, {}); }

  // The count is compared with the one saved at the start, so a routine saved with 2 ends once the
  // count reads 3, even if the object is active again by then.
  static bool OwnerValid(const RoutineSlot& s) {
    Object* o = Resolve(s.owner);
    return o && static_cast<Component*>(o)->deactivationCount() == s.deactivations;
  }
  static bool Stopping(const RoutineSlot& s) { return s.stopRequested || s.error || !OwnerValid(s); }

  RoutineSlot& At(uint32_t i) { return slots[i]; }

  // A wait carries the serial in `order` and the token of its suspension. A queued wait therefore
  // goes stale by itself when the routine ends, the slot is reused or a later suspension begins;
  // nobody has to remove it from the queue.
  bool Valid(const Wait& w) const {
    if (w.task || w.slot >= slots.size()) return false;
    const RoutineSlot& s = slots[w.slot];
    return s.serial == w.order && s.token == w.token && s.state == SlotState::Waiting;
  }

  uint32_t Alloc() {
    if (!freeSlots.empty()) {
      uint32_t i = freeSlots.back();
      freeSlots.pop_back();
      return i;
    }
    // Growing the vector moves the slots, so a RoutineSlot reference must not be used after code
    // that may start a routine.
    slots.emplace_back();
    return static_cast<uint32_t>(slots.size() - 1);
  }

  void LinkOwner(uint32_t i) {
    uint32_t os = slots[i].owner.slot;
    if (ownerHeads.size() <= os) ownerHeads.resize(os + 1, -1);
    int32_t head = ownerHeads[os];
    slots[i].prevOfOwner = -1;
    slots[i].nextOfOwner = head;
    if (head >= 0) slots[head].prevOfOwner = static_cast<int32_t>(i);
    ownerHeads[os] = static_cast<int32_t>(i);
  }

  // Must run before the slot is cleared, since it still needs the owner and both links.
  void UnlinkOwner(uint32_t i) {
    RoutineSlot& s = slots[i];
    if (s.prevOfOwner >= 0)
      slots[s.prevOfOwner].nextOfOwner = s.nextOfOwner;
    else
      ownerHeads[s.owner.slot] = s.nextOfOwner;
    if (s.nextOfOwner >= 0) slots[s.nextOfOwner].prevOfOwner = s.prevOfOwner;
    s.prevOfOwner = s.nextOfOwner = -1;
  }

  static std::string OwnerName(const RoutineSlot& s) {
    Object* o = Resolve(s.owner);
    auto* c = static_cast<Component*>(o);
    return c && c->gameObject() ? c->gameObject()->name() : std::string("?");
  }

  static void Report(const std::string& owner, const std::exception_ptr& error) {
    std::string what = "unknown exception";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    console::Error(fmt::format("routine on '{}' failed: {}", owner, what));
  }

  // Frees the slot, then destroys the chain innermost first. User destructors may start or stop
  // routines meanwhile, so nothing here holds a slot reference across them.
  void End(uint32_t i) {
    RoutineSlot& s = slots[i];
    if (s.serial == 0) return;
    // A coroutine on the stack can't be destroyed. The request is noted, and Settle ends the
    // routine once the step has suspended.
    if (s.executing) {
      s.stopRequested = true;
      return;
    }
    if (s.state == SlotState::Waiting &&
        (s.wait == WaitKind::Frames || s.wait == WaitKind::Scaled || s.wait == WaitKind::Unscaled))
      NoteStaleWait();
    RoutineCoro leaf = s.leaf;
    UnlinkOwner(i);
    // Clearing the serial before any frame is destroyed makes old handles and waits invalid, so a
    // destructor that stops this same routine finds nothing to end.
    s = RoutineSlot{};
    freeSlots.push_back(i);
    --live;
    while (leaf) {
      // The parent is read first because the promise is destroyed with its frame.
      RoutineCoro parent = leaf.promise().parent;
      leaf.destroy();
      leaf = parent;
    }
  }

  // Resumes the routine's innermost coroutine and settles what its step left.
  void Step(uint32_t i) {
    RoutineSlot& s = slots[i];
    s.state = SlotState::Active;
    s.wait = WaitKind::None;
    s.executing = true;
    // Copied out because the step may start routines and move the slots; `s` is not touched after
    // the resume.
    RoutineCoro h = s.leaf;
    h.resume();
    Settle(i);
  }

  void Settle(uint32_t i) {
    RoutineSlot& s = slots[i];
    s.executing = false;
    // Suspended normally, with its wait already queued. Any other outcome (finished, failed,
    // stopped, owner gone) ends the routine below.
    if (s.state == SlotState::Waiting && !s.stopRequested && OwnerValid(s)) return;
    if (s.error) {
      std::exception_ptr error = std::exchange(s.error, nullptr);
      // Read before End clears the owner link.
      std::string owner = OwnerName(s);
      End(i);
      Report(owner, error);
      return;
    }
    End(i);
  }

  // The running routine starts waiting; false when it is ending instead (the runner then ends it).
  bool BeginWait(uint32_t i, WaitKind kind) {
    RoutineSlot& s = slots[i];
    // The caller then queues no wait, but the coroutine still suspends, which lets Settle destroy
    // it.
    if (Stopping(s)) return false;
    s.state = SlotState::Waiting;
    s.wait = kind;
    ++s.token;
    return true;
  }

  // Call after BeginWait, so that the wait takes the new token. The serial serves as the order,
  // and it grows with each start.
  Wait MakeWait(uint32_t i, double key, int64_t minFrame) const {
    Wait w;
    w.key = key;
    w.minFrame = minFrame;
    w.order = slots[i].serial;
    w.slot = i;
    w.token = slots[i].token;
    return w;
  }

  // The routine's wait is due in the pass now running.
  void Resume(const Wait& w) {
    if (!Valid(w)) return;
    if (!OwnerValid(slots[w.slot])) {
      End(w.slot);
      return;
    }
    if (slots[w.slot].wait == WaitKind::Check) {
      RoutineSlot& s = slots[w.slot];
      bool ready = false;
      // The condition usually lives in the coroutine's own frame. Marking the routine as executing
      // keeps a stop made from inside the condition from destroying that frame under it.
      s.executing = true;
      try {
        ready = s.check(s.ctx);
      } catch (...) {
        slots[w.slot].error = std::current_exception();
      }
      // Looked up again, as the condition may have started routines and moved the slots.
      RoutineSlot& after = slots[w.slot];
      after.executing = false;
      if (after.error || after.stopRequested || !OwnerValid(after)) {
        // Settle takes a Waiting slot with a valid owner as a normal suspension, so without this a
        // failed condition would be neither logged nor ended.
        after.state = SlotState::Active;
        Settle(w.slot);
        return;
      }
      if (!ready) {
        // The slot stayed in Waiting with the same token, so the same wait is still valid for the
        // next check.
        AddWait(WaitKind::Check, w);
        return;
      }
    }
    Step(w.slot);
  }

  // Ends the routines whose owner was destroyed or deactivated since they last ran.
  void Sweep() {
    if (live == 0) return;
    for (uint32_t i = 0; i < slots.size(); ++i) {
      const RoutineSlot& s = slots[i];
      if (s.serial != 0 && !s.executing && !OwnerValid(s)) End(i);
    }
  }

  // A routine that is executing is just marked and stays live, so a call from inside a routine
  // can't bring `live` to 0; the round limit ends the loop then.
  void StopAll() {
    // Destructors of ended frames may start routines: go until none is left or nothing changes.
    for (int round = 0; round < 8 && live > 0; ++round)
      for (uint32_t i = 0; i < slots.size(); ++i)
        if (slots[i].serial != 0) End(i);
  }

  void StopOwned(const Component* owner) {
    ObjectLink link = owner->link();
    if (link.slot >= ownerHeads.size()) return;
    // Collected first, because ending one routine runs destructors that can change the list or
    // reuse slots. The serial check below skips entries that ended meanwhile.
    std::vector<std::pair<uint32_t, uint64_t>> mine;
    for (int32_t i = ownerHeads[link.slot]; i >= 0; i = slots[i].nextOfOwner)
      if (slots[i].owner == link) mine.emplace_back(static_cast<uint32_t>(i), slots[i].serial);
    for (auto [i, serial] : mine)
      if (slots[i].serial == serial) End(i);
  }

  RoutineHandle Start(Component* owner, Routine routine) {
    // The wrong thread throws, while a bad owner or an empty routine is logged and gives an empty
    // handle. On an early return the unstarted coroutine is destroyed with the `routine`
    // parameter.
    if (!loop::OnMainThread()) throw MainThreadError("routines start on the main thread");
    if (!owner) {
      console::Error("can't start a routine without a component");
      return {};
    }
    if (!owner->alive() || owner->beingDestroyed()) {
      console::Error("can't start a routine on a destroyed component");
      return {};
    }
    GameObject* go = owner->gameObject();
    if (!go || !go->activeInHierarchy()) {
      console::Error(
          fmt::format("can't start a routine on '{}': its object is inactive", go ? go->name() : "?"));
      return {};
    }
    RoutineCoro h = Release(routine);
    if (!h) {
      console::Error(fmt::format("can't start an empty routine on '{}'", go->name()));
      return {};
    }
    uint32_t i = Alloc();
    RoutineSlot& s = slots[i];
    s.serial = nextSerial++;
    s.leaf = h;
    s.owner = owner->link();
    s.deactivations = owner->deactivationCount();
    s.state = SlotState::Active;
    LinkOwner(i);
    ++live;
    h.promise().slot = i;
    // Built before the first step, which may move the slots or end the routine at once. The caller
    // then gets a handle that is set but not running.
    RoutineHandle handle(i, s.serial);
    Step(i);
    return handle;
  }

  // Turns false as soon as a stop is requested or the owner becomes invalid, even if the slot has
  // not been freed yet.
  bool Running(const RoutineHandle& h) const {
    if (h.serial_ == 0 || h.slot_ >= slots.size()) return false;
    const RoutineSlot& s = slots[h.slot_];
    return s.serial == h.serial_ && s.state != SlotState::Done && !Stopping(s);
  }

  void Stop(const RoutineHandle& h) {
    if (h.serial_ == 0 || h.slot_ >= slots.size() || slots[h.slot_].serial != h.serial_) return;
    End(h.slot_);
  }
};

namespace detail {

void RoutineWaitFrames(RoutinePromise& p, int32_t frames) {
  auto& r = RoutineRunner::Get();
  const WaitKind kind = frames == 1 ? WaitKind::NextFrame : WaitKind::Frames;
  if (!r.BeginWait(p.slot, kind)) return;
  // In frame 10, a wait of 1 is due in frame 11 and a wait of 3 in frame 13.
  int64_t due = static_cast<int64_t>(Time::frameCount()) + std::max<int32_t>(frames, 1);
  AddWait(kind, r.MakeWait(p.slot, static_cast<double>(due), due));
}

void RoutineWaitTime(RoutinePromise& p, float seconds, bool scaled) {
  auto& r = RoutineRunner::Get();
  const WaitKind kind = scaled ? WaitKind::Scaled : WaitKind::Unscaled;
  if (!r.BeginWait(p.slot, kind)) return;
  double now = scaled ? Time::time() : Time::unscaledTime();
  // NaN would compare false with every time, so it counts as no wait. At time 2.0 a wait of 0.5
  // gets key 2.5; with zero or negative seconds the key is already due, and the minimum frame
  // still holds it until the next frame.
  double wait = std::isnan(seconds) ? 0.0 : static_cast<double>(seconds);
  AddWait(kind, r.MakeWait(p.slot, now + wait, static_cast<int64_t>(Time::frameCount()) + 1));
}

void RoutineWaitEndOfFrame(RoutinePromise& p) {
  auto& r = RoutineRunner::Get();
  if (!r.BeginWait(p.slot, WaitKind::EndOfFrame)) return;
  AddWait(WaitKind::EndOfFrame, r.MakeWait(p.slot, 0, 0));
}

void RoutineWaitCheck(RoutinePromise& p, bool (*check)(void*), void* ctx) {
  auto& r = RoutineRunner::Get();
  if (!r.BeginWait(p.slot, WaitKind::Check)) return;
  RoutineSlot& s = r.At(p.slot);
  // `ctx` points at the awaiter, the task or the operation that the suspended frame refers to, so
  // it must not be used once the chain is destroyed.
  s.check = check;
  s.ctx = ctx;
  AddWait(WaitKind::Check, r.MakeWait(p.slot, 0, 0));
}

// Returns true to keep the parent suspended and false to let it continue at once, when the child
// finished within its first step.
bool RoutineAwaitChild(RoutineCoro parent, RoutineCoro& child) {
  auto& r = RoutineRunner::Get();
  uint32_t i = parent.promise().slot;
  // Ending: the child stays with the awaiter and goes with the parent's frame, never having run.
  if (RoutineRunner::Stopping(r.At(i))) return true;
  // Ownership passes from the awaiter to the chain; otherwise both End and the awaiter's
  // destructor would destroy the child.
  RoutineCoro c = std::exchange(child, {});
  RoutinePromise& cp = c.promise();
  cp.slot = i;
  cp.parent = parent;
  // Tells RoutineFinish to leave a finished child alone, since its frame is still needed here for
  // done() and destroy().
  cp.inlineStep = true;
  r.At(i).leaf = c;
  c.resume();
  cp.inlineStep = false;
  if (!c.done()) return true;  // it waits, or is ending with the chain
  RoutineSlot& s = r.At(i);
  // The failed child remains the leaf, and ending the routine destroys it along with its parents.
  if (s.error) return true;
  s.leaf = parent;
  c.destroy();
  // Checked after the destroy, since the child's destructors may have stopped the routine.
  return RoutineRunner::Stopping(r.At(i));
}

// Chooses what runs after a coroutine's final suspension: its parent, resumed directly in the same
// phase, or a no-op that returns control to whoever resumed it.
std::coroutine_handle<> RoutineFinish(RoutineCoro h) noexcept {
  auto& r = RoutineRunner::Get();
  RoutinePromise& p = h.promise();
  RoutineSlot& s = r.At(p.slot);
  if (s.error) return std::noop_coroutine();
  if (!p.parent) {
    // Settle sees a state other than Waiting and frees the slot; the frame is not destroyed here.
    s.state = SlotState::Done;
    return std::noop_coroutine();
  }
  if (p.inlineStep) return std::noop_coroutine();  // the parent's co_await picks it up
  // Copied before the destroy, because `p` lies in the frame being destroyed.
  RoutineCoro parent = p.parent;
  s.leaf = parent;
  h.destroy();
  if (RoutineRunner::Stopping(r.At(parent.promise().slot))) return std::noop_coroutine();
  return parent;
}

// Storing the exception instead of letting it escape keeps it out of the frame loop. The coroutine
// goes on to its final suspension, where RoutineFinish sees the error and does not resume the
// parent.
void RoutineFailed(RoutinePromise& p) noexcept {
  RoutineRunner::Get().At(p.slot).error = std::current_exception();
}

bool RoutineWaitValid(const Wait& w) { return RoutineRunner::Get().Valid(w); }
void ResumeRoutineWait(const Wait& w) { RoutineRunner::Get().Resume(w); }
void SweepRoutines() { RoutineRunner::Get().Sweep(); }
void StopEveryRoutine() { RoutineRunner::Get().StopAll(); }

}  // namespace detail

bool RoutineHandle::running() const noexcept { return RoutineRunner::Get().Running(*this); }

RoutineHandle StartRoutine(Component* owner, Routine routine) {
  return RoutineRunner::Get().Start(owner, std::move(routine));
}

void StopRoutine(const RoutineHandle& handle) { RoutineRunner::Get().Stop(handle); }

void StopAllRoutines() { RoutineRunner::Get().StopAll(); }

// Includes a routine that was asked to stop but is still executing, as the count drops when its
// slot is freed.
size_t RoutineCount() { return RoutineRunner::Get().live; }

RoutineHandle Component::StartRoutine(Routine routine) {
  return RoutineRunner::Get().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  auto& r = RoutineRunner::Get();
  uint32_t i = RoutineRunner::SlotOf(handle);
  uint64_t serial = RoutineRunner::SerialOf(handle);
  // An empty or ended handle is ignored silently. This must come before the owner test, because a
  // reused slot holds another routine's owner.
  if (serial == 0 || i >= r.slots.size() || r.slots[i].serial != serial) return;
  if (r.slots[i].owner != link()) {
    console::Warning(fmt::format("StopRoutine on '{}': the routine runs on another component",
                                 gameObject() ? gameObject()->name() : "?"));
    return;
  }
  r.End(i);
}

void Component::StopAllRoutines() { RoutineRunner::Get().StopOwned(this); }

}  // namespace engine
