/*
 * Runs the stage on which the role models, their cut-ins, the background and the photo camera
 * live. Init sizes the cameras and then loads the owned roles one after another; each loaded model
 * hangs under its anchor's holder and is entered in a map by role number. Showing, placing and
 * lending all go through that map, so a role that has not loaded yet is skipped or answered with
 * null. A typical display calls OpenTheOnlyLive2D to pick the role and then one of the
 * SetLive2DHolder methods to place it and choose the camera. Models and cut-ins moved elsewhere
 * come back through the Return methods.
 */
#include "game/models/live2_d_capture.h"
#include "game/models/model_portraits.h"

#include <cctype>
#include <memory>

#include "config/tables/profile_tables.h"
#include "core/messenger.h"
#include "engine/anim/particle_system.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "engine/render/post_processing.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "frame/view/view_mgr.h"
#include "game/models/models_joins.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"

namespace varel::game {
namespace {

// The model camera's vertical field of view for a UI of this shape.
float FieldOfView(float width, float height) { return height / width * 4.433f; }

// The vector packs a position and a uniform scale: (0, -2, 5, 1.5) puts the target at (0, -2, 5)
// and scales it by 1.5 on each axis.
void Place(engine::Transform* target, const engine::Vector4& posAsca) {
  target->localPosition(engine::Vector3(posAsca.x, posAsca.y, posAsca.z));
  target->localScale(engine::Vector3(posAsca.w, posAsca.w, posAsca.w));
}

// Both the component and its object are switched, since a camera draws only when both are on.
void Switch(engine::Camera* camera, bool on) {
  if (!camera) return;
  if (on) {
    camera->gameObject()->SetActive(true);
    camera->enabled(true);
  } else {
    camera->enabled(false);
    camera->gameObject()->SetActive(false);
  }
}

// Children do not take over a parent's layer, so each object below is set as well.
void SetLayerDeep(engine::Transform* t, int layer) {
  t->gameObject()->layer(layer);
  for (engine::Transform* child : t->children()) SetLayerDeep(child, layer);
}

// Back under its holder at rest: local values kept across the re-parenting, then reset.
void Rehang(engine::GameObject* model, engine::Transform* holder, const std::string& name) {
  // The model is left inactive; the caller decides whether it shows again.
  model->SetActive(false);
  model->name(name);
  engine::Transform* t = model->transform();
  t->SetParent(holder, false);
  t->localPosition(engine::Vector3(0, 0, 0));
  t->localScale(engine::Vector3(1, 1, 1));
  t->localRotation(engine::Quaternion::identity());
}

}  // namespace

void Live2DCaptureHolder::Init() {
  const std::string& own = gameObject()->name();
  // The role number is the last character of the object's name: "AnchorRole3" gives 3, then
  // "Holder" and "Role3" are looked up below it. A name without a final digit gives 0. One digit
  // is read, so the naming covers roles up to 9.
  const int digit = !own.empty() && std::isdigit(static_cast<unsigned char>(own.back())) ? own.back() - '0' : 0;
  index = digit;
  roleId = digit;
  engine::Transform* found = transform()->Find("Holder");
  holder = found ? found->gameObject() : nullptr;
  engine::Transform* model = found ? found->Find("Role" + std::to_string(digit)) : nullptr;
  live2D = model ? model->gameObject() : nullptr;
  // A newly recorded role starts hidden until OpenTheOnlyLive2D shows it.
  if (holder) holder->SetActive(false);
}

void Live2DCapture::OnCreated() {
  Create(this);
  // Role 0 matches no model, so this hides the background and turns both model cameras off,
  // leaving the stage blank.
  OpenTheOnlyLive2D(0, BGType::empty, 1);
  Messenger::AddEventListener("LOG_OUT", this, ENGINE_BIND(this, Live2DCapture::OnLogOut));
}

// The anchors are direct children named by prefix and number, such as "AnchorCutInRole3"; null
// when the stage has none for the role.
engine::Transform* Live2DCapture::Anchor(const char* prefix, int roleId) const {
  return transform()->Find(prefix + std::to_string(roleId));
}

// ---- set-up

void Live2DCapture::Init(std::function<void(float)> progressionCallback) {
  // Wraps the callback in a copy that tolerates an empty one, and that stays usable after the
  // original is moved into LoadRole.
  auto report = [cb = progressionCallback](float value) {
    if (cb) cb(value);
  };
  // A repeated call loads nothing and reports 100 at once.
  if (isInited) {
    report(100);
    return;
  }
  isInited = true;
  if (auto* root = ViewMgr::uiRoot ? ViewMgr::uiRoot->gameObject()->rectTransform() : nullptr) {
    UIRootWidth = root->sizeDelta().x;
    UIRootHeight = root->sizeDelta().y;
  }
  // The width is capped before anything is derived from it. A root of 1620 by 2340 counts as 1080
  // by 2340, giving a field of view of about 9.6 instead of 6.4.
  if (UIRootWidth > 1080) UIRootWidth = 1080;
  const float fov = FieldOfView(UIRootWidth, UIRootHeight);
  if (Live2DCameraWithoutRenderTexture) Live2DCameraWithoutRenderTexture->fieldOfView(fov);
  if (PhotographTakeCamera) PhotographTakeCamera->fieldOfView(fov);
  photographRenderTexture = engine::Object::New<engine::RenderTexture>(static_cast<int>(UIRootWidth), static_cast<int>(UIRootHeight), 16,
                                                      engine::RenderTextureFormat::ARGB32);
  if (PhotographTakeCamera) PhotographTakeCamera->targetTexture(photographRenderTexture.get());
  // On tall screens the background is scaled with the aspect ratio: 1080 by 2400 gives about
  // 0.987. Up to the limit the sprite keeps the scale it came with.
  if (UIRootHeight > 2338.6f && BGSprite) {
    const float scale = UIRootHeight / UIRootWidth * 0.444f;
    BGSprite->transform()->localScale(engine::Vector3(scale, scale, scale));
  }
  report(0);
  // Without owned roles no load would ever report the end, so it is reported here.
  if (ModelsJoins::Get().haveRoles.empty()) {
    report(100);
    return;
  }
  LoadRole(0, std::move(progressionCallback));
}

// Handles the role at `position` in the owned list, which must be a valid index, and starts the
// next one from `finish`. Each way out has to reach `finish` once, or the remaining roles are
// never loaded.
void Live2DCapture::LoadRole(size_t position, std::function<void(float)> progress) {
  const std::vector<int>& roles = ModelsJoins::Get().haveRoles;
  const float count = static_cast<float>(roles.size());
  const int role = roles[position];
  const std::string id = std::to_string(role);
  auto finish = [this, position, progress, count] {
    // With four roles, finishing position 1 reports 2 / 4 * 100 = 50, and finishing the last
    // reports 100.
    if (progress) progress(static_cast<float>(position + 1) / count * 100);
    if (position + 1 < ModelsJoins::Get().haveRoles.size()) LoadRole(position + 1, progress);
  };
  engine::Transform* holder = transform()->Find("AnchorRole" + id + "/Holder");
  if (!holder) {
    engine::console::Error("Live2DCapture: the stage has no holder for role " + id);
    finish();
    return;
  }
  // A holder that already has a child counts as loaded, so neither the cut-in nor the model is
  // made a second time.
  if (holder->childCount() > 0) {
    finish();
    return;
  }
  // The cut-in is fetched at once, before the model's asynchronous load begins.
  auto resources = ResourceManager::gi();
  engine::Transform* cutInHolder = transform()->Find("AnchorCutInRole" + id + "/Holder");
  auto* cutIn = resources ? resources->LoadResources<engine::GameObject>("CutIns/role" + id + "_skill/Role" + id + "_skills.prefab")
                          : nullptr;
  if (cutIn && cutInHolder) {
    engine::GameObject* copy = engine::Instantiate(cutIn, cutInHolder);
    copy->name("Role" + id + "CutIn");
    copy->SetActive(false);
    CutInGameObjectDic[role] = copy;
  } else {
    // The role plays without a cut-in; set-up still reaches its end.
    engine::console::Warning("Live2DCapture: no cut-in model for role " + id);
  }
  if (!resources) {
    engine::console::Error("Live2dCapture初始化未找到" + id + "号角色模型");
    finish();
    return;
  }
  // The load may end after the stage or the holder is destroyed, so the callback holds checked
  // references. `finish` uses the bare `this` and may therefore run only after the check on
  // `self`.
  engine::Ref<engine::Transform> holderRef = holder;
  engine::Ref<Live2DCapture> self = this;
  // One answer per load: the next role starts from it, so a second would load that role twice.
  auto answered = std::make_shared<bool>(false);
  auto done = [self, role, id, holderRef, finish, answered](engine::GameObject* model) {
    if (!self || *answered) return;
    *answered = true;
    if (model && holderRef) {
      // Roles count from 1 and the array from 0, so role 3 sits in slot 2.
      self->roleModels[role - 1] = model;
      engine::GameObject* copy = engine::Instantiate(model, holderRef.get());
      // The name must be set before the record's Init, which finds the model as "Role" plus the
      // number.
      copy->name("Role" + id);
      copy->SetActive(false);
      // The record goes on the anchor, the holder's parent, because Init reads the role number
      // from the name of the object it sits on.
      auto* record = holderRef->parent()->gameObject()->AddComponent<Live2DCaptureHolder>();
      record->Init();
      self->avatarHolderMap[record->roleId] = record;
    } else {
      // A role whose model failed shares the entry of role 1. It gets no record, so the lookups by
      // role keep answering null for it.
      self->roleModels[role - 1] = self->roleModels[0];
      engine::console::Log("Live2dCapture初始化未找到" + id + "号角色模型");
    }
    finish();
  };
  resources->LoadResourceWithCallBack(
      "Models/role" + id + "/Role" + id + ".prefab", typeid(engine::GameObject), {},
      ResourceManager::ProgressHandler([progress, position, count](LoadResourcePtr, float p) {
        // Progress inside one load is spread over that role's share: position 1 of 4 at p = 0.5
        // reports (0.25 + 0.125) * 100 = 37.5.
        if (progress) progress((static_cast<float>(position) / count + p / count) * 100);
      }),
      ResourceManager::FailedHandler([done](LoadResourcePtr, std::any) { done(nullptr); }),
      ResourceManager::CompleteHandler([done](LoadResourcePtr r, std::any) {
        // A result that is not a game object becomes null and takes the failure branch.
        done(r ? dynamic_cast<engine::GameObject*>(r->data.get()) : nullptr);
      }));
}

// ---- showing and placing

void Live2DCapture::OpenTheOnlyLive2D(int roleID, BGType bGType, int maskSpID) {
  // Every recorded role is visited, so the one shown before is hidden in the same pass; a roleID
  // of 0 hides them all.
  for (int role = 1; role <= CURRENTHAVELIVE2DROLE; ++role) {
    engine::GameObject* holder = GetRoleHolder(role);
    if (!holder) continue;
    const bool shown = role == roleID;
    holder->SetActive(shown);
    engine::Transform* t = holder->transform();
    // LoadRole leaves the model itself inactive, so switching its holder alone would show nothing.
    // The holder is empty while the model is lent out.
    if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(shown);
  }
  SetBGSprite(bGType);
  SetMaskSprite(maskSpID);
  SetRoleCamera(roleID, true);
}

// A role outside the range turns both model cameras off. A valid one with `state` true moves the
// camera holder to that role but turns no camera on; the SetLive2DHolder methods do that. The
// returned camera is the same in each case.
engine::Camera* Live2DCapture::SetRoleCamera(int roleId, bool state) {
  if (roleId < 1 || roleId > CURRENTHAVELIVE2DROLE) {
    Switch(Live2DCameraWithRenderTexture.get(), false);
    Switch(Live2DCameraWithoutRenderTexture.get(), false);
  } else if (state && CameraHolder) {
    // The record sits on the anchor, so this is the anchor's place on the stage.
    if (Live2DCaptureHolder* record = GetLive2DCaptureHolder(roleId))
      CameraHolder->localPosition(record->transform()->localPosition());
  }
  return Live2DCameraWithRenderTexture.get();
}

// Shows the role through a texture. The cameras are switched before the role is looked up, so the
// switch happens even when the role has no record; the texture is then left as it was.
void Live2DCapture::SetLive2DHolderWithRenderTexture(int roleId, const engine::Vector4& posAsca, bool HighRes) {
  Switch(Live2DCameraWithRenderTexture.get(), true);
  Switch(Live2DCameraWithoutRenderTexture.get(), false);
  engine::GameObject* holder = GetRoleHolder(roleId);
  if (!holder) return;
  Place(holder->transform(), posAsca);
  if (Live2DCameraWithRenderTexture)
    Live2DCameraWithRenderTexture->targetTexture(HighRes ? highResRenderTexture.get() : lowResRenderTexture.get());
}

// The counterpart that draws without a texture; the resolution flag has no effect here.
void Live2DCapture::SetLive2DHolderWithoutRenderTexture(int roleId, const engine::Vector4& posAsca, bool) {
  Switch(Live2DCameraWithRenderTexture.get(), false);
  Switch(Live2DCameraWithoutRenderTexture.get(), true);
  if (engine::GameObject* holder = GetRoleHolder(roleId)) Place(holder->transform(), posAsca);
}

// One camera serves all roles, so the role number is ignored and the result is the texture chosen
// last.
engine::RenderTexture* Live2DCapture::GetRenderTexture(int) const {
  return Live2DCameraWithRenderTexture ? Live2DCameraWithRenderTexture->targetTexture() : nullptr;
}

// Null means that the role has no record; otherwise it is the shared texture camera.
engine::Camera* Live2DCapture::GetRoleCamera(int roleId) const {
  return GetLive2DCaptureHolder(roleId) ? Live2DCameraWithRenderTexture.get() : nullptr;
}

engine::Camera* Live2DCapture::GetCameraWithoutRT() const { return Live2DCameraWithoutRenderTexture.get(); }

Live2DCaptureHolder* Live2DCapture::GetLive2DCaptureHolder(int roleId) const {
  auto it = avatarHolderMap.find(roleId);
  return it == avatarHolderMap.end() ? nullptr : it->second.get();
}

// The record keeps its reference while the model hangs somewhere else, which is how
// ReturnRoleObject finds it again.
engine::GameObject* Live2DCapture::GetRoleObject(int roleId) const {
  Live2DCaptureHolder* record = GetLive2DCaptureHolder(roleId);
  return record ? record->live2D.get() : nullptr;
}

engine::GameObject* Live2DCapture::GetRoleHolder(int roleId) const {
  Live2DCaptureHolder* record = GetLive2DCaptureHolder(roleId);
  return record ? record->holder.get() : nullptr;
}

void Live2DCapture::ReturnRoleObject(int roleId) {
  Live2DCaptureHolder* record = GetLive2DCaptureHolder(roleId);
  engine::GameObject* model = record ? record->live2D.get() : nullptr;
  engine::GameObject* holder = record ? record->holder.get() : nullptr;
  if (!model || !holder) return;
  Rehang(model, holder->transform(), "Role" + std::to_string(roleId));
  // A borrower may have moved the model to its own layer, so the whole hierarchy is put back on
  // the stage's model layer.
  SetLayerDeep(model->transform(), kModelLayer);
  // Rehang switched the model off; it now follows its holder, so the role on show reappears and
  // the others stay hidden.
  model->SetActive(holder->activeSelf());
}

// ---- cut-ins

void Live2DCapture::OpenTheOnlyCutIn(int roleID) {
  for (int role = 1; role <= CURRENTHAVELIVE2DROLE; ++role) {
    engine::GameObject* model = GetCutInGameObject(role);
    if (!model) continue;
    const bool shown = role == roleID;
    // The parent is the holder the cut-in was created under. Both have to be active for it to
    // show.
    if (engine::Transform* parent = model->transform()->parent()) parent->gameObject()->SetActive(shown);
    model->SetActive(shown);
  }
}

void Live2DCapture::SetCutInHolderWithRenderTexture(int roleId, const engine::Vector4& posAsca) {
  Switch(CutInCamera.get(), true);
  engine::GameObject* model = GetCutInGameObject(roleId);
  // The holder is whatever the model hangs under now, so a cut-in that was lent out has to be
  // returned before this call.
  engine::Transform* holder = model ? model->transform()->parent() : nullptr;
  if (!holder) return;
  Place(holder, posAsca);
  // The camera is moved to the anchor, the holder's parent, so it faces the role that was just
  // placed.
  if (CutInCamera && holder->parent()) CutInCamera->transform()->localPosition(holder->parent()->localPosition());
}

engine::GameObject* Live2DCapture::GetCutInGameObject(int roleId) const {
  auto it = CutInGameObjectDic.find(roleId);
  return it == CutInGameObjectDic.end() ? nullptr : it->second.get();
}

void Live2DCapture::ReturnCutInGameObject(int roleId) {
  engine::GameObject* model = GetCutInGameObject(roleId);
  // Looked up by name and not through the model's parent, because the model may be hanging
  // elsewhere at this point. It stays inactive until OpenTheOnlyCutIn.
  engine::Transform* holder = Anchor("AnchorCutInRole", roleId);
  holder = holder ? holder->Find("Holder") : nullptr;
  if (!model || !holder) return;
  Rehang(model, holder, "Role" + std::to_string(roleId) + "CutIn");
}

engine::RenderTexture* Live2DCapture::GetCutInRT() const { return CutInCamera ? CutInCamera->targetTexture() : nullptr; }

// ---- background, mask, photo camera, particle

void Live2DCapture::SetBGSprite(BGType bGType) {
  engine::SpriteRenderer* bg = BGSprite.get();
  if (bGType == BGType::empty) {
    if (bg) bg->gameObject()->SetActive(false);
    return;
  }
  const ModelsJoins& at = ModelsJoins::Get();
  engine::Vector3 position = at.bgForMain;
  std::string scenePicture;
  // A background comes in one of two ways: `now` is loaded on the spot, while a name in
  // `scenePicture` is loaded asynchronously further down.
  engine::Sprite* now = nullptr;
  bool known = true;
  switch (bGType) {
    case BGType::Main: now = SpriteLoader::loadUIBGSprite(MainViewBGName); break;
    case BGType::Character: scenePicture = "角色背景"; break;
    case BGType::ClothingMale: scenePicture = "换装背景"; position = at.bgForClothingMale; break;
    case BGType::ClothingFemale: scenePicture = "寝宫背景"; position = at.bgForClothingFemale; break;
    case BGType::DailyVitality: now = SpriteLoader::LoadSpriteWithFullPath(DailyVitalityBG); break;
    case BGType::Photograph: {
      auto rows = BackgroundImageDB::gi();
      auto row = rows ? rows->GetDataById(PhotographBGID) : nullptr;
      if (!row) engine::console::Warning("Live2DCapture: no background row " + std::to_string(PhotographBGID));
      now = SpriteLoader::loadUIBGSprite(row ? row->PicL : std::string());
      break;
    }
    default: known = false;
  }
  // An unknown type leaves the present background untouched.
  if (!known || !bg) return;
  bg->gameObject()->SetActive(true);
  bg->transform()->localPosition(position);
  if (scenePicture.empty()) {
    bg->sprite(now);
    return;
  }
  // The renderer may be destroyed before the picture arrives, hence the checked reference. Until
  // then, or when the load fails, the previous picture stays.
  engine::Ref<engine::SpriteRenderer> target = bg;
  SpriteLoader::LoadUIBGSpriteAsync(scenePicture, [target](engine::Sprite* sprite) {
    if (target && sprite) target->sprite(sprite);
  });
}

void Live2DCapture::SetMaskSprite(int maskSpId) {
  // The id is the file name: mask 1 loads "1.png" under the mask path.
  engine::Sprite* mask = SpriteLoader::LoadSpriteWithFullPath(MaskSpritePath + std::to_string(maskSpId) + ".png");
  if (BottomMaskSprite) BottomMaskSprite->sprite(mask);
}

void Live2DCapture::TurnPhotoCamera(bool state) {
  engine::Camera* camera = PhotographTakeCamera.get();
  if (!camera) return;
  engine::GameObject* object = camera->gameObject();
  // The far plane tells the two cameras apart: the replacement gets 298, so it no longer passes
  // this test and the swap happens once. The old camera is destroyed immediately so that the
  // object never carries two.
  if (camera->farClipPlane() > 299) {
    // A fresh camera: the template's one carries settings the photo pass must not inherit.
    engine::Object::DestroyImmediate(camera);
    camera = object->AddComponent<engine::Camera>();
    // The new camera lacks what Init gave the old one, so field of view and target are set again.
    // Init must have run for the size and the texture to exist.
    camera->fieldOfView(FieldOfView(UIRootWidth, UIRootHeight));
    camera->targetTexture(photographRenderTexture.get());
    camera->farClipPlane(298);
    PhotographTakeCamera = camera;
  }
  // The effects are added once and then stay on the object through later switches.
  if (!object->GetComponent<engine::PostProcessVolume>()) {
    auto* effects = object->AddComponent<engine::PostProcessVolume>();
    effects->sharpen(0);
    effects->bloomIntensity(0.2f);
    effects->bloomThreshold(1.06f);
    effects->contrast(1);
    effects->brightness(1);
    effects->saturation(0);
  }
  camera->enabled(state);
  object->SetActive(state);
}

engine::RenderTexture* Live2DCapture::GetPhotoRenderTexture() const { return photographRenderTexture.get(); }

void Live2DCapture::PlayClothChangeParticle() {
  if (ClothChangeParticle) ClothChangeParticle->Play();
}

// ---- portraits and story copies

void Live2DCapture::UpdateSprites(const std::vector<int>* updateList, bool init) {
  if (init) {
    // The flag holds back further initial passes only; a call with `init` false always goes on.
    if (isInitedPhoto) return;
    isInitedPhoto = true;
  }
  // A null list means roles 1 to 8, whereas an empty list stays empty.
  std::vector<int> roles = updateList ? *updateList : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8};
  ++portraitPasses;
  if (!photoTaker) {
    engine::console::Log("Live2DCapture: portraits asked for " + std::to_string(roles.size()) +
                         " roles; the stage has no portrait taker");
    return;
  }
  photoTaker->RefreshRolesPhoto(roles);
}

engine::GameObject* Live2DCapture::GetRoleObjctWithRoleID(int roleID) const {
  const auto& path = ModelsJoins::Get().storyActorModelPath;
  // The path comes from a function that may not be set; an unset one or an empty path gives null.
  const std::string modelPath = path ? path(roleID) : std::string();
  if (modelPath.empty()) return nullptr;
  auto resources = ResourceManager::gi();
  auto* model = resources ? resources->LoadResources<engine::GameObject>(modelPath + ".prefab") : nullptr;
  engine::console::Log(std::to_string(roleID) + ":" + (model ? model->name() : std::string()));
  // Each call makes a new copy with no parent, and the stage keeps no reference to it, so the
  // caller has to place it and remove it.
  return model ? engine::Instantiate(model) : nullptr;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::Live2DCaptureHolder, engine::Component) {
  using H = varel::game::Live2DCaptureHolder;
  t.Field("index", &H::index);
  t.Field("roleId", &H::roleId);
  t.Field("holder", &H::holder);
  t.Field("live2D", &H::live2D);
}

// The maps filled by LoadRole and the photo texture made in Init are not registered as fields;
// they exist only through set-up.
ENGINE_REGISTER(varel::game::Live2DCapture, engine::Component) {
  using C = varel::game::Live2DCapture;
  t.Field("CameraHolder", &C::CameraHolder);
  t.Field("Live2DCameraWithRenderTexture", &C::Live2DCameraWithRenderTexture);
  t.Field("Live2DCameraWithoutRenderTexture", &C::Live2DCameraWithoutRenderTexture);
  t.Field("PhotographTakeCamera", &C::PhotographTakeCamera);
  t.Field("CutInCamera", &C::CutInCamera);
  t.Field("lowResRenderTexture", &C::lowResRenderTexture);
  t.Field("highResRenderTexture", &C::highResRenderTexture);
  t.Field("BGSprite", &C::BGSprite);
  t.Field("photoTaker", &C::photoTaker);
  t.Field("customAvatarTaker", &C::customAvatarTaker);
  t.Field("BottomMaskSprite", &C::BottomMaskSprite);
  t.Field("ClothChangeParticle", &C::ClothChangeParticle);
  t.Field("FrontParticle", &C::FrontParticle);
  t.Field("BackParticle", &C::BackParticle);
  t.Field("shotTranforms", &C::shotTranforms);
}
