#pragma once
// Copies of character and NPC models beside the model stage: made from templates cached by id, for the
// screens that need a model of their own, and a model rendered once into a picture for a UI image.
#include <functional>
#include <map>
#include <string>

#include "core/singleton.h"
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

  // What dressing a copy needs of the outfits, installed by the top: the role's outfit put on (battle or
  // story set), and whether any battle outfit is known yet.
  struct Hooks {
    std::function<void(engine::GameObject* model, int roleID, bool battle)> updateRoleDress;
    std::function<bool()> haveBattleOutfits;
  };
  static Hooks& hooks();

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

// A model the battle borrowed from the stage, and what kind it is.
enum class Live2DType { Normal = 0, Fight = 1 };
struct Live2DItem {
  Live2DType L2DType = Live2DType::Normal;
  int RoleId = 0;
  engine::Ref<engine::GameObject> Go;
};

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

}  // namespace varel::game
