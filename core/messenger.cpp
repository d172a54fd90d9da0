#include "core/messenger.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "core/core_resets.h"
#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "engine/loop/loop.h"

namespace varel::game {

namespace {

// Engine owners are keyed by their handle, so a new object at a freed address is never taken for them.
struct OwnerKey {
  const void* ptr = nullptr;
  uint64_t link = 0;
  bool operator==(const OwnerKey&) const = default;
};
struct OwnerKeyHash {
  size_t operator()(const OwnerKey& k) const {
    return std::hash<const void*>()(k.ptr) ^ (std::hash<uint64_t>()(k.link) << 1);
  }
};
OwnerKey KeyOf(const ListenerOwner& o) {
  if (o.engineObject) return OwnerKey{nullptr, (uint64_t(o.link.slot) << 32) | o.link.generation};
  return OwnerKey{o.key, 0};
}

struct DelegateHash {
  size_t operator()(const engine::DelegateBase& d) const {
    return std::hash<const void*>()(d.Target()) ^ d.Shape().hash_code();
  }
};
struct DelegateEq {
  bool operator()(const engine::DelegateBase& a, const engine::DelegateBase& b) const { return a.SameAs(b); }
};

// The listeners of one name in adding order. A removal leaves a hole, so it costs the same however long
// the list is; holes go once no dispatch walks the list and they outnumber the listeners.
struct ListenerList {
  std::vector<engine::DelegateBase> items;  // null: removed
  std::unordered_map<engine::DelegateBase, size_t, DelegateHash, DelegateEq> position;
  // Dispatches walking this list: where each is, and how many listeners it must skip.
  struct Cursor {
    size_t at = 0;
    size_t skip = 0;
  };
  std::vector<Cursor*> walks;

  size_t live() const { return position.size(); }
  bool Add(const engine::DelegateBase& d) {
    if (!position.emplace(d, items.size()).second) return false;
    items.push_back(d);
    return true;
  }
  void Remove(const engine::DelegateBase& d) {
    auto it = position.find(d);
    if (it == position.end()) return;
    size_t at = it->second;
    position.erase(it);
    items[at] = engine::DelegateBase{};
    for (Cursor* c : walks)
      if (at <= c->at) ++c->skip;
    Compact();
  }
  void Compact() {
    if (!walks.empty() || items.size() - live() <= live()) return;
    size_t out = 0;
    for (auto& d : items) {
      if (d.IsNull()) continue;
      position[d] = out;
      items[out++] = d;
    }
    items.resize(out);
  }
};

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// What one owner registered, in adding order. Most owners hold a few records and are scanned; one that holds
// many (a list screen) gets an index from listener to places, and a removed record leaves a hole, as in
// ListenerList, so that removing them one by one stays linear.
struct OwnerRecords {
  ListenerOwner owner;
  uint64_t order = 0;  // when the owner was first seen: clear-ups go in that order

  size_t live() const { return live_; }
  void Add(const std::string& eventType, const engine::DelegateBase& handler) {
    if (!indexed_ && records_.size() >= kScanned) {
      Compact();
      indexed_ = records_.size() >= kScanned;
      if (indexed_) Reindex();
    }
    if (indexed_) at_[handler].push_back(records_.size());
    records_.push_back(Messenger::MessengerInfo{eventType, handler});
    ++live_;
  }
  // Drops the listener's records under that name; true while it still has records under other names.
  bool Remove(const std::string& eventType, const engine::DelegateBase& handler) {
    auto drop = [&](size_t i) {
      if (records_[i].eventType != eventType) return false;
      records_[i] = Messenger::MessengerInfo{};
      --live_;
      return true;
    };
    bool still = false;
    if (!indexed_) {
      for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i].handler.SameAs(handler) && !records_[i].handler.IsNull() && !drop(i)) still = true;
    } else if (auto it = at_.find(handler); it != at_.end()) {
      std::erase_if(it->second, drop);
      still = !it->second.empty();
      if (!still) at_.erase(it);
    }
    if (records_.size() - live_ > live_ + kScanned) {
      Compact();
      if (indexed_) Reindex();
    }
    return still;
  }
  // A copy in adding order, for a walk whose removals change the records.
  std::vector<Messenger::MessengerInfo> Snapshot() const {
    std::vector<Messenger::MessengerInfo> out;
    out.reserve(live_);
    for (auto& r : records_)
      if (!r.handler.IsNull()) out.push_back(r);
    return out;
  }

 private:
  static constexpr size_t kScanned = 8;
  void Compact() {
    if (records_.size() != live_) records_ = Snapshot();
  }
  void Reindex() {
    at_.clear();
    for (size_t i = 0; i < records_.size(); ++i) at_[records_[i].handler].push_back(i);
  }
  std::vector<Messenger::MessengerInfo> records_;  // null handler: removed
  std::unordered_map<engine::DelegateBase, std::vector<size_t>, DelegateHash, DelegateEq> at_;
  size_t live_ = 0;
  bool indexed_ = false;
};

struct BusState {
  engine::Ref<MessengerHelper> messengerHelper;
  bool helperMade = false;
  // Shared, so a dispatch keeps walking a list even if its name is dropped meanwhile.
  engine::OrderedMap<std::string, std::shared_ptr<ListenerList>> eventTable;
  // The same lists, found from a name view.
  std::unordered_map<std::string, std::shared_ptr<ListenerList>, NameHash, std::equal_to<>> byName;
  // Unordered, so an owner's record goes in constant time; `order` keeps the first-seen order.
  std::unordered_map<OwnerKey, OwnerRecords, OwnerKeyHash> msgInfoTable;
  uint64_t ownersSeen = 0;
  std::unordered_map<engine::DelegateBase, ListenerOwner, DelegateHash, DelegateEq> delegateTable;
  std::vector<std::string> permanentMessages;
};

BusState& Bus();

void ResetBus() { Bus() = BusState{}; }

BusState& Bus() {
  static BusState state;
  return state;
}

std::shared_ptr<ListenerList> Find(BusState& s, std::string_view name) {
  auto it = s.byName.find(name);
  return it == s.byName.end() ? nullptr : it->second;
}

void EraseName(BusState& s, const std::string& name) {
  s.eventTable.Erase(name);
  s.byName.erase(name);
}

// The bus's first use makes its helper object, as a static set-up would.
BusState& Use() {
  BusState& s = Bus();
  if (!s.helperMade) {
    s.helperMade = true;
    auto* go = engine::GameObject::Create("MessengerHelper");
    s.messengerHelper = go->AddComponent<MessengerHelper>();
  }
  return s;
}

}  // namespace

ListenerOwner ListenerOwner::OfTarget(const engine::DelegateBase& handler) {
  ListenerOwner owner;
  owner.key = handler.Target();
  if (handler.TargetIsEngineObject()) {
    owner.engineObject = true;
    owner.link = handler.TargetLink();
  }
  return owner;
}

void Messenger::AddEvent(const std::string& eventType, const ListenerOwner& target,
                         const engine::DelegateBase& handler) {
  if (handler.IsNull()) throw std::invalid_argument("Messenger: a null listener can't be added");
  BusState& s = Use();
  auto& list = s.eventTable[eventType];
  if (!list) {
    list = std::make_shared<ListenerList>();
    s.byName[eventType] = list;
  }
  if (!target.IsNull()) {
    auto [it, made] = s.msgInfoTable.try_emplace(KeyOf(target));
    if (made) it->second.order = ++s.ownersSeen;
    it->second.owner = target;
  }
  list->Add(handler);
  if (target.IsNull()) return;
  s.msgInfoTable.find(KeyOf(target))->second.Add(eventType, handler);
  s.delegateTable[handler] = target;
}

void Messenger::RemoveEvent(const std::string& eventType, const engine::DelegateBase& handler) {
  BusState& s = Use();
  auto list = Find(s, eventType);
  if (!list) return;
  list->Remove(handler);
  if (auto owned = s.delegateTable.find(handler); owned != s.delegateTable.end()) {
    // Only this name's records go: the listener may still be registered, with this owner, under others.
    bool stillOwned = false;
    if (auto entry = s.msgInfoTable.find(KeyOf(owned->second)); entry != s.msgInfoTable.end())
      stillOwned = entry->second.Remove(eventType, handler);
    if (!stillOwned) s.delegateTable.erase(owned);
  }
  if (list->live() == 0) EraseName(s, eventType);
  ListenerOwner target = ListenerOwner::OfTarget(handler);
  if (!target.IsNull()) {
    auto entry = s.msgInfoTable.find(KeyOf(target));
    if (entry != s.msgInfoTable.end() && entry->second.live() == 0) s.msgInfoTable.erase(entry);
  }
}

void Messenger::Walk(std::string_view eventType, const Invoker& invoker) {
  BusState& s = Use();
  std::shared_ptr<ListenerList> list = Find(s, eventType);
  if (!list) return;
  ListenerList::Cursor cursor;
  list->walks.push_back(&cursor);
  struct Leave {
    ListenerList& list;
    ListenerList::Cursor* cursor;
    ~Leave() {
      std::erase(list.walks, cursor);
      list.Compact();
    }
  } leave{*list, &cursor};
  std::vector<engine::DelegateBase> drop;
  for (; cursor.at < list->items.size(); ++cursor.at) {
    // Copied: the listener may remove itself, or add others, while it runs.
    engine::DelegateBase listener = list->items[cursor.at];
    if (listener.IsNull()) continue;
    if (cursor.skip > 0) {
      --cursor.skip;
      continue;
    }
    if (!invoker.shapeFits(listener)) CreateBroadcastSignatureException(eventType);
    auto owned = s.delegateTable.find(listener);
    if (owned != s.delegateTable.end() && owned->second.Destroyed()) {
      drop.push_back(listener);
      continue;
    }
    try {
      invoker.call(invoker.context, listener);
    } catch (const std::exception& e) {
      ExceptionInfo(listener, e.what());
    } catch (...) {
      ExceptionInfo(listener, "unknown exception");
    }
  }
  if (drop.empty()) return;
  std::string name(eventType);
  for (auto& d : drop) RemoveEvent(name, d);
}

void Messenger::ExceptionInfo(const engine::DelegateBase& handler, const char* what) {
  // C++ exceptions carry no stack trace, so that part of the line stays empty.
  engine::console::Error(fmt::format("Messenger CallBack \"{}:{}\" has a exception : {} \nStackTrace:{}",
                                     handler.DeclaringType(), handler.Signature(), what, ""));
}

void Messenger::CreateBroadcastSignatureException(std::string_view eventType) {
  throw BroadcastException(fmt::format(
      "Broadcasting message \"{}\" but listeners have a different signature than the broadcaster.", eventType));
}

void Messenger::ClearListener(const ListenerOwner& owner) {
  BusState& s = Use();
  auto entry = s.msgInfoTable.find(KeyOf(owner));
  if (entry == s.msgInfoTable.end()) return;
  for (auto& r : entry->second.Snapshot()) RemoveEvent(r.eventType, r.handler);
}

void Messenger::Clear() {
  BusState& s = Use();
  std::vector<std::pair<uint64_t, ListenerOwner>> dead;
  for (auto& [key, entry] : s.msgInfoTable)
    if (entry.owner.Destroyed()) dead.emplace_back(entry.order, entry.owner);
  std::sort(dead.begin(), dead.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [order, owner] : dead) ClearListener(owner);
}

void Messenger::Cleanup() {
  BusState& s = Use();
  std::vector<std::string> drop;
  for (auto& [name, list] : s.eventTable) {
    bool permanent = false;
    for (auto& p : s.permanentMessages) permanent |= p == name;
    if (!permanent) drop.push_back(name);
  }
  for (auto& name : drop) EraseName(s, name);
}

void Messenger::MarkAsPermanent(const std::string& eventType) { Use().permanentMessages.push_back(eventType); }

void Messenger::PrintEventTable() {
  BusState& s = Use();
  engine::console::Log("\t\t\t=== MESSENGER PrintEventTable ===");
  for (auto& [name, list] : s.eventTable) {
    std::string listeners;
    for (auto& d : list->items)
      if (!d.IsNull()) listeners += (listeners.empty() ? "" : ", ") + d.Signature();
    engine::console::Log(fmt::format("\t\t\t{}\t\t[{}]", name, listeners));
  }
  engine::console::Log("\n");
}

size_t Messenger::ListenerCount(const std::string& eventType) {
  auto list = Find(Use(), eventType);
  return list ? list->live() : 0;
}

bool Messenger::HasEvent(const std::string& eventType) { return Use().eventTable.Contains(eventType); }

size_t Messenger::OwnerRecordCount(const ListenerOwner& owner) {
  auto& table = Use().msgInfoTable;
  auto entry = table.find(KeyOf(owner));
  return entry == table.end() ? 0 : entry->second.live();
}

MessengerHelper* Messenger::messengerHelper() { return Use().messengerHelper.get(); }

void MessengerHelper::OnCreated() { engine::DontDestroyOnLoad(gameObject()); }

void MessengerHelper::OnDisabled() { Messenger::Cleanup(); }

}  // namespace varel::game

namespace varel::game::resets {
// The listeners go with the engine's reset, so a test's listeners never hear the next test; after the
// objects, whose clean-up still removes theirs.
void Bus() { engine::loop::AddResetHandler(&ResetBus, engine::loop::ResetStage::AfterObjects); }
}  // namespace varel::game::resets
