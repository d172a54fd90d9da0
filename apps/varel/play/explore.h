#pragma once
// The explorer (--explore SEED): once the login has reached the home screen, a restless player's hand roams the
// screens, each step one touch the seed picks (a reachable control tapped, a point of the screen tapped, a drag,
// a control tapped twice at once, a few letters typed into a reachable field), through the walks' Hand. Every
// few steps it takes the way home a finger has. It prints a line a step, and a line naming the seed and the
// step for each fault: an error the client logs, a control whose tap changes nothing a player could see, a
// screen no way out leads home from within a minute of game time, nothing on the screen at all, a request
// sent again with the same body while the first still waits for its answer.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace varel::client {

class Explorer {
 public:
  // `on` off: Step is done at once and Finish returns 0. `steps` above 0: done after that many steps.
  Explorer(bool on, uint64_t seed, int64_t steps, std::function<void(const std::string&)> print);
  ~Explorer();
  Explorer(const Explorer&) = delete;
  Explorer& operator=(const Explorer&) = delete;

  // Once a frame after the login has reached the home screen; true when the exploring is over (off, or its
  // steps are through).
  bool Step();
  // At the end of the run: the count of steps and faults printed. The exit status: 0 without a fault, else 1.
  int Finish();

  // The seed and step under way, for a line said from another thread (a frame that does not return).
  static std::string Where();

 private:
  struct State;
  std::unique_ptr<State> s_;
  static std::atomic<uint64_t> seed_;
  static std::atomic<int64_t> step_;
};

}  // namespace varel::client
