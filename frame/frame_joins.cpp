#include "frame/frame_joins.h"

#include <string>

#include "engine/base/join.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_mgr.h"
#include "resources/resources_joins.h"

namespace varel::game {

FrameJoins& FrameJoins::Get() {
  static FrameJoins joins;
  return joins;
}

void WireFrameJoins() {
  const engine::joins::WiringStep step("WireFrameJoins");
  // Templates the resource manager loads in the background come to the view cache; scenes it loads become
  // the current scene name, and a scene clear forgets the views.
  auto& resources = ResourcesJoins::Get();
  resources.viewTemplateSink = &ViewMgr::Add2Prefabs;
  resources.sceneNameSink = [](const std::string& name) { SceneTransition::sceneName(name); };
  resources.clearViewsSink = &ViewMgr::AllClear;
}

}  // namespace varel::game
