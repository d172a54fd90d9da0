#pragma once
// The shipped templates under a UI root with the view framework, as the screens of these tests need.
#include <string>

#include "core/extend.h"
#include "engine/assets/resources.h"
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "resources/resource_manager.h"
#include "tests/support/ui_root.h"

namespace varel::game::testing {

inline void MakeScreenRoot() {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  ResourceManager::Create(true);
  ExtendManager::Create();
  Facade::Create();
  Facade::gi()->InitController();
  auto* root = varel::testing::MakeUiRoot();
  auto* setter = root->AddComponent<HolderSetter>();
  setter->uiRoot = root->transform();
  setter->vMidHolder = varel::testing::AddLayer(root, "Mid");
  setter->vTopHolder = varel::testing::AddLayer(root, "Top");
  root->SetActive(true);
}

}  // namespace varel::game::testing
