#pragma once
// Copies of character and NPC models beside the model stage: made from templates cached by id, for the
// screens that need a model of their own, and a model rendered once into a picture for a UI image.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"

namespace engine {
class Image;
class RenderTexture;
}  // namespace engine

namespace varel::game {

class Live2DManager : public SingleMonoBehaviour<Live2DManager> {
 public:
  static constexpr int MAXPOSITION = 6;

  // Role templates by base role id and NPC templates by NPC id, kept apart: an NPC whose id is also a role's
  // gets its own model. A template found missing stays recorded as missing.
  std::map<int, engine::Ref<engine::GameObject>> live2dMap;
  std::map<int, engine::Ref<engine::GameObject>> npcLive2dMap;
  // The model of each role kept for pictures.
  std::map<int, engine::Ref<engine::GameObject>> img_live2d;
  engine::Ref<engine::GameObject> imgHolderPrefab;
  engine::Ref<engine::GameObject> live2dImgHolder;

  // A new copy of the role's model under `parent` (the caller owns it); null for a role without a row or
  // a model. A variant (Type 3) is made from its base role's template.
  engine::GameObject* LoadLive2D(int roleID, engine::Transform* parent, bool BattleDress, bool dressUp);
  engine::GameObject* LoadNPCLive2D(int npcID, engine::Transform* parent);
  // Renders the role's model once into a picture on `image`; the image is off until it is ready.
  engine::Routine GetLive2DImg(engine::Ref<engine::Image> image, int roleID);
  engine::Routine WaitCreateSprite(engine::Ref<engine::Image> image, engine::Ref<engine::RenderTexture> texture);

 private:
  using Cache = std::map<int, engine::Ref<engine::GameObject>>;
  engine::GameObject* Template(Cache& cache, std::map<int, bool>& missing, int key, const std::string& path);
  std::map<int, bool> missingRoles_, missingNpcs_;
  // The picture's render texture and the role it is for; one picture per role at a time.
  std::map<int, engine::Ref<engine::RenderTexture>> pictureTextures_;
};

// The battle's record of the models it borrows (`Live2DItem`) is the battle's own
// (game/battle/view/battle_rt_mgr.h): one definition of that name in the program.

// Dresses models placed in a scene in their story outfits, listed directly or by their paths.
class Live2DInitClothesByGameObject : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> roles;
  std::vector<std::string> RolePathes;
  void InitClothesByGameObject();
  void InitClothesByPath();
  // The role id in a model's name: the number from its fifth character on ("Role2"); 0 when none.
  static int RoleIdOf(const std::string& name);

 private:
  void Dress(engine::GameObject* model);
};

// A development aid: hides a model's parts painted with the empty placeholder ("0") whenever a new model is
// put under it.
class DisableEmptyDrawables : public engine::Component {
 public:
  std::string preChildName;
  engine::Ref<engine::Component> inputField;  // an engine::InputField
  void removeEmpty();
  void loadRole();
  void loadRoleBattleCutIn();

 protected:
  void OnFrame() override;
};

// A development aid: logs its drawable's place in the drawing order every frame.
class ModelDrawableRenderer;
class Live2DSortDebugger : public engine::Component {
 public:
  engine::Ref<ModelDrawableRenderer> m_cubismRenderer;

 protected:
  void OnEnabled() override;
  void OnFrame() override;
};

// A development aid for outfit painting: where a category's drawables put their vertices in the world. The
// engine has no editor scene view, so the spheres that view would draw are not drawn.
struct VerticesCategory {
  engine::Ref<engine::GameObject> ClothCategory;
  engine::Color verticesColor = engine::Color::green();
  float VerticesSize = 0.001f;
  bool ShowVertices = false;
};
class Live2DVertices : public engine::Component {
 public:
  std::vector<VerticesCategory> verticesCategories;
  // The world position of the drawable's vertex at `pos` (local to the drawable).
  static engine::Vector3 ConvertVertexPosToWorld(const ModelDrawableRenderer& drawable, const engine::Vector3& pos);
  // Every vertex of the drawables below the categories shown, in world space, with its colour and size.
  struct Mark {
    engine::Vector3 position;
    engine::Color color;
    float size = 0;
  };
  std::vector<Mark> Marks() const;
};

}  // namespace varel::game
