#pragma once
// Sets battles up and enters them. The battle itself comes with the battle feature; what is here already is
// the preload of its template, so that entering a battle from the stage map does not wait for it.
#include <memory>

#include "core/singleton.h"
#include "engine/assets/resources.h"
#include "engine/object/game_object.h"

namespace varel::game {

class BattleMgr : public SingleMonoBehaviour<BattleMgr> {
 public:
  static constexpr const char* kBattleScenePrefab = "Prefabs/Battle/BattleScene.prefab";

  // Starts loading the battle template once; nothing while it is loaded or loading.
  void LoadBattleScenePrefab() {
    if (battleScenePrefab() || (battleSceneRequest && !battleSceneRequest->isDone())) return;
    battleSceneRequest = engine::resources::LoadAsync<engine::GameObject>(kBattleScenePrefab);
  }

  // The loaded template, or null while it is loading or when there is none.
  engine::GameObject* battleScenePrefab() const {
    return battleSceneRequest && battleSceneRequest->isDone() ? battleSceneRequest->Get<engine::GameObject>()
                                                                : nullptr;
  }

  std::shared_ptr<engine::ResourceRequest> battleSceneRequest;
};

}  // namespace varel::game
