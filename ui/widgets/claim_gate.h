#pragma once
// One claim in flight: a claim or a collect goes to the server once until its answer comes. A second tap
// while the first is awaited sends nothing (a double tap is one claim, as the player means it); the answer,
// accepted or refused, opens the gate again. Keys name what is claimed ("task:12", "box:3").
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace varel::game {

class ClaimGate {
 public:
  // True, with `key` marked awaited, when no claim of `key` is awaited; false (send nothing) otherwise.
  bool Enter(const std::string& key) { return state_->awaited.insert(key).second; }
  // The answer came, or nothing was sent after all.
  void Leave(const std::string& key) { state_->awaited.erase(key); }
  bool Awaited(const std::string& key) const { return state_->awaited.count(key) != 0; }
  // A new session: nothing sent before it is awaited any more.
  void Clear() { state_->awaited.clear(); }

  // `answer` wrapped to open the gate for `key` before it runs; safe to call after the gate's owner has gone.
  template <class F>
  auto Answered(std::string key, F answer) const {
    return [state = std::weak_ptr<State>(state_), key = std::move(key), answer = std::move(answer)](auto&&... args) {
      if (auto s = state.lock()) s->awaited.erase(key);
      return answer(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  struct State {
    std::set<std::string> awaited;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace varel::game
