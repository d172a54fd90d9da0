#pragma once
// Portraits of the stage's models as they are dressed now: the taker that photographs each role and its
// cut-in in one call, the frame-stepped capture of model copies, and the close-up of a face that photo mode
// makes the custom avatar of, cached as files by outfit and pose.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Camera;
class RenderTexture;
class Sprite;
}  // namespace engine

namespace varel::game {

class EquipItem;
class ParticleFollower;
class CubismArchorController;

class Live2DPhoto : public engine::Component {
  ENGINE_REFLECT(Live2DPhoto)

 public:
  engine::Ref<engine::Camera> photoCam;
  engine::Ref<engine::Transform> l2dHolder;
  std::vector<engine::Ref<engine::Sprite>> photo;
  std::vector<engine::Ref<engine::Sprite>> CutInphoto;

  void RefreshRolesPhoto(const std::vector<int>& roleIds);
  void TakePhoto(int roleId);
  engine::Sprite* GetRolePhoto(int roleId) const;
  engine::Sprite* GetCutInPhoto(int roleId) const;

 protected:
  void OnCreated() override;
};

class Live2DCaptureRunner : public engine::Component {
  ENGINE_REFLECT(Live2DCaptureRunner)

 public:
  enum class RunnerState { Capturing = 0, Finishing = 1, Idling = 2 };
  static constexpr int interval_duration = 3;

  RunnerState state = RunnerState::Idling;
  std::vector<int> queuedList;
  engine::Ref<engine::Transform> holder;
  engine::Ref<engine::Camera> live2dCamera;
  bool shouldCapture = false;
  int timer = 0;
  int currentCaptureIndex = 0;
  std::vector<engine::Ref<engine::Sprite>> spriteDic = std::vector<engine::Ref<engine::Sprite>>(8);

  void TakePhotos(const std::vector<int>& list);
  engine::Sprite* GetAvatarById(int id) const;

 protected:
  void OnFrame() override;

 private:
  engine::Routine InitCaptureEnvironment();
};

class CustomAvatarTaker : public engine::Component {
  ENGINE_REFLECT(CustomAvatarTaker)

 public:
  static constexpr const char* AvatarFolder = "TmpAvatars";
  engine::Ref<ParticleFollower> particleFollower;
  engine::Ref<CubismArchorController> archorController;
  engine::Ref<engine::Camera> AvatarCamera;
  engine::Ref<engine::GameObject> AvatarCameraHolder;
  engine::Ref<engine::RenderTexture> avatarPhotoRenderTexture;
  std::array<int, 9> faceIndexes{0, 66, 35, 76, 97, 70, 128, 0, 81};
  std::array<engine::Vector3, 9> cameraArchor{engine::Vector3{0, 0, 0},        {0, 0.03f, -2.32f},
                                              {0, 0.03f, -2.32f},  {0, 0.04f, -2.32f},
                                              {0, 0.04f, -2.32f},  {0, 0.055f, -2.32f},
                                              {0, 0.04f, -2.32f},  {0, 0.03f, -2.32f},
                                              {0, 0.045f, -2.32f}};

  // Null for a role outside 1..8 or without a model.
  engine::Sprite* TakePhoto(int roleID);
  // The avatar in this outfit (six slots, null for an empty one) and pose: from the file cache, else
  // photographed and stored.
  void GetPhoto(int roleID, const std::vector<const EquipItem*>& equipItems, int poseID,
                std::function<void(engine::Sprite*)> done);
  static void SavePhotoTaken(int roleID, const std::vector<const EquipItem*>& equipItems, int poseID,
                             engine::Sprite* avatar);
  static engine::Sprite* LoadByIo(const std::string& url);
  // Role (2 digits), pose (6), and per slot the item id (6) and 1 for its top look, else 0; "0000000" for
  // an empty slot.
  static std::string AvatarName(int roleID, const std::vector<const EquipItem*>& equipItems, int poseID);
  static std::string AvatarPath(const std::string& name);

 private:
  engine::GameObject* AnchorFace(int roleID);
  engine::Routine PhotographLater(int roleID, std::string path, std::function<void(engine::Sprite*)> done);
};

}  // namespace varel::game
