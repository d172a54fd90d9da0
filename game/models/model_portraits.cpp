/*
 * Makes sprites of the stage's models in three ways, sharing the helpers that reset parameters,
 * render a camera and release old pictures. Live2DPhoto poses and shoots a role and its cut-in
 * within a single call and keeps both by role id. Live2DCaptureRunner first copies the queued
 * models in a routine, then lets OnFrame dress, settle and shoot one copy after another.
 * CustomAvatarTaker aims a close-up at a face and either returns it directly or goes through a PNG
 * cache whose file name encodes role, pose and outfit. Role ids start at 1, so pictures sit at
 * index id - 1.
 */
#include "game/models/model_portraits.h"

#include <cstdio>
#include <filesystem>

#include "config/tables/battle_talk_tables.h"
#include "config/tables/character_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "core/utils/texture.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/platform/files.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "frame/items/equip_item.h"
#include "game/models/custom_animation_player.h"
#include "game/models/live2_d_capture.h"
#include "game/models/model_drawable_renderer.h"
#include "game/models/model_mouth.h"
#include "game/models/model_runtime.h"
#include "game/models/models_joins.h"
#include "game/models/particle_follower.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

// Upper bound for role ids in the taker and the runner, and the length of the taker's two portrait
// lists.
constexpr int kSlots = Live2DCapture::CURRENTHAVELIVE2DROLE;

Live2DCapture* Stage() { return Live2DCapture::gi().get(); }

// The slot owns both the sprite and its texture. The texture is reached through the sprite, so it
// has to be fetched before the sprite is destroyed.
void DropSprite(engine::Ref<engine::Sprite>& slot) {
  if (engine::Sprite* old = slot.get()) {
    if (engine::Texture2D* texture = old->texture()) engine::Object::Destroy(texture);
    engine::Object::Destroy(old);
  }
  slot = nullptr;
}

// Every parameter back to its default and the drawables' meshes brought up to date, so the picture shows
// the model at rest as it is dressed now.
void AtRest(engine::GameObject* model) {
  for (ModelParameter* parameter : model->GetComponentsInChildren<ModelParameter>(true))
    parameter->Value = parameter->DefaultValue;
  // Runs after the reset above, since the meshes must reflect the default values and not the pose
  // before them.
  for (ModelDrawableRenderer* renderer : model->GetComponentsInChildren<ModelDrawableRenderer>(true))
    renderer->SwapMeshes();
}

// Either component may be absent from a model. Both stay disabled afterwards; nothing here turns
// them back on.
void StillMotion(engine::GameObject* model) {
  if (auto* sway = model->GetComponent<CubismHarmonicMotionController>()) sway->enabled(false);
  if (auto* blink = model->GetComponent<CubismEyeBlinkController>()) blink->enabled(false);
}

// Renders on demand and makes a sprite from the camera's target texture. Null means no camera or
// target, or no sprite made, and callers then keep the picture they had.
engine::Sprite* Snapshot(engine::Camera* camera, const std::string& name) {
  if (!camera || !camera->targetTexture()) return nullptr;
  camera->Render();
  engine::Sprite* sprite = Utils::CreateSprite(camera->targetTexture(), -1, -1);
  if (sprite) sprite->name(name);
  return sprite;
}

// Pads with zeros on the left: Digits(7, 2) gives "07". The width is a minimum, so Digits(123, 2)
// gives "123" and is not cut to two digits.
std::string Digits(int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return buffer;
}

}  // namespace

// ---- Portrait taker

void Live2DPhoto::OnCreated() {
  // The first taker created claims the stage; a later one leaves that claim alone while it holds.
  if (auto stage = Live2DCapture::gi(); stage && !stage->photoTaker) stage->photoTaker = this;
  // The hook captures nothing and looks the taker up on each call, so it answers null once the
  // taker is gone instead of using a stale pointer.
  Live2DCapture::portrait = [](const Live2DCapture& stage, int roleId, bool cutIn) -> engine::Sprite* {
    Live2DPhoto* taker = stage.photoTaker.get();
    if (!taker) return nullptr;
    return cutIn ? taker->GetCutInPhoto(roleId) : taker->GetRolePhoto(roleId);
  };
}

void Live2DPhoto::RefreshRolesPhoto(const std::vector<int>& roleIds) {
  // Sized only while empty, so a refresh of some roles keeps the portraits of the others.
  if (photo.empty()) photo.resize(kSlots);
  if (CutInphoto.empty()) CutInphoto.resize(kSlots);
  for (int id : roleIds) TakePhoto(id);
}

// Shoots the role first and its cut-in second. Both use the same camera and holder, so the role's
// model goes back to the stage before the cut-in is placed. Dressing comes before AtRest, which
// updates the meshes for the outfit just put on.
void Live2DPhoto::TakePhoto(int roleId) {
  Live2DCapture* stage = Stage();
  if (!stage || roleId < 1 || roleId > kSlots) return;
  if (photo.empty()) photo.resize(kSlots);
  if (CutInphoto.empty()) CutInphoto.resize(kSlots);
  engine::GameObject* model = stage->GetRoleObject(roleId);
  if (!model) return;  // no model: the portraits stay as they are
  const auto& hooks = ModelsJoins::Get();
  if (hooks.dressForPortrait) hooks.dressForPortrait(model, roleId);
  model->SetActive(true);
  if (l2dHolder) {
    model->transform()->SetParent(l2dHolder.get(), false);
    // The stage's entry holds a position in x, y, z and one uniform scale in w. A role without an
    // entry gets the origin at scale 1.
    const engine::Vector4 place = roleId - 1 < static_cast<int>(stage->shotTranforms.size())
                                      ? stage->shotTranforms[roleId - 1]
                                      : engine::Vector4{0, 0, 0, 1};
    l2dHolder->localPosition({place.x, place.y, place.z});
    l2dHolder->localScale({place.w, place.w, place.w});
    l2dHolder->localRotation(engine::Quaternion::identity());
  }
  AtRest(model);
  // The old portrait is destroyed only once a new one exists, so a failed shot leaves the slot
  // usable.
  if (engine::Sprite* taken = Snapshot(photoCam.get(), "Role" + std::to_string(roleId) + "Photo")) {
    DropSprite(photo[roleId - 1]);
    photo[roleId - 1] = taken;
  }
  stage->ReturnRoleObject(roleId);

  // A role of type 3 takes its cut-in row from the role it refers to. If role 8 were such a row
  // with RoleId 2, the row of role 2 would give the framing, while the model and the slot (index
  // 7) would still be those of role 8.
  int baseId = roleId;
  if (auto roles = RoleDB::gi())
    if (auto row = roles->GetDataById(roleId); row && row->Type == 3) baseId = row->RoleId;
  auto cutIns = CutInConfigDB::gi();
  auto cutRow = cutIns ? cutIns->GetDataByProperty("RoleId", baseId) : nullptr;
  engine::GameObject* cut = stage->GetCutInGameObject(roleId);
  if (!cut || !cutRow) return;  // without a cut-in model or its row the cut-in portrait stays as it was
  cut->SetActive(true);
  if (hooks.dressCutInForPortrait) hooks.dressCutInForPortrait(cut, roleId);
  if (l2dHolder) {
    cut->transform()->SetParent(l2dHolder.get(), false);
    // The framing offset is carried by the holder alone, so an offset left on the model would
    // shift the head out of place.
    cut->transform()->localPosition({0, 0, 0});
    l2dHolder->localPosition(Utils::ParseEncodedVec3(cutRow->HeadPos, '|'));
    // Undoes the scale that the role's shot left on the holder.
    l2dHolder->localScale({1, 1, 1});
    l2dHolder->localRotation(engine::Quaternion::identity());
  }
  AtRest(cut);
  if (engine::Sprite* taken = Snapshot(photoCam.get(), "Role" + std::to_string(roleId) + "CutInPhoto")) {
    DropSprite(CutInphoto[roleId - 1]);
    CutInphoto[roleId - 1] = taken;
  }
  stage->ReturnCutInGameObject(roleId);
}

engine::Sprite* Live2DPhoto::GetRolePhoto(int roleId) const {
  // The list is empty until the first refresh or shot, so every id gives null before then.
  if (roleId < 1 || roleId > static_cast<int>(photo.size())) return nullptr;
  return photo[roleId - 1].get();
}

engine::Sprite* Live2DPhoto::GetCutInPhoto(int roleId) const {
  if (roleId < 1 || roleId > static_cast<int>(CutInphoto.size())) return nullptr;
  return CutInphoto[roleId - 1].get();
}

// ---- Frame-stepped capture

void Live2DCaptureRunner::TakePhotos(const std::vector<int>& list) {
  if (list.empty()) return;
  state = RunnerState::Capturing;
  // Set before the routine starts, because the routine reads its ids from here.
  queuedList = list;
  StartRoutine(InitCaptureEnvironment());
}

// Makes an inactive copy of each queued model under the holder, one per 0.3 seconds, so three
// models take about 0.9 seconds. Ids without a model are skipped without a wait. The list is
// copied first because queuedList can change during the waits.
engine::Routine Live2DCaptureRunner::InitCaptureEnvironment() {
  const std::vector<int> list = queuedList;
  for (int id : list) {
    Live2DCapture* stage = Stage();
    engine::GameObject* source =
        stage && id >= 1 && id <= kSlots ? stage->roleModels[id - 1].get() : nullptr;
    if (!source) continue;
    co_await engine::WaitSeconds{0.3f};
    // The holder may have been destroyed during the wait; ending here leaves shouldCapture unset
    // by this run.
    if (!holder) co_return;
    engine::GameObject* copy = engine::Instantiate(source, holder.get());
    copy->name(std::to_string(id));
    // The copy's name is its id, which is how OnFrame finds it again.
    copy->SetActive(false);
  }
  if (live2dCamera) live2dCamera->enabled(false);
  // Opens the gate in OnFrame, so shooting starts only after the last copy is made.
  shouldCapture = true;
  timer = interval_duration;
  currentCaptureIndex = 0;
}

// Spends interval_duration frames on each id. With 3, the first frame sets the copy up and the
// timer goes 3 to 2, the second takes it to 1, and the third takes the picture and resets it to 3.
// Two queued ids therefore need six frames.
void Live2DCaptureRunner::OnFrame() {
  if (!shouldCapture || currentCaptureIndex >= static_cast<int>(queuedList.size())) return;
  const int id = queuedList[currentCaptureIndex];
  if (timer == interval_duration && holder) {
    // Hides the copies of the other ids, which share the holder and would show up in the same
    // picture.
    for (int i = 0; i < holder->childCount(); ++i) holder->GetChild(i)->gameObject()->SetActive(false);
    Live2DCapture* stage = Stage();
    if (stage && id >= 1 && id - 1 < static_cast<int>(stage->shotTranforms.size())) {
      const engine::Vector4 place = stage->shotTranforms[id - 1];
      holder->localPosition({place.x, place.y, place.z});
      holder->localScale({place.w, place.w, place.w});
    }
    if (engine::Transform* child = holder->Find(std::to_string(id))) {
      engine::GameObject* copy = child->gameObject();
      copy->SetActive(true);
      if (auto& dressForPortrait = ModelsJoins::Get().dressForPortrait) dressForPortrait(copy, id);
      // Sway, blinking and the animator are stopped before the parameters are reset, because the
      // picture follows two frames later and they could move the model in between.
      StillMotion(copy);
      if (auto* animator = copy->GetComponent<engine::Animator>()) animator->enabled(false);
      if (engine::Transform* parameters = child->Find("Parameters"))
        for (ModelParameter* parameter : parameters->gameObject()->GetComponentsInChildren<ModelParameter>(true))
          parameter->Value = parameter->DefaultValue;
    }
  }
  const int was = timer--;
  // True only when the timer has just gone from 1 to 0, the frame of the shot.
  if (was != 1) return;
  if (engine::Sprite* taken = Snapshot(live2dCamera.get(), std::to_string(id))) {
    if (id >= 1 && id - 1 < static_cast<int>(spriteDic.size())) spriteDic[id - 1] = taken;
  }
  // Sent for each queued id whether or not a new picture was made, so a listener must accept null
  // from GetAvatarById.
  Messenger::DispatchEvent<int>(Notif::Live2D_SPRITES_UPDATED, id);
  ++currentCaptureIndex;
  timer = interval_duration;
  if (currentCaptureIndex < static_cast<int>(queuedList.size())) return;
  // Goes from the last child down, so removing one does not shift the indexes still to be visited.
  if (holder)
    for (int i = holder->childCount() - 1; i >= 0; --i) engine::Object::Destroy(holder->GetChild(i)->gameObject());
  currentCaptureIndex = 0;
  shouldCapture = false;
  if (live2dCamera) live2dCamera->targetTexture(nullptr);
  state = RunnerState::Finishing;
}

engine::Sprite* Live2DCaptureRunner::GetAvatarById(int id) const {
  if (id < 1 || id > static_cast<int>(spriteDic.size())) return nullptr;
  return spriteDic[id - 1].get();
}

// ---- Custom avatar

std::string CustomAvatarTaker::AvatarName(int roleID, const std::vector<const EquipItem*>& equipItems, int poseID) {
  std::string name = Digits(roleID, 2) + Digits(poseID, 6);
  // The name has a fixed number of slots, so a short list is filled up with empty ones and entries
  // past the sixth are ignored. Role 3 in pose 12 with only item 1234 at skilllevel 5 in the first
  // slot gives "03", "000012", "0012341" and five times "0000000", 50 characters in all.
  for (size_t slot = 0; slot < 6; ++slot) {
    const EquipItem* item = slot < equipItems.size() ? equipItems[slot] : nullptr;
    name += item ? Digits(item->id, 6) + (item->skilllevel == 5 ? "1" : "0") : "0000000";
  }
  return name;
}

std::string CustomAvatarTaker::AvatarPath(const std::string& name) {
  return ResourceManager::PERSISTENT_PATH + "/" + AvatarFolder + "/" + name + ".png";
}

namespace {
void EnsureAvatarFolder() {
  const std::string folder = ResourceManager::PERSISTENT_PATH + "/" + CustomAvatarTaker::AvatarFolder;
  // The error_code overload does not throw; a failed check counts as a missing folder and leads to
  // the creation below.
  std::error_code error;
  if (std::filesystem::exists(folder, error)) return;
  engine::console::Log("文件夹不存在,创建");
  engine::platform_files::EnsureFolder(folder);
}

// Through a temporary name and a rename, so a reader never meets half a picture.
void WritePng(const std::string& path, engine::Texture2D* texture) {
  if (!texture) return;
  const std::vector<uint8_t> png = texture->EncodeToPNG();
  try {
    engine::platform_files::WriteAtomic(path, std::string(png.begin(), png.end()));
  } catch (const std::exception& e) {
    // A failed write is only logged, so the caller still delivers its sprite and the next request
    // photographs again.
    engine::console::Error(std::string("CustomAvatarTaker: ") + e.what());
  }
}
}  // namespace

// Points the anchor at the role's face drawable and then forces the follower to update, in that
// order, so it works from the new anchor. The role must be within 1 to 8, as it indexes
// faceIndexes unchecked.
engine::GameObject* CustomAvatarTaker::AnchorFace(int roleID) {
  Live2DCapture* stage = Stage();
  engine::GameObject* model = stage ? stage->GetRoleObject(roleID) : nullptr;
  if (!model) return nullptr;
  if (archorController) {
    engine::Transform* face = model->transform()->Find("Drawables/Common/_0_face");
    archorController->archorTarget = face ? face->GetComponent<ModelDrawableRenderer>() : nullptr;
    archorController->archorIndex = faceIndexes[roleID];
  }
  if (particleFollower) particleFollower->forceUpdate();
  return model;
}

engine::Sprite* CustomAvatarTaker::TakePhoto(int roleID) {
  if (roleID < 1 || roleID > 8) return nullptr;
  // Indexed by role id; entry 0 is a filler. A smaller angle gives a tighter close-up.
  static constexpr float kFieldOfView[9] = {0, 5.2f, 5.2f, 6.3f, 6.3f, 7, 7, 7, 6.3f};
  if (AvatarCameraHolder) AvatarCameraHolder->SetActive(true);
  engine::GameObject* model = AnchorFace(roleID);
  engine::Sprite* result = nullptr;
  if (model && AvatarCamera) {
    AvatarCamera->farClipPlane(8);
    AvatarCamera->orthographic(false);
    AvatarCamera->fieldOfView(kFieldOfView[roleID]);
    AvatarCamera->transform()->localPosition(cameraArchor[roleID]);
    AvatarCamera->Render();
    result = avatarPhotoRenderTexture ? Utils::CreateSprite(avatarPhotoRenderTexture.get(), -1, -1) : nullptr;
  }
  // Reached without a model too, so the camera holder does not stay switched on.
  if (AvatarCameraHolder) AvatarCameraHolder->SetActive(false);
  return result;
}

// Answers through done: before returning when the file exists or the request cannot be met,
// otherwise from PhotographLater some frames later. Callers must cope with both timings and with a
// null sprite.
void CustomAvatarTaker::GetPhoto(int roleID, const std::vector<const EquipItem*>& equipItems, int poseID,
                                 std::function<void(engine::Sprite*)> done) {
  EnsureAvatarFolder();
  const std::string path = AvatarPath(AvatarName(roleID, equipItems, poseID));
  std::error_code error;
  if (std::filesystem::exists(path, error)) {
    if (done) done(LoadByIo(path));
    return;
  }
  Live2DCapture* stage = Stage();
  if (!stage || roleID < 1 || roleID > 8) {
    if (done) done(nullptr);
    return;
  }
  if (AvatarCameraHolder) AvatarCameraHolder->SetActive(true);
  stage->OpenTheOnlyLive2D(roleID, Live2DCapture::BGType::empty, 1);
  engine::GameObject* model = stage->GetRoleObject(roleID);
  if (model) {
    StillMotion(model);
    for (const EquipItem* item : equipItems) {
      if (!item) {
        engine::console::Log("CustomAvatarTaker: an empty outfit slot stays as it is");
        continue;
      }
      if (auto& putOn = ModelsJoins::Get().putOn) putOn(model, item);
    }
  }
  AnchorFace(roleID);
  auto poses = PoseDB::gi();
  auto pose = poses ? poses->GetDataById(poseID) : nullptr;
  if (model)
    if (auto* player = model->GetComponent<CustomAnimationPlayer>()) {
      // Without a pose row or action name, the animation already set on the player is played, if
      // there is one.
      if (pose && !pose->PoseAction.empty()) player->m_CAT2SO = CAT2SO::Load("CATs/" + pose->PoseAction);
      if (player->m_CAT2SO) player->PlayACustomAnimation(player->m_CAT2SO->customAnimation);
    }
  StartRoutine(PhotographLater(roleID, path, std::move(done)));
}

engine::Routine CustomAvatarTaker::PhotographLater(int roleID, std::string path,
                                                   std::function<void(engine::Sprite*)> done) {
  // Two ends of frame have one whole frame between them, which gives the outfit and pose started
  // in GetPhoto time to show in the render.
  co_await engine::WaitEndOfFrame{};
  co_await engine::WaitEndOfFrame{};
  engine::Sprite* result = nullptr;
  engine::Texture2D* texture = nullptr;
  if (AvatarCamera && avatarPhotoRenderTexture) {
    AvatarCamera->Render();
    texture = Utils::RenderTexture2Texture(avatarPhotoRenderTexture.get(), -1, -1);
    // The sprite is built on the same texture that is written to disk below, so the texture must
    // not be destroyed here.
    result = Utils::CreateSprite(texture);
  }
  if (AvatarCameraHolder) AvatarCameraHolder->SetActive(false);
  if (Live2DCapture* stage = Stage()) {
    if (engine::GameObject* model = stage->GetRoleObject(roleID)) StillMotion(model);
    stage->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  }
  // Written before the callback, so a successful save is already on disk when done runs.
  WritePng(path, texture);
  if (done) done(result);
}

// Uses the same name as GetPhoto, so a later request with this role, outfit and pose finds the
// picture. A null avatar writes nothing.
void CustomAvatarTaker::SavePhotoTaken(int roleID, const std::vector<const EquipItem*>& equipItems, int poseID,
                                       engine::Sprite* avatar) {
  EnsureAvatarFolder();
  WritePng(AvatarPath(AvatarName(roleID, equipItems, poseID)), avatar ? avatar->texture() : nullptr);
}

engine::Sprite* CustomAvatarTaker::LoadByIo(const std::string& url) {
  std::optional<std::string> bytes = engine::platform_files::ReadAll(url);
  if (!bytes) return nullptr;
  auto* texture = new engine::Texture2D(200, 200);
  if (!texture->LoadImage(*bytes)) {
    // No sprite has taken the texture yet, so it has to be destroyed here when the bytes do not
    // decode.
    engine::Object::Destroy(texture);
    return nullptr;
  }
  return Utils::CreateSprite(texture);
}

}  // namespace varel::game

// Only the scene references are registered; the portrait lists are filled at run time.
ENGINE_REGISTER(varel::game::Live2DPhoto, engine::Component) {
  using P = varel::game::Live2DPhoto;
  t.Field("photoCam", &P::photoCam);
  t.Field("l2dHolder", &P::l2dHolder);
}

ENGINE_REGISTER(varel::game::Live2DCaptureRunner, engine::Component) {
  using R = varel::game::Live2DCaptureRunner;
  t.Field("holder", &R::holder);
  t.Field("live2dCamera", &R::live2dCamera);
}

// The face indexes and camera positions are not registered and come from the class defaults.
ENGINE_REGISTER(varel::game::CustomAvatarTaker, engine::Component) {
  using C = varel::game::CustomAvatarTaker;
  t.Field("particleFollower", &C::particleFollower);
  t.Field("archorController", &C::archorController);
  t.Field("AvatarCamera", &C::AvatarCamera);
  t.Field("AvatarCameraHolder", &C::AvatarCameraHolder);
  t.Field("avatarPhotoRenderTexture", &C::avatarPhotoRenderTexture);
}
