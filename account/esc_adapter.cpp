/*
 * Closes a panel on the back key and records the frame of the press, so that other key handling
 * can ask TookKeyThisFrame about it. OnEnabled raises the shared Utils::CloseViewCheck flag for
 * one SDK type only, and OnFrame does nothing while it is down.
 */
#include "account/esc_adapter.h"

#include "account/account_resets.h"
#include "account/sdk_manager.h"
#include "core/utils/helpers.h"
#include "engine/input/input.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"

namespace varel::game {
namespace {
// No frame taken yet; TookKeyThisFrame compares it with the current frame count.
int32_t g_escTakenFrame = -1;
}  // namespace

void EscAdapter::OnEnabled() {
  auto sdk = SDKManager::gi();
  if (sdk && sdk->SDKParams.SDKType == SDKType::VarelOversea) Utils::CloseViewCheck = true;
}

void EscAdapter::OnFrame() {
  if (!Utils::CloseViewCheck || !engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  // Recorded before the panel goes, as the flag is lowered below and can no longer tell a later
  // handler in this frame about the press.
  g_escTakenFrame = engine::Time::frameCount();
  gameObject()->SetActive(false);
  Utils::CloseViewCheck = false;
}

bool EscAdapter::TookKeyThisFrame() { return g_escTakenFrame == engine::Time::frameCount(); }

void EscAdapter::OnDisabled() { Utils::CloseViewCheck = false; }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::EscAdapter, engine::Component) {}

namespace varel::game::resets {
// The frame count starts again with the engine, so the taken frame goes with it.
void EscTaken() { engine::loop::AddResetHandler([] { g_escTakenFrame = -1; }); }
}  // namespace varel::game::resets
