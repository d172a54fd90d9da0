#include "engine/base/join.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string_view>

namespace engine {
namespace {
struct Registry {
  std::mutex lock;
  std::vector<const JoinBase*> joins;
};
// Never destroyed: joins at namespace scope leave it as the program ends, in any order.
Registry& TheRegistry() {
  static auto* registry = new Registry;
  return *registry;
}

// The wiring runs on the main thread before anything else does.
const char* g_step = nullptr;

// The compiler gives the path it was handed: absolute, or relative to a build folder (a compiler cache shares
// objects between checkouts that way). The table names files from the tree's root, which this file's own path
// shows.
std::string FromRoot(std::string_view file) {
  constexpr std::string_view kSelf = "engine/base/join.cpp";
  std::string_view self = __FILE__;
  if (self.size() >= kSelf.size() && self.substr(self.size() - kSelf.size()) == kSelf) {
    std::string_view root = self.substr(0, self.size() - kSelf.size());
    if (!root.empty() && file.substr(0, root.size()) == root) file.remove_prefix(root.size());
  }
  for (;;) {
    if (file.starts_with("./")) file.remove_prefix(2);
    else if (file.starts_with("../")) file.remove_prefix(3);
    else break;
  }
  return std::string(file);
}
}  // namespace

JoinBase::JoinBase(std::string name, JoinNeed need, const char* declaringFile)
    : name_(std::move(name)), need_(need), declaredIn_(FromRoot(declaringFile)), declared_(true) {
  Registry& registry = TheRegistry();
  std::lock_guard hold(registry.lock);
  registry.joins.push_back(this);
}

JoinBase::~JoinBase() {
  if (!declared_) return;
  Registry& registry = TheRegistry();
  std::lock_guard hold(registry.lock);
  std::erase(registry.joins, this);
}

void JoinBase::Filling() {
  if (!g_step) return;
  // The same step wiring again (a test re-running it) is no second answer.
  if (filled() && !filledBy_.empty() && filledBy_ != g_step)
    throw std::logic_error("join " + name_ + " is filled twice: by " + filledBy_ + " and by " + g_step);
  filledBy_ = g_step;
}

namespace joins {
std::vector<const JoinBase*> All() {
  Registry& registry = TheRegistry();
  std::lock_guard hold(registry.lock);
  return registry.joins;
}

std::vector<std::string> MissingRequired() {
  std::vector<std::string> missing;
  for (const JoinBase* join : All()) {
    if (join->need() == JoinNeed::Required && !join->filled()) missing.push_back(join->name());
  }
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  return missing;
}

std::string Table() {
  std::vector<const JoinBase*> joins = All();
  std::sort(joins.begin(), joins.end(), [](const JoinBase* a, const JoinBase* b) {
    if (a->name() != b->name()) return a->name() < b->name();
    return a->declaredIn() < b->declaredIn();
  });
  std::string out = "| Join | Need | Declared in | Filled by |\n|---|---|---|---|\n";
  for (const JoinBase* join : joins) {
    out += "| `" + join->name() + "` | " + (join->need() == JoinNeed::Required ? "required" : "optional") + " | " +
           join->declaredIn() + " | " + (join->filledBy().empty() ? "-" : "`" + join->filledBy() + "`") + " |\n";
  }
  return out;
}

WiringStep::WiringStep(const char* name) : outer_(g_step) { g_step = name; }
WiringStep::~WiringStep() { g_step = outer_; }
}  // namespace joins

}  // namespace engine
