#pragma once
// Moves the player's fighters into a combined skill's formation and back: the joiners go to their places,
// the others are greyed. Each start or end calls its callback once, with the fighter, when the unit's
// showing clip ends; the clips' events ("Anime_1_Completed", "Anime_2_Completed") drive it.
#include <memory>
#include <vector>

#include "core/callback.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"

namespace engine {
class Animator;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace varel::game {

class BattleUnit;
class Role;
class WaitRole;

enum class CombinedAnimeState { START = 0, END = 1 };

class CombinedAnime : public engine::Component {
 public:
  CombinedAnimeState state = CombinedAnimeState::START;
  engine::Ref<Role> role;
  engine::Ref<engine::Transform> combinedPosHolder;
  int index = 0;  // 1-based place among the camp's fighters in battle, by id
  engine::Ref<engine::Transform> combinedPosChildHolder;
  engine::Ref<engine::ParticleSystem> combinedUIGlow;
  std::vector<engine::Ref<engine::ParticleSystem>> combinedSkillLights;
  engine::Ref<engine::Animator> animator;
  engine::Ref<BattleUnit> battleRole;
  CallBack<Role*> callBack;
  engine::Vector3 originalPos{};
  std::shared_ptr<WaitRole> queen;
  bool isJoin = false;

  void Init(Role* fighter);
  void StartAnime(std::shared_ptr<WaitRole> queenAction, CallBack<Role*> onDone);
  void EndAnime(std::shared_ptr<WaitRole> queenAction, CallBack<Role*> onDone);
  void PlaySkillLight();
  void Anime_1_Completed();
  void Anime_2_Completed();

 private:
  void PlayDisappear();
};

}  // namespace varel::game
