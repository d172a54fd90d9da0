/*
 * Pushes roster state from CharacterService and rows of the config tables into texts, images and
 * buttons, then registers the components with the engine by name. Role data is asked for again at
 * each fill; the widgets themselves keep little more than the bar's width and last ratio, its
 * running tween, and a button's role and callback. The level display fills itself when enabled and
 * follows level events until disabled. The role chooser is built by a static function that gives
 * each new button its role and callback, and a tap moves the selection mark before it reports the
 * pick.
 */
#include "game/characters/character_widgets.h"

#include "account/account_data_service.h"
#include "config/role_db.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/ugui_tools.h"
#include "core/text_utils.h"
#include "core/utils/helpers.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/vertex_helper.h"
#include "game/characters/character_service.h"
#include "resources/sprite_loader.h"

namespace varel::game {

// ---- favour heart

void CharacterHeart::InitCharacterHeart(int roleId, float transTime) {
  // The full width is measured on the first call and then kept, because SetPercentage scales from
  // it each time. Without a bar at that moment the field keeps its earlier value, 210 by default.
  if (!widthInited) {
    if (engine::Image* bar = TargetImage.get()) TargetImageOriginalWidth = bar->preferredWidth();
    widthInited = true;
  }
  auto characters = CharacterService::gi();
  // Without the service the heart shows level 1 with 0 experience, still against the amount that
  // level 1's row asks for.
  const int favour = characters ? characters->GetFavorabilityLevelByCharacterId(roleId) : 1;
  if (engine::Text* text = FavorLevelText.get()) text->text("<size=20>Lv.</size><size=26>" + std::to_string(favour) + "</size>");
  const int exp = characters ? characters->GetFavorabilityExpByCharacterId(roleId) : 0;
  auto levels = FavorabilityExpDB::gi();
  auto row = levels ? levels->GetDataById(favour) : nullptr;
  const int need = row ? row->Exp : 0;
  // With 30 of 120 the text reads 30/120 and the bar gets 0.25. The casts below are needed, as
  // integer division would give 0 for anything short of the full amount.
  if (engine::Text* text = EXPText.get()) text->text(std::to_string(exp) + "/" + std::to_string(need));
  // A level without its row (or one that needs nothing) shows an empty bar.
  SetPercentage(need >= 1 ? static_cast<float>(exp) / static_cast<float>(need) : 0.0f, transTime);
}

void CharacterHeart::SetPercentage(float ratio, float transTime) {
  // Stored before the bar is tested, so SetInterval can apply the latest ratio again even if there
  // was no bar to draw it on.
  preRatio = ratio;
  engine::Image* bar = TargetImage.get();
  if (!bar) return;
  // With the default bounds, 0.5 picks the low sprite and 0.75 the high one. Each range leaves out
  // its upper end, so a full bar needs the FloatEqual test to count as high. A ratio outside all
  // the ranges keeps the current sprite, while the width below still follows the ratio.
  if (m_normal <= ratio && ratio < m_soso) {
    bar->sprite(LowPercentSprite.get());
  } else if ((m_soso <= ratio && ratio < m_good) || (m_good <= ratio && ratio < m_excellent) ||
             Utils::FloatEqual(ratio, m_excellent)) {
    bar->sprite(HighPercentSprite.get());
  }
  engine::RectTransform* rect = bar->rectTransform();
  if (!rect) return;
  // Just the width changes: a full width of 210 at 0.25 gives 52.5, and the height stays as it is.
  const engine::Vector2 size(TargetImageOriginalWidth * ratio, rect->sizeDelta().y);
  // The old tween must stop first, or it would go on writing the size over the new value.
  if (widthTween) widthTween->Kill();
  widthTween.reset();
  // A time of 0.01 or less sets the size at once; SetInterval relies on this by passing 0.
  if (transTime <= 0.01f) rect->sizeDelta(size);
  else widthTween = engine::DoSizeDelta(rect, size, transTime);
}

// The bounds are expected in ascending order, which is not checked here; otherwise some ratios
// match no range. Reapplying the last ratio with no transition also ends a running tween and jumps
// to its final width.
void CharacterHeart::SetInterval(float normal, float soso, float good, float excellent) {
  m_normal = normal;
  m_soso = soso;
  m_good = good;
  m_excellent = excellent;
  SetPercentage(preRatio, 0);
}

// ---- role buttons

namespace {
// One constant for adding and removing the listener, so the two can't drift apart.
constexpr const char* kLevelUpdate = "LEVEL_UPDATE";
std::string LevelText(int level) { return "<size=26>Lv.</size>" + std::to_string(level); }
// Switches the component's whole game object, not just the component. Null is accepted, so callers
// can pass an unset reference straight in.
void Show(const engine::Component* c, bool on) {
  if (c && c->gameObject()) c->gameObject()->SetActive(on);
}
}  // namespace

// Filling comes with each enabling, since level events sent while the component was disabled did
// not reach it.
void CharacterLevelInit::OnEnabled() {
  InitLevelText();
  Messenger::AddEventListener(kLevelUpdate, this, ENGINE_BIND(this, CharacterLevelInit::RefreshLevelText));
}

// Names the same event, object and method as OnEnabled; keep the two in step when changing the
// handler.
void CharacterLevelInit::OnDisabled() {
  Messenger::RemoveEventListener(kLevelUpdate, ENGINE_BIND(this, CharacterLevelInit::RefreshLevelText));
}

void CharacterLevelInit::InitLevelText() {
  auto characters = CharacterService::gi();
  if (!characters) return;
  // Three states come out of the two flags. A role that can battle shows its level, unmasked and
  // clickable. One that is met but can't battle shows the not-in-team text and the mask, and stays
  // clickable. One that is neither shows the not-in-team text without the mask, wears purpleMat
  // and can't be clicked.
  for (auto& entry : RoleInTeamAndLevelTexts) {
    const bool battle = characters->RoleCanBattle(entry.roleID);
    const bool met = characters->RoleIsMeet(entry.roleID);
    Show(entry.RoleLevelText.get(), battle);
    Show(entry.RoleNotInTeamText.get(), !battle);
    Show(entry.Mask.get(), !battle && met);
    if (engine::Image* image = entry.MaleImage.get()) image->material(battle || met ? nullptr : purpleMat.get());
    if (engine::Button* button = entry.MaleRoleBtn.get()) button->interactable(battle || met);
    if (battle)
      if (engine::Text* text = entry.RoleLevelText.get()) text->text(LevelText(characters->GetLevelById(entry.roleID)));
    if (engine::Text* text = entry.RoleFavorLevelText.get())
      text->text(std::to_string(characters->GetFavorabilityLevelByCharacterId(entry.roleID)));
  }
  // Role 1 has a text of its own outside the list, which is why RefreshLevelText handles it first.
  if (engine::Text* text = Role1LevelText.get()) text->text(LevelText(characters->GetLevelById(1)));
}

// Updates the two texts of one role; the mask, material and button state change in InitLevelText
// alone. Role 1 takes the level from the event, while the others ask the service for it again.
void CharacterLevelInit::RefreshLevelText(int roleId, int level) {
  if (roleId == 1) {
    if (engine::Text* text = Role1LevelText.get()) text->text(LevelText(level));
    return;
  }
  auto characters = CharacterService::gi();
  for (auto& entry : RoleInTeamAndLevelTexts) {
    if (entry.roleID != roleId) continue;
    // Also false without the service, which is what guards the level lookup below.
    const bool battle = characters && characters->RoleCanBattle(roleId);
    Show(entry.RoleLevelText.get(), battle);
    Show(entry.RoleNotInTeamText.get(), !battle);
    if (battle)
      if (engine::Text* text = entry.RoleLevelText.get()) text->text(LevelText(characters->GetLevelById(roleId)));
    return;
  }
}

// ---- five-attribute shape

void RoleAttr5D::OnPopulateMesh(engine::VertexHelper& vh) {
  engine::Transform* self = gameObject() ? gameObject()->transform() : nullptr;
  if (!self || self->childCount() < 1) return;
  vh.Clear();
  const engine::Color32 tint(color());
  // Vertex i sits at child i's local position, so the triangle indices below are child indices and
  // the order of the children matters.
  for (int i = 0; i < self->childCount(); ++i) vh.AddVert(self->GetChild(i)->localPosition(), tint, engine::Vector2(0, 0));
  const int n = self->childCount();
  // The three triangles share vertex 0 and together fill the shape 1-2-3 around it. With three
  // children just the first is drawn, and with fewer none.
  if (n >= 3) vh.AddTriangle(0, 1, 2);
  if (n >= 4) {
    vh.AddTriangle(0, 2, 3);
    vh.AddTriangle(0, 1, 3);
  }
}

// ---- role chooser button

void ClothingRoleSelectBtn::InitBtn(int roleID) {
  // Kept before the early return, because OnRoleSelectedBtnClicked sends it even for a button that
  // has no name text.
  m_roleID = roleID;
  if (engine::Image* head = HeadIcon.get()) head->sprite(SpriteLoader::LoadRoundMaskedRoleAvatar(roleID));
  engine::Text* name = NameText.get();
  if (!name) return;
  // Role 1 is the player, whose name comes from the account rather than the role table.
  if (roleID == 1) {
    auto account = AccountDataService::gi();
    name->text(account ? account->getAccountData().name : std::string());
    return;
  }
  auto roles = RoleDB::gi();
  auto role = roles ? roles->GetDataById(roleID) : nullptr;
  auto texts = TextDB::gi();
  // Two lookups: the role's row gives a text id, and the text table gives the string. If either is
  // missing the name is left empty.
  auto shortName = role && texts ? texts->GetDataById(role->ShortName) : nullptr;
  TextExtension::SetTextWithEllipsis(name, shortName ? shortName->Text : std::string());
}

void ClothingRoleSelectBtn::InitWithAction(int roleID, CallBack<> callback) {
  InitBtn(roleID);
  callb = std::move(callback);
}

void ClothingRoleSelectBtn::SelectThis() { Show(SelectedImage.get(), true); }
void ClothingRoleSelectBtn::UnSelect() { Show(SelectedImage.get(), false); }

// Clears the mark on each button under the same parent, this one included, then sets its own.
// Lists under different parents don't affect each other, and children without this component are
// skipped.
void ClothingRoleSelectBtn::OnlySelectThis() {
  engine::Transform* parent = gameObject() && gameObject()->transform() ? gameObject()->transform()->parent() : nullptr;
  if (parent) {
    for (int i = 0; i < parent->childCount(); ++i)
      if (auto* sibling = parent->GetChild(i)->gameObject()->GetComponent<ClothingRoleSelectBtn>()) sibling->UnSelect();
  }
  UnSelect();
  SelectThis();
}

// Reports the pick through the stored callback, which may be empty; the handler below broadcasts
// the role id as an event instead.
void ClothingRoleSelectBtn::OnRoleSelectedBtnClickedCallBack() {
  OnlySelectThis();
  if (callb) callb();
}

void ClothingRoleSelectBtn::OnRoleSelectedBtnClicked() {
  OnlySelectThis();
  Messenger::DispatchEvent<int>("CLOTHINGROLESELECT", m_roleID);
}

void ClothingRoleSelectBtn::FillRoleSelect(engine::Transform* target, engine::GameObject* prefab,
                                           const std::vector<int>& roles, int current,
                                           std::function<void(int role)> onPick) {
  if (!target || !prefab) return;
  // Clearing comes before the service test, so without the service the list ends up empty rather
  // than stale.
  UGUITools::ClearCurrentChildren(target);
  auto characters = CharacterService::gi();
  if (!characters) return;
  for (int role : roles) {
    if (!characters->RoleCanBattle(role)) continue;
    engine::GameObject* go = engine::Instantiate(prefab, target);
    // The prefab may be an inactive template, in which case its copy needs switching on.
    go->SetActive(true);
    go->name(std::to_string(role));
    auto* button = go->GetComponent<ClothingRoleSelectBtn>();
    if (!button) continue;
    // Both captures are copies because the button keeps the callback after this function returns.
    // onPick must hold a function, as a tap calls it without a test.
    button->InitWithAction(role, CallBack<>([onPick, role] { onPick(role); }));
    // Works here because the button is already under target. It sets just the mark and doesn't
    // call onPick; if current can't battle, nothing is marked.
    if (role == current) button->OnlySelectThis();
  }
}

// ---- show-at-home button

void ShowAtMainBtn::Show(engine::Sprite* face, engine::Sprite* pressed, engine::Sprite* center) {
  if (engine::Button* button = showAtMainBtn.get()) {
    if (engine::Image* image = button->image()) image->sprite(face);
    // The state is read, changed and written back, so its other sprites are kept.
    engine::SpriteState state = button->spriteState();
    state.pressedSprite = engine::Ref<engine::Sprite>(pressed);
    button->spriteState(state);
  }
  if (engine::Image* image = showAtMainBtnCenterImage.get()) image->sprite(center);
}

// Inside this class Show means the member that swaps sprites, not the helper above that switches
// objects on and off.
void ShowAtMainBtn::showActing() { Show(acting.get(), actingPressed.get(), showAtMainBtnCenterImageActing.get()); }
void ShowAtMainBtn::showNotActing() {
  Show(notActing.get(), notActingPressed.get(), showAtMainBtnCenterImageNotActing.get());
}

}  // namespace varel::game

// Each string is the name the engine knows the field by, so it can stay when the C++ member is
// renamed. preRatio and widthInited are left out, being run-time state.
ENGINE_REGISTER(varel::game::CharacterHeart, engine::Component) {
  using varel::game::CharacterHeart;
  t.Field("TargetImage", &CharacterHeart::TargetImage);
  t.Field("TargetImageOriginalWidth", &CharacterHeart::TargetImageOriginalWidth);
  t.Field("HighPercentSprite", &CharacterHeart::HighPercentSprite);
  t.Field("LowPercentSprite", &CharacterHeart::LowPercentSprite);
  t.Field("FavorLevelText", &CharacterHeart::FavorLevelText);
  t.Field("EXPText", &CharacterHeart::EXPText);
  t.Field("m_normal", &CharacterHeart::m_normal);
  t.Field("m_soso", &CharacterHeart::m_soso);
  t.Field("m_good", &CharacterHeart::m_good);
  t.Field("m_excellent", &CharacterHeart::m_excellent);
}
ENGINE_REGISTER(varel::game::CharacterLevelInit, engine::Component) {
  using varel::game::CharacterLevelInit;
  t.Field("Role1LevelText", &CharacterLevelInit::Role1LevelText);
  t.Field("purpleMat", &CharacterLevelInit::purpleMat);
}
ENGINE_REGISTER(varel::game::RoleAttr5D, engine::Graphic) {}
// m_roleID and callb are not registered, since InitBtn and InitWithAction set them at run time.
// The two click handlers are, which lets them be found by name.
ENGINE_REGISTER(varel::game::ClothingRoleSelectBtn, engine::Component) {
  using varel::game::ClothingRoleSelectBtn;
  t.Field("HeadIcon", &ClothingRoleSelectBtn::HeadIcon);
  t.Field("SelectedImage", &ClothingRoleSelectBtn::SelectedImage);
  t.Field("NameText", &ClothingRoleSelectBtn::NameText);
  t.Method("OnRoleSelectedBtnClickedCallBack", &ClothingRoleSelectBtn::OnRoleSelectedBtnClickedCallBack);
  t.Method("OnRoleSelectedBtnClicked", &ClothingRoleSelectBtn::OnRoleSelectedBtnClicked);
}
ENGINE_REGISTER(varel::game::ShowAtMainBtn, engine::Component) {
  using varel::game::ShowAtMainBtn;
  t.Field("showAtMainBtn", &ShowAtMainBtn::showAtMainBtn);
  t.Field("showAtMainBtnCenterImage", &ShowAtMainBtn::showAtMainBtnCenterImage);
  t.Field("showAtMainBtnCenterImageActing", &ShowAtMainBtn::showAtMainBtnCenterImageActing);
  t.Field("showAtMainBtnCenterImageNotActing", &ShowAtMainBtn::showAtMainBtnCenterImageNotActing);
  t.Field("acting", &ShowAtMainBtn::acting);
  t.Field("actingPressed", &ShowAtMainBtn::actingPressed);
  t.Field("notActing", &ShowAtMainBtn::notActing);
  t.Field("notActingPressed", &ShowAtMainBtn::notActingPressed);
}
