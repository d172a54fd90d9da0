#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/base/join.h"
#include "engine/base/math.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace varel::game {

class EquipItem;

// A story actor's mouth facts, for the lip-sync set-up of its voiced lines.
struct ActorMouth {
  float gain = 0;
  float smoothing = 0.3f;
  std::vector<float> mouthOpenPara;
};

struct ModelsJoins {
  // What the feature layer tells the model stage at start: the roles that have a model, the background's
  // position per kind (main, clothing male, clothing female) and a story actor's model path (empty when
  // there is no such actor). The first four are facts, not joins, handed down in the same wiring step.
  std::vector<int> haveRoles;
  engine::Vector3 bgForMain{}, bgForClothingMale{}, bgForClothingFemale{};
  engine::RequiredJoin<std::string(int roleID)> storyActorModelPath{"ModelsJoins::storyActorModelPath"};
  // The outfits' dressing for a portrait: the battle outfit without the special part, the cut-in's, and
  // one piece put on a model.
  engine::RequiredJoin<void(engine::GameObject* model, int roleID)> dressForPortrait{
      "ModelsJoins::dressForPortrait"};
  engine::RequiredJoin<void(engine::GameObject* cutIn, int roleID)> dressCutInForPortrait{
      "ModelsJoins::dressCutInForPortrait"};
  engine::RequiredJoin<void(engine::GameObject* model, const EquipItem* item)> putOn{"ModelsJoins::putOn"};
  // A story actor's mouth facts; none for a role without an actor.
  engine::RequiredJoin<std::optional<ActorMouth>(int roleID)> actorMouth{"ModelsJoins::actorMouth"};
  // What dressing a model copy needs of the outfits: the role's outfit put on (battle or story set), and
  // whether any battle outfit is known yet.
  engine::RequiredJoin<void(engine::GameObject* model, int roleID, bool battle)> updateRoleDress{
      "ModelsJoins::updateRoleDress"};
  engine::RequiredJoin<bool()> haveBattleOutfits{"ModelsJoins::haveBattleOutfits"};
  // The home talker's story player-name replacement (the favour level and the furthest stage are the
  // tables' and the net's joins).
  engine::RequiredJoin<std::string(const std::string&)> replaceName{"ModelsJoins::replaceName"};

  static ModelsJoins& Get();
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireModelsJoins();

}  // namespace varel::game
