/*
 * Keeps the vitality text in step with an observable value in the view's model. A vitality event
 * copies the account's figure into the model, whose property then notifies the view to write the
 * text. Level and month card events rewrite the text directly, since the maximum is not part of
 * the model and its change would notify nobody. `followed` remembers which model is subscribed, so
 * replacing the model moves the subscription along.
 */
#include "app/home/panels/main_vitality_view.h"

#include <string>

#include "account/account_data_service.h"
#include "core/extend.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/ui/text.h"
#include "game/characters/character_service.h"

namespace varel::game {
namespace {

constexpr const char* kLevelUpdate = "LEVEL_UPDATE";

int AccountVitality() {
  auto account = AccountDataService::gi();
  return account ? account->getAccountData().vitality : 0;
}
// Asked again for each text written, so the maximum shown is the account's current one.
int MaxVitality() {
  auto account = AccountDataService::gi();
  return account ? account->GetMaxVitality() : 0;
}

}  // namespace

void MainVitalityViewModel::InitListener() { vitality.Value(-100); }

void MainVitalityView::VitalityValueChanged(int value) {
  if (engine::Text* text = VitalityText.get()) text->text(std::to_string(value) + "/ " + std::to_string(MaxVitality()));
}

// Writes the text again from the unchanged value, which picks up a new maximum.
void MainVitalityView::refreshVitality() {
  if (model) VitalityValueChanged(model->vitality.Value());
}

void MainVitalityView::SetData(std::any value) {
  View::SetData(value);
  model = VModel::CopyData<MainVitalityViewModel>(this, value);
  // A new model would otherwise change silently under the text.
  if (model != followed) Subscribe();
}

void MainVitalityView::InitListener() {
  View::InitListener();
  // SetData may have subscribed already; Subscribe drops the earlier subscription first, so the
  // view is not notified twice.
  Subscribe();
  ExtendMethod::AddEventListener(this, Notif::VITALITY_CHANGED, CallBack<>(ENGINE_BIND(this, MainVitalityView::OnVitalityChanged)));
  ExtendMethod::AddEventListener(this, kLevelUpdate, CallBack<int, int>(ENGINE_BIND(this, MainVitalityView::OnLevelUpdate)));
  ExtendMethod::AddEventListener(this, Notif::MONTHCARDUPD, CallBack<>(ENGINE_BIND(this, MainVitalityView::refreshVitality)));
}

void MainVitalityView::RemoveListener() {
  View::RemoveListener();
  // The other listeners are owned by the view and go with it.
  ExtendMethod::RemoveEventListener(this, Notif::MONTHCARDUPD, CallBack<>(ENGINE_BIND(this, MainVitalityView::refreshVitality)));
  // The property belongs to the model, which is shared and can outlive this view.
  Unsubscribe();
}

void MainVitalityView::OnFirstFrame() {
  engine::console::Log("---start");
  View::OnFirstFrame();
  // Replaces the starting -100 with the account's figure, which brings the first real text.
  if (model) model->setValue(AccountVitality());
}

void MainVitalityView::OnVitalityChanged() {
  if (model) model->setValue(AccountVitality());
}

void MainVitalityView::OnLevelUpdate(int characterId, int /*level*/) {
  if (characterId != CharacterService::kPlayerCharacterId) return;
  // Reads the account, not the model, so this also works before a model is set.
  if (engine::Text* text = VitalityText.get()) text->text(std::to_string(AccountVitality()) + "/ " + std::to_string(MaxVitality()));
}

void MainVitalityView::Subscribe() {
  Unsubscribe();
  // Holding the old model here keeps it alive and reachable for Unsubscribe after `model` has been
  // replaced. A null model just ends the following.
  followed = model;
  if (followed) followed->vitality.Subscribe(CallBack<int>(ENGINE_BIND(this, MainVitalityView::VitalityValueChanged)));
}

void MainVitalityView::Unsubscribe() {
  if (followed) followed->vitality.UnSubscribe(CallBack<int>(ENGINE_BIND(this, MainVitalityView::VitalityValueChanged)));
  followed.reset();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::MainVitalityViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::MainVitalityView, varel::game::View) {
  using varel::game::MainVitalityView;
  t.Field("VitalityText", &MainVitalityView::VitalityText);
  t.Field("maxvitality", &MainVitalityView::maxvitality);
  // Registered as private, matching the C++ member; other code reads it through Model().
  t.Field("model", &MainVitalityView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::MainVitalityViewController, varel::game::IUIController) {}
