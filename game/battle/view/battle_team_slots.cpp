/*
 * Fills the two kinds of team slot from role data. Both look up their child parts only where a
 * reference is still empty, and both tolerate a missing part by skipping it. A plain slot is
 * driven by separate calls for occupancy, avatar and level. A multi-tower slot takes one role info
 * in SetData, which spreads it over head, level and health, and keeps it so that SetOpntionState
 * can later decide whether the slot may be picked.
 */
#include "game/battle/view/battle_team_slots.h"

#include <algorithm>
#include <string>

#include "config/tables/character_tables.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/characters/character_service.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/view_parts.h"

namespace varel::game {

namespace {

// A RoleDB row of this Type gets the half-length picture and the assistant mark instead of the
// normal avatar.
constexpr int kSlotAssistantType = 3;

// Switches the object that carries the component, not the component itself. An empty reference is
// skipped, so a slot without that part still works.
template <class T>
void SlotShow(const engine::Ref<T>& part, bool on) {
  if (T* p = part.get()) p->gameObject()->SetActive(on);
}
void SlotShow(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* g = go.get()) g->SetActive(on);
}

// Gives 0 when the character service doesn't exist.
int SlotRoleLevel(int roleId) {
  auto characters = CharacterService::gi();
  return characters ? characters->GetLevelById(roleId) : 0;
}

}  // namespace

// ---- six-slot team

void PreBattleActorItem::OnCreated() {
  engine::Component::OnCreated();
  // Taken by position, not by name, so the order of the slot's children matters: the level part
  // must be the third child.
  if (!transLevel && transform()->childCount() > 2) transLevel = transform()->GetChild(2);
  if (!txtLevel) txtLevel = parts::At<engine::Text>(transform(), "UILevel/TxtLevel");
  if (!imgAvatar) imgAvatar = parts::At<engine::Image>(transform(), "ImgAvatar");
  if (!imgAsistantAvatar) imgAsistantAvatar = parts::At<engine::Image>(transform(), "ImgAsistantAvatar");
  if (!goUIAsistant) {
    engine::Transform* t = transform()->Find("UIAsistant");
    if (t) goUIAsistant = t->gameObject();
  }
  // A new slot starts out empty; it shows nothing until a character is set.
  SetHasCharacter(false);
}

// True brings back only the level part, because the picture to show depends on the character and
// is left to SetAvatar. False hides the level and every picture.
void PreBattleActorItem::SetHasCharacter(bool flag) {
  if (engine::Transform* t = transLevel.get()) t->gameObject()->SetActive(flag);
  if (flag) return;
  SlotShow(imgAvatar, false);
  SlotShow(imgAsistantAvatar, false);
  SlotShow(goUIAsistant, false);
}

// All three parts go dark first, so an unknown id leaves no picture, and a change from an
// assistant to a normal role leaves no assistant mark behind.
void PreBattleActorItem::SetAvatar(int characterId) {
  SlotShow(imgAvatar, false);
  SlotShow(imgAsistantAvatar, false);
  SlotShow(goUIAsistant, false);
  auto roles = RoleDB::gi();
  auto row = roles ? roles->GetDataById(characterId) : nullptr;
  if (!row) return;
  if (row->Type == kSlotAssistantType) {
    if (engine::Image* img = imgAsistantAvatar.get()) {
      img->sprite(SpriteLoader::LoadCharacterHalfLengthIcon(row->Image));
      img->SetNativeSize();
      img->gameObject()->SetActive(true);
    }
    SlotShow(goUIAsistant, true);
    return;
  }
  if (engine::Image* img = imgAvatar.get()) {
    img->sprite(SpriteLoader::LoadRoleAvatarSprite(characterId));
    img->gameObject()->SetActive(true);
  }
}

void PreBattleActorItem::SetLevel(int level) {
  if (engine::Text* t = txtLevel.get()) t->text(std::to_string(level));
}

// ---- multi-tower slot

void PreBattleMultiTowerActor::Init() {
  if (!head) head = parts::At<engine::Image>(transform(), "Head");
  if (!level) level = parts::At<engine::Text>(transform(), "Level/TxtLevel");
  if (!levelGo) {
    engine::Transform* t = transform()->Find("Level");
    if (t) levelGo = t->gameObject();
  }
  if (!hp) hp = parts::At<engine::Image>(transform(), "Hp/Fill");
  if (!noHpMask) {
    engine::Transform* t = transform()->Find("NoHpMask");
    if (t) noHpMask = t->gameObject();
  }
  if (!noHpTips) {
    engine::Transform* t = transform()->Find("NoHpTips");
    if (t) noHpTips = t->gameObject();
  }
  // Unlike the parts above, the group and the toggle sit on the slot's own object.
  if (!group) group = gameObject()->GetComponent<engine::CanvasGroup>();
  if (!TglSelect) TglSelect = gameObject()->GetComponent<engine::Toggle>();
}

void PreBattleMultiTowerActor::SetData(std::shared_ptr<const MultiTowerRoleInfo> roleInfo) {
  roleInfo_ = std::move(roleInfo);
  if (!roleInfo_) return;
  const int roleId = roleInfo_->role_id();
  auto roles = RoleDB::gi();
  // The info is already stored here, so a role without a table row leaves the parts untouched
  // while RoleInfo still returns it.
  if (!roles || !roles->GetDataById(roleId)) return;
  SetHead(roleId);
  SetLevel(roleId);
  SetHP(roleInfo_->is_alive(), roleInfo_->hp());
}

// Clears only what is shown; roleInfo_ stays.
void PreBattleMultiTowerActor::ResetUI() {
  SlotShow(head, false);
  SlotShow(levelGo, false);
  SlotShow(noHpMask, false);
  SlotShow(noHpTips, false);
  if (engine::Image* fill = hp.get()) fill->fillAmount(0);
}

void PreBattleMultiTowerActor::OnDisabled() {
  ViewComponent::OnDisabled();
  ResetUI();
}

void PreBattleMultiTowerActor::SetHead(int roleId) {
  if (engine::Image* img = head.get()) {
    img->sprite(SpriteLoader::LoadRoleAvatarSprite(roleId));
    img->gameObject()->SetActive(true);
  }
}

void PreBattleMultiTowerActor::SetLevel(int roleId) {
  SlotShow(levelGo, true);
  // The level comes from the character service, as the role info only supplies id, alive flag and
  // health.
  if (engine::Text* t = level.get()) t->text(std::to_string(SlotRoleLevel(roleId)));
}

// The bar takes a fraction, clamped so that 1.2 fills it and -0.1 empties it. Mask and tips follow
// the alive flag alone: a living role at 0 shows neither.
void PreBattleMultiTowerActor::SetHP(bool alive, float fraction) {
  if (engine::Image* fill = hp.get()) fill->fillAmount(std::clamp(fraction, 0.0f, 1.0f));
  SlotShow(noHpMask, !alive);
  SlotShow(noHpTips, !alive);
}

// Reborn accepts only the dead and Cure only the living; None accepts both. A slot without info
// counts as dead. For Cure, a dead role is dimmed to 0.3 and its toggle locked.
void PreBattleMultiTowerActor::SetOpntionState(OptionalBuffType buffType) {
  const bool alive = roleInfo_ && roleInfo_->is_alive();
  bool selectable = true;
  if (buffType == OptionalBuffType::Reborn) selectable = !alive;
  else if (buffType == OptionalBuffType::Cure) selectable = alive;
  if (engine::CanvasGroup* g = group.get()) g->alpha(selectable ? 1.0f : 0.3f);
  if (engine::Toggle* t = TglSelect.get()) t->interactable(selectable);
}

// Can only lock the toggle. Call it after SetOpntionState, which sets the toggle again and would
// undo the lock.
void PreBattleMultiTowerActor::SetCheckState(bool onlyCheck) {
  if (!onlyCheck) return;
  if (engine::Toggle* t = TglSelect.get()) t->interactable(false);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::PreBattleActorItem, engine::Component) {
  using C = varel::game::PreBattleActorItem;
  t.Field("imgAsistantAvatar", &C::imgAsistantAvatar);
  t.Field("goUIAsistant", &C::goUIAsistant);
  t.Field("txtLevel", &C::txtLevel);
  t.Field("transLevel", &C::transLevel);
  t.Field("imgAvatar", &C::imgAvatar);
}
// roleInfo_ isn't registered, since it arrives at run time through SetData.
ENGINE_REGISTER(varel::game::PreBattleMultiTowerActor, varel::game::ViewComponent) {
  using C = varel::game::PreBattleMultiTowerActor;
  t.Field("TglSelect", &C::TglSelect);
  t.Field("group", &C::group);
  t.Field("head", &C::head);
  t.Field("levelGo", &C::levelGo);
  t.Field("level", &C::level);
  t.Field("hp", &C::hp);
  t.Field("noHpMask", &C::noHpMask);
  t.Field("noHpTips", &C::noHpTips);
}
