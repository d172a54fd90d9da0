/*
 * Runs the bond entrance, from refreshing the character buttons to revealing them and passing a
 * click on to the dates. Each time the panel is enabled it first sets all entrances from the
 * character and date services, then starts one timed reveal for each character who can be dated. A
 * stored flag per character decides between the first-time effects and the short ones, and it has
 * to be read before it is marked. A click goes to EngagementManager together with the open view,
 * which the panel looks up through ViewMgr.
 */
#include "game/engagement/jiban_entrance_view.h"

#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/engagement/engagement_manager.h"
#include "game/guide/player_guide_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_alpha_effect.h"
#include "ui/widgets/view_parts.h"

namespace varel::game {

namespace {

constexpr int kLockText = 2405;

using parts::On;
using parts::Show;

// The stored value runs opposite to the key's wording: true or absent means not yet revealed,
// false means already seen. Character 3 uses DateRoleEntered_3; changing the prefix would play the
// first-time reveals again.
std::string FirstOpenKey(int index) { return "DateRoleEntered_" + std::to_string(index); }

}  // namespace

// ---- view

void JibanEntranceView::OnEnabled() {
  View::OnEnabled();
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_FanOpen.ogg");
}

void JibanEntranceView::OnSetData(std::any data) {
  View::OnSetData(data);
  model = VModel::CopyData<JibanEntranceViewModel>(this, data);
}

// ---- entrance panel

void JiBan::OnCreated() {
  // The field is overwritten only when the child is found, so an already assigned effect survives
  // a missing path.
  if (auto* fx = parts::ChildAt(transform(), "Choose/Btns/UnlockFx")) unlockFx = fx;
  engine::Ref<JiBan> self = this;
  // The listeners are added here and not in OnEnabled, where each showing of the panel would add
  // another one and a click would enter several times.
  for (int i = kFirstRole; i <= kLastRole; ++i)
    if (auto* button = On<engine::Button>(Part(i, "Btn"))) button->onClick.AddListener(CallBack<>([self, i] {
        if (self) self->EnterEngagementView(i);
      }));
}

// Reaching character 8 needs at least nine elements in btnDictionary. An index out of range or an
// empty element is logged and gives null.
engine::Transform* JiBan::Part(int index, const char* path) const {
  if (index < 0 || index >= static_cast<int>(btnDictionary.size()) || !btnDictionary[index]) {
    engine::console::Warning("JiBan: no entrance " + std::to_string(index));
    return nullptr;
  }
  return parts::ChildAt(btnDictionary[index].get(), path);
}

void JiBan::OnEnabled() {
  Show(unlockFx.get(), false);
  auto characters = CharacterService::gi();
  auto dates = EngagementManager::gi();
  bool anyFirst = false;
  for (int i = kFirstRole; i <= kLastRole; ++i) {
    const bool canDate = characters && characters->RoleCanDate(i);
    Show(Part(i, "Btn/Image"), canDate);
    if (auto* button = On<engine::Button>(Part(i, "Btn"))) button->interactable(canDate);
    Show(Part(i, "Tip"), dates && dates->HaveNewEngagementWithRole(i));
    // Reveal leaves these effects switched on, so they are turned off here before the next run.
    Show(Part(i, "Btn/fx"), false);
    Show(Part(i, "Btn/Image/EnterFx"), false);
    if (auto* text = On<engine::Text>(Part(i, "Btn/Image/Text")))
      text->text(std::to_string(characters ? characters->GetFavorabilityLevelByCharacterId(i) : 0));
    anyFirst = anyFirst || (canDate && isFirstOpen(i));
  }
  // anyFirst has to be gathered before the loop below, because SetItemState clears the first-open
  // flags.
  if (anyFirst) PlayEntranceSound();
  // The reveals follow the refresh, one per entrance, in character order.
  for (int i = kFirstRole; i <= kLastRole; ++i) SetItemState(i);
}

bool JiBan::isFirstOpen(int index) {
  auto store = NativeDataManager::gi();
  // Without a store each opening counts as the first.
  return !store || store->GetBool(FirstOpenKey(index), true);
}

void JiBan::MarkFirstOpen(int index) {
  if (auto store = NativeDataManager::gi()) store->SetBool(FirstOpenKey(index), false);
}

void JiBan::SetItemState(int index) {
  auto characters = CharacterService::gi();
  if (!characters || !characters->RoleCanDate(index)) return;
  // The flag is read into the reveal before it is cleared, and it is cleared as the reveal starts,
  // so closing the panel halfway still uses it up. Characters who cannot be dated return earlier
  // and keep their first reveal.
  OpenByIndex(index, isFirstOpen(index));
  MarkFirstOpen(index);
}

void JiBan::OpenByIndex(int index, bool isFirst) { engine::StartRoutine(this, Reveal(this, index, isFirst)); }

// The waits add up: unlockFx is set after 0.3 seconds, Btn/fx after 0.45, and the button and image
// after 0.55. The panel can be destroyed during a wait, so self is tested again after each one.
engine::Routine JiBan::Reveal(engine::Ref<JiBan> self, int index, bool isFirst) {
  if (!isFirst) Show(self->Part(index, "Btn/Image/EnterFx"), true);
  co_await engine::WaitSeconds{0.3f};
  if (!self) co_return;
  Show(self->unlockFx.get(), isFirst);
  co_await engine::WaitSeconds{0.15f};
  if (!self) co_return;
  Show(self->Part(index, "Btn/fx"), isFirst);
  co_await engine::WaitSeconds{0.1f};
  if (!self) co_return;
  if (auto* button = On<engine::Button>(self->Part(index, "Btn"))) button->interactable(true);
  auto* image = self->Part(index, "Btn/Image");
  Show(image, true);
  if (auto* fade = isFirst ? On<UIAlphaEffect>(image) : nullptr) fade->StartEffect();
  Show(self->Part(index, "Btn/Image/EnterFx"), true);
}

void JiBan::PlayEntranceSound() { engine::StartRoutine(this, DelayedSound()); }

// Uses no member, so it needs no check of the panel after the wait. One second is later than the
// 0.55 seconds of a reveal.
engine::Routine JiBan::DelayedSound() {
  co_await engine::WaitSeconds{1.0f};
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_Result.ogg");
}

void JiBan::EnterEngagementView(int index) {
  auto dates = EngagementManager::gi();
  if (dates) dates->EnterEngagementView(ViewMgr::GetView<JibanEntranceView>(), index);
}

void JiBan::ShowLock() { PopupMessageManager::ShowInfo(kLockText); }

void JiBan::Exit() {
  ViewMgr::ShowView(std::string(ViewMap::MainView));
  ViewMgr::CloseView(ViewMap::JibanEntranceView);
}

void JiBan::EmitFinishSignal() {
  engine::console::Log("羁绊动画结束");
  PlayerGuideManager::AnimationFinishSignal(1);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::JibanEntranceViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::JibanEntranceView, varel::game::View) {
  t.Field("model", &varel::game::JibanEntranceView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::JibanEntranceViewController, varel::game::IUIController) {}
// The strings are the registered names, so renaming a C++ member must leave them as they are.
// unlockFx is not listed, as OnCreated looks it up.
ENGINE_REGISTER(varel::game::JiBan, engine::Component) {
  using J = varel::game::JiBan;
  t.Field("btnDictionary", &J::btnDictionary);
  t.Field("mainViewUIPart", &J::mainViewUIPart);
  t.Method("ShowLock", &J::ShowLock);
  t.Method("Exit", &J::Exit);
  t.Method("EmitFinishSignal", &J::EmitFinishSignal);
}
