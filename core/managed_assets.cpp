/*
 * Forwards asset loads to the joined resource manager; when no availability test is joined, a
 * loader alone counts as available.
 */
#include "core/managed_assets.h"

#include "core/core_joins.h"

namespace varel::game {

bool ManagedAssetsAvailable() {
  const CoreJoins& joins = CoreJoins::Get();
  return joins.loadAsset && (!joins.assetsAvailable || joins.assetsAvailable());
}

engine::Object* LoadManagedAsset(const std::string& url, std::type_index type) {
  return ManagedAssetsAvailable() ? CoreJoins::Get().loadAsset(url, type) : nullptr;
}

}  // namespace varel::game
