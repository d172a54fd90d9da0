#pragma once
// The view framework with a UI root and its holders, as screens opened by the view manager need.
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "tests/support/ui_root.h"

namespace varel::testing {

inline void MakeViewHolders() {
  varel::game::Facade::Create();
  varel::game::Facade::gi()->InitController();
  auto* root = MakeUiRoot();
  auto* setter = root->AddComponent<varel::game::HolderSetter>();
  setter->uiRoot = root->transform();
  setter->vMidHolder = AddLayer(root, "Mid");
  setter->vTopHolder = AddLayer(root, "Top");
  root->SetActive(true);
}

}  // namespace varel::testing
