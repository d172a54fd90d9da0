#pragma once
// The one stage every playable character's model lives on for the whole run: one holder per character, the
// model cameras, the background and bottom mask, and each character's cut-in model.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"

namespace engine {
class Camera;
class ParticleSystem;
class RenderTexture;
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace varel::game {

class CustomAvatarTaker;
class EquipItem;
class Live2DPhoto;

// One loaded role, on its anchor "AnchorRole{n}": the anchor's "Holder" and the model "Role{n}" under it.
class Live2DCaptureHolder : public engine::Component {
 public:
  int index = 0;
  int roleId = 0;
  engine::Ref<engine::GameObject> holder;
  engine::Ref<engine::GameObject> live2D;

  // Reads the role from the anchor's name (its last character) and hides the holder.
  void Init();
};

class Live2DCapture : public SingleMonoBehaviour<Live2DCapture> {
 public:
  enum class BGType { empty = 0, Main = 1, Character = 2, ClothingMale = 3, ClothingFemale = 4, DailyVitality = 5, Photograph = 6 };

  static constexpr int CURRENTHAVELIVE2DROLE = 8;
  static constexpr const char* MaskSpritePath = "Atlas/Adaptive/";
  // Models are seen by the model cameras on this layer.
  static constexpr int kModelLayer = 12;


  static inline std::string MainViewBGName = "UI背景-天文台";
  static inline int PhotographBGID = 1;
  static inline std::string DailyVitalityBG = "Atlas/UI/DailyVitality/asa.jpg";

  // From the stage's template.
  engine::Ref<engine::Transform> CameraHolder;
  engine::Ref<engine::Camera> Live2DCameraWithRenderTexture;
  engine::Ref<engine::Camera> Live2DCameraWithoutRenderTexture;
  engine::Ref<engine::Camera> PhotographTakeCamera;
  engine::Ref<engine::Camera> CutInCamera;
  engine::Ref<engine::RenderTexture> lowResRenderTexture;
  engine::Ref<engine::RenderTexture> highResRenderTexture;
  engine::Ref<engine::SpriteRenderer> BGSprite;
  engine::Ref<engine::SpriteRenderer> BottomMaskSprite;
  engine::Ref<engine::ParticleSystem> ClothChangeParticle;
  engine::Ref<engine::Transform> FrontParticle;
  engine::Ref<engine::Transform> BackParticle;
  std::vector<engine::Ref<engine::GameObject>> roleModels = std::vector<engine::Ref<engine::GameObject>>(CURRENTHAVELIVE2DROLE);
  // By role id - 1: portrait holder position (x, y, z) and uniform scale (w).
  std::vector<engine::Vector4> shotTranforms;

  float UIRootWidth = 1080;
  float UIRootHeight = 1920;
  bool isInited = false;
  bool isInitedPhoto = false;
  engine::Ref<engine::RenderTexture> photographRenderTexture;
  std::map<int, engine::Ref<Live2DCaptureHolder>> avatarHolderMap;
  std::map<int, engine::Ref<engine::GameObject>> CutInGameObjectDic;
  // Portrait passes run so far (each retakes the listed roles).
  int portraitPasses = 0;

  // Loads every role's model once, one after another; progress 0..100, 100 at the end.
  void Init(std::function<void(float)> progressionCallback);

  void OpenTheOnlyLive2D(int roleID, BGType bGType, int maskSpID);
  void SetLive2DHolderWithRenderTexture(int roleId, const engine::Vector4& posAsca, bool HighRes);
  void SetLive2DHolderWithoutRenderTexture(int roleId, const engine::Vector4& posAsca, bool notuse);
  engine::Camera* SetRoleCamera(int roleId, bool state);
  engine::RenderTexture* GetRenderTexture(int roleId) const;
  engine::Camera* GetRoleCamera(int roleId) const;
  engine::Camera* GetCameraWithoutRT() const;

  // Null when the character has no loaded model.
  engine::GameObject* GetRoleObject(int roleId) const;
  engine::GameObject* GetRoleHolder(int roleId) const;
  Live2DCaptureHolder* GetLive2DCaptureHolder(int roleId) const;
  // Puts a borrowed model back on its holder, shown when the holder is.
  void ReturnRoleObject(int roleId);

  void OpenTheOnlyCutIn(int roleID);
  void SetCutInHolderWithRenderTexture(int roleId, const engine::Vector4& posAsca);
  engine::GameObject* GetCutInGameObject(int roleId) const;
  void ReturnCutInGameObject(int roleId);
  engine::RenderTexture* GetCutInRT() const;

  void SetBGSprite(BGType bGType);
  void SetMaskSprite(int maskSpId);
  void TurnPhotoCamera(bool state);
  engine::RenderTexture* GetPhotoRenderTexture() const;
  void PlayClothChangeParticle();

  // Retakes the portraits of the listed roles (all eight without a list); with `init`, once per login.
  void UpdateSprites(const std::vector<int>* updateList, bool init);
  // The portraits of the stage's taker; none without one or before it took the role. Inline through a hook,
  // as features below the stage's library read them.
  engine::Ref<Live2DPhoto> photoTaker;
  // Photo mode's face close-up.
  engine::Ref<CustomAvatarTaker> customAvatarTaker;
  engine::Sprite* GetAvatarById(int roleId) const { return portrait ? portrait(*this, roleId, false) : nullptr; }
  engine::Sprite* GetCutInPhotoById(int roleId) const { return portrait ? portrait(*this, roleId, true) : nullptr; }
  static inline engine::Sprite* (*portrait)(const Live2DCapture&, int roleId, bool cutIn) = nullptr;

  // A fresh copy of a story actor's model, owned by the caller; null without actor or template.
  engine::GameObject* GetRoleObjctWithRoleID(int roleID) const;
  void AttachAnimator(engine::GameObject*, int) {}

 protected:
  void OnCreated() override;

 private:
  void LoadRole(size_t position, std::function<void(float)> progress);
  void OnLogOut() { isInitedPhoto = false; }
  engine::Transform* Anchor(const char* prefix, int roleId) const;
};

}  // namespace varel::game
