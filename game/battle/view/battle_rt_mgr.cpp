/*
 * Keeps the character models of a battle and mounts them on camera rigs whose textures the screens
 * display. InitRolesL2D fills two maps by unit id, one per model kind, and GetRT takes an idle
 * rig, looks the model up there and places it under the rig's holder. ReturnRT reverses this:
 * camera off, model back to BattleLive2DMgr, rig back to the pool. Ownership differs by kind,
 * since borrowed models go back to Live2DCapture while those made here are destroyed. At the end
 * of a battle ClearRT has to empty the rigs before ResetL2D forgets the models.
 */
#include "game/battle/view/battle_rt_mgr.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/battle_talk_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/skill_tables.h"
#include "core/utils/cells.h"
#include "engine/render/sprite.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "game/battle/battle_helper.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_changing.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"

namespace varel::game {
namespace {

const char* KindName(Live2DType type) { return type == Live2DType::Normal ? "Normal" : "Fight"; }

std::shared_ptr<RoleModel> RoleRow(int id) {
  auto db = RoleDB::gi();
  return db ? db->GetDataById(id) : nullptr;
}

// A playable unit's model id: an assistant standing for a character shows that character's.
int ModelIdOf(int id) {
  // A row with id 101, Type 3 and RoleId 4 gives 4. An id without a row, or of another type, comes
  // back unchanged.
  auto row = RoleRow(id);
  return row && row->Type == 3 ? row->RoleId : id;
}

bool IsNpcUnit(int id) { return BattleHelper::IsNpc(id) || BattleHelper::IsNpcAssis(id); }

}  // namespace

// ---- models

void BattleLive2DMgr::OnCreated() { Create(false); }

void BattleLive2DMgr::InitRolesL2D(const std::vector<int>& roleIds) {
  for (int id : roleIds) {
    CreateRoleL2D(Live2DType::Normal, id);
    CreateRoleL2D(Live2DType::Fight, id);
  }
}

// Files the model under the unit id, even where the item carries another id: assistant 101 shown
// as character 4 is found under 101 while its RoleId is 4. A unit that already has this kind is
// left alone, though the lookup activates its model.
void BattleLive2DMgr::CreateRoleL2D(Live2DType l2dType, int roleId) {
  if (GetRoleL2D(l2dType, roleId)) return;
  std::shared_ptr<Live2DItem> item;
  // IsNpc takes precedence: an id that passes both tests is treated as an enemy, not as an
  // assistant.
  if (IsNpcUnit(roleId))
    item = CreateNpcL2D(l2dType, roleId, !BattleHelper::IsNpc(roleId) && BattleHelper::IsNpcAssis(roleId));
  else
    item = CreateMainRoleL2D(l2dType, ModelIdOf(roleId));
  if (!item) return;
  MapOf(l2dType)[roleId] = item;
  allL2D.push_back(item);
}

std::shared_ptr<Live2DItem> BattleLive2DMgr::CreateMainRoleL2D(Live2DType l2dType, int roleId) {
  // The battle goes on without the model: a cut-in or a result screen then shows an empty rig.
  if (roleId == 7 || roleId < 1 || roleId > 8) {
    engine::console::Error("CreateMainRoleL2D Error: RoldID " + std::to_string(roleId));
    return nullptr;
  }
  auto capture = Live2DCapture::gi();
  engine::GameObject* model = nullptr;
  // Each kind has its own getter here and its own return call in ResetL2D, so the two places must
  // stay matched.
  if (capture) model = l2dType == Live2DType::Fight ? capture->GetCutInGameObject(roleId) : capture->GetRoleObject(roleId);
  if (!model) {
    engine::console::Error("CreateMainRoleL2D: no model of role " + std::to_string(roleId));
    return nullptr;
  }
  if (l2dType == Live2DType::Normal)
    ClothChanging::UpdateRoleDress(model, roleId, ClothChanging::ClothingMode::Battle, true);
  model->transform()->SetParent(transform(), false);
  model->name("Role" + std::to_string(roleId) + KindName(l2dType));
  if (l2dType == Live2DType::Fight)
    ClothChanging::UpdateCutInRoleDress(model, roleId, ClothChanging::ClothingMode::Battle);
  // The npc flag stays false and RoleId is the model id used for borrowing, which is what ResetL2D
  // needs to hand the object back.
  auto item = std::make_shared<Live2DItem>();
  item->L2DType = l2dType;
  item->RoleId = roleId;
  item->Go = model;
  return item;
}

// A standing model is a copy of a prefab named in a table: the role row for an assistant, the NPC
// row for an enemy. A cut-in is just a new object with a sprite on it.
std::shared_ptr<Live2DItem> BattleLive2DMgr::CreateNpcL2D(Live2DType l2dType, int roleId, bool isAssistant) {
  engine::GameObject* copy = nullptr;
  if (l2dType == Live2DType::Normal) {
    std::string name;
    if (isAssistant) {
      if (auto row = RoleRow(roleId)) name = row->NpcLive2D;
    } else if (auto npcs = NpcDB::gi()) {
      if (auto row = npcs->GetDataById(roleId)) name = row->Live2DModel;
    }
    // Not logged here: a unit without a model name is an accepted case, and GetRT warns when such
    // a unit is to be shown.
    if (name.empty()) return nullptr;
    // The length is tested first so that name[4] exists. The cast is needed because isdigit is
    // undefined for negative char values.
    if (name.size() < 5 || !std::isdigit(static_cast<unsigned char>(name[4]))) {
      engine::console::Error("CreateNpcL2D: model name \"" + name + "\" has no role digit");
      return nullptr;
    }
    auto resources = ResourceManager::gi();
    auto* source = resources ? resources->LoadResources<engine::GameObject>("Models/" + name + ".prefab") : nullptr;
    if (!source) {
      engine::console::Error("CreateNpcL2D: no model Models/" + name + ".prefab");
      return nullptr;
    }
    // Turns the digit character into its number: "role3" has '3' at index 4 and gives 3. Only this
    // one character is read.
    const int n = name[4] - '0';
    copy = engine::Instantiate(source, transform());
    copy->name("Role" + std::to_string(n));
    // The digit test alone does not make it a role model: "npc_5" passes with 5 but gets no
    // default dress.
    if (name.rfind("role", 0) == 0) ClothChanging::defaultDress(copy, n, ClothChanging::ClothingMode::AVG);
  } else {
    copy = engine::GameObject::Create("Role" + std::to_string(roleId) + KindName(l2dType));
    copy->transform()->SetParent(transform(), false);
    copy->AddComponent<engine::SpriteRenderer>()->sprite(SpriteLoader::loadNpcCutIn(roleId, isAssistant));
  }
  // Hidden until GetRoleL2D lends it.
  copy->SetActive(false);
  auto item = std::make_shared<Live2DItem>();
  item->L2DType = l2dType;
  item->RoleId = roleId;
  item->Go = copy;
  // Tells ResetL2D to destroy this object instead of handing it to the model stage.
  item->npc = true;
  return item;
}

// The item stays in its map while lent, so a second request for the same unit and kind gets the
// same object.
std::shared_ptr<Live2DItem> BattleLive2DMgr::GetRoleL2D(Live2DType l2dType, int roleId) {
  auto& map = MapOf(l2dType);
  auto it = map.find(roleId);
  // An entry whose object is gone counts as missing, which lets CreateRoleL2D make the model
  // again.
  if (it == map.end() || !it->second || !it->second->Go) return nullptr;
  it->second->Go->SetActive(true);
  return it->second;
}

void BattleLive2DMgr::Return(const std::shared_ptr<Live2DItem>& item) {
  if (!item) return;
  // Playable models are filed by unit id as they were lent.
  for (auto& [id, held] : MapOf(item->L2DType))
    if (held == item) {
      // Moving it back under this manager takes it out of the rig, so destroying the rig later
      // does not destroy the model.
      if (item->Go) {
        item->Go->SetActive(false);
        item->Go->transform()->SetParent(transform(), true);
      }
      return;
    }
  // An item that is in neither place of its map is filed again under its own RoleId.
  MapOf(item->L2DType)[item->RoleId] = item;
  if (item->Go) {
    item->Go->SetActive(false);
    item->Go->transform()->SetParent(transform(), true);
  }
}

// Rigs must have given up their models before this runs: Return would file an item again in the
// emptied maps. Afterwards GetRoleL2D finds nothing until InitRolesL2D runs again.
void BattleLive2DMgr::ResetL2D() {
  auto capture = Live2DCapture::gi();
  for (const auto& item : allL2D) {
    if (!item) continue;
    if (item->npc) {
      if (item->Go) engine::Object::Destroy(item->Go.get());
    } else if (capture) {
      if (item->L2DType == Live2DType::Normal) capture->ReturnRoleObject(item->RoleId);
      else capture->ReturnCutInGameObject(item->RoleId);
    }
  }
  allL2D.clear();
  roleL2D.clear();
  roleFightL2D.clear();
}

// ---- rigs

void BattleRT::SetModel(const std::shared_ptr<Live2DItem>& l2d, const engine::Vector3& pos) {
  // Recorded even when null, since ReturnRT and ClearRT read it to know what to give back.
  L2D = l2d;
  // The offset goes on the holder, while the model is set to zero position, unit scale and no
  // rotation, so no pose from an earlier mount carries over.
  if (Holder) Holder->localPosition(pos);
  if (!l2d || !l2d->Go) return;
  engine::Transform* t = l2d->Go->transform();
  t->SetParent(Holder.get(), false);
  t->localPosition({0, 0, 0});
  t->localScale({1, 1, 1});
  t->localRotation(engine::Quaternion::identity());
  l2d->Go->SetActive(true);
}

void BattleRTMgr::OnCreated() {
  Create(false);
  AllRTs.clear();
  RTPool.clear();
  // CreateRT enters the rig in AllRTs but not in the pool; putting it there is up to the caller.
  if (auto rt = CreateRT()) RTPool.push_back(rt);
}

std::shared_ptr<BattleRT> BattleRTMgr::CreateRT() {
  auto rt = std::make_shared<BattleRT>();
  engine::GameObject* go = RTGo ? engine::Instantiate(RTGo.get(), transform()) : nullptr;
  if (!go) {
    go = engine::GameObject::Create("BattleRTRig");
    go->transform()->SetParent(transform(), false);
    engine::GameObject::Create("Camera")->transform()->SetParent(go->transform(), false);
    engine::GameObject::Create("Holder")->transform()->SetParent(go->transform(), false);
  }
  rt->Go = go;
  // Rigs stand 100 units apart along x, which keeps each model away from the other cameras: the
  // first is at 0, the second at 100, the third at 200. The count is taken before this rig is
  // added to AllRTs.
  go->transform()->localPosition({100.0f * static_cast<float>(AllRTs.size()), 0, 0});
  if (engine::Transform* cam = go->transform()->Find("Camera")) {
    rt->Camera = cam->gameObject()->GetComponent<engine::Camera>();
    if (!rt->Camera) rt->Camera = cam->gameObject()->AddComponent<engine::Camera>();
  }
  rt->Holder = go->transform()->Find("Holder");
  if (!rt->Holder) rt->Holder = go->transform();
  auto* texture = engine::Object::New<engine::RenderTexture>(RTSize, RTSize, 0, engine::RenderTextureFormat::ARGB32);
  rt->RT = texture;
  if (rt->Camera) {
    rt->Camera->targetTexture(texture);
    // Off until GetIdleRT lends the rig, so idle rigs do not render.
    rt->Camera->enabled(false);
  }
  AllRTs.push_back(rt);
  // The count now includes this rig, so names start at BattleRT1.
  texture->name("BattleRT" + std::to_string(AllRTs.size()));
  return rt;
}

std::shared_ptr<BattleRT> BattleRTMgr::GetIdleRT() {
  // The pool grows on demand: a new rig is pushed and popped again at once. Rigs are kept until
  // ClearRT.
  if (RTPool.empty()) RTPool.push_back(CreateRT());
  auto rt = RTPool.back();
  RTPool.pop_back();
  if (rt->Camera) rt->Camera->enabled(true);
  return rt;
}

std::shared_ptr<BattleRT> BattleRTMgr::GetRT(RTType rtType, int roleId, const engine::Vector3& l2dPos) {
  auto rt = GetIdleRT();
  auto models = BattleLive2DMgr::gi();
  // Result and talk screens use the standing model, both skill kinds the cut-in model.
  const bool standing = rtType == RTType::Result || rtType == RTType::Talk;
  const Live2DType kind = standing ? Live2DType::Normal : Live2DType::Fight;
  std::shared_ptr<Live2DItem> model;
  // The caller's position holds for a standing NPC, and for a playable unit whose row is missing
  // or whose position text can't be read.
  engine::Vector3 pos = l2dPos;
  if (IsNpcUnit(roleId)) {
    model = models ? models->GetRoleL2D(kind, roleId) : nullptr;
    // NPC cut-ins have no row to take a position from, so they share this fixed one and the
    // caller's is dropped.
    if (!standing) pos = {2.93f, -2.87f, 20};
  } else {
    // Filed under the character the unit shows, as the portraits find it: an assistant's own character.
    auto db = CutInConfigDB::gi();
    auto row = db ? db->GetDataByProperty("RoleId", ModelIdOf(roleId)) : nullptr;
    if (!row) {
      engine::console::Error("BattleRTMgr: no cut-in row of role " + std::to_string(roleId));
    } else {
      const std::string& text = rtType == RTType::ActiveSkill   ? row->SkillPos
                                : rtType == RTType::OrderSkill  ? row->CombinedSkillPos
                                : rtType == RTType::Result      ? row->ResultPos
                                                                : row->TalkPos;
      try {
        // If parsing throws, pos keeps the caller's value and the model is still mounted.
        pos = Utils::ParseEncodedVec3(text, '|');
      } catch (const std::exception&) {
        engine::console::Error("BattleRTMgr: bad position \"" + text + "\" of role " + std::to_string(roleId));
      }
      // Looked up by the unit id, not by ModelIdOf as the row was, because CreateRoleL2D files
      // models by unit.
      model = models ? models->GetRoleL2D(kind, roleId) : nullptr;
    }
  }
  if (!model) engine::console::Warning("BattleRTMgr: role " + std::to_string(roleId) + " has no model to show");
  // The rig is handed out even when the model is null, so callers get a rig that renders no
  // character.
  rt->SetModel(model, pos);
  return rt;
}

void BattleRTMgr::ReturnRT(const std::shared_ptr<BattleRT>& rt) {
  if (!rt) return;
  // A rig of an earlier battle (destroyed by ClearRT) or one already idle must not be lent again.
  if (std::find(AllRTs.begin(), AllRTs.end(), rt) == AllRTs.end()) {
    engine::console::Warning("BattleRTMgr: a rig of an earlier battle was given back");
    return;
  }
  // A second return of the same rig stops here; two entries in the pool would lend one rig to two
  // screens.
  if (std::find(RTPool.begin(), RTPool.end(), rt) != RTPool.end()) return;
  if (rt->Camera) rt->Camera->enabled(false);
  // The model goes back before the rig is pooled, so an idle rig holds none.
  if (rt->L2D)
    if (auto models = BattleLive2DMgr::gi()) models->Return(rt->L2D);
  rt->L2D.reset();
  RTPool.push_back(rt);
}

void BattleRTMgr::CreateRolesHead(const std::vector<int>& roleIds) {
  ClearHeadSprites();
  for (int id : roleIds) {
    engine::Sprite* sprite = nullptr;
    // Sprites from SpriteLoader are not entered in createdSprites; that list holds just the
    // portraits from the model stage.
    if (BattleHelper::IsNpc(id)) {
      sprite = SpriteLoader::LoadEnemySprite(id);
    } else if (BattleHelper::IsNpcAssis(id)) {
      sprite = SpriteLoader::LoadRoleAvatarSprite(id);
    } else if ((sprite = CreateRoleHeadSprite(id))) {
      // The prefix is what ClearHeadSprites goes by: a sprite named RoleHeadSprite3 is dropped
      // from the lists but not destroyed.
      sprite->name(kHeadSpritePrefix + std::to_string(id));
      createdSprites.emplace_back(sprite);
    }
    // A failed load is stored as null, so GetRoleHeadSprite answers the same for it as for an
    // unknown unit.
    headSprites[id] = sprite;
  }
}

engine::Sprite* BattleRTMgr::CreateRoleHeadSprite(int roleId) {
  auto capture = Live2DCapture::gi();
  return capture ? capture->GetCutInPhotoById(ModelIdOf(roleId)) : nullptr;
}

engine::Sprite* BattleRTMgr::GetRoleHeadSprite(int roleId) const {
  auto it = headSprites.find(roleId);
  return it == headSprites.end() ? nullptr : it->second.get();
}

void BattleRTMgr::ClearHeadSprites() {
  // The portraits belong to the model stage, which shows them elsewhere too.
  for (const auto& sprite : createdSprites)
    if (sprite && sprite->name().rfind(kHeadSpritePrefix, 0) != 0) engine::Object::Destroy(sprite.get());
  createdSprites.clear();
  headSprites.clear();
}

void BattleRTMgr::ClearRT() {
  ClearHeadSprites();
  // A model still mounted goes back first: a borrowed one must not die with its rig.
  auto models = BattleLive2DMgr::gi();
  for (const auto& rt : AllRTs) {
    if (!rt) continue;
    if (rt->L2D && models) models->Return(rt->L2D);
    rt->L2D.reset();
    // The texture was created on its own and is no child of the rig, so it needs its own destroy.
    if (rt->RT) engine::Object::Destroy(rt->RT.get());
    if (rt->Go) engine::Object::Destroy(rt->Go.get());
  }
  AllRTs.clear();
  RTPool.clear();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BattleLive2DMgr, engine::Component) {}
ENGINE_REGISTER(varel::game::BattleRTMgr, engine::Component) {
  using M = varel::game::BattleRTMgr;
  // CreateRT reads both fields, so a change affects only rigs made afterwards. RTSize is both
  // width and height.
  t.Field("RTSize", &M::RTSize);
  t.Field("RTGo", &M::RTGo);
}
