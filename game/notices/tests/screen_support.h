#pragma once
// The shipped templates under a UI root with the view framework, as the screens of these tests need.
#include <string>

#include "core/extend.h"
#include "engine/assets/resources.h"
#include "resources/resource_manager.h"
#include "tests/support/view_holders.h"

namespace varel::testing {}

namespace varel::game::testing {
// Code in varel::game that names `testing::X` of varel::testing still finds it once this namespace exists.
using namespace varel::testing;

inline void MakeScreenRoot() {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  ResourceManager::Create(true);
  ExtendManager::Create();
  varel::testing::MakeViewHolders();
}

}  // namespace varel::game::testing
