#pragma once
// An ordered list of objects (a parent's children, a scene's roots) in which every member keeps its own
// position, so that taking any member out costs O(1) amortised and the rest keep their order: the place is
// left empty and the list closes up once half of it is empty, or when a position is asked for while there is
// a gap between members. Emptied places at either end close at once, so emptying a list from the front or
// from the back never has to close up. Walks through the view skip empty places and read the list as it is
// now, so a walk during which members leave never meets a freed one.
//
// `Slot::Of(T*)` names the int32_t in which each member keeps its position (-1 when in no list).
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace engine {

template <class T, class Slot>
class ObjectList {
 public:
  class iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;

    iterator() = default;
    T* operator*() const { return (*items_)[at_]; }
    iterator& operator++() {
      do ++at_;
      while (at_ < items_->size() && !(*items_)[at_]);
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++*this;
      return was;
    }
    iterator& operator--() {
      if (at_ > items_->size()) at_ = items_->size();
      do --at_;
      while (at_ > 0 && !(*items_)[at_]);
      return *this;
    }
    iterator operator--(int) {
      iterator was = *this;
      --*this;
      return was;
    }
    // Every position past the last member is the end, however the list has changed since.
    friend bool operator==(const iterator& a, const iterator& b) {
      bool aEnd = a.at_ >= a.items_->size(), bEnd = b.at_ >= b.items_->size();
      return aEnd == bEnd && (aEnd || a.at_ == b.at_);
    }

   private:
    friend class ObjectList;
    iterator(const std::vector<T*>* items, size_t at) : items_(items), at_(at) {}
    const std::vector<T*>* items_ = nullptr;
    size_t at_ = 0;
  };
  using const_iterator = iterator;
  using reverse_iterator = std::reverse_iterator<iterator>;

  // What readers get: the members in order, by reference to the list.
  class View {
   public:
    explicit View(const ObjectList& list) : list_(&list) {}
    iterator begin() const { return list_->begin(); }
    iterator end() const { return list_->end(); }
    reverse_iterator rbegin() const { return reverse_iterator(end()); }
    reverse_iterator rend() const { return reverse_iterator(begin()); }
    size_t size() const { return static_cast<size_t>(list_->size()); }
    bool empty() const { return list_->size() == 0; }
    T* operator[](size_t i) const { return list_->At(static_cast<int>(i)); }
    T* front() const { return *begin(); }
    T* back() const { return *rbegin(); }
    // A copy, for a walk that changes the list as it goes.
    operator std::vector<T*>() const { return std::vector<T*>(begin(), end()); }

   private:
    const ObjectList* list_;
  };

  ObjectList() = default;
  ObjectList(const ObjectList&) = delete;
  ObjectList& operator=(const ObjectList&) = delete;

  int size() const { return live_; }
  View view() const { return View(*this); }
  iterator begin() const {
    iterator it(&items_, head_);
    if (head_ < items_.size() && !items_[head_]) ++it;
    return it;
  }
  iterator end() const { return iterator(&items_, items_.size()); }

  bool Contains(const T* x) const {
    int32_t s = Slot::Of(const_cast<T*>(x));
    return s >= 0 && static_cast<size_t>(s) < items_.size() && items_[s] == x;
  }

  void PushBack(T* x) {
    Slot::Of(x) = static_cast<int32_t>(items_.size());
    items_.push_back(x);
    ++live_;
  }

  void Remove(T* x) {
    if (!Contains(x)) return;
    items_[Slot::Of(x)] = nullptr;
    Slot::Of(x) = -1;
    --live_;
    while (!items_.empty() && !items_.back()) items_.pop_back();
    while (head_ < items_.size() && !items_[head_]) ++head_;
    if (live_ == 0) {
      items_.clear();
      head_ = 0;
    } else if (items_.size() - static_cast<size_t>(live_) > static_cast<size_t>(live_) + 16) {
      Compact();
    }
  }

  // The member at that position (0 = first); null when out of range.
  T* At(int index) const {
    if (index < 0 || index >= live_) return nullptr;
    if (HasGaps()) Compact();
    return items_[head_ + static_cast<size_t>(index)];
  }
  // Its position among the members; -1 when not in the list.
  int IndexOf(const T* x) const {
    if (!Contains(x)) return -1;
    if (HasGaps()) Compact();
    return Slot::Of(const_cast<T*>(x)) - static_cast<int32_t>(head_);
  }
  // Moves a member to that position (clamped), the others keeping their order.
  void Move(T* x, int index) {
    if (!Contains(x)) return;
    Compact();
    auto from = items_.begin() + Slot::Of(x);
    items_.erase(from);
    index = index < 0 ? 0 : (index > static_cast<int>(items_.size()) ? static_cast<int>(items_.size()) : index);
    items_.insert(items_.begin() + index, x);
    Renumber(0);
  }

 private:
  bool HasGaps() const { return items_.size() - head_ != static_cast<size_t>(live_); }
  void Compact() const {
    size_t out = 0;
    for (size_t i = head_; i < items_.size(); ++i)
      if (T* x = items_[i]) items_[out++] = x;
    items_.resize(out);
    head_ = 0;
    Renumber(0);
  }
  void Renumber(size_t from) const {
    for (size_t i = from; i < items_.size(); ++i) Slot::Of(items_[i]) = static_cast<int32_t>(i);
  }

  // Mutable: closing up changes positions, never the members or their order.
  mutable std::vector<T*> items_;
  mutable size_t head_ = 0;  // every place before it is empty
  int live_ = 0;
};

}  // namespace engine
