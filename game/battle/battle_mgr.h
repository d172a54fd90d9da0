#pragma once
// The door into a battle: once the server has accepted a stage's start, gathers the effects the battle can
// show, covers the screen, switches to the battle and then loads the effect templates; when all are in, builds the battle template in the scene and hands a new BattleData to the battle manager. Also keeps
// the battle template loaded for later battles.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/singleton.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "game/battle/battle_helper.h"
#include "proto/logic_fwd.h"

class l2c_story_start;

namespace varel::game {

class BattleData;

class BattleMgr : public SingleMonoBehaviour<BattleMgr> {
 public:
  static constexpr const char* kBattleScenePrefab = "Prefabs/Battle/BattleScene.prefab";
  static constexpr const char* kEffectFolder = "Prefabs/Effects/";

  // When set, effect templates are not loaded (a development switch).
  static inline bool UseAssetDataBase = false;

  // The random stage of the current random battle; made once, overwritten by each random battle.
  std::shared_ptr<RandomStageIndex> randomStageIndex;

  // Starts loading the battle template once; nothing while it is loaded or loading. The template is kept
  // (retained) across the unloads of scene switches, for every later battle.
  void LoadBattleScenePrefab() {
    if (battleScenePrefab() || isBattlePrefabLoading()) return;
    // The resources name files without their extension.
    std::string_view path(kBattleScenePrefab);
    path.remove_suffix(sizeof(".prefab") - 1);
    battleSceneRequest = engine::resources::LoadAsync<engine::GameObject>(path);
    battleSceneRequest->OnCompleted([](engine::AsyncOperation& op) {
      auto* request = static_cast<engine::ResourceRequest*>(&op);
      if (!request->asset()) return engine::console::Error("battle prefab is load failed.");
      engine::resources::Retain(request->asset());
      engine::console::Log("battle prefab is loaded success.");
    });
  }
  bool isBattlePrefabLoading() const { return battleSceneRequest && !battleSceneRequest->isDone(); }

  // The loaded template, or null while it is loading or when there is none.
  engine::GameObject* battleScenePrefab() const {
    return battleSceneRequest && battleSceneRequest->isDone() ? battleSceneRequest->Get<engine::GameObject>()
                                                                : nullptr;
  }

  // Enters the battle of a stage whose start the server accepted.
  void EnterFight(int stageId, int fightType);
  // The random stage's entry: a reply that did not start the stage, or names no stage, shows "stageID:" and
  // enters nothing.
  void EnterFight(const l2c_story_start& data, int randomStageId, int64_t createTime, int fightType);

  struct StageSetup {
    std::string npcSet;
    std::vector<int> waveAtTypes;
    std::string stageBuff;
  };
  static StageSetup GetNpcsetAttypeStagebuffs(int stageId, int fightType);
  static std::vector<std::string> GetMultiTowerBuffs();
  static std::string GetAssistantString(int stageId, int fightType);

  // Builds the battle once the scene and the effects are ready. Without a template it waits for one that is
  // loading (or starts loading it); a battle without a template or without waves goes back where it came from:
  // one without waves never leaves the screen it was started from, one that has left it returns to its
  // scene and the stage's pre-battle screen.
  void Initialize(int fightType, int stageId);

  // The copy of the template the running battle is built in.
  engine::Ref<engine::GameObject> battle;
  std::shared_ptr<engine::ResourceRequest> battleSceneRequest;

  // One entry, from EnterFight to Initialize.
  struct Entry {
    int stageId = 0;
    int fightType = 0;
    std::string previousScene;
    int total = 0;
    int finished = 0;
    bool sceneLoaded = false;
    bool effectsLoaded = false;
    bool initialised = false;
    // The screen has started to go (the cover is coming); switching: the battle's scene change was asked;
    // sceneLoaded: the battle's scene has replaced the screen.
    bool leaving = false;
    bool switching = false;
    // Read from the stage's tables before anything leaves the screen the player is on.
    std::shared_ptr<BattleData> data;
  };
  std::shared_ptr<Entry> entry;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void LoadEffects(const std::shared_ptr<Entry>& e, const BattleHelper::EffectTable& effects);
  void OnEffectLoaded(const std::shared_ptr<Entry>& e, const std::string& name, engine::GameObject* prefab, int count);
  void TryInitialize(const std::shared_ptr<Entry>& e);
  // Whether a later scene change took over from the entry's (which is then dropped).
  bool Superseded(const std::shared_ptr<Entry>& e);
  engine::Routine AwaitTemplate(std::shared_ptr<Entry> e);
  void Abandon(const std::shared_ptr<Entry>& e, const std::string& why);
  static bool HasWaves(const BattleData& data);
  void DestroyLastBattle();
};

}  // namespace varel::game
