#pragma once
// The characters' captured models on the character stage, by character id.
#include <map>

#include "core/singleton.h"
#include "engine/object/game_object.h"

namespace varel::game {

// One character's captured model: the holder object on the stage and the model object under it.
struct Live2DCaptureHolder {
  engine::Ref<engine::GameObject> holder;
  engine::Ref<engine::GameObject> roleObject;
};

class Live2DCapture : public SingleMonoBehaviour<Live2DCapture> {
 public:
  std::map<int, Live2DCaptureHolder> avatarHolderMap;

  // Null when the character has no captured model (or it is gone).
  engine::GameObject* GetRoleHolder(int roleId) const {
    auto it = avatarHolderMap.find(roleId);
    return it == avatarHolderMap.end() ? nullptr : it->second.holder.get();
  }
  engine::GameObject* GetRoleObject(int roleId) const {
    auto it = avatarHolderMap.find(roleId);
    return it == avatarHolderMap.end() ? nullptr : it->second.roleObject.get();
  }

 protected:
  // Registers itself as the instance when the stage that carries it is created.
  void OnCreated() override { Create(this); }
};

}  // namespace varel::game
