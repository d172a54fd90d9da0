#include "engine/base/join.h"

#include <algorithm>
#include <mutex>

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
}  // namespace

JoinBase::JoinBase(std::string name, JoinNeed need) : name_(std::move(name)), need_(need), declared_(true) {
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
}  // namespace joins

}  // namespace engine
