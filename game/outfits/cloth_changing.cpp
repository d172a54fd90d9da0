/*
 * Dresses character models by swapping textures and active flags on their drawables and by
 * spawning effect objects, as the outfit rows direct. One family of methods finds the model on the
 * Live2DCapture stage by role id, another takes the model object, and a cut-in variant uses its
 * own texture folder; their set updates share DressFromSet, which calls back to put on or clear
 * each part. Special outfits go to takeOnSpEffect, the rest to dressUp, which clears a part,
 * paints it and releases replaced textures last. The front and back particle holders belong to the
 * stage, so models share them.
 */
#include "game/outfits/cloth_changing.h"

#include <array>
#include <charconv>
#include <set>

#include "config/tables/workshop_tables.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/render/texture.h"
#include "frame/view/view_mgr.h"
#include "game/models/live2_d_capture.h"
#include "game/models/model_drawable_renderer.h"
#include "game/models/particle_follower.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_special_effect_manager.h"
#include "game/outfits/mini_game_outfit.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

using engine::GameObject;
using engine::Texture2D;

// The whole text must be one number: "-3" parses, while "", " 12" and "12a" fail. On "12a" the
// output already holds 12 when false is returned, so callers must go by the result and not by the
// value.
bool ParseInt(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Names from the tables become resource paths: nothing that climbs out of its folder.
bool SafeName(const std::string& name) {
  // Subfolders are allowed: "a/b" passes, while "../a", "/a" and the empty name are refused. Two
  // dots in a row are refused anywhere, even in "a..b".
  return !name.empty() && name.find("..") == std::string::npos && name.front() != '/' &&
         name.find('\\') == std::string::npos;
}

// A null root gives null, so lookups can be chained and the result handed to functions that accept
// null.
GameObject* Child(const GameObject* root, const std::string& path) {
  if (!root) return nullptr;
  engine::Transform* found = root->transform()->Find(path);
  return found ? found->gameObject() : nullptr;
}

std::string P(int n) { return std::to_string(n); }

// The folder is joined as it stands, so it must bring its own trailing separator. Only the atlas
// name is checked, as that part can come from table text.
Texture2D* LoadTexture(const std::string& folder, const std::string& atlas) {
  auto resources = ResourceManager::gi();
  if (!resources) return nullptr;
  if (!SafeName(atlas)) {
    engine::console::Error("ClothChanging: refused atlas name " + atlas);
    return nullptr;
  }
  return resources->LoadStreamingAssets<Texture2D>(folder + atlas + ".png");
}

// Does no name check of its own; a caller that builds the path from table text has to run SafeName
// first, as PlacePartEffect does.
engine::GameObject* LoadTemplate(const std::string& path) {
  auto resources = ResourceManager::gi();
  return resources ? resources->LoadResources<engine::GameObject>(path) : nullptr;
}

void DestroyChildren(engine::Transform* holder, bool deactivateFirst = false) {
  if (!holder) return;
  // The children are gathered first because DestroyImmediate takes each one out of the holder at
  // once, which would disturb a walk over the live list.
  std::vector<GameObject*> children;
  for (engine::Transform* child : holder->children()) children.push_back(child->gameObject());
  for (GameObject* child : children) {
    if (deactivateFirst) child->SetActive(false);
    engine::Object::DestroyImmediate(child);
  }
}

// The stage has one front and one back holder, so this removes the particles whichever model they
// were placed for.
void ClearSharedParticles() {
  auto stage = Live2DCapture::gi();
  if (!stage) return;
  DestroyChildren(stage->FrontParticle.get());
  DestroyChildren(stage->BackParticle.get());
}

// One dressing call: the textures its group operations replaced, by name.
struct Dressing {
  GameObject* drawables;
  // A reference, so the folder string must outlive the dressing; dressUp passes its own parameter.
  const std::string& folder;
  // Each Ref holds its texture until Release has decided about it. Two textures of the same name
  // share one entry, and the later one recorded stays.
  std::map<std::string, engine::Ref<Texture2D>> replaced;
  Texture2D* blank = nullptr;

  // Has to run before the renderer gets its new texture, or the old one is never considered for
  // unloading.
  void Record(ModelDrawableRenderer* renderer) {
    if (Texture2D* shown = renderer->mainTexture()) replaced[shown->name()] = shown;
  }
  // Visits active renderers only; those already switched off are left as they are.
  void Clear(const std::string& path) {
    GameObject* group = Child(drawables, path);
    if (!group) return;
    for (ModelDrawableRenderer* renderer : group->GetComponentsInChildren<ModelDrawableRenderer>(false)) {
      Record(renderer);
      renderer->mainTexture(blank);
      renderer->gameObject()->SetActive(false);
    }
  }
  // False when the group is missing.
  bool Paint(const std::string& path, Texture2D* texture) {
    GameObject* group = Child(drawables, path);
    if (!group) return false;
    // Inactive renderers are included because Clear has usually just switched them off; without
    // them a cleared group could not be painted again.
    for (ModelDrawableRenderer* renderer : group->GetComponentsInChildren<ModelDrawableRenderer>(true)) {
      Record(renderer);
      renderer->mainTexture(texture);
      renderer->gameObject()->SetActive(true);
    }
    return true;
  }
  void PaintPacked(const std::string& groupPrefix, int packed) {
    // The quotient names the group and the remainder the atlas: 3 * ATLASBIT + 42 paints group
    // prefix + "3" with "42.png".
    Paint(groupPrefix + P(packed / ClothChanging::ATLASBIT), LoadTexture(folder, P(packed % ClothChanging::ATLASBIT)));
  }
  // Shared layer 7 or 8 of a part: the normal or the maximum look of one packed column pair.
  void SharedLayer(int layer, int part, bool max, int normal, int maximum) {
    // For layer 7 of part 3 the group is "7/7_3", and a packed value of 2 * ATLASBIT + 15 paints
    // "7/7_3/7_3_2" with "15.png".
    const std::string group = P(layer) + "/" + P(layer) + "_" + P(part);
    // Cleared before any value is tested, so an outfit without this layer still removes the one
    // left by the outfit before it.
    Clear(group);
    const std::string prefix = group + "/" + P(layer) + "_" + P(part) + "_";
    // The value must exceed ATLASBIT; one equal to it paints nothing. There is no fallback between
    // the looks: a maximum look with no maximum value leaves the layer blank.
    if (!max && normal != 0 && normal > ClothChanging::ATLASBIT) PaintPacked(prefix, normal);
    if (max && maximum > ClothChanging::ATLASBIT) PaintPacked(prefix, maximum);
  }

  // Drops each replaced texture that no live model drawable shows any more.
  void Release() {
    // Collects what is on display after painting, so a texture that was replaced and then painted
    // again, or that another model shares, is kept.
    std::set<const Texture2D*> shown;
    for (ModelDrawableRenderer* renderer : engine::FindObjectsOfType<ModelDrawableRenderer>(true))
      if (renderer->mainTexture()) shown.insert(renderer->mainTexture());
    // The model's own drawables are scanned as well, so they count whether or not the global
    // search finds them.
    for (ModelDrawableRenderer* renderer : drawables->GetComponentsInChildren<ModelDrawableRenderer>(true))
      if (renderer->mainTexture()) shown.insert(renderer->mainTexture());
    auto resources = ResourceManager::gi();
    for (auto& [name, texture] : replaced) {
      // The blank atlas "0" is kept loaded, since each dressing uses it.
      if (name == "0" || !texture || shown.count(texture.get())) continue;
      if (name == Texture2D::whiteTexture()->name()) continue;
      engine::console::Log("卸载图片名: " + name);
      // Only what the resource manager loaded from that path is its to unload.
      const std::string path = folder + name + ".png";
      if (!resources) continue;
      // The name alone is not proof: a texture from another folder can have the same one.
      // Comparing the cached object with the recorded one keeps the wrong resource from being
      // unloaded.
      auto it = resources->cache.find(ResourceManager::GetResourceURL(path, NetResourceType::STREAMING_ASSETS));
      if (it != resources->cache.end() && it->second->data.get() == texture.get())
        resources->UnloadResource(path, NetResourceType::STREAMING_ASSETS);
    }
    replaced.clear();
  }
};

// Expects the Drawables object, and reaches the PartEffect holders through its parent, the model
// root.
void PlacePartEffect(GameObject* drawables, const ItemEquipModel& row, bool max) {
  engine::Transform* root = drawables->transform()->parent();
  engine::Transform* holder = root ? root->Find("PartEffect/" + P(row.Position)) : nullptr;
  if (!holder) {
    engine::console::Log("ClothChanging: model " + (root ? root->gameObject()->name() : std::string()) +
                         " has no PartEffect/" + P(row.Position));
    return;
  }
  // Emptied before the row's own effect is looked at, so an outfit with no effect, or a malformed
  // one, still removes the previous effect.
  DestroyChildren(holder);
  if (row.PartEffect.empty()) return;
  std::vector<std::string> fields = engine::Split(row.PartEffect, '|');
  // The fields are the target's path under Drawables, the effect for the normal look, the effect
  // for the maximum look, and the archor index. "3/3_1|glow|blaze|2" places "glow" normally and
  // "blaze" at the maximum look, tied to "3/3_1" with index 2.
  if (fields.size() != 4) {
    engine::console::Error("ClothChanging: PartEffect of outfit " + P(row.Id) + " is not four fields: " + row.PartEffect);
    return;
  }
  const std::string& name = max ? fields[2] : fields[1];
  if (!SafeName(name)) {
    engine::console::Error("ClothChanging: refused part effect name " + name);
    return;
  }
  GameObject* source = LoadTemplate(ClothChanging::PARTEFFECTPATH + name + ".prefab");
  if (!source) return;
  GameObject* effect = engine::Instantiate(source, holder);
  // Components already on the template are reused with their settings; they are added only where
  // missing.
  auto* anchor = effect->GetComponent<CubismArchorController>();
  if (!anchor) anchor = effect->AddComponent<CubismArchorController>();
  auto* follower = effect->GetComponent<ParticleFollower>();
  if (!follower) follower = effect->AddComponent<ParticleFollower>();
  follower->cubismArchorController = anchor;
  // With an empty path or an unknown target the effect still appears, but its archor target and
  // index are not set here.
  if (GameObject* target = fields[0].empty() ? nullptr : Child(drawables, fields[0])) {
    anchor->archorTarget = target->GetComponent<ModelDrawableRenderer>();
    int index = 0;
    // The explicit 0 matters: for "2x" ParseInt fails yet has already written 2 into index.
    anchor->archorIndex = ParseInt(fields[3], index) ? index : 0;
  }
}

std::shared_ptr<ItemEquipModel> RowOf(int id) {
  auto equips = ItemEquipDB::gi();
  return equips ? equips->GetDataById(id) : nullptr;
}

// Tests for equality, so with a MaxSkillLevel of 5 a level of 4 gives the normal look and 5 the
// maximum one.
bool MaxLook(const EquipItem& item, const ItemEquipModel& row) { return item.skilllevel == row.MaxSkillLevel; }

EquipItem DefaultRecord(int id) { return EquipItem(id, 1, 0, 0, 0, 1); }

// The character's default outfit ids (UnitEquip's Equip), in list order.
std::vector<int> DefaultList(int roleID) {
  std::vector<int> ids;
  auto table = UnitEquipDB::gi();
  auto row = table ? table->GetDataById(roleID) : nullptr;
  if (!row || row->Equip.empty()) return ids;
  // A bad piece is logged and skipped without losing the others: "101|x|103" gives 101 and 103.
  for (const std::string& piece : engine::Split(row->Equip, '|')) {
    int id = 0;
    if (ParseInt(piece, id))
      ids.push_back(id);
    else
      engine::console::Error("ClothChanging: default outfit list of role " + P(roleID) + " has " + piece);
  }
  return ids;
}

// The set dressing both forms share; `put` and `clear` are the form's part operations.
template <class Put, class Clear>
void DressFromSet(int r, ClothChanging::ClothingMode mode, bool dontTakeOnSpecialEffect, bool cutIn, Put put,
                  Clear clear) {
  using Mode = ClothChanging::ClothingMode;
  auto sets = ClothEquipping::gi();
  // Part 0 is passed only to have the role index checked before grid[r] is used.
  if (!sets || !ClothEquipping::InGrid(r, 0)) {
    engine::console::Error("ClothChanging: no outfit sets for role " + P(r));
    return;
  }
  // Any mode other than AVG binds the battle grid here, but only Battle goes on to use it; the
  // rest return below without changing the model.
  const auto& grid = mode == Mode::AVG ? sets->AVGRoleEquipping : sets->roleEquipping;
  if (mode == Mode::AVG) {
    // AVG runs through all parts, special included, and ignores dontTakeOnSpecialEffect. The look
    // comes from LookChoice for the outfit id and is applied to the worn item through
    // changeMaxLook.
    for (int part = ClothChanging::HAIR; part <= ClothChanging::SPEACIAL; ++part) {
      const auto& worn = grid[r][part];
      if (worn)
        put(worn->changeMaxLook(ClothChanging::LookChoice(worn->id)));
      else
        clear(part);
    }
  } else if (mode == Mode::Battle) {
    // A cut-in treats the special part like any other; otherwise the loop stops at BACK, because
    // the special part also depends on dontTakeOnSpecialEffect.
    const int last = cutIn ? ClothChanging::SPEACIAL : ClothChanging::BACK;
    for (int part = ClothChanging::HAIR; part <= last; ++part) {
      if (const auto& worn = grid[r][part])
        put(*worn);
      else
        clear(part);
    }
    if (!cutIn) {
      const auto& special = grid[r][ClothChanging::SPEACIAL];
      if (dontTakeOnSpecialEffect || !special)
        clear(ClothChanging::SPEACIAL);
      else
        put(*special);
    }
  } else {
    return;
  }
  // Without a suit the role falls back to its default outfits. This comes after the loop, so a
  // default outfit for a part replaces what the loop put on there.
  if (!grid[r][ClothChanging::SUIT])
    for (int id : DefaultList(r)) put(DefaultRecord(id));
}

// Default outfit ids by part: the default list, then the wanted list over it.
std::array<int, 7> DefaultsByPart(int roleID, bool withDefaults, const std::vector<int>* wanted) {
  // Indexed by part, with 0 meaning that the part has no outfit.
  std::array<int, 7> ids{};
  auto store = [&ids](int id) {
    auto row = RowOf(id);
    if (!row) {
      engine::console::Error("ClothChanging: no outfit row for default outfit " + P(id));
      return;
    }
    // The range test keeps a position from the table from writing outside the seven slots. When
    // two ids share a part, the later one stays.
    if (row->Position >= ClothChanging::HAIR && row->Position <= ClothChanging::SPEACIAL) ids[row->Position] = id;
  };
  // The order gives the wanted list priority: default 101 and wanted 205, both for part 3, leave
  // 205 in that slot.
  if (withDefaults)
    for (int id : DefaultList(roleID)) store(id);
  if (wanted)
    for (int id : *wanted) store(id);
  return ids;
}

GameObject* StageModel(int roleID) {
  auto stage = Live2DCapture::gi();
  GameObject* model = stage ? stage->GetRoleObject(roleID) : nullptr;
  if (!model) engine::console::Log("ClothChanging: role " + P(roleID) + " has no model on the stage");
  return model;
}

}  // namespace

// The target is the model's Drawables object, not its root, since group paths such as "3/3_1" are
// looked up under it. Null is accepted and does nothing, so callers can pass a failed lookup
// straight in.
void ClothChanging::dressUp(GameObject* tar, const ItemEquipModel& itemModel, bool maxSkillLevel,
                            const std::string& TexturePath, bool needPartEffect) {
  if (!tar) return;
  const int M = itemModel.MappingType;
  const int A = itemModel.AtlasName;
  const bool max = maxSkillLevel;
  Dressing dressing{tar, TexturePath, {}, nullptr};
  // Must be set before the first Clear, which hands it to the renderers. It comes from the same
  // folder as the outfit's other textures.
  dressing.blank = LoadTexture(TexturePath, "0");
  // A negative AtlasName means no single atlas. For a suit, -1 selects the lettered groups below,
  // and any lower value leaves the suit group cleared.
  Texture2D* T = A < 0 ? dressing.blank : LoadTexture(TexturePath, P(A));
  const std::string m = P(M);

  switch (itemModel.Position) {
    case SUIT: {
      // Clears every variant of the suit, as the new one may use another MappingType and the old
      // variant would stay visible beside it.
      dressing.Clear("3");
      // A MappingType of 2 gives "3/3_2/3_2_", completed by "0", a letter or a packed group
      // number.
      const std::string variant = "3/3_" + m + "/3_" + m + "_";
      if (A >= 0) {
        // The special atlas is painted only if the variant's base group exists in this model.
        if (dressing.Paint(variant + "0", T) && itemModel.SpAtlasName >= ATLASBIT)
          dressing.PaintPacked(variant, itemModel.SpAtlasName);
      } else if (A == -1) {
        // Only displays 2 to 4 replace the separated atlases at the maximum look; with other
        // values the normal list is used.
        const bool maxAtlas = max && itemModel.MaxStarDisplay >= 2 && itemModel.MaxStarDisplay <= 4;
        const std::string& listText = maxAtlas ? itemModel.MaxStarAtlas : itemModel.SeparatedAtlas;
        std::vector<std::string> list = listText.empty() ? std::vector<std::string>{} : engine::Split(listText, '|');
        static constexpr const char* kLetters[] = {"A", "B", "C", "D"};
        // The list fills A to D in order, and a short one is padded with the blank atlas: "11|12"
        // paints A with 11, B with 12, and C and D blank. Entries past the fourth are ignored.
        for (size_t i = 0; i < 4; ++i)
          dressing.Paint(variant + kLetters[i], LoadTexture(TexturePath, i < list.size() ? list[i] : "0"));
        if (itemModel.SpAtlasName >= ATLASBIT) {
          // The maximum value changes the atlas but not the group. With SpAtlasName 2 * ATLASBIT +
          // 5 and MaxStarSpAtlas 3 * ATLASBIT + 9, display 4 at the maximum look paints group 2
          // with atlas 9.
          const int source =
              itemModel.MaxStarDisplay == 4 && max ? itemModel.MaxStarSpAtlas : itemModel.SpAtlasName;
          dressing.Paint(variant + P(itemModel.SpAtlasName / ATLASBIT), LoadTexture(TexturePath, P(source % ATLASBIT)));
        }
      }
      dressing.SharedLayer(7, SUIT, max, itemModel.OriginExtraAtlas, itemModel.MaxStarExtraAtlas);
      dressing.SharedLayer(8, SUIT, max, itemModel.SharedAtlas, itemModel.MaxStarSharedAtlas);
      break;
    }
    case HAIR: {
      dressing.Clear("1");
      dressing.Paint("1/1_0/1_0_" + m, T);
      if (itemModel.SpAtlasName >= ATLASBIT) {
        // Unlike the suit, hair takes group and atlas from the same value, so a maximum of 3 *
        // ATLASBIT + 9 paints group 3. Too small a maximum falls back to the normal value.
        const int source = max && itemModel.MaxStarSpAtlas >= ATLASBIT ? itemModel.MaxStarSpAtlas : itemModel.SpAtlasName;
        dressing.PaintPacked("1/1_1/1_1_", source);
      }
      // Hair takes its maximum extra layer only for these displays; otherwise its normal one.
      const bool maxExtra = max && (itemModel.MaxStarDisplay == 1 || itemModel.MaxStarDisplay == 3);
      dressing.SharedLayer(7, HAIR, maxExtra, itemModel.OriginExtraAtlas, itemModel.MaxStarExtraAtlas);
      dressing.SharedLayer(8, HAIR, max, itemModel.SharedAtlas, itemModel.MaxStarSharedAtlas);
      break;
    }
    // The remaining parts have one group per MappingType and no shared layers. Special outfits
    // drawn as textures also end up here.
    default: {
      const std::string p = P(itemModel.Position);
      dressing.Clear(p);
      dressing.Paint(p + "/" + p + "_" + m, T);
      break;
    }
  }

  if (GameObject* hidden = Child(tar, "9")) {
    // All layers are shown before the row's own are hidden, so those hidden by an earlier outfit
    // come back. The outfit dressed last therefore decides: "2|5" leaves only "9_2" and "9_5"
    // hidden.
    for (engine::Transform* layer : hidden->transform()->children()) layer->gameObject()->SetActive(true);
    for (int n : getHidenPart(itemModel.HidenPart))
      if (n != 0)
        if (GameObject* layer = Child(hidden, "9_" + P(n))) layer->SetActive(false);
  }

  if (needPartEffect) PlacePartEffect(tar, itemModel, max);
  emptyFuc(tar, itemModel, maxSkillLevel, TexturePath, needPartEffect);
  // Comes after all painting, because it judges a texture by whether some drawable still shows it.
  dressing.Release();
}

void ClothChanging::emptyFuc(GameObject*, const ItemEquipModel&, bool, const std::string&, bool) {}

// Blanks and hides the active renderers under the target without recording their textures, so
// nothing is unloaded here. A null target is accepted, which lets callers pass the result of Child
// directly.
void ClothChanging::takeoff(GameObject* tar) {
  if (!tar) return;
  Texture2D* blank = LoadTexture(LIVE2DPATH, "0");
  for (ModelDrawableRenderer* renderer : tar->GetComponentsInChildren<ModelDrawableRenderer>(false)) {
    renderer->mainTexture(blank);
    renderer->gameObject()->SetActive(false);
  }
}

// The target is the model's Effect object; Drawables is found beside it through their common
// parent.
void ClothChanging::takeOnSpEffect(GameObject* tar, const ItemEquipModel& itemModel) {
  if (!tar) return;
  DestroyChildren(tar->transform());
  ClearSharedParticles();
  engine::Transform* root = tar->transform()->parent();
  GameObject* drawables = root ? Child(root->gameObject(), "Drawables") : nullptr;
  if (!drawables) engine::console::Log("ClothChanging: model without Drawables beside its Effect");
  // The previous special outfit may have been drawn as textures, so part 6 is blanked whichever
  // kind comes next.
  takeoff(Child(drawables, "6"));
  // Drawn as textures: no effect objects, also when there is nothing to draw on.
  if (itemModel.SpAtlasName == SPTEXTURE) {
    // The maximum look is always off here, so the part effect is the one for the normal look.
    dressUp(drawables, itemModel, false, LIVE2DPATH, true);
    return;
  }
  // An AtlasName of 12 leads to "12.prefab" for the model's own effect, and "12Front.prefab" and
  // "12Back.prefab" for the shared holders.
  const std::string base = ClothSpecialEffectManager::SPEFFECT_PATH + P(itemModel.AtlasName);
  auto place = [&base](const char* suffix, engine::Transform* holder) {
    if (!holder) return;
    if (GameObject* source = LoadTemplate(base + suffix)) engine::Instantiate(source, holder);
  };
  // An AtlasName of 0 skips only the model's own effect; the front and back ones still depend on
  // MappingType.
  if (itemModel.AtlasName != 0) place(".prefab", tar->transform());
  auto stage = Live2DCapture::gi();
  engine::Transform* front = stage ? stage->FrontParticle.get() : nullptr;
  engine::Transform* back = stage ? stage->BackParticle.get() : nullptr;
  // For these outfits MappingType selects the shared holders, not a drawable group as in dressUp.
  switch (itemModel.MappingType) {
    case 1: place("Front.prefab", front); break;
    case 2: place("Back.prefab", back); break;
    case 3:
      place("Front.prefab", front);
      place("Back.prefab", back);
      break;
    default: break;
  }
}

// Takes the model root, unlike takeOnSpEffect. The shared particles are cleared even when there is
// no model.
void ClothChanging::takeOffSpEffect(GameObject* tar) {
  if (tar) {
    if (GameObject* effect = Child(tar, "Effect")) DestroyChildren(effect->transform(), true);
    takeoff(Child(tar, "Drawables/6"));
  }
  ClearSharedParticles();
}

// Pieces that are not numbers are logged and left out, so "2|x|5" gives 2 and 5. A 0 is returned
// like any number; dressUp skips it.
std::vector<int> ClothChanging::getHidenPart(const std::string& hidenString) {
  std::vector<int> parts;
  if (hidenString.empty()) return parts;
  for (const std::string& piece : engine::Split(hidenString, '|')) {
    int n = 0;
    if (ParseInt(piece, n))
      parts.push_back(n);
    else
      engine::console::Error("ClothChanging: hidden part \"" + piece + "\" is no number in " + hidenString);
  }
  return parts;
}

int ClothChanging::RoleIdOfModel(const GameObject* model) {
  if (!model) return 0;
  std::string digits;
  // Joins every digit of the name: "role12(Clone)" gives 12, but "12_3" gives 123. No digits, or
  // too many for an int, give 0, which callers take as unknown.
  for (char c : model->name())
    if (c >= '0' && c <= '9') digits += c;
  int id = 0;
  return ParseInt(digits, id) ? id : 0;
}

void ClothChanging::changePart(int roleID, const EquipItem* equipItem) {
  if (!equipItem) {
    engine::console::Log("EquipItem未空,RoleID:" + P(roleID));
    return;
  }
  auto row = RowOf(equipItem->id);
  if (!row) {
    engine::console::Error("_itemModel为空,ID:" + P(equipItem->id));
    return;
  }
  // Group numbers and atlases belong to one role's model, so another role's outfit is refused
  // before anything is touched.
  if (row->RoleId != roleID) {
    engine::console::Error("服装与角色不匹配！！！角色ID:" + P(roleID) + "服装id" + P(equipItem->id));
    return;
  }
  GameObject* model = StageModel(roleID);
  if (!model) return;
  const bool max = MaxLook(*equipItem, *row);
  if (row->Position == SPEACIAL) {
    GameObject* effect = Child(model, "Effect");
    if (!effect) engine::console::Log("ClothChanging: the model of role " + P(roleID) + " has no Effect");
    takeOnSpEffect(effect, *row);
  } else {
    // A missing Drawables is only logged here; dressUp then returns on the null.
    GameObject* drawables = Child(model, "Drawables");
    if (!drawables) engine::console::Log("ClothChanging: the model of role " + P(roleID) + " has no Drawables");
    dressUp(drawables, *row, max, LIVE2DPATH, true);
  }
}

void ClothChanging::takeOffCloth(int roleID, int part) {
  // Hair is never simply removed: the default hair is put on instead, and a role without one keeps
  // what it wears.
  if (part == HAIR) {
    if (auto hair = GetDefaultHair(roleID)) changePart(roleID, hair.get());
    return;
  }
  GameObject* model = StageModel(roleID);
  if (!model) return;
  if (part == SPEACIAL)
    takeOffSpEffect(model);
  else
    takeoff(Child(model, "Drawables/" + P(part)));
}

void ClothChanging::UpdateRoleDress(int roleID, ClothingMode clothingMode, bool dontTakeOnSpecialEffect) {
  // Checked once up front, so a missing model is logged once and not again for each part.
  if (!StageModel(roleID)) return;
  DressFromSet(
      roleID, clothingMode, dontTakeOnSpecialEffect, false,
      [roleID](const EquipItem& item) { changePart(roleID, &item); },
      [roleID](int part) { takeOffCloth(roleID, part); });
}

void ClothChanging::RoleDefaultDress(int roleID, ClothingMode clothingMode, const std::vector<int>* clothListWanted) {
  // In other modes only the wanted list counts, and parts it does not name are taken off, with
  // hair going back to the default.
  const bool withDefaults = clothingMode == ClothingMode::Battle || clothingMode == ClothingMode::AVG;
  const std::array<int, 7> ids = DefaultsByPart(roleID, withDefaults, clothListWanted);
  for (int part = HAIR; part <= SPEACIAL; ++part) {
    if (ids[part] != 0) {
      const EquipItem record = DefaultRecord(ids[part]);
      changePart(roleID, &record);
    } else {
      takeOffCloth(roleID, part);
    }
  }
}

void ClothChanging::changePart(GameObject* role, const EquipItem* equipItem) {
  if (!equipItem) {
    engine::console::Log("EquipItem未空,RoleID:" + (role ? role->name() : std::string()));
    return;
  }
  auto row = RowOf(equipItem->id);
  if (!row) {
    engine::console::Log("_itemModel为空,ID:" + P(equipItem->id));
    return;
  }
  if (!role) return;
  const int roleID = RoleIdOfModel(role);
  // The role is read from the model's name here. A name that yields no id skips the check, so such
  // a model accepts any role's outfit.
  if (roleID != 0 && row->RoleId != roleID) {
    engine::console::Error("服装与角色不匹配！！！角色ID:" + P(roleID) + "服装id" + P(equipItem->id));
    return;
  }
  const bool max = MaxLook(*equipItem, *row);
  if (row->Position == SPEACIAL) {
    if (GameObject* effect = Child(role, "Effect")) takeOnSpEffect(effect, *row);
  } else if (GameObject* drawables = Child(role, "Drawables")) {
    dressUp(drawables, *row, max, LIVE2DPATH, true);
  }
}

void ClothChanging::takeOffCloth(GameObject* role, int part) {
  if (!role) return;
  if (part == SPEACIAL) {
    takeOffSpEffect(role);
  } else if (part == HAIR) {
    const int roleID = RoleIdOfModel(role);
    if (auto hair = roleID != 0 ? GetDefaultHair(roleID) : nullptr) changePart(role, hair.get());
  } else {
    takeoff(Child(role, "Drawables/" + P(part)));
    // The part's shared layer 7 lies outside its own group, so it has to be blanked separately; a
    // part without one gives null, which takeoff ignores.
    takeoff(Child(role, "Drawables/7/7_" + P(part)));
  }
}

void ClothChanging::UpdateRoleDress(GameObject* roleModel, int roleid, ClothingMode clothingMode,
                                    bool dontTakeOnSpecialEffect) {
  if (!roleModel) {
    engine::console::Log("ClothChanging: no model to dress for role " + P(roleid));
    return;
  }
  // The given role id selects the outfit set, while changePart compares each outfit with the id in
  // the model's name, so the two should agree.
  DressFromSet(
      roleid, clothingMode, dontTakeOnSpecialEffect, false,
      [roleModel](const EquipItem& item) { changePart(roleModel, &item); },
      [roleModel](int part) { takeOffCloth(roleModel, part); });
}

void ClothChanging::defaultDress(GameObject* rolemodel, int roleID, ClothingMode clothingMode) {
  if (!rolemodel) return;
  // Outside Battle and AVG no defaults are loaded, so the loop takes every part off and hair
  // returns to its default.
  const bool withDefaults = clothingMode == ClothingMode::Battle || clothingMode == ClothingMode::AVG;
  const std::array<int, 7> ids = DefaultsByPart(roleID, withDefaults, nullptr);
  for (int part = HAIR; part <= SPEACIAL; ++part) {
    if (ids[part] != 0) {
      const EquipItem record = DefaultRecord(ids[part]);
      changePart(rolemodel, &record);
    } else {
      takeOffCloth(rolemodel, part);
    }
  }
}

void ClothChanging::UpdateCutInRoleDress(GameObject* roleModel, int roleid, ClothingMode clothingMode) {
  if (!roleModel) {
    engine::console::Log("ClothChanging: no cut-in model to dress for role " + P(roleid));
    return;
  }
  DressFromSet(
      roleid, clothingMode, false, true, [roleModel](const EquipItem& item) { changeCutInPart(roleModel, &item); },
      [roleModel](int part) { takeOffCutInCloth(roleModel, part); });
}

void ClothChanging::changeCutInPart(GameObject* role, const EquipItem* equipItem) {
  if (!role || !equipItem) return;
  auto row = RowOf(equipItem->id);
  if (!row) {
    engine::console::Log("_itemModel为空,ID:" + P(equipItem->id));
    return;
  }
  // A special outfit changes nothing on a cut-in model, though clearing that part still goes
  // through takeOffSpEffect.
  if (row->Position == SPEACIAL) return;
  // The cut-in folder supplies the textures, and the part effect is switched off.
  dressUp(Child(role, "Drawables"), *row, MaxLook(*equipItem, *row), CUTINPATH, false);
}

void ClothChanging::takeOffCutInCloth(GameObject* role, int part) {
  if (!role) return;
  if (part == SPEACIAL) {
    takeOffSpEffect(role);
  } else if (part == HAIR) {
    const int roleID = RoleIdOfModel(role);
    if (auto hair = roleID != 0 ? GetDefaultHair(roleID) : nullptr) changeCutInPart(role, hair.get());
  } else {
    takeoff(Child(role, "Drawables/" + P(part)));
  }
}

void ClothChanging::UpdateRoleDressToMiniGame(GameObject* roleModel) {
  if (!roleModel) return;
  // The outfits come from MiniGameOutfit by part, not from the role's sets, so an empty suit slot
  // does not bring in the default list as DressFromSet would.
  for (int part = HAIR; part <= SPEACIAL; ++part) {
    if (const auto& worn = MiniGameOutfit::worn[part])
      changePart(roleModel, worn.get());
    else
      takeOffCloth(roleModel, part);
  }
}

std::shared_ptr<EquipItem> ClothChanging::GetDefaultHair(int roleID) {
  auto table = UnitEquipDB::gi();
  auto row = table ? table->GetDataById(roleID) : nullptr;
  // Null stands for no default hair, and callers then leave the present hair alone.
  if (!row || row->InitHair == 0) return nullptr;
  return std::make_shared<EquipItem>(row->InitHair, 1, 1, 1, 1, 1);
}

engine::GameObject* ClothSpecialEffectManager::getEffectHolder() {
  engine::Transform* top = ViewMgr::vTopHolder.get();
  if (!top) return nullptr;
  // Found again by name under the top holder, so one holder is reused once it has been created.
  if (engine::Transform* found = top->Find("ClothSpecialEffectHolder")) return found->gameObject();
  auto* holder = engine::GameObject::Create("ClothSpecialEffectHolder");
  holder->transform()->SetParent(top, false);
  return holder;
}

void ClothSpecialEffectManager::HideSPEffect() {
  // Destroys only the holder's children and keeps the holder; asking for it creates an empty one
  // if there was none.
  if (engine::GameObject* holder = getEffectHolder()) DestroyChildren(holder->transform());
}

}  // namespace varel::game
