#pragma once
// The characters' captured models on the character stage, by character id.
#include <map>
#include <string>

#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"

namespace engine {
class Sprite;
}

namespace varel::game {

// One character's captured model: the holder object on the stage and the model object under it.
struct Live2DCaptureHolder {
  engine::Ref<engine::GameObject> holder;
  engine::Ref<engine::GameObject> roleObject;
};

class Live2DCapture : public SingleMonoBehaviour<Live2DCapture> {
 public:
  enum class BGType { empty = 0, Main = 1, Character = 2, ClothingMale = 3, ClothingFemale = 4, DailyVitality = 5, Photograph = 6 };

  std::map<int, Live2DCaptureHolder> avatarHolderMap;
  // The picture the home screen's character stage shows as its main background (the player's profile
  // background once chosen).
  static inline std::string MainViewBGName = "UI背景-天文台";

  // What the stage shows around the models, as last set. The background and mask pictures and the
  // cameras that draw them come with the stage's own template; this keeps what they are to show.
  BGType shownBG = BGType::empty;  // empty: no background
  int maskSpriteId = 0;
  // The character the camera rig stands at; 0 once no character is to be drawn (the model cameras off).
  int cameraRoleId = 0;

  // Shows the model of `roleID` alone among characters 1 to 8 (0 shows none), with that background and
  // mask. A character without a model hides every model and leaves the camera rig where it was.
  void OpenTheOnlyLive2D(int roleID, BGType bGType, int maskSpID) {
    for (auto& [role, record] : avatarHolderMap) {
      if (role < 1 || role > 8 || !record.holder) continue;
      bool shown = role == roleID;
      record.holder->SetActive(shown);
      engine::Transform* holder = record.holder->transform();
      if (holder->childCount() > 0) holder->GetChild(0)->gameObject()->SetActive(shown);
    }
    // An unknown background type changes nothing.
    int type = static_cast<int>(bGType);
    if (type >= 0 && type <= static_cast<int>(BGType::Photograph)) shownBG = bGType;
    maskSpriteId = maskSpID;
    if (roleID < 1 || roleID > 8) cameraRoleId = 0;
    else if (GetRoleHolder(roleID)) cameraRoleId = roleID;
  }

  // The stage's background kind from now on; the main kind shows MainViewBGName.
  void SetBGSprite(BGType kind) { shownBG = kind; }
  // Null when the character has no captured model (or it is gone).
  engine::GameObject* GetRoleHolder(int roleId) const {
    auto it = avatarHolderMap.find(roleId);
    return it == avatarHolderMap.end() ? nullptr : it->second.holder.get();
  }
  // The character's portrait captured from its model; the capture itself is not built yet, so none.
  engine::Sprite* GetAvatarById(int roleId) const {
    engine::console::Log("Live2DCapture: no portrait capture for role " + std::to_string(roleId));
    return nullptr;
  }
  // Null when the character has none.
  const Live2DCaptureHolder* GetLive2DCaptureHolder(int roleId) const {
    auto it = avatarHolderMap.find(roleId);
    return it == avatarHolderMap.end() ? nullptr : &it->second;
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
