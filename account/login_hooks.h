#pragma once
// What the login screens ask of the layers above the account: the popup queue's overlay and dialogs, the
// character-model stage, the voice-pack offer, the announcement and the ways into the game. The client's
// wiring step fills them all; in a test without them the login reads an empty one as that part being
// absent (a step with a callback goes on at once, nothing is shown).
#include <string>

#include "core/callback.h"
#include "engine/base/join.h"

namespace varel::game {

struct LoginHooks {
  // ---- the popup queue
  // The Default loading overlay, without a time-out; it ends through core's Utils::WaitingOverlayStopWait.
  // (Confirmations and notices are the resource code's: ResourcesJoins::confirm and notice.)
  engine::RequiredJoin<void(int priority, bool countDown)> wait{"LoginHooks::wait"};

  // ---- the loading chain's last stage and what follows it
  // The character-model stage: reports 0 to 100.
  engine::RequiredJoin<void(CallBack<float> progression)> captureInit{"LoginHooks::captureInit"};
  // The voice-pack choice window, `closed` when it has closed.
  engine::RequiredJoin<void(CallBack<> closed)> voiceOffer{"LoginHooks::voiceOffer"};

  // ---- into the game
  // Opens the home screen in the loaded "MainStage": locked (its login lock set and its buttons off) or not.
  engine::RequiredJoin<void(bool locked)> openHome{"LoginHooks::openHome"};
  // The home screen's lock cleared and its buttons on again.
  engine::RequiredJoin<void()> unlockHome{"LoginHooks::unlockHome"};
  // The main stage map at the highest normal chapter reached, with or without its loading overlay.
  engine::RequiredJoin<void(bool withLoading)> enterStageMap{"LoginHooks::enterStageMap"};
  // The data of main stage 1, then its story (without jumping to its battle).
  engine::RequiredJoin<void()> enterFirstStory{"LoginHooks::enterFirstStory"};
  // Whether the tutorial asks to enter through the stage map.
  engine::RequiredJoin<bool()> goToStageMapDirect{"LoginHooks::goToStageMapDirect"};

  static LoginHooks& Get();
};

}  // namespace varel::game
