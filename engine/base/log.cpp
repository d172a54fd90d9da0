/*
 * Hands each accepted line to the registered listeners, by way of one process-wide state behind
 * one mutex. Write filters the line and copies the listener list under the lock, then calls the
 * listeners after releasing it. LogCapture is itself such a listener: it stores lines in a state
 * of its own with a second mutex, so reading a capture does not hold up the console.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace engine {
namespace {

struct ConsoleState {
  std::mutex mutex;
  bool enabled = true;
  bool echo = false;
  LogLevel minLevel = LogLevel::Info;
  // Reset leaves this counter alone, so an id from before a reset cannot remove a listener added
  // later.
  int nextId = 1;
  // Shared pointers keep a listener alive while Write is calling it, even if it is removed
  // meanwhile. The map's order makes listeners run in the order they were added.
  std::map<int, std::shared_ptr<console::Listener>> listeners;
};

// Built on the first call, so code that logs during static initialisation finds it ready.
ConsoleState& State() {
  static ConsoleState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

namespace console {

void Write(LogLevel level, std::string_view text) {
  auto& s = State();
  std::vector<std::shared_ptr<Listener>> targets;
  {
    std::lock_guard lock(s.mutex);
    if (!s.enabled || level < s.minLevel) return;
    // The length is passed because a string_view need not end in a null. Printing under the lock
    // keeps echoed lines in one order across threads.
    if (s.echo) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(text.size()), text.data());
    targets.reserve(s.listeners.size());
    for (auto& [id, l] : s.listeners) targets.push_back(l);
  }
  // Listeners run outside the lock so that they may log or unsubscribe themselves.
  LogEntry entry{level, std::string(text)};
  for (auto& l : targets) (*l)(entry);
}

void SetEnabled(bool on) {
  std::lock_guard lock(State().mutex);
  State().enabled = on;
}
bool Enabled() {
  std::lock_guard lock(State().mutex);
  return State().enabled;
}
void SetMinLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minLevel = level;
}
LogLevel MinLevel() {
  std::lock_guard lock(State().mutex);
  return State().minLevel;
}
void SetEcho(bool on) {
  std::lock_guard lock(State().mutex);
  State().echo = on;
}
int AddListener(Listener listener) {
  std::lock_guard lock(State().mutex);
  int id = State().nextId++;
  State().listeners[id] = std::make_shared<Listener>(std::move(listener));
  return id;
}
// An unknown id does nothing. A Write that has already copied the list may still call the listener
// after this returns.
void RemoveListener(int id) {
  std::lock_guard lock(State().mutex);
  State().listeners.erase(id);
}
// This also cuts off any live LogCapture: it keeps its entries but records no more, and its
// destructor then finds nothing to remove.
void Reset() {
  std::lock_guard lock(State().mutex);
  State().enabled = true;
  State().minLevel = LogLevel::Info;
  State().listeners.clear();
}

}  // namespace console

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<LogEntry> entries;
};

// The console calls listeners outside its lock, so a late line lands in entries nobody reads any more.
LogCapture::LogCapture() : state_(std::make_shared<State>()) {
  listener_ = console::AddListener([state = state_](const LogEntry& e) {
    std::lock_guard lock(state->mutex);
    state->entries.push_back(e);
  });
}

LogCapture::~LogCapture() { console::RemoveListener(listener_); }

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(state_->mutex);
  return state_->entries;
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(state_->mutex);
  size_t n = 0;
  for (auto& e : state_->entries) n += e.level == level;
  return n;
}

// The match is case-sensitive, and an empty fragment matches as soon as there is one entry.
bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard lock(state_->mutex);
  for (auto& e : state_->entries)
    if (e.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(state_->mutex);
  for (auto& e : state_->entries)
    if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(state_->mutex);
  state_->entries.clear();
}

}  // namespace engine
