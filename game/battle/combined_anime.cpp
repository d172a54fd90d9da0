/*
 * Moves one fighter in two steps: a disappear clip, then a jump to the new place with a show clip.
 * Anime_1_Completed does the jump, in the direction that state gives, and Anime_2_Completed
 * reports back to the caller. Init has to come before StartAnime, and StartAnime before EndAnime,
 * because the way back uses the position the start saved. When the disappear trigger can't be
 * used, both steps run inside StartAnime or EndAnime, so the callback can fire before those
 * return.
 */
#include "game/battle/combined_anime.h"

#include <algorithm>

#include "core/logger.h"
#include "core/utils/helpers.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/object/transform_decl.h"
#include "engine/reflect/register.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"

namespace varel::game {

void CombinedAnime::Init(Role* fighter) {
  role = fighter;
  // The formation is looked up beside the fighter's parent. If the hierarchy is different the
  // holder stays null, and StartAnime then finds no place for the fighter.
  engine::Transform* parent = transform()->parent();
  engine::Transform* grand = parent ? parent->parent() : nullptr;
  combinedPosHolder = grand ? grand->Find("CombinedPos") : nullptr;
  animator = GetComponent<engine::Animator>();
  battleRole = GetComponent<BattleUnit>();
}

void CombinedAnime::StartAnime(std::shared_ptr<WaitRole> queenAction, CallBack<Role*> onDone) {
  queen = std::move(queenAction);
  callBack = std::move(onDone);
  state = CombinedAnimeState::START;
  Role* fighter = role.get();
  if (!fighter || !queen) {
    Logger::LogError("CombinedAnime: started without its fighter or the leading action");
    return;
  }
  Role* lead = queen->role();
  const int camp = static_cast<int>(lead ? lead->Camp : fighter->Camp);
  auto mgr = BattleUnitMgr::gi();
  auto inBattle = mgr ? mgr->GetRoleByCamp(camp, false) : BattleUnitMgr::Found{};
  // Sorting by Id gives the fighters of a camp a shared order, so each can work out its own slot
  // alone. With Ids 1, 4 and 7 in battle, fighter 4 gets index 2 and the place P_2; a fighter that
  // isn't in the list gets 0.
  std::stable_sort(inBattle.begin(), inBattle.end(), [](const Role* a, const Role* b) { return a->Id < b->Id; });
  auto at = std::find(inBattle.begin(), inBattle.end(), fighter);
  index = at == inBattle.end() ? 0 : static_cast<int>(at - inBattle.begin()) + 1;

  // Id 1 counts as joined without a look at the members. The others must match a member by Uid,
  // and only then is the slot written to that member's combinePos; expired links are skipped.
  isJoin = fighter->Id == 1;
  if (!isJoin)
    for (auto& link : queen->members)
      if (auto member = link.lock(); member && member->role() && member->role()->Uid() == fighter->Uid()) {
        isJoin = true;
        member->combinePos = index;
      }

  engine::Transform* holder = combinedPosHolder.get();
  engine::Transform* place = holder ? holder->Find("P_" + std::to_string(index)) : nullptr;
  combinedPosChildHolder = place;
  combinedUIGlow = nullptr;
  combinedSkillLights.clear();
  if (place) {
    // Only the children go to the converted effect position. The place itself keeps its own, which
    // Anime_1_Completed reads for the fighter.
    const engine::Vector3 effPos = Utils::UIPos2EffPos(place->position());
    for (auto* child : place->children())
      if (child) child->position(effPos);
    if (auto* glow = place->Find("UIGlow01")) combinedUIGlow = glow->gameObject()->GetComponent<engine::ParticleSystem>();
    if (auto* lights = place->Find("SkillLight"))
      for (auto* light : lights->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
        combinedSkillLights.emplace_back(light);
  } else {
    Logger::LogError("CombinedAnime: no formation place P_" + std::to_string(index));
  }
  // Has to be saved before PlayDisappear, which may move the fighter at once.
  originalPos = transform()->localPosition();
  if (auto* unit = battleRole.get())
    if (auto* gray = unit->GrayMark.get()) gray->SetActive(!isJoin);
  PlayDisappear();
}

void CombinedAnime::EndAnime(std::shared_ptr<WaitRole> queenAction, CallBack<Role*> onDone) {
  // A null action keeps the one given to StartAnime.
  if (queenAction) queen = std::move(queenAction);
  state = CombinedAnimeState::END;
  callBack = std::move(onDone);
  PlayDisappear();
}

void CombinedAnime::PlayDisappear() {
  engine::Animator* anim = animator.get();
  if (anim && anim->isActiveAndEnabled() && anim->HasParameter("CombineDisapear")) {
    anim->SetTrigger("CombineDisapear");
    return;
  }
  // Without the clips nothing would ever call back: the move happens at once.
  Anime_1_Completed();
  Anime_2_Completed();
}

void CombinedAnime::PlaySkillLight() {
  for (auto& light : combinedSkillLights)
    if (auto* effect = light.get()) effect->Play();
}

void CombinedAnime::Anime_1_Completed() {
  if (state == CombinedAnimeState::START) {
    // The world position holds whatever parent the place has, while the way back restores a local
    // position under the fighter's own parent.
    if (auto* place = combinedPosChildHolder.get()) transform()->position(place->position());
    if (auto* anim = animator.get(); anim && anim->controller()) anim->SetTrigger("CombineShow");
    if (auto* glow = combinedUIGlow.get()) glow->Play();
  } else {
    transform()->localPosition(originalPos);
    if (auto* unit = battleRole.get())
      if (auto* gray = unit->GrayMark.get()) gray->SetActive(false);
    if (auto* anim = animator.get(); anim && anim->controller()) anim->SetTrigger("CombineShow");
  }
}

void CombinedAnime::Anime_2_Completed() {
  if (auto* unit = battleRole.get()) unit->ResetBottomScale();
  // Once per start or end: a clip that fires its event again must not count twice.
  auto done = std::move(callBack);
  // Emptied before the call, so that the callback may itself begin the next start or end without
  // its new callback being wiped.
  callBack = {};
  if (done) done(role.get());
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::CombinedAnime, engine::Component) {
  using C = varel::game::CombinedAnime;
  t.Method("Anime_1_Completed", &C::Anime_1_Completed);
  t.Method("Anime_2_Completed", &C::Anime_2_Completed);
}
