#pragma once
// A double-buffered queue for many producers and one consumer: producers append to the front, the consumer
// takes from the back, and Empty() swaps the two when the back has run dry. One lock guards both sides,
// since clears and resets come from other threads while the consumer works.
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace varel::game {

template <class T>
class MessageQue {
 public:
  void Enqueue(T e) {
    std::lock_guard<std::mutex> hold(lock_);
    front_.push_back(std::move(e));
  }
  // False when the consumer has entries, after swapping in what the producers added.
  bool Empty() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!back_.empty()) return false;
    if (front_.empty()) return true;
    std::swap(front_, back_);
    return false;
  }
  std::optional<T> Peek() {
    std::lock_guard<std::mutex> hold(lock_);
    if (back_.empty()) return std::nullopt;
    return back_.front();
  }
  void Dequeue() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!back_.empty()) back_.pop_front();
  }
  // The consumer's side only.
  size_t Count() {
    std::lock_guard<std::mutex> hold(lock_);
    return back_.size();
  }
  // Whether `test(item, x)` holds for an entry x on the producers' side.
  bool Contains(const T& item, const std::function<bool(const T&, const T&)>& test) {
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& x : front_)
      if (test(item, x)) return true;
    return false;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    front_.clear();
    back_.clear();
  }
  // Every entry, the consumer's side first, and the queue emptied.
  std::deque<T> TakeAll() {
    std::lock_guard<std::mutex> hold(lock_);
    std::deque<T> all = std::move(back_);
    for (auto& e : front_) all.push_back(std::move(e));
    front_.clear();
    back_.clear();
    return all;
  }

 private:
  std::mutex lock_;
  std::deque<T> front_;
  std::deque<T> back_;
};

}  // namespace varel::game
