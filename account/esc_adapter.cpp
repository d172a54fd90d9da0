#include "account/esc_adapter.h"

#include "account/sdk_manager.h"
#include "core/utils/helpers.h"
#include "engine/input/input.h"
#include "engine/reflect/register.h"

namespace varel::game {

void EscAdapter::OnEnabled() {
  auto sdk = SDKManager::gi();
  if (sdk && sdk->SDKParams.SDKType == SDKType::VarelOversea) Utils::CloseViewCheck = true;
}

void EscAdapter::OnFrame() {
  if (!Utils::CloseViewCheck || !engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  gameObject()->SetActive(false);
  Utils::CloseViewCheck = false;
}

void EscAdapter::OnDisabled() { Utils::CloseViewCheck = false; }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::EscAdapter, engine::Component) {}
