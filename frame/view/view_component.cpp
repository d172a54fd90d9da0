/*
 * Stores a component's data and runs its set-up and tear-down hooks; SetData ends in data(), which
 * reports the replaced value to DataChanged.
 */
#include "frame/view/view_component.h"

#include "core/extend.h"
#include "core/messenger.h"
#include "engine/reflect/register.h"

namespace varel::game {

void ViewComponent::data(std::any value) {
  // The new value is in place before DataChanged runs, so an override can read it through data().
  std::any previous = std::exchange(_data, std::move(value));
  DataChanged(previous);
}

void ViewComponent::OnCreated() {
  Init();
  InitListener();
}

void ViewComponent::OnEnabled() { engine::Component::OnEnabled(); }

void ViewComponent::OnDisabled() { engine::Component::OnDisabled(); }

void ViewComponent::OnDestroyed() {
  DestroyHandler();
  RemoveListener();
  Messenger::ClearListener(this);
  if (auto extend = ExtendManager::gi()) extend->Clear(this);
}

void ViewComponent::SetData(std::any value) { data(std::move(value)); }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ViewComponent, engine::Component) {}
