#pragma once
// The battle's character models and the rigs that render them. BattleLive2DMgr holds, per unit, a standing
// model and a cut-in model: playable characters' are borrowed from the model stage and given back at the
// reset, enemies' and NPC assistants' are made and destroyed here. BattleRTMgr lends rigs (a camera that
// renders one mounted model into a square texture) to cut-ins, dialogues and result screens, and keeps the
// units' head sprites.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"

namespace engine {
class Sprite;
class RenderTexture;
class Camera;
}  // namespace engine

namespace varel::game {

enum class Live2DType { Normal = 0, Fight = 1 };

struct Live2DItem {
  Live2DType L2DType = Live2DType::Normal;
  int RoleId = 0;  // the unit id for enemies and NPC assistants, the model id for playable characters
  engine::Ref<engine::GameObject> Go;
  bool npc = false;  // made here (destroyed at the reset) rather than borrowed
};

class BattleLive2DMgr : public SingleMonoBehaviour<BattleLive2DMgr> {
 public:
  std::vector<std::shared_ptr<Live2DItem>> allL2D;  // in making order
  std::map<int, std::shared_ptr<Live2DItem>> roleL2D;       // standing models by unit id
  std::map<int, std::shared_ptr<Live2DItem>> roleFightL2D;  // cut-in models by unit id

  // Both models of every unit. A unit whose model can't be made is logged and goes without.
  void InitRolesL2D(const std::vector<int>& roleIds);
  void CreateRoleL2D(Live2DType l2dType, int roleId);
  // Null, logged, for a model id of 7 or outside 1..8, or a character the model stage has no model of.
  std::shared_ptr<Live2DItem> CreateMainRoleL2D(Live2DType l2dType, int roleId);
  // Null for a unit without a standing model name, or one whose fifth character is not a digit.
  std::shared_ptr<Live2DItem> CreateNpcL2D(Live2DType l2dType, int roleId, bool isAssistant);
  // Lends the model (activated); null when there is none.
  std::shared_ptr<Live2DItem> GetRoleL2D(Live2DType l2dType, int roleId);
  void Return(const std::shared_ptr<Live2DItem>& item);
  void ResetL2D();

 protected:
  void OnCreated() override;

 private:
  std::map<int, std::shared_ptr<Live2DItem>>& MapOf(Live2DType type) {
    return type == Live2DType::Normal ? roleL2D : roleFightL2D;
  }
};

struct BattleRT {
  engine::Ref<engine::GameObject> Go;
  engine::Ref<engine::Camera> Camera;
  engine::Ref<engine::Transform> Holder;
  engine::Ref<engine::RenderTexture> RT;
  std::shared_ptr<Live2DItem> L2D;

  void SetModel(const std::shared_ptr<Live2DItem>& l2d, const engine::Vector3& pos);
};

class BattleRTMgr : public SingleMonoBehaviour<BattleRTMgr> {
 public:
  enum class RTType { ActiveSkill = 0, OrderSkill = 1, Result = 2, Talk = 3 };
  static constexpr const char* kHeadSpritePrefix = "RoleHeadSprite";

  int RTSize = 1024;
  engine::Ref<engine::GameObject> RTGo;  // the rig template: children "Camera" and "Holder"
  std::vector<std::shared_ptr<BattleRT>> AllRTs;
  std::vector<std::shared_ptr<BattleRT>> RTPool;  // idle rigs, a stack
  std::map<int, engine::Ref<engine::Sprite>> headSprites;
  std::vector<engine::Ref<engine::Sprite>> createdSprites;

  // A rig with the unit's model mounted and its camera on; the model is missing (logged) when the unit has
  // none of that kind or no cut-in row.
  std::shared_ptr<BattleRT> GetRT(RTType rtType, int roleId, const engine::Vector3& l2dPos);
  // Gives the rig and its model back; a rig already idle, or one of an earlier battle, is ignored.
  void ReturnRT(const std::shared_ptr<BattleRT>& rt);
  std::shared_ptr<BattleRT> GetIdleRT();
  std::shared_ptr<BattleRT> CreateRT();

  void CreateRolesHead(const std::vector<int>& roleIds);
  engine::Sprite* CreateRoleHeadSprite(int roleId);
  engine::Sprite* GetRoleHeadSprite(int roleId) const;
  void ClearHeadSprites();
  // Mounted models go back to their owner first, then every rig is destroyed.
  void ClearRT();

 protected:
  void OnCreated() override;
};

}  // namespace varel::game
