#pragma once
// One request in flight per key: a request that changes something on the server (a start, a sweep, a claim,
// a take-all, a purchase, a draw, a craft, an upgrade) goes once until its answer comes. A second tap while
// the first is awaited sends nothing (a double tap is one request, as the player means it). The answer,
// accepted or refused (the network layer calls back with the refusal, or at once when nothing could be sent),
// opens the gate again; so does a new session: a request left unanswered by a lost connection or a time-out
// ends in a return to login, whose log-out drops its callback. Keys name what is asked ("start",
// "task:12"); an answer opens only the entry it was wrapped for, never a later one of the same key.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace varel::game {

class ClaimGate {
 public:
  ClaimGate();

  // True, with `key` marked awaited, when no request of `key` is awaited; false (send nothing) otherwise.
  bool Enter(const std::string& key);
  // The answer came, or nothing was sent after all.
  void Leave(const std::string& key);
  bool Awaited(const std::string& key) const;
  // Whether any request is awaited.
  bool AnyAwaited() const;
  // Nothing is awaited any more (an owner's own reset; a new session does this by itself).
  void Clear();

  // `answer` wrapped to open the gate for `key`'s current entry before it runs; safe to call after the
  // gate's owner has gone.
  template <class F>
  auto Answered(std::string key, F answer) const {
    const uint64_t entry = state_->EntryOf(key);
    return [state = std::weak_ptr<State>(state_), key = std::move(key), entry,
            answer = std::move(answer)](auto&&... args) {
      if (auto s = state.lock()) s->Settle(key, entry);
      return answer(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  struct State {
    std::map<std::string, uint64_t> awaited;  // key -> its entry's number
    uint64_t entries = 0;
    uint64_t session = 0;  // the session the entries were made in

    // Drops the entries of an earlier session.
    void Refresh();
    uint64_t EntryOf(const std::string& key);
    void Settle(const std::string& key, uint64_t entry);
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace varel::game
