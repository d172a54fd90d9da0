/*
 * Makes copies of role and NPC models from prefab templates, and turns one such copy into a still
 * picture for a UI image. Both loaders go through Template, which keeps found prefabs and
 * remembers failed ids, and then instantiate under the caller's parent. GetLive2DImg keeps its own
 * model per role and works across a wait: it shows the model, points the slot's camera at a fresh
 * render texture, lets WaitCreateSprite copy the result, then switches both off. The smaller
 * components work on models already in a scene: they dress them through the ModelsJoins hook, hide
 * placeholder parts, or report drawing order and vertex positions.
 */
#include "game/models/live2_d_manager.h"

#include <charconv>

#include "config/role_db.h"
#include "config/tables/battle_setup_tables.h"
#include "core/ugui_tools.h"
#include "core/utils/texture.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/loop/waits.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/image.h"
#include "game/models/model_drawable_renderer.h"
#include "game/models/models_joins.h"

namespace varel::game {
namespace {

// Cuts the seven characters of the first "(Clone)", so "Role2(Clone)" becomes "Role2"; a name
// without it stays as it is.
void StripClone(engine::GameObject* object) {
  std::string name = object->name();
  if (auto at = name.find("(Clone)"); at != std::string::npos) name.erase(at, 7);
  object->name(name);
}

}  // namespace

// A failed load is logged once and recorded in `missing`, so later calls for that key return null
// without another load or log line.
engine::GameObject* Live2DManager::Template(Cache& cache, std::map<int, bool>& missing, int key,
                                            const std::string& path) {
  // A cached entry whose object is gone tests false and falls through to a fresh load.
  if (auto it = cache.find(key); it != cache.end() && it->second) return it->second.get();
  if (missing.count(key)) return nullptr;
  auto* loaded = engine::resources::Load<engine::GameObject>(path);
  if (!loaded) {
    engine::console::Error("Live2DManager: no model at " + path);
    missing[key] = true;
    return nullptr;
  }
  cache[key] = loaded;
  return loaded;
}

engine::GameObject* Live2DManager::LoadLive2D(int roleID, engine::Transform* parent, bool BattleDress, bool dressUp) {
  if (roleID < 1) return nullptr;
  auto roles = RoleDB::gi();
  auto row = roles ? roles->GetDataById(roleID) : nullptr;
  if (!row) {
    engine::console::Error("Live2DManager: no role " + std::to_string(roleID));
    return nullptr;
  }
  // A Type 3 row with RoleId 2 gives key 2 and the path "Models/role2/Role2", so it shares the
  // cache entry, and any missing mark, of role 2.
  const int key = row->Type == 3 ? row->RoleId : roleID;
  const std::string id = std::to_string(key);
  engine::GameObject* prefab = Template(live2dMap, missingRoles_, key, "Models/role" + id + "/Role" + id);
  if (!prefab) return nullptr;
  engine::GameObject* model = engine::Instantiate(prefab, parent);
  auto& dress = ModelsJoins::Get().updateRoleDress;
  // Only Type 1 rows are dressed. The hook may be unset, and the copy then keeps the template's
  // look.
  if (dressUp && row->Type == 1 && dress) dress(model, roleID, BattleDress);
  return model;
}

// A cached template skips the NPC table altogether. A missing row or empty model name is logged on
// each call, whereas a path that failed to load is logged only the first time.
engine::GameObject* Live2DManager::LoadNPCLive2D(int npcID, engine::Transform* parent) {
  engine::GameObject* prefab = nullptr;
  if (auto it = npcLive2dMap.find(npcID); it != npcLive2dMap.end() && it->second) {
    prefab = it->second.get();
  } else {
    auto npcs = NpcDB::gi();
    auto row = npcs ? npcs->GetDataById(npcID) : nullptr;
    if (!row || row->Live2DModel.empty()) {
      engine::console::Error("Live2DManager: no model for NPC " + std::to_string(npcID));
      return nullptr;
    }
    prefab = Template(npcLive2dMap, missingNpcs_, npcID, "Models/" + row->Live2DModel);
  }
  return prefab ? engine::Instantiate(prefab, parent) : nullptr;
}

// Runs as a coroutine, so it takes the image by Ref and value: the image, model, camera and
// texture can each disappear during the wait and are tested again afterwards.
engine::Routine Live2DManager::GetLive2DImg(engine::Ref<engine::Image> image, int roleID) {
  if (image) image->enabled(false);
  if (!live2dImgHolder) {
    if (!imgHolderPrefab) imgHolderPrefab = engine::resources::Load<engine::GameObject>("Prefabs/Live2DHolder");
    if (!imgHolderPrefab) {
      engine::console::Error("Live2DManager: no picture rig");
      co_return;
    }
    live2dImgHolder = engine::Instantiate(imgHolderPrefab.get());
    live2dImgHolder->name("Live2DHodler");
  }
  const std::string slot = "Role_" + std::to_string(roleID);
  engine::Transform* holder = live2dImgHolder->transform()->Find(slot);
  // Using count first keeps operator[] from adding an empty entry. A kept model that has since
  // been destroyed tests null and is built anew.
  engine::Ref<engine::GameObject> model = img_live2d.count(roleID) ? img_live2d[roleID] : engine::Ref<engine::GameObject>();
  if (!model) {
    model = LoadLive2D(roleID, holder, false, true);
    if (!model) {
      // No model: the image stays off rather than showing an empty picture.
      engine::console::Error("Live2DManager: no picture of role " + std::to_string(roleID));
      co_return;
    }
    StripClone(model.get());
    model->transform()->localPosition({0, 0, 0});
    // Enlarged only when the copy is made; doing this on each picture would compound, 1.2 and then
    // 1.44.
    model->transform()->localScale(model->transform()->localScale() * 1.2f);
    img_live2d[roleID] = model;
  }
  model->SetActive(true);
  auto& joins = ModelsJoins::Get();
  // A kept model may still wear what it had at its last picture, so it is dressed again before
  // this one.
  if (joins.haveBattleOutfits && joins.haveBattleOutfits() && joins.updateRoleDress)
    joins.updateRoleDress(model.get(), roleID, false);
  engine::Transform* cameraNode = holder ? holder->Find("Camera") : nullptr;
  engine::Ref<engine::Camera> camera = cameraNode ? cameraNode->GetComponent<engine::Camera>() : nullptr;
  // A picture still being taken for this role gives its texture up to this one.
  if (auto old = pictureTextures_.find(roleID); old != pictureTextures_.end() && old->second)
    engine::Object::Destroy(old->second.get());
  engine::Ref<engine::RenderTexture> texture = engine::Object::New<engine::RenderTexture>(1024, 1024, 24);
  texture->name("Live2DManager131");
  // Replaces the entry of the picture cancelled above. That older run finds its own texture gone,
  // makes no sprite, and skips the erase at the end, so this entry survives it.
  pictureTextures_[roleID] = texture;
  if (camera) {
    camera->enabled(true);
    camera->targetTexture(texture.get());
  }
  engine::Routine picture = WaitCreateSprite(image, texture);
  co_await std::move(picture);
  if (model) model->SetActive(false);
  if (camera) {
    camera->enabled(false);
    camera->targetTexture(nullptr);
  }
  // The picture holds its own copy of the pixels: the render texture is done with.
  if (texture) {
    pictureTextures_.erase(roleID);
    engine::Object::Destroy(texture.get());
  }
}

// The wait leaves the camera time to draw into the texture. The image is enabled only after it has
// its sprite; if the image or texture has gone meanwhile, nothing is changed.
engine::Routine Live2DManager::WaitCreateSprite(engine::Ref<engine::Image> image,
                                                engine::Ref<engine::RenderTexture> texture) {
  co_await engine::WaitSeconds{0.2f};
  if (!image || !texture) co_return;
  image->sprite(Utils::CreateSprite(texture.get(), -1, -1));
  image->enabled(true);
}

// ---- Scene models dressed in their story outfits

int Live2DInitClothesByGameObject::RoleIdOf(const std::string& name) {
  // Four characters or fewer leave no room for a number after the prefix. The prefix itself is not
  // compared.
  if (name.size() <= 4) return 0;
  int id = 0;
  // The digits must run to the end of the name: "Role12" gives 12, while "Role2(Clone)" or a
  // number too large for int gives 0.
  auto [end, ec] = std::from_chars(name.data() + 4, name.data() + name.size(), id);
  return ec == std::errc() && end == name.data() + name.size() ? id : 0;
}

// Accepts null, which covers emptied list entries and paths that find nothing. Inactive models are
// passed over, so a model has to be active in the scene before either Init method is called.
void Live2DInitClothesByGameObject::Dress(engine::GameObject* model) {
  if (!model || !model->activeInHierarchy()) return;
  const int id = RoleIdOf(model->name());
  auto& hooks = ModelsJoins::Get();
  if (id != 0 && hooks.updateRoleDress) hooks.updateRoleDress(model, id, false);
}

void Live2DInitClothesByGameObject::InitClothesByGameObject() {
  for (auto& model : roles) Dress(model.get());
}

void Live2DInitClothesByGameObject::InitClothesByPath() {
  for (const std::string& path : RolePathes) Dress(engine::GameObject::Find(path));
}

// ---- Empty parts

void DisableEmptyDrawables::OnFrame() {
  engine::Transform* root = transform();
  // Forgetting the name while empty means that the same model, put back later, is swept again.
  if (root->childCount() == 0) {
    preChildName.clear();
    return;
  }
  // The first child's name stands for the model, so the search through the drawables runs when
  // that name changes rather than every frame.
  const std::string first = root->GetChild(0)->gameObject()->name();
  if (first == preChildName) return;
  removeEmpty();
  preChildName = first;
}

// Searches inactive drawables too and only ever hides; nothing here shows a part again.
void DisableEmptyDrawables::removeEmpty() {
  for (ModelDrawableRenderer* renderer : gameObject()->GetComponentsInChildren<ModelDrawableRenderer>(true))
    if (renderer->mainTexture() && renderer->mainTexture()->name() == "0") renderer->gameObject()->SetActive(false);
}

void DisableEmptyDrawables::loadRole() {
  // A missing field, a component of another type, or text that does not start with a number leaves
  // id at 0, which the range test below rejects.
  auto* field = dynamic_cast<engine::InputField*>(inputField.get());
  int id = 0;
  if (field) {
    const std::string text = field->text();
    std::from_chars(text.data(), text.data() + text.size(), id);
  }
  if (id == 7 || id < 1 || id > 8) {
    engine::console::Log("不存在这个角色");
    return;
  }
  UGUITools::ClearCurrentChildren(transform());
}

void DisableEmptyDrawables::loadRoleBattleCutIn() { loadRole(); }

// Looked up once on enabling; without a renderer on the same object, OnFrame logs nothing.
void Live2DSortDebugger::OnEnabled() { m_cubismRenderer = GetComponent<ModelDrawableRenderer>(); }

void Live2DSortDebugger::OnFrame() {
  if (m_cubismRenderer) engine::console::Log(std::to_string(m_cubismRenderer->LocalSortingOrder));
}

engine::Vector3 Live2DVertices::ConvertVertexPosToWorld(const ModelDrawableRenderer& drawable,
                                                        const engine::Vector3& pos) {
  return drawable.transform()->TransformPoint(pos);
}

// Builds a new list on each call, inactive drawables included. A category with two drawables of
// four vertices adds eight marks, all with that category's colour and size.
std::vector<Live2DVertices::Mark> Live2DVertices::Marks() const {
  std::vector<Mark> marks;
  for (const VerticesCategory& category : verticesCategories) {
    if (!category.ShowVertices || !category.ClothCategory) continue;
    for (ModelDrawableRenderer* drawable : category.ClothCategory->GetComponentsInChildren<ModelDrawableRenderer>(true))
      for (const engine::Vector3& vertex : drawable->vertices)
        marks.push_back({ConvertVertexPosToWorld(*drawable, vertex), category.verticesColor, category.VerticesSize});
  }
  return marks;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::Live2DManager, engine::Component) {}
ENGINE_REGISTER(varel::game::Live2DInitClothesByGameObject, engine::Component) {
  using L = varel::game::Live2DInitClothesByGameObject;
  // The registered names are plain strings, so renaming a member in C++ does not change them.
  t.Field("roles", &L::roles);
  t.Field("RolePathes", &L::RolePathes);
}
ENGINE_REGISTER(varel::game::DisableEmptyDrawables, engine::Component) {
  using D = varel::game::DisableEmptyDrawables;
  t.Method("loadRole", &D::loadRole);
  t.Method("loadRoleBattleCutIn", &D::loadRoleBattleCutIn);
}
ENGINE_REGISTER(varel::game::Live2DSortDebugger, engine::Component) {}
ENGINE_REGISTER(varel::game::Live2DVertices, engine::Component) {}
