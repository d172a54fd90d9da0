#include "ui/widgets/claim_gate.h"

#include "core/messenger.h"
#include "core/notif.h"

namespace varel::game {
namespace {

// Sessions seen: every log-out (the login screen's opening) starts a new one.
uint64_t sessions = 0;
void CountSession() { ++sessions; }

// The bus may drop its names (a cleanup): the count's listener is put back before it is read; the bus
// keeps one copy of a listener, so while it is there this adds nothing.
uint64_t CurrentSession() {
  Messenger::AddEventListener(Notif::LOG_OUT, CallBack<>(&CountSession));
  return sessions;
}

}  // namespace

ClaimGate::ClaimGate() { state_->session = CurrentSession(); }

void ClaimGate::State::Refresh() {
  const uint64_t now = CurrentSession();
  if (now == session) return;
  session = now;
  awaited.clear();
}

uint64_t ClaimGate::State::EntryOf(const std::string& key) {
  Refresh();
  auto it = awaited.find(key);
  return it == awaited.end() ? 0 : it->second;
}

void ClaimGate::State::Settle(const std::string& key, uint64_t entry) {
  Refresh();
  auto it = awaited.find(key);
  // An answer wrapped without an entry opens whatever is there, as a Leave would.
  if (it != awaited.end() && (entry == 0 || it->second == entry)) awaited.erase(it);
}

bool ClaimGate::Enter(const std::string& key) {
  state_->Refresh();
  return state_->awaited.try_emplace(key, ++state_->entries).second;
}

void ClaimGate::Leave(const std::string& key) {
  state_->Refresh();
  state_->awaited.erase(key);
}

bool ClaimGate::Awaited(const std::string& key) const {
  state_->Refresh();
  return state_->awaited.count(key) != 0;
}

bool ClaimGate::AnyAwaited() const {
  state_->Refresh();
  return !state_->awaited.empty();
}

void ClaimGate::Clear() { state_->awaited.clear(); }

}  // namespace varel::game
