/*
 * Lets the player put together the battle team by dragging characters between six team slots and a
 * waiting list. SetData passes the model's rules to the slots and fills both areas. A waiting item
 * dropped on a slot joins the team and a slot dropped on the board leaves it; both change
 * CharacterService first and then have the popup redraw from it. Positions come from
 * CharacterService::RolesEnterTeam, so the popup keeps no team of its own. A changed team is sent
 * when the background is clicked or, if still dirty, when the popup is disabled.
 */
#include "game/battle/view/battle_team_popup.h"

#include <algorithm>

#include "config/tables/character_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/reflect/register.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_joins.h"
#include "game/battle/view/pre_battle_model.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/characters/character_service.h"
#include "game/models/live2_d_capture.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/view_parts.h"

namespace varel::game {

namespace {

// Value of a role row's Type that marks an assistant, which gets its own head picture and mark.
constexpr int kPopupAssistantType = 3;
constexpr const char* kDropLog = "Drop东西啦！";
constexpr const char* kDropSound = "sound_effect_ClickShort.ogg";

// This overload takes objects and the template below takes components. Both skip an empty
// reference, so a slot lacking some part still works.
void PopupShow(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* g = go.get()) g->SetActive(on);
}
template <class T>
void PopupShow(const engine::Ref<T>& part, bool on) {
  if (T* p = part.get()) p->gameObject()->SetActive(on);
}

void PlayDropSound() {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kDropSound);
}

// The copy that follows the pointer: half transparent, letting the pointer reach what lies below.
engine::GameObject* MakeDragger(engine::GameObject* source) {
  // The copy goes two levels up, outside the container that holds the source, or beside the source
  // when there is no such level.
  engine::Transform* grand = source->transform()->parent() ? source->transform()->parent()->parent() : nullptr;
  engine::GameObject* copy = engine::Instantiate(source);
  copy->transform()->SetParent(grand ? grand : source->transform()->parent(), true);
  // Set again after the reparenting so that the copy starts exactly over its source.
  copy->transform()->position(source->transform()->position());
  auto* group = copy->GetComponent<engine::CanvasGroup>();
  if (!group) group = copy->AddComponent<engine::CanvasGroup>();
  group->alpha(0.5f);
  group->blocksRaycasts(false);
  return copy;
}

// Moves the copy to the pointer on the plane of the UI root. ScreenToWorldPoint needs a distance
// from the camera as z: with the root at z = 0 and the camera at z = -10, that is 10.
void FollowPointer(engine::GameObject* dragger, const engine::PointerEventData& data) {
  if (!dragger) return;
  engine::Camera* uiCamera = ViewMgr::uiCamera.get();
  engine::Transform* root = ViewMgr::uiRoot.get();
  engine::Transform* sceneCamera = ViewMgr::camera.get();
  if (!uiCamera || !root || !sceneCamera) return;
  const float depth = root->position().z - sceneCamera->position().z;
  dragger->transform()->position(uiCamera->ScreenToWorldPoint({data.position.x, data.position.y, depth}));
}

void DropDragger(engine::Ref<engine::GameObject>& dragger) {
  if (engine::GameObject* d = dragger.get()) {
    // Made invisible first, so the copy is out of sight at once, whenever the destroy takes
    // effect.
    if (auto* group = d->GetComponent<engine::CanvasGroup>()) group->alpha(0);
    engine::Object::Destroy(d);
  }
  dragger.reset();
}

std::shared_ptr<RoleModel> PopupRoleRow(int roleId) {
  auto roles = RoleDB::gi();
  return roles ? roles->GetDataById(roleId) : nullptr;
}

}  // namespace

// ---- popup slot

void PreBattlePopupActorSlot::OnCreated() {
  engine::Component::OnCreated();
  engine::Transform* t = transform();
  // Looks up only what is still empty, so a reference that was already set wins over the path.
  auto object = [t](engine::Ref<engine::GameObject>& field, const char* path) {
    if (!field) field = parts::ObjectAt(t, path);
  };
  object(lockedPosGo, "LockedPos");
  object(levelGo, "Level");
  object(levelBg1, "Level/Bg1");
  object(levelBg2, "Level/Bg2");
  object(storyMark, "StoryMark");
  object(logcked, "Locked");
  object(assistMark, "AssistMark");
  object(noHpMask, "NoHpMask");
  object(noHpTips, "NoHpTips");
  if (!head) head = parts::At<engine::Image>(t, "Head");
  if (!assistHead) assistHead = parts::At<engine::Image>(t, "AssistHead");
  if (!level) level = parts::At<engine::Text>(t, "Level/TxtLevel");
  if (!btnInfo) btnInfo = parts::At<engine::Button>(t, "BtnInfo");
  // Runs after the lookups, since it can hide only the parts already found.
  ResetUI();
}

// The slot listens only while enabled and misses updates in between; UITeamPopup::OnEnabled
// refreshes the avatars for that reason.
void PreBattlePopupActorSlot::OnEnabled() {
  engine::Component::OnEnabled();
  Messenger::AddEventListener(Notif::Live2D_SPRITES_UPDATED, this,
                              ENGINE_BIND(this, PreBattlePopupActorSlot::OnSpritesUpdated));
}

void PreBattlePopupActorSlot::OnDisabled() {
  Messenger::RemoveEventListener(Notif::Live2D_SPRITES_UPDATED,
                                 ENGINE_BIND(this, PreBattlePopupActorSlot::OnSpritesUpdated));
  engine::Component::OnDisabled();
}

void PreBattlePopupActorSlot::OnSpritesUpdated(int roleId) {
  // Zero is the id of an empty slot, so an update for role 0 must not match one.
  if (roleId != 0 && roleId == CharacterId) UpdateAvatar(roleId);
}

// Makes the slot empty but leaves allSlots, mustRoleIDs and fixedTeam as SetData set them.
void PreBattlePopupActorSlot::ResetUI() {
  CharacterId = 0;
  PopupShow(head, false);
  PopupShow(assistHead, false);
  PopupShow(logcked, false);
  PopupShow(levelGo, false);
  PopupShow(btnInfo, false);
  PopupShow(assistMark, false);
  // An empty slot of a fixed team shows as a locked position, so fixedTeam has to be set before
  // this runs.
  PopupShow(lockedPosGo, fixedTeam);
  PopupShow(noHpMask, false);
  PopupShow(noHpTips, false);
}

// Expects a slot just emptied by ResetUI: for an id without a role row it returns and changes
// nothing. SetNoHpTips comes after it.
void PreBattlePopupActorSlot::SetCharacter(int roleId) {
  auto row = PopupRoleRow(roleId);
  if (!row) return;
  CharacterId = roleId;
  PopupShow(lockedPosGo, false);
  PopupShow(logcked, std::find(mustRoleIDs.begin(), mustRoleIDs.end(), roleId) != mustRoleIDs.end());
  const bool assistant = row->Type == kPopupAssistantType;
  // Assistants get the story look in any battle. In a fixed team so does everyone but the player
  // character, who keeps the first background and no story mark.
  const bool storyLook = assistant || (roleId != CharacterService::kPlayerCharacterId && fixedTeam);
  PopupShow(levelBg1, !storyLook);
  PopupShow(levelBg2, storyLook);
  PopupShow(storyMark, storyLook);
  UpdateAvatar(roleId);
  PopupShow(levelGo, true);
  auto characters = CharacterService::gi();
  if (engine::Text* t = level.get()) t->text(std::to_string(characters ? characters->GetLevelById(roleId) : 0));
}

// A slot has two pictures and shows one of them: an assistant's icon from the sprite loader in its
// native size, or a playable character's captured avatar.
void PreBattlePopupActorSlot::UpdateAvatar(int roleId) {
  auto row = PopupRoleRow(roleId);
  if (!row) return;
  const bool assistant = row->Type == kPopupAssistantType;
  PopupShow(assistMark, assistant);
  PopupShow(assistHead, assistant);
  PopupShow(head, !assistant);
  if (assistant) {
    if (engine::Image* img = assistHead.get()) {
      img->sprite(SpriteLoader::LoadCharacterHalfLengthIcon(row->Image));
      img->SetNativeSize();
    }
  } else if (engine::Image* img = head.get()) {
    auto capture = Live2DCapture::gi();
    img->sprite(capture ? capture->GetAvatarById(roleId) : nullptr);
  }
}

// Applies to MultiTower alone; elsewhere the marks stay hidden as ResetUI left them. A role
// without a kept state counts as alive.
void PreBattlePopupActorSlot::SetNoHpTips(FightType enterType, int roleId) {
  if (enterType != FightType::MultiTower) return;
  auto kept = BattleJoins::Get().towerRoleState(roleId);
  const bool dead = kept && !kept->is_alive();
  PopupShow(noHpMask, dead);
  PopupShow(noHpTips, dead);
}

void PreBattlePopupActorSlot::OnBeginDrag(engine::PointerEventData& data) {
  auto characters = CharacterService::gi();
  const bool required = std::find(mustRoleIDs.begin(), mustRoleIDs.end(), CharacterId) != mustRoleIDs.end();
  // Worked out anew at each drag: the slot must be occupied by an unlocked character who is not
  // required, and the team must not be fixed.
  draggable = CharacterId != 0 && !required && characters && characters->GetIsUnlockedById(CharacterId) && !fixedTeam;
  if (!draggable) {
    // With pointerDrag cleared, a drop target finds no dragged object, so a refused drag can't
    // change the team.
    data.pointerDrag.reset();
    return;
  }
  engine::GameObject* copy = MakeDragger(gameObject());
  // The copy has a slot component of its own. Resetting it clears its character and disabling it
  // keeps it from acting as a second slot.
  if (auto* slot = copy->GetComponent<PreBattlePopupActorSlot>()) {
    slot->ResetUI();
    slot->enabled(false);
  }
  dragger = copy;
  dragging = true;
}

void PreBattlePopupActorSlot::OnDrag(engine::PointerEventData& data) { FollowPointer(dragger.get(), data); }

void PreBattlePopupActorSlot::OnEndDrag(engine::PointerEventData&) {
  dragging = false;
  DropDragger(dragger);
}

// Accepts waiting items; a slot dropped on another slot has no such component and is ignored.
void PreBattlePopupActorSlot::OnDrop(engine::PointerEventData& data) {
  engine::console::Log(kDropLog);
  // Full means that no slot has character 0. Missing slots do not count as free, and an empty list
  // counts as full.
  const bool full = std::none_of(allSlots.begin(), allSlots.end(), [](const auto& s) { return s && s->CharacterId == 0; });
  if (full || fixedTeam) {
    engine::console::Log("队伍已经满了|该关卡不支持编队");
    return;
  }
  engine::GameObject* dragged = data.pointerDrag.get();
  auto* item = dragged ? dragged->GetComponent<PreBattleWaitActorItem>() : nullptr;
  if (!item) return;
  PlayDropSound();
  // The character joins the team, not this particular slot: the position is worked out in
  // UpdateBattleTeamSlots below.
  if (auto characters = CharacterService::gi()) characters->AddCharacterIntoBattleTeam(item->characterId);
  engine::Ref<engine::GameObject> waiting(dragged);
  // The item outlives the drop briefly, as its own OnEndDrag still has to remove the dragger. The
  // reference is tested because the item may be gone by then.
  engine::Tweens::DelayedCall(0.1f, [waiting] {
    if (engine::GameObject* w = waiting.get()) engine::Object::Destroy(w);
  });
  // The waiting list is not rebuilt here, since the dropped item is removed by the call above.
  if (UITeamPopup* popup = UITeamPopup::Open()) popup->UpdateBattleTeamSlots();
}

// ---- waiting item

void PreBattleWaitActorItem::Init() {
  // Init runs each time an item is filled, reused ones included, so the parts are searched for
  // only while unset.
  if (!imgAvatar) imgAvatar = parts::At<engine::Image>(transform(), "MaskIcon/ImgAvatar");
  if (!txtLevel) txtLevel = parts::At<engine::Text>(transform(), "TxtLevel");
  if (!transBackground) transBackground = transform()->Find("UIBackground");
  if (!canvasGroup) {
    canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
  }
}

void PreBattleWaitActorItem::SetUI(int roleId, int level) {
  characterId = roleId;
  if (engine::Image* img = imgAvatar.get()) {
    auto capture = Live2DCapture::gi();
    img->sprite(capture ? capture->GetAvatarById(roleId) : nullptr);
  }
  if (engine::Text* t = txtLevel.get()) t->text(std::to_string(level));
}

void PreBattleWaitActorItem::OnBeginDrag(engine::PointerEventData& data) {
  if (!canDrag) {
    data.pointerDrag.reset();
    return;
  }
  engine::GameObject* copy = MakeDragger(gameObject());
  // Disabled so that the copy does not act as a waiting item itself.
  if (auto* item = copy->GetComponent<PreBattleWaitActorItem>()) item->enabled(false);
  dragger = copy;
  dragging = true;
}

void PreBattleWaitActorItem::OnDrag(engine::PointerEventData& data) { FollowPointer(dragger.get(), data); }

void PreBattleWaitActorItem::OnEndDrag(engine::PointerEventData&) {
  dragging = false;
  DropDragger(dragger);
}

// ---- board

void PreBattlePopupBoard::OnDrop(engine::PointerEventData& data) {
  engine::console::Log(kDropLog);
  engine::GameObject* dragged = data.pointerDrag.get();
  auto* slot = dragged ? dragged->GetComponent<PreBattlePopupActorSlot>() : nullptr;
  if (!slot) return;
  PlayDropSound();
  // Required characters and fixed teams do not get this far, because the slot's OnBeginDrag
  // cleared pointerDrag for them.
  if (auto characters = CharacterService::gi()) characters->RemoveCharacterFromBattleTeam(slot->CharacterId);
  if (UITeamPopup* popup = UITeamPopup::Open()) {
    // Both areas are redrawn, as the character leaves a slot and turns up in the waiting list.
    popup->UpdateBattleTeamSlots();
    popup->UpdateWaitRoles();
  }
}

// ---- popup

UITeamPopup* UITeamPopup::Open() {
  // Gives null when the popup is not shown, so drop handlers skip the redraw.
  engine::GameObject* go = ViewMgr::GetShownView("UITeamPopup");
  return go ? go->GetComponent<UITeamPopup>() : nullptr;
}

void UITeamPopup::OnCreated() {
  View::OnCreated();
  engine::Transform* root = transform();
  maskBg = parts::At<engine::Image>(root, "ImgBackground");
  content = root->Find("Content");
  if (engine::Transform* list = root->Find("Content/UISlotList"))
    for (int i = 0; i < list->childCount(); ++i)
      battleSlots.push_back(list->GetChild(i)->gameObject()->GetComponent<PreBattlePopupActorSlot>());
  // Only logged: a child without the slot component is kept as an empty entry and counted, and
  // UpdateBattleTeamSlots stays within both sizes. The order of the children is the order of the
  // team positions.
  if (battleSlots.size() != 6)
    engine::console::Error("UITeamPopup: " + std::to_string(battleSlots.size()) + " team positions, not 6");
  waitListGo = parts::ObjectAt(root, "Content/UIActorsGetInReady");
  transWaitList = root->Find("Content/UIActorsGetInReady/UIActorList");
  if (engine::Image* bg = maskBg.get()) {
    auto* button = bg->gameObject()->GetComponent<engine::Button>();
    if (!button) button = bg->gameObject()->AddComponent<engine::Button>();
    engine::Ref<UITeamPopup> self(this);
    button->onClick.AddListener(CallBack<>([self] {
      if (self) self->OnClickBackground();
    }));
  }
  Messenger::AddEventListener(Notif::Live2D_SPRITES_UPDATED, this, ENGINE_BIND(this, UITeamPopup::OnSpritesUpdated));
}

void UITeamPopup::OnSpritesUpdated(int) {
  // An update can arrive before SetData has given a model.
  if (model) UpdateBattleTeamSlots();
}

void UITeamPopup::OnEnabled() {
  View::OnEnabled();
  for (auto& slot : battleSlots)
    if (PreBattlePopupActorSlot* s = slot.get(); s && s->CharacterId != 0) s->UpdateAvatar(s->CharacterId);
  if (engine::Transform* panel = content.get()) {
    // Starts from zero size each time the popup is enabled and grows to full size in 0.2 s, along
    // with the background fading in.
    panel->localScale({0, 0, 0});
    engine::DoScale(panel, 1.0f, 0.2f);
  }
  if (engine::Image* bg = maskBg.get()) {
    engine::Color c = bg->color();
    c.a = 0;
    bg->color(c);
    engine::DoFade(bg, 0.85f, 0.2f);
  }
}

void UITeamPopup::OnDisabled() {
  if (engine::Transform* list = transWaitList.get())
    for (int i = 0; i < list->childCount(); ++i) list->GetChild(i)->gameObject()->SetActive(false);
  auto characters = CharacterService::gi();
  // Catches a close that did not go through the background click.
  if (characters && characters->teamDirty) characters->UpdateCurrentBattleTeamInfo();
  View::OnDisabled();
}

void UITeamPopup::SetData(std::any value) {
  View::SetData(value);
  // The value must hold exactly this shared pointer type. The pointer form of any_cast gives null
  // on a mismatch instead of throwing.
  auto* given = std::any_cast<std::shared_ptr<UITeamPopupModel>>(&value);
  if (!given || !*given) {
    engine::console::Error("UITeamPopup: set without a model");
    return;
  }
  model = *given;
  if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) {
    rect->offsetMin({0, 0});
    rect->offsetMax({0, 0});
  }
  // The assistants' array has zeros for positions without one. They do no harm in the list, since
  // an empty slot can't be dragged.
  std::vector<int> must(model->AssistantRolePos.begin(), model->AssistantRolePos.end());
  must.insert(must.end(), model->MustRoleIds.begin(), model->MustRoleIds.end());
  // The rules must reach the slots before UpdateBattleTeamSlots, because ResetUI and SetCharacter
  // read them.
  for (auto& slot : battleSlots) {
    PreBattlePopupActorSlot* s = slot.get();
    if (!s) continue;
    s->allSlots = battleSlots;
    s->mustRoleIDs = must;
    s->fixedTeam = model->FixedTeam;
  }
  UpdateBattleTeamSlots();
  PopupShow(waitListGo, !model->FixedTeam);
  if (!model->FixedTeam) UpdateWaitRoles();
}

void UITeamPopup::UpdateBattleTeamSlots() {
  if (!model) return;
  // A copy, so that placing the roles around the assistants leaves the model's array as it was for
  // the next redraw.
  std::array<int, 6> team = model->AssistantRolePos;
  std::vector<int> roles;
  auto characters = CharacterService::gi();
  if (model->FixedTeam) roles = model->MustRoleIds;
  else if (characters) roles = characters->GetInTeamList();
  // Required roles missing from the player's choice are added at the end without duplicates: a
  // team of 2, 3 with 3, 5 required becomes 2, 3, 5.
  if (!model->FixedTeam)
    for (int must : model->MustRoleIds)
      if (std::find(roles.begin(), roles.end(), must) == roles.end()) roles.push_back(must);
  // The roles it returns as left over are ignored here; UpdateWaitRoles makes the same placement
  // and lists them as waiting.
  CharacterService::RolesEnterTeam(team, roles);
  for (size_t i = 0; i < battleSlots.size() && i < team.size(); ++i) {
    PreBattlePopupActorSlot* slot = battleSlots[i].get();
    if (!slot) continue;
    // Comes before the test for 0, so a slot whose character has left is emptied as well.
    slot->ResetUI();
    if (team[i] == 0) continue;
    slot->SetCharacter(team[i]);
    slot->SetNoHpTips(model->EnterType, team[i]);
  }
}

// Lists the characters outside the team, minus the required ones, plus those for whom no position
// was left. With a fixed team the list is neither shown nor filled.
void UITeamPopup::UpdateWaitRoles() {
  if (!model || model->FixedTeam) return;
  waitSlotsCount = 0;
  auto characters = CharacterService::gi();
  if (!characters) return;
  std::array<int, 6> team = model->AssistantRolePos;
  const auto& must = model->MustRoleIds;
  auto isMust = [&must](int id) { return std::find(must.begin(), must.end(), id) != must.end(); };
  std::vector<int> waiting;
  for (int id : characters->GetOutTeamList())
    if (!isMust(id)) waiting.push_back(id);
  // Must build the same team as UpdateBattleTeamSlots, or a character could appear in both areas
  // or in neither.
  std::vector<int> inTeam = characters->GetInTeamList();
  for (int id : must)
    if (std::find(inTeam.begin(), inTeam.end(), id) == inTeam.end()) inTeam.push_back(id);
  for (int left : CharacterService::RolesEnterTeam(team, inTeam)) waiting.push_back(left);
  // Child 0 is the template that AddCharacterWaitItem copies, so hiding starts at 1.
  if (engine::Transform* list = transWaitList.get())
    for (int i = 1; i < list->childCount(); ++i) list->GetChild(i)->gameObject()->SetActive(false);
  for (int id : waiting) {
    // Takes a character who found no position out of the team as well, so the service agrees with
    // what the popup shows.
    characters->RemoveCharacterFromBattleTeam(id);
    AddCharacterWaitItem(id);
  }
}

void UITeamPopup::AddCharacterWaitItem(int characterId) {
  engine::Transform* list = transWaitList.get();
  if (!list || list->childCount() == 0) {
    engine::console::Error("UITeamPopup: no waiting-item template");
    return;
  }
  engine::GameObject* go = nullptr;
  // Reuses hidden items before making new ones. With a template and two items there are three
  // children: counts 0 and 1 take children 1 and 2, and at count 2 the test 3 < 3 fails and the
  // template is copied.
  if (waitSlotsCount + 1 < list->childCount()) {
    go = list->GetChild(waitSlotsCount + 1)->gameObject();
  } else {
    go = engine::Instantiate(list->GetChild(0)->gameObject());
    go->transform()->SetParent(list, false);
  }
  // Reused items were hidden by UpdateWaitRoles or OnDisabled.
  go->SetActive(true);
  auto* item = go->GetComponent<PreBattleWaitActorItem>();
  if (!item) item = go->AddComponent<PreBattleWaitActorItem>();
  item->Init();
  auto characters = CharacterService::gi();
  item->SetUI(characterId, characters ? characters->GetLevelById(characterId) : 0);
  item->canDrag = model && !model->FixedTeam;
  // Also the index of the next free item, which is why UpdateWaitRoles sets it to 0 before filling
  // the list.
  ++waitSlotsCount;
}

void UITeamPopup::OnClickBackground() {
  auto characters = CharacterService::gi();
  // An unchanged team needs no request, so the popup closes at once.
  if (!characters || !characters->teamDirty) {
    CloseAndRefresh();
    return;
  }
  // A refused membership still closes the popup; the team stays dirty and goes again on the next close. An
  // answer after the popup was closed (or opened again) leaves it be: its own close sent the team already.
  Opening<UITeamPopup> self = this;
  const auto close = [self] {
    if (self) self->CloseAndRefresh();
  };
  // Success and failure get the same callback, so the popup waits for an answer but not for a good
  // one.
  characters->UpdateCurrentBattleTeamInfo(CallBack<>(close), CallBack<>(close));
}

void UITeamPopup::CloseAndRefresh() {
  Close();
  // The screen behind may be gone; if it is there, it redraws its slots from the changed team.
  if (auto* screen = ViewMgr::GetView<UIPreBattle>()) {
    screen->UpdateActorSlots();
    screen->SetWarnningNBan();
  }
}

// Copies the rules into a model of the popup's own. SetData comes after ShowView because it needs
// the slots that OnCreated collects.
void ShowTeamPopup(const UIPreBattleModel& from) {
  auto popupModel = VModel::New<UITeamPopupModel>();
  popupModel->AssistantRolePos = from.AssistantRolePos;
  popupModel->MustRoleIds = from.MustRoleIds;
  popupModel->FixedTeam = from.FixedTeam;
  popupModel->EnterType = from.EnterType;
  auto* popup = ViewMgr::ShowView<UITeamPopup>();
  if (!popup) {
    engine::console::Error("UITeamPopup: the popup could not be shown");
    return;
  }
  popup->SetData(std::any(popupModel));
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::UITeamPopupModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::UITeamPopup, varel::game::View) {
  using V = varel::game::UITeamPopup;
  t.Field("model", &V::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::UITeamPopupController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::PreBattlePopupActorSlot, engine::Component) {}
ENGINE_REGISTER(varel::game::PreBattleWaitActorItem, engine::Component) {}
ENGINE_REGISTER(varel::game::PreBattlePopupBoard, engine::Component) {}
